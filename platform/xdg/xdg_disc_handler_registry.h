#pragma once

#include "settings/disc_handler_registry.h"

#include <string>
#include <string_view>

// The disc-insert handler on a freedesktop desktop: the default application for the content
// type x-content/audio-cdda, which the desktop starts with the disc's cdda: URI. Making this
// program the handler installs a desktop entry of its own in $XDG_DATA_HOME/applications and
// makes it the default through GIO (the user's mimeapps.list). Giving the handler back takes
// the entry out of the user's defaults and added associations for the type and lists it among
// the removed ones, so that the desktop's own default applies again; what the list says about
// other programs is left as it is. GUI thread only.
//
// GIO keeps a picture of the application directories per process and learns of new entries
// from a file monitor, so an entry created after GIO first looked may stay unseen for a
// moment; the entry is therefore written once and kept, never deleted.
class XdgDiscHandlerRegistry final : public DiscHandlerRegistry {
public:
    static constexpr std::string_view kContentType = "x-content/audio-cdda";
    // The entry's file name, which is also its desktop id; an entry of its own, hidden from
    // menus, apart from the program's menu entry.
    static constexpr std::string_view kDesktopId = "spindlo-audio-cd.desktop";

    // Read from the files without GIO where the user's own list plainly names our entry (so a
    // start that is the handler loads no GIO to check it); GIO's reading otherwise.
    std::vector<std::string> currentHandler() override;
    // Refuses a path that is not absolute or not UTF-8 (a desktop entry holds only UTF-8),
    // and one that GIO does not take for a program it can start.
    bool makeHandler(const std::string& executable) override;
    bool giveBack() override;

    // Where makeHandler writes the entry.
    static std::string desktopEntryPath();
    // The user's list of default applications that makeHandler and giveBack change.
    static std::string mimeAppsListPath();
};
