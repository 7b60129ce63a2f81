#pragma once

#include "cd/disc_toc.h"
#include "cd/drive_port.h"
#include "core/time_service.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A complete simulated CD drive: a tray, a disc described by its table of contents, and a
// play head that moves in the time of the TimeService it is given (real time in the program,
// virtual time in tests). Switches make it misbehave on purpose, for tests. GUI thread only.
//
// How it answers, where a real drive leaves a choice:
// - Times are minutes and seconds with the frames cut off. Positions and track starts are
//   absolute (a first track at address 0 starts at 00:02); the disc length runs from the
//   start of the first track to the lead-out.
// - A range that ends by itself leaves the drive Stopped with the head on the range's end;
//   stop() leaves the head where it stood. Its notice comes from a timer tick at the moment
//   the last frame has been heard (the range's length rounded up to a whole millisecond).
// - A refused play (OutOfRange: a track the disc lacks, a position beyond the lead-out, an
//   end before the start; HardwareError: a start on a data track) changes nothing: a play
//   that was running goes on. An empty range (end = start) is played: it ends at once and
//   gives its notice on the next tick.
// - pause() and resume() of a drive that is not playing or not paused change nothing and
//   succeed. A resumed play goes on to the end of its range and gives its notice there.
class VirtualDrive final : public DrivePort, private TimerTarget {
public:
    struct Faults {
        bool deviceInUse = false;   // open() fails with DeviceInUse
        bool modeFails = false;     // mode() fails
        bool playRefused = false;   // play() fails
        bool resumeRefused = false; // resume() fails with Unsupported
        bool cannotEject = false;   // canEject() answers false; door requests fail
        // How long the drive is not ready after it takes in a disc (a real drive spins up).
        std::chrono::milliseconds spinUp{0};
    };

    enum class HeadActivity { Stopped, Playing, Paused };
    // What the head does, for whoever follows the play (an audio sink, a test).
    struct PlayHead {
        HeadActivity activity = HeadActivity::Stopped;
        int lba = 0;     // the block under the head now
        int fromLba = 0; // the range of the current or last play: its start …
        int toLba = 0;   // … and the first block after it
    };

    // The drive starts closed with `disc` in its tray (none: an empty tray).
    VirtualDrive(TimeService& time, std::optional<DiscToc> disc);
    ~VirtualDrive() override;
    VirtualDrive(const VirtualDrive&) = delete;
    VirtualDrive& operator=(const VirtualDrive&) = delete;

    // The demo disc: a dozen audio tracks of varied lengths, with CD-Text.
    static DiscToc DemoDisc();

    // What a user does with the tray. A disc inserted with the door open is taken in when the
    // door closes; removing the disc empties the tray (the door opens, as with a real drive).
    // Inserting with the door closed is a swap: the tray opens, takes the disc and closes.
    // These work whether the device is open or not and are not logged.
    void insertDisc(DiscToc disc);
    void removeDisc();
    void userOpensDoor();
    void userClosesDoor();

    Faults& faults() { return faults_; }

    // Every command received, in order, as text, whether it succeeded or not: "open",
    // "close", "stop", "pause", "resume", "door open", "door close", and
    // "play <from> to <to>" where <from> is "T mm:ss" or "current" and <to> is "T ss" or
    // "end" (e.g. "play 3 00:00 to 4 00"; an end that carries minutes is "T mm:ss"), followed
    // by " fading in over <n> ms" for a play that fades in.
    // Status queries are not logged.
    const std::vector<std::string>& requestLog() const { return log_; }
    void clearRequestLog() { log_.clear(); }

    // The disc the drive can read (none while the door is open or the tray is empty).
    const DiscToc* disc() const;
    PlayHead playHead() const;

    // DrivePort
    void setNotifyTarget(DriveNotifyTarget* target) override;
    DriveError open(uint32_t& deviceId) override;
    void close() override;
    DriveError mode(DriveMode& mode) override;
    DriveError ready(bool& ready) override;
    DriveError trackCount(int& count) override;
    DriveError currentTrack(int& track) override;
    DriveError position(MinSec& position) override;
    DriveError headPlace(HeadPlace& place) override;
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
    DriveError discText(DiscText& text) override;
    DriveError trackPreEmphasis(int track, bool& preEmphasis) override;
    DriveError identity(std::string& decimal) override;
    std::string errorText(DriveError error) const override;

private:
    void timerFired(int id) override;
    // The door requests of the port: what a user does with the tray, unless the drive cannot.
    DriveError moveTray(bool open);

    TimeService& time_;
    DriveNotifyTarget* notify_ = nullptr;
    Faults faults_;
    std::vector<std::string> log_;
    // The rest is the implementation's.
    struct State;
    std::unique_ptr<State> s_;
};
