#pragma once

#include "core/time_service.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>
#include <memory>
#include <utility>

class QTimer;

// Timers and clock on the Qt event loop and the local wall clock.
class QtTimeService final : public QObject, public TimeService {
    Q_OBJECT
public:
    QtTimeService();
    ~QtTimeService() override;

    void startTimer(TimerTarget& owner, int id, std::chrono::milliseconds period) override;
    void killTimer(TimerTarget& owner, int id) override;
    bool isTimerRunning(const TimerTarget& owner, int id) const override;
    void killAllTimers(TimerTarget& owner) override;
    LocalTime localTime() const override;
    std::chrono::milliseconds monotonic() const override;

private:
    using Key = std::pair<const TimerTarget*, int>;
    std::map<Key, std::unique_ptr<QTimer>> timers_;
    QElapsedTimer elapsed_;
};
