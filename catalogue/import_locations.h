#pragma once

#include <QString>
#include <QStringList>

#include <string>

// Where other players' title files are looked for, in this order: the directory named by the
// environment variable SPINDLO_IMPORT_DIR, the user's data directory (`programDir`), and the
// Windows directory of the user's Wine prefix (WINEPREFIX, else ~/.wine; then
// drive_c/windows). Only absolute directories that exist are listed.
QStringList ImportDirectories(const std::string& programDir);

// The first regular file of this name in the directories, the name compared without regard
// to case as on the file system those files come from; empty when there is none.
QString FindImportFile(const QString& fileName, const QStringList& directories);
