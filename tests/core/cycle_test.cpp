// SPDX-License-Identifier: GPL-3.0-or-later
// The cycle's planner on states built directly: what is sent now, and what a reply does.
#include "link/cycle.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "support/case_name.h"
#include "support/frame_bytes.h"
#include "support/golden_frames.h"

namespace zarvo {
namespace {

namespace golden = test::golden;
using Bytes = std::vector<std::uint8_t>;

std::string verdictName(VerdictKind kind) {
    switch (kind) {
        case VerdictKind::ReadAccepted:
            return "ReadAccepted";
        case VerdictKind::ReadPassed:
            return "ReadPassed";
        case VerdictKind::WriteConfirmed:
            return "WriteConfirmed";
        case VerdictKind::Exception:
            return "Exception";
        case VerdictKind::Unexpected:
            return "Unexpected";
        case VerdictKind::WrongAddress:
            return "WrongAddress";
        case VerdictKind::WrongLength:
            return "WrongLength";
        case VerdictKind::WrongEcho:
            return "WrongEcho";
        case VerdictKind::NoReply:
            return "NoReply";
        case VerdictKind::CrcError:
            return "CrcError";
        case VerdictKind::TooShort:
            return "TooShort";
        case VerdictKind::TooLong:
            return "TooLong";
        case VerdictKind::Joined:
            return "Joined";
    }
    return "?";
}

// The effects as the rows name them, in their order.
std::vector<std::string> namesOf(const cycle::Effects& effects) {
    struct Name {
        std::string operator()(const cycle::SettingsChanged&) const { return "SettingsChanged"; }
        std::string operator()(const cycle::ReadAccepted&) const { return "ReadAccepted"; }
        std::string operator()(const cycle::ModulesFound& e) const {
            return "ModulesFound(" + std::to_string(e.moduleCount) + ")";
        }
        std::string operator()(const cycle::IndicationCleared&) const {
            return "IndicationCleared";
        }
        std::string operator()(const cycle::LoadBarMoved& e) const {
            return "LoadBarMoved(" + std::to_string(e.position) + ")";
        }
        std::string operator()(const ExchangeRecord& e) const {
            return "Record(" + verdictName(e.verdict.kind) + ")";
        }
        std::string operator()(const ExchangeEvent& e) const {
            switch (e.kind) {
                case ExchangeEvent::Kind::PortFailed:
                    return "PortFailed";
                case ExchangeEvent::Kind::WriteRefused:
                    return "WriteRefused(" + std::to_string(e.reg) + ")";
                case ExchangeEvent::Kind::UploadDone:
                    return "UploadDone";
                case ExchangeEvent::Kind::UploadInterrupted:
                    return "UploadInterrupted(" + std::to_string(e.written) + ")";
                case ExchangeEvent::Kind::CommandDropped:
                    return "CommandDropped(" + std::to_string(e.reg) + ")";
                case ExchangeEvent::Kind::EditsDropped:
                    return "EditsDropped";
            }
            return "?";
        }
    };
    std::vector<std::string> names;
    for (const cycle::Effect& effect : effects) names.push_back(std::visit(Name{}, effect));
    return names;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

constexpr int DELAY = DELAY_ON_1(2);  // register 20, module 2's switch-on delay 1
constexpr int RUN_LOW = 189;          // low byte of register 94
constexpr int SERVICE_LOW = 191;      // low byte of register 95

// A controller with firmware 3.05, three modules and 10 in the delay.
Image controllerImage() {
    Image image{};
    setRegisterValue(image, FIRMWARE_REG, 0x0305);
    setRegisterValue(image, MODULE_COUNT_REG, 3);
    setRegisterValue(image, DELAY, 10);
    return image;
}

// --- States, as the cycle leaves them ---
CycleState fresh() {
    return {};
}
// After the accepted reads of start-up: the link up, the map long, the module search done.
CycleState linkUp() {
    CycleState s;
    s.DEV_IMG = s.SET_IMG = s.RX_IMG = controllerImage();
    s.LINK_CNT = cycle::LINK_HOLD;
    s.FIND_CNT = 0;
    s.REG_CNT = MAP_116.REG_CNT;
    s.IMG_LEN = MAP_116.IMG_LEN;
    return s;
}
// The operator's 15 for the delay, chosen to be written at the last read.
CycleState writeDue() {
    CycleState s = linkUp();
    setRegisterValue(s.SET_IMG, DELAY, 15);
    s.WR_PEND = true;
    s.WR_REG = DELAY;
    return s;
}
CycleState writeRefusedTwice() {
    CycleState s = writeDue();
    s.rejects = 2;
    return s;
}
CycleState writeDueInAnUpload() {
    CycleState s = writeDue();
    s.LOADING = true;
    s.loadBar = 4;
    return s;
}
CycleState uploadWritten() {
    CycleState s = linkUp();
    s.LOADING = true;
    s.loadBar = 3;
    return s;
}
CycleState settingStored() {
    return cycle::storeSetting(linkUp(), DELAY, 0xFFFF, 15);
}
CycleState settingStoredAtStart() {
    return cycle::storeSetting(fresh(), DELAY, 0xFFFF, 15);
}
CycleState lastLinkCount() {
    CycleState s = linkUp();
    s.LINK_CNT = 1;
    return s;
}
CycleState linkDown() {
    CycleState s = linkUp();
    s.LINK_CNT = 0;
    return s;
}
// After a failed exchange: the map short again.
CycleState shortMapAgain() {
    CycleState s = linkUp();
    s.REG_CNT = MAP_96.REG_CNT;
    s.IMG_LEN = MAP_96.IMG_LEN;
    return s;
}
CycleState oldFirmwareShortMap() {
    CycleState s = shortMapAgain();
    setRegisterValue(s.DEV_IMG, FIRMWARE_REG, 0x0263);
    s.SET_IMG = s.RX_IMG = s.DEV_IMG;
    return s;
}
// The controller already reports start; the operator presses start again.
CycleState startPressedAsReported() {
    CycleState s = linkUp();
    s.DEV_IMG[RUN_LOW] = CMD_ON;
    s.SET_IMG = s.DEV_IMG;
    return cycle::storeCommand(std::move(s), RUN_CMD_REG, CMD_ON);
}
CycleState startDue() {
    CycleState s = cycle::storeCommand(linkUp(), RUN_CMD_REG, CMD_ON);
    s.WR_PEND = true;
    s.WR_REG = RUN_CMD_REG;
    return s;
}
CycleState resetDue() {
    CycleState s = cycle::storeCommand(linkUp(), SERVICE_CMD_REG, CMD_ON);
    s.WR_PEND = true;
    s.WR_REG = SERVICE_CMD_REG;
    return s;
}
// A reset was sent and confirmed (WR_REG stays 95); a restore is pressed before the next send.
CycleState restorePressedAfterAReset() {
    CycleState s = cycle::storeCommand(linkUp(), SERVICE_CMD_REG, CMD_OFF);
    s.WR_REG = SERVICE_CMD_REG;
    return s;
}

// --- What arrives for the request sent ---
Bytes readReplyOf(const Image& image, const Request& request) {
    const int count = request[4] << 8 | request[5];
    Bytes reply{request[0], 3, static_cast<std::uint8_t>(2 * count)};
    reply.insert(reply.end(), image.begin(), image.begin() + 2 * count);
    return test::withCrc(reply);
}
Bytes controllerRead(const Request& request) {
    return readReplyOf(controllerImage(), request);
}
Bytes changedRead(const Request& request) {
    Image image = controllerImage();
    setRegisterValue(image, DELAY, 77);
    return readReplyOf(image, request);
}
Bytes oldFirmwareRead(const Request& request) {
    Image image = controllerImage();
    setRegisterValue(image, FIRMWARE_REG, 0x0263);
    return readReplyOf(image, request);
}
Bytes startReportedRead(const Request& request) {
    Image image = controllerImage();
    image[RUN_LOW] = CMD_ON;
    return readReplyOf(image, request);
}
Bytes echo(const Request& request) {
    return Bytes(request.begin(), request.end());
}
Bytes writeRefused(const Request&) {
    return golden::WRITE_REFUSED;
}
Bytes readRefused(const Request&) {
    return golden::READ_REFUSED;
}
Bytes silence(const Request&) {
    return {};
}

using Effects = std::vector<std::string>;

struct SendRow {
    const char* name;
    CycleState (*given)();
    std::uint8_t address;
    const Bytes* request;
    // After the send:
    bool wrPend;
    int serviceByte;  // SET_IMG byte 191
    bool runPressed;
    bool servicePressed;
};

const SendRow SEND_ROWS[] = {
    {"ReadOfTheShortMap", fresh, 1, &golden::READ_96, false, 0, false, false},
    {"ReadAtAddress247", fresh, 247, &golden::READ_96_AT_247, false, 0, false, false},
    {"ReadOfTheLongMap", linkUp, 1, &golden::READ_116, false, 0, false, false},
    {"WriteDue", writeDue, 1, &golden::WRITE_20_15, true, 0, false, false},
    // The press rides on this write; it stays pending until the echo.
    {"StartPressDue", startDue, 1, &golden::START_94, true, 0, false, false},
    // One-shot: cleared as it goes out, never sent again.
    {"ResetDue", resetDue, 1, &golden::RESET_95, false, 0, false, false},
    // Only the send of a service command clears it: this read leaves the new press alone.
    {"RestorePressedAfterAReset", restorePressedAfterAReset, 1, &golden::READ_116, false, CMD_OFF,
     false, true},
};

class SendChoice : public ::testing::TestWithParam<SendRow> {};

TEST_P(SendChoice, BuildsTheRequestAndLeavesTheState) {
    const SendRow& row = GetParam();
    const CycleState before = row.given();
    const cycle::Send out = cycle::send(before, row.address);
    EXPECT_EQ(Bytes(out.request.begin(), out.request.end()), *row.request);
    EXPECT_EQ(out.state.sent, out.request);
    EXPECT_TRUE(out.state.TIMEOUT);
    EXPECT_EQ(out.state.RX_LEN, 0);
    EXPECT_EQ(out.state.WR_PEND, row.wrPend);
    EXPECT_EQ(out.state.WR_REG, before.WR_REG);
    EXPECT_EQ(out.state.SET_IMG[SERVICE_LOW], row.serviceByte);
    EXPECT_EQ(out.state.pressed(PressSlot::Run), row.runPressed);
    EXPECT_EQ(out.state.pressed(PressSlot::Service), row.servicePressed);
    EXPECT_EQ(out.state.DEV_IMG, before.DEV_IMG);
}

INSTANTIATE_TEST_SUITE_P(Rows, SendChoice, ::testing::ValuesIn(SEND_ROWS), test::CaseName());

struct EvaluationRow {
    const char* name;
    CycleState (*given)();           // before the send
    Bytes (*reply)(const Request&);  // what arrives for the request sent
    const char* effects;             // their names in order, separated by ", "
    // After the evaluation:
    bool wrPend;
    int wrReg;
    int linkCnt;
    int findCnt;
    int regCnt;
    int reg;  // a register and its value in DEV_IMG and SET_IMG
    int device;
    int setting;
};

const EvaluationRow EVALUATION_ROWS[] = {
    {"ReadAcceptedUnchanged", linkUp, controllerRead, "ReadAccepted, Record(ReadAccepted)", false,
     0, 10, 0, 116, DELAY, 10, 10},
    {"ReadAcceptedChanged", linkUp, changedRead,
     "SettingsChanged, ReadAccepted, Record(ReadAccepted)", false, 0, 10, 0, 116, DELAY, 77, 77},
    // The link down: taken whatever the comparison found, the write dropped and said so (the
    // controller's settings are not those known before), the controller's image shown, the
    // panels fitted and the long map chosen.
    {"FirstReadAfterStart", settingStoredAtStart, controllerRead,
     "EditsDropped, SettingsChanged, ModulesFound(3), ReadAccepted, Record(ReadAccepted)", false,
     DELAY, 10, 0, 116, DELAY, 10, 10},
    {"ReadPassedWhileAWriteIsDue", settingStored, controllerRead, "Record(ReadPassed)", true, DELAY,
     10, 0, 116, DELAY, 10, 15},
    {"WriteConfirmed", writeDue, echo, "Record(WriteConfirmed)", false, DELAY, 10, 0, 116, DELAY,
     15, 15},
    {"WriteConfirmedInAnUpload", writeDueInAnUpload, echo,
     "LoadBarMoved(5), Record(WriteConfirmed)", false, DELAY, 10, 0, 116, DELAY, 15, 15},
    {"ServiceCommandConfirmedLeavesZero", resetDue, echo, "Record(WriteConfirmed)", false,
     SERVICE_CMD_REG, 10, 0, 116, SERVICE_CMD_REG, 0, 0},
    // Refused: sent again, the link counter untouched; the third refusal gives it up and puts
    // the controller's value back.
    {"ExceptionToAWrite", writeDue, writeRefused, "Record(Exception)", true, DELAY, 10, 0, 116,
     DELAY, 10, 15},
    {"ThirdExceptionToAWrite", writeRefusedTwice, writeRefused,
     "SettingsChanged, WriteRefused(20), Record(Exception)", false, DELAY, 10, 0, 116, DELAY, 10,
     10},
    // A refused read is a failed exchange: the short map, one count down.
    {"ExceptionToARead", linkUp, readRefused, "Record(Exception)", false, 0, 9, -1, 96, DELAY, 10,
     10},
    {"BadReplyAtLinkCnt1", lastLinkCount, silence, "IndicationCleared, Record(NoReply)", false, 0,
     0, -1, 96, DELAY, 10, 10},
    {"BadReplyWithTheLinkDown", linkDown, silence, "IndicationCleared, Record(NoReply)", false, 0,
     0, -1, 96, DELAY, 10, 10},
    {"MapSwitchAtFirmwareAbove2", shortMapAgain, controllerRead,
     "ReadAccepted, Record(ReadAccepted)", false, 0, 10, 0, 116, DELAY, 10, 10},
    {"OldFirmwareStaysOnTheShortMap", oldFirmwareShortMap, oldFirmwareRead,
     "ReadAccepted, Record(ReadAccepted)", false, 0, 10, 0, 96, DELAY, 10, 10},
    // A press is a difference of its own, though DEV_IMG already holds its value.
    {"PressWhereTheControllerReportsIt", startPressedAsReported, startReportedRead,
     "Record(ReadPassed)", true, RUN_CMD_REG, 10, 0, 116, RUN_CMD_REG, CMD_ON, CMD_ON},
    // Nothing left to write: the upload ends, its message after every other effect.
    {"UploadEndsAtTheNextAcceptedRead", uploadWritten, controllerRead,
     "LoadBarMoved(0), ReadAccepted, Record(ReadAccepted), UploadDone", false, 0, 10, 0, 116, DELAY,
     10, 10},
};

class Evaluation : public ::testing::TestWithParam<EvaluationRow> {};

TEST_P(Evaluation, OfTheReplyToTheRequestSent) {
    const EvaluationRow& row = GetParam();
    const cycle::Send sent = cycle::send(row.given(), 1);
    const Bytes reply = row.reply(sent.request);
    const CycleState arrived =
        cycle::receive(sent.state, reply.data(), static_cast<int>(reply.size()));
    ASSERT_EQ(arrived.RX_LEN, static_cast<int>(reply.size()));

    const cycle::Step out = cycle::evaluate(arrived);
    EXPECT_EQ(joined(namesOf(out.effects)), row.effects);
    EXPECT_EQ(out.state.WR_PEND, row.wrPend);
    EXPECT_EQ(out.state.WR_REG, row.wrReg);
    EXPECT_EQ(out.state.LINK_CNT, row.linkCnt);
    EXPECT_EQ(out.state.FIND_CNT, row.findCnt);
    EXPECT_EQ(out.state.REG_CNT, row.regCnt);
    EXPECT_EQ(out.state.IMG_LEN, 2 * row.regCnt);
    EXPECT_EQ(registerValue(out.state.DEV_IMG, row.reg), row.device);
    EXPECT_EQ(registerValue(out.state.SET_IMG, row.reg), row.setting);
    EXPECT_FALSE(out.state.TIMEOUT);
    EXPECT_EQ(out.state.RX_BUF, Image{});
    EXPECT_EQ(out.state.RX_LEN, arrived.RX_LEN) << "kept until the next send";
    for (const cycle::Effect& effect : out.effects) {
        if (const auto* record = std::get_if<ExchangeRecord>(&effect)) {
            EXPECT_EQ(record->request.size(), 8);
            EXPECT_EQ(record->reply.size(), static_cast<int>(reply.size()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Evaluation, ::testing::ValuesIn(EVALUATION_ROWS), test::CaseName());

// The effects carry the images as the evaluation left them.
TEST(CycleEffects, CarryTheImagesTheEvaluationLeft) {
    const cycle::Send sent = cycle::send(linkUp(), 1);
    const Bytes reply = changedRead(sent.request);
    const cycle::Step out =
        cycle::evaluate(cycle::receive(sent.state, reply.data(), static_cast<int>(reply.size())));
    ASSERT_EQ(out.effects.size(), 3u);
    EXPECT_EQ(std::get<cycle::SettingsChanged>(out.effects[0]).image, out.state.DEV_IMG);
    const auto& accepted = std::get<cycle::ReadAccepted>(out.effects[1]);
    EXPECT_EQ(accepted.device, out.state.DEV_IMG);
    EXPECT_EQ(accepted.setting, out.state.SET_IMG);
}

TEST(CycleReceive, KeepsTheFirst256Bytes) {
    const Bytes noise(300, 0x55);
    CycleState s = cycle::receive(fresh(), noise.data(), 200);
    s = cycle::receive(std::move(s), noise.data(), 100);
    Image full;
    full.fill(0x55);
    EXPECT_EQ(s.RX_LEN, IMAGE_SIZE);
    EXPECT_EQ(s.RX_BUF, full);
}

// The port's failures: sending stops, the link is lost with the offline reset, and the
// failure is told once. A running upload waits for the link to come back.
TEST(CyclePort, FailuresStopTheSendingAndAreToldOnce) {
    const cycle::Step failed = cycle::portFailed(uploadWritten());
    EXPECT_EQ(namesOf(failed.effects), (Effects{"IndicationCleared", "PortFailed"}));
    EXPECT_FALSE(failed.state.SEND_TIM);
    EXPECT_EQ(failed.state.LINK_CNT, 0);
    EXPECT_TRUE(failed.state.LOADING);

    CycleState inFlight = cycle::send(linkUp(), 1).state;
    const cycle::Step readFailed = cycle::receiveFailed(inFlight);
    EXPECT_TRUE(readFailed.state.TIMEOUT) << "the due evaluation still runs";
    EXPECT_TRUE(namesOf(cycle::receiveFailed(readFailed.state).effects).empty()) << "told once";

    const cycle::Step writeFailed = cycle::sendFailed(inFlight);
    EXPECT_FALSE(writeFailed.state.isRunning());
    EXPECT_EQ(namesOf(writeFailed.effects), (Effects{"IndicationCleared", "PortFailed"}));
}

}  // namespace
}  // namespace zarvo
