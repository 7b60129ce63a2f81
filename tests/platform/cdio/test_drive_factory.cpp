#include "cd/disc_identity.h"
#include "cd/virtual_drive.h"
#include "disc_images.h"
#include "platform/cdio/drive_factory.h"
#include "platform/cdio/drive_opening.h"
#include "support/recording_sink.h"
#include "support/virtual_time.h"

#include <QCommandLineParser>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Parsed {
    bool ok = false;
    DriveChoice choice;
    std::string error;
};

Parsed Parse(QStringList arguments) {
    QCommandLineParser parser;
    AddDriveOptions(parser);
    arguments.prepend(QStringLiteral("zavivozo"));
    Parsed parsed;
    if (!parser.parse(arguments)) {
        parsed.error = parser.errorText().toStdString();
        return parsed;
    }
    parsed.ok = ReadDriveOptions(parser, parsed.choice, parsed.error);
    return parsed;
}

} // namespace

TEST(DriveFactory, OptionsChooseOneDrive) {
    using Kind = DriveChoice::Kind;
    struct Case {
        QStringList arguments;
        bool ok;
        Kind kind;
        std::string path;
        bool analog;
    };
    const std::vector<Case> cases = {
        {{}, true, Kind::FirstDrive, "", false},
        {{"--analog"}, true, Kind::FirstDrive, "", true},
        {{"--drive", "/dev/sr1"}, true, Kind::Drive, "/dev/sr1", false},
        {{"--drive=/dev/sr0", "--analog"}, true, Kind::Drive, "/dev/sr0", true},
        {{"--image", "/tmp/a disc.cue"}, true, Kind::Image, "/tmp/a disc.cue", false},
        {{"--virtual"}, true, Kind::Virtual, "", false},
        {{"--image", "a.cue", "--virtual"}, false, Kind::FirstDrive, "", false},
        {{"--drive", "/dev/sr0", "--image", "a.cue"}, false, Kind::FirstDrive, "", false},
        {{"--image", "a.cue", "--analog"}, false, Kind::FirstDrive, "", false},
        {{"--virtual", "--analog"}, false, Kind::FirstDrive, "", false},
        {{"--image"}, false, Kind::FirstDrive, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Parsed parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.ok, c.ok) << parsed.error;
        if (!c.ok) {
            EXPECT_FALSE(parsed.error.empty());
            continue;
        }
        EXPECT_EQ(parsed.choice.kind, c.kind);
        EXPECT_EQ(parsed.choice.path, c.path);
        EXPECT_EQ(parsed.choice.analog, c.analog);
    }
}

TEST(DriveFactory, AnImageOrTheVirtualDriveAsChosen) {
    VirtualTime time;
    RecordingSink sink;
    sink.open();
    QTemporaryDir dir;
    const std::vector<ImageTrack> tracks = {{300}, {200}};
    struct Case {
        DriveChoice choice;
        uint32_t identity;
    };
    const std::vector<Case> cases = {
        {{DriveChoice::Kind::Image, WriteCueImage(QDir(dir.path()), "disc", tracks).toStdString()},
         DiscIdentity(ImageToc(tracks))},
        {{DriveChoice::Kind::Virtual, ""}, DiscIdentity(VirtualDrive::DemoDisc())},
    };
    for (const Case& c : cases) {
        std::string notice;
        const std::unique_ptr<DrivePort> drive = c.choice.kind == DriveChoice::Kind::Virtual
                                                     ? OpenDrive(c.choice, time, sink, notice)
                                                     : CreateCdDrive(c.choice, sink);
        ASSERT_TRUE(drive);
        EXPECT_EQ(notice, "");
        uint32_t id = 0;
        ASSERT_EQ(drive->open(id), DriveError::None);
        std::string identity;
        EXPECT_EQ(drive->identity(identity), DriveError::None);
        EXPECT_EQ(identity, std::to_string(c.identity));
    }

    // A chosen drive or image that cannot be used is not replaced by another: opening says
    // why.
    struct Unusable {
        DriveChoice choice;
        std::string says;
    };
    const std::vector<Unusable> unusable = {
        {{DriveChoice::Kind::Image, dir.filePath("gone.cue").toStdString()}, "gone.cue"},
        {{DriveChoice::Kind::Drive, "/dev/null"}, "/dev/null is not a CD drive"},
        {{DriveChoice::Kind::Drive, dir.filePath("sr9").toStdString(), true}, "cannot be opened"},
    };
    for (const Unusable& u : unusable) {
        SCOPED_TRACE(u.choice.path);
        const std::unique_ptr<DrivePort> drive = CreateCdDrive(u.choice, sink);
        ASSERT_TRUE(drive);
        uint32_t id = 0;
        EXPECT_EQ(drive->open(id), DriveError::Failed);
        EXPECT_NE(drive->errorText(DriveError::Failed).find(u.says), std::string::npos)
            << drive->errorText(DriveError::Failed);
        DriveMode mode;
        EXPECT_EQ(drive->mode(mode), DriveError::NotOpen);
    }
}

// Beside a test program there is no module directory: a start whose CD support is missing
// plays the demo disc and says why, and the virtual drive never needs the module.
TEST(DriveFactory, WithoutItsModuleTheVirtualDriveIsPlayedAndTheNoticeSaysWhy) {
    VirtualTime time;
    RecordingSink sink;
    sink.open();
    QTemporaryDir dir;
    const DriveChoice image{DriveChoice::Kind::Image,
                            WriteCueImage(QDir(dir.path()), "disc", {{300}}).toStdString()};
    EXPECT_FALSE(CreateCdDrive(DriveChoice{DriveChoice::Kind::Virtual, ""}, sink));

    std::string notice;
    const std::unique_ptr<DrivePort> drive = OpenDrive(image, time, sink, notice);
    ASSERT_TRUE(drive);
    EXPECT_NE(notice.find("spindlo-cdio.so"), std::string::npos) << notice;
    uint32_t id = 0;
    ASSERT_EQ(drive->open(id), DriveError::None);
    std::string identity;
    EXPECT_EQ(drive->identity(identity), DriveError::None);
    EXPECT_EQ(identity, std::to_string(DiscIdentity(VirtualDrive::DemoDisc())));
}
