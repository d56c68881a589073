// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated controller checked by an independent Modbus master (mbpoll, on libmodbus)
// over a socat pty pair: its registers, its refusals and its fault switches.
#include <gtest/gtest.h>
#include <QRegularExpression>

#include <cstdio>
#include <map>

#include "link/frames.h"
#include "support/case_name.h"
#include "support/frame_bytes.h"
#include "support/sim_line.h"
#include "support/test_input.h"

namespace zarvo::test {
namespace {

// An exit code of -1 means that the command could not be started or was ended by a signal; it
// fails a check for 0 just as an error of mbpoll's own does.
struct Poll {
    int exitCode = -1;
    std::string output;
    std::map<int, long> registers;  // reference → value, from lines like "[80]: 	7"
};

// One poll (or one write, when `values` are given) of holding registers, addressing from 0.
Poll mbpoll(const SimLine& line, const std::string& options, const std::string& values = "") {
    // One poll (-1) of holding registers (-t 4) with half a second to wait for a reply, which is
    // what the late replies below are measured against. The `timeout` in front ends a poll that
    // hangs after 10 s. Error output is joined in, so that refusals can be looked for in the same
    // text. The shell splits the whole string, so options and values must be plain words.
    const std::string command = "timeout 10 mbpoll -m rtu -b 9600 -P none -0 -1 -t 4 -o 0.5 " +
                                options + " " + line.appPort() + " " + values + " 2>&1";
    Poll poll;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) poll.output += buffer;
        const int status = ::pclose(pipe);
        // pclose() gives a wait status, not an exit code, so it has to be unpacked.
        poll.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static const QRegularExpression registerLine(QStringLiteral(R"(\[(\d+)\]:\s+(-?\d+))"));
    for (auto it = registerLine.globalMatch(QString::fromStdString(poll.output)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Keyed by reference: a register printed twice counts once, so the map's size is the
        // number of different registers read.
        poll.registers[match.captured(1).toInt()] = match.captured(2).toLong();
    }
    return poll;
}

// Adds the checksum and writes the bytes as text, to be compared with the requests the simulator
// logged.
std::string hexFrame(const std::vector<std::uint8_t>& bytes) {
    return hexText(withCrc(bytes));
}

TEST(SimMbpoll, ReadsTheCommonRegistersTheOptionsSet) {
    SimLine line(ZARVO_SIM_PATH, {"--address", "7", "--firmware", "3.12", "--modules", "5"});
    ASSERT_TRUE(line.ok()) << line.error();
    const Poll poll = mbpoll(line, "-a 7 -r 80 -c 16");
    ASSERT_EQ(poll.exitCode, 0) << poll.output;
    // The options show up at 80 (address 7), 85 (5 modules) and 86, where firmware 3.12 is packed
    // as 3 in the high byte and 12 in the low one: 0x030C.
    const std::map<int, long> expected{
        {80, 7}, {81, 3}, {82, 0}, {83, 1000}, {84, 1}, {85, 5}, {86, 0x030C}, {87, 0},
        {88, 0}, {89, 0}, {90, 0}, {91, 0},    {92, 0}, {93, 0}, {94, 85},     {95, 0}};
    EXPECT_EQ(poll.registers, expected) << poll.output;
    // Address 7, function 3, first register 0 and 80, count 0 and 16. Comparing the whole list
    // also shows that one poll made one request.
    EXPECT_EQ(line.requests(), std::vector<std::string>{hexFrame({7, 3, 0, 80, 0, 16})});
}

TEST(SimMbpoll, OtherAddressesGetNoReply) {
    SimLine line(ZARVO_SIM_PATH, {"--address", "7"});
    ASSERT_TRUE(line.ok()) << line.error();
    EXPECT_NE(mbpoll(line, "-a 1 -r 80 -c 16").exitCode, 0);
    EXPECT_EQ(line.requests().size(), 1u) << "the request is still logged";
}

TEST(SimMbpoll, WritesTakeAndOwnRegistersAreRefused) {
    SimLine line(ZARVO_SIM_PATH, {"--reject-write", "30"});
    ASSERT_TRUE(line.ok()) << line.error();
    struct Row {
        int reg;
        const char* refusal;  // empty: the write is taken
    };
    // The value written is 4 throughout. Register 30 is refused because of the switch given above,
    // the other refused ones without any switch.
    for (const Row& row :
         {Row{20, ""}, Row{81, ""}, Row{115, ""}, Row{1, "Illegal data address"},
          Row{74, "Illegal data address"}, Row{85, "Illegal data address"},
          Row{116, "Illegal data address"}, Row{30, "Slave device or server failure"}}) {
        const Poll write = mbpoll(line, "-r " + std::to_string(row.reg), "4");
        const Poll read = mbpoll(line, "-r " + std::to_string(row.reg));
        if (*row.refusal == 0) {
            EXPECT_EQ(write.exitCode, 0) << row.reg << write.output;
            // at() throws when the register was not read, so a failed read ends the test here
            // instead of passing for a value.
            EXPECT_EQ(read.registers.at(row.reg), 4) << row.reg;
        } else {
            EXPECT_NE(write.output.find(row.refusal), std::string::npos) << row.reg << write.output;
            // This tells a refused write from a taken one only while none of the refused registers
            // holds 4 beforehand.
            EXPECT_NE(read.registers.at(row.reg), 4) << row.reg;
        }
    }
}

// Each fault switch seen by a master that does its own framing and checking.
struct FaultRow {
    const char* name;
    std::vector<std::string> switches;
    bool readSucceeds;
};

class SimMbpollFaults : public ::testing::TestWithParam<FaultRow> {};

TEST_P(SimMbpollFaults, MasterSeesTheFault) {
    SimLine line(ZARVO_SIM_PATH, GetParam().switches);
    ASSERT_TRUE(line.ok()) << line.error();
    const Poll poll = mbpoll(line, "-r 0 -c 116");
    // Both are asked for: a clean exit and all 116 registers, 0 to 115, so a partial answer does
    // not count as a success.
    EXPECT_EQ(poll.exitCode == 0 && poll.registers.size() == 116, GetParam().readSucceeds)
        << poll.output;
}

// One poll is made per case, so going silent after 0 replies fails it and after 1 does not. A
// reply 200 ms late fits in the half second mbpoll waits, and one 900 ms late does not.
INSTANTIATE_TEST_SUITE_P(
    Switches, SimMbpollFaults,
    ::testing::Values(FaultRow{"None", {}, true}, FaultRow{"Dropped", {"--drop-every", "1"}, false},
                      FaultRow{"CorruptCrc", {"--corrupt-every", "1"}, false},
                      FaultRow{"SilentAtOnce", {"--silent-after", "0"}, false},
                      FaultRow{"SilentAfterOne", {"--silent-after", "1"}, true},
                      FaultRow{"LateWithinTimeout", {"--late", "200"}, true},
                      FaultRow{"LatePastTimeout", {"--late", "900"}, false},
                      FaultRow{"Split", {"--split", "40:20"}, true}),
    test::CaseName());

}  // namespace
}  // namespace zarvo::test
