#pragma once

#include "platform/cdio/disc_access.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

typedef struct _CdIo CdIo_t;
class ParanoiaSectorSource;

// A CD drive of the machine (Linux). A watch thread looks at the drive twice a second —
// the kernel's drive status, then the table of contents of a disc that has come in — and
// carries out the tray commands, so the GUI thread only ever reads what it found. A drive
// that spins up slowly therefore shows as not ready, never as a frozen window.
class PhysicalDrive final : public DiscAccess {
public:
    // `digital`: discs get a paranoia reader for digital playback; otherwise the drive is
    // expected to play by itself (analog).
    PhysicalDrive(std::string device, bool digital);
    ~PhysicalDrive() override;
    PhysicalDrive(const PhysicalDrive&) = delete;
    PhysicalDrive& operator=(const PhysicalDrive&) = delete;

    const std::string& device() const { return device_; }

    DriveError open() override;
    void close() override;
    Medium medium() const override;
    std::shared_ptr<const DiscSession> session() const override;
    bool canEject() const override;
    DriveError openDoor() override;
    DriveError closeDoor() override;
    std::string lastError() const override;

    // Runs `task` on the watch thread, in order, with the handle of the disc in the drive
    // (null while none is ready). For the drive's own playback commands.
    void post(std::function<void(CdIo_t*)> task);
    // While set, called on the watch thread four times a second with the disc's handle.
    void setTicker(std::function<void(CdIo_t*)> ticker);

private:
    void watch(int fd);
    void look(int fd);
    void takeIn();
    void forget();
    void publish(Medium medium, std::shared_ptr<const DiscSession> session);
    void moveTray(int fd, bool out);

    const std::string device_;
    const bool digital_;
    std::thread thread_;

    mutable std::mutex m_;
    std::condition_variable cv_;
    bool quit_ = false;
    bool canEject_ = false;
    Medium medium_ = Medium::None;
    std::shared_ptr<const DiscSession> session_;
    std::deque<std::function<void(CdIo_t*)>> tasks_;
    std::function<void(CdIo_t*)> ticker_;
    std::optional<bool> trayOut_; // a tray command to carry out: out (true) or in
    std::string error_;

    // The watch thread's own.
    std::shared_ptr<CdIo_t> handle_;
    std::shared_ptr<ParanoiaSectorSource> reader_;
    uint64_t serial_ = 0;
    std::chrono::steady_clock::time_point retryAt_{};
};
