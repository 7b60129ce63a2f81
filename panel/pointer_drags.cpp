#include "panel/pointer_drags.h"

#include "cd/cd_control.h"
#include "res/pictures.h"

float PointerDrags::MoveProgressDrag(int x, int unitX) {
    const int left = 4 * unitX;
    const int right = 15 * unitX;
    const double width = 11.0 * unitX;
    double d = x - left;
    if (x < left)
        d = 0;
    if (x > right)
        d = width;
    DragFraction_ = static_cast<float>(d / width);
    return DragFraction_;
}

void PointerDrags::EndProgressDrag() {
    TrackLengthStale_ = 1;
    DraggingProgress_ = 0;
}

const PointerDrags::DragPreview& PointerDrags::Preview(CDControl& device) {
    if (TrackLengthStale_) {
        TrackLengthStale_ = 0;
        const int32_t track = static_cast<int32_t>(device.GetCurrentTrack() & 0xff);
        const CDControl::TTimeInfo& length = device.GetTimeInfo(
            CDControl::StatusLength, CDControl::StatusItem | CDControl::StatusTrack, track);
        Preview_.PreviewTrackLength = length.Minutes * 60 + length.Seconds;
        const CDControl::TTimeInfo& position =
            device.GetTimeInfo(CDControl::StatusPosition, CDControl::StatusItem, 0);
        Preview_.PreviewMinutes = position.Minutes;
        Preview_.PreviewSeconds = position.Seconds;
    }
    return Preview_;
}

PointerDrags::CursorChange PointerDrags::FollowPointer(bool insideDisplay) {
    if (!PointerOverDisplay_ && insideDisplay) {
        PointerOverDisplay_ = 1;
        return CursorChange::Hand;
    }
    if (!insideDisplay) {
        PointerOverDisplay_ = 0;
        return CursorChange::Arrow;
    }
    return CursorChange::None;
}

const QCursor& PointerDrags::HandCursor(qreal ratio) {
    if (!Hand_ || HandRatio_ != ratio) {
        Hand_ = MakeHandCursor(ratio);
        HandRatio_ = ratio;
    }
    return *Hand_;
}
