#include "platform/xdg/xdg_disc_handler_registry.h"

#include "platform/xdg/desktop_exec.h"
#include "platform/xdg/gio_library.h"

#include <memory>

namespace {

constexpr char kEntryGroup[] = "Desktop Entry";
constexpr char kDefaultGroup[] = "Default Applications";
constexpr char kAddedGroup[] = "Added Associations";

struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
struct ObjectDeleter {
    void operator()(void* object) const { GioLibrary::get()->objectUnref(object); }
};
struct StrvDeleter {
    void operator()(gchar** strings) const { g_strfreev(strings); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;
using AppInfo = std::unique_ptr<GAppInfo, ObjectDeleter>;

// The entry at `path` as GIO reads it; none when it refuses the entry.
AppInfo EntryAt(const GioLibrary& gio, const std::string& path) {
    // A desktop entry is an application: the interface is the object itself.
    return AppInfo(reinterpret_cast<GAppInfo*>(gio.desktopAppInfoFromFile(path.c_str())));
}
using Strv = std::unique_ptr<gchar*, StrvDeleter>;

std::string Built(const gchar* first, const gchar* second, const gchar* third = nullptr) {
    GText path(g_build_filename(first, second, third, nullptr));
    return path.get();
}

bool WriteKeyFile(GKeyFile* file, const std::string& path, int mode) {
    gsize size = 0;
    GText data(g_key_file_to_data(file, &size, nullptr));
    return data && g_file_set_contents_full(path.c_str(), data.get(), static_cast<gssize>(size),
                                            G_FILE_SET_CONTENTS_CONSISTENT, mode, nullptr);
}

// Removes our id from the content type's list in `group`; false when it was not there.
bool DropOurId(GKeyFile* file, const char* group) {
    const char* type = XdgDiscHandlerRegistry::kContentType.data();
    gsize count = 0;
    Strv ids(g_key_file_get_string_list(file, group, type, &count, nullptr));
    if (!ids)
        return false;
    std::vector<const gchar*> kept;
    for (gsize i = 0; i < count; ++i)
        if (XdgDiscHandlerRegistry::kDesktopId != ids.get()[i])
            kept.push_back(ids.get()[i]);
    if (kept.size() == count)
        return false;
    if (kept.empty())
        g_key_file_remove_key(file, group, type, nullptr);
    else
        g_key_file_set_string_list(file, group, type, kept.data(), kept.size());
    return true;
}

} // namespace

std::string XdgDiscHandlerRegistry::desktopEntryPath() {
    return Built(g_get_user_data_dir(), "applications", kDesktopId.data());
}

std::string XdgDiscHandlerRegistry::mimeAppsListPath() {
    return Built(g_get_user_config_dir(), "mimeapps.list");
}

std::vector<std::string> XdgDiscHandlerRegistry::currentHandler() {
    const GioLibrary* gio = GioLibrary::get();
    if (!gio)
        return {};
    AppInfo app(gio->defaultForType(kContentType.data(), FALSE));
    if (!app)
        return {};
    const char* command = gio->commandLine(app.get());
    return command ? ExecArguments(command) : std::vector<std::string>{};
}

bool XdgDiscHandlerRegistry::makeHandler(const std::string& executable) {
    const GioLibrary* gio = GioLibrary::get();
    if (!gio || executable.empty() || executable.front() != '/' ||
        !g_utf8_validate(executable.data(), static_cast<gssize>(executable.size()), nullptr))
        return false;
    const std::string path = desktopEntryPath();
    GText directory(g_path_get_dirname(path.c_str()));
    if (g_mkdir_with_parents(directory.get(), 0700) != 0)
        return false;

    KeyFile entry(g_key_file_new());
    g_key_file_set_string(entry.get(), kEntryGroup, G_KEY_FILE_DESKTOP_KEY_TYPE,
                          G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
    g_key_file_set_string(entry.get(), kEntryGroup, G_KEY_FILE_DESKTOP_KEY_VERSION, "1.4");
    g_key_file_set_string(entry.get(), kEntryGroup, G_KEY_FILE_DESKTOP_KEY_NAME, "Spindlo");
    const std::string exec = ExecLine(executable);
    g_key_file_set_string(entry.get(), kEntryGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, exec.c_str());
    const gchar* types[] = {kContentType.data()};
    g_key_file_set_string_list(entry.get(), kEntryGroup, G_KEY_FILE_DESKTOP_KEY_MIME_TYPE, types,
                               1);
    g_key_file_set_boolean(entry.get(), kEntryGroup, G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY, TRUE);
    g_key_file_set_boolean(entry.get(), kEntryGroup, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
    // The disc's cdda: URI as it is, not a path into a FUSE mount of it.
    g_key_file_set_boolean(entry.get(), kEntryGroup, "X-GIO-NoFuse", TRUE);
    if (!WriteKeyFile(entry.get(), path, 0644))
        return false;

    // GIO's own reading of the entry: it refuses one whose program it cannot find.
    AppInfo app = EntryAt(*gio, path);
    return app && gio->setAsDefaultForType(app.get(), kContentType.data(), nullptr);
}

bool XdgDiscHandlerRegistry::giveBack() {
    const GioLibrary* gio = GioLibrary::get();
    if (!gio)
        return false;
    const std::string listPath = mimeAppsListPath();
    KeyFile list(g_key_file_new());
    GError* error = nullptr;
    if (g_key_file_load_from_file(
            list.get(), listPath.c_str(),
            static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
            &error)) {
        const bool wasDefault = DropOurId(list.get(), kDefaultGroup);
        const bool wasAdded = DropOurId(list.get(), kAddedGroup);
        if ((wasDefault || wasAdded) && !WriteKeyFile(list.get(), listPath, 0600))
            return false;
    } else {
        const bool missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
        g_error_free(error);
        if (!missing)
            return false;
    }

    // The entry stays, so GIO never has to notice it anew; listed among the removed
    // associations, its MimeType no longer offers it for audio discs. GIO rereads the list
    // above when it writes, and sees the result at once.
    AppInfo app = EntryAt(*gio, desktopEntryPath());
    return !app || gio->removeSupportsType(app.get(), kContentType.data(), nullptr);
}
