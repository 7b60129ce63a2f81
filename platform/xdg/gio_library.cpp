/*
 * Looks up libgio's functions by name at run time and hands out the filled table through
 * GioLibrary::get, or null.
 */
#include "platform/xdg/gio_library.h"

#include <dlfcn.h>

namespace {

template <class Function> bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const GioLibrary* Load() {
    static GioLibrary gio;
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        return nullptr;
    // The chain stops at the first name not found and leaves the later members null, so a partly
    // filled table is withheld.
    const bool complete =
        Resolve(library, "g_object_unref", gio.objectUnref) &&
        Resolve(library, "g_app_info_get_default_for_type", gio.defaultForType) &&
        Resolve(library, "g_app_info_get_commandline", gio.commandLine) &&
        Resolve(library, "g_app_info_set_as_default_for_type", gio.setAsDefaultForType) &&
        Resolve(library, "g_app_info_remove_supports_type", gio.removeSupportsType) &&
        Resolve(library, "g_desktop_app_info_new_from_filename", gio.desktopAppInfoFromFile);
    return complete ? &gio : nullptr;
}

} // namespace

const GioLibrary* GioLibrary::get() {
    // The first outcome is kept, so a failed load is not tried again.
    static const GioLibrary* const loaded = Load();
    return loaded;
}
