// SPDX-License-Identifier: GPL-3.0-or-later
// The real window, its exchange and the real serial port, against the simulated controller on
// a socat pty pair; assertions on the simulator's request log and on the window's controls.
#include <gtest/gtest.h>

#include "ui/app/zarvo_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "link/frames.h"
#include "sim/controller_model.h"
#include "support/case_name.h"
#include "support/fake_dialogs.h"
#include "support/frame_bytes.h"
#include "support/golden_frames.h"
#include "support/sim_line.h"
#include "support/test_input.h"
#include "support/wait.h"
#include "ui/widgets/lamp.h"
#include "ui/window/main_window.h"

namespace zarvo::test {
namespace {

constexpr int INTERVAL_MS = 500;
const std::string READ_96 = hexText(golden::READ_96);
const std::string READ_116 = hexText(golden::READ_116);

std::string hexOf(const Request& frame) {
    return hexText(frame);
}

std::string writeFrame(int reg, std::uint16_t value) {
    Image image{};
    setRegisterValue(image, reg, value);
    return hexOf(buildWriteRequest(1, reg, image));
}

bool isWrite(const std::string& request) {
    return request.compare(3, 2, "06") == 0;
}

std::vector<std::string> writesIn(const std::vector<std::string>& requests, std::size_t from = 0) {
    std::vector<std::string> writes;
    for (std::size_t i = from; i < requests.size(); ++i) {
        if (isWrite(requests[i])) writes.push_back(requests[i]);
    }
    return writes;
}

class WindowOnLine : public ::testing::Test {
protected:
    void TearDown() override {
        app_.reset();  // closes the port before the line goes
        line_.reset();
    }

    // The simulator with `simArgs` on a fresh line, then the window on its other end.
    void start(std::vector<std::string> simArgs = {}) {
        line_ = std::make_unique<SimLine>(ZARVO_SIM_PATH, std::move(simArgs));
        ASSERT_TRUE(line_->ok()) << line_->error();
        app_ = std::make_unique<ZarvoApp>(dialogs_,
                                          QStringList{QString::fromStdString(line_->appPort())});
        app_->window().show();
        app_->start();
    }

    MainWindow& window() { return app_->window(); }

