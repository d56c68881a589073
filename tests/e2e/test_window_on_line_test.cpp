// SPDX-License-Identifier: GPL-3.0-or-later
// "Проверка" on a real line to the simulated controller: the test begins when a controller
// answers, sees the outputs switch after a start and measures their delays, takes the
// engineer's decisions, asks before leaving outputs switched on by hand, and its record
// survives a kill of the window and is continued by the next window on the same controller.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <memory>

#include "support/child_process.h"
#include "support/fake_dialogs.h"
#include "support/sim_line.h"
#include "support/test_input.h"
#include "support/wait.h"
#include "ui/app/zarvo_app.h"
#include "ui/widgets/lamp.h"

namespace zarvo::test {
namespace {

// LINK_MS comes to 30 s, the limit for what must travel over the line.
constexpr int INTERVAL_MS = 500;
// Deadlines, not waits: generous for a loaded machine.
constexpr int LINK_MS = 60 * INTERVAL_MS;
// Longer than LINK_MS, since the child process has to start, connect and see the outputs switch
// within it. The child itself runs on for 300 s after its start command.
constexpr int CHILD_MS = 90000;
// These two tell the child its port and record file. The first one being set is also what makes
// TestRecordChild run instead of skipping itself.
const char* const CHILD_PORT = "ZARVO_TEST_RECORD_CHILD_PORT";
const char* const CHILD_RECORD = "ZARVO_TEST_RECORD_CHILD_FILE";
// The simulator counts its delays in tenths of a second; the window is told so.
const std::vector<std::string> SIM_ARGS{"--delay-unit", "100"};

// The test's own reading of the record: one JSON object per line, every line ended.
std::vector<QJsonObject> parseRecord(const QString& path, bool* whole = nullptr) {
    // A file that cannot be opened gives no lines and leaves `whole` as it was, so the tests can
    // poll for a record that is not there yet.
    QFile file(path);
    std::vector<QJsonObject> lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    const QByteArray content = file.readAll();
    // An empty file counts as whole: no line in it was cut short.
    if (whole) *whole = content.isEmpty() || content.endsWith('\n');
    for (const QByteArray& line : content.split('\n')) {
        // Splitting at newlines leaves an empty piece after the last one.
        if (line.isEmpty()) continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject()) {
            // Marks the test as failed but reads on, so the caller still gets the good lines.
            ADD_FAILURE() << "not a JSON object: " << line.toStdString();
            continue;
        }
        lines.push_back(document.object());
    }
    return lines;
}

// Without an id the lines of the type are counted whatever their id. A line lacking a field reads
// as an empty text there and so matches no name.
int countOf(const std::vector<QJsonObject>& lines, const char* type, const char* id = nullptr) {
    int n = 0;
    for (const QJsonObject& line : lines) {
        if (line.value("type").toString() == QLatin1String(type) &&
            (!id || line.value("id").toString() == QLatin1String(id)))
            ++n;
    }
    return n;
}

// The window on the line, with "Проверка" open and its test begun.
struct TestOnLine {
    explicit TestOnLine(const std::string& port, const QString& record) {
        // The record path is set before start(), so that the link cannot come up with another
        // record in place.
        app = std::make_unique<ZarvoApp>(dialogs, QStringList{QString::fromStdString(port)});
        app->test().setRecordPath(record);
        app->window().show();
        app->start();
    }
    TestWiring& test() { return app->test(); }
    // Opens the window with its button and waits for the run to begin; false means that no
    // controller answered in time. Without a unit the choice is left alone, which lets a continued
    // test show the one from its record.
    bool begin(const QString& unit = QString()) {
        test().button().click();
        if (!waitUntil([this] { return test().run().begun(); }, LINK_MS)) return false;
        if (!unit.isEmpty()) {
            auto* units = test().window().findChild<QComboBox*>("TEST_UNIT");
            units->setCurrentText(unit);
            // Setting the text from code does not send activated(), which Qt keeps for a choice
            // made by the user, so it is sent by hand.
            emit units->activated(units->currentIndex());
        }
        return true;
    }
    PointState state(const char* id) const { return app->test().run().status(id).state; }
    bool observed(const char* id) const { return state(id) == PointState::Observed; }
    template <typename Control>
    Control* child(const char* name) {
        // Gives null when no child of that type has the name, and the callers use the result
        // directly: a renamed control crashes the test.
        return test().window().findChild<Control*>(QString::fromLatin1(name));
    }
    bool outputReported(int k, int j) const {
        // Reads the registers as the controller reported them, so true means that the output
        // switched there and not just that a command was sent. Here `j` counts from 0: bit 0 is
        // the output shown as number 1.
        return (registerValue(app->exchange().deviceImage(), OUTPUT_REG(k)) & OUTPUT_BIT(j)) != 0;
    }

