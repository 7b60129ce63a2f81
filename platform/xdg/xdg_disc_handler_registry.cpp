#include "platform/xdg/xdg_disc_handler_registry.h"

#include "platform/xdg/desktop_exec.h"
#include "platform/xdg/gio_library.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr char kEntryGroup[] = "Desktop Entry";
constexpr char kDefaultGroup[] = "Default Applications";
constexpr char kAddedGroup[] = "Added Associations";
constexpr char kRemovedGroup[] = "Removed Associations";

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

// Whether the user's configuration directory holds a list of defaults for one desktop only:
// such a list takes precedence over the user's general one.
bool HasDesktopSpecificList(const std::string& directory) {
    DIR* dir = opendir(directory.c_str());
    if (!dir)
        return false;
    bool found = false;
    constexpr std::string_view kSuffix = "-mimeapps.list";
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The handler's command without GIO, where the answer is plain from the files alone: the
// user's own list names our entry first among the defaults for audio discs, no list of higher
// precedence exists, and our entry is one GIO takes (an application, not hidden, its program
// there). That is the case at every start after the first, so the start's check needs no GIO.
// None when anything else holds: GIO's reading answers then.
std::optional<std::vector<std::string>> OurCommandIfPlainlyDefault() {
    const char* type = XdgDiscHandlerRegistry::kContentType.data();
    const std::string configDir = g_get_user_config_dir();
    if (HasDesktopSpecificList(configDir))
        return std::nullopt;
    KeyFile list(g_key_file_new());
    if (!g_key_file_load_from_file(list.get(), XdgDiscHandlerRegistry::mimeAppsListPath().c_str(),
                                   G_KEY_FILE_NONE, nullptr))
        return std::nullopt;
    gsize count = 0;
    Strv defaults(g_key_file_get_string_list(list.get(), kDefaultGroup, type, &count, nullptr));
    if (!defaults || count == 0 || XdgDiscHandlerRegistry::kDesktopId != defaults.get()[0])
        return std::nullopt;
    Strv removed(g_key_file_get_string_list(list.get(), kRemovedGroup, type, &count, nullptr));
    for (gsize i = 0; removed && i < count; ++i)
        if (XdgDiscHandlerRegistry::kDesktopId == removed.get()[i])
            return std::nullopt;

    KeyFile entry(g_key_file_new());
    if (!g_key_file_load_from_file(entry.get(), XdgDiscHandlerRegistry::desktopEntryPath().c_str(),
                                   G_KEY_FILE_NONE, nullptr))
        return std::nullopt;
    GText kind(
        g_key_file_get_string(entry.get(), kEntryGroup, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr));
    GText exec(
        g_key_file_get_string(entry.get(), kEntryGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr));
    if (!kind || std::strcmp(kind.get(), G_KEY_FILE_DESKTOP_TYPE_APPLICATION) != 0 || !exec ||
        g_key_file_get_boolean(entry.get(), kEntryGroup, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr) ||
        g_key_file_has_key(entry.get(), kEntryGroup, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC, nullptr))
        return std::nullopt;
    std::vector<std::string> command = ExecArguments(exec.get());
    if (command.empty() || command.front().front() != '/' ||
        access(command.front().c_str(), X_OK) != 0)
        return std::nullopt;
    return command;
}

} // namespace

std::string XdgDiscHandlerRegistry::desktopEntryPath() {
    return Built(g_get_user_data_dir(), "applications", kDesktopId.data());
}

std::string XdgDiscHandlerRegistry::mimeAppsListPath() {
    return Built(g_get_user_config_dir(), "mimeapps.list");
}

std::vector<std::string> XdgDiscHandlerRegistry::currentHandler() {
    if (std::optional<std::vector<std::string>> ours = OurCommandIfPlainlyDefault())
        return *std::move(ours);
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
