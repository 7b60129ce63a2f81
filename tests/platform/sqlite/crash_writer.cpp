// Writes records one key per transaction and prints each id once its key is closed, until it
// has written `count` of them or is killed. Usage: sqlite_crash_writer STORE FIRST_ID COUNT
#include "crash_record.h"

#include "platform/sqlite/sqlite_store.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const int first = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    std::string aside;
    auto store = SqliteStore::open(argv[1], &aside);
    if (!store || !aside.empty())
        return 3;
    for (int id = first; id < first + count; ++id) {
        auto key = store->createKey(CrashRecordPath(id));
        if (!key)
            return 4;
        for (const auto& [name, data] : CrashRecordValues(id))
            if (!key->writeValue(name, StoreValueType::Binary, data.data(), data.size()))
                return 5;
        key->close();
        std::printf("%d\n", id);
        std::fflush(stdout);
    }
    return 0;
}