    // Declared before the app, which is given it at construction: members are destroyed in reverse
    // order, so the app goes first.
    FakeDialogs dialogs;
    std::unique_ptr<ZarvoApp> app;
};

class TestWindowOnLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        line = std::make_unique<SimLine>(ZARVO_SIM_PATH, SIM_ARGS);
        ASSERT_TRUE(line->ok()) << line->error();
    }
    void TearDown() override {
        // The window goes before the line, so that it lets go of its port while the simulator's
        // end still exists.
        window.reset();
        line.reset();
    }
    QString record() const { return dir.filePath("test.jsonl"); }
    // A failed ASSERT leaves this function but not the test that called it, so callers check
    // HasFatalFailure() before they touch the window.
    void open() {
        window = std::make_unique<TestOnLine>(line->appPort(), record());
        ASSERT_TRUE(window->begin(QStringLiteral("0,1 с"))) << line->simulatorOutput();
    }

    QTemporaryDir dir;
    std::unique_ptr<SimLine> line;
    std::unique_ptr<TestOnLine> window;
};

TEST_F(TestWindowOnLine, OutputsAreSeenAfterTheStartWithTheirDelaysMeasured) {
    open();
    if (HasFatalFailure()) return;
    TestWindow& shown = window->test().window();
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.cellText("m1.out1.on", TestWindow::Expected),
              QStringLiteral("включён через 3 × 0,1 с"));
    window->app->window().CTRL->GO_BUT->click();
    // The simulator's factory settings: module 1 one drive (3 tenths), module 2 two (4 and 6).
    ASSERT_TRUE(waitUntil(
        [this] {
            return window->observed("m1.out1.on") && window->observed("m2.out2.on") &&
                   window->observed("m0.relay1");
        },
        LINK_MS))
        << line->simulatorOutput();
    // The pairs are a point and its delay in tenths of a second. For 3 the measured time must lie
    // between 0.1 and 5.3 s, for 6 between 0.4 and 5.6 s.
    for (const auto& [id, configured] : {std::pair{"m1.out1.on", 3}, {"m2.out2.on", 6}}) {
        const PointStatus s = window->test().run().status(id);
        ASSERT_TRUE(s.measured.has_value()) << id;
        // Never before the delay, by more than the rounding of the reads; late only by the line.
        EXPECT_GE(*s.measured, configured * 0.1 - 0.2) << id;
        EXPECT_LE(*s.measured, configured * 0.1 + 5.0) << id;
        // The flag is compared with the rule applied to the time really measured. On a slow
        // machine the delay may truly disagree, and then the flag has to be there.
        EXPECT_EQ(shown.flagged(id), !delayAgrees(*s.measured, configured, 0.1, 0.5)) << id;
        EXPECT_FALSE(shown.cellText(id, TestWindow::Measured).isEmpty());
    }
    // The start alone must not touch the point for switching off; it is observed after the stop
    // below.
    EXPECT_EQ(window->state("m1.out1.off"), PointState::NotChecked);
    window->app->window().CTRL->ST_BUT->click();
    ASSERT_TRUE(waitUntil([this] { return window->observed("m1.out1.off"); }, LINK_MS));
    EXPECT_TRUE(window->test().run().status("m1.out1.off").measured.has_value());

    // The engineer's decisions: "не годен" needs a deficiency, "не проверялось" a reason.
    shown.selectPoint("m1.out1.on");
    window->child<QPushButton>("TEST_PASS")->click();
    EXPECT_EQ(window->state("m1.out1.on"), PointState::Passed);
    EXPECT_EQ(shown.cellText("m1.out1.on", TestWindow::Decision), QStringLiteral("годен"));
    shown.selectPoint("m1.in5.active");
    // The comment is still empty, so the click is refused: the state stays as it was and the
    // refusal's text says why.
    window->child<QPushButton>("TEST_SKIP")->click();
    EXPECT_EQ(window->state("m1.in5.active"), PointState::NotChecked);
    EXPECT_FALSE(window->child<QLabel>("TEST_REFUSAL")->text().isEmpty());
    window->child<QLineEdit>("TEST_COMMENT")->setText(QStringLiteral("датчик не установлен"));
    window->child<QPushButton>("TEST_SKIP")->click();
    EXPECT_EQ(window->state("m1.in5.active"), PointState::Skipped);
    shown.selectPoint("m2.out2.on");
    // Refused in the same way: the point keeps the state the observation gave it until a
    // deficiency is entered.
    window->child<QPushButton>("TEST_FAIL")->click();
    EXPECT_EQ(window->state("m2.out2.on"), PointState::Observed) << "no deficiency, no verdict";
    window->child<QLineEdit>("TEST_DEFICIENCY")->setText(QStringLiteral("привод не доходит"));
    window->child<QPushButton>("TEST_FAIL")->click();
    EXPECT_EQ(window->state("m2.out2.on"), PointState::Failed);
    EXPECT_EQ(shown.cellText("m2.out2.on", TestWindow::Comment),
              QStringLiteral("привод не доходит"));

    const std::vector<QJsonObject> lines = parseRecord(record());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().value("delayUnit").toString(), QStringLiteral("0,1 с"));
    EXPECT_EQ(lines.front().value("port").toString(), QString::fromStdString(line->appPort()));
    EXPECT_EQ(countOf(lines, "start"), 1);
    // One passed, one skipped, one failed. The two refused clicks must have left no line.
    EXPECT_EQ(countOf(lines, "result"), 3);
}

