#pragma once

#include "platform/cdio/disc_access.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

typedef struct _CdIo CdIo_t;
class QObject;

// A CD drive of the machine (Linux). A watch thread looks at the drive twice a second —
// the kernel's drive status, then the table of contents of a disc that has come in — and
// carries out the tray commands, so the GUI thread only ever reads what it found. A drive
// that spins up slowly therefore shows as not ready, never as a frozen window.
//
// Neither a reopen nor the end waits long for a watch that is busy in the drive (reading a
// table of contents during spin-up, moving the tray): it is given a short deadline, then
// left to finish on its own with the state it shares, which nothing else reads any more.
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
    // The tray moves on the watch thread; a tray that does not move is told to the handler.
    DriveError openDoor() override;
    DriveError closeDoor() override;
    void setTrayFailureHandler(std::function<void(const std::string&)> handler) override;
    std::string lastError() const override;

    // Runs `task` on the watch thread, in order, with the handle of the disc in the drive
    // (null while none is ready). For the drive's own playback commands.
    void post(std::function<void(CdIo_t*)> task);
    // While set, called on the watch thread four times a second with the disc's handle.
    void setTicker(std::function<void(CdIo_t*)> ticker);

    struct Watch; // what the watch thread and the GUI thread share

private:
    // Lets the watch go: joined when it ends within the deadline, else left to end alone.
    void release();

    const std::string device_;
    const bool digital_;
    std::unique_ptr<QObject> context_; // lives on the GUI thread; tray failures come to it
    std::shared_ptr<Watch> watch_;     // the current watch; none while closed
    std::thread thread_;
    std::function<void(CdIo_t*)> ticker_;
    std::function<void(const std::string&)> trayFailed_;
    std::string error_; // why open() failed
};
