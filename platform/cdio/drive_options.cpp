#include "platform/cdio/drive_options.h"

#include <QCommandLineParser>

namespace {

const QString kDrive = QStringLiteral("drive");
const QString kImage = QStringLiteral("image");
const QString kVirtual = QStringLiteral("virtual");
const QString kAnalog = QStringLiteral("analog");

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
