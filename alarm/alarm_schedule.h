#pragma once

#include "alarm/alarm_dialog.h"
#include "alarm/due_moment.h"

#include <QString>

#include <chrono>
#include <optional>

// The alarm's track rises from silence to full over this span, so it wakes without a start.
inline constexpr std::chrono::seconds kAlarmFadeIn{20};

// The alarm's state beside the player record, held by the panel for the run: when the armed
// alarm and the stop are due, what the dialog keeps between openings, and the news of a
// missed alarm waiting to be shown on the title line.
struct AlarmSchedule {
    std::optional<DueMoment> alarmDue; // while armed
    std::optional<DueMoment> stopDue;  // from the last scheduling of the stop
    TAlarm::Memory dialog;
    // Shown on the title line in place of the disc's title at the next take-in of a disc:
    // the take-in would otherwise replace it before the user has seen it.
    QString missedNotice;
};
