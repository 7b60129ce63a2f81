#pragma once

#include <QCursor>

#include <cstdint>
#include <optional>

class CDControl;

// The left button's drags on the display: along the progress bar (a place in the track to
// play from) and along the volume bar; and the cursor the pointer shows over the display.
// GUI thread only.
class PointerDrags {
public:
    // What a progress drag shows, read from the drive at its start.
    struct DragPreview {
        int32_t PreviewTrackLength = 0; // seconds
        int32_t PreviewMinutes = 0;     // disc position
        int32_t PreviewSeconds = 0;
    };
    // The cursor the pointer's move asks for.
    enum class CursorChange { None, Hand, Arrow };

    uint8_t DraggingProgress() const { return DraggingProgress_; }
    uint8_t DraggingVolume() const { return DraggingVolume_; }
    // Where along the progress bar the drag stands, 0 … 1.
    float DragFraction() const { return DragFraction_; }

    void BeginProgressDrag() { DraggingProgress_ = 1; }
    void BeginVolumeDrag() { DraggingVolume_ = 1; }
    // The fraction for a pointer at `x` on a bar from 4 to 15 layout units; kept as the
    // drag's place.
    float MoveProgressDrag(int x, int unitX);
    // The next progress drag reads the track again.
    void EndProgressDrag();
    void EndVolumeDrag() { DraggingVolume_ = 0; }
    // The current track's length and the disc position, read once per drag.
    const DragPreview& Preview(CDControl& device);

    // The pointer moved, inside the display or not: the hand on entering it, the arrow
    // outside; moving within it changes nothing, so a drag's cursor stays.
    CursorChange FollowPointer(bool insideDisplay);
    // The hand at the window's device pixel ratio, made at its first use (it needs the
    // application) and kept until the ratio changes.
    const QCursor& HandCursor(qreal ratio);

private:
    uint8_t DraggingProgress_ = 0;
    uint8_t DraggingVolume_ = 0;
    float DragFraction_ = 0;
    uint8_t TrackLengthStale_ = 1;
    DragPreview Preview_;
    uint8_t PointerOverDisplay_ = 0;
    std::optional<QCursor> Hand_;
    qreal HandRatio_ = 0;
};
