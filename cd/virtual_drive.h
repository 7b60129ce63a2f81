#pragma once

#include "cd/disc_toc.h"
#include "cd/drive_port.h"
#include "core/time_service.h"

#include <optional>
#include <string>
#include <vector>

// A complete simulated CD drive: a tray, a disc described by its table of contents, and a
// play head that moves in the time of the TimeService it is given (real time in the program,
// virtual time in tests). Switches make it misbehave on purpose, for tests.
class VirtualDrive final : public DrivePort, private TimerTarget {
public:
    struct Faults {
        bool deviceInUse = false;   // open() fails with DeviceInUse
        bool modeFails = false;     // mode() fails
        bool playRefused = false;   // play() fails
        bool resumeRefused = false; // resume() fails with Unsupported
        bool cannotEject = false;   // canEject() answers false; door requests fail
    };

    // The drive starts closed with `disc` in its tray (none: an empty tray).
    VirtualDrive(TimeService& time, std::optional<DiscToc> disc);
    ~VirtualDrive() override;

    // The demo disc: a dozen audio tracks of varied lengths.
    static DiscToc DemoDisc();

    // What a user does with the tray. A disc inserted with the door open is taken in when the
    // door closes; removing the disc empties the tray (the door opens, as with a real drive).
    void insertDisc(DiscToc disc);
    void removeDisc();
    void userOpensDoor();
    void userClosesDoor();

    Faults& faults() { return faults_; }

    // Every command received, in order, as text: "open", "close", "stop", "pause", "resume",
    // "door open", "door close", and "play <from> to <to>" where <from> is "T mm:ss" or
    // "current" and <to> is "T ss" or "end" (e.g. "play 3 00:00 to 4 00"). Status queries
    // are not logged.
    const std::vector<std::string>& requestLog() const { return log_; }
    void clearRequestLog() { log_.clear(); }

    // DrivePort
    void setNotifyTarget(DriveNotifyTarget* target) override;
    DriveError open(uint32_t& deviceId) override;
    void close() override;
    DriveError mode(DriveMode& mode) override;
    DriveError ready(bool& ready) override;
    DriveError trackCount(int& count) override;
    DriveError currentTrack(int& track) override;
    DriveError position(MinSec& position) override;
    DriveError trackStart(int track, MinSec& start) override;
    DriveError trackLength(int track, MinSec& length) override;
    DriveError discLength(MinSec& length) override;
    DriveError firstTrackIsAudio(bool& audio) override;
    DriveError mediaPresent(bool& present) override;
    DriveError canEject(bool& canEject) override;
    DriveError play(const PlayRequest& request) override;
    DriveError stop() override;
    DriveError pause() override;
    DriveError resume() override;
    DriveError openDoor() override;
    DriveError closeDoor() override;
    DriveError identity(std::string& decimal) override;
    std::string errorText(DriveError error) const override;

private:
    void timerFired(int id) override;

    TimeService& time_;
    DriveNotifyTarget* notify_ = nullptr;
    Faults faults_;
    std::vector<std::string> log_;
    // The rest is the implementation's.
    struct State;
    State* s_;
};
