#include "panel/scrolling_title.h"

void ScrollingTitle::StartScrolling() {
    TitleScrollOn_ = 1;
    ScrollRestart_ = 1;
    TitleScrolling_ = 1;
}

void ScrollingTitle::StopScrolling() {
    TitleScrollOn_ = 0;
    TitleScrolling_ = 0;
}

void ScrollingTitle::PrepareStep(const QRect& area, QPoint origin, int32_t currentTrack) {
    if (!ScrollPlaced_) {
        ScrollPlaced_ = true;
        ScrollClip_ = area;
        ScrollX_ = origin.x();
        ScrollY_ = origin.y();
    }
    if (ScrollRestart_) {
        ScrollTrack_ = currentTrack;
        ScrollRestart_ = 0;
    }
}

void ScrollingTitle::AdvanceScroll(int textWidth, int unitX) {
    ScrollX_ -= 2;
    const double left = unitX * 3.8;
    if (left > textWidth + ScrollX_)
        ScrollX_ = static_cast<int>(left + TitleWidth_);
}
