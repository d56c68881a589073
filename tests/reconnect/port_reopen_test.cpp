// SPDX-License-Identifier: GPL-3.0-or-later
// The port session reopening a port that went away, with its view, the link settings, on the
// real lists of the control panel, a fake port and port list, a real exchange and clock, and a
// simulated controller. The session's once-a-second attempts are driven by hand.
#include "link/port_session.h"

#include <gtest/gtest.h>

#include "link/exchange.h"
#include "link/exchange_clock.h"
#include "support/case_name.h"
#include "support/exchange_recorder.h"
#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"
#include "support/fake_serial_port.h"
#include "ui/app/form_create.h"
#include "ui/operator/exchange_messages.h"
#include "ui/port/link_settings.h"
#include "ui/window/control_panel.h"

namespace zarvo {
namespace {

using test::FakeDialogs;
using test::FakePortEnumerator;
using test::FakeSerialPort;

const char* const READ_96 = "01 03 00 00 00 60 45 E2";

class PortReopenTest : public ::testing::Test {
protected:
    PortReopenTest() {
        view.record(exchange);
        setRegisterValue(controller.registers(), DELAY_ON_1(2), 10);
        setRegisterValue(controller.registers(), MODULE_COUNT_REG, 3);
        setRegisterValue(controller.registers(), FIRMWARE_REG, 0x0305);
        ports.names = {"ttyS0", "ttyS1", "ttyUSB0"};
        ports.adapters = {"ttyUSB0", "ttyUSB1"};
    }

    // One clock period; the controller answers what reaches it.
    void step() { test::runPeriod(exchange, port, controller); }
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }
    void formCreate(const QStringList& named = {}) {
        const auto placePanels = [] {};
        FormCreate(session, exchange, placePanels, named);
    }
    void startWithLinkUp() {
        formCreate();
        clock.start();
        steps(4);
        ASSERT_EQ(state.LINK_CNT, 10);
        ASSERT_EQ(state.REG_CNT, 116);
    }
    // The adapter is pulled out: its port closes, vanishes from the list and cannot be opened.
    void pullOut(const QString& name) {
        port.close();
        port.missing << name;
        ports.names.removeAll(name);
    }
    void plugIn(const QString& name) {
        port.missing.removeAll(name);
        ports.names << name;
    }
    int portErrorBoxes() const { return view.messageTexts().count(PORT_ERROR_TEXT); }
    QStringList comItems() const {
        QStringList items;
        for (int i = 0; i < panel.COM->count(); ++i) items << panel.COM->itemText(i);
        return items;
    }
    std::vector<std::string> requestsFrom(std::size_t from) const {
        std::vector<std::string> requests;
        for (std::size_t i = from; i < port.written.size(); ++i)
            requests.push_back(test::hexText(port.written[i]));
        return requests;
    }

    ControlPanel panel;
    FakeSerialPort port;
    FakePortEnumerator ports;
    test::ExchangeRecorder view;
    Exchange exchange{port, view};
    const CycleState& state = exchange.state();
    ExchangeClock clock{exchange};
    FakeDialogs dialogs;
    PortSession session{port, ports, exchange, clock};
    LinkSettings link{*panel.COM, *panel.PCSPD, session, dialogs};
    test::SimulatedController controller;
};

// Pulled while polling: one box, then quiet attempts on the same port for as long as it stays
// away; once it is back, the exchange starts as after start-up with its images kept, and a
// delay typed meanwhile is written to the unchanged controller.
TEST_F(PortReopenTest, PulledAdapterIsTriedQuietlyAndTheExchangeStartsAfreshOnItsReturn) {
    startWithLinkUp();
    ASSERT_EQ(port.portName(), "ttyUSB0");
    ASSERT_FALSE(session.isRetrying());
    const int fits = view.fits;

    pullOut("ttyUSB0");
    step();
    EXPECT_EQ(portErrorBoxes(), 1);
    EXPECT_EQ(view.informativeTexts.back(), QString::fromUtf8(PORT_REOPEN_TEXT));
    EXPECT_FALSE(state.SEND_TIM);
    EXPECT_FALSE(clock.isActive());
    EXPECT_TRUE(session.isRetrying());

    // A minute away: one attempt a second, each the same work on the same port, no box.
    const std::size_t sent = port.written.size();
    view.edit(lowByteOf(20), 15);
    port.calls.clear();
    for (int second = 0; second < 60; ++second) {
        session.retry();
        step();
    }
    EXPECT_EQ(portErrorBoxes(), 1);
    EXPECT_EQ(port.written.size(), sent);
    EXPECT_EQ(port.calls.count("close"), 60);
    EXPECT_EQ(port.calls.count("open"), 60);
    EXPECT_EQ(port.calls.size(), 120) << "the name stays ttyUSB0";
    EXPECT_EQ(ports.reads, 1 + 60 / PortSession::LIST_EVERY) << "the list is read now and then";
    EXPECT_TRUE(session.isRetrying());
    EXPECT_EQ(port.portName(), "ttyUSB0");

    plugIn("ttyUSB0");
    const int clears = view.clears;
    session.retry();
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(session.isRetrying());
    EXPECT_TRUE(state.SEND_TIM);
    EXPECT_FALSE(state.TIMEOUT);
    EXPECT_EQ(state.LINK_CNT, 0);
    EXPECT_EQ(state.REG_CNT, 96);
    EXPECT_EQ(state.IMG_LEN, 192);
    EXPECT_EQ(state.FIND_CNT, Exchange::FIND_REPLIES);
    EXPECT_EQ(view.clears, clears + 1) << "the lamps gray until the first accepted read";
    EXPECT_EQ(view.online, LampColor::Yellow);
    EXPECT_TRUE(clock.isActive()) << "the first send one period after the port opened";
    EXPECT_EQ(port.written.size(), sent);

    steps(4);
    const std::vector<std::string> requests = requestsFrom(sent);
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0], READ_96);
    EXPECT_EQ(view.online, LampColor::Green);
    EXPECT_EQ(view.fits, fits + 1) << "the module panels are fitted again";
    EXPECT_EQ(controller.writtenRegisters, std::vector<int>{DELAY_ON_1(2)});
    EXPECT_EQ(registerValue(controller.registers(), DELAY_ON_1(2)), 15);
    EXPECT_EQ(portErrorBoxes(), 1);
}

