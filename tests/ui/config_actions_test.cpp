// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator/config_actions.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "support/case_name.h"
#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"

namespace zarvo {
namespace {

using test::ExchangeRig;
using test::FakeDialogs;

// Copies the image byte for byte in its own order, which is the layout the tests expect in a saved
// file.
QByteArray bytesOf(const Image& image) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), IMAGE_SIZE);
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller has to
// compare with content that is not empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and leaves only this helper; the calling test goes on. The
// file is flushed and closed when QFile goes out of scope.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ConfigActionsTest : public ::testing::Test {
protected:
    ConfigActionsTest() {
        // Records each image announced by the exchange, so a test can tell how often and with what
        // content a load was shown.
        QObject::connect(&rig.exchange, &Exchange::settingsChanged,
                         [this](const Image& image) { shownByLoad.push_back(image); });
        // A controller with firmware 3.05, so that the masks are polled too, and every
        // register not 0, up to register 127.
        for (int i = 0; i < IMAGE_SIZE; ++i)
            rig.controller.registers()[i] = static_cast<std::uint8_t>(i | 1);
        // Has to come after the loop, which fills this register too and would overwrite the
        // version.
        setRegisterValue(rig.controller.registers(), FIRMWARE_REG, 0x0305);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    void linkUp() { rig.steps(4); }  // 96-register read, then the 116-register one

    QTemporaryDir dir;
    ExchangeRig rig;
    FakeDialogs dialogs;
    // Built from rig.exchange and dialogs, so it must stay declared below both: members are
    // initialised in the order of declaration.
    ConfigActions actions{rig.exchange, dialogs};
    std::vector<Image> shownByLoad;
};

TEST_F(ConfigActionsTest, SaveWritesTheDeviceImageNotTheOperatorsPendingChanges) {
    linkUp();
    ASSERT_EQ(rig.state.REG_CNT, 116);
    // A change the controller has not confirmed: its write goes out, and the save comes
    // before the echo is evaluated.
    rig.view.edit(
        lowByteOf(DELAY_ON_1(2)),
        static_cast<std::uint8_t>(rig.exchange.settingImage()[lowByteOf(DELAY_ON_1(2))] ^ 0xFF));
    rig.step();
    // Makes sure that the two images still differ. Had the echo been taken in already, they would
    // agree and the test could not tell which of them was saved.
    ASSERT_TRUE(rig.state.WR_PEND);
    dialogs.saveName = path("plant");  // typed without an extension
    actions.SAVE_CFGClick();

    // Read under the name with the extension; had the file been saved as "plant", this would be
    // empty and the comparison below would fail.
    const QByteArray saved = readAll(path("plant.dat"));
    // The controller reports non-zero commands; a file never carries one.
    Image device = rig.exchange.deviceImage();
    // Without commands in the device image, their absence from the file would prove nothing.
    ASSERT_NE(registerValue(device, RUN_CMD_REG), 0);
    ASSERT_NE(registerValue(device, SERVICE_CMD_REG), 0);
    setRegisterValue(device, RUN_CMD_REG, 0);
    setRegisterValue(device, SERVICE_CMD_REG, 0);
    // Stops the test on a difference, so the indexing below never runs on a file that is too
    // short.
    ASSERT_EQ(saved, bytesOf(device));
    EXPECT_NE(saved[lowByteOf(DELAY_ON_1(2))],
              static_cast<char>(rig.exchange.settingImage()[lowByteOf(DELAY_ON_1(2))]));
    // Twelve registers of two bytes make the 24. The controller holds non-zero values there, so
    // zeros show that they were not read.
    EXPECT_EQ(saved.right(24), QByteArray(24, 0)) << "registers 116..127 are never read";
    EXPECT_EQ(saved[lowByteOf(BLOCK_MASK_REG(9))],
              static_cast<char>(rig.controller.registers()[lowByteOf(BLOCK_MASK_REG(9))]))
        << "masks are saved";
    EXPECT_TRUE(dialogs.fileErrors.isEmpty());
}

TEST_F(ConfigActionsTest, EachDialogOffersItsOwnLastName) {
    dialogs.saveName = path("a");
    dialogs.openName = path("b.dat");
    // The load has to succeed for its name to be kept; a file of 4 bytes, shorter than the image,
    // is enough.
    writeAll(path("b.dat"), QByteArray(4, 1));
    actions.SAVE_CFGClick();
    actions.LOAD_CFGClick();
    actions.SAVE_CFGClick();
    actions.LOAD_CFGClick();
    // In the order of the clicks: save, load, save, load. The save dialog offers the name with the
    // extension added, "a.dat" for the "a" that was typed.
    EXPECT_EQ(dialogs.lastNamesOffered, QStringList({"", "*.dat", path("a.dat"), path("b.dat")}));
}

TEST_F(ConfigActionsTest, CancelledDialogsDoNothing) {
    // An empty name is how the fake dialogs report a cancel.
    dialogs.saveName.clear();
    dialogs.openName.clear();
    const Image before = rig.exchange.settingImage();
    actions.SAVE_CFGClick();
    actions.LOAD_CFGClick();
    EXPECT_EQ(rig.exchange.settingImage(), before);
    EXPECT_FALSE(rig.state.LOADING);
    EXPECT_TRUE(shownByLoad.empty());
    EXPECT_TRUE(dialogs.fileErrors.isEmpty());
    // A cancel must not replace the remembered name with the empty one.
    EXPECT_EQ(actions.loadDialogName(), "*.dat");
}

