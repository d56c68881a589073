// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnostics on a real line: the trace file against the frames the simulated controller
// received, with its faults switched on; the port's reason in the error box; a trace file that
// cannot be opened.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "support/fake_dialogs.h"
#include "support/sim_line.h"
#include "support/wait.h"
#include "ui/app/zarvo_app.h"
#include "ui/operator/exchange_messages.h"

namespace zarvo::test {
namespace {

// Scales the timeouts below and is not passed to the application, so changing it alters only how
// long the tests wait.
constexpr int INTERVAL_MS = 500;

// Frames are kept as the hex text of the trace, so a request compares directly with the strings
// SimLine::requests() returns.
struct TraceLine {
    std::string request;
    std::string reply;
    QString verdict;
};

// "<date> <time> TX <request> RX <reply> | <verdict>"
TraceLine parse(const QString& line) {
    // The line must hold all three markers, as a missing one is not checked for. " RX" is sought
    // without a trailing space, and the reply trimmed, so that an empty reply still parses to an
    // empty string.
    const int tx = line.indexOf(QStringLiteral(" TX "));
    const int rx = line.indexOf(QStringLiteral(" RX"));
    const int bar = line.indexOf(QStringLiteral(" | "));
    return {line.mid(tx + 4, rx - tx - 4).toStdString(),
            line.mid(rx + 3, bar - rx - 3).trimmed().toStdString(), line.mid(bar + 3)};
}

// Runs the application against a simulated line and judges it from outside: by the trace file, the
// requests the simulator logged and the boxes FakeDialogs recorded.
class LineDiagnostics : public ::testing::Test {
protected:
    // The application goes first, while the line its port belongs to still exists.
    void TearDown() override {
        app_.reset();
        line_.reset();
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so callers check
    // HasFatalFailure() before going on.
    void start(std::vector<std::string> simArgs) {
        line_ = std::make_unique<SimLine>(ZARVO_SIM_PATH, std::move(simArgs));
        ASSERT_TRUE(line_->ok()) << line_->error();
        startApp({QString::fromStdString(line_->appPort())});
    }
    void startApp(const QStringList& ports) {
        app_ = std::make_unique<ZarvoApp>(dialogs_, ports);
        auto trace = std::make_unique<TraceFile>();
        QString error;
        ASSERT_TRUE(trace->open(tracePath(), error)) << error.toStdString();
        app_->diagnostics().setTrace(std::move(trace));
        app_->window().show();
        app_->start();
    }
    QString tracePath() const { return dir_.filePath(QStringLiteral("trace.txt")); }
    // Reads the whole file anew at each call. A file that cannot be opened counts as no lines, so
    // a wait on it just goes on.
    QStringList traceLines() const {
        QFile file(tracePath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Allows four intervals beyond the count: 13 lines get (13 + 4) * 500 = 8500 ms. A timeout
    // does not stop the test, and the file is read again after the wait, so the result may hold
    // fewer or more lines than asked; callers assert the size before indexing.
    std::vector<TraceLine> waitForTrace(int count) {
        EXPECT_TRUE(
            waitUntil([&] { return traceLines().size() >= count; }, (count + 4) * INTERVAL_MS))
            << line_->simulatorOutput();
        std::vector<TraceLine> lines;
        for (const QString& line : traceLines()) lines.push_back(parse(line));
        return lines;
    }
    // Every traced request is one the simulator received, in the same order.
    void expectRequestsAsOnTheLine(const std::vector<TraceLine>& lines) {
        const std::vector<std::string> received = line_->requests();
        // The simulator may be ahead: a request is traced only once its exchange has been
        // evaluated.
        ASSERT_GE(received.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].request, received[i]) << "exchange " << i + 1;
    }
    // Relies on messages and informativeTexts running in parallel, one entry per box. The first
    // box with this text wins; without one the result is empty.
    QString boxInformative(const QString& text) const {
        for (std::size_t i = 0; i < dialogs_.messages.size(); ++i)
            if (dialogs_.messages[i].second == text) return dialogs_.informativeTexts[int(i)];
        return {};
    }
    bool portBoxShown() const {
        for (const auto& message : dialogs_.messages)
            if (message.second == QString::fromUtf8(PORT_ERROR_TEXT)) return true;
        return false;
    }

    QTemporaryDir dir_;
    FakeDialogs dialogs_;
    std::unique_ptr<SimLine> line_;
    std::unique_ptr<ZarvoApp> app_;
};

TEST_F(LineDiagnostics, TraceNamesDroppedCorruptedAndPaddedReplies) {
    // Requests 3, 6, 9, 12 get no reply, 5 and 10 a wrong CRC, 7 stray bytes after the reply.
    start({"--drop-every", "3", "--corrupt-every", "5", "--garbage-every", "7"});
    if (HasFatalFailure()) return;
    const std::vector<TraceLine> lines = waitForTrace(13);
    ASSERT_GE(lines.size(), 13u);
    expectRequestsAsOnTheLine(lines);
    for (int n = 1; n <= 13; ++n) {
        const TraceLine& line = lines[n - 1];
        SCOPED_TRACE("exchange " + std::to_string(n));
        // The order of the branches does not matter here: the first number divisible by two of 3,
        // 5 and 7 is 15, beyond the 13 checked.
        if (n % 3 == 0) {
            EXPECT_EQ(line.verdict, QString::fromUtf8("нет ответа"));
            EXPECT_TRUE(line.reply.empty());
        } else if (n % 5 == 0) {
            EXPECT_EQ(line.verdict, QString::fromUtf8("ошибка CRC"));
        } else if (n % 7 == 0) {
            EXPECT_TRUE(line.verdict.startsWith(QString::fromUtf8("лишние байты после ответа")))
                << line.verdict.toStdString();
        } else {
            EXPECT_TRUE(line.verdict.startsWith(QString::fromUtf8("чтение 0–")))
                << line.verdict.toStdString();
            EXPECT_EQ(line.reply.substr(0, 5), "01 03");
        }
    }
    // Lower bounds, since exchanges may go on past the 13th: 3, 6, 9 and 12 give four without
    // reply; 5, 7 and 10 give three damaged, wrong CRC and stray bytes counting alike.
    const ExchangeCounts& counts = app_->diagnostics().statusBar().counts();
    EXPECT_GE(counts.noReply, 4);
    EXPECT_GE(counts.damaged, 3);
}

// A full read reply is 197 bytes, so ten pieces with nine gaps of 80 ms, 720 ms against an
// interval of 500.
TEST_F(LineDiagnostics, TraceShowsAReplyCutByTheEvaluation) {
    // 20-byte pieces 80 ms apart: a read reply takes longer than the interval.
    start({"--split", "20:80"});
    if (HasFatalFailure()) return;
    const std::vector<TraceLine> lines = waitForTrace(4);
    ASSERT_GE(lines.size(), 4u);
    // The simulator, busy sending, may miss requests; the first is on the line for certain.
    ASSERT_FALSE(line_->requests().empty());
    EXPECT_EQ(lines[0].request, line_->requests()[0]);
    for (const TraceLine& line : lines) EXPECT_EQ(line.request.substr(0, 5), "01 03");
    EXPECT_TRUE(lines[0].verdict.startsWith(QString::fromUtf8("ответ короткий: ")))
        << lines[0].verdict.toStdString();
    // C0 is the byte count, 192 for 96 registers. Only the first reply is checked this way, as no
    // tail of an earlier one can precede it.
    EXPECT_EQ(lines[0].reply.substr(0, 8), "01 03 C0") << "the beginning of the read reply";
    EXPECT_EQ(app_->diagnostics().statusBar().counts().accepted, 0);
}

// No simulator is needed: the path lies in the empty temporary directory, and the box must be
// there as soon as startApp() returns.
TEST_F(LineDiagnostics, PortThatDoesNotExistIsNamedWithTheSystemsReason) {
    const QString missing = dir_.filePath(QStringLiteral("ttyNONE"));
    startApp({missing});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(portBoxShown());
    const QString informative = boxInformative(QString::fromUtf8(PORT_ERROR_TEXT));
    EXPECT_TRUE(informative.startsWith(missing + QStringLiteral(": ")))
        << informative.toStdString();
    // The 2 is the length of ": ". The reason itself comes from the system, so only its presence
    // is checked.
    EXPECT_GT(informative.size(), missing.size() + 2) << "the reason is given";
}

TEST_F(LineDiagnostics, ChangingToAMissingPortNamesIt) {
    line_ = std::make_unique<SimLine>(ZARVO_SIM_PATH, std::vector<std::string>{});
    ASSERT_TRUE(line_->ok()) << line_->error();
    const QString missing = dir_.filePath(QStringLiteral("ttyNONE"));
    startApp({QString::fromStdString(line_->appPort()), missing});
    if (HasFatalFailure()) return;
    // Shows that the existing port opened without complaint, so the box found later comes from the
    // change.
    ASSERT_FALSE(portBoxShown());
    QComboBox* com = app_->window().CTRL->COM;
    // The change is handled within this call, hence no wait before the box is checked.
    com->setCurrentIndex(com->findText(missing));
    ASSERT_TRUE(portBoxShown());
    EXPECT_TRUE(boxInformative(QString::fromUtf8(PORT_ERROR_TEXT))
                    .startsWith(missing + QStringLiteral(": ")));
}

TEST_F(LineDiagnostics, VanishedPortIsNamedWithTheSystemsReason) {
    start({});
    if (HasFatalFailure()) return;
    // Two traced exchanges prove the port was open and working, so the error that follows is from
    // the loss and not from opening.
    ASSERT_TRUE(waitUntil([&] { return traceLines().size() >= 2; }, 6 * INTERVAL_MS));
    line_->pullCable();
    ASSERT_TRUE(waitUntil([&] { return portBoxShown(); }, 6 * INTERVAL_MS));
    const QString port = QString::fromStdString(line_->appPort());
    const QString informative = boxInformative(QString::fromUtf8(PORT_ERROR_TEXT));
    EXPECT_TRUE(informative.startsWith(port + QStringLiteral(": "))) << informative.toStdString();
    EXPECT_GT(informative.size(), port.size() + 2) << "the reason is given";
}

// Runs the real executable, as the exit code and the error output belong to the process. The
// parent directory does not exist, so the file cannot be created.
TEST(TraceOption, FileThatCannotBeOpenedStopsTheStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such/dir/trace.txt"));
    QProcess zarvo;
    zarvo.start(QStringLiteral(ZARVO_APP_PATH), {QStringLiteral("--trace"), path});
    ASSERT_TRUE(zarvo.waitForFinished(10000));
    EXPECT_EQ(zarvo.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(zarvo.readAllStandardError());
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

}  // namespace
}  // namespace zarvo::test
