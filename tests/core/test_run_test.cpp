// SPDX-License-Identifier: GPL-3.0-or-later
// The functional test's observation, without a window: which points the change between two
// accepted images shows, the delay of an output from its start or stop (time given by the
// test), the engineer's decisions and retests, and the record lines that rebuild it all.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <ostream>

#include "journal/test_run.h"
#include "support/case_name.h"

namespace zarvo {
namespace {

// Drives a TestRun by hand: a test changes bits in the fixture's image, hands the image over with
// read() at a chosen time, and checks the status of the points and the lines the run gave out. The
// image keeps its bits between reads, so a point is seen through what changed since the read
// before. All times are offsets from this moment, so no test waits or depends on the clock. Below
// the fixture's tests, two small groups check the tolerance for a measured delay and the written
// form of a time.
const QDateTime T0(QDate(2025, 3, 14), QTime(10, 0), Qt::OffsetFromUTC, 3 * 3600);

// Milliseconds are the finest step: at(4.5) is 4500 ms after T0, and anything smaller is cut off
// by the cast.
QDateTime at(double seconds) {
    return T0.addMSecs(static_cast<qint64>(seconds * 1000));
}

// Changes one bit and keeps the rest of the register, so that a read shows only the change the
// test is about.
void setBit(Image& image, int reg, std::uint16_t bit, bool on) {
    const std::uint16_t value = registerValue(image, reg);
    setRegisterValue(image, reg, on ? value | bit : value & ~bit);
}

class TestRunFixture : public ::testing::Test {
protected:
    // Leaves the run planned and with a first image in which no input, output or fault is on.
    // Later reads are compared with that image, so the order begin, replan, read matters. The
    // header and plan are held back at this point: `lines` is still empty when a test starts.
    void SetUp() override {
        image[lowByteOf(MODULE_COUNT_REG)] = 3;
        setRegisterValue(image, FIRMWARE_REG, 0x0305);
        // Module 1: a fan (type 4), one drive, monitored; on after 3 s, off after 2 s.
        setRegisterValue(image, CONFIG_REG(1), 4);
        setRegisterValue(image, DELAY_ON(1, 0), 3);
        setRegisterValue(image, DELAY_OFF(1, 0), 2);
        TestHeader header;
        header.started = T0;
        header.port = QStringLiteral("/dev/ttyUSB0");
        header.address = 1;
        header.firmware = QStringLiteral("3.05");
        header.modules = 3;
        header.delayUnit = QStringLiteral("с");
        run.begin(header);
        run.replan(image, T0);
        run.readAccepted(image, T0);
    }

    // Hands over the image as it stands, so the bits must be set before the call.
    void read(double seconds) { run.readAccepted(image, at(seconds)); }

    std::vector<QString> types() const {
        std::vector<QString> t;
        for (const QJsonObject& line : lines) t.push_back(line.value("type").toString());
        return t;
    }

