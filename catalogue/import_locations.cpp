/*
 * Builds the list of directories to search and finds a file in them. The order of the list is the
 * priority, since FindImportFile returns at the first directory with a match.
 */
#include "catalogue/import_locations.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A directory taken from outside: used only when it is absolute and exists.
void AddDirectory(QStringList& directories, const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        return;
    }
    // Cleaned before the comparison, so that "/a/b/" and "/a/./b" count as one directory.
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir() && !directories.contains(clean)) {
        directories.append(clean);
    }
}

} // namespace

QStringList ImportDirectories(const std::string& programDir) {
    QStringList directories;
    AddDirectory(directories, qEnvironmentVariable("SPINDLO_IMPORT_DIR"));
    AddDirectory(directories, QString::fromStdString(programDir));
    // Wine itself refuses a prefix that is not absolute; so does this search.
    const QString prefix = qEnvironmentVariableIsSet("WINEPREFIX")
                               ? qEnvironmentVariable("WINEPREFIX")
                               : QDir::homePath() + QStringLiteral("/.wine");
    // Tested before the suffix is added: a WINEPREFIX that is set but empty would otherwise become
    // the absolute path "/drive_c/windows".
    if (QDir::isAbsolutePath(prefix)) {
        AddDirectory(directories, prefix + QStringLiteral("/drive_c/windows"));
    }
    return directories;
}

QString FindImportFile(const QString& fileName, const QStringList& directories) {
    for (const QString& directory : directories) {
        const QDir dir(directory);
        // The exact spelling wins over a variant that sorts earlier, and spares listing the
        // directory.
        if (const QString exact = dir.filePath(fileName); QFileInfo(exact).isFile()) {
            return exact;
        }
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : names) {
            if (name.compare(fileName, Qt::CaseInsensitive) == 0) {
                return dir.filePath(name);
            }
        }
    }
    return {};
}
