#pragma once

// GIO's own headers come first: Qt's keyword macros would rewrite their structure members.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

// The few GIO functions the disc-insert handler registry calls, taken from libgio when the
// registry is first used rather than linked, so that a start which never registers pays
// neither for loading GIO and the libraries it brings (GObject, libmount, libselinux, …) nor
// for their memory. GLib itself is linked: Qt's event loop already loads it.
//
// The library is loaded once per process and never unloaded (GIO registers types that
// cannot be taken back). Thread-safe.
struct GioLibrary {
    decltype(&g_object_unref) objectUnref;
    decltype(&g_app_info_get_default_for_type) defaultForType;
    decltype(&g_app_info_get_commandline) commandLine;
    decltype(&g_app_info_set_as_default_for_type) setAsDefaultForType;
    decltype(&g_app_info_remove_supports_type) removeSupportsType;
    decltype(&g_desktop_app_info_new_from_filename) desktopAppInfoFromFile;

    // Null when libgio cannot be loaded or lacks one of the functions.
    static const GioLibrary* get();
};
