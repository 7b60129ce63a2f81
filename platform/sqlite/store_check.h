#pragma once

#include <QObject>

#include <sqlite3.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// The quick check of a store file that was not closed cleanly, run on a thread of its own over
// a read-only connection of its own while the store is in use. Only for a store in WAL mode:
// there a reader reads the state committed when it began and holds up no write.
//
// `done` is called once with the verdict, on the thread that made the check, from its event
// loop. Destruction ends a running check within a moment (sqlite3_interrupt), joins the
// thread and delivers nothing.
class StoreCheck {
public:
    enum class Verdict {
        Sound,
        Damaged, // not a database, corrupt, or failing the check
        Unknown, // could not be checked (an I/O error, a lock, no memory): taken as sound
    };

    // `sql` is the check: its first row is "ok" for a sound file. The quick check by default;
    // the first damage found is enough.
    StoreCheck(const std::string& path, std::function<void(Verdict)> done,
               std::string sql = "PRAGMA quick_check(1)");
    ~StoreCheck();
    StoreCheck(const StoreCheck&) = delete;
    StoreCheck& operator=(const StoreCheck&) = delete;

private:
    void run(const std::string& path);
    // Null when the check was ended from outside.
    std::optional<Verdict> check(sqlite3* db);

    std::function<void(Verdict)> done_;
    const std::string sql_;
    QObject receiver_; // on the thread that made the check: where the verdict is delivered
    std::mutex mutex_;
    sqlite3* running_ = nullptr; // the connection while the check runs, for the interrupt
    bool stopped_ = false;
    std::thread thread_;
};
