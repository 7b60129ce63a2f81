#include "core/private_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t Mode(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Restores the process's umask at the end of the scope.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }

private:
    mode_t saved_;
};

TEST(PrivateFiles, DirectoriesAre0700AndFiles0600WhateverTheUmask) {
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        QTemporaryDir root;
        const QString deep = root.filePath("a/b/c");
        const QString file = deep + "/file";
        int fd = -1;
        {
            const Umask umask(mask);
            ASSERT_TRUE(MakePrivateDirectory(deep));
            fd = OpenPrivateFile(file, O_WRONLY | O_CREAT);
        }
        ASSERT_GE(fd, 0);
        ::close(fd);
        for (const QString& directory : {root.filePath("a"), root.filePath("a/b"), deep})
            EXPECT_EQ(Mode(directory), 0700u) << directory.toStdString();
        EXPECT_EQ(Mode(file), 0600u);
    }
}

TEST(PrivateFiles, AnExistingDirectoryIsLeftAndAFileInItsPlaceIsNoDirectory) {
    QTemporaryDir root;
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    EXPECT_TRUE(MakePrivateDirectory(root.path()));
    EXPECT_EQ(Mode(root.path()), 0755u) << "not the program's to change";

    QFile blocker(root.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(MakePrivateDirectory(root.filePath("file")));
    EXPECT_FALSE(MakePrivateDirectory(root.filePath("file/below")));
    EXPECT_FALSE(MakePrivateDirectory(QString()));
}

TEST(PrivateFiles, AFileIsNeverReachedThroughASymbolicLink) {
    QTemporaryDir root;
    const QString target = root.filePath("target");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("theirs");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(target, root.filePath("link")));
    ASSERT_TRUE(QFile::link(root.filePath("missing"), root.filePath("dangling")));

    for (const int flags : {O_RDONLY, O_WRONLY | O_APPEND, O_RDWR | O_CREAT}) {
        EXPECT_EQ(OpenPrivateFile(root.filePath("link"), flags), -1);
        EXPECT_EQ(errno, ELOOP);
    }
    EXPECT_EQ(OpenPrivateFile(root.filePath("dangling"), O_WRONLY | O_CREAT), -1);
    EXPECT_FALSE(QFile::exists(root.filePath("missing"))) << "a dangling link made its target";
    EXPECT_EQ(Mode(target), 0644u);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "theirs");
}

TEST(PrivateFiles, AnOlderFilesModeIsPutRightWhenItIsWritten) {
    QTemporaryDir root;
    const QString path = root.filePath("file");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);

    int fd = OpenPrivateFile(path, O_RDONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(Mode(path), 0666u) << "reading changes nothing";
    fd = OpenPrivateFile(path, O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(Mode(path), 0600u);
}

} // namespace
