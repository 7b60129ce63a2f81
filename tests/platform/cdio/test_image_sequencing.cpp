#include "cd/cd_control.h"
#include "core/player_state.h"
#include "disc_images.h"
#include "platform/cdio/cdio_drive.h"
#include "platform/cdio/digital_disc_playback.h"
#include "platform/cdio/image_disc.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// The CD device object on a disc image: its play order walks the disc through the image
// backend's notices, and every track is heard whole, once, in order.
TEST(ImageSequencing, TheOrderPlaysTheDiscThroughAndEnds) {
    QTemporaryDir dir;
    const QString cue = WriteCueImage(QDir(dir.path()), "three", {{150}, {80}, {101}});
    RecordingSink sink;
    sink.open();
    CdioDrive drive(std::make_unique<ImageDisc>(cue.toStdString()),
                    std::make_unique<DigitalDiscPlayback>(sink));
    VirtualTime time;
    TPlayerState state;
    ScriptedPrompter prompter;
    CDControl cd(drive, state, time, prompter, nullptr);
    ASSERT_TRUE(cd.DeviceOpen) << drive.errorText(DriveError::Failed);
    state.DoorClosed = 1;
    cd.GetDeviceInfo();
    ASSERT_TRUE(cd.IsAudioDisc());
    ASSERT_EQ(cd.GetNumTracks(), 3);
    cd.SetOrder({1, 2, 3});

    cd.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.PlayEnded == 1; }, 20000));
    EXPECT_EQ(sink.heard(), ImageAudio(0, 331));
    EXPECT_EQ(cd.CurrentTrack, 1);
    EXPECT_TRUE(prompter.messages().empty());
}
