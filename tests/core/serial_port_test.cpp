// SPDX-License-Identifier: GPL-3.0-or-later
// The serial port on a real line: a socat pseudo-terminal pair, one end for the port under
// test, the other for a peer in the test.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "link/port_errors.h"
#include "link/serial_port.h"
#include "platform/port_lock.h"
#include "platform/serial_line.h"
#include "support/case_name.h"
#include "support/pty_pair.h"
#include "support/wait.h"

namespace zarvo {
namespace {

using test::PtyPair;
using test::runEventsFor;
using test::waitUntil;

class SerialPortOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pair.ready()) << "socat did not make the pty pair";
        port.setPortName(pair.near);
        ASSERT_TRUE(port.open());
        peer.setPortName(pair.far);
        ASSERT_TRUE(peer.open(QIODevice::ReadWrite));
    }

    std::vector<std::uint8_t> readAll(int count) {
        std::vector<std::uint8_t> got(count + 16);
        const int n = port.read(got.data(), static_cast<int>(got.size()));
        got.resize(n < 0 ? 0 : n);
        return got;
    }

    PtyPair pair;
    SerialPort port;
    QSerialPort peer;
};

TEST_F(SerialPortOnPty, WritesReachThePeerAndRepliesRaiseTheReceiveEvent) {
    const std::uint8_t request[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x60, 0x45, 0xE2};
    ASSERT_TRUE(port.write(request, sizeof request));
    QByteArray atPeer;
    ASSERT_TRUE(waitUntil(
        [&] {
            atPeer += peer.readAll();
            return atPeer.size() >= 8;
        },
        3000));
    EXPECT_EQ(atPeer.toHex(' '), "01 03 00 00 00 60 45 e2");

    std::vector<int> received;
    QObject::connect(&port, &SerialPort::received, [&](int count) { received.push_back(count); });
    peer.write(QByteArray::fromHex("0106001400 0f89ca"));
    peer.waitForBytesWritten(1000);
    int arrived = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!received.empty()) arrived = received.front();
            return arrived > 0;
        },
        3000));
    // The count is what is waiting now; read() hands over at least that much at once.
    const std::vector<std::uint8_t> got = readAll(arrived);
    EXPECT_GE(static_cast<int>(got.size()), arrived);
    EXPECT_EQ(got.front(), 0x01);
}

TEST_F(SerialPortOnPty, ReadWithNothingWaitingReturnsAtOnceWithNone) {
    std::uint8_t buffer[16];
    EXPECT_EQ(port.read(buffer, sizeof buffer), 0);
}

TEST_F(SerialPortOnPty, ClosedPortFailsReadsAndWritesAndCanBeReopened) {
    port.close();
    EXPECT_FALSE(port.isOpen());
    std::uint8_t buffer[8] = {};
    EXPECT_FALSE(port.write(buffer, 8));
    EXPECT_EQ(port.read(buffer, 8), -1);
    port.close();  // closing twice does nothing
    EXPECT_TRUE(port.setBaudRate(1200));
    ASSERT_TRUE(port.open());
    EXPECT_EQ(port.baudRate(), 1200);
    EXPECT_TRUE(port.write(buffer, 8));
}

// The far end vanishes while the port is open and the receive event is being waited for: one
// receive failure, the port closed, and no stream of errors after it.
TEST_F(SerialPortOnPty, PulledCableGivesOneReceiveFailureAndClosesThePort) {
    int failed = 0;
    QObject::connect(&port, &SerialPort::receiveFailed, [&] { ++failed; });
    auto* line = port.findChild<SerialLine*>();
    ASSERT_NE(line, nullptr);
    int wakeUps = 0;  // the line woke the program
    QObject::connect(line, &SerialLine::readable, [&] { ++wakeUps; });

    peer.close();
    pair.kill();
    ASSERT_TRUE(waitUntil([&] { return failed > 0; }, 5000));
    runEventsFor(500);  // would see thousands of wake-ups if the port had stayed open

    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_LE(wakeUps, 2);
    // In the program's words, not the toolkit's English.
    const QString reason = port.lastFailure().reason;
    EXPECT_TRUE(reason == portErrorText(QSerialPort::ReadError) ||
                reason == portErrorText(QSerialPort::ResourceError))
        << reason.toStdString();
    EXPECT_EQ(port.lastFailure().port, pair.near);
    std::uint8_t buffer[8] = {};
    EXPECT_FALSE(port.write(buffer, 8));
    EXPECT_EQ(port.read(buffer, 8), -1);
}

