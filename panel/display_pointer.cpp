// The left button on the display: the play-mode indicators, the display-mode switch, the
// progress drag (seek within the track) and the volume drag. Qt grabs the pointer for the
// pressed widget, so a drag's moves and its release arrive here even outside the window.
// GUI thread only.

#include "buttons/button_state.h"
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "panel/display_paint.h"
#include "panel/player_panel.h"

#include <algorithm>

void TWakoraDlgClient::EvLButtonDown(QPoint p) {
    if (!CDDevice.DeviceOpen)
        return;
    if (Layout_.ContinuousRect().contains(p)) {
        State.ContPlay = !State.ContPlay;
        Model_.MarkIndicatorDirty(DisplayModel::Indicator::Continuous);
        RedrawIndicators();
    }
    if (Layout_.IntroRect().contains(p)) {
        State.IntroPlay = !State.IntroPlay;
        // The entry playing now starts again in the new mode; a stopped player stays so.
        if (CDDevice.Playing)
            CDDevice.Play();
        Model_.MarkIndicatorDirty(DisplayModel::Indicator::Intro);
        RedrawIndicators();
    }
    if (Layout_.RandomRect().contains(p)) {
        State.RandPlay = !State.RandPlay;
        Model_.MarkIndicatorDirty(DisplayModel::Indicator::Random);
        RedrawIndicators();
    }
    const bool inProgress = DisplayGeometryOf(*this).progressPress.contains(p);
    const bool inVolume = Volume_.HasVolumeControl && Layout_.VolumeRect().contains(p);
    if (Layout_.DisplayToggleRect().contains(p) && !inProgress && !inVolume &&
        CDDevice.GetStatus() != static_cast<int32_t>(DriveMode::Open))
        ToggleDisplay();
    if (inProgress) {
        Drags_.BeginProgressDrag();
        setCursor(Qt::SizeHorCursor);
    }
    if (inVolume) {
        Drags_.BeginVolumeDrag();
        setCursor(Qt::SizeVerCursor);
    }
}

void TWakoraDlgClient::EvMouseMove(QPoint p) {
    switch (Drags_.FollowPointer(Layout_.DisplayRect().contains(p))) {
    case PointerDrags::CursorChange::Hand:
        setCursor(Drags_.HandCursor(devicePixelRatioF()));
        break;
    case PointerDrags::CursorChange::Arrow:
        setCursor(Qt::ArrowCursor);
        break;
    case PointerDrags::CursorChange::None:
        break;
    }

    if (Drags_.DraggingProgress()) {
        // The drive stays stopped while the drag shows where it would play from.
        CDDevice.Stop();
        const float fraction = Drags_.MoveProgressDrag(p.x(), Layout_.UnitX());
        DrawProgressBar(fraction);
        ShowDragPosition(fraction);
    }
    if (Drags_.DraggingVolume()) {
        Volume_.VolumeWritePending = 1;
        Volume_.VolumeLevel = LevelFromPoint(p.y());
        Volume_.FindSpeakerLine();
        DrawVolumeBar();
    }
}

void TWakoraDlgClient::EvLButtonUp(QPoint p) {
    const auto restoreCursor = [this, p] {
        if (Layout_.DisplayRect().contains(p))
            setCursor(Drags_.HandCursor(devicePixelRatioF()));
        else
            setCursor(Qt::ArrowCursor);
    };
    if (Drags_.DraggingProgress()) {
        Drags_.EndProgressDrag();
        ClearTrackText();
        restoreCursor();
        CommitDragSeek();
    }
    if (Drags_.DraggingVolume()) {
        // Every move has written the level already.
        Drags_.EndVolumeDrag();
        restoreCursor();
    }
}

int TWakoraDlgClient::LevelFromPoint(int y) const {
    const double height = Layout_.VolumeRect().height();
    if (height <= 0 || Volume_.VolumeSteps <= 0)
        return 0;
    const double d = height - (y - Layout_.VolumeRect().top());
    // Above or below the bar the level stays at its limit.
    const double level =
        std::clamp(d / height * Volume_.VolumeSteps, 0.0, double(Volume_.VolumeSteps));
    return static_cast<int>(level);
}

void TWakoraDlgClient::CommitDragSeek() {
    const uint8_t track = static_cast<uint8_t>(CDDevice.GetCurrentTrack() & 0xff);
    const CDControl::TTimeInfo& length = CDDevice.GetTimeInfo(
        CDControl::StatusLength, CDControl::StatusItem | CDControl::StatusTrack, track);
    PlayCurrentTrackFrom(
        static_cast<int>((length.Minutes * 60 + length.Seconds) * double(Drags_.DragFraction())));
}

void TWakoraDlgClient::PlayCurrentTrackFrom(int seconds) {
    uint8_t to = static_cast<uint8_t>(CDDevice.GetCurrentTrack() + 1);
    if (to > static_cast<uint8_t>(CDDevice.GetNumTracks()))
        to = 0;
    CDDevice.PlayRange(CDDevice.CurrentTrack, to, static_cast<uint8_t>(seconds / 60),
                       static_cast<uint8_t>(seconds % 60), 0);
    // A seek always ends in play, also when it began stopped or paused.
    ShowNewPlay();
}
