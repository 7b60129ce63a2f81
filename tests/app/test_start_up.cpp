#include "support/private_environment.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The real program, asked questions that need no window.
namespace {

const QString kProgram = QStringLiteral(SPINDLO_BINARY_DIR "/app/zavivozo");

// --help and --version answer before any window system is touched: here the platform is
// one that needs a display, and there is none.
TEST(StartUp, HelpAndVersionNeedNoDisplay) {
    struct Case {
        QStringList arguments;
        const char* answer;
    };
    const Case cases[] = {
        {{"--help"}, "--minimized"},
        {{"--version"}, "Spindlo "},
        // Qt's own options still reach Qt, which then needs no display either.
        {{"-platform", "offscreen", "--version"}, "Spindlo "},
    };
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = PrivatePlayerEnvironment(home.path());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(kProgram, c.arguments);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().contains(c.answer));
    }
}

} // namespace