// A write that meets the vanished far end reports it by its result; the signal is for
// failures nobody asked about, so the exchange shows one box, not two.
TEST_F(SerialPortOnPty, WriteAfterThePeerVanishedFailsWithoutTheSignal) {
    int failed = 0;
    QObject::connect(&port, &SerialPort::receiveFailed, [&] { ++failed; });
    peer.close();
    pair.kill();
    const std::uint8_t request[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x60, 0x45, 0xE2};
    EXPECT_FALSE(port.write(request, sizeof request));
    EXPECT_FALSE(port.isOpen());
    runEventsFor(200);
    EXPECT_EQ(failed, 0);
}

// On demand, a reply that comes in pieces wakes nothing and raises nothing while it arrives;
// taking what has arrived then hands over every byte in order.
TEST_F(SerialPortOnPty, OnDemandTheBytesWaitUntilTakenAndComeInOrder) {
    port.setReadOnDemand(true);
    int wakeUps = 0;  // the line woke the program
    QObject::connect(port.findChild<SerialLine*>(), &SerialLine::readable, [&] { ++wakeUps; });
    std::vector<std::uint8_t> got;
    int events = 0;
    QObject::connect(&port, &SerialPort::received, [&](int count) {
        ++events;
        std::vector<std::uint8_t> chunk(static_cast<std::size_t>(count));
        const int n = port.read(chunk.data(), count);
        ASSERT_EQ(n, count);
        got.insert(got.end(), chunk.begin(), chunk.end());
    });
    QByteArray sent;
    for (int piece = 0; piece < 15; ++piece) {
        const QByteArray bytes(16, static_cast<char>(piece));
        sent += bytes;
        peer.write(bytes);
        peer.waitForBytesWritten(1000);
        runEventsFor(5);
    }
    runEventsFor(100);
    EXPECT_EQ(events, 0) << "no receive event before the bytes are taken";
    EXPECT_EQ(wakeUps, 0) << "arriving bytes woke the program";

    port.takeArrived();
    EXPECT_GE(events, 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got.data()), static_cast<int>(got.size())),
              sent);
    port.takeArrived();  // nothing more has arrived
    EXPECT_EQ(got.size(), static_cast<std::size_t>(sent.size()));
}

// Discarding the input drops what has arrived, in the system and in the port, so that nothing
// of it is taken as a later reply; what comes after it is taken as usual.
TEST_F(SerialPortOnPty, DiscardedInputIsNeverTaken) {
    port.setReadOnDemand(true);
    QByteArray got;
    QObject::connect(&port, &SerialPort::received, [&](int count) {
        std::vector<std::uint8_t> chunk(static_cast<std::size_t>(count));
        const int n = port.read(chunk.data(), count);
        got.append(reinterpret_cast<const char*>(chunk.data()), std::max(n, 0));
    });
    peer.write(QByteArray(40, '\x11'));
    peer.waitForBytesWritten(1000);
    runEventsFor(100);
    port.discardInput();
    port.takeArrived();
    EXPECT_TRUE(got.isEmpty()) << got.toHex(' ').toStdString();

    peer.write(QByteArray::fromHex("0106001400 0f89ca"));
    peer.waitForBytesWritten(1000);
    ASSERT_TRUE(waitUntil(
        [&] {
            port.takeArrived();
            return got.size() >= 8;
        },
        3000));
    EXPECT_EQ(got.toHex(' '), "01 06 00 14 00 0f 89 ca");
}

// On demand, a far end that vanished is found when the bytes are taken: one receive failure
// and the port closed, however often the bytes are taken after it.
TEST_F(SerialPortOnPty, OnDemandPulledCableGivesOneReceiveFailureWhenTaken) {
    port.setReadOnDemand(true);
    int failed = 0;
    QObject::connect(&port, &SerialPort::receiveFailed, [&] { ++failed; });
    peer.close();
    pair.kill();
    runEventsFor(200);
    for (int i = 0; i < 3; ++i) port.takeArrived();

    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(port.isOpen());
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(port.read(buffer, 8), -1);
}

