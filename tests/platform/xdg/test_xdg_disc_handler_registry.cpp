/*
 * Checks the registration of a program as the handler of audio discs against GIO, which the
 * desktop uses to choose and start it. Every test body runs through RunInFreshProcess. It writes
 * desktop entries, programs and mimeapps lists into the child's XDG directories, acts through
 * makeHandler and giveBack, and then compares currentHandler with the expected command, with GIO's
 * choice or with what is left in the files. An empty argument list stands for no handler. The
 * parameterised cases at the end write the files by hand, so that the reading is tested without
 * makeHandler.
 */
#include "platform/xdg/xdg_disc_handler_registry.h"

// GIO before Qt: Qt's keyword macros would rewrite GIO's structure members.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "platform/xdg/desktop_exec.h"
#include "platform/xdg/xdg_sandbox.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Handed to GIO as a C string, so the constant must end in a null character.
const char* const kType = XdgDiscHandlerRegistry::kContentType.data();

// Gives up one reference, so it fits only pointers whose reference the caller owns, such as those
// from g_app_info_get_default_for_type. unique_ptr does not call it for null.
struct ObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
template <class T> using Object = std::unique_ptr<T, ObjectDeleter>;

QString UserApplications() {
    return qEnvironmentVariable("XDG_DATA_HOME") + "/applications/";
}

// The command goes in as it stands: callers put the quotes around a path with spaces themselves.
QByteArray Entry(const QByteArray& exec) {
    return "[Desktop Entry]\nType=Application\nName=Other\nExec=" + exec +
           "\nMimeType=x-content/audio-cdda;\n";
}

// The fixture is built in the parent and again in the child, each with its own programs_
// directory; only the child's is filled, as the bodies run there.
class XdgRegistry : public ::testing::Test {
protected:
    // The awkward characters go into the directory's name; the file is called zavivozo each time.
    // Tests turn the returned path into bytes with Local before they compare it.
    QString program(const QString& dirName, const QByteArray& script = "exit 0\n") {
        const QString path = programs_.path() + '/' + dirName + "/zavivozo";
        WriteProgram(path, script);
        return path;
    }

    QTemporaryDir programs_;
    XdgDiscHandlerRegistry registry_;
};

TEST_F(XdgRegistry, NoHandlerAnswersAnEmptyCommand) {
    RunInFreshProcess([&] { EXPECT_EQ(registry_.currentHandler(), Arguments{}); });
}

// The entry stays after giving back, and its MimeType, indexed as update-desktop-database
// would, must not make it the handler again.
TEST_F(XdgRegistry, GivingBackWithNoOtherPlayerLeavesNoHandler) {
    RunInFreshProcess([&] {
        WriteFile(UserApplications() + "mimeinfo.cache",
                  "[MIME Cache]\nx-content/audio-cdda=spindlo-audio-cd.desktop;\n");
        const std::string ours = Local(program("Spindlo"));
        ASSERT_TRUE(registry_.makeHandler(ours));
        // Makes sure that there is a registration to give back; otherwise the empty answer below
        // would prove nothing.
        ASSERT_EQ(registry_.currentHandler(), Arguments{ours});
        ASSERT_TRUE(registry_.giveBack());
        EXPECT_EQ(registry_.currentHandler(), Arguments{});
    });
}

