#pragma once

#include "cd/drive_port.h"
#include "platform/cdio/disc_session.h"

#include <functional>
#include <memory>
#include <string>

// What the drive adapter needs of whatever holds the disc: a disc image or a physical
// drive. GUI thread; every call answers at once from what is known (a physical drive is
// watched on a thread of its own).
class DiscAccess {
public:
    enum class Medium {
        None,       // no disc in the tray
        DoorOpen,   // the tray is out
        SpinningUp, // a disc is in, not yet readable
        Unreadable, // a disc is in, but its table of contents cannot be read
        Ready,      // session() holds the disc
    };

    virtual ~DiscAccess() = default;

    // Opens for shared use: DeviceInUse when another program holds the device, Failed (with
    // lastError()) when it cannot be opened.
    virtual DriveError open() = 0;
    virtual void close() = 0;

    virtual Medium medium() const = 0;
    // The disc while the medium is Ready, otherwise none.
    virtual std::shared_ptr<const DiscSession> session() const = 0;

    virtual bool canEject() const = 0;
    // Start moving the tray and return; Unsupported where there is no tray.
    virtual DriveError openDoor() = 0;
    virtual DriveError closeDoor() = 0;

    // Where a tray command that was accepted but could not be carried out is told, in words;
    // called on the GUI thread from the event loop. Nothing for a medium without a tray.
    virtual void setTrayFailureHandler(std::function<void(const std::string&)>) {}

    // Why open() failed, in words; empty when there is nothing more to say.
    virtual std::string lastError() const = 0;
};
