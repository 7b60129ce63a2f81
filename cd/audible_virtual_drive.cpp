#include "cd/audible_virtual_drive.h"

#include "cd/demo_disc_source.h"

AudibleVirtualDrive::AudibleVirtualDrive(TimeService& time, std::optional<DiscToc> disc,
                                         AudioSink& sink)
    // The drive's own notices count; the audio's end is only the sound running out.
    : drive_(time, std::move(disc)), audio_(sink, nullptr) {}

void AudibleVirtualDrive::playFromHead(std::chrono::milliseconds fadeIn) {
    const DiscToc* disc = drive_.disc();
    const VirtualDrive::PlayHead head = drive_.playHead();
    if (!disc || head.activity != VirtualDrive::HeadActivity::Playing) {
        audio_.stop();
        return;
    }
    audio_.play(std::make_shared<DemoDiscSource>(*disc), head.lba, head.toLba, fadeIn);
}

void AudibleVirtualDrive::close() {
    drive_.close();
    audio_.stop();
}

DriveError AudibleVirtualDrive::play(const PlayRequest& request) {
    const DriveError error = drive_.play(request);
    if (error == DriveError::None)
        playFromHead(request.fadeIn);
    return error;
}

DriveError AudibleVirtualDrive::stop() {
    const DriveError error = drive_.stop();
    audio_.stop();
    return error;
}

DriveError AudibleVirtualDrive::pause() {
    const DriveError error = drive_.pause();
    if (error == DriveError::None)
        audio_.pause();
    return error;
}

DriveError AudibleVirtualDrive::resume() {
    const DriveError error = drive_.resume();
    if (error != DriveError::None)
        return error;
    if (drive_.playHead().activity == VirtualDrive::HeadActivity::Playing &&
        audio_.state() != DigitalPlayback::State::Playing && !audio_.resume())
        playFromHead();
    return error;
}

DriveError AudibleVirtualDrive::openDoor() {
    const DriveError error = drive_.openDoor();
    audio_.stop();
    return error;
}

DriveError AudibleVirtualDrive::closeDoor() {
    const DriveError error = drive_.closeDoor();
    audio_.stop();
    return error;
}