// The desktop starts the entry through GIO with the disc's URI; the program records the
// arguments it was given.
TEST_F(XdgRegistry, TheDesktopStartsTheProgramWithTheDiscUriWhateverItsPath) {
    RunInFreshProcess([&] {
        const QString record = programs_.filePath("arguments");
        const QByteArray script = "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > "
                                  "\"$SPINDLO_ARGUMENTS\"\n";
        // Each turn registers over the one before in the same process, so GIO's answer has to
        // follow the change.
        for (const char* dirName :
             {"Spindlo Player", "\"quoted\"", "it's", "back\\slash\\", "$HOME", "`date`", "100%",
              "%U %f %%", "a;b&c|d<e>f*g?h#i~j(k)", "tab\there", "Müsik"}) {
            SCOPED_TRACE(dirName);
            const QString path = program(QString::fromUtf8(dirName), script);
            ASSERT_TRUE(registry_.makeHandler(Local(path)));
            EXPECT_EQ(registry_.currentHandler(), Arguments{Local(path)});

            // FALSE means that the handler need not support URIs, so GIO does not pass over an
            // entry for that reason.
            Object<GAppInfo> handler(g_app_info_get_default_for_type(kType, FALSE));
            ASSERT_TRUE(handler && G_IS_DESKTOP_APP_INFO(handler.get()));
            EXPECT_STREQ(g_app_info_get_id(handler.get()),
                         XdgDiscHandlerRegistry::kDesktopId.data());
            Object<GAppLaunchContext> context(g_app_launch_context_new());
            // The record's path travels in the started program's environment, so it needs no
            // quoting inside the script.
            g_app_launch_context_setenv(context.get(), "SPINDLO_ARGUMENTS", Local(record).c_str());
            // A list of one node on the stack: data, next, prev. It must not be freed with
            // g_list_free.
            GList uris{const_cast<char*>("cdda://sr0"), nullptr, nullptr};
            GPid pid = 0;
            // It captures nothing, so it converts to the C callback; the process id comes back
            // through the user data pointer.
            const auto started = [](GDesktopAppInfo*, GPid child, gpointer pidOut) {
                *static_cast<GPid*>(pidOut) = child;
            };
            // G_SPAWN_DO_NOT_REAP_CHILD leaves the finished child for the waitpid below, which
            // could not collect its status otherwise.
            ASSERT_TRUE(g_desktop_app_info_launch_uris_as_manager(
                G_DESKTOP_APP_INFO(handler.get()), &uris, context.get(), G_SPAWN_DO_NOT_REAP_CHILD,
                nullptr, nullptr, started, &pid, nullptr));
            int status = 0;
            // Once the script has ended, its record is complete and can be read.
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            // The first line is $0, the program's path, and the second is the one URI. For the
            // directory "$HOME" the record must show those five characters and not a home
            // directory.
            EXPECT_EQ(ReadFile(record), QFile::encodeName(path) + "\ncdda://sr0\n");
        }
    });
}

TEST_F(XdgRegistry, TheEntryClaimsAudioDiscsAndStaysOutOfMenus) {
    RunInFreshProcess([&] {
        ASSERT_TRUE(registry_.makeHandler(Local(program("bin"))));
        Object<GDesktopAppInfo> entry(
            g_desktop_app_info_new_from_filename(registry_.desktopEntryPath().c_str()));
        ASSERT_TRUE(entry);
        EXPECT_FALSE(g_app_info_should_show(G_APP_INFO(entry.get())));
        const char* const* types = g_app_info_get_supported_types(G_APP_INFO(entry.get()));
        // The array ends with a null pointer, so a null first element means that the entry names
        // no type.
        ASSERT_TRUE(types && types[0]);
        EXPECT_STREQ(types[0], kType);
        EXPECT_TRUE(g_desktop_app_info_get_boolean(entry.get(), "X-GIO-NoFuse"));
    });
}

TEST_F(XdgRegistry, TheDesktopsValidatorAcceptsTheEntry) {
    RunInFreshProcess([&] {
        ASSERT_TRUE(registry_.makeHandler(Local(program("Spindlo App"))));
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        // A missing validator fails the test rather than skipping it.
        ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (scripts/install-deps.sh)";
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(validator, {QString::fromStdString(registry_.desktopEntryPath())});
        ASSERT_TRUE(run.waitForFinished(30000));
        // It prints hints as well as errors; only errors fail the check.
        EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    });
}

TEST_F(XdgRegistry, RefusesAPathItCannotRegister) {
    RunInFreshProcess([&] {
        // The bytes 0xff and 0xfe never occur in UTF-8, and a desktop entry is UTF-8 text, so the
        // third path cannot be written into one.
        const struct {
            const char* why;
            std::string path;
        } cases[] = {
            {"relative", "bin/zavivozo"},
            {"empty", ""},
            {"not UTF-8", Local(programs_.path()) + "/\xff\xfe/zavivozo"},
            {"no such program", Local(programs_.path()) + "/missing/zavivozo"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.why);
            EXPECT_FALSE(registry_.makeHandler(c.path));
        }
        EXPECT_EQ(registry_.currentHandler(), Arguments{});
        // Refusing must come before any writing: not even an empty list may be left behind.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(registry_.mimeAppsListPath())));
    });
}

