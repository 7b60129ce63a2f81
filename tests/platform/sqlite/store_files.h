#pragma once

#include "platform/sqlite/sqlite_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

// Store files as tests make and break them.

inline QByteArray Bytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void Put(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A real store of `records` records of a kilobyte each: several hundred pages by default.
inline void WriteLargeStore(const std::string& path, int records = 300) {
    auto store = SqliteStore::open(path);
    ASSERT_TRUE(store);
    auto parent = store->createKey("Software\\Varnick\\Spindlo");
    for (int i = 0; i < records; ++i) {
        auto key = store->createKey("Software\\Varnick\\Spindlo\\" + std::to_string(i));
        ASSERT_TRUE(WriteText(*key, "title", std::string(1000, 'x')));
    }
}

// The file's modification time a second later than it is: a write after the store's close,
// whatever the granularity of the file system's clock.
inline void TouchLater(const std::string& path) {
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    timespec times[2] = {info.st_atim, info.st_mtim};
    ++times[1].tv_sec;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Overwrites the page in the middle of a closed store, as a write from outside would.
inline void DamageAMiddlePage(const std::string& path) {
    QByteArray bytes = Bytes(path);
    const qsizetype page = 4096, middle = bytes.size() / page / 2 * page;
    ASSERT_GT(middle, 0);
    for (qsizetype i = middle; i < middle + page; ++i)
        bytes[i] = char(i * 31);
    ASSERT_NO_FATAL_FAILURE(Put(path, bytes));
    ASSERT_NO_FATAL_FAILURE(TouchLater(path));
}

// Sound header and schema, so the store opens and its statements prepare; only a check finds
// the page in the middle that is overwritten after the store was closed.
inline void WriteStoreWithADamagedPage(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(WriteLargeStore(path));
    ASSERT_NO_FATAL_FAILURE(DamageAMiddlePage(path));
}

// Runs the event loop until `done` holds; false if it still does not after a limit far beyond
// any check of a test's store.
template <typename Done> bool RunEventsUntil(Done done) {
    const QDeadlineTimer limit(60000);
    QTimer wake; // ends the last wait at the limit
    wake.start(int(limit.remainingTime()));
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}
