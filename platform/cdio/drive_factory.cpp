#include "platform/cdio/drive_factory.h"

#include "platform/cdio/analog_playback.h"
#include "platform/cdio/cdio_drive.h"
#include "platform/cdio/digital_disc_playback.h"
#include "platform/cdio/image_disc.h"
#include "platform/cdio/physical_drive.h"

#include <cdio/cdio.h>

namespace {

std::string FirstCdDrive() {
    std::string device;
    if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
        if (devices[0])
            device = devices[0];
        cdio_free_device_list(devices);
    }
    return device;
}

std::unique_ptr<DrivePort> PhysicalCdDrive(const std::string& device, bool analog,
                                           AudioSink& sink) {
    auto drive = std::make_unique<PhysicalDrive>(device, !analog);
    std::unique_ptr<Playback> playback;
    if (analog)
        playback = std::make_unique<AnalogPlayback>(*drive);
    else
        playback = std::make_unique<DigitalDiscPlayback>(sink);
    return std::make_unique<CdioDrive>(std::move(drive), std::move(playback));
}

} // namespace

std::unique_ptr<DrivePort> CreateCdDrive(const DriveChoice& choice, AudioSink& sink) {
    switch (choice.kind) {
    case DriveChoice::Kind::Image:
        return std::make_unique<CdioDrive>(std::make_unique<ImageDisc>(choice.path),
                                           std::make_unique<DigitalDiscPlayback>(sink));
    case DriveChoice::Kind::Drive:
        return PhysicalCdDrive(choice.path, choice.analog, sink);
    case DriveChoice::Kind::FirstDrive:
        if (const std::string device = FirstCdDrive(); !device.empty())
            return PhysicalCdDrive(device, choice.analog, sink);
        break;
    case DriveChoice::Kind::Virtual:
        break;
    }
    return nullptr;
}
