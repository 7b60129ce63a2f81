#include "support/private_environment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
