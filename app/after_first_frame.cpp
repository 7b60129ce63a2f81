#include "app/after_first_frame.h"

#include "app/trace.h"
#include "panel/player_panel.h"

#include <utility>

AfterFirstFrame::AfterFirstFrame(TimeService& time, TWakoraDlgClient& panel, bool shown)
    : time_(time) {
    time_.startTimer(*this, kLatestTimer, shown ? kLatest : std::chrono::milliseconds{0});
    // Queued: the paint is on the screen once the window system has been handed it, which
    // happens after the paint handler returns.
    if (shown)
        connect(&panel, &TWakoraDlgClient::FirstPainted, this, &AfterFirstFrame::run,
                Qt::QueuedConnection);
}

AfterFirstFrame::~AfterFirstFrame() {
    time_.killAllTimers(*this);
}

void AfterFirstFrame::add(std::function<void()> job) {
    if (done_)
        job();
    else
        jobs_.push_back(std::move(job));
}

void AfterFirstFrame::timerFired(int id) {
    if (id == kLatestTimer)
        run();
}

void AfterFirstFrame::run() {
    if (done_)
        return;
    done_ = true;
    time_.killTimer(*this, kLatestTimer);
    Trace("after the first frame");
    for (const auto& job : std::exchange(jobs_, {}))
        job();
}
