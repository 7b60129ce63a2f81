// The store with a catalogue of 1,000 to 100,000 disc records: opening it after a clean close
// (no check) and after a crash (usable at once, its quick check on a thread of its own; and,
// apart, the time until that check's verdict is in), beside the full integrity check that
// every open once ran, and the growth with the number of records; one walk over the records'
// names, and beside it, on fewer records, the walk that seeks every index from the start, as a
// store without continuation would.
#include "platform/sqlite/sqlite_store.h"
#include "platform/sqlite/store_file.h"
#include "side_by_side.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>

namespace {

constexpr const char* kParent = "Software\\Varnick\\Spindlo";
constexpr int kTracks = 12;

void WriteDiscRecord(StoreKey& key, uint32_t identity) {
    WriteText(key, "title", "Title of disc " + std::to_string(identity));
    WriteText(key, "artist", "Artist " + std::to_string(identity % 977));
    std::string playlist;
    for (int track = 0; track < kTracks; ++track) {
        WriteText(key, std::to_string(track), "Track " + std::to_string(track + 1));
        if (track > 0)
            playlist += ' ';
        playlist += std::to_string(track);
    }
    WriteText(key, "Count", std::to_string(kTracks));
    WriteText(key, "Playlist", playlist);
    const uint8_t checked = 1;
    key.writeValue("Checked", StoreValueType::Binary, &checked, 1);
}

// A store file of `records` disc records, made once per run.
const std::string& FilledStore(int records) {
    struct Filled {
        QTemporaryDir dir;
        std::string path;
    };
    static std::map<int, Filled> stores;
    auto [entry, made] = stores.try_emplace(records);
    Filled& filled = entry->second;
    if (made) {
        filled.path = QFile::encodeName(filled.dir.filePath("store.db")).toStdString();
        auto store = SqliteStore::open(filled.path);
        std::unique_ptr<StoreKey> batch;
        for (int i = 0; i < records; ++i) {
            // Keys opened while the parent is open share its transaction: one commit per 1000.
            if (i % 1000 == 0)
                batch = store->createKey(kParent);
            // Spread over the 32-bit range as disc identities are; an odd factor keeps them
            // distinct.
            const uint32_t identity = uint32_t(i) * 2654435761u;
            auto key = store->createKey(std::string(kParent) + '\\' + std::to_string(identity));
            WriteDiscRecord(*key, identity);
        }
    }
    return filled.path;
}

enum class Closed { Cleanly, ByACrash };

void BM_OpenStore(benchmark::State& state, Closed closed) {
    const std::string& path = FilledStore(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // A run that ended in a crash leaves no mark of a clean close.
        if (closed == Closed::ByACrash)
            ForgetClosedCleanly(path);
        state.ResumeTiming();
        auto store = SqliteStore::open(path);
        if (!store)
            state.SkipWithError("the store did not open");
        benchmark::DoNotOptimize(store.get());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_OpenStore, clean, Closed::Cleanly)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenStore, after_crash, Closed::ByACrash)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// After a crash, from the open to the check's verdict delivered on this thread: the work that
// left the GUI thread's way.
void BM_OpenAndCheckAfterACrash(benchmark::State& state) {
    const std::string& path = FilledStore(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ForgetClosedCleanly(path);
        state.ResumeTiming();
        auto store = SqliteStore::open(path);
        if (!store || !store->checking())
            state.SkipWithError("the store did not open for a check");
        while (store && store->checking())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndCheckAfterACrash)->Arg(100000)->Unit(benchmark::kMillisecond);

// The reference: opening the file and running the full integrity check, as every open did.
void BM_OpenWithIntegrityCheck(benchmark::State& state) {
    const std::string& path = FilledStore(int(state.range(0)));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        if (sqlite3_step(check) != SQLITE_ROW ||
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) != "ok")
            state.SkipWithError("the store fails its check");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_OpenWithIntegrityCheck)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// descending = true asks the indices from the last to the first, so that none continues from
// the one before: each is the O(index) OFFSET seek.
void Enumerate(benchmark::State& state, bool descending) {
    const int records = int(state.range(0));
    auto store = SqliteStore::open(FilledStore(records));
    for (auto _ : state) {
        auto parent = store->openKey(kParent);
        int seen = 0;
        if (descending) {
            for (uint32_t i = uint32_t(records); i-- > 0;)
                seen += parent->subkeyName(i).has_value();
        } else {
            for (uint32_t i = 0; parent->subkeyName(i); ++i)
                ++seen;
        }
        if (seen != records)
            state.SkipWithError("wrong number of subkeys");
    }
    state.SetItemsProcessed(state.iterations() * records);
}

void BM_EnumerateSubkeys(benchmark::State& state) {
    Enumerate(state, false);
}
void BM_EnumerateSubkeysByOffset(benchmark::State& state) {
    Enumerate(state, true);
}

BENCHMARK(BM_EnumerateSubkeys)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnumerateSubkeysByOffset)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The check's verdict comes through the event loop.
    QCoreApplication application(argc, argv);
    // n log n from 1,000 to 100,000 records is 100 × log(100000) / log(1000) ≈ 167.
    return RunSideBySide(
        argc, argv,
        {{"open, clean ÷ full check (100,000)", "BM_OpenStore/clean/100000",
          "BM_OpenWithIntegrityCheck/100000", "goal: open < 20 ms"},
         {"open, after a crash ÷ full check (100,000)", "BM_OpenStore/after_crash/100000",
          "BM_OpenWithIntegrityCheck/100000", ""},
         {"open, after a crash ÷ clean (100,000)", "BM_OpenStore/after_crash/100000",
          "BM_OpenStore/clean/100000", "goal: about 1, open < 20 ms"},
         {"check off the GUI thread ÷ full check", "BM_OpenAndCheckAfterACrash/100000",
          "BM_OpenWithIntegrityCheck/100000", ""},
         {"open, clean: 100,000 ÷ 1,000 records", "BM_OpenStore/clean/100000",
          "BM_OpenStore/clean/1000", "n log n: 167"},
         {"open, clean: 100,000 ÷ 10,000 records", "BM_OpenStore/clean/100000",
          "BM_OpenStore/clean/10000", "n log n: 12.5"},
         {"full check: 100,000 ÷ 1,000 records", "BM_OpenWithIntegrityCheck/100000",
          "BM_OpenWithIntegrityCheck/1000", "n log n: 167"}});
}