TEST_F(TestWindowOnLine, CtrlTOpensAndClosesItAndHiddenItShowsNothingNew) {
    // Not open(), which would click the button: here the shortcut has to bring the window up.
    window = std::make_unique<TestOnLine>(line->appPort(), record());
    auto* shortcut = window->app->window().findChild<QShortcut*>("TEST_SHORTCUT");
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_T));
    // The signal is sent directly, so the test does not depend on the window having the keyboard
    // focus. The key itself is checked above.
    emit shortcut->activated();
    TestWindow& shown = window->test().window();
    EXPECT_TRUE(shown.isVisible());
    ASSERT_TRUE(waitUntil([this] { return window->test().run().begun(); }, LINK_MS));
    // Waits for the table to be filled once, so that the old text looked for after hiding is
    // really there.
    ASSERT_TRUE(waitUntil(
        [&] { return !shown.cellText("m1.in1.active", TestWindow::State).isEmpty(); }, LINK_MS));
    emit shortcut->activated();
    EXPECT_FALSE(shown.isVisible());
    // Hidden, the run goes on and the table waits for the showing.
    window->app->window().CTRL->GO_BUT->click();
    ASSERT_TRUE(waitUntil([this] { return window->observed("m1.out1.on"); }, LINK_MS));
    // The run already has the point as observed while the cell still has its old text, which shows
    // that the hidden table was not refreshed.
    EXPECT_EQ(shown.cellText("m1.out1.on", TestWindow::State), QStringLiteral("не проверено"));
    window->test().showWindow();
    EXPECT_TRUE(
        shown.cellText("m1.out1.on", TestWindow::State).startsWith(QStringLiteral("наблюдалось")));
}

TEST_F(TestWindowOnLine, LeavingWithAnOutputSwitchedByHandAsksAndTheRecordSaysWhatWasLeft) {
    open();
    if (HasFatalFailure()) return;
    MainWindow& main = window->app->window();
    // Start and stop are pressed for the record's sake: the line written at leaving must name
    // both, in this order.
    main.CTRL->GO_BUT->click();
    main.CTRL->ST_BUT->click();
    auto* lamp = main.findChild<Lamp*>("OUT1_1");
    ASSERT_NE(lamp, nullptr);
    clickAt(lamp, QPointF(Lamp::SIZE / 2.0, Lamp::SIZE / 2.0));
    // Closing before the controller reports the output would race with the command still on its
    // way.
    ASSERT_TRUE(waitUntil([this] { return window->outputReported(1, 0); }, LINK_MS));

    window->dialogs.answer = false;  // "Отмена"
    main.close();
    EXPECT_TRUE(main.isVisible());
    ASSERT_EQ(window->dialogs.questions.size(), 1);
    EXPECT_EQ(window->dialogs.questions[0],
              QStringLiteral("Выходы, включённые вручную, остались включены: ГЛОР-МР №1 · "
                             "Выход 1. Закрыть?"));
    // A refused close is no leaving, so the record must not say that anything was left.
    EXPECT_EQ(countOf(parseRecord(record()), "left"), 0);
    window->dialogs.answer = true;
    main.close();
    EXPECT_FALSE(main.isVisible());
    const std::vector<QJsonObject> lines = parseRecord(record());
    ASSERT_FALSE(lines.empty());
    // Written at closing, so it is the last line; a line after it would fail the type check below.
    const QJsonObject left = lines.back();
    EXPECT_EQ(left.value("type").toString(), QStringLiteral("left"));
    EXPECT_EQ(left.value("outputs").toArray(), QJsonArray{QStringLiteral("ГЛОР-МР №1 · Выход 1")});
    EXPECT_EQ(left.value("commands").toArray(),
              (QJsonArray{QStringLiteral("Пуск"), QStringLiteral("Останов")}));
}

