#include "platform/cdio/drive_factory.h"

#include "cd/audible_virtual_drive.h"
#include "platform/cdio/analog_playback.h"
#include "platform/cdio/cdio_drive.h"
#include "platform/cdio/digital_disc_playback.h"
#include "platform/cdio/image_disc.h"
#include "platform/cdio/physical_drive.h"

#include <cdio/cdio.h>

#include <QCommandLineParser>

namespace {

const QString kDrive = QStringLiteral("drive");
const QString kImage = QStringLiteral("image");
const QString kVirtual = QStringLiteral("virtual");
const QString kAnalog = QStringLiteral("analog");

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

void AddDriveOptions(QCommandLineParser& parser) {
    parser.addOption({kDrive, QStringLiteral("Play the CD drive <device>, e.g. /dev/sr0."),
                      QStringLiteral("device")});
    parser.addOption({kImage,
                      QStringLiteral("Play the disc image <file>: a .cue sheet (with the .bin "
                                     "or .wav files it names), a cdrdao .toc or a Nero .nrg."),
                      QStringLiteral("file")});
    parser.addOption({kVirtual, QStringLiteral("Play the demo disc in a virtual drive.")});
    parser.addOption({kAnalog, QStringLiteral("Let the CD drive play to its own audio output "
                                              "(for drives with an audio cable).")});
}

bool ReadDriveOptions(const QCommandLineParser& parser, DriveChoice& choice, std::string& error) {
    const int chosen =
        int{parser.isSet(kDrive)} + int{parser.isSet(kImage)} + int{parser.isSet(kVirtual)};
    if (chosen > 1) {
        error = "Choose one of --drive, --image and --virtual.";
        return false;
    }
    choice = DriveChoice{};
    if (parser.isSet(kDrive)) {
        choice.kind = DriveChoice::Kind::Drive;
        choice.path = parser.value(kDrive).toStdString();
    } else if (parser.isSet(kImage)) {
        choice.kind = DriveChoice::Kind::Image;
        choice.path = parser.value(kImage).toStdString();
    } else if (parser.isSet(kVirtual)) {
        choice.kind = DriveChoice::Kind::Virtual;
    }
    choice.analog = parser.isSet(kAnalog);
    if (choice.analog &&
        (choice.kind == DriveChoice::Kind::Image || choice.kind == DriveChoice::Kind::Virtual)) {
        error = "--analog applies to a CD drive only.";
        return false;
    }
    return true;
}

std::unique_ptr<DrivePort> CreateDrive(const DriveChoice& choice, TimeService& time,
                                       AudioSink& sink) {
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
    return std::make_unique<AudibleVirtualDrive>(time, VirtualDrive::DemoDisc(), sink);
}
