#include "support/private_environment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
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

// A disc image is read through the CD module beside the program. A program that finds none
// there says so in words and starts on the virtual drive instead of failing.
TEST(StartUp, WithoutItsCdModuleTheProgramSaysSoAndPlaysTheDemoDisc) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The program alone, in a bin/ of its own: no lib/spindlo beside it.
    const QString alone = home.filePath("bin/zavivozo");
    ASSERT_TRUE(QDir().mkpath(home.filePath("bin")));
    ASSERT_TRUE(QFile::copy(kProgram, alone));
    struct Case {
        QString program;
        bool moduleFound;
    };
    const Case cases[] = {{kProgram, true}, {alone, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        QTemporaryDir user;
        ASSERT_TRUE(user.isValid());
        QProcessEnvironment environment = PrivatePlayerEnvironment(user.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("SPINDLO_TRACE", "1");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(c.program,
                      {"--image", QStringLiteral(SPINDLO_TESTDATA_DIR "/libcdio/cdda.cue")});
        const QDeadlineTimer deadline(20000);
        QByteArray out;
        while (!deadline.hasExpired() && !out.contains("spindlo: first paint") &&
               program.state() != QProcess::NotRunning) {
            program.waitForReadyRead(100);
            out += program.readAllStandardOutput();
        }
        EXPECT_TRUE(out.contains("spindlo: first paint")) << out.toStdString();
        program.kill();
        program.waitForFinished(5000);
        const QByteArray errors = program.readAllStandardError();
        EXPECT_EQ(errors.contains("cannot load its CD drive support"), !c.moduleFound)
            << errors.toStdString();
    }
}

} // namespace