// Busy or not permitted at start-up: it stays listed, and it is tried until it opens.
TEST_F(PortReopenTest, PortThatCannotBeOpenedAtStartUpIsTriedUntilItOpens) {
    port.missing = {"ttyUSB0"};
    clock.start();
    formCreate();
    EXPECT_EQ(portErrorBoxes(), 1);
    EXPECT_EQ(view.informativeTexts.back(), QString::fromUtf8(PORT_REOPEN_TEXT));
    ASSERT_TRUE(session.isRetrying());
    for (int second = 0; second < 5; ++second) session.retry();
    EXPECT_EQ(port.portName(), "ttyUSB0");
    EXPECT_FALSE(state.SEND_TIM);

    port.missing.clear();
    session.retry();
    EXPECT_TRUE(state.SEND_TIM);
    EXPECT_FALSE(session.isRetrying());
    step();
    EXPECT_EQ(requestsFrom(0), std::vector<std::string>{READ_96});
    EXPECT_EQ(portErrorBoxes(), 1);
}

// The adapter comes back under another name: that one is opened, and COM shows it.
TEST_F(PortReopenTest, AdapterBackUnderAnotherNameIsOpenedAndSelected) {
    startWithLinkUp();
    pullOut("ttyUSB0");
    step();
    session.retry();
    EXPECT_EQ(port.portName(), "ttyUSB0") << "built-in ports are no stand-in for the adapter";

    plugIn("ttyUSB1");
    port.calls.clear();
    for (int second = 1; second < PortSession::LIST_EVERY; ++second) session.retry();
    EXPECT_FALSE(port.calls.contains("name ttyUSB1")) << "until the list is read again";
    session.retry();
    EXPECT_EQ(port.calls.mid(port.calls.size() - 4),
              (QStringList{"close", "open", "name ttyUSB1", "open"}));
    EXPECT_TRUE(state.SEND_TIM);
    EXPECT_EQ(comItems(), (QStringList{"ttyS0", "ttyS1", "ttyUSB1"}));
    EXPECT_EQ(panel.COM->currentText(), "ttyUSB1");
    EXPECT_EQ(portErrorBoxes(), 1);
}

// A receive failure with a request in flight: that request is evaluated first, then the
// attempts begin.
TEST_F(PortReopenTest, AttemptsBeginOnceTheDueEvaluationHasRun) {
    startWithLinkUp();
    exchange.tick();  // the answered read is evaluated and the next request goes out
    ASSERT_TRUE(state.TIMEOUT);
    pullOut("ttyUSB0");
    exchange.receiveFailed();
    EXPECT_EQ(portErrorBoxes(), 1);
    EXPECT_FALSE(session.isRetrying());
    exchange.tick();
    EXPECT_TRUE(session.isRetrying());
}