TEST_F(SerialPortOnPty, APortInUseCannotBeOpenedAgain) {
    SerialPort second;
    second.setPortName(pair.near);
    EXPECT_FALSE(second.open());
    port.close();
    EXPECT_TRUE(second.open());
}

TEST_F(SerialPortOnPty, SecondPortOnTheRealDeviceIsRefusedAsBusy) {
    const QString device = PortLock::realDevice(pair.near);
    ASSERT_NE(device, pair.near);
    SerialPort second;
    second.setPortName(device);
    EXPECT_FALSE(second.open());
    EXPECT_EQ(second.lastFailure().reason, PortLock::busyReason(device, ::getpid()));
    port.close();
    EXPECT_TRUE(second.open()) << second.lastFailure().reason.toStdString();
}

// Rows: what the name stands for, and the reason the failed open gives.
struct OpenFailureRow {
    const char* name;
    QString (*path)(const QTemporaryDir& dir);
    const char* reason;
};
void PrintTo(const OpenFailureRow& row, std::ostream* os) {
    *os << row.name;
}

class OpenFailure : public ::testing::TestWithParam<OpenFailureRow> {};

TEST_P(OpenFailure, IsNamedInRussian) {
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    SerialPort port;
    port.setPortName(GetParam().path(dir));
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.lastFailure().port, GetParam().path(dir));
    EXPECT_EQ(port.lastFailure().reason.toStdString(), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenFailure,
    ::testing::Values(
        OpenFailureRow{"missing", [](const QTemporaryDir& d) { return d.filePath("ttyUSB7"); },
                       "нет такого порта"},
        OpenFailureRow{"aFile", [](const QTemporaryDir& d) { return d.filePath("plain"); },
                       "это не последовательный порт"},
        OpenFailureRow{"aDevice", [](const QTemporaryDir&) { return QStringLiteral("/dev/null"); },
                       "это не последовательный порт"}),
    test::CaseName());

TEST(SerialPort, OpeningAMissingPortFails) {
    QTemporaryDir dir;
    SerialPort port;
    port.setPortName(dir.filePath("no-such-port"));
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    std::uint8_t buffer[8] = {};
    EXPECT_FALSE(port.write(buffer, 8));
}

// 9600 baud, 8N1 without handshake, at creation and as the system reports the open line.
TEST_F(SerialPortOnPty, RunsAt9600Baud8N1WithoutHandshake) {
    SerialPort fresh;
    EXPECT_EQ(fresh.baudRate(), 9600);
    const auto* line = port.findChild<SerialLine*>();
    ASSERT_NE(line, nullptr);
    const SerialLine::Framing framing = line->framing();
    EXPECT_EQ(framing.baud, 9600);
    EXPECT_EQ(framing.dataBits, 8);
    EXPECT_FALSE(framing.parity);
    EXPECT_EQ(framing.stopBits, 1);
    EXPECT_FALSE(framing.handshake);
    EXPECT_TRUE(port.isOpen());
    ASSERT_TRUE(port.setBaudRate(1200));
    EXPECT_EQ(line->framing().baud, 1200) << "a new speed takes effect on the open line";
}

// At most 2048 bytes wait in the port to be read, also when more have arrived and are taken at
// once; what comes beyond follows in order.
TEST_F(SerialPortOnPty, HoldsAtMost2048BytesUntilRead) {
    port.setReadOnDemand(true);
    const QByteArray sent = QByteArray(3000, '\x5A') + QByteArray(10, '\x01');
    int largest = 0;
    QByteArray got;
    QObject::connect(&port, &SerialPort::received, [&](int count) {
        largest = std::max(largest, count);
        std::vector<std::uint8_t> chunk(static_cast<std::size_t>(count));
        const int n = port.read(chunk.data(), count);
        got.append(reinterpret_cast<const char*>(chunk.data()), std::max(n, 0));
    });
    peer.write(sent);
    peer.waitForBytesWritten(3000);
    runEventsFor(100);
    ASSERT_TRUE(waitUntil(
        [&] {
            port.takeArrived();
            return got.size() >= sent.size();
        },
        5000));
    EXPECT_LE(largest, SerialPort::READ_BUFFER_SIZE);
    EXPECT_EQ(got, sent);
}

}  // namespace
}  // namespace zarvo
