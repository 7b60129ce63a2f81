#include "crash_record.h"

#include "platform/sqlite/sqlite_store.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

namespace {

constexpr int kRounds = 40;
constexpr int kIdsPerRound = 100000;

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

std::optional<std::string> Value(StoreKey& key, const std::string& name) {
    const auto size = key.valueSize(name);
    if (!size)
        return std::nullopt;
    std::string data(*size, '\0');
    if (!key.readValue(name, data.data(), data.size()))
        return std::nullopt;
    return data;
}

// Every key of the store is a whole record (those of earlier rounds were checked then and
// nothing writes them since), and every key the writer reported is there.
void ExpectWhole(const std::string& path, const std::set<int>& reported, int round) {
    ASSERT_EQ(IntegrityCheck(path), "ok");
    std::string aside;
    auto store = SqliteStore::open(path, &aside);
    ASSERT_TRUE(store);
    ASSERT_EQ(aside, "");
    auto parent = store->openKey("Software\\Varnick\\Spindlo");
    std::set<int> present;
    for (uint32_t i = 0; parent; ++i) {
        const auto name = parent->subkeyName(i);
        if (!name)
            break;
        const int id = std::stoi(*name);
        present.insert(id);
        if (id / kIdsPerRound != round)
            continue;
        auto key = store->openKey(CrashRecordPath(id));
        ASSERT_TRUE(key);
        for (const auto& [value, data] : CrashRecordValues(id))
            ASSERT_EQ(Value(*key, value), data) << "key " << id << " value " << value;
    }
    for (const int id : reported)
        ASSERT_TRUE(present.count(id)) << "key " << id << " was reported but is missing";
}

TEST(StoreCrashTest, AKillInTheMiddleOfWritesLeavesOnlyWholeKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath("store.db");
    std::set<int> reported;
    for (int round = 0; round < kRounds; ++round) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(SPINDLO_CRASH_WRITER,
                     {path, QString::number(round * kIdsPerRound), QString::number(kIdsPerRound)});
        ASSERT_TRUE(writer.waitForStarted());
        // A varying number of commits before the kill; with none it often dies while it opens
        // or creates the store.
        const int commits = (round * 5) % 17;
        QByteArray out;
        while (out.count('\n') < commits && writer.waitForReadyRead(10000))
            out += writer.readAllStandardOutput();
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit)
            << "the writer ended by itself with " << writer.exitCode();
        out += writer.readAllStandardOutput();

        // Only whole lines: the last may have been cut by the kill.
        for (const QByteArray& line : out.left(out.lastIndexOf('\n') + 1).split('\n'))
            if (!line.isEmpty())
                reported.insert(line.toInt());
        if (!QFile::exists(path)) {
            ASSERT_TRUE(reported.empty());
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectWhole(QFile::encodeName(path).toStdString(), reported, round))
            << "after round " << round;
    }
    EXPECT_GT(reported.size(), std::size_t(kRounds));
}

} // namespace