TEST_F(TestWindowOnLine, AStopSignalLeavesWithoutAskingAndStillSaysWhatWasLeft) {
    open();
    if (HasFatalFailure()) return;
    MainWindow& main = window->app->window();
    clickAt(main.findChild<Lamp*>("OUT1_1"), QPointF(Lamp::SIZE / 2.0, Lamp::SIZE / 2.0));
    ASSERT_TRUE(waitUntil([this] { return window->outputReported(1, 0); }, LINK_MS));
    // What the stop handler does.
    window->test().leaveWithoutAsking();
    // The output is still on, which would bring up the question in an ordinary close. The call
    // above suppresses the question but not the line in the record.
    main.close();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(window->dialogs.questions.isEmpty());
    const std::vector<QJsonObject> lines = parseRecord(record());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().value("type").toString(), QStringLiteral("left"));
    EXPECT_EQ(lines.back().value("outputs").toArray().size(), 1);
}

TEST_F(TestWindowOnLine, AnotherControllersRecordIsLeftAloneAndARefusedOneToo) {
    // A header alone, with another port and address than the simulator's line. The bytes are kept
    // to compare the file with afterwards.
    const QByteArray foreign = R"({"type":"header","format":1,"port":"/dev/ttyUSB9","address":7})"
                               "\n";
    {
        QFile file(record());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(foreign);
    }
    window = std::make_unique<TestOnLine>(line->appPort(), record());
    // Where the test's own record goes once the file at the given path turns out to belong to
    // another controller.
    window->test().setRecordFolder(dir.filePath("journal"));
    ASSERT_TRUE(window->begin());
    // A warning that names the file, and no question: there is nothing to continue for this
    // controller.
    ASSERT_EQ(window->dialogs.messages.size(), 1u);
    EXPECT_EQ(window->dialogs.messages[0].first, MessageKind::Warning);
    EXPECT_TRUE(window->dialogs.messages[0].second.contains(record()));
    EXPECT_TRUE(window->dialogs.questions.isEmpty());
    const QString other = window->test().recordFile();
    EXPECT_TRUE(other.startsWith(dir.filePath("journal/zarvo-test-"))) << other.toStdString();
    window->app->window().CTRL->GO_BUT->click();  // the test's first event writes its lines
    ASSERT_TRUE(waitUntil([&] { return !parseRecord(other).empty(); }, LINK_MS));
    {
        QFile file(record());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, after the new test has written its own lines elsewhere.
        EXPECT_EQ(file.readAll(), foreign);
    }

    // A window on the same controller later: its newest record is offered; "Отмена" starts anew.
    window.reset();
    // No record path this time, so what is offered has to be found in the folder.
    window = std::make_unique<TestOnLine>(line->appPort(), QString());
    window->test().setRecordFolder(dir.filePath("journal"));
    window->dialogs.answer = false;
    ASSERT_TRUE(window->begin());
    ASSERT_EQ(window->dialogs.questions.size(), 1);
    EXPECT_TRUE(window->dialogs.questions[0].contains(other));
    // Refusing to continue must give a new file, so that the earlier test's record is not added
    // to.
    EXPECT_NE(window->test().recordFile(), other);
    EXPECT_EQ(window->state("m1.out1.on"), PointState::NotChecked) << "a new test";
}

// Run by TheRecordSurvivesAKillAndTheNextWindowContinuesIt in a process of its own: the window on
// the line named in the environment, its test begun and going, until it is killed.
TEST(TestRecordChild, RunsUntilKilled) {
    // In an ordinary run of the whole binary the variable is absent and this test steps aside.
    if (!qEnvironmentVariableIsSet(CHILD_PORT))
        GTEST_SKIP() << "run by TheRecordSurvivesAKillAndTheNextWindowContinuesIt";
    // No fixture here: the simulator belongs to the parent process and must outlive this one.
    TestOnLine window(qEnvironmentVariable(CHILD_PORT).toStdString(),
                      qEnvironmentVariable(CHILD_RECORD));
    ASSERT_TRUE(window.begin(QStringLiteral("0,1 с")));
    TestWindow& shown = window.test().window();
    // A decision made before the start, so that the record holds a result as well as observations
    // when the kill comes.
    shown.selectPoint("m1.in5.active");
    window.child<QLineEdit>("TEST_COMMENT")->setText(QStringLiteral("нет датчика"));
    window.child<QPushButton>("TEST_SKIP")->click();
    window.app->window().CTRL->GO_BUT->click();
    // Five minutes, well past the 90 s the parent waits, so that the kill finds the test still
    // going. Should the parent be gone, the child still ends by itself.
    runEventsFor(300000);
}

