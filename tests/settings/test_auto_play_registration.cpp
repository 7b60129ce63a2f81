#include "settings_rig.h"

#include "platform/xdg/desktop_exec.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <ostream>

namespace {

using Arguments = std::vector<std::string>;

class AutoPlayTest : public SettingsRig {
protected:
    QString userApplications() { return qEnvironmentVariable("XDG_DATA_HOME") + "/applications/"; }

    // A desktop entry with this Exec, as an earlier run or another program left it.
    void install(const QString& id, const QByteArray& exec) {
        WriteFile(userApplications() + id,
                  "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=" + exec +
                      "\nMimeType=x-content/audio-cdda;\n");
    }
    void chooseDefault(const QString& id) {
        WriteFile(QString::fromStdString(registry_.mimeAppsListPath()),
                  "[Default Applications]\nx-content/audio-cdda=" + id.toUtf8() + "\n");
    }
    std::string program(const QString& relative) {
        const QString path = dir_.path() + '/' + relative;
        WriteProgram(path);
        return Local(path);
    }
    QByteArray registration() {
        return ReadFile(QString::fromStdString(registry_.desktopEntryPath())) + "\n--\n" +
               ReadFile(QString::fromStdString(registry_.mimeAppsListPath()));
    }
    Arguments ours() { return {executable_}; }
};

TEST_F(AutoPlayTest, FirstRunMakesTheRunningExecutableTheHandler) {
    RunInFreshProcess([&] {
        state_.AutoloadChanged = 1;
        settings_->LoadSettings();
        EXPECT_EQ(registry_.currentHandler(), ours());
        EXPECT_EQ(state_.AutoloadChanged, 0);
    });
}

// What is registered when a load finds "Autoload" stored as given.
enum class Found { OursInOtherCase, OursElsewhere, OursWithAnArgument, AnotherProgram };

struct CheckCase {
    const char* name;
    uint8_t autoload;
    Found found;
    bool registersAgain;
};

void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckOnLoad : public AutoPlayTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckOnLoad, RegistersAgainOnlyWhenTheCommandIsNotThisExecutable) {
    RunInFreshProcess([&] {
        const CheckCase& c = GetParam();
        const QString id = QString::fromUtf8(XdgDiscHandlerRegistry::kDesktopId.data());
        switch (c.found) {
        case Found::OursInOtherCase:
            install(id, QByteArray::fromStdString(ExecLine(program("spindlo app/ZAVIVOZO"))));
            chooseDefault(id);
            break;
        case Found::OursElsewhere:
            install(id, QByteArray::fromStdString(ExecLine(program("Old Place/zavivozo"))));
            chooseDefault(id);
            break;
        case Found::OursWithAnArgument:
            install(id,
                    QByteArray::fromStdString(QuoteExecArgument(executable_)) + " --minimized %U");
            chooseDefault(id);
            break;
        case Found::AnotherProgram:
            install(id, QByteArray::fromStdString(ExecLine(executable_)));
            install("other-player.desktop",
                    QByteArray::fromStdString(ExecLine(program("Other Player/player"))));
            chooseDefault("other-player.desktop");
            break;
        }
        store(kSettings, "Autoload", {c.autoload});
        const QByteArray before = registration();
        const Arguments handler = registry_.currentHandler();
        ASSERT_FALSE(handler.empty());

        settings_->LoadSettings();
        if (c.registersAgain) {
            EXPECT_EQ(registry_.currentHandler(), ours());
        } else {
            EXPECT_EQ(registration(), before);
            EXPECT_EQ(registry_.currentHandler(), handler);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, CheckOnLoad,
    // In other letter case the path names another file.
    ::testing::Values(CheckCase{"SameExecutableInOtherLetterCase", 1, Found::OursInOtherCase, true},
                      CheckCase{"MovedExecutable", 1, Found::OursElsewhere, true},
                      CheckCase{"ExecutableWithAnArgument", 1, Found::OursWithAnArgument, true},
                      CheckCase{"AnotherProgram", 1, Found::AnotherProgram, true},
                      CheckCase{"AnotherProgramAutoloadOff", 0, Found::AnotherProgram, false},
                      CheckCase{"MovedExecutableAutoloadOff", 0, Found::OursElsewhere, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Turning Autoload off in the preferences gives the handler back at the save after it; a save
// without a pending change leaves the handler to the next load's check.
TEST_F(AutoPlayTest, TheHandlerFollowsAutoloadThroughSaveAndLoad) {
    RunInFreshProcess([&] {
        settings_->LoadSettings();
        ASSERT_EQ(registry_.currentHandler(), ours());

        state_.Autoload = 0;
        state_.AutoloadChanged = 1;
        settings_->SaveSettings();
        EXPECT_EQ(registry_.currentHandler(), Arguments{});
        EXPECT_EQ(state_.AutoloadChanged, 0);

        settings_->LoadSettings();
        EXPECT_EQ(registry_.currentHandler(), Arguments{}) << "a load with Autoload off";

        state_.Autoload = 1;
        settings_->SaveSettings();
        EXPECT_EQ(registry_.currentHandler(), Arguments{}) << "no change was pending";
        settings_->LoadSettings();
        EXPECT_EQ(registry_.currentHandler(), ours());
    });
}

// A change the desktop refused stays pending, and the next save makes it.
TEST_F(AutoPlayTest, AFailedRegistrationIsTriedAgainAtTheNextSave) {
    RunInFreshProcess([&] {
        settings_->LoadSettings();
        ASSERT_EQ(registry_.currentHandler(), ours());
        // A directory where the list of defaults belongs: it cannot be read or written, even
        // by root.
        const QString list = QString::fromStdString(registry_.mimeAppsListPath());
        ASSERT_TRUE(QFile::remove(list));
        ASSERT_TRUE(QDir().mkpath(list));
        state_.Autoload = 0;
        state_.AutoloadChanged = 1;
        settings_->SaveSettings();
        EXPECT_EQ(state_.AutoloadChanged, 1);

        ASSERT_TRUE(QDir().rmdir(list));
        settings_->SaveSettings();
        EXPECT_EQ(state_.AutoloadChanged, 0);
        EXPECT_EQ(registry_.currentHandler(), Arguments{});
    });
}

// The start holds the registry until its first frame is on the screen: the start-up read
// notes the registration (first run) or the check (a later run) and makes it at the release.
TEST_F(AutoPlayTest, TheStartsRegistrationWaitsForTheRelease) {
    RunInFreshProcess([&] {
        const QByteArray none = registration();
        for (const bool firstRun : {true, false}) {
            SCOPED_TRACE(firstRun ? "first run" : "a later run, the entry names another place");
            if (!firstRun) {
                const QString id = QString::fromUtf8(XdgDiscHandlerRegistry::kDesktopId.data());
                install(id, QByteArray::fromStdString(ExecLine(program("Old Place/zavivozo"))));
                chooseDefault(id);
            }
            const QByteArray before = registration();
            autoPlay_->Hold();
            settings_->ReadSettings();
            EXPECT_EQ(registration(), before);
            EXPECT_EQ(state_.AutoloadChanged, 0);
            autoPlay_->Release();
            EXPECT_EQ(registry_.currentHandler(), ours());
            EXPECT_EQ(state_.AutoloadChanged, 0);
            EXPECT_NE(registration(), none);
        }
    });
}

// A held registration that the desktop refuses at the release is left pending for the next
// save, as one made at once would be.
TEST_F(AutoPlayTest, AHeldRegistrationThatFailsIsTriedAgainAtTheNextSave) {
    RunInFreshProcess([&] {
        const QString list = QString::fromStdString(registry_.mimeAppsListPath());
        autoPlay_->Hold();
        settings_->ReadSettings();
        ASSERT_EQ(state_.AutoloadChanged, 0);
        ASSERT_TRUE(QDir().mkpath(list));
        autoPlay_->Release();
        EXPECT_EQ(state_.AutoloadChanged, 1);

        ASSERT_TRUE(QDir().rmdir(list));
        settings_->SaveSettings();
        EXPECT_EQ(state_.AutoloadChanged, 0);
        EXPECT_EQ(registry_.currentHandler(), ours());
    });
}

// A start after the first finds its own entry the default and answers that from the files:
// GIO, with the libraries it brings, stays out of the process.
TEST_F(AutoPlayTest, TheCheckOfAStartThatIsTheHandlerLoadsNoGio) {
    RunInFreshProcess([&] {
        const QString id = QString::fromUtf8(XdgDiscHandlerRegistry::kDesktopId.data());
        install(id, QByteArray::fromStdString(ExecLine(executable_)));
        chooseDefault(id);
        store(kSettings, "Autoload", {1});
        const QByteArray before = registration();
        settings_->ReadSettings();
        EXPECT_EQ(registration(), before);
        QFile maps("/proc/self/maps");
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        EXPECT_FALSE(maps.readAll().contains("libgio-2.0"));
    });
}

} // namespace
