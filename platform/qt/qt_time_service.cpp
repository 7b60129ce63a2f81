#include "platform/qt/qt_time_service.h"

#include <QDateTime>
#include <QTimer>

QtTimeService::QtTimeService() {
    elapsed_.start();
}

QtTimeService::~QtTimeService() = default;

void QtTimeService::startTimer(TimerTarget& owner, int id, std::chrono::milliseconds period) {
    auto& timer = timers_[{&owner, id}];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setTimerType(Qt::PreciseTimer);
        TimerTarget* target = &owner;
        QObject::connect(timer.get(), &QTimer::timeout, this,
                         [target, id] { target->timerFired(id); });
    }
    timer->start(period);
}

void QtTimeService::killTimer(TimerTarget& owner, int id) {
    // Deleting would be unsafe while the timer's own tick is being handled: stop it instead.
    if (auto it = timers_.find({&owner, id}); it != timers_.end())
        it->second->stop();
}

bool QtTimeService::isTimerRunning(const TimerTarget& owner, int id) const {
    auto it = timers_.find({&owner, id});
    return it != timers_.end() && it->second->isActive();
}

void QtTimeService::killAllTimers(TimerTarget& owner) {
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->first.first == &owner) {
            it->second->stop();
            it->second.release()->deleteLater();
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

LocalTime QtTimeService::localTime() const {
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    return LocalTime{t.hour() * 60 + t.minute(), t.second(), now.date().dayOfWeek(), now.date()};
}

std::chrono::milliseconds QtTimeService::monotonic() const {
    return std::chrono::milliseconds(elapsed_.elapsed());
}