TEST_F(TestWindowOnLine, TheRecordSurvivesAKillAndTheNextWindowContinuesIt) {
    // The child takes over the environment as it is when spawned. The variables are removed right
    // after, so that nothing later in this process takes itself for the child.
    qputenv(CHILD_PORT, QByteArray::fromStdString(line->appPort()));
    qputenv(CHILD_RECORD, record().toUtf8());
    pid_t child = spawnChild(
        {QCoreApplication::applicationFilePath().toStdString(), "--gtest_filter=TestRecordChild.*"},
        dir.filePath("child.out").toStdString());
    qunsetenv(CHILD_PORT);
    qunsetenv(CHILD_RECORD);
    ASSERT_GT(child, 0);
    // Looks for the output with the longer delay, 6 tenths. The parent follows the child through
    // the record file alone.
    const auto outputSeen = [this] {
        for (const QJsonObject& l : parseRecord(record())) {
            if (l.value("type") == QLatin1String("observed") &&
                l.value("id") == QLatin1String("m2.out2.on"))
                return true;
        }
        return false;
    };
    const bool seen = waitWithoutEvents(outputSeen, CHILD_MS);
    // Stopped before the assertion leaves the test, or the child would stay on the line. Its
    // output then goes into the failure's message.
    if (!seen) stopChild(child);
    ASSERT_TRUE(seen) << readTextFile(dir.filePath("child.out").toStdString());
    // SIGKILL cannot be caught, so no closing code runs in the child: the record holds what was
    // handed to the system before that moment.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Waits until the child is reaped, so its port is free for the next window, and so that the
    // status can show it was the kill that ended it.
    ASSERT_TRUE(waitWithoutEvents([&] { return childReaped(child, &status); }, 10000));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    bool whole = false;
    const std::vector<QJsonObject> killed = parseRecord(record(), &whole);
    // A record written in pieces or kept back in a buffer could end in half a line here.
    EXPECT_TRUE(whole) << "every line ends with its newline";
    ASSERT_GE(killed.size(), 5u);
    EXPECT_EQ(killed.front().value("type").toString(), QStringLiteral("header"));
    EXPECT_EQ(countOf(killed, "header"), 1);
    EXPECT_EQ(countOf(killed, "result", "m1.in5.active"), 1);
    EXPECT_EQ(countOf(killed, "start"), 1);

    // The next window on the same controller offers to continue, and does.
    window = std::make_unique<TestOnLine>(line->appPort(), record());
    // Begun without a unit, so the unit checked below can have come from the record and not from
    // this test.
    ASSERT_TRUE(window->begin());
    ASSERT_EQ(window->dialogs.questions.size(), 1);
    EXPECT_TRUE(window->dialogs.questions[0].startsWith(QStringLiteral("Продолжить проверку")));
    // The skipped and the observed point come back from the file: this window has neither clicked
    // nor started anything.
    EXPECT_EQ(window->state("m1.in5.active"), PointState::Skipped);
    EXPECT_EQ(window->state("m2.out2.on"), PointState::Observed);
    EXPECT_EQ(window->test().run().header().delayUnit, QStringLiteral("0,1 с"));
    // The simulator was not killed and is still running its program, so the stop makes the outputs
    // go off and gives the continued record something new.
    window->app->window().CTRL->ST_BUT->click();
    ASSERT_TRUE(waitUntil([this] { return window->observed("m2.out2.off"); }, LINK_MS));
    const std::vector<QJsonObject> continued = parseRecord(record());
    // Continuing adds to the same file without a second header.
    EXPECT_EQ(countOf(continued, "header"), 1);
    EXPECT_GT(continued.size(), killed.size());
    // The lines from before the kill must stand unchanged and in their places, with the new ones
    // after them.
    for (std::size_t i = 0; i < killed.size(); ++i) EXPECT_EQ(continued[i], killed[i]) << i;
}

}  // namespace
}  // namespace zarvo::test
