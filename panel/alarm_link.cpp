// The panel's side of the alarm: the two menu commands, arming and disarming, the alarm
// tick and the stop check of the poll. When each is due is the alarm's own rule (alarm/).
// GUI thread only.

#include "panel/player_panel.h"

#include "alarm/alarm_dialog.h"
#include "alarm/time_of_day_text.h"
#include "buttons/button_state.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/desktop_notifier.h"
#include "core/player_state.h"
#include "core/prompter.h"

#include <QLabel>

// The armed alarm goes without playing; the panel waits for a disc again if it was waiting
// for the alarm. A switched-off alarm must not start its track on the next disc either.
void TWakoraDlgClient::Disarm() {
    Alarm.alarmDue.reset();
    State.AlarmStartPending = 0;
    if (CurrentCycleState() == CycleState::WaitingForAlarm)
        EnterCycleState(CycleState::WaitingForDisc);
}

void TWakoraDlgClient::SetupAlarm() {
    TAlarm dialog(TAlarm::Services{State, CDDevice, Store, Catalogue, Prompts, Help, Alarm.dialog,
                                   [this] { PrivateMessage(PrivateMessage::AlarmCancel); }},
                  this);
    dialog.exec();
    if (SaveSettings)
        SaveSettings();
    ArmAlarm();
    ScheduleStop();
}

void TWakoraDlgClient::ToggleAlarm() {
    if (State.AlarmOn) {
        State.AlarmOn = 0;
        if (SaveSettings)
            SaveSettings();
        Disarm();
        return;
    }
    if (!ConfirmAlarm())
        return;
    State.AlarmOn = State.AlarmConfirmed = 1;
    ArmAlarm();
    if (SaveSettings)
        SaveSettings();
    ScheduleStop();
}

bool TWakoraDlgClient::ConfirmAlarm() {
    const QString question =
        QStringLiteral("Is %1 the correct alarm setting?").arg(TimeOfDayText(State.AlarmTime));
    switch (Prompts.askYesNoCancel(question, QStringLiteral("Alarm Setting"))) {
    case PromptAnswer::Yes:
        return true;
    case PromptAnswer::No:
        // The dialog opens with "Alarm On" chosen; it arms by itself if the user says OK.
        State.AlarmOn = 1;
        SetupAlarm();
        return false;
    case PromptAnswer::Cancel:
        break;
    }
    return false;
}

void TWakoraDlgClient::ArmAlarm() {
    if (!State.AlarmOn || !State.AlarmConfirmed)
        return;
    State.AlarmStartPending = 1;
    Alarm.missedNotice.clear();
    window()->showMinimized();
    SetButtonState(State, ButtonState::NoDisc);
    for (TDrawButton* button : Buttons().all())
        button->update();
    ComputeWeekday(PanelTimer::Alarm);
    // Polling and the disc wait stop; the alarm's timer is the one that runs.
    EnterCycleState(CycleState::WaitingForAlarm);
    // Playing stops and the drive is left alone until the alarm time.
    CDDevice.CloseCD();
}

void TWakoraDlgClient::ScheduleStop() {
    if (State.StopOn)
        ComputeWeekday(0);
}

void TWakoraDlgClient::ComputeWeekday(int which) {
    const LocalTime now = Time.localTime();
    if (which == PanelTimer::Alarm) {
        Alarm.alarmDue = NextDueMoment(now, State.AlarmTime);
        State.AlarmWeekday = Alarm.alarmDue->weekday();
    } else {
        Alarm.stopDue = NextDueMoment(now, State.StopTime);
        State.StopWeekday = Alarm.stopDue->weekday();
    }
}

void TWakoraDlgClient::DisarmAlarm() {
    Disarm();
}

void TWakoraDlgClient::AlarmTick() {
    if (!Alarm.alarmDue)
        return;
    switch (CheckAlarm(Time.localTime(), *Alarm.alarmDue)) {
    case AlarmCheck::Waiting:
        return;
    case AlarmCheck::Missed: {
        // Ringing now, long after the time, would wake no one who wanted it: say so instead,
        // without a box that would wait for the user.
        const QString news =
            QStringLiteral("Alarm missed at %1").arg(TimeOfDayText(State.AlarmTime));
        // Off for good: the next disc's settings load must not switch it on again.
        State.AlarmOn = 0;
        if (SaveSettings)
            SaveSettings();
        Disarm();
        TitleStatic->setText(news);
        Alarm.missedNotice = news;
        if (Notifier)
            Notifier->notify(news, QString());
        return;
    }
    case AlarmCheck::Due:
        break;
    }
    Alarm.alarmDue.reset();
    EnterCycleState(CycleState::WaitingForDisc);
    // The number buttons' repaint asks for the track count, which opens the device again;
    // the next disc wait tick then plays the alarm track.
    QWidget* frame = window();
    frame->showNormal();
    frame->activateWindow();
}

void TWakoraDlgClient::CheckStopTime() {
    if (!State.StopOn || !Alarm.stopDue)
        return;
    // Late is still worth stopping: stopping is harmless.
    if (SecondsPast(Time.localTime(), *Alarm.stopDue) < 0)
        return;
    State.StopOn = 0;
    Alarm.stopDue.reset();
    Command(ControlId::Stop);
}
