// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"
#include "support/golden_frames.h"
#include "ui/operator/config_actions.h"

namespace zarvo {
namespace {

using test::ExchangeRig;
using test::FakeDialogs;

// A loaded configuration carried to the controller by the real exchange over a fake line.
class UploadTest : public ::testing::Test {
protected:
    UploadTest() {
        Image& c = rig.controller.registers();
        for (int reg = 0; reg < 80; ++reg) setRegisterValue(c, reg, 0x0100 + reg);
        setRegisterValue(c, MODULE_COUNT_REG, 3);
        setRegisterValue(c, FIRMWARE_REG, 0x0305);
        for (int reg = 96; reg < 116; ++reg) setRegisterValue(c, reg, 0x0200 + reg);
    }

    void load(const Image& file) {
        const QString name = dir.filePath("upload.dat");
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(file.data()), IMAGE_SIZE);
        out.close();
        dialogs.openName = name;
        actions.LOAD_CFGClick();
        ASSERT_TRUE(dialogs.fileErrors.isEmpty());
    }
    void linkUp() { rig.steps(4); }
    void linkDown() {
        rig.controller.connected = false;
        rig.steps(11);
        rig.controller.connected = true;
    }
    const std::pair<MessageKind, QString>& lastMessage() const { return rig.view.messages.back(); }

    QTemporaryDir dir;
    ExchangeRig rig;
    FakeDialogs dialogs;
    ConfigActions actions{rig.exchange, dialogs};
};

TEST_F(UploadTest, WritesEveryWritableDifferenceInOrderThenReportsTheEnd) {
    linkUp();
    ASSERT_EQ(rig.state.REG_CNT, 116);
    Image file = rig.controller.registers();
    setRegisterValue(file, OUTPUT_REG(0), 0x0001);  // output 1 of module 0
    setRegisterValue(file, FAULT_REG(1), 0xFFFF);   // module 1's faults: status, never written
    setRegisterValue(file, DELAY_ON_1(2), 0x000F);  // module 2's delay
    setRegisterValue(file, MODULE_COUNT_REG, 9);    // never written
    setRegisterValue(file, FIRMWARE_REG, 0x0307);
    setRegisterValue(file, RUN_CMD_REG, CMD_ON);        // a command: never taken from a file
    setRegisterValue(file, START_MASK_REG(4), 0x0405);  // module 4's start-source mask
    setRegisterValue(file, 120, 0x1234);                // beyond the map: kept, never compared
    load(file);
    ASSERT_TRUE(rig.state.LOADING);
    // Asked first, with the firmware named and no command among what is written.
    ASSERT_EQ(dialogs.listQuestions.size(), 1u);
    const FakeDialogs::ListQuestion& asked = dialogs.listQuestions[0];
    EXPECT_EQ(asked.question, QStringLiteral("Записать 4 регистра в контроллер?"));
    EXPECT_TRUE(asked.text.contains(QStringLiteral("Внимание: файл для другой прошивки")))
        << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("3.07"))) << asked.text.toStdString();
    for (const QString& line : asked.lines) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("рег. 94"))) << line.toStdString();
        EXPECT_FALSE(line.startsWith(QStringLiteral("рег. 95"))) << line.toStdString();
    }
    EXPECT_TRUE(
        asked.lines.contains(QStringLiteral("рег. 20 · ГЛОР-МР №2 · Задержка вкл. 1: 276 → 15")))
        << asked.lines.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(rig.stepUntilMessage(40));
    EXPECT_EQ(lastMessage(),
              std::make_pair(MessageKind::Information, QString::fromUtf8(UPLOAD_DONE_TEXT)));
    EXPECT_EQ(rig.controller.writtenRegisters, (std::vector<int>{3, 20, 86, 100}));
    EXPECT_EQ(rig.view.barHistory, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_FALSE(rig.state.LOADING);
    EXPECT_EQ(registerValue(rig.controller.registers(), FAULT_REG(1)), 0x0109);
    EXPECT_EQ(registerValue(rig.controller.registers(), MODULE_COUNT_REG), 3);
    EXPECT_EQ(rig.exchange.settingImage()[240], 0x12);
    rig.steps(10);
    EXPECT_EQ(rig.view.messages.size(), 1u) << "the end is reported once";
}

