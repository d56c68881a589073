// SPDX-License-Identifier: GPL-3.0-or-later
// The link settings, the port session's view, against the real lists of the control panel,
// with the session on a fake port and a fake port list, and a real exchange and clock.
#include "ui/port/link_settings.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "link/exchange.h"
#include "link/exchange_clock.h"
#include "link/port_events.h"
#include "link/port_session.h"
#include "link/serial_port.h"
#include "support/case_name.h"
#include "support/exchange_recorder.h"
#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"
#include "support/fake_serial_port.h"
#include "support/pty_pair.h"
#include "support/wait.h"
#include "ui/app/form_create.h"
#include "ui/window/control_panel.h"

namespace zarvo {
namespace {

using test::FakeDialogs;
using test::FakePortEnumerator;
using test::FakeSerialPort;

// Logs the offline reset the exchange publishes, in one log with the panel placing.
void logOfflineResets(Exchange& exchange, QStringList& log) {
    QObject::connect(&exchange, &Exchange::indicationCleared, [&log] { log << "ClearIndication"; });
}

class LinkSettingsTest : public ::testing::Test {
protected:
    LinkSettingsTest() {
        view.record(exchange);
        logOfflineResets(exchange, log);
    }
    QStringList comItems() const {
        QStringList items;
        for (int i = 0; i < panel.COM->count(); ++i) items << panel.COM->itemText(i);
        return items;
    }
    // Every port error box, from the link settings and from the exchange.
    int portErrorBoxes() const {
        int n = view.messageTexts().count(PORT_ERROR_TEXT);
        for (const auto& [kind, text] : dialogs.messages)
            if (kind == MessageKind::Error && text == PORT_ERROR_TEXT) ++n;
        return n;
    }
    // A few exchange periods with the controller silent.
    void runExchange(int periods = 3) {
        for (int i = 0; i < periods; ++i) exchange.tick();
    }
    // Exchange periods answered by a controller of the long map until the link is up and the
    // map long; a request answered is then in flight.
    void bringTheLinkUp() {
        setRegisterValue(controller.registers(), FIRMWARE_REG, 0x0305);
        for (int i = 0; i < 4 && !(state.LINK_CNT == 10 && state.REG_CNT == MAP_116.REG_CNT); ++i)
            test::runPeriod(exchange, port, controller);
        ASSERT_EQ(state.LINK_CNT, 10);
        ASSERT_EQ(state.REG_CNT, MAP_116.REG_CNT);
    }
    // Then the operator's 15 for register 20 (SET_IMG byte 41): the read in flight finds it,
    // and its write goes out.
    void bringAWriteDue() {
        bringTheLinkUp();
        view.edit(41, 15);
        exchange.tick();
        ASSERT_TRUE(state.WR_PEND);
        ASSERT_EQ(state.SET_IMG[41], 15);
    }
    // The window's creation handler, the panel placing logged.
    void formCreate(const QStringList& named = {}) {
        const auto placePanels = [this] { log << "PlacePanels"; };
        FormCreate(session, exchange, placePanels, named);
    }