// The system has a default player; the user's list names other programs for audio discs and
// for other types. Giving the handler back brings the system's default back and touches
// nothing of the others.
TEST_F(XdgRegistry, GivingBackRestoresTheDesktopsDefaultAndKeepsOtherPrograms) {
    RunInFreshProcess([&] {
        const QString system = program("System Player");
        // The extra "--system" argument tells this command apart from one that holds only a path.
        WriteFile(SystemDir("XDG_DATA_DIRS") + "/applications/system-player.desktop",
                  Entry("\"" + QFile::encodeName(system) + "\" --system %U"));
        WriteFile(SystemDir("XDG_CONFIG_DIRS") + "/mimeapps.list",
                  "[Default Applications]\nx-content/audio-cdda=system-player.desktop\n");
        // An added association only offers a program for the type; the system's default still goes
        // before it, so /bin/true must not become the answer.
        WriteFile(UserApplications() + "other-player.desktop", Entry("/bin/true %U"));
        const QString userList = QString::fromStdString(registry_.mimeAppsListPath());
        WriteFile(userList, "[Default Applications]\nimage/png=viewer.desktop\n"
                            "[Added Associations]\nx-content/audio-cdda=other-player.desktop;\n"
                            "[Removed Associations]\nx-content/audio-cdda=unwanted.desktop;\n");
        const std::string ours = Local(program("Spindlo"));
        const Arguments systemCommand{Local(system), "--system"};

        ASSERT_TRUE(registry_.makeHandler(ours));
        EXPECT_EQ(registry_.currentHandler(), Arguments{ours});

        ASSERT_TRUE(registry_.giveBack());
        EXPECT_EQ(registry_.currentHandler(), systemCommand);
        const QByteArray list = ReadFile(userList);
        EXPECT_TRUE(list.contains("image/png=viewer.desktop")) << list.toStdString();
        // With the "=" before the name and ";\n" right after it, this also shows that our entry
        // was not left in the association, before or behind the other player.
        EXPECT_TRUE(list.contains("x-content/audio-cdda=other-player.desktop;\n"))
            << list.toStdString();
        EXPECT_TRUE(list.contains("unwanted.desktop")) << list.toStdString();
        EXPECT_FALSE(list.contains("[Default Applications]\nx-content/audio-cdda="))
            << list.toStdString();

        // Giving back twice changes nothing more; registering again wins over the list.
        ASSERT_TRUE(registry_.giveBack());
        EXPECT_EQ(registry_.currentHandler(), systemCommand);
        ASSERT_TRUE(registry_.makeHandler(ours));
        EXPECT_EQ(registry_.currentHandler(), Arguments{ours});
    });
}

TEST_F(XdgRegistry, GivingBackLeavesAnotherProgramChosenByTheUser) {
    RunInFreshProcess([&] {
        const QString other = program("Other Player");
        WriteFile(UserApplications() + "other-player.desktop",
                  Entry("\"" + QFile::encodeName(other) + "\" %U"));
        ASSERT_TRUE(registry_.makeHandler(Local(program("Spindlo"))));

        // The choice is made through GIO, the way a desktop's settings would make it, and not
        // through the registry.
        Object<GDesktopAppInfo> chosen(g_desktop_app_info_new("other-player.desktop"));
        ASSERT_TRUE(chosen);
        ASSERT_TRUE(g_app_info_set_as_default_for_type(G_APP_INFO(chosen.get()), kType, nullptr));
        // The other program must be in force before giving back, or the check after it would show
        // nothing.
        ASSERT_EQ(registry_.currentHandler(), Arguments{Local(other)});

        ASSERT_TRUE(registry_.giveBack());
        EXPECT_EQ(registry_.currentHandler(), Arguments{Local(other)});
        // The list is read as well, to show that the choice is still written down and not merely
        // remembered by GIO in this process.
        EXPECT_TRUE(ReadFile(QString::fromStdString(registry_.mimeAppsListPath()))
                        .contains("x-content/audio-cdda=other-player.desktop"));
    });
}

