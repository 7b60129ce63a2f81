#pragma once

#include "help/help_port.h"

#include <span>

// The alarm dialog's help: its topic and its controls' pop-up help contexts.
namespace AlarmHelp {

inline constexpr int kTopic = 255;

std::span<const ControlHelp> ControlTable();

} // namespace AlarmHelp
