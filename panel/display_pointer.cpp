// The left button on the display: the play-mode indicators, the display-mode switch, the
// progress drag (seek within the track) and the volume drag. Qt grabs the pointer for the
// pressed widget, so a drag's moves and its release arrive here even outside the window.
// GUI thread only.

#include "buttons/button_state.h"
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "panel/display_paint.h"
#include "panel/player_panel.h"
#include "res/pictures.h"

#include <QCursor>

#include <algorithm>
#include <optional>

namespace {

void ShowHand(TWakoraDlgClient& panel) {
    std::optional<QCursor>& hand = panel.DisplayVars.Hand;
    if (!hand)
        hand = MakeHandCursor();
    panel.setCursor(*hand);
}

} // namespace

void TWakoraDlgClient::EvLButtonDown(QPoint p) {
    if (!CDDevice.DeviceOpen)
        return;
    if (ContinuousRect.contains(p)) {
        State.ContPlay = !State.ContPlay;
        ContinuousDirty = 1;
        RedrawIndicators();
    }
    if (IntroRect.contains(p)) {
        State.IntroPlay = !State.IntroPlay;
        // The entry playing now starts again in the new mode; a stopped player stays so.
        if (CDDevice.Playing)
            CDDevice.Play();
        IntroDirty = 1;
        RedrawIndicators();
    }
    if (RandomRect.contains(p)) {
        State.RandPlay = !State.RandPlay;
        RandomDirty = 1;
        RedrawIndicators();
    }
    const bool inProgress = DisplayGeometryOf(*this).progressPress.contains(p);
    const bool inVolume = Volume.HasVolumeControl && VolumeRect.contains(p);
    if (DisplayToggleRect.contains(p) && !inProgress && !inVolume &&
        CDDevice.GetStatus() != static_cast<int32_t>(DriveMode::Open))
        ToggleDisplay();
    if (inProgress) {
        DraggingProgress = 1;
        setCursor(Qt::SizeHorCursor);
    }
    if (inVolume) {
        DraggingVolume = 1;
        setCursor(Qt::SizeVerCursor);
    }
}

void TWakoraDlgClient::EvMouseMove(QPoint p) {
    // Moving within the display changes nothing, so a drag's cursor stays while it does.
    if (!DisplayVars.PointerOverDisplay && DisplayRect.contains(p)) {
        DisplayVars.PointerOverDisplay = 1;
        ShowHand(*this);
    } else if (!DisplayRect.contains(p)) {
        DisplayVars.PointerOverDisplay = 0;
        setCursor(Qt::ArrowCursor);
    }

    if (DraggingProgress) {
        // The drive stays stopped while the drag shows where it would play from.
        CDDevice.Stop();
        const int left = 4 * UnitX;
        const int right = 15 * UnitX;
        const double width = 11.0 * UnitX;
        double d = p.x() - left;
        if (p.x() < left)
            d = 0;
        if (p.x() > right)
            d = width;
        DragFraction = static_cast<float>(d / width);
        DrawProgressBar(DragFraction);
        ShowDragPosition(DragFraction);
    }
    if (DraggingVolume) {
        Volume.VolumeWritePending = 1;
        Volume.VolumeLevel = LevelFromPoint(p.y());
        Volume.FindSpeakerLine();
        DrawVolumeBar();
    }
}

void TWakoraDlgClient::EvLButtonUp(QPoint p) {
    const auto restoreCursor = [this, p] {
        if (DisplayRect.contains(p))
            ShowHand(*this);
        else
            setCursor(Qt::ArrowCursor);
    };
    if (DraggingProgress) {
        // The next drag reads the track again.
        TrackLengthStale = 1;
        DraggingProgress = 0;
        ClearTrackText();
        restoreCursor();
        CommitDragSeek();
    }
    if (DraggingVolume) {
        // Every move has written the level already.
        DraggingVolume = 0;
        restoreCursor();
    }
}

int TWakoraDlgClient::LevelFromPoint(int y) const {
    const double height = VolumeRect.height();
    if (height <= 0 || Volume.VolumeSteps <= 0)
        return 0;
    const double d = height - (y - VolumeRect.top());
    // Above or below the bar the level stays at its limit.
    const double level =
        std::clamp(d / height * Volume.VolumeSteps, 0.0, double(Volume.VolumeSteps));
    return static_cast<int>(level);
}

void TWakoraDlgClient::CommitDragSeek() {
    const uint8_t track = static_cast<uint8_t>(CDDevice.GetCurrentTrack() & 0xff);
    const CDControl::TTimeInfo& length = CDDevice.GetTimeInfo(
        CDControl::StatusLength, CDControl::StatusItem | CDControl::StatusTrack, track);
    PlayCurrentTrackFrom(
        static_cast<int>((length.Minutes * 60 + length.Seconds) * double(DragFraction)));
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
