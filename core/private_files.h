#pragma once

#include <QString>

// The program's own directories and files are the user's alone, whatever the umask:
// directories are made 0700, files 0600, and a file is never reached through a symbolic link
// in its last component (a link planted there would send the program's writes, or its mode
// change, to a file of somebody's choosing). Any thread.

// Makes the directory and any missing parents, each new one with mode 0700; directories that
// exist are left as they are. False when the path is not a directory afterwards.
bool MakePrivateDirectory(const QString& path);

// open(2) with O_NOFOLLOW and O_CLOEXEC added, creating with mode 0600; a file that was
// opened for writing is set to 0600 (a mode from an older umask is put right). The file
// descriptor, or -1 with errno set (ELOOP: the path is a symbolic link).
int OpenPrivateFile(const QString& path, int flags);