    QStringList log;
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

struct EnumerationRow {
    QStringList present;
    QStringList commandLine;
    QStringList listed;
    QString opened;
};

void PrintTo(const EnumerationRow& row, std::ostream* os) {
    *os << row.present.join(',').toStdString() << " + " << row.commandLine.join(',').toStdString();
}

class PortList : public LinkSettingsTest, public ::testing::WithParamInterface<EnumerationRow> {};

TEST_P(PortList, IsSortedAsTextAndTheChosenEntryIsOpened) {
    const EnumerationRow& row = GetParam();
    ports.names = row.present;
    formCreate(row.commandLine);
    EXPECT_EQ(comItems(), row.listed);
    EXPECT_EQ(panel.COM->currentText(), row.opened);
    EXPECT_EQ(port.portName(), row.opened);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(portErrorBoxes(), 0);
    EXPECT_TRUE(state.SEND_TIM);
    // Filling the list is not a change by the operator: the port was opened once.
    EXPECT_EQ(port.calls.count("open"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PortList,
    ::testing::Values(
        EnumerationRow{{"COM1", "COM3", "COM10"}, {}, {"COM1", "COM10", "COM3"}, "COM3"},
        EnumerationRow{{"com2", "COM1", "Com10"}, {}, {"COM1", "Com10", "com2"}, "com2"},
        EnumerationRow{{"ttyUSB0"}, {}, {"ttyUSB0"}, "ttyUSB0"},
        // Named on the command line: joins the list in sorted place and is opened.
        EnumerationRow{{"COM1", "COM3"},
                       {"/tmp/zarvo/ptyA", "COM2"},
                       {"/tmp/zarvo/ptyA", "COM1", "COM2", "COM3"},
                       "/tmp/zarvo/ptyA"},
        EnumerationRow{{"COM1", "COM3", "COM10"}, {"COM10"}, {"COM1", "COM10", "COM3"}, "COM10"},
        EnumerationRow{{}, {"COM4"}, {"COM4"}, "COM4"}),
    ::zarvo::test::CaseName());

TEST_F(LinkSettingsTest, StartUpPlacesThePanelsThenResetsTheExchangeAndClearsTheIndication) {
    ports.names = {"COM1"};
    // Every counter away from its start value, through real exchanges on the port opened by
    // hand: the link up under the long map, the module search done, an upload whose first
    // write is due, and 40 bytes of a reply received. What that logged and wrote is forgotten.
    port.setPortName("COM1");
    port.open();
    bringTheLinkUp();
    Image file = exchange.settingImage();
    setRegisterValue(file, DELAY_ON_1(2), 15);
    exchange.loadConfiguration(file);
    exchange.tick();
    port.feed(std::vector<std::uint8_t>(40, 0x55));
    exchange.COMPORTRxChar(40);
    ASSERT_EQ(state.FIND_CNT, 0);
    ASSERT_TRUE(state.WR_PEND);
    ASSERT_EQ(state.IMG_LEN, 232);
    ASSERT_EQ(state.RX_LEN, 40);
    ASSERT_TRUE(state.LOADING);
    port.calls.clear();
    port.written.clear();
    log.clear();
    formCreate();
    EXPECT_EQ(port.calls, (QStringList{"name COM1", "open"}));
    EXPECT_EQ(log, (QStringList{"PlacePanels", "ClearIndication"}));
    EXPECT_EQ(state.LINK_CNT, 0);
    EXPECT_EQ(state.FIND_CNT, 5);
    EXPECT_FALSE(state.WR_PEND);
    EXPECT_EQ(state.REG_CNT, 96);
    EXPECT_EQ(state.IMG_LEN, 192);
    EXPECT_EQ(state.RX_LEN, 0);
    EXPECT_FALSE(state.LOADING);
    // The speed and the interval are those of the list's start entry, 9600 and 500 ms.
    EXPECT_EQ(panel.PCSPD->currentText(), "9600");
    EXPECT_EQ(port.baudRate(), 9600);
    EXPECT_EQ(clock.interval(), 500);
    runExchange(1);
    EXPECT_EQ(port.written.size(), 1u);
}

TEST_F(LinkSettingsTest, NoPortAtAllStopsTheExchangeWithOneBox) {
    clock.start();
    formCreate();
    EXPECT_TRUE(comItems().isEmpty());
    EXPECT_EQ(panel.COM->currentIndex(), -1);
    EXPECT_EQ(port.portName(), "");
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(state.SEND_TIM);
    EXPECT_FALSE(clock.isActive());
    // Start-up goes on after the box.
    EXPECT_EQ(log, (QStringList{"PlacePanels", "ClearIndication"}));
    runExchange();
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(portErrorBoxes(), 1);
}

// The port is used by another program: an error at start-up; choosing a free port afterwards
// opens it without a box and the exchange starts on it.
TEST_F(LinkSettingsTest, BusyPortAtStartThenAFreeOneOpensAndTheExchangeStarts) {
    ports.names = {"COM1", "COM3"};
    port.missing = {"COM3"};
    formCreate();
    EXPECT_EQ(portErrorBoxes(), 1);
    EXPECT_FALSE(state.SEND_TIM);

    port.calls.clear();
    panel.COM->setCurrentIndex(0);
    EXPECT_EQ(port.calls, (QStringList{"close", "name COM1", "open"}));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(portErrorBoxes(), 1);
    runExchange();
    EXPECT_EQ(port.written.size(), 3u);
}

// Another port or speed may reach another controller: the exchange starts as after start-up,
// the images kept.
TEST_F(LinkSettingsTest, ChangingThePortOrTheSpeedRestartsTheExchange) {
    ports.names = {"COM1", "COM3"};
    formCreate();
    const auto change = [this](const char* what) {
        SCOPED_TRACE(what);
        bringAWriteDue();
        log.clear();
        port.calls.clear();
        if (QString::fromUtf8(what) == "port")
            panel.COM->setCurrentIndex(0);
        else
            panel.PCSPD->setCurrentText("19200");
        EXPECT_EQ(port.calls.front(), "close");
        EXPECT_EQ(port.calls.back(), "open");
        EXPECT_EQ(state.LINK_CNT, 0);
        EXPECT_FALSE(state.WR_PEND);
        EXPECT_EQ(state.REG_CNT, MAP_96.REG_CNT);
        EXPECT_EQ(state.FIND_CNT, Exchange::FIND_REPLIES);
        EXPECT_TRUE(state.SEND_TIM);
        EXPECT_EQ(state.SET_IMG[41], 15) << "the images are kept";
        EXPECT_EQ(log, QStringList{"ClearIndication"});
        EXPECT_EQ(portErrorBoxes(), 0);
    };
    change("port");
    change("speed");
}

TEST_F(LinkSettingsTest, ChangingToAPortThatFailsStopsTheExchangeWithOneBox) {
    ports.names = {"COM1", "COM3"};
    formCreate();
    clock.start();
    bringTheLinkUp();  // a request answered is in flight
    log.clear();
    port.missing = {"COM1"};
    panel.COM->setCurrentIndex(0);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(state.SEND_TIM);
    EXPECT_EQ(state.LINK_CNT, 0) << "the commands must refuse: there is no link";
    EXPECT_EQ(log, QStringList{"ClearIndication"});
    const std::size_t sent = port.written.size();
    exchange.tick();  // the request in flight is still evaluated, and nothing more is sent
    EXPECT_EQ(state.LINK_CNT, 0) << "its reply does not bring the link back";
    EXPECT_FALSE(clock.isActive());
    runExchange();
    EXPECT_EQ(port.written.size(), sent);
    EXPECT_EQ(portErrorBoxes(), 1);
}

// A request in flight when the port fails is still evaluated once: the clock keeps running
// for it.
TEST_F(LinkSettingsTest, FailedPortChangeLetsTheDueEvaluationRun) {
    ports.names = {"COM1", "COM3"};
    formCreate();
    clock.start();
    exchange.tick();  // a request goes out
    ASSERT_TRUE(state.TIMEOUT);
    port.failOpen = true;
    panel.COM->setCurrentIndex(0);
    EXPECT_TRUE(clock.isActive());
    exchange.tick();
    EXPECT_FALSE(state.TIMEOUT);
    EXPECT_FALSE(clock.isActive());
}

struct SpeedRow {
    QString item;
    int baud;
    int intervalMs;
};
void PrintTo(const SpeedRow& row, std::ostream* os) {
    *os << "Baud" << row.baud;
}

class SpeedList : public LinkSettingsTest, public ::testing::WithParamInterface<SpeedRow> {};

TEST_P(SpeedList, SetsTheBaudAndTheIntervalAndReopens) {
    const SpeedRow& row = GetParam();
    ports.names = {"COM1"};
    formCreate();
    // Start from another entry, so that every row is a change.
    panel.PCSPD->setCurrentIndex(row.item == "1200" ? 6 : 0);
    port.calls.clear();
    panel.PCSPD->setCurrentText(row.item);
    EXPECT_EQ(port.calls, (QStringList{"close", "baud " + QString::number(row.baud), "open"}));
    EXPECT_EQ(port.baudRate(), row.baud);
    EXPECT_EQ(clock.interval(), row.intervalMs);
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(state.SEND_TIM);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SpeedList,
    ::testing::Values(SpeedRow{"1200", 1200, 4000}, SpeedRow{"2400", 2400, 2000},
                      SpeedRow{"4800", 4800, 1000}, SpeedRow{"9600", 9600, 500},
                      SpeedRow{"19200", 19200, 500}, SpeedRow{"38400", 38400, 500},
                      SpeedRow{"57600", 57600, 500}),
    ::zarvo::test::CaseName());

// A speed at which the port opens starts the exchange afresh, also one a failure had stopped;
// one at which it does not changes nothing of the clock.
TEST_F(LinkSettingsTest, SpeedChangeRestartsTheClockWhenThePortOpens) {
    ports.names = {"COM1"};
    formCreate();
    clock.start();
    panel.PCSPD->setCurrentText("1200");
    EXPECT_TRUE(clock.isActive());
    EXPECT_EQ(clock.interval(), 4000);

    exchange.stopSending();
    ASSERT_FALSE(clock.isActive());
    panel.PCSPD->setCurrentText("19200");
    EXPECT_TRUE(clock.isActive());
    EXPECT_TRUE(state.SEND_TIM);
    EXPECT_EQ(clock.interval(), 500);
    EXPECT_EQ(port.baudRate(), 19200);

    exchange.stopSending();
    port.failOpen = true;
    panel.PCSPD->setCurrentText("9600");
    EXPECT_FALSE(clock.isActive());
    EXPECT_EQ(clock.interval(), 500);
}

// A speed the port cannot be reopened at is not reported at once; the next send tick reports
// it and stops the exchange.
TEST_F(LinkSettingsTest, SpeedChangeFailuresAreSilentUntilTheNextSend) {
    ports.names = {"COM1"};
    formCreate();
    port.failOpen = true;
    panel.PCSPD->setCurrentText("2400");
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(clock.interval(), 2000);
    EXPECT_EQ(portErrorBoxes(), 0);
    EXPECT_TRUE(state.SEND_TIM);
    runExchange();
    EXPECT_FALSE(state.SEND_TIM);
    EXPECT_EQ(portErrorBoxes(), 1);
}

TEST_F(LinkSettingsTest, RefusedSpeedLeavesTheIntervalAndThePortClosed) {
    ports.names = {"COM1"};
    formCreate();
    port.failBaud = true;
    port.calls.clear();
    panel.PCSPD->setCurrentText("1200");
    EXPECT_EQ(port.calls, (QStringList{"close", "baud 1200"}));
    EXPECT_EQ(clock.interval(), 500);
    EXPECT_EQ(portErrorBoxes(), 0);
}

TEST_F(LinkSettingsTest, SpeedChangeWithNoEntrySelectedOnlyReopens) {
    ports.names = {"COM1"};
    formCreate();
    port.calls.clear();
    panel.PCSPD->setCurrentIndex(-1);
    EXPECT_EQ(port.calls, (QStringList{"close", "open"}));
    EXPECT_EQ(port.baudRate(), 9600);
    EXPECT_EQ(clock.interval(), 500);
}

// While the operator has the speed list open, its changes are not applied; the port list has
// no such guard.
TEST_F(LinkSettingsTest, OpenSpeedListIgnoresChangesButOpenPortListDoesNot) {
    ports.names = {"COM1", "COM3"};
    formCreate();
    port.calls.clear();
    panel.PCSPD->showPopup();
    ASSERT_TRUE(panel.PCSPD->isDroppedDown());
    panel.PCSPD->setCurrentText("1200");
    EXPECT_TRUE(port.calls.isEmpty());
    EXPECT_EQ(clock.interval(), 500);
    panel.PCSPD->hidePopup();

    panel.COM->showPopup();
    ASSERT_TRUE(panel.COM->isDroppedDown());
    panel.COM->setCurrentIndex(0);
    EXPECT_EQ(port.calls, (QStringList{"close", "name COM1", "open"}));
    panel.COM->hidePopup();
}

// The guard must not swallow the operator's pick: the list closes before it reports the new
// entry, so an entry chosen in the open list is applied, with either style of list.
TEST_F(LinkSettingsTest, ASpeedPickedInTheOpenListIsAppliedAsTheListCloses) {
    ports.names = {"COM1"};
    formCreate();
    for (const char* styleName : {"Fusion", "Windows"}) {
        SCOPED_TRACE(styleName);
        std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
        ASSERT_NE(style, nullptr);
        panel.PCSPD->setStyle(style.get());
        panel.PCSPD->setCurrentIndex(3);
        port.calls.clear();
        panel.PCSPD->showPopup();
        ASSERT_TRUE(panel.PCSPD->isDroppedDown());
        QAbstractItemView* list = panel.PCSPD->view();
        list->setCurrentIndex(list->model()->index(0, 0));  // "1200", moved to in the list
        EXPECT_TRUE(port.calls.isEmpty()) << "moving in the open list changes nothing yet";
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        EXPECT_FALSE(panel.PCSPD->isDroppedDown());
        EXPECT_EQ(panel.PCSPD->currentText(), "1200");
        EXPECT_EQ(port.calls, (QStringList{"close", "baud 1200", "open"}));
        EXPECT_EQ(clock.interval(), 4000);
        panel.PCSPD->setStyle(nullptr);
    }
}

TEST_F(LinkSettingsTest, UnreadablePortListSkipsTheRestOfStartUp) {
    ports.fail = true;
    formCreate({"COM4"});
    EXPECT_EQ(dialogs.fileErrors, QStringList{"Ошибка обращения к системному реестру."});
    EXPECT_TRUE(port.calls.isEmpty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(portErrorBoxes(), 0);
    // The first send tick then meets the closed port.
    runExchange();
    EXPECT_FALSE(state.SEND_TIM);
    EXPECT_EQ(log, QStringList{"ClearIndication"});
    EXPECT_EQ(portErrorBoxes(), 1);
}

TEST_F(LinkSettingsTest, ClosingTheWindowClosesThePortOpenOrNot) {
    ports.names = {"COM1"};
    formCreate();
    session.close();
    EXPECT_FALSE(port.isOpen());
    session.close();
    EXPECT_EQ(port.calls.count("close"), 2);
    EXPECT_EQ(portErrorBoxes(), 0);
}

// The whole link on a real line: the port named on the command line is a socat pty, the far
// end reads the requests, and the cable is pulled (socat killed) while the exchange polls.
class PulledCable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pair.ready()) << "socat did not make the pty pair";
        view.record(exchange);
        logOfflineResets(exchange, log);
        deliverPortEvents(serial, exchange, clock, &clock);  // as the application wires them
        peer.setPortName(pair.far);
        ASSERT_TRUE(peer.open(QIODevice::ReadWrite));
    }

    test::PtyPair pair;
    QStringList log;
    ControlPanel panel;
    SerialPort serial;
    FakePortEnumerator ports;
    test::ExchangeRecorder view;
    Exchange exchange{serial, view};
    const CycleState& state = exchange.state();
    ExchangeClock clock{exchange};
    FakeDialogs dialogs;
    PortSession session{serial, ports, exchange, clock};
    LinkSettings link{*panel.COM, *panel.PCSPD, session, dialogs};
    QSerialPort peer;
};

TEST_F(PulledCable, StopsTheExchangeWithOneBoxAndClosesThePort) {
    const auto placePanels = [] {};
    FormCreate(session, exchange, placePanels, {pair.near});
    ASSERT_TRUE(serial.isOpen());
    clock.start();
    QByteArray requests;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            requests += peer.readAll();
            return requests.size() >= 16;  // two read requests of 8 bytes
        },
        5000));
    EXPECT_TRUE(requests.startsWith(QByteArray::fromHex("010300000060")));

    peer.close();
    pair.kill();
    ASSERT_TRUE(test::waitUntil([&] { return !state.SEND_TIM; }, 5000));
    // Long enough for the due evaluation and two more periods.
    test::runEventsFor(1500);

    EXPECT_FALSE(serial.isOpen());
    EXPECT_FALSE(clock.isActive());
    EXPECT_EQ(view.messageTexts(), QStringList{PORT_ERROR_TEXT});
    EXPECT_TRUE(dialogs.messages.empty());
    // The window stays usable: the port list still works, and closing the window is quiet.
    session.close();
    EXPECT_EQ(view.messages.size(), 1u);
}

}  // namespace
}  // namespace zarvo
