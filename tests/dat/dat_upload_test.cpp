// SPDX-License-Identifier: GPL-3.0-or-later
// `zarvo-dat diff A B` against the exchange's own upload: a window holding A (the real field
// bindings behind the real exchange, on a fake line to a controller that holds A) loads B;
// the registers written must be exactly the ones the diff lists, under both map sizes.
#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "dat/dat_compare.h"
#include "support/case_name.h"
#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"
#include "support/showable_image.h"
#include "support/window_rig.h"
#include "ui/operator/config_actions.h"

namespace zarvo::dat {
namespace {

struct MapCase {
    const char* name;
    std::uint16_t firmware;  // of the controller holding A
    int registers;
};

// What B is made of, from A.
enum class Variant { FewSettings, RandomBytes, ShortFile, LongFile };

struct UploadCase {
    MapCase map;
    Variant variant;
};

void PrintTo(const UploadCase& c, std::ostream* os) {
    static const char* const variants[] = {"FewSettings", "RandomBytes", "ShortFile", "LongFile"};
    *os << c.map.name << "_" << variants[static_cast<int>(c.variant)];
}

class DiffAgainstUpload : public ::testing::TestWithParam<UploadCase> {
protected:
    // B from A: a few settings changed (delays, a drive type, masks, a status register, the
    // module count and the run command), random bytes throughout (values the controls cannot
    // show among them), or a short or long file.
    QByteArray makeB(const Image& a, std::mt19937& rng) {
        std::uniform_int_distribution<int> byte(0, 255);
        Image b = a;
        std::vector<int> regs;
        switch (GetParam().variant) {
            case Variant::FewSettings:
            case Variant::ShortFile:
            case Variant::LongFile:
                for (int reg : {4, 9, 12, 21, 24, 83, MODULE_COUNT_REG, RUN_CMD_REG, 100, 110})
                    regs.push_back(reg);
                break;
            case Variant::RandomBytes:
                for (int reg = 0; reg < MAP_116.REG_CNT; ++reg) {
                    if (byte(rng) < 80 && reg != FIRMWARE_REG) regs.push_back(reg);
                }
                break;
        }
        const Image other = test::showableImage(rng);
        for (int reg : regs) {
            const bool random = GetParam().variant == Variant::RandomBytes && byte(rng) < 128;
            setRegisterValue(b, reg,
                             random ? static_cast<std::uint16_t>(byte(rng) << 8 | byte(rng))
                                    : registerValue(other, reg));
        }
        QByteArray bytes(reinterpret_cast<const char*>(b.data()), IMAGE_SIZE);
        if (GetParam().variant == Variant::ShortFile) bytes.truncate(51);  // half register 25
        if (GetParam().variant == Variant::LongFile) bytes += QByteArray(40, '\x5A');
        return bytes;
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

// The window's preview of a load lists what the diff lists, register for register and value
// for value, each register with its words, and asks for exactly that many.
void expectPreviewIsTheDiff(const UploadPreview& preview, const Comparison& diff,
                            const test::FakeDialogs& dialogs) {
    ASSERT_EQ(preview.plan.writes.size(), diff.writes.size());
    for (std::size_t i = 0; i < diff.writes.size(); ++i) {
        EXPECT_EQ(preview.plan.writes[i].reg, diff.writes[i].reg);
        EXPECT_EQ(preview.plan.writes[i].from, diff.writes[i].from);
        EXPECT_EQ(preview.plan.writes[i].to, diff.writes[i].to);
    }
    std::vector<int> named;  // the registers the lines name, each once, in order
    for (const QString& line : preview.lines) {
        const int reg = line.section(QLatin1Char(' '), 1, 1).remove(QLatin1Char(':')).toInt();
        if (named.empty() || named.back() != reg) named.push_back(reg);
    }
    std::vector<int> listed;
    for (const RegisterWrite& w : diff.writes) listed.push_back(w.reg);
    EXPECT_EQ(named, listed);
    if (diff.writes.empty()) {
        EXPECT_TRUE(dialogs.listQuestions.empty()) << "nothing to write: nothing asked";
    } else {
        ASSERT_EQ(dialogs.listQuestions.size(), 1u);
        EXPECT_EQ(dialogs.listQuestions[0].lines, preview.lines);
        EXPECT_TRUE(dialogs.listQuestions[0].question.startsWith(
            QStringLiteral("Записать %1 ").arg(diff.writes.size())));
    }
}

TEST_P(DiffAgainstUpload, ListsExactlyTheRegistersTheUploadWrites) {
    std::mt19937 rng(1300 + static_cast<int>(GetParam().variant));
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        test::BoundWindowRig w;
        test::ExchangeRig& rig = w.rig;
        Image a = test::showableImage(rng);
        setRegisterValue(a, FIRMWARE_REG, GetParam().map.firmware);
        setRegisterValue(a, SERVICE_CMD_REG, 0);  // a controller reads 0 there
        rig.controller.registers() = a;
        rig.steps(4);
        ASSERT_EQ(rig.state.REG_CNT, GetParam().map.registers);
        ASSERT_TRUE(rig.controller.writtenRegisters.empty()) << "A is showable: nothing to write";

        const QString aPath =
            writeFile("a.dat", QByteArray(reinterpret_cast<const char*>(a.data()), IMAGE_SIZE));
        const QString bPath = writeFile("b.dat", makeB(a, rng));
        const DatRead fileA = readDatFile(aPath);
        const DatRead fileB = readDatFile(bPath);
        ASSERT_TRUE(fileA.ok && fileB.ok);
        const Comparison diff = compare(fileA.file, fileB.file);
        EXPECT_EQ(diff.map.REG_CNT, GetParam().map.registers);

        test::FakeDialogs dialogs;
        dialogs.openName = bPath;
        ConfigActions actions{rig.exchange, dialogs};
        actions.LOAD_CFGClick();
        expectPreviewIsTheDiff(actions.lastPreview(), diff, dialogs);
        ASSERT_TRUE(rig.stepUntilMessage(2 * MAP_116.REG_CNT + 10));

        std::vector<int> listed;
        for (const RegisterWrite& w : diff.writes) {
            listed.push_back(w.reg);
            if (w.reg != SERVICE_CMD_REG) {  // carried out at once, then reads 0
                EXPECT_EQ(registerValue(rig.controller.registers(), w.reg), w.to)
                    << "register " << w.reg;
            }
        }
        EXPECT_EQ(listed, rig.controller.writtenRegisters);
        EXPECT_EQ(diff.differ(), !listed.empty() || !diff.unwritten.empty());
    }
}

constexpr MapCase MAP_96_CASE{"Firmware2_96Registers", 0x0263, 96};
constexpr MapCase MAP_116_CASE{"Firmware3_116Registers", 0x0305, 116};

INSTANTIATE_TEST_SUITE_P(BothMaps, DiffAgainstUpload,
                         ::testing::Values(UploadCase{MAP_96_CASE, Variant::FewSettings},
                                           UploadCase{MAP_96_CASE, Variant::RandomBytes},
                                           UploadCase{MAP_96_CASE, Variant::ShortFile},
                                           UploadCase{MAP_116_CASE, Variant::FewSettings},
                                           UploadCase{MAP_116_CASE, Variant::RandomBytes},
                                           UploadCase{MAP_116_CASE, Variant::ShortFile},
                                           UploadCase{MAP_116_CASE, Variant::LongFile}),
                         test::CaseName());

// Files equal in every writable register: nothing to write, exit status 0, whatever the status
// registers, the module count and the bytes beyond the map say.
TEST(DiffOfEqualSettings, DiffersOnlyInWhatIsNeverWrittenCountsAsEqual) {
    std::mt19937 rng(77);
    DatFile a, b;
    a.image = test::showableImage(rng);
    a.length = b.length = IMAGE_SIZE;
    b.image = a.image;
    setRegisterValue(b.image, FAULT_REG(0), 0xFFFF);  // module 0's faults
    setRegisterValue(b.image, INPUT_REG(1), 0x1234);  // module 1's inputs
    setRegisterValue(b.image, MODULE_COUNT_REG, 7);
    b.image[240] = 0x42;
    const Comparison c = compare(a, b);
    EXPECT_TRUE(c.writes.empty());
    EXPECT_TRUE(c.unwritten.empty());
    EXPECT_FALSE(c.differ());
    EXPECT_FALSE(c.changes.empty()) << "the recorded state differs, and is listed";
    for (const FieldChange& ch : c.changes)
        EXPECT_TRUE(ch.after.status) << ch.after.key.toStdString();
}

// B holding a start and a factory restore: a load does not take commands from a file, so the
// diff lists them among the fields but never among the registers written.
TEST(DiffOfCommands, CommandRegistersAreNeverListedAsWritten) {
    std::mt19937 rng(78);
    DatFile a, b;
    a.image = test::showableImage(rng);
    setRegisterValue(a.image, RUN_CMD_REG, CMD_OFF);
    setRegisterValue(a.image, SERVICE_CMD_REG, 0);
    a.length = b.length = IMAGE_SIZE;
    b.image = a.image;
    setRegisterValue(b.image, RUN_CMD_REG, CMD_ON);
    setRegisterValue(b.image, SERVICE_CMD_REG, CMD_OFF);
    setRegisterValue(b.image, DELAY_ON_1(2), registerValue(a.image, DELAY_ON_1(2)) ^ 1);
    const Comparison c = compare(a, b);
    ASSERT_EQ(c.writes.size(), 1u);
    EXPECT_EQ(c.writes[0].reg, DELAY_ON_1(2));
    EXPECT_TRUE(c.unwritten.empty());
    EXPECT_TRUE(std::any_of(c.changes.begin(), c.changes.end(), [](const FieldChange& ch) {
        return ch.after.key == "PUSK";
    })) << "the file's run command is still named among the fields";
    const Image loaded = loadedOver(a.image, b);
    EXPECT_EQ(registerValue(loaded, RUN_CMD_REG), CMD_OFF);
    EXPECT_EQ(registerValue(loaded, SERVICE_CMD_REG), 0);
}

// The program's own output: the registers `zarvo-dat diff` prints as written, with their
// values, are the preview's, for the README's example files.
TEST(PreviewAgainstTheProgram, ListsTheRegistersZarvoDatDiffPrints) {
    const QString before =
        QStringLiteral(ZARVO_SOURCE_DIR "/docs/examples/commissioning-before.dat");
    const QString after = QStringLiteral(ZARVO_SOURCE_DIR "/docs/examples/commissioning-after.dat");
    QProcess diff;
    diff.start(QStringLiteral(ZARVO_DAT_PATH), {QStringLiteral("diff"), before, after});
    ASSERT_TRUE(diff.waitForFinished(30000));
    EXPECT_EQ(diff.exitCode(), 1);
    const QStringList out =
        QString::fromUtf8(diff.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QRegularExpression written(
        QStringLiteral("^\\s+(\\d+)\\s+0x([0-9A-F]{4}) → 0x([0-9A-F]{4})\\s"));
    std::vector<RegisterWrite> printed;
    for (const QString& line : out) {
        const QRegularExpressionMatch m = written.match(line);
        if (m.hasMatch())
            printed.push_back({m.captured(1).toInt(),
                               static_cast<std::uint16_t>(m.captured(2).toUInt(nullptr, 16)),
                               static_cast<std::uint16_t>(m.captured(3).toUInt(nullptr, 16))});
    }
    ASSERT_FALSE(printed.empty());

    test::BoundWindowRig w;
    const DatRead a = readDatFile(before);
    ASSERT_TRUE(a.ok);
    w.rig.controller.registers() = a.file.image;
    w.rig.steps(4);
    test::FakeDialogs dialogs;
    dialogs.openName = after;
    dialogs.answer = false;
    ConfigActions actions{w.rig.exchange, dialogs};
    actions.LOAD_CFGClick();
    const UploadPreview& preview = actions.lastPreview();
    ASSERT_EQ(preview.plan.writes.size(), printed.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(preview.plan.writes[i].reg, printed[i].reg);
        EXPECT_EQ(preview.plan.writes[i].from, printed[i].from);
        EXPECT_EQ(preview.plan.writes[i].to, printed[i].to);
    }
    EXPECT_TRUE(
        preview.lines.contains(QStringLiteral("рег. 12 · ГЛОР-МР №1 · Задержка вкл. 1: 102 → 15")))
        << preview.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(preview.question, QStringLiteral("Записать 3 регистра в контроллер?"));
    EXPECT_FALSE(preview.text.contains(QStringLiteral("прошивк"))) << "same firmware: no warning";
    w.rig.steps(8);
    EXPECT_TRUE(w.rig.controller.writtenRegisters.empty()) << "cancelled: nothing written";
}

}  // namespace
}  // namespace zarvo::dat
