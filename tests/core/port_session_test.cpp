// SPDX-License-Identifier: GPL-3.0-or-later
// The port session without a window: what it opens at start-up, how it reopens a port that
// went away, the one place the exchange restarts, and what it publishes, on a fake port and
// port list and a real exchange and clock. The once-a-second attempts are driven by hand.
#include "link/port_session.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "link/exchange.h"
#include "link/exchange_clock.h"
#include "support/case_name.h"
#include "support/exchange_recorder.h"
#include "support/fake_serial_port.h"

namespace zarvo {
namespace {

using test::FakePortEnumerator;
using test::FakeSerialPort;

class PortSessionTest : public ::testing::Test {
protected:
    // Everything the session publishes goes to `log`, in order, one line each.
    PortSessionTest() {
        view.record(exchange);
        QObject::connect(&session, &PortSession::opened,
                         [this](const QString& port) { log << "opened " + port; });
        QObject::connect(&session, &PortSession::failed,
                         [this](const PortFailure& failure) { log << "failed " + failure.port; });
        QObject::connect(&session, &PortSession::listUnreadable,
                         [this] { log << "list unreadable"; });
        QObject::connect(&session, &PortSession::listChanged,
                         [this](const QStringList& names, const QString& current) {
                             log << "list " + names.join(',') + " at " + current;
                         });
        QObject::connect(&session, &PortSession::portChosen,
                         [this](const QString& port) { log << "port chosen " + port; });
        QObject::connect(&session, &PortSession::speedChosen,
                         [this](int index) { log << "speed chosen " + QString::number(index); });
        QObject::connect(&session, &PortSession::lineChosen, [this](const QString& port, int baud) {
            log << "line " + port + " " + QString::number(baud);
        });
        ports.names = {"ttyS0", "ttyS1", "ttyUSB0"};
        ports.adapters = {"ttyUSB0", "ttyUSB1"};
    }

    // The adapter is pulled out: its port closes, vanishes from the list and cannot be opened;
    // the next send fails and stops the exchange.
    void pullOut(const QString& name) {
        port.close();
        port.missing << name;
        ports.names.removeAll(name);
        exchange.tick();
    }
    void plugIn(const QString& name) {
        port.missing.removeAll(name);
        ports.names << name;
    }
    int portFailures() const {
        int n = 0;
        for (const ExchangeEvent& event : view.events)
            if (event.kind == ExchangeEvent::Kind::PortFailed) ++n;
        return n;
    }
    // Started on ttyUSB0, the link up for a while, then the adapter pulled out.
    void startThenPullOut() {
        ASSERT_TRUE(session.start());
        ASSERT_EQ(port.portName(), "ttyUSB0");
        pullOut("ttyUSB0");
        ASSERT_FALSE(exchange.isRunning());
        ASSERT_TRUE(session.isRetrying());
        log.clear();
        port.calls.clear();
    }