    template <typename Control>
    Control* control(const char* name) {
        Control* found = window().findChild<Control*>(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }

    LampColor lamp(const char* name) { return control<Lamp>(name)->color(); }

    // The link is up with the 116-register map and the display shows the controller, masks
    // included: a request has gone out after the first 116-register read, so that read's
    // reply has been evaluated (the evaluation comes before the next send).
    void waitForLink() {
        ASSERT_TRUE(waitUntil(
            [this] {
                const auto requests = line_->requests();
                const auto first = std::find(requests.begin(), requests.end(), READ_116);
                return lamp("ONLINE") == LampColor::Green && first != requests.end() &&
                       first + 1 != requests.end();
            },
            10 * INTERVAL_MS))
            << line_->simulatorOutput();
    }

    // A press and release of the left button on a lamp, as the operator's click.
    void clickLamp(const char* name) {
        clickAt(control<Lamp>(name), QPointF(Lamp::SIZE / 2.0, Lamp::SIZE / 2.0));
    }

    bool messageShown(MessageKind kind, const QString& text) const {
        for (const auto& [shownKind, shownText] : dialogs_.messages) {
            if (shownKind == kind && shownText == text) return true;
        }
        return false;
    }

    FakeDialogs dialogs_;
    std::unique_ptr<SimLine> line_;
    std::unique_ptr<ZarvoApp> app_;
};

TEST_F(WindowOnLine, FirstPollOneIntervalAfterStartThenTheFullMap) {
    start();
    if (HasFatalFailure()) return;
    QElapsedTimer sinceStart;
    sinceStart.start();
    runEventsFor(INTERVAL_MS * 6 / 10);
    EXPECT_TRUE(line_->requests().empty()) << "nothing is sent before the first interval";
    ASSERT_TRUE(waitUntil([this] { return line_->requests().size() >= 3; }, 6 * INTERVAL_MS));
    const auto requests = line_->requests();
    EXPECT_EQ(requests[0], READ_96);
    EXPECT_EQ(requests[1], READ_116) << "firmware 3.05 has the masks";
    EXPECT_EQ(requests[2], READ_116);
}

TEST_F(WindowOnLine, OldFirmwareKeepsTheShortMap) {
    start({"--firmware", "2.10"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([this] { return line_->requests().size() >= 4; }, 8 * INTERVAL_MS));
    for (const std::string& request : line_->requests()) EXPECT_EQ(request, READ_96);
    EXPECT_EQ(control<QLabel>("VER")->text(), QString::fromUtf8("1.xx или 2.xx"));
}

// Showing the controller's image and collecting it back must give the image again, or the
// window would write to a controller nobody touched.
class UnchangedController : public WindowOnLine,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(UnchangedController, OnlyReadsGoOutForTwentyCycles) {
    start({"--seed", GetParam()});
    if (HasFatalFailure()) return;
    waitForLink();
    const std::size_t from = line_->requests().size();
    ASSERT_TRUE(waitUntil([&] { return line_->requests().size() >= from + 20; }, 25 * INTERVAL_MS));
    EXPECT_EQ(writesIn(line_->requests()), std::vector<std::string>{});
    EXPECT_EQ(lamp("ONLINE"), LampColor::Green);
}

INSTANTIATE_TEST_SUITE_P(Settings, UnchangedController, ::testing::Values("0", "11", "4242"),
                         ::zarvo::test::CaseName());

// One operator change in the window, and the one write it must cause. The factory settings
// (seed 0) are: module 1 with type 4 and one drive, contact mode "НЗ", start source module 0,
// delays 3, 1, 5, 2, outputs off; module 2 with delay 1 at 4.
struct EditRow {
    const char* name;
    std::function<void(WindowOnLine&)> edit;
    int reg;
    std::uint16_t value;
};

class OneEdit : public WindowOnLine, public ::testing::WithParamInterface<EditRow> {
public:
    void typeText(const char* name, const char* text) {
        test::typeEntry(control<LimitedLineEdit>(name), QString::fromUtf8(text));
    }
    void tick(const char* name) { control<QCheckBox>(name)->setChecked(true); }
    void choose(const char* name, int index) { control<QComboBox>(name)->setCurrentIndex(index); }
    using WindowOnLine::clickLamp;
};

TEST_P(OneEdit, WritesExactlyOneRegisterAndTheControllerKeepsIt) {
    start();
    if (HasFatalFailure()) return;
    waitForLink();
    const std::size_t from = line_->requests().size();
    GetParam().edit(*this);
    const std::string expected = writeFrame(GetParam().reg, GetParam().value);
    ASSERT_TRUE(
        waitUntil([&] { return !writesIn(line_->requests(), from).empty(); }, 4 * INTERVAL_MS));
    // Several polls more: the controller's reply must carry the new value, or the window
    // would show the old one again and write nothing more.
    const std::size_t after = line_->requests().size();
    ASSERT_TRUE(waitUntil([&] { return line_->requests().size() >= after + 4; }, 8 * INTERVAL_MS));
    EXPECT_EQ(writesIn(line_->requests(), from), std::vector<std::string>{expected});
    EXPECT_EQ(lamp("ONLINE"), LampColor::Green);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, OneEdit,
    ::testing::Values(
        EditRow{"Delay", [](WindowOnLine& t) { static_cast<OneEdit&>(t).typeText("TD1_2", "12"); },
                20, 12},
        EditRow{"MaskBox", [](WindowOnLine& t) { static_cast<OneEdit&>(t).tick("FIN5_1"); }, 97,
                0x0021},
        EditRow{"OutputLamp", [](WindowOnLine& t) { static_cast<OneEdit&>(t).clickLamp("OUT1_1"); },
                11, 0x0001},
        // Item 9 is type code 11; module 1 keeps "НЗ" (high byte 1) and one drive.
        EditRow{"DriveType", [](WindowOnLine& t) { static_cast<OneEdit&>(t).choose("Ut_1", 9); }, 8,
                0x010B}),
    test::CaseName());

TEST_F(WindowOnLine, CommandsReachTheController) {
    start();
    if (HasFatalFailure()) return;
    waitForLink();
    struct Step {
        const char* button;
        std::string write;
    };
    for (const Step& step : {Step{"GO_BUT", writeFrame(RUN_CMD_REG, CMD_ON)},
                             Step{"ST_BUT", writeFrame(RUN_CMD_REG, CMD_OFF)},
                             Step{"RES_BUT", writeFrame(SERVICE_CMD_REG, CMD_ON)},
                             Step{"RESTORE", writeFrame(SERVICE_CMD_REG, CMD_OFF)}}) {
        const std::size_t from = line_->requests().size();
        control<QPushButton>(step.button)->click();
        ASSERT_TRUE(
            waitUntil([&] { return !writesIn(line_->requests(), from).empty(); }, 4 * INTERVAL_MS))
            << step.button;
        const std::size_t after = line_->requests().size();
        ASSERT_TRUE(
            waitUntil([&] { return line_->requests().size() >= after + 3; }, 6 * INTERVAL_MS));
        EXPECT_EQ(writesIn(line_->requests(), from), std::vector<std::string>{step.write})
            << step.button << ": sent once";
        if (step.write == writeFrame(RUN_CMD_REG, CMD_ON)) {
            EXPECT_EQ(lamp("PUSK"), LampColor::Red) << "the controller reports the start";
        }
    }
    EXPECT_EQ(dialogs_.questions.size(), 2) << "one question each for reset and restore";
}

// Save the configuration of one controller, load it into another: exactly the writable
// registers in which the two differ are written, the bar moves, and the end is reported.
TEST_F(WindowOnLine, LoadedFileUploadsTheDifferingRegisters) {
    start();
    if (HasFatalFailure()) return;
    waitForLink();
    const std::string file = line_->directory() + "/saved.dat";
    dialogs_.saveName = QString::fromStdString(file);
    control<QPushButton>("SAVE_CFG")->click();
    const std::string saved = readTextFile(file);
    ASSERT_EQ(saved.size(), 256u);
    sim::ModelSettings factory;
    Image first = sim::ControllerModel(factory).image();
    // The file holds no command (the simulator reports stop in register 94), nor writes one.
    ASSERT_EQ(registerValue(first, RUN_CMD_REG), CMD_OFF);
    setRegisterValue(first, RUN_CMD_REG, 0);
    EXPECT_EQ(saved, std::string(first.begin(), first.end()));

    sim::ModelSettings other;
    other.seed = 21;
    const Image second = sim::ControllerModel(other).image();
    ASSERT_TRUE(line_->restartSimulator({"--seed", "21"})) << line_->error();
    waitForLink();
    runEventsFor(2 * INTERVAL_MS);

    std::vector<std::string> expected;
    for (int reg = 0; reg < MAP_116.REG_CNT; ++reg) {
        if (isWritable(reg) && !isCommandRegister(reg) &&
            registerValue(first, reg) != registerValue(second, reg)) {
            expected.push_back(writeFrame(reg, registerValue(first, reg)));
        }
    }
    ASSERT_GT(expected.size(), 5u);

    const std::size_t from = line_->requests().size();
    dialogs_.openName = QString::fromStdString(file);
    control<QPushButton>("LOAD_CFG")->click();
    auto* bar = control<QProgressBar>("LOAD_BAR");
    int barMax = 0;
    const QString done = QString::fromUtf8("Конфигурация загружена!");
    ASSERT_TRUE(waitUntil(
        [&] {
            barMax = std::max(barMax, bar->value());
            return messageShown(MessageKind::Information, done);
        },
        (2 * static_cast<int>(expected.size()) + 6) * INTERVAL_MS));
    EXPECT_EQ(writesIn(line_->requests(), from), expected);
    EXPECT_GE(barMax, static_cast<int>(expected.size()) - 1);
    EXPECT_EQ(bar->value(), 0);
}

// Lost and spoiled replies: fewer than ten failures in a row never take the link down.
struct FaultRow {
    const char* name;
    std::vector<std::string> switches;
};

class SpoiledReplies : public WindowOnLine, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(SpoiledReplies, LinkLampStaysGreen) {
    start(GetParam().switches);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([this] { return lamp("ONLINE") == LampColor::Green; }, 10 * INTERVAL_MS))
        << line_->simulatorOutput();
    const std::size_t from = line_->requests().size();
    bool stayedGreen = waitUntil(
        [&] { return lamp("ONLINE") != LampColor::Green || line_->requests().size() >= from + 12; },
        16 * INTERVAL_MS);
    stayedGreen = stayedGreen && lamp("ONLINE") == LampColor::Green;
    EXPECT_TRUE(stayedGreen);
    EXPECT_NE(lamp("OUT1_0"), LampColor::Gray);
    EXPECT_EQ(writesIn(line_->requests()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Faults, SpoiledReplies,
                         ::testing::Values(FaultRow{"EveryThirdDropped", {"--drop-every", "3"}},
                                           FaultRow{"EverySecondCorrupt", {"--corrupt-every", "2"}},
                                           FaultRow{"GarbageAfterEveryThird",
                                                    {"--garbage-every", "3"}},
                                           FaultRow{"SplitWithGaps", {"--split", "40:30"}},
                                           FaultRow{"Late", {"--late", "200"}}),
                         test::CaseName());

TEST_F(WindowOnLine, SilenceTakesTheLinkDownAfterTenAndItComesBack) {
    start();
    if (HasFatalFailure()) return;
    waitForLink();
    ASSERT_EQ(control<QLabel>("VER")->text(), "3.05");
    line_->pauseReplies();
    const std::size_t from = line_->requests().size();
    ASSERT_TRUE(
        waitUntil([this] { return lamp("ONLINE") == LampColor::Yellow; }, 14 * INTERVAL_MS));
    EXPECT_GE(line_->requests().size(), from + 10) << "down only after ten failures";
    for (const char* name : {"OUT1_0", "IN1_1", "STATE_2", "RELAY1", "CS1", "PUSK"}) {
        EXPECT_EQ(lamp(name), LampColor::Gray) << name;
    }
    EXPECT_EQ(control<QLabel>("VER")->text(), "");

    line_->resumeReplies();
    ASSERT_TRUE(waitUntil([this] { return lamp("ONLINE") == LampColor::Green; }, 6 * INTERVAL_MS));
    runEventsFor(INTERVAL_MS);
    EXPECT_EQ(control<QLabel>("VER")->text(), "3.05");
    EXPECT_EQ(lamp("OUT1_0"), LampColor::Green);
    EXPECT_EQ(lamp("PUSK"), LampColor::Green);
    EXPECT_EQ(writesIn(line_->requests()), std::vector<std::string>{});
}

TEST_F(WindowOnLine, PulledCableStopsSendingWithOnePortError) {
    start();
    if (HasFatalFailure()) return;
    waitForLink();
    line_->pullCable();
    const QString portError = QString::fromUtf8("Ошибка компорта! Проверьте подключение.");
    ASSERT_TRUE(
        waitUntil([&] { return messageShown(MessageKind::Error, portError); }, 6 * INTERVAL_MS));
    runEventsFor(4 * INTERVAL_MS);
    int errors = 0;
    for (const auto& message : dialogs_.messages) errors += message.second == portError;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(lamp("ONLINE"), LampColor::Yellow);
    EXPECT_EQ(lamp("OUT1_0"), LampColor::Gray);
}

// Replies 600 ms after their request at a 500 ms period: each lands in the window of the next
// request. The controller refuses register 20: the late echo of another write never confirms
// it, it is given up with its refusal shown, and register 22 is written as typed.
TEST_F(WindowOnLine, OnALateLineARefusedWriteIsShownAndAnotherEchoConfirmsNothing) {
    start({"--late", "600", "--reject-write", "20"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([this] { return lamp("ONLINE") == LampColor::Green; }, 20 * INTERVAL_MS))
        << line_->simulatorOutput();
    runEventsFor(4 * INTERVAL_MS);
    const QString held = control<LimitedLineEdit>("TD1_2")->text();
    test::typeEntry(control<LimitedLineEdit>("TD2_2"), QStringLiteral("12"));
    test::typeEntry(control<LimitedLineEdit>("TD1_2"), QStringLiteral("13"));
    const QString refused = QString::fromUtf8("Контроллер отклонил запись регистра 20!");
    ASSERT_TRUE(
        waitUntil([&] { return messageShown(MessageKind::Warning, refused); }, 60 * INTERVAL_MS))
        << line_->simulatorOutput();
    const auto written22 = [this] {
        const auto writes = writesIn(line_->requests());
        return std::find(writes.begin(), writes.end(), writeFrame(22, 12)) != writes.end();
    };
    EXPECT_TRUE(waitUntil(written22, 30 * INTERVAL_MS));
    runEventsFor(4 * INTERVAL_MS);
    EXPECT_EQ(control<LimitedLineEdit>("TD1_2")->text(), held) << "back to the controller's";
    EXPECT_EQ(control<LimitedLineEdit>("TD2_2")->text(), "12");
    int refusals = 0;
    for (const auto& message : dialogs_.messages) refusals += message.second == refused;
    EXPECT_EQ(refusals, 1);
}

// "Пуск" pressed while the controller does not answer is refused at once and never sent when
// it answers again.
TEST_F(WindowOnLine, StartPressedDuringAnOutageIsRefusedAndNeverSent) {
    start();
    if (HasFatalFailure()) return;
    waitForLink();
    line_->pauseReplies();
    ASSERT_TRUE(
        waitUntil([this] { return lamp("ONLINE") == LampColor::Yellow; }, 14 * INTERVAL_MS));
    control<QPushButton>("GO_BUT")->click();
    EXPECT_TRUE(messageShown(MessageKind::Error, QString::fromUtf8("Прибор не подключен!")));
    line_->resumeReplies();
    ASSERT_TRUE(waitUntil([this] { return lamp("ONLINE") == LampColor::Green; }, 6 * INTERVAL_MS));
    runEventsFor(6 * INTERVAL_MS);
    EXPECT_EQ(writesIn(line_->requests()), std::vector<std::string>{});
}

}  // namespace
}  // namespace zarvo::test
