#pragma once

// libdbus starts a session bus of its own (dbus-launch through the X display) when the
// environment names none, and that daemon outlives the player. Called first thing in main,
// before Qt or anything else can connect: where no session bus is named and none sits at its
// standard place ($XDG_RUNTIME_DIR/bus), names that standard place, so every connection in
// this process (and in the programs it starts) fails plainly instead of launching one.
void KeepSessionBusFromAutolaunching();
