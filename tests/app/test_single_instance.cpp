#include "app/single_instance.h"
#include "support/private_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

// The real program, started under the offscreen platform in private user directories. The
// program prints markers ("spindlo: listening", "spindlo: activated …") when SPINDLO_TRACE is
// set, which is how these tests watch it.
namespace {

const QString kProgram = QStringLiteral(SPINDLO_BINARY_DIR "/app/zavivozo");

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kProgram)) << kProgram.toStdString();
        ASSERT_TRUE(home_.isValid());
        environment_ = PrivatePlayerEnvironment(home_.path());
    }

    void TearDown() override {
        for (auto& process : processes_) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QProcess& start(const QStringList& arguments = {}) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment_);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(kProgram, arguments);
        processes_.push_back(std::move(process));
        return *processes_.back();
    }

    // Reads the process's output until a line containing `marker`; false at the deadline.
    static bool waitForLine(QProcess& process, const QByteArray& marker, QByteArray* line = nullptr,
                            int ms = 20000) {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            while (process.canReadLine()) {
                const QByteArray next = process.readLine();
                if (next.contains(marker)) {
                    if (line)
                        *line = next.trimmed();
                    return true;
                }
            }
            if (process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        return false;
    }

    static void expectCleanExit(QProcess& process) {
        ASSERT_TRUE(process.waitForFinished(20000)) << "a later start did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    QTemporaryDir home_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(SingleInstance, ASecondStartBringsTheFirstForwardAndEnds) {
    struct Case {
        QStringList firstArguments;
        QByteArray activation;
    };
    const Case cases[] = {
        {{}, "spindlo: activated"},
        {{"--minimized"}, "spindlo: activated from minimised"},
        {{"--hidden"}, "spindlo: activated from hidden"},
        // A maximised start shows the one fixed-size window normally.
        {{"--maximized"}, "spindlo: activated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstArguments.join(' ').toStdString());
        QProcess& first = start(c.firstArguments);
        ASSERT_TRUE(waitForLine(first, "spindlo: listening"));
        QProcess& second = start();
        expectCleanExit(second);
        EXPECT_EQ(second.readAllStandardOutput(), QByteArray()) << "the second start did more";
        QByteArray line;
        ASSERT_TRUE(waitForLine(first, "spindlo: activated", &line));
        EXPECT_EQ(line, c.activation);
        first.kill();
        first.waitForFinished(5000);
    }
}

TEST_F(SingleInstance, TenSimultaneousStartsLeaveOnePlayer) {
    std::vector<QProcess*> starts;
    for (int i = 0; i < 10; ++i)
        starts.push_back(&start());

    // All but one end, each with 0; the one left runs the player.
    const QDeadlineTimer deadline(30000);
    auto running = [&] {
        return std::count_if(starts.begin(), starts.end(),
                             [](QProcess* p) { return p->state() != QProcess::NotRunning; });
    };
    while (running() > 1 && !deadline.hasExpired()) {
        for (QProcess* process : starts)
            process->waitForFinished(20);
    }
    ASSERT_EQ(running(), 1);
    QProcess* survivor = nullptr;
    for (QProcess* process : starts) {
        if (process->state() != QProcess::NotRunning) {
            survivor = process;
            continue;
        }
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }
    ASSERT_TRUE(waitForLine(*survivor, "spindlo: first paint"));

    // It is the one every later start finds: nine activations so far, and one more.
    QProcess& later = start();
    expectCleanExit(later);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(waitForLine(*survivor, "spindlo: activated")) << "activation " << i + 1;
}

mode_t Mode(const QString& path) {
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The lock and the socket live only where no other user can reach them: a runtime directory
// that is not the user's private one gives way to one below the user's cache directory, never
// to the shared temporary directory. The files are private whatever the umask.
TEST_F(SingleInstance, TheLockLivesOnlyInAPrivateDirectory) {
    enum class Runtime { Private, Unset, Open, Symlink };
    struct Case {
        const char* name;
        Runtime runtime;
    };
    const Case cases[] = {
        {"private runtime directory", Runtime::Private},
        {"no runtime directory, none to be had in the temporary one", Runtime::Unset},
        {"runtime directory open to others", Runtime::Open},
        {"runtime directory a symlink", Runtime::Symlink},
    };
    const mode_t umaskBefore = umask(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        environment_ = PrivatePlayerEnvironment(root.path());
        const QString runtime = environment_.value("XDG_RUNTIME_DIR");
        const QString cache = environment_.value("XDG_CACHE_HOME") + "/Varnick/Spindlo/runtime";
        // The temporary directory as the old fallback used it, with its runtime-<user> taken.
        const QString tmp = root.path() + "/tmp";
        ASSERT_TRUE(QDir().mkpath(tmp));
        QFile taken(tmp + "/runtime-" + qEnvironmentVariable("USER", "root"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        environment_.insert("TMPDIR", tmp);
        switch (c.runtime) {
        case Runtime::Private:
            break;
        case Runtime::Unset:
            environment_.remove("XDG_RUNTIME_DIR");
            break;
        case Runtime::Open:
            ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0777), 0);
            break;
        case Runtime::Symlink: {
            const QString link = root.path() + "/link";
            ASSERT_TRUE(QFile::link(runtime, link));
            environment_.insert("XDG_RUNTIME_DIR", link);
            break;
        }
        }
        const QString expected = c.runtime == Runtime::Private ? runtime : cache;

        QProcess& first = start();
        ASSERT_TRUE(waitForLine(first, "spindlo: listening"));
        EXPECT_EQ(Mode(expected + "/spindlo.lock"), 0600u);
        EXPECT_EQ(Mode(expected), 0700u);
        EXPECT_TRUE(QFile::exists(expected + "/spindlo.socket"));
        EXPECT_FALSE(QFile::exists(tmp + "/spindlo.lock"));
        EXPECT_FALSE(QFile::exists(runtime + "/spindlo.lock") && expected != runtime);
        QProcess& second = start();
        expectCleanExit(second);
        EXPECT_TRUE(waitForLine(first, "spindlo: activated"));
        first.kill();
        first.waitForFinished(5000);
    }
    umask(umaskBefore);
}

// A peer that sends more than a request without ending its line is dropped before it costs
// memory; the next start is still heard.
TEST(SingleInstanceSocket, APeerThatSendsTooMuchIsDropped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::SingleInstance instance(dir.path());
    ASSERT_EQ(instance.claim(), ::SingleInstance::Role::First);
    int activations = 0;
    QObject::connect(&instance, &::SingleInstance::activationRequested, [&] { ++activations; });

    QLocalSocket flood;
    flood.connectToServer(instance.socketPath());
    ASSERT_TRUE(flood.waitForConnected(5000));
    const QByteArray chunk(64 * 1024, 'x');
    const QDeadlineTimer deadline(20000);
    while (flood.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        if (flood.bytesToWrite() < chunk.size())
            flood.write(chunk);
        flood.waitForBytesWritten(10);
        QCoreApplication::processEvents();
    }
    EXPECT_NE(flood.state(), QLocalSocket::ConnectedState) << "the peer was never dropped";

    QLocalSocket later;
    later.connectToServer(instance.socketPath());
    ASSERT_TRUE(later.waitForConnected(5000));
    later.write("activate\n");
    ASSERT_TRUE(later.waitForBytesWritten(5000));
    const QDeadlineTimer heard(20000);
    while (activations == 0 && !heard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_EQ(activations, 1);
}

// Where no private directory can be had at all, the start runs without the guard instead of
// using a shared place or failing.
TEST(SingleInstanceSocket, WithoutAPrivateDirectoryTheStartRunsUnguarded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A cache "directory" that is a file, and no runtime directory.
    QFile cache(dir.filePath("cache"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.fileName()));
    {
        ::SingleInstance instance{QString()};
        EXPECT_EQ(instance.claim(), ::SingleInstance::Role::Unusable);
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("XDG_CACHE_HOME", cacheHome);
}

} // namespace