// Cancel after the preview: nothing is written, nothing is loaded, and the window goes on
// following the controller; a file equal to the controller is not asked about.
TEST_F(UploadTest, CancelAfterThePreviewWritesNothing) {
    linkUp();
    const Image before = rig.exchange.settingImage();
    Image file = rig.controller.registers();
    setRegisterValue(file, DELAY_ON_1(2), 0x000F);
    dialogs.answer = false;
    load(file);
    ASSERT_EQ(dialogs.listQuestions.size(), 1u);
    EXPECT_FALSE(rig.state.LOADING);
    EXPECT_EQ(rig.exchange.settingImage(), before);
    rig.steps(10);
    EXPECT_TRUE(rig.controller.writtenRegisters.empty());
    EXPECT_TRUE(rig.view.messages.empty());

    dialogs.answer = true;
    load(rig.controller.registers());
    EXPECT_EQ(dialogs.listQuestions.size(), 1u) << "nothing to write: no question";
    ASSERT_TRUE(rig.stepUntilMessage(10)) << "the upload runs and ends as before";
    EXPECT_TRUE(rig.controller.writtenRegisters.empty());
}

// Frames that went out writing the run or the service command register.
std::vector<std::vector<std::uint8_t>> commandWrites(const test::FakePort& port) {
    std::vector<std::vector<std::uint8_t>> frames;
    for (const auto& f : port.written) {
        if (f[1] == 6 && isCommandRegister(f[2] << 8 | f[3])) frames.push_back(f);
    }
    return frames;
}

// A controller still reporting a factory restore (85 in register 95) and a start (170 in 94)
// is saved; neither that file nor an old one holding both commands sends a command when loaded.
TEST_F(UploadTest, AFileNeverCarriesACommandToTheLine) {
    const Image held = rig.controller.registers();
    rig.controller = test::SimulatedController(test::passiveController());
    rig.controller.registers() = held;
    setRegisterValue(rig.controller.registers(), RUN_CMD_REG, CMD_ON);
    setRegisterValue(rig.controller.registers(), SERVICE_CMD_REG, CMD_OFF);
    linkUp();
    dialogs.saveName = dir.filePath("saved.dat");
    actions.SAVE_CFGClick();
    QFile saved(dialogs.saveName);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    ASSERT_EQ(bytes.size(), IMAGE_SIZE);
    EXPECT_EQ(bytes.mid(highByteOf(RUN_CMD_REG), 4), QByteArray(4, 0)) << "94 and 95 stored as 0";

    // The controller has done the restore and stopped; the saved file holds 0 in both.
    setRegisterValue(rig.controller.registers(), RUN_CMD_REG, CMD_OFF);
    setRegisterValue(rig.controller.registers(), SERVICE_CMD_REG, 0);
    rig.steps(2);
    dialogs.openName = dialogs.saveName;
    actions.LOAD_CFGClick();
    ASSERT_TRUE(rig.stepUntilMessage(20));

    // An old file holding a start and a factory restore, with one setting to upload.
    Image old = rig.exchange.deviceImage();
    setRegisterValue(old, RUN_CMD_REG, CMD_ON);
    setRegisterValue(old, SERVICE_CMD_REG, CMD_OFF);
    setRegisterValue(old, DELAY_ON_1(2), 0x000F);
    load(old);
    EXPECT_EQ(registerValue(rig.exchange.settingImage(), RUN_CMD_REG), CMD_OFF);
    EXPECT_EQ(registerValue(rig.exchange.settingImage(), SERVICE_CMD_REG), 0);
    ASSERT_TRUE(rig.stepUntilMessage(20));
    rig.steps(6);

    EXPECT_EQ(rig.controller.writtenRegisters, std::vector<int>{DELAY_ON_1(2)});
    EXPECT_TRUE(commandWrites(rig.port).empty());
    EXPECT_EQ(
        std::count(rig.port.written.begin(), rig.port.written.end(), test::golden::RESTORE_95), 0);
    EXPECT_EQ(registerValue(rig.controller.registers(), RUN_CMD_REG), CMD_OFF);
}

TEST_F(UploadTest, UnderThe96RegisterMapTheMasksAreShownButNotWritten) {
    setRegisterValue(rig.controller.registers(), FIRMWARE_REG, 0x0263);
    linkUp();
    ASSERT_EQ(rig.state.REG_CNT, 96);
    Image file = rig.exchange.deviceImage();
    setRegisterValue(file, DELAY_ON_1(2), 0x000F);
    setRegisterValue(file, START_MASK_REG(4), 0x0405);
    load(file);
    EXPECT_EQ(registerValue(rig.view.shown.back(), 100), 0x0405);

    ASSERT_TRUE(rig.stepUntilMessage(20));
    EXPECT_EQ(rig.controller.writtenRegisters, std::vector<int>{20});
    EXPECT_EQ(registerValue(rig.controller.registers(), START_MASK_REG(4)), 0x0200 + 100);
    EXPECT_EQ(registerValue(rig.exchange.settingImage(), 100), 0x0405);
}

