/*
 * Checks the two directions of Exec quoting in desktop entries: ExecLine makes a command from a
 * program's path, and ExecArguments splits a command into its arguments. The first test sends
 * awkward paths out through a GLib key file and back, so both layers of escaping must be undone
 * exactly. The second splits fixed commands and compares the results with lists written by hand.
 */
#include "platform/xdg/desktop_exec.h"

#include <glib.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

// Paths with every character that the Exec quoting or the key file treats specially.
const char* const kAwkwardPaths[] = {
    "/opt/Spindlo Player/zavivozo",
    "/home/ann/\"quoted\"/zavivozo",
    "/home/ann/it's/zavivozo",
    "/home/ann/back\\slash\\/zavivozo",
    "/home/ann/$HOME/zavivozo",
    "/home/ann/`date`/zavivozo",
    "/home/ann/100%/zavivozo",
    "/home/ann/%U %f %%/zavivozo",
    "/home/ann/a;b&c|d<e>f*g?h#i~j(k)/zavivozo",
    "/home/ann/tab\there/zavivozo",
    "/home/ann/Müsik/zavivozo",
};

TEST(DesktopExec, ProgramPathComesBackAsOneArgumentThroughTheKeyFile) {
    for (const char* path : kAwkwardPaths) {
        SCOPED_TRACE(path);
        const std::string exec = ExecLine(path);
        // The key file's own escaping comes on top of the Exec quoting.
        std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(),
                                                                   g_key_file_free);
        g_key_file_set_string(file.get(), "Desktop Entry", "Exec", exec.c_str());
        gsize size = 0;
        std::unique_ptr<gchar, decltype(&g_free)> data(
            g_key_file_to_data(file.get(), &size, nullptr), g_free);
        // A second key file parses the written text, so the value must survive as file content and
        // not only in the first object's memory.
        std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> reread(g_key_file_new(),
                                                                     g_key_file_free);
        ASSERT_TRUE(
            g_key_file_load_from_data(reread.get(), data.get(), size, G_KEY_FILE_NONE, nullptr));
        std::unique_ptr<gchar, decltype(&g_free)> value(
            g_key_file_get_string(reread.get(), "Desktop Entry", "Exec", nullptr), g_free);
        ASSERT_TRUE(value);
        EXPECT_EQ(ExecArguments(value.get()), (Arguments{path}));
    }
}

TEST(DesktopExec, ArgumentsOfOtherProgramsCommands) {
    // Field codes are dropped: alone, as in "%U", they leave no argument, but in "--name=%c" the
    // rest stays as "--name=". "%%" becomes one percent sign, so "--rate=50%%" gives "--rate=50%".
    // An unclosed quote gives an empty list, as an empty command does.
    const struct {
        const char* exec;
        Arguments arguments;
    } cases[] = {
        {"/usr/bin/player %U", {"/usr/bin/player"}},
        {"player --play-cd %u", {"player", "--play-cd"}},
        {"\"/opt/A Player/bin\" %f --x", {"/opt/A Player/bin", "--x"}},
        {"/p/100%% --rate=50%%", {"/p/100%", "--rate=50%"}},
        {"/usr/bin/player %i %c %k", {"/usr/bin/player"}},
        {"/usr/bin/player --name=%c", {"/usr/bin/player", "--name="}},
        {"  /usr/bin/player   ", {"/usr/bin/player"}},
        {"\"/usr/bin/player", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(ExecArguments(c.exec), c.arguments);
    }
}