    FakeSerialPort port;
    FakePortEnumerator ports;
    test::ExchangeRecorder view;
    Exchange exchange{port, view};
    ExchangeClock clock{exchange};
    PortSession session{port, ports, exchange, clock};
    QStringList log;
};

struct StartRow {
    const char* name;
    QStringList named;
    RememberedLink remembered;
    QStringList missing;  // names that do not open
    QStringList calls;    // on the port
    QStringList log;      // what the session published
    bool sending;
};
void PrintTo(const StartRow& row, std::ostream* os) {
    *os << row.name;
}

class StartUp : public PortSessionTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(StartUp, OpensTheChosenPortAndPublishesWhatHappened) {
    const StartRow& row = GetParam();
    port.missing = row.missing;
    EXPECT_TRUE(session.start(row.named, row.remembered));
    EXPECT_EQ(port.calls, row.calls);
    EXPECT_EQ(log, row.log);
    EXPECT_EQ(exchange.isSending(), row.sending);
    EXPECT_EQ(portFailures(), row.sending ? 0 : 1) << "a port that does not open is reported";
    EXPECT_EQ(session.isRetrying(), !row.sending) << "and tried again";
    EXPECT_EQ(view.clears, 0) << "the offline indication is left to the start-up";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartUp,
    ::testing::Values(
        StartRow{"LastAdapter",
                 {},
                 {},
                 {},
                 {"name ttyUSB0", "open"},
                 {"list ttyS0,ttyS1,ttyUSB0 at ttyUSB0", "opened ttyUSB0"},
                 true},
        // Named on the command line: the operator's choice, remembered as one.
        StartRow{"NamedPort",
                 {"/dev/pts/7"},
                 {"ttyS0", -1},
                 {},
                 {"name /dev/pts/7", "open"},
                 {"port chosen /dev/pts/7", "list /dev/pts/7,ttyS0,ttyS1,ttyUSB0 at /dev/pts/7",
                  "opened /dev/pts/7"},
                 true},
        // The last run's port and speed: the speed set while the port is closed, the port
        // opened once; neither is a new choice of the port.
        StartRow{"RememberedPortAndSpeed",
                 {},
                 {"ttyS1", 4},
                 {},
                 {"baud 19200", "name ttyS1", "open"},
                 {"speed chosen 4", "list ttyS0,ttyS1,ttyUSB0 at ttyS1", "opened ttyS1"},
                 true},
        StartRow{"RememberedSpeedIsTheStartOne",
                 {},
                 {"", 3},
                 {},
                 {"name ttyUSB0", "open"},
                 {"list ttyS0,ttyS1,ttyUSB0 at ttyUSB0", "opened ttyUSB0"},
                 true},
        StartRow{"RememberedPortGone",
                 {},
                 {"/no/such/port", -1},
                 {},
                 {"name ttyUSB0", "open"},
                 {"list ttyS0,ttyS1,ttyUSB0 at ttyUSB0", "opened ttyUSB0"},
                 true},
        StartRow{"BusyPort",
                 {},
                 {},
                 {"ttyUSB0"},
                 {"name ttyUSB0", "open"},
                 {"list ttyS0,ttyS1,ttyUSB0 at ttyUSB0", "failed ttyUSB0"},
                 false}),
    test::CaseName());

TEST_F(PortSessionTest, UnreadableListLeavesThePortAloneButKeepsTheNamedChoice) {
    ports.fail = true;
    EXPECT_FALSE(session.start({"COM4"}, {"", 0}));
    EXPECT_EQ(log, (QStringList{"port chosen COM4", "speed chosen 0", "list unreadable"}));
    EXPECT_EQ(port.calls, QStringList{"baud 1200"});
    EXPECT_EQ(clock.interval(), 4000);
    EXPECT_TRUE(exchange.isSending()) << "the first send tick reports the closed port";
    exchange.tick();
    EXPECT_EQ(portFailures(), 1);
    EXPECT_TRUE(session.isRetrying());
}

TEST_F(PortSessionTest, RememberedPathThatExistsJoinsTheListAsANamedPort) {
    QTemporaryDir dir;
    const QString pty = dir.filePath("pty");
    ASSERT_TRUE(QFile(pty).open(QIODevice::WriteOnly));
    ASSERT_TRUE(session.start({}, {pty, -1}));
    EXPECT_EQ(port.portName(), pty);
    EXPECT_EQ(session.namedPorts(), QStringList{pty});
    EXPECT_EQ(log.front(), "list " + pty + ",ttyS0,ttyS1,ttyUSB0 at " + pty);
    EXPECT_FALSE(log.contains("port chosen " + pty)) << "already the remembered one";
}

// Away: one attempt per step, the same close and open of the same port, the list read on the
// first attempt and every LIST_EVERY after it, nothing published and nothing reported.
TEST_F(PortSessionTest, PortAwayIsTriedQuietlyAndTheListReadNowAndThen) {
    startThenPullOut();
    const int reads = ports.reads;
    for (int attempt = 0; attempt < 3 * PortSession::LIST_EVERY + 1; ++attempt) {
        session.retry();
        EXPECT_EQ(ports.reads - reads, attempt / PortSession::LIST_EVERY + 1) << attempt;
    }
    EXPECT_EQ(port.calls.count("close"), 16);
    EXPECT_EQ(port.calls.count("open"), 16);
    EXPECT_EQ(port.calls.size(), 32) << "the name stays ttyUSB0";
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(portFailures(), 1);
    EXPECT_FALSE(exchange.isSending());
    EXPECT_TRUE(session.isRetrying());
}

// Back: the list read and published with it, the exchange restarted once as after start-up,
// the attempts over.
TEST_F(PortSessionTest, PortBackRestartsTheExchangeOnceAndEndsTheAttempts) {
    startThenPullOut();
    session.retry();
    plugIn("ttyUSB0");
    const int clears = view.clears;
    const int reads = ports.reads;
    session.retry();
    EXPECT_EQ(port.calls.mid(2), (QStringList{"close", "open"}));
    EXPECT_EQ(log, (QStringList{"list ttyS0,ttyS1,ttyUSB0 at ttyUSB0", "opened ttyUSB0"}));
    EXPECT_EQ(ports.reads, reads + 1);
    EXPECT_TRUE(exchange.isSending());
    EXPECT_FALSE(exchange.linkUp());
    EXPECT_EQ(view.clears, clears + 1) << "the offline indication until the first accepted read";
    EXPECT_FALSE(session.isRetrying());
    session.retry();
    EXPECT_EQ(port.calls.size(), 4) << "no attempt while the exchange runs";
}

struct ReplacementRow {
    const char* name;
    QStringList named;
    QString plugged;   // comes into the list while the port is away
    QString reopened;  // the port the session ends up on
    QStringList log;   // what the session published meanwhile
};
void PrintTo(const ReplacementRow& row, std::ostream* os) {
    *os << row.name;
}

class Replacement : public PortSessionTest, public ::testing::WithParamInterface<ReplacementRow> {};

// At a list-due attempt, a port gone gives way to the last USB adapter present; a built-in
// port is no stand-in, and a port named on the command line is only tried as it is.
TEST_P(Replacement, TakesTheLastAdapterOnlyForAPortThatIsGoneAndNotNamed) {
    const ReplacementRow& row = GetParam();
    ASSERT_TRUE(session.start(row.named));
    pullOut(row.named.isEmpty() ? QString("ttyUSB0") : row.named.first());
    session.retry();
    plugIn(row.plugged);
    log.clear();
    for (int attempt = 1; attempt <= PortSession::LIST_EVERY; ++attempt) session.retry();
    EXPECT_EQ(port.portName(), row.reopened);
    const bool replaced = row.reopened == row.plugged;
    EXPECT_EQ(exchange.isSending(), replaced);
    EXPECT_EQ(session.isRetrying(), !replaced);
    // The list shown as the name changes, and again once the port is open.
    EXPECT_EQ(log, row.log) << "a port taken by itself is no choice of the operator's";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Replacement,
    ::testing::Values(ReplacementRow{"AdapterUnderANewName",
                                     {},
                                     "ttyUSB1",
                                     "ttyUSB1",
                                     {"list ttyS0,ttyS1,ttyUSB1 at ttyUSB1",
                                      "list ttyS0,ttyS1,ttyUSB1 at ttyUSB1", "opened ttyUSB1"}},
                      ReplacementRow{"OnlyABuiltInPort", {}, "ttyS2", "ttyUSB0", {}},
                      ReplacementRow{"NamedPort", {"ttyUSB0"}, "ttyUSB1", "ttyUSB0", {}}),
    test::CaseName());

// A request in flight when the port fails is evaluated first; the attempts start after it.
TEST_F(PortSessionTest, AttemptsWaitForTheDueEvaluation) {
    ASSERT_TRUE(session.start());
    exchange.tick();  // a request goes out
    port.close();
    port.missing << "ttyUSB0";
    exchange.receiveFailed();
    EXPECT_FALSE(exchange.isSending());
    EXPECT_FALSE(session.isRetrying());
    session.retry();
    EXPECT_EQ(port.calls.count("open"), 1) << "no attempt while the evaluation is due";
    exchange.tick();
    EXPECT_TRUE(session.isRetrying());
}

struct PickRow {
    const char* name;
    bool speed;         // a speed picked, else a port
    bool afterFailure;  // the exchange had stopped on a failure
    bool opens;
    QStringList log;
    bool sending;
    int failures;  // port failures reported by the exchange, in all
};
void PrintTo(const PickRow& row, std::ostream* os) {
    *os << row.name;
}

class Pick : public PortSessionTest, public ::testing::WithParamInterface<PickRow> {};

// The operator's pick: the port reopened, the exchange restarted as after start-up when it
// opens (also one that a failure had stopped); a port that fails is reported, a speed that
// fails is not. Every pick is published as the line chosen.
TEST_P(Pick, RestartsTheExchangeWhenThePortOpens) {
    const PickRow& row = GetParam();
    ASSERT_TRUE(session.start());
    if (row.afterFailure) pullOut("ttyUSB0");
    port.missing = row.opens ? QStringList{} : QStringList{"ttyS1", "ttyUSB0"};
    const int clears = view.clears;
    log.clear();
    port.calls.clear();
    if (row.speed) {
        session.chooseSpeed(0);
        EXPECT_EQ(port.calls, (QStringList{"close", "baud 1200", "open"}));
        EXPECT_EQ(clock.interval(), 4000);
        EXPECT_EQ(session.speedIndex(), 0);
    } else {
        session.choosePort("ttyS1");
        EXPECT_EQ(port.calls, (QStringList{"close", "name ttyS1", "open"}));
    }
    EXPECT_EQ(log, row.log);
    EXPECT_EQ(exchange.isSending(), row.sending);
    EXPECT_FALSE(exchange.linkUp());
    EXPECT_EQ(portFailures(), row.failures);
    EXPECT_EQ(view.clears, clears + (row.opens || !row.speed ? 1 : 0));
    EXPECT_EQ(session.isRetrying(), !row.sending);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Pick,
    ::testing::Values(
        PickRow{"PortOpens",
                false,
                false,
                true,
                {"opened ttyS1", "port chosen ttyS1", "line ttyS1 9600"},
                true,
                0},
        PickRow{"PortOpensAfterAFailure",
                false,
                true,
                true,
                {"opened ttyS1", "port chosen ttyS1", "line ttyS1 9600"},
                true,
                1},
        PickRow{"PortFails",
                false,
                false,
                false,
                {"failed ttyS1", "port chosen ttyS1", "line ttyS1 9600"},
                false,
                1},
        PickRow{"SpeedOpens",
                true,
                false,
                true,
                {"opened ttyUSB0", "speed chosen 0", "line ttyUSB0 1200"},
                true,
                0},
        PickRow{"SpeedOpensAfterAFailure",
                true,
                true,
                true,
                {"opened ttyUSB0", "speed chosen 0", "line ttyUSB0 1200"},
                true,
                1},
        // Silent: the exchange still sends, and its next send tick reports the closed port.
        PickRow{"SpeedFails",
                true,
                false,
                false,
                {"failed ttyUSB0", "speed chosen 0", "line ttyUSB0 1200"},
                true,
                0}),
    test::CaseName());

TEST_F(PortSessionTest, SpeedOutsideTheTableOnlyReopens) {
    ASSERT_TRUE(session.start());
    port.calls.clear();
    session.chooseSpeed(-1);
    EXPECT_EQ(port.calls, (QStringList{"close", "open"}));
    EXPECT_EQ(port.baudRate(), 9600);
    EXPECT_EQ(clock.interval(), 500);
    EXPECT_EQ(session.speedIndex(), -1);
}

TEST_F(PortSessionTest, RefusedSpeedLeavesThePortClosedAndTheInterval) {
    ASSERT_TRUE(session.start());
    port.failBaud = true;
    port.calls.clear();
    session.chooseSpeed(1);
    EXPECT_EQ(port.calls, (QStringList{"close", "baud 2400"}));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(clock.interval(), 500);
    EXPECT_TRUE(exchange.isSending());
    EXPECT_EQ(portFailures(), 0);
}

// Closing the window ends the attempts for good: a failure afterwards starts none.
TEST_F(PortSessionTest, CloseEndsTheAttemptsForGood) {
    startThenPullOut();
    session.close();
    EXPECT_FALSE(session.isRetrying());
    EXPECT_FALSE(port.isOpen());
    plugIn("ttyUSB0");
    session.choosePort("ttyUSB0");
    ASSERT_TRUE(exchange.isSending());
    port.missing << "ttyS0";
    session.choosePort("ttyS0");
    EXPECT_FALSE(exchange.isSending());
    EXPECT_FALSE(session.isRetrying());
    session.close();
    EXPECT_EQ(port.calls.count("close"), 4) << "closing a closed port is quiet";
}

}  // namespace
}  // namespace zarvo