// An outage in the middle of an upload: it waits, without a message, and goes on where it
// stopped when the controller is back with the settings known before (its inputs may have
// changed meanwhile); when its settings changed, nothing more is written and the operator is
// told how much was.
TEST_F(UploadTest, LosingTheLinkHoldsTheUploadUntilTheControllerIsBack) {
    for (bool settingsChanged : {false, true}) {
        SCOPED_TRACE(settingsChanged);
        rig.controller = test::SimulatedController(test::passiveController());
        rig.view.messages.clear();
        linkUp();
        Image file = rig.controller.registers();
        for (int reg : {3, 4, 5, 6, 7}) setRegisterValue(file, reg, 0x0001);
        load(file);
        rig.steps(3);  // the first registers written
        linkDown();
        EXPECT_TRUE(rig.state.LOADING) << "the upload waits for the link";
        EXPECT_TRUE(rig.view.messages.empty());
        rig.controller.registers()[lowByteOf(INPUT_REG(1))] ^= 0x01;  // an input moved
        if (settingsChanged) setRegisterValue(rig.controller.registers(), DELAY_ON_1(5), 99);
        const std::vector<int> before = rig.controller.writtenRegisters;
        ASSERT_FALSE(before.empty());
        rig.controller.connected = true;
        ASSERT_TRUE(rig.stepUntilMessage(30));
        if (settingsChanged) {
            EXPECT_EQ(rig.controller.writtenRegisters, before);
            EXPECT_EQ(lastMessage().second,
                      QString::fromUtf8("Загрузка конфигурации прервана! Записано регистров: %1.")
                          .arg(before.size()));
            EXPECT_EQ(registerValue(rig.exchange.settingImage(), 4),
                      registerValue(rig.controller.registers(), 4))
                << "the rest of the file is not kept for a later write";
        } else {
            EXPECT_EQ(rig.controller.writtenRegisters, (std::vector<int>{3, 4, 5, 6, 7}));
            EXPECT_EQ(lastMessage().second, QString::fromUtf8(UPLOAD_DONE_TEXT));
        }
        EXPECT_FALSE(rig.state.LOADING);
        EXPECT_EQ(rig.view.bar, 0);
    }
}

// A load made before the first good read reply, at start-up: DEV_IMG is all 0, so the
// controller's settings differ from those known, and nothing of the file is written; the
// operator is told the upload was not continued, never that the file was loaded.
TEST_F(UploadTest, LoadBeforeTheFirstReplyIsInterruptedWhenADifferentControllerAnswers) {
    Image file = rig.controller.registers();
    setRegisterValue(file, DELAY_ON_1(2), 0x000F);
    load(file);
    rig.steps(10);
    EXPECT_FALSE(rig.state.LOADING);
    EXPECT_EQ(rig.view.bar, 0);
    ASSERT_EQ(rig.view.messages.size(), 1u);
    EXPECT_EQ(lastMessage().second,
              QString::fromUtf8("Загрузка конфигурации прервана! Записано регистров: 0."));
    EXPECT_EQ(registerValue(rig.exchange.settingImage(), 20), 0x0100 + 20);
    EXPECT_EQ(registerValue(rig.view.shown.back(), 20), 0x0100 + 20);
    EXPECT_TRUE(rig.controller.writtenRegisters.empty()) << "the file is abandoned";
}

TEST_F(UploadTest, LoadBeforeTheFirstReplyWithAnUnchangedControllerUploadsThenReportsIt) {
    linkUp();
    linkDown();
    rig.step();  // the request in flight fails; the next one is answered
    Image file = rig.exchange.deviceImage();
    setRegisterValue(file, DELAY_ON_1(2), 0x000F);
    setRegisterValue(file, DELAY_OFF_1(2), 0x0010);
    load(file);
    ASSERT_TRUE(rig.stepUntilMessage(12));
    EXPECT_EQ(lastMessage().second, QString::fromUtf8(UPLOAD_DONE_TEXT));
    EXPECT_EQ(rig.controller.writtenRegisters, (std::vector<int>{20, 21}))
        << "reported after the writes";
    EXPECT_EQ(rig.view.barHistory.end()[-2], 2) << "the bar counted both writes";
    EXPECT_EQ(rig.view.bar, 0);
    EXPECT_EQ(rig.view.messages.size(), 1u);
}

TEST_F(UploadTest, LoadDuringAnOutageGoesOnWhenTheLinkReturnsWithTheSameSettings) {
    linkUp();
    linkDown();
    rig.controller.connected = false;
    Image file = rig.exchange.deviceImage();
    setRegisterValue(file, DELAY_ON_1(2), 0x000F);
    load(file);
    rig.steps(2);
    EXPECT_TRUE(rig.state.LOADING);
    rig.controller.connected = true;
    ASSERT_TRUE(rig.stepUntilMessage(12));
    EXPECT_EQ(rig.controller.writtenRegisters, std::vector<int>{20});
    EXPECT_EQ(lastMessage().second, QString::fromUtf8(UPLOAD_DONE_TEXT));
}

}  // namespace
}  // namespace zarvo
