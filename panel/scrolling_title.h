#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string>

// The title of title mode: its text, the width it may take before it scrolls, and where a
// scrolling title stands. The panel draws it; this part says what and where. GUI thread only.
class ScrollingTitle {
public:
    const std::string& TitleText() const { return TitleText_; }
    // Wider than this in the display font, the title scrolls.
    int TitleWidth() const { return TitleWidth_; }
    // The extent of the small track-and-time text last drawn, which its erase covers.
    QSize TitleExtent() const { return TitleExtent_; }
    // The scroll steps run (TitleScrollOn) and the title is scrolling (TitleScrolling).
    uint8_t TitleScrollOn() const { return TitleScrollOn_; }
    uint8_t TitleScrolling() const { return TitleScrolling_; }
    // The track whose title title mode showed last.
    int32_t LastTitleTrack() const { return LastTitleTrack_; }
    // Where the scrolling text's left edge stands, and the track it started scrolling on.
    int32_t ScrollX() const { return ScrollX_; }
    int32_t ScrollTrack() const { return ScrollTrack_; }

    void SetText(std::string text) { TitleText_ = std::move(text); }
    void SetWidth(int width) { TitleWidth_ = width; }
    void SetExtent(QSize extent) { TitleExtent_ = extent; }
    void FollowTrack(int32_t track) { LastTitleTrack_ = track; }

    // The title is too wide: the scroll steps draw it, starting again from the current track.
    void StartScrolling();
    void StopScrolling();

    // Before a step: the first step ever places the text at `origin` clipped to `area` (so a
    // new title goes on from where the previous one had got to); a restart takes in the
    // track now playing.
    void PrepareStep(const QRect& area, QPoint origin, int32_t currentTrack);
    QPoint ScrollPosition() const { return {ScrollX_, ScrollY_}; }
    QRect ScrollClip() const { return ScrollClip_; }
    // Two pixels to the left; once the text's right end (it is `textWidth` wide) has passed
    // the area's left edge, at 3.8 layout units, it enters again at the right edge.
    void AdvanceScroll(int textWidth, int unitX);
    // Counts a step; true from the tenth since the progress bar was last drawn by the scroller.
    bool ProgressBarDue() { return ++ScrollSteps_ >= 10; }
    void ProgressBarDrawn() { ScrollSteps_ = 0; }

private:
    std::string TitleText_;
    int TitleWidth_ = 0;
    QSize TitleExtent_;
    uint8_t TitleScrollOn_ = 0;
    uint8_t TitleScrolling_ = 0;
    uint8_t ScrollRestart_ = 0;
    int32_t LastTitleTrack_ = 0;

    bool ScrollPlaced_ = false;
    int32_t ScrollX_ = 0;
    int32_t ScrollY_ = 0;
    QRect ScrollClip_;
    int32_t ScrollTrack_ = 0; // CurrentTrack when the title started scrolling
    int32_t ScrollSteps_ = 0; // since the scroller last drew the progress bar
};
