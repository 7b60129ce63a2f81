/*
 * Pairs the dialog's controls with their pop-up help numbers. A label shares its list's number,
 * and the returned span views static storage, so it never dangles.
 */
#include "alarm/alarm_help.h"

#include "alarm/alarm_ids.h"

namespace {

constexpr ControlHelp kControls[] = {
    {AlarmId::AlarmOn, 256},      {AlarmId::AlarmOff, 256},    {AlarmId::StopCd, 257},
    {AlarmId::SetAlarmTime, 258}, {AlarmId::SetStopTime, 259}, {AlarmId::DiscList, 260},
    {AlarmId::SelectCd, 260},     {AlarmId::SelectTrack, 261}, {AlarmId::TimeEdit, 264},
    {AlarmId::TrackList, 261},    {AlarmId::Ok, 262},          {AlarmId::Cancel, 263},
};

} // namespace

std::span<const ControlHelp> AlarmHelp::ControlTable() {
    return kControls;
}
