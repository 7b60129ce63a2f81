#pragma once

#include "cd/drive_port.h"
#include "platform/cdio/disc_access.h"
#include "platform/cdio/playback.h"

#include <memory>

// The drive port on a disc image or a physical drive, played digitally or by the drive's
// analog output. GUI thread only; no call waits on the disc.
//
// How it answers, where a drive leaves a choice (as the virtual drive does):
// - Tracks are numbered from 1 in disc order, whatever number the disc gives its first.
// - Times are minutes and seconds with the frames cut off; positions and track starts are
//   absolute (a first track at block 0 starts at 00:02); the disc length runs from the
//   first track's start to the lead-out.
// - A play is refused with OutOfRange for a track the disc lacks, a position beyond the
//   lead-out or an end before the start, and with HardwareError for a start on a data
//   track; a refused play changes nothing. A play stops short of the first data track after
//   its start (and of the gap before a data session), and its notice comes there.
// - A range that ends by itself leaves the drive Stopped on the range's end; stop() leaves
//   the position where it was heard last. A new disc puts it on the first track.
// - pause() and resume() of a drive that is not playing or not paused change nothing.
class CdioDrive final : public DrivePort {
public:
    CdioDrive(std::unique_ptr<DiscAccess> access, std::unique_ptr<Playback> playback);
    ~CdioDrive() override;
    CdioDrive(const CdioDrive&) = delete;
    CdioDrive& operator=(const CdioDrive&) = delete;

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
    // The disc when one is ready, else null with `error` set. A disc that is new to the
    // adapter puts the position on its first track; one that left stops the play.
    const DiscSession* disc(DriveError& error);
    DriveError door(bool open);

    std::unique_ptr<DiscAccess> access_;
    std::unique_ptr<Playback> playback_;
    DriveNotifyTarget* notify_ = nullptr;
    bool open_ = false;
    uint32_t deviceId_ = 0;
    uint32_t lastDeviceId_ = 0;
    std::shared_ptr<const DiscSession> session_; // the disc the position belongs to
    DriveError detailed_ = DriveError::None;     // the error that detailText_ explains
    std::string detailText_;                     // why the open or the last tray move failed
};
