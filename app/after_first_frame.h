#pragma once

#include "core/time_service.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <vector>

class TWakoraDlgClient;

// Start-up work that the first frame does not need (the session bus, the media controls, the
// disc-insert handler's check), run once that frame is on the screen: right after the panel's
// first paint has been handed to the window system, at once when the window is not shown, and
// in any case `kLatest` after the window was set up, so that it is done before the panel's
// first disc tick, whether the window system ever asks for the paint or not. The jobs run
// once, in the order they were added, on the GUI thread. GUI thread only.
class AfterFirstFrame final : public QObject, private TimerTarget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLatest{500};
    static constexpr int kLatestTimer = 1;

    // Waits for the first paint of `panel` if `shown`, else only for the event loop.
    AfterFirstFrame(TimeService& time, TWakoraDlgClient& panel, bool shown);
    ~AfterFirstFrame() override;

    // Added after the run: runs at once.
    void add(std::function<void()> job);
    bool done() const { return done_; }

private:
    void timerFired(int id) override;
    void run();

    TimeService& time_;
    std::vector<std::function<void()>> jobs_;
    bool done_ = false;
};
