// SPDX-License-Identifier: GPL-3.0-or-later
// The functional test's plan from the controller's settings: for every drive configuration
// the field table offers, which points a module gets, with its delays; the modules the
// controller reports; the relays its options select; and what a change of the settings
// reopens.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "image/field_captions.h"
#include "image/list_items.h"
#include "journal/test_plan.h"
#include "support/case_name.h"

namespace zarvo {
namespace {

// Builds controller images in memory, turns them into plans with testPlan and compares ids, delays
// and wording with expectations worked out in the tests. Each test starts from controller(),
// switches on what it needs through configure() or single registers, then looks points up with
// idsOf() or find(). The replanning suite makes two plans from images that differ in one setting
// and hands both to reopenedPoints. No image or plan outlives its test, so the tests can run in
// any order. Delays are read in the first unit delayUnits() offers unless a test picks another.
const DelayUnit& seconds() {
    return delayUnits().front();
}

// A controller with `modules` modules and every summary-relay option off.
Image controller(int modules) {
    // Value-initialised, so registers not written below stay zero: drive type 0 and no delays.
    Image image{};
    image[lowByteOf(MODULE_COUNT_REG)] = static_cast<std::uint8_t>(modules);
    setRegisterValue(image, FIRMWARE_REG, 0x0305);
    // Covers all MODULE_COUNT modules and not just the `modules` reported, so a test can switch on
    // one option of an unreported module and know the others are off.
    for (int k = 0; k < MODULE_COUNT; ++k) {
        std::uint16_t config = 0;
        // The bits are inverted: a set bit turns the option off. A zero configuration would select
        // all four relays.
        for (int r = 0; r < 4; ++r) config |= RELAY_OPTION_OFF_BIT(r);
        setRegisterValue(image, CONFIG_REG(k), config);
    }
    return image;
}

// Replaces the drive fields of module k and keeps the other bits, among them the relay options
// controller() turned off. Monitoring is stored inverted, so `monitored` leaves MONITORING_OFF_BIT
// clear.
void configure(Image& image, int k, std::uint8_t type, bool two, bool monitored) {
    std::uint16_t config = registerValue(image, CONFIG_REG(k));
    // The old fields are cleared before the new ones are or-ed in; otherwise going from type 4 to
    // type 0 would leave 4 in place.
    config = static_cast<std::uint16_t>(
        (config & ~(DRIVE_TYPE_BITS | TWO_DRIVES_BIT | MONITORING_OFF_BIT)) | type |
        (two ? TWO_DRIVES_BIT : 0) | (monitored ? 0 : MONITORING_OFF_BIT));
    setRegisterValue(image, CONFIG_REG(k), config);
}

// Keeps the plan's order, so comparing the result checks the sequence of the points as well as
// their presence.
std::vector<QString> idsOf(const std::vector<TestPoint>& plan, int module) {
    std::vector<QString> ids;
    for (const TestPoint& p : plan) {
        if (p.module == module) ids.push_back(p.id);
    }
    return ids;
}

// Null when no point has the id. The pointer leads into `plan` and is valid only as long as that
// vector lives unchanged.
const TestPoint* find(const std::vector<TestPoint>& plan, const QString& id) {
    const auto it =
        std::find_if(plan.begin(), plan.end(), [&id](const TestPoint& p) { return p.id == id; });
    return it == plan.end() ? nullptr : &*it;
}

struct DriveConfig {
    DriveType type;
    bool two;
    bool monitored;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The int cast
// makes the code print as a number, not as a character.
void PrintTo(const DriveConfig& c, std::ostream* os) {
    *os << "type" << int(c.type.code) << (c.two ? "_two" : "_one")
        << (c.monitored ? "_monitored" : "_unmonitored");
}

// Four configurations for each row of the type table, so a type added to the table is tested
// without a change here.
std::vector<DriveConfig> everyDriveConfig() {
    std::vector<DriveConfig> configs;
    for (const DriveType& type : DRIVE_TYPE_TABLE) {
        for (bool two : {false, true}) {
            for (bool monitored : {false, true}) configs.push_back({type, two, monitored});
        }
    }
    return configs;
}

class DriveConfigPlan : public ::testing::TestWithParam<DriveConfig> {};

// The expected ids are put together in plan order: inputs, outputs, feedback and fault, then
// state. Type 4 with two monitored drives gives 10 + 4 + 4 + 1 = 19 ids; type 0 gives 11 whatever
// its other flags say.
TEST_P(DriveConfigPlan, ModuleGetsItsInputsOutputsDrivesAndState) {
    const DriveConfig& c = GetParam();
    Image image = controller(3);
    configure(image, 2, c.type.code, c.two, c.monitored);
    // Delays distinct per output and direction, so a swap shows.
    setRegisterValue(image, DELAY_ON(2, 0), 5);
    setRegisterValue(image, DELAY_OFF(2, 0), 7);
    setRegisterValue(image, DELAY_ON(2, 1), 11);
    setRegisterValue(image, DELAY_OFF(2, 1), 13);
    const std::vector<TestPoint> plan = testPlan(image, seconds());

    // Type 0 has no outputs even when the two-drives bit is set.
    const int outputs = c.type.code == 0 ? 0 : (c.two ? 2 : 1);
    std::vector<QString> expected;
    for (int i = 1; i <= 5; ++i) {
        expected.push_back(QStringLiteral("m2.in%1.active").arg(i));
        expected.push_back(QStringLiteral("m2.in%1.inactive").arg(i));
    }
    for (int j = 1; j <= outputs; ++j) {
        expected.push_back(QStringLiteral("m2.out%1.on").arg(j));
        expected.push_back(QStringLiteral("m2.out%1.off").arg(j));
    }
    for (int j = 1; c.monitored && j <= outputs; ++j) {
        expected.push_back(QStringLiteral("m2.feedback%1").arg(j));
        expected.push_back(QStringLiteral("m2.fault%1").arg(j));
    }
    expected.push_back(QStringLiteral("m2.norm"));
    EXPECT_EQ(idsOf(plan, 2), expected);

    if (outputs >= 1) {
        const TestPoint* on = find(plan, QStringLiteral("m2.out1.on"));
        ASSERT_NE(on, nullptr);
        EXPECT_EQ(on->configured, 5);
        EXPECT_EQ(on->text, QStringLiteral("Выход 1 включается после пуска"));
        EXPECT_EQ(on->expected, QStringLiteral("включён через 5 с"));
        EXPECT_EQ(on->group, QStringLiteral("Выходы"));
        EXPECT_EQ(find(plan, QStringLiteral("m2.out1.off"))->configured, 7);
    }
    if (outputs == 2) {
        EXPECT_EQ(find(plan, QStringLiteral("m2.out2.on"))->configured, 11);
        EXPECT_EQ(find(plan, QStringLiteral("m2.out2.off"))->expected,
                  QStringLiteral("отключён через 13 с"));
    }
    // Runs over the whole plan, the other modules and the master unit included: only the output
    // points carry a delay, and an id follows from kind, module and index alone.
    for (const TestPoint& p : plan) {
        const bool delay = p.kind == PointKind::OutputOn || p.kind == PointKind::OutputOff;
        EXPECT_EQ(p.hasDelay(), delay) << p.id.toStdString();
        EXPECT_EQ(p.id, testPointId(p.kind, p.module, p.index));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDriveConfig, DriveConfigPlan, ::testing::ValuesIn(everyDriveConfig()),
                         ::zarvo::test::CaseName());

TEST(TestPlan, CoversTheModulesTheControllerReports) {
    // A count of 0 still plans module 0, and 200 is held to the last module, 9. The first entry
    // names std::pair so that the bare braces after it take its type.
    for (const auto& [count, last] : {std::pair{0, 0}, {1, 0}, {3, 2}, {10, 9}, {200, 9}}) {
        const std::vector<TestPoint> plan = testPlan(controller(count), seconds());
        // Starts below module 0, so an empty plan fails too.
        int highest = -1;
        for (const TestPoint& p : plan) highest = std::max(highest, p.module);
        EXPECT_EQ(highest, last) << "module count " << count;
    }
}

TEST(TestPlan, MasterUnitHasItsCommandSignalsAndTheRelaysTheOptionsSelect) {
    Image image = controller(3);
    // Module 2 takes part in "Пуск" and "Неисправность"; module 5 is not reported.
    setRegisterValue(
        image, CONFIG_REG(2),
        registerValue(image, CONFIG_REG(2)) & ~(RELAY_OPTION_OFF_BIT(0) | RELAY_OPTION_OFF_BIT(3)));
    // Option 1 would select m0.relay2, which must stay out of the list because module 5 lies
    // beyond the three reported.
    setRegisterValue(image, CONFIG_REG(5),
                     registerValue(image, CONFIG_REG(5)) & ~RELAY_OPTION_OFF_BIT(1));
    const std::vector<TestPoint> plan = testPlan(image, seconds());
    std::vector<QString> master;
    for (const TestPoint& p : plan) {
        if (p.kind == PointKind::Signal || p.kind == PointKind::Relay) master.push_back(p.id);
    }
    // Ids count from one: option bits 0 and 3 give relay1 and relay4. The four signals are there
    // without any option.
    EXPECT_EQ(master, (std::vector<QString>{"m0.signal1", "m0.signal2", "m0.signal3", "m0.signal4",
                                            "m0.relay1", "m0.relay4"}));
    EXPECT_EQ(find(plan, QStringLiteral("m0.signal1"))->text, QStringLiteral("Пуск СК"));
    EXPECT_EQ(find(plan, QStringLiteral("m0.relay4"))->text,
              QStringLiteral("Реле «Неисправность»"));
    EXPECT_EQ(find(plan, QStringLiteral("m1.norm"))->text, QStringLiteral("Норма/Неисправность"));
}

TEST(TestPlan, DelaysAreWordedInTheChosenUnit) {
    Image image = controller(2);
    configure(image, 1, 4, false, false);
    setRegisterValue(image, DELAY_ON(1, 0), 50);
    const DelayUnit tenths = delayUnits()[1];
    // The register's 50 is worded as a count of units, not converted to 5 s. The temporary plan
    // lives to the end of this full expression, so the pointer from find() is still good here.
    EXPECT_EQ(find(testPlan(image, tenths), QStringLiteral("m1.out1.on"))->expected,
              QStringLiteral("включён через 50 × 0,1 с"));
}

// `change` is a plain function pointer, so the lambdas given for it cannot capture anything.
struct SettingChange {
    const char* name;
    void (*change)(Image&);
    std::vector<QString> reopened;
};
void PrintTo(const SettingChange& c, std::ostream* os) {
    *os << c.name;
}

class Replanning : public ::testing::TestWithParam<SettingChange> {};

// The base has one unmonitored drive of type 4 on module 1, switched on after 5. Copying it before
// the change keeps that change the only difference between the plans.
TEST_P(Replanning, ReopensWhatTheChangeTouched) {
    Image before = controller(3);
    configure(before, 1, 4, false, false);
    setRegisterValue(before, DELAY_ON(1, 0), 5);
    Image after = before;
    GetParam().change(after);
    const QStringList reopened =
        reopenedPoints(testPlan(before, seconds()), testPlan(after, seconds()));
    EXPECT_EQ(std::vector<QString>(reopened.begin(), reopened.end()), GetParam().reopened);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Replanning,
    ::testing::Values(
        SettingChange{
            "delay_on", [](Image& i) { setRegisterValue(i, DELAY_ON(1, 0), 8); }, {"m1.out1.on"}},
        SettingChange{"second_drive",
                      [](Image& i) { configure(i, 1, 4, true, false); },
                      {"m1.out2.on", "m1.out2.off"}},
        SettingChange{"monitoring_on",
                      [](Image& i) { configure(i, 1, 4, false, true); },
                      {"m1.feedback1", "m1.fault1"}},
        // Fewer points reopen nothing; a delay of an unused output is not in the plan.
        SettingChange{"drive_off", [](Image& i) { configure(i, 1, 0, false, false); }, {}},
        SettingChange{"unused_delay", [](Image& i) { setRegisterValue(i, DELAY_ON(1, 1), 9); }, {}},
        SettingChange{"relay_option",
                      [](Image& i) {
                          // Clearing option 2 on module 1 adds a point of the master unit, not of
                          // the module: relay3, since relay ids count from one.
                          setRegisterValue(
                              i, CONFIG_REG(1),
                              registerValue(i, CONFIG_REG(1)) & ~RELAY_OPTION_OFF_BIT(2));
                      },
                      {"m0.relay3"}}),
    ::zarvo::test::CaseName());

}  // namespace
}  // namespace zarvo