TEST_F(PortReopenTest, PortListIsReadAgainEachTimeItDropsDownAndNothingIsReopened) {
    formCreate({"/tmp/zarvo/pty"});
    port.calls.clear();
    ports.names = {"ttyS0", "ttyUSB0", "ttyACM0"};
    panel.COM->showPopup();
    EXPECT_EQ(comItems(), (QStringList{"/tmp/zarvo/pty", "ttyACM0", "ttyS0", "ttyUSB0"}));
    EXPECT_EQ(panel.COM->currentText(), "/tmp/zarvo/pty");
    panel.COM->hidePopup();

    ports.names = {"ttyS0", "ttyUSB1"};
    panel.COM->showPopup();
    EXPECT_EQ(comItems(), (QStringList{"/tmp/zarvo/pty", "ttyS0", "ttyUSB1"}));
    EXPECT_EQ(panel.COM->currentText(), "/tmp/zarvo/pty");
    panel.COM->hidePopup();
    EXPECT_TRUE(port.calls.isEmpty());

    // A port in use that left the list is no longer selected; the list stays if unreadable.
    formCreate();
    ports.names = {"ttyS0"};
    panel.COM->showPopup();
    EXPECT_EQ(panel.COM->currentIndex(), -1);
    panel.COM->hidePopup();
    ports.fail = true;
    panel.COM->showPopup();
    EXPECT_EQ(comItems(), QStringList{"ttyS0"});
    panel.COM->hidePopup();
    EXPECT_EQ(portErrorBoxes(), 0);
}

// After a failure the operator drops the list down, sees the adapter under its new name and
// picks it: the exchange resumes on it, without another box.
TEST_F(PortReopenTest, PortPickedAfterAFailureOpensAndTheExchangeResumes) {
    startWithLinkUp();
    pullOut("ttyUSB0");
    step();
    ASSERT_TRUE(session.isRetrying());
    ports.names << "ttyACM0";
    panel.COM->showPopup();
    panel.COM->setCurrentIndex(panel.COM->findText("ttyACM0"));
    panel.COM->hidePopup();
    EXPECT_EQ(port.portName(), "ttyACM0");
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(state.SEND_TIM);
    EXPECT_FALSE(session.isRetrying());
    const std::size_t sent = port.written.size();
    steps(3);
    EXPECT_EQ(requestsFrom(sent).front(), READ_96);
    EXPECT_EQ(view.online, LampColor::Green);
    EXPECT_EQ(portErrorBoxes(), 1);
}

struct LineChangeCase {
    const char* name;
    bool speed;           // the speed changes, else the port
    bool sameController;  // the new line's controller reports the image the old one did
};
void PrintTo(const LineChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class LineChange : public PortReopenTest, public ::testing::WithParamInterface<LineChangeCase> {};

// A delay typed for the controller on the old line, its write unanswered there, when the
// operator picks another port or speed: the exchange starts afresh on the new line, and the
// delay reaches the controller that answers there only if that one reports the same image.
TEST_P(LineChange, WritesWhatWasPendingOnlyToAControllerReportingTheSameImage) {
    const LineChangeCase& c = GetParam();
    startWithLinkUp();
    view.edit(lowByteOf(DELAY_ON_1(2)), 15);
    controller.connected = false;
    steps(2);  // the write goes out and is not answered; it is sent again
    ASSERT_TRUE(state.WR_PEND);
    ASSERT_GT(state.LINK_CNT, 0);

    test::SimulatedController other;
    other.registers() = controller.registers();
    if (!c.sameController) setRegisterValue(other.registers(), DELAY_ON_1(2), 33);
    controller = other;
    if (c.speed)
        panel.PCSPD->setCurrentText("19200");
    else
        panel.COM->setCurrentIndex(panel.COM->findText("ttyS1"));
    ASSERT_TRUE(port.isOpen());
    EXPECT_EQ(state.LINK_CNT, 0);
    EXPECT_EQ(view.online, LampColor::Yellow) << "gray until the new line answers";

    const std::size_t sent = port.written.size();
    steps(8);
    EXPECT_EQ(requestsFrom(sent).front(), READ_96) << "a read first, as after start-up";
    EXPECT_EQ(view.online, LampColor::Green);
    if (c.sameController) {
        EXPECT_EQ(controller.writtenRegisters, std::vector<int>{DELAY_ON_1(2)});
        EXPECT_EQ(registerValue(controller.registers(), DELAY_ON_1(2)), 15);
    } else {
        EXPECT_TRUE(controller.writtenRegisters.empty());
        EXPECT_EQ(registerValue(view.controls, DELAY_ON_1(2)), 33) << "the new controller shown";
    }
}

INSTANTIATE_TEST_SUITE_P(, LineChange,
                         ::testing::Values(LineChangeCase{"OtherPortOtherController", false, false},
                                           LineChangeCase{"OtherPortSameController", false, true},
                                           LineChangeCase{"OtherSpeedOtherController", true, false},
                                           LineChangeCase{"OtherSpeedSameController", true, true}),
                         test::CaseName());

TEST_F(PortReopenTest, ClosingTheWindowEndsTheAttempts) {
    startWithLinkUp();
    pullOut("ttyUSB0");
    step();
    ASSERT_TRUE(session.isRetrying());
    session.close();
    EXPECT_FALSE(session.isRetrying());
    plugIn("ttyUSB0");
    panel.COM->setCurrentIndex(0);  // a failure after the close starts nothing either
    port.missing << "ttyS0";
    panel.COM->setCurrentIndex(1);
    EXPECT_FALSE(session.isRetrying());
}

}  // namespace
}  // namespace zarvo