// The registry answers from the files alone only where they are plain; wherever something else
// decides, its answer is GIO's own. The files are written as our registration leaves them,
// with one thing changed, before GIO first looks.
struct ReadingCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores. RunInFreshProcess puts that name into --gtest_filter, where "*" or ":" would
    // have a meaning of their own.
    const char* name;
    QByteArray entryExtra;  // added to our desktop entry
    QByteArray listExtra;   // added to the user's list of defaults
    QByteArray desktopList; // the desktop's own list of defaults, if any
    // Removes our program after the entry that names it has been written.
    bool programGone = false;
};

// GoogleTest looks this up in the parameter type's own namespace, so it must stay beside
// ReadingCase; without it a failure would print the structure's bytes.
void PrintTo(const ReadingCase& c, std::ostream* out) {
    *out << c.name;
}

class AnswerAsGioReadsIt : public XdgRegistry, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(AnswerAsGioReadsIt, TheHandlersCommandIsTheOneGioWouldStart) {
    RunInFreshProcess([&] {
        const ReadingCase& c = GetParam();
        // GIO uses the lower-case name as a prefix, so "Test" makes it look for
        // test-mimeapps.list. RunInFreshProcess has removed the variable, and it must be set
        // before GIO first looks.
        qputenv("XDG_CURRENT_DESKTOP", "Test");
        const QString other = program("Other Player");
        WriteFile(UserApplications() + "other-player.desktop",
                  Entry("\"" + QFile::encodeName(other) + "\" %U"));
        const QString ours = program("Spindlo");
        WriteFile(QString::fromStdString(registry_.desktopEntryPath()),
                  "[Desktop Entry]\nType=Application\nName=Spindlo\nExec=" +
                      QByteArray::fromStdString(ExecLine(Local(ours))) +
                      "\nMimeType=x-content/audio-cdda;\n" + c.entryExtra);
        // listExtra follows the default's line, so it may open a section of its own, as the
        // "[Removed Associations]" case does.
        WriteFile(QString::fromStdString(registry_.mimeAppsListPath()),
                  "[Default Applications]\nx-content/audio-cdda=spindlo-audio-cd.desktop\n" +
                      c.listExtra);
        if (!c.desktopList.isEmpty())
            WriteFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/test-mimeapps.list",
                      c.desktopList);
        if (c.programGone) {
            ASSERT_TRUE(QFile::remove(ours));
        }

        // Asked before the direct GIO call below, so the answer cannot rest on what that call has
        // loaded.
        const Arguments answer = registry_.currentHandler();
        Arguments gio;
        Object<GAppInfo> handler(g_app_info_get_default_for_type(kType, FALSE));
        // No handler, or one without a command, leaves gio empty, and the registry must then
        // answer with an empty list too. ExecArguments drops the field codes of GIO's command
        // line, so plain arguments are compared.
        if (handler && g_app_info_get_commandline(handler.get()))
            gio = ExecArguments(g_app_info_get_commandline(handler.get()));
        EXPECT_EQ(answer, gio);
    });
}

// In the first case nothing but our entry and the user's list has a say; each of the others adds
// one thing that could change the choice.
INSTANTIATE_TEST_SUITE_P(
    Lists, AnswerAsGioReadsIt,
    ::testing::Values(
        ReadingCase{"OursPlainly", "", "", ""},
        ReadingCase{"TheDesktopsOwnListNamesAnother", "", "",
                    "[Default Applications]\nx-content/audio-cdda=other-player.desktop\n"},
        ReadingCase{"OurEntryHidden", "Hidden=true\n", "", ""},
        ReadingCase{"OurEntryTriesAnotherProgram", "TryExec=/nonexistent/program\n", "", ""},
        ReadingCase{"OurEntryRemovedForDiscs", "",
                    "[Removed Associations]\nx-content/audio-cdda=spindlo-audio-cd.desktop;\n", ""},
        ReadingCase{"OurProgramGone", "", "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
