#pragma once

#include "cd/audio_sink.h"
#include "cd/digital_playback.h"
#include "cd/virtual_drive.h"

#include <optional>

// The virtual drive made audible. The drive keeps its own timing — positions, modes and
// notices all come from it — and every command that moves its play head is repeated to a
// digital playback of its disc's synthesized audio (DemoDiscSource) through the sink.
// What a user does with the tray (drive().insertDisc() and the like) is not followed.
// GUI thread only.
class AudibleVirtualDrive final : public DrivePort {
public:
    AudibleVirtualDrive(TimeService& time, std::optional<DiscToc> disc, AudioSink& sink);

    VirtualDrive& drive() { return drive_; }
    const DigitalPlayback& audio() const { return audio_; }

    void setNotifyTarget(DriveNotifyTarget* target) override { drive_.setNotifyTarget(target); }
    DriveError open(uint32_t& deviceId) override { return drive_.open(deviceId); }
    void close() override;
    DriveError mode(DriveMode& mode) override { return drive_.mode(mode); }
    DriveError ready(bool& ready) override { return drive_.ready(ready); }
    DriveError trackCount(int& count) override { return drive_.trackCount(count); }
    DriveError currentTrack(int& track) override { return drive_.currentTrack(track); }
    DriveError position(MinSec& position) override { return drive_.position(position); }
    DriveError headPlace(HeadPlace& place) override { return drive_.headPlace(place); }
    DriveError trackStart(int track, MinSec& start) override {
        return drive_.trackStart(track, start);
    }
    DriveError trackLength(int track, MinSec& length) override {
        return drive_.trackLength(track, length);
    }
    DriveError discLength(MinSec& length) override { return drive_.discLength(length); }
    DriveError firstTrackIsAudio(bool& audio) override { return drive_.firstTrackIsAudio(audio); }
    DriveError mediaPresent(bool& present) override { return drive_.mediaPresent(present); }
    DriveError canEject(bool& canEject) override { return drive_.canEject(canEject); }
    DriveError play(const PlayRequest& request) override;
    DriveError stop() override;
    DriveError pause() override;
    DriveError resume() override;
    DriveError openDoor() override;
    DriveError closeDoor() override;
    DriveError discText(DiscText& text) override { return drive_.discText(text); }
    DriveError trackPreEmphasis(int track, bool& preEmphasis) override {
        return drive_.trackPreEmphasis(track, preEmphasis);
    }
    DriveError identity(std::string& decimal) override { return drive_.identity(decimal); }
    std::string errorText(DriveError error) const override { return drive_.errorText(error); }

private:
    // Plays the audio from where the head is to the end of its range.
    void playFromHead(std::chrono::milliseconds fadeIn = {});

    VirtualDrive drive_;
    DigitalPlayback audio_;
};
