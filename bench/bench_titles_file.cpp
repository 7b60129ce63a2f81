// The titles file of a catalogue of 100,000 discs (and of 1,000 and 10,000, to show how the
// costs grow): rewriting it from the store's records beside the rewrite that opens every
// record by its path, as it once did, and beside a bare walk over the records' names, and
// adding the disc in the drive when it is listed last (the whole file is read) beside adding
// a disc that is not listed yet (read, then append).
#include "catalogue/disc_catalogue.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "cd/virtual_drive.h"
#include "core/player_state.h"
#include "core/prompter.h"
#include "core/time_service.h"
#include "platform/sqlite/sqlite_store.h"
#include "side_by_side.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr const char* kParent = "Software\\Varnick\\Spindlo";

// Time that never moves: nothing here plays, so no timer needs to fire.
class StillTime final : public TimeService {
public:
    void startTimer(TimerTarget&, int, std::chrono::milliseconds) override {}
    void killTimer(TimerTarget&, int) override {}
    bool isTimerRunning(const TimerTarget&, int) const override { return false; }
    void killAllTimers(TimerTarget&) override {}
    LocalTime localTime() const override { return {}; }
    std::chrono::milliseconds monotonic() const override { return {}; }
};

class SilentPrompter final : public Prompter {
public:
    void showMessage(const QString&, const QString&, PromptIcon) override {}
    bool ask(const QString&, const QString&) override { return true; }
    PromptAnswer askYesNoCancel(const QString&, const QString&) override {
        return PromptAnswer::Yes;
    }
    void beginWait() override {}
    void endWait() override {}
};

// A store of `records` disc records with the titles file rebuilt from them, and a disc in
// the drive whose record came afterwards, so that it stands last in the file.
struct Catalogue {
    explicit Catalogue(int records) {
        store = SqliteStore::open(QFile::encodeName(dir.filePath("store.db")).toStdString());
        std::unique_ptr<StoreKey> batch;
        for (int i = 0; i < records; ++i) {
            // Keys opened while the parent is open share its transaction: a commit per 1000.
            if (i % 1000 == 0)
                batch = store->createKey(kParent);
            const uint32_t identity = uint32_t(i) * 2654435761u;
            auto key = store->createKey(std::string(kParent) + '\\' + std::to_string(identity));
            WriteText(*key, "title", "Title of disc " + std::to_string(identity));
            WriteText(*key, "artist", "Artist " + std::to_string(identity % 977));
        }
        batch.reset();
        state.ProgramDir = QFile::encodeName(dir.filePath("data")).toStdString() + '/';
        drive.emplace(time, VirtualDrive::DemoDisc());
        device.emplace(*drive, state, time, prompter, nullptr);
        catalogue.emplace(*store, *device, state);
        device->setDiscRecordLoader(&*catalogue);
        catalogue->RebuildTitlesFile();
        device->GetDeviceInfo();
        device->LoadDiscRecord();
        catalogue->AddToTitlesFile();
    }

    QTemporaryDir dir;
    StillTime time;
    SilentPrompter prompter;
    TPlayerState state;
    std::unique_ptr<SqliteStore> store;
    std::optional<VirtualDrive> drive;
    std::optional<CDControl> device;
    std::optional<DiscCatalogue> catalogue;
};

Catalogue& CatalogueOf(int records) {
    static std::map<int, std::unique_ptr<Catalogue>> catalogues;
    auto& entry = catalogues[records];
    if (!entry)
        entry = std::make_unique<Catalogue>(records);
    return *entry;
}

void BM_WalkRecordNames(benchmark::State& state) {
    Catalogue& catalogue = CatalogueOf(int(state.range(0)));
    for (auto _ : state) {
        auto parent = catalogue.store->openKey(kParent);
        uint32_t index = 0;
        while (parent->subkeyName(index))
            ++index;
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RebuildTitlesFile(benchmark::State& state) {
    Catalogue& catalogue = CatalogueOf(int(state.range(0)));
    for (auto _ : state)
        catalogue.catalogue->RebuildTitlesFile();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["file_bytes"] =
        double(QFileInfo(catalogue.catalogue->titlesFile().path()).size());
}

// The reference: the same file made by opening each record by its path for its title.
void BM_RebuildOpeningEachRecord(benchmark::State& state) {
    Catalogue& catalogue = CatalogueOf(int(state.range(0)));
    for (auto _ : state) {
        std::vector<TitlesFile::Entry> entries;
        auto parent = catalogue.store->openKey(kParent);
        for (uint32_t index = 0;; ++index) {
            std::optional<std::string> name = parent->subkeyName(index);
            if (!name)
                break;
            if (*name == "Settings")
                continue;
            std::string title;
            if (auto child = catalogue.store->openKey(std::string(kParent) + '\\' + *name)) {
                title = ReadText(*child, "title").value_or("");
                child->close();
            }
            entries.push_back({std::move(*name), std::move(title)});
        }
        parent->close();
        catalogue.catalogue->titlesFile().replace(entries);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Rewrites the catalogue's titles file with the disc in the drive as its last pair.
void PutDriveDiscLast(Catalogue& catalogue) {
    catalogue.catalogue->RebuildTitlesFile();
    TitlesFile file = catalogue.catalogue->titlesFile();
    const std::string identity = catalogue.device->GetInfo(0);
    QFile in(file.path());
    in.open(QIODevice::ReadOnly);
    std::vector<TitlesFile::Entry> entries;
    std::optional<TitlesFile::Entry> drive;
    while (!in.atEnd()) {
        TitlesFile::Entry entry{in.readLine().trimmed().toStdString(),
                                in.readLine().trimmed().toStdString()};
        if (entry.identity == identity)
            drive = entry;
        else
            entries.push_back(std::move(entry));
    }
    entries.push_back(*drive);
    file.replace(entries);
}

void BM_AddToTitlesFile_ListedLast(benchmark::State& state) {
    Catalogue& catalogue = CatalogueOf(int(state.range(0)));
    PutDriveDiscLast(catalogue);
    for (auto _ : state)
        catalogue.catalogue->AddToTitlesFile();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The file part of adding a disc that is not listed: a new identity each time, added to a
// fresh copy of the catalogue's file.
void BM_AddToTitlesFile_NewDisc(benchmark::State& state) {
    Catalogue& catalogue = CatalogueOf(int(state.range(0)));
    catalogue.catalogue->RebuildTitlesFile();
    const QString original = catalogue.catalogue->titlesFile().path();
    const QString copy = catalogue.dir.filePath("copy.zqd");
    TitlesFile file(copy);
    uint32_t identity = 7;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(original, copy);
        state.ResumeTiming();
        file.add(std::to_string(identity += 2), "A new disc");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_WalkRecordNames)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTitlesFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildOpeningEachRecord)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddToTitlesFile_ListedLast)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddToTitlesFile_NewDisc)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunSideBySide(argc, argv,
                         {{"rebuild ÷ rebuild opening each record", "BM_RebuildTitlesFile/100000",
                           "BM_RebuildOpeningEachRecord/100000", ""},
                          {"rebuild: 100,000 ÷ 1,000 records", "BM_RebuildTitlesFile/100000",
                           "BM_RebuildTitlesFile/1000", "n log n: 167"},
                          {"rebuild: 100,000 ÷ 10,000 records", "BM_RebuildTitlesFile/100000",
                           "BM_RebuildTitlesFile/10000", "n log n: 12.5"},
                          {"rebuild ÷ bare walk over the names", "BM_RebuildTitlesFile/100000",
                           "BM_WalkRecordNames/100000", ""}});
}