    Image image{};
    std::vector<QJsonObject> lines;
    // Declared after `lines`, which the callback fills: members are built in order and destroyed
    // in reverse, so the vector exists for as long as the run does.
    TestRun run{[this](const QJsonObject& line) { lines.push_back(line); }};
};

TEST_F(TestRunFixture, OutputDelaysAreMeasuredFromTheConfirmedStartAndStop) {
    run.runCommandConfirmed(CMD_ON, at(1));
    read(2);  // nothing yet
    setBit(image, OUTPUT_REG(1), OUTPUT_BIT(0), true);
    // The delay ends at the read that first shows the output: 4.5 - 1 = 3.5 s, even though 3 is
    // configured. The read at 2 s showed no change and so ended nothing.
    read(4.5);
    PointStatus on = run.status("m1.out1.on");
    EXPECT_EQ(on.state, PointState::Observed);
    EXPECT_EQ(on.seen, QStringLiteral("включён"));
    EXPECT_EQ(on.observedAt, at(4.5));
    ASSERT_TRUE(on.measured.has_value());
    EXPECT_DOUBLE_EQ(*on.measured, 3.5);

    run.runCommandConfirmed(CMD_OFF, at(10));
    setBit(image, OUTPUT_REG(1), OUTPUT_BIT(0), false);
    read(12.4);
    const PointStatus off = run.status("m1.out1.off");
    EXPECT_EQ(off.state, PointState::Observed);
    ASSERT_TRUE(off.measured.has_value());
    // Measured from the stop, 12.4 - 10. A tolerance is used because 2.4 has no exact binary form,
    // unlike 3.5 above.
    EXPECT_NEAR(*off.measured, 2.4, 1e-9);

    // The header and the plan waited for the start, then came first.
    EXPECT_EQ(types(),
              (std::vector<QString>{"header", "plan", "start", "observed", "stop", "observed"}));
    EXPECT_EQ(lines[2].value("source").toString(), QStringLiteral("command"));
    EXPECT_EQ(lines[3].value("id").toString(), QStringLiteral("m1.out1.on"));
    EXPECT_DOUBLE_EQ(lines[3].value("measured").toDouble(), 3.5);
    // The written time is cut to whole seconds, 4.5 becoming :04, while the measured delay keeps
    // its fraction.
    EXPECT_EQ(lines[3].value("at").toString(), QStringLiteral("2025-03-14T10:00:04+03:00"));
}

TEST_F(TestRunFixture, AStartWhileRunningKeepsTheFirst) {
    run.runCommandConfirmed(CMD_ON, at(1));
    run.runCommandConfirmed(CMD_ON, at(2));
    setBit(image, OUTPUT_REG(1), OUTPUT_BIT(0), true);
    // 4 - 1 = 3 s; counted from the second command it would be 2.
    read(4);
    EXPECT_DOUBLE_EQ(*run.status("m1.out1.on").measured, 3.0);
}

TEST_F(TestRunFixture, CommandSignalsStartAndStop) {
    setBit(image, INPUT_REG(0), COMMAND_SIGNAL_BIT(0), true);  // "Пуск СК"
    // A signal has no confirmation of its own, so the time of the read that shows it counts as the
    // start: the output seen at 4.2 s gives 3.2 s.
    read(1);
    setBit(image, OUTPUT_REG(1), OUTPUT_BIT(0), true);
    read(4.2);
    EXPECT_NEAR(*run.status("m1.out1.on").measured, 3.2, 1e-9);
    EXPECT_EQ(run.status("m0.signal1").state, PointState::Observed);
    setBit(image, INPUT_REG(0), U_INPUT_BIT(1), true);  // "Стоп U"
    // The start signal is still on in this image. Only its rise counted, so the stop takes effect
    // and the delay runs from here: 7 - 5 = 2 s.
    read(5);
    setBit(image, OUTPUT_REG(1), OUTPUT_BIT(0), false);
    read(7);
    EXPECT_NEAR(*run.status("m1.out1.off").measured, 2.0, 1e-9);
    EXPECT_EQ(run.status("m0.signal4").state, PointState::Observed);
    std::vector<QString> starts;
    for (const QJsonObject& line : lines) {
        if (line.value("type") == QLatin1String("start"))
            starts.push_back(line.value("source").toString());
    }
    // One start in all, although the signal stayed on through three more reads.
    EXPECT_EQ(starts, std::vector<QString>{"signal"});
}

TEST_F(TestRunFixture, AnInputOfAStartSourceStartsTheModule) {
    // An input of a module that starts none is no start.
    setBit(image, INPUT_REG(2), INPUT_BIT(0), true);
    read(0.2);
    EXPECT_FALSE(run.startedAt().has_value());
    // The mask of module 1 names its start sources by bit, so bit 2 stands for module 2.
    setRegisterValue(image, START_MASK_REG(1), 1u << 2);  // module 2 starts module 1
    // The mask is read in first by itself, so that the next read shows nothing but the input's
    // rise.
    read(0.5);
    // Another input than the one above, which is already on and could not rise again. INPUT_BIT
    // counts from zero and the ids from one, so this is in4.
    setBit(image, INPUT_REG(2), INPUT_BIT(3), true);
    read(1);
    setBit(image, OUTPUT_REG(1), OUTPUT_BIT(0), true);
    read(4);
    ASSERT_TRUE(run.startedAt().has_value());
    EXPECT_EQ(*run.startedAt(), at(1));
    // The start is the read at 1 s that showed the input, so 4 - 1 = 3 s.
    EXPECT_DOUBLE_EQ(*run.status("m1.out1.on").measured, 3.0);
    EXPECT_EQ(run.status("m2.in4.active").state, PointState::Observed);
}

TEST_F(TestRunFixture, AnOutputWithoutAStartIsSeenUnmeasured) {
    setBit(image, OUTPUT_REG(1), OUTPUT_BIT(0), true);
    read(1);
    const PointStatus on = run.status("m1.out1.on");
    EXPECT_EQ(on.state, PointState::Observed);
    EXPECT_FALSE(on.measured.has_value());
    // The key is left out when nothing was measured, so a reader can tell that from a delay of
    // zero.
    EXPECT_FALSE(lines.back().contains("measured"));
}

TEST_F(TestRunFixture, InputsAreSeenBothWaysButNotThroughAFault) {
    setBit(image, INPUT_REG(1), INPUT_BIT(2), true);
    // Set before the same read as the input, so the change to active arrives together with the
    // fault and doesn't count.
    setBit(image, FAULT_REG(1), INPUT_FAULT_BIT(2), true);
    read(1);
    EXPECT_EQ(run.status("m1.in3.active").state, PointState::NotChecked);
    setBit(image, FAULT_REG(1), INPUT_FAULT_BIT(2), false);
    // Switched off along with the fault, so that the input can rise once more in a read without a
    // fault.
    setBit(image, INPUT_REG(1), INPUT_BIT(2), false);
    read(2);
    setBit(image, INPUT_REG(1), INPUT_BIT(2), true);
    read(3);
    EXPECT_EQ(run.status("m1.in3.active").state, PointState::Observed);
    EXPECT_EQ(run.status("m1.in3.active").seen, QStringLiteral("вкл."));
    setBit(image, INPUT_REG(1), INPUT_BIT(2), false);
    read(4);
    EXPECT_EQ(run.status("m1.in3.inactive").state, PointState::Observed);
    // The fault and its end showed on the module's state lamp.
    EXPECT_EQ(run.status("m1.norm").state, PointState::Observed);
    EXPECT_EQ(run.status("m1.norm").seen, QStringLiteral("норма после неисправности"));
}

TEST_F(TestRunFixture, TheFirstReadAfterALostLinkIsABaseline) {
    // Drops the image to compare with. The input changed while nobody was reading, so the next
    // read may not show it as an event.
    run.linkLost();
    setBit(image, INPUT_REG(1), INPUT_BIT(0), true);
    read(1);
    EXPECT_EQ(run.status("m1.in1.active").state, PointState::NotChecked);
}

TEST_F(TestRunFixture, DriveFeedbackAndFaultWhereMonitored) {
    setBit(image, OUTPUT_REG(1), OUTPUT_BIT(0), true);
    read(1);
    EXPECT_EQ(run.status("m1.feedback1").state, PointState::NotChecked) << "one read is no answer";
    // The output has now been on without a fault for a second read, and that counts as the drive's
    // feedback.
    read(2);
    EXPECT_EQ(run.status("m1.feedback1").state, PointState::Observed);
    setBit(image, FAULT_REG(1), OUTPUT_FAULT_BIT(0), true);
    read(3);
    EXPECT_EQ(run.status("m1.fault1").state, PointState::Observed);
    EXPECT_EQ(run.status("m1.fault1").seen, QStringLiteral("неисправность"));
}

TEST_F(TestRunFixture, DecisionsRetestsAndHistory) {
    setBit(image, INPUT_REG(1), INPUT_BIT(0), true);
    read(1);
    // The fourth argument is the deficiency and the third the comment; either may be empty.
    run.judge("m1.in1.active", PointResult::Fail, "", QStringLiteral("датчик не подключён"), at(2));
    EXPECT_EQ(run.status("m1.in1.active").state, PointState::Failed);
    // Seen again after the repair: observed anew, then passed as the retest.
    setBit(image, INPUT_REG(1), INPUT_BIT(0), false);
    // Still on, the input would show no change, so it has to fall before it can be seen active
    // again. This read also marks the inactive point as seen.
    read(3);
    setBit(image, INPUT_REG(1), INPUT_BIT(0), true);
    read(4);
    EXPECT_EQ(run.status("m1.in1.active").state, PointState::Observed);
    // A failed point seen again is merely observed; it takes a new decision to pass it. The
    // failure stays in the history, and this entry gets retest 1.
    run.judge("m1.in1.active", PointResult::Pass, QStringLiteral("после ремонта"), "", at(5));
    const PointStatus s = run.status("m1.in1.active");
    EXPECT_EQ(s.state, PointState::Passed);
    // Fatal, because the two entries are indexed next.
    ASSERT_EQ(s.history.size(), 2u);
    EXPECT_EQ(s.history[0].deficiency, QStringLiteral("датчик не подключён"));
    EXPECT_EQ(s.history[0].retest, 0);
    EXPECT_EQ(s.history[1].retest, 1);
    EXPECT_EQ(s.history[1].at, at(5));
    // Passed, it is not seen again.
    const std::size_t written = lines.size();
    setBit(image, INPUT_REG(1), INPUT_BIT(0), false);
    read(6);
    setBit(image, INPUT_REG(1), INPUT_BIT(0), true);
    read(7);
    EXPECT_EQ(run.status("m1.in1.active").state, PointState::Passed);
    EXPECT_EQ(lines.size(), written) << "nor the inactive point, seen before";

    // A point can be skipped without having been seen.
    run.judge("m1.in5.active", PointResult::Skipped, QStringLiteral("вход не подключён"), "",
              at(8));
    EXPECT_EQ(run.status("m1.in5.active").state, PointState::Skipped);
    const QJsonObject skipped = lines.back();
    EXPECT_EQ(skipped.value("result").toString(), QStringLiteral("skipped"));
    EXPECT_EQ(skipped.value("comment").toString(), QStringLiteral("вход не подключён"));
    // An empty deficiency is left out of the line, not written as an empty string.
    EXPECT_FALSE(skipped.contains("deficiency"));
}

TEST_F(TestRunFixture, TheRecordRebuildsTheRunAndASettingsChangeReopens) {
    run.runCommandConfirmed(CMD_ON, at(1));
    setBit(image, OUTPUT_REG(1), OUTPUT_BIT(0), true);
    read(4);
    run.judge("m1.out1.on", PointResult::Pass, "", "", at(5));
    setBit(image, INPUT_REG(1), INPUT_BIT(1), true);
    read(6);

    // Made without a callback: the replayed lines are taken in and not written anywhere.
    TestRun again;
    again.replay(lines);
    EXPECT_EQ(again.header().port, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(again.header().started, T0);
    EXPECT_EQ(again.points(), run.points());
    // Compares each point of the plan, including those nothing happened to, so a replay that marks
    // too much fails as well.
    for (const TestPoint& p : run.points()) {
        const PointStatus a = run.status(p.id);
        const PointStatus b = again.status(p.id);
        EXPECT_EQ(a.state, b.state) << p.id.toStdString();
        EXPECT_EQ(a.seen, b.seen) << p.id.toStdString();
        EXPECT_EQ(a.measured, b.measured) << p.id.toStdString();
        EXPECT_EQ(a.history.size(), b.history.size()) << p.id.toStdString();
    }
    EXPECT_TRUE(again.startedAt().has_value());

    // The switch-on delay changed since: that point is open again, its history kept.
    setRegisterValue(image, DELAY_ON(1, 0), 6);
    // The delay went from 3 to 6, which changes only this output's switch-on point. Its state is
    // reset while the earlier pass stays in the history, so a new decision counts as a retest.
    const QStringList reopened = run.replan(image, at(7));
    EXPECT_EQ(reopened, QStringList{"m1.out1.on"});
    EXPECT_EQ(run.status("m1.out1.on").state, PointState::NotChecked);
    EXPECT_EQ(run.status("m1.out1.on").history.size(), 1u);
    EXPECT_EQ(lines.back().value("type").toString(), QStringLiteral("plan"));
    EXPECT_EQ(run.point("m1.out1.on")->configured, 6);
    EXPECT_TRUE(run.replan(image, at(8)).isEmpty()) << "the same plan is not written twice";
}

TEST_F(TestRunFixture, TheDelayUnitIsChosenUntilTheTestHasBegun) {
    EXPECT_TRUE(lines.empty());
    // Allowed because no event has come yet. The plan is worded anew from the same image: the
    // register's 3 now reads as 3 × 0,1 s.
    ASSERT_TRUE(run.setDelayUnit(QStringLiteral("0,1 с"), image, at(1)));
    EXPECT_EQ(run.point("m1.out1.on")->expected, QStringLiteral("включён через 3 × 0,1 с"));
    // Before the first event a change of the settings reopens nothing: only its plan is kept.
    setRegisterValue(image, DELAY_ON(1, 0), 6);
    EXPECT_TRUE(run.replan(image, at(1.5)).isEmpty());
    // The first event: the header and plan held so far are written ahead of the start, and the
    // unit is fixed from here on.
    run.runCommandConfirmed(CMD_ON, at(2));
    EXPECT_FALSE(run.setDelayUnit(QStringLiteral("с"), image, at(3)));
    EXPECT_EQ(types(), (std::vector<QString>{"header", "plan", "start"}));
    // The held header carries the unit chosen last, not the one begin() was given. The plan is
    // likewise the latest, with the delay of 6, and there is a single plan line although three
    // were made.
    EXPECT_EQ(lines[0].value("delayUnit").toString(), QStringLiteral("0,1 с"));
    EXPECT_TRUE(lines[1].value("reopened").toArray().isEmpty());
    EXPECT_EQ(run.point("m1.out1.on")->configured, 6);
}

// `measured`, `unit` and `poll` are in seconds; `configured` is a count of units, so 50 with a
// unit of 0.1 means 5 s.
struct Agreement {
    const char* name;
    double measured;
    int configured;
    double unit;
    double poll;
    bool agrees;
};
// Lets GoogleTest print the case by name where it would otherwise dump the bytes of the struct.
void PrintTo(const Agreement& a, std::ostream* os) {
    *os << a.name;
}

class DelayAgreement : public ::testing::TestWithParam<Agreement> {};

TEST_P(DelayAgreement, WithinOnePollAndOneUnit) {
    const Agreement& a = GetParam();
    EXPECT_EQ(delayAgrees(a.measured, a.configured, a.unit, a.poll), a.agrees);
}

// The limits lie one poll plus one unit either side of the configured delay, and are themselves
// allowed. For 5 s with a poll of 0.5 s that is 3.5 to 6.5 s; in tenths, 5 + 0.5 + 0.1 = 5.6 s
// still agrees and 5.7 s doesn't. A slow line widens the range: with a poll of 4 s, 9 s is within
// 5 ± 5.
INSTANTIATE_TEST_SUITE_P(Cases, DelayAgreement,
                         ::testing::Values(Agreement{"exact", 5.0, 5, 1.0, 0.5, true},
                                           Agreement{"late_at_limit", 6.5, 5, 1.0, 0.5, true},
                                           Agreement{"late_beyond", 6.6, 5, 1.0, 0.5, false},
                                           Agreement{"early_at_limit", 3.5, 5, 1.0, 0.5, true},
                                           Agreement{"early_beyond", 3.4, 5, 1.0, 0.5, false},
                                           Agreement{"slow_line", 9.0, 5, 1.0, 4.0, true},
                                           Agreement{"tenths", 5.6, 50, 0.1, 0.5, true},
                                           Agreement{"tenths_late", 5.7, 50, 0.1, 0.5, false},
                                           Agreement{"zero_delay", 0.4, 0, 1.0, 0.5, true}),
                         ::zarvo::test::CaseName());

// The offset is always written in figures. -5 * 3600 - 1800 s becomes -05:30, its minutes taking
// the sign of the hours, and UTC becomes +00:00 where Qt's own ISO format would end in Z.
TEST(RecordTime, LocalWithItsOffset) {
    EXPECT_EQ(recordTime(T0), QStringLiteral("2025-03-14T10:00:00+03:00"));
    const QDateTime west(QDate(2025, 1, 2), QTime(8, 5, 9), Qt::OffsetFromUTC, -5 * 3600 - 1800);
    EXPECT_EQ(recordTime(west), QStringLiteral("2025-01-02T08:05:09-05:30"));
    EXPECT_EQ(recordTime(QDateTime(QDate(2025, 1, 2), QTime(0, 0), Qt::UTC)),
              QStringLiteral("2025-01-02T00:00:00+00:00"));
}

}  // namespace
}  // namespace zarvo