// bytesTaken is the length of the leading part that comes from the file; the test itself leaves
// out the command registers within it.
struct LoadRow {
    int fileLength;
    int bytesTaken;
};
void PrintTo(const LoadRow& row, std::ostream* os) {
    *os << "File" << row.fileLength << "Bytes";
}

class ConfigLoadActionTest : public ConfigActionsTest,
                             public ::testing::WithParamInterface<LoadRow> {};

TEST_P(ConfigLoadActionTest, LoadFillsTheLeadingBytesShowsThemAndStartsTheUpload) {
    const LoadRow row = GetParam();
    QByteArray file(row.fileLength, 0);
    // Gives each of the first 256 bytes a different value, so a shifted byte is noticed. Only byte
    // 105 equals the fill 0x33 used below.
    for (int i = 0; i < row.fileLength; ++i) file[i] = static_cast<char>(0x5A ^ i);
    writeAll(path("in.dat"), file);
    Image before{};
    before.fill(0x33);
    // SET_IMG := before, through a load whose upload the offline reset then ends.
    rig.exchange.loadConfiguration(before);
    rig.exchange.clearIndication();
    ASSERT_EQ(rig.exchange.settingImage(), before);
    // Drops what the preparing load has announced, so that the count below is that of the click
    // alone.
    shownByLoad.clear();
    rig.view.bar = 17;  // an upload already under way starts over

    dialogs.openName = path("in.dat");
    actions.LOAD_CFGClick();

    const Image& set = rig.exchange.settingImage();
    for (int i = 0; i < IMAGE_SIZE; ++i) {
        // The command registers keep SET_IMG's own values.
        const bool taken = i < row.bytesTaken && !isCommandRegister(registerOfByte(i));
        // With 10 bytes, bytes 0 to 9 come from the file and byte 10 onwards stays 0x33; with 300,
        // everything past the image is ignored.
        ASSERT_EQ(set[i], taken ? static_cast<std::uint8_t>(0x5A ^ i) : 0x33) << "byte " << i;
    }
    ASSERT_EQ(shownByLoad.size(), 1u);
    // The image shown is the merged one, with the kept bytes, and not just the content of the
    // file.
    EXPECT_EQ(shownByLoad[0], set);
    // Holds for the empty file too: it changes no byte but still starts an upload.
    EXPECT_TRUE(rig.state.LOADING);
    EXPECT_EQ(rig.view.bar, 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ConfigLoadActionTest,
                         ::testing::Values(LoadRow{0, 0}, LoadRow{10, 10}, LoadRow{256, 256},
                                           LoadRow{300, 256}),
                         ::zarvo::test::CaseName());

TEST_F(ConfigActionsTest, FailedLoadReportsTheErrorAndChangesNothing) {
    struct Row {
        QString name;
        QString error;
    } rows[] = {
        {path("missing.dat"), "File not found."},
        {dir.path(), "File access denied."},
        {"/proc/self/mem", "I/O error 100."},   // opens, then the read fails
        {path("pipe"), "File access denied."},  // refused at once, not waited on
    };
    // The owner may read the pipe, so the refusal is not a matter of permissions. Opening a pipe
    // for reading normally waits for a writer, which would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // The fake collects errors over all rows, so both lists are emptied to count those of this
        // row only.
        dialogs.fileErrors.clear();
        dialogs.fileErrorReasons.clear();
        const Image before = rig.exchange.settingImage();
        dialogs.openName = row.name;
        actions.LOAD_CFGClick();
        EXPECT_EQ(dialogs.fileErrors, QStringList{row.error});
        ASSERT_EQ(dialogs.fileErrorReasons.size(), 1);
        EXPECT_FALSE(dialogs.fileErrorReasons[0].isEmpty());
        // Also covers the file that opens and then fails: nothing may be taken over before the
        // read has succeeded.
        EXPECT_EQ(rig.exchange.settingImage(), before);
        EXPECT_FALSE(rig.state.LOADING);
        EXPECT_TRUE(shownByLoad.empty());
    }
}

TEST_F(ConfigActionsTest, FailedSaveReportsTheError) {
    dialogs.saveName = path("no-such-dir/x.dat");
    actions.SAVE_CFGClick();
    EXPECT_EQ(dialogs.fileErrors, QStringList{"I/O error 3."});
    ASSERT_EQ(dialogs.fileErrorReasons.size(), 1);
    EXPECT_FALSE(dialogs.fileErrorReasons[0].isEmpty());
    // The missing directory is not created on the way.
    EXPECT_FALSE(QFile::exists(path("no-such-dir/x.dat")));
}

TEST(DatExtension, OnlyANameWithoutExtensionGetsOne) {
    EXPECT_EQ(withDatExtension("/x/plant"), "/x/plant.dat");
    EXPECT_EQ(withDatExtension("/x/plant.dat"), "/x/plant.dat");
    EXPECT_EQ(withDatExtension("/x/plant.bak"), "/x/plant.bak");
    // Only the last part of the path counts: the dot in "x.d" is not taken for an extension.
    EXPECT_EQ(withDatExtension("/x.d/plant"), "/x.d/plant.dat");
}

}  // namespace
}  // namespace zarvo
