// SPDX-License-Identifier: GPL-3.0-or-later
// The program zarvo-dat as a user runs it: exit statuses, messages for files it cannot read,
// files of other sizes, the input files left untouched, and the PDF sheet; the exact words for
// a command line it cannot run and for hostile and missing names.
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "image/field_captions.h"
#include "image/field_table.h"
#include "image/list_items.h"
#include "journal/journal_csv.h"
#include "support/case_name.h"
#include "support/showable_image.h"

namespace zarvo {
namespace {

// Runs the built zarvo-dat as a child process and checks what a shell user would see: exit status,
// standard output, standard error and the files left behind. The DatProgram fixture supplies a
// temporary folder and the helpers that fill it with configuration images, and the table-driven
// fixtures add a row type to it. Input files have to be written before the program starts, and
// {dir} in a row is replaced by the folder's path while the test runs. Arguments that are text go
// through run(), which also starts the PDF tools; names with arbitrary bytes go through
// runOnBytes().
struct Outcome {
    // Stays -1 for a child that a signal ended. A normal exit yields 0 to 255, so -1 cannot be
    // mistaken for a status the program returned.
    int exitCode = -1;
    QString out;
    QString err;
};

// The arguments are passed as a list with no shell between, so spaces, newlines and escape
// characters in them arrive unchanged. The second parameter lets the same helper start pdfinfo and
// pdftotext, found through PATH.
Outcome run(const QStringList& args, const QString& program = QStringLiteral(ZARVO_DAT_PATH)) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");  // the program must not need a display of its own
    env.remove("DISPLAY");
    env.remove("XDG_RUNTIME_DIR");  // as under cron, ssh or a build
    process.setProcessEnvironment(env);
    process.start(program, args);
    // Waits up to 60 seconds without needing an event loop. QProcess collects both output streams
    // meanwhile, so a long output cannot fill a pipe and stall the child, and both can be read
    // whole afterwards.
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// GoogleTest builds a new fixture object for each test and each table row, so each has a folder of
// its own and file names such as good.dat can be reused freely.
class DatProgram : public ::testing::Test {
protected:
    // Opening with WriteOnly truncates, so writing a name again replaces its contents and the path
    // returned earlier stays valid. The file is closed when the function returns, so the bytes are
    // on disk before a child reads them. The check is an EXPECT because ASSERT macros need a
    // function that returns void.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    // Copies the image's IMAGE_SIZE bytes as they lie in memory, which is the layout the tests
    // write to a .dat file.
    static QByteArray bytesOf(const Image& image) {
        return QByteArray(reinterpret_cast<const char*>(image.data()), IMAGE_SIZE);
    }
    // A generator freshly seeded with a fixed number draws the same sequence on each run, so a
    // failing image can be made again from its seed.
    Image sample(std::uint32_t seed) {
        std::mt19937 rng(seed);
        return test::showableImage(rng);
    }
    // Deletes the folder and what is in it when the fixture is destroyed, PDFs and pipes included.
    QTemporaryDir dir;
};

// A refused command line or input: the exact words on standard error, where {dir} stands for
// the test's folder (holding good.dat, 256 bytes).
struct ErrorCase {
    const char* name;
    QStringList args;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ErrorCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

// Rows are built before any test has a folder, hence the placeholder. The text is copied first
// because QString::replace changes the string it is called on.
QString inDir(const QString& text, const QString& dir) {
    return QString(text).replace(QStringLiteral("{dir}"), dir);
}

// DatProgram already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class DatErrors : public DatProgram, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DatErrors, SayWhyInOneLineOnStandardErrorAndExitWith2) {
    // Written for each row, whether the row names it or not. The other names in the tables, such
    // as other.dat, no.dat and none/x.pdf, are not created.
    write("good.dat", QByteArray(IMAGE_SIZE, '\0'));
    QStringList args;
    // The placeholder is filled in both here and in the expected text, so a message that quotes a
    // path is compared with the real path.
    for (const QString& arg : GetParam().args) args << inDir(arg, dir.path());
    const Outcome r = run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    // The whole of standard error is compared, final newline included, so one extra warning line
    // fails the row. Both sides become std::string so that a mismatch prints as readable text.
    EXPECT_EQ(r.err.toStdString(),
              inDir(QString::fromUtf8(GetParam().expected), dir.path()).toStdString());
}

// A macro, because the compiler joins adjacent string literals: "…«--bogus»" HELP becomes the
// message, a newline, the pointer to the help and a last newline. Rows about files end in a plain
// "\n" instead, as no pointer to the help is expected there.
#define HELP "\nПодробнее: zarvo-dat --help\n"

// Each command line that cannot be run is named in Russian with a pointer to the help, never
// with the toolkit's English words or the whole help; an argument's control characters are
// shown escaped.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, DatErrors,
    ::testing::Values(
        ErrorCase{"UnknownOption", {"--bogus"}, "zarvo-dat: неизвестный параметр «--bogus»" HELP},
        ErrorCase{"UnknownOptionWithOneDash",
                  {"show", "-bogus", "{dir}/good.dat"},
                  "zarvo-dat: неизвестный параметр «-bogus»" HELP},
        ErrorCase{"UnknownOptionWithAnEscape",
                  {"show", "--a\x1b[2Jb", "{dir}/good.dat"},
                  "zarvo-dat: неизвестный параметр «--a\\x1B[2Jb»" HELP},
        ErrorCase{"ValueMissing",
                  {"show", "{dir}/good.dat", "--format"},
                  "zarvo-dat: для «--format» нужно значение" HELP},
        ErrorCase{"SwitchGivenAValue",
                  {"diff", "--settings=yes", "{dir}/good.dat", "{dir}/good.dat"},
                  "zarvo-dat: параметр «--settings» не принимает значения" HELP},
        ErrorCase{"NoCommand", {}, "zarvo-dat: не задана команда" HELP},
        ErrorCase{"UnknownCommandWithANewline",
                  {"print\nzarvo-dat: ok", "{dir}/good.dat"},
                  "zarvo-dat: неизвестная команда «print\\nzarvo-dat: ok»" HELP},
        ErrorCase{"ShowWithoutAFile", {"show"}, "zarvo-dat: для show нужен файл конфигурации" HELP},
        ErrorCase{"DiffWithOneFile",
                  {"diff", "{dir}/good.dat"},
                  "zarvo-dat: для diff нужны два файла конфигурации, A и B" HELP},
        ErrorCase{"ShowWithTwoFiles",
                  {"show", "{dir}/good.dat", "{dir}/other.dat"},
                  "zarvo-dat: лишний аргумент «{dir}/other.dat»" HELP},
        ErrorCase{"SheetWithAFile",
                  {"sheet", "--found", "{dir}/good.dat", "--left", "{dir}/good.dat", "x.dat"},
                  "zarvo-dat: лишний аргумент «x.dat»" HELP},
        ErrorCase{"OptionOfAnotherCommand",
                  {"show", "--journal", "j.csv", "{dir}/good.dat"},
                  "zarvo-dat: параметр «--journal» не относится к команде show" HELP},
        ErrorCase{"SettingsOutsideDiff",
                  {"show", "--settings", "{dir}/good.dat"},
                  "zarvo-dat: параметр «--settings» не относится к команде show" HELP},
        ErrorCase{"UnknownFormat",
                  {"show", "--format", "xml", "{dir}/good.dat"},
                  "zarvo-dat: неизвестный формат «xml» (text, json или html)" HELP},
        ErrorCase{"SheetWithoutLeft",
                  {"sheet", "--found", "{dir}/good.dat"},
                  "zarvo-dat: для sheet нужны --found A и --left B" HELP},
        ErrorCase{
            "SheetInJson",
            {"sheet", "--found", "{dir}/good.dat", "--left", "{dir}/good.dat", "--format", "json"},
            "zarvo-dat: неизвестный формат «json» (text или html)" HELP},
        ErrorCase{
            "SheetSpanWithoutAppendix",
            {"sheet", "--found", "{dir}/good.dat", "--left", "{dir}/good.dat", "--from", "10:00"},
            "zarvo-dat: --from и --to задают промежуток приложения: нужен "
            "--journal-appendix" HELP}),
    test::CaseName());

// Each input that cannot be read, and each output that cannot be written, is named with the
// system's reason in Russian.
INSTANTIATE_TEST_SUITE_P(
    Files, DatErrors,
    ::testing::Values(
        ErrorCase{
            "MissingFile", {"show", "{dir}/no.dat"}, "zarvo-dat: {dir}/no.dat: нет такого файла\n"},
        ErrorCase{"MissingSecondFileOfDiff",
                  {"diff", "{dir}/good.dat", "{dir}/no.dat"},
                  "zarvo-dat: {dir}/no.dat: нет такого файла\n"},
        ErrorCase{"Directory", {"show", "{dir}"}, "zarvo-dat: {dir}: это каталог, а не файл\n"},
        ErrorCase{"MissingJournal",
                  {"sheet", "--found", "{dir}/good.dat", "--left", "{dir}/good.dat", "--journal",
                   "{dir}/no.csv"},
                  "zarvo-dat: {dir}/no.csv: нет такого файла\n"},
        ErrorCase{"JournalIsAFolder",
                  {"sheet", "--found", "{dir}/good.dat", "--left", "{dir}/good.dat", "--journal",
                   "{dir}"},
                  "zarvo-dat: {dir}: это каталог, а не файл\n"},
        ErrorCase{"MissingTestRecordWithEscapes",
                  {"sheet", "--found", "{dir}/good.dat", "--left", "{dir}/good.dat", "--test",
                   "{dir}/t\n\x1b[31m.jsonl"},
                  "zarvo-dat: {dir}/t\\n\\x1B[31m.jsonl: нет такого файла\n"},
        ErrorCase{"MissingFoundOfTheSheet",
                  {"sheet", "--found", "{dir}/no.dat", "--left", "{dir}/good.dat"},
                  "zarvo-dat: {dir}/no.dat: нет такого файла\n"},
        ErrorCase{"PdfOverTheInput",
                  {"show", "--pdf", "{dir}/good.dat", "{dir}/good.dat"},
                  "zarvo-dat: {dir}/good.dat: это входной файл, он не перезаписывается\n"},
        ErrorCase{"PdfIntoAMissingFolder",
                  {"show", "--pdf", "{dir}/none/x.pdf", "{dir}/good.dat"},
                  "zarvo-dat: {dir}/none/x.pdf: нет такого файла\n"},
        ErrorCase{"SheetPdfIntoAMissingFolder",
                  {"sheet", "--found", "{dir}/good.dat", "--left", "{dir}/good.dat", "--pdf",
                   "{dir}/none/x.pdf"},
                  "zarvo-dat: {dir}/none/x.pdf: нет такого файла\n"}),
    test::CaseName());

#undef HELP

struct SizeCase {
    const char* name;
    // Length of the file to make. Up to IMAGE_SIZE it cuts a sample image short; beyond that it
    // pads the image.
    int bytes;
    // A part of the note expected in the JSON, not the whole of it.
    const char* note;
    // Whether the BIN_0 fields are expected to be in a file of this length: true for the row of
    // 300 bytes, false for those of 200 and 195.
    bool masksInFile;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class DatSizes : public DatProgram, public ::testing::WithParamInterface<SizeCase> {};

// Other sizes are read as the window loads them: a shorter file names only the registers it
// has, a longer one is taken to its first 256 bytes and says so.
TEST_P(DatSizes, AreDescribedAsTheWindowLoadsThem) {
    QByteArray bytes = bytesOf(sample(5));
    // For 200 this keeps the first 200 bytes; for 300 it appends 300 - 256 = 44 bytes of 'x' after
    // a complete image.
    bytes = GetParam().bytes <= IMAGE_SIZE ? bytes.left(GetParam().bytes)
                                           : bytes + QByteArray(GetParam().bytes - IMAGE_SIZE, 'x');
    const QString path = write("sized.dat", bytes);
    const Outcome r = run({"show", "--format", "json", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_TRUE(
        json["file"].toObject()["note"].toString().contains(QString::fromUtf8(GetParam().note)));
    const QJsonObject module0 = json["modules"].toArray()[0].toObject();
    for (const QJsonValue& f : module0["fields"].toArray()) {
        const int reg = f["register"].toInt();
        // A register takes bytes 2 * reg and 2 * reg + 1, and counts as present only if its second
        // byte is there. With 195 bytes, register 96 ends at byte 193 and is in, while register 97
        // would need byte 195 and is out, which gives the "0–96" of that row's note. The minimum
        // with IMAGE_SIZE keeps padding from counting as registers.
        const bool inFile = 2 * reg + 1 < std::min<int>(GetParam().bytes, IMAGE_SIZE);
        // Checked against the row's own column, so the expectation for the masks does not depend
        // on the formula above.
        if (f["field"] == "BIN_0") {
            EXPECT_EQ(f["inFile"].toBool(), GetParam().masksInFile);
        }
        // A field the file does not reach has to say so in words; a zero there could be taken for
        // a real setting.
        if (!f["inFile"].toBool()) {
            EXPECT_EQ(f["value"].toString(), QStringLiteral("нет в файле"));
        }
        // Lamp fields are left out of the register rule; for them only the wording of an absent
        // value is checked.
        if (f["kind"] != "lamp") {
            EXPECT_EQ(f["inFile"].toBool(), inFile) << reg;
        }
    }
}

// 195 is odd on purpose: the file ends in the middle of a register. 200 ends on a register
// boundary, after register 99.
INSTANTIATE_TEST_SUITE_P(Table, DatSizes,
                         ::testing::Values(SizeCase{"Short200", 200, "короче 256 байт", false},
                                           SizeCase{"ShortHalfRegister", 195, "регистры 0–96",
                                                    false},
                                           SizeCase{"Long300", 300, "длиннее 256 байт", true}),
                         test::CaseName());

TEST_F(DatProgram, DiffExitsWith0WhenEqualAnd1WhenDifferentAndNeverTouchesItsInputs) {
    Image a = sample(9);
    // Set before the copy below, so both files carry the same firmware version.
    setRegisterValue(a, FIRMWARE_REG, 0x0305);
    Image b = a;
    setRegisterValue(b, FAULT_REG(1), 0x0F0F);  // module 1's faults: recorded, never written
    const QString aPath = write("a.dat", bytesOf(a));
    const QString bPath = write("b.dat", bytesOf(b));
    // Read-only for its owner, so an attempt by an ordinary user's process to open the input for
    // writing would fail.
    QFile::setPermissions(aPath, QFileDevice::ReadOwner);
    // Remembered to catch a rewrite with identical bytes, which comparing the contents alone would
    // miss.
    const QDateTime aTime = QFileInfo(aPath).lastModified();

    Outcome r = run({"diff", aPath, bPath});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Файлы совпадают во всех записываемых регистрах"));

    // XOR with 1 flips the lowest bit, so the value differs whatever the sample drew. The files
    // now differ in one writable register as well as in the fault register.
    setRegisterValue(b, DELAY_ON_1(2),
                     static_cast<std::uint16_t>(registerValue(a, DELAY_ON_1(2)) ^ 1));
    write("b.dat", bytesOf(b));
    // Asks for JSON on standard output and a PDF in the same run; both have to appear, and the
    // exit status still has to report the difference.
    r = run({"diff", "--format", "json", "--pdf", dir.filePath("diff.pdf"), aPath, bPath});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QJsonArray writes = QJsonDocument::fromJson(r.out.toUtf8()).object()["writes"].toArray();
    // One entry although two registers differ: the fault register must not be listed as a write.
    // The ASSERT also guards the indexing that follows.
    ASSERT_EQ(writes.size(), 1);
    // The literal 20 is the register number of DELAY_ON_1(2), written out so that the check does
    // not lean on the same function that set up the difference.
    EXPECT_EQ(writes[0]["register"].toInt(), 20);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("diff.pdf")));

    QFile check(aPath);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), bytesOf(a));
    EXPECT_EQ(QFileInfo(aPath).lastModified(), aTime);
}

// --settings leaves out what the controllers reported (the firmware version among it) and keeps
// every setting that differs.
TEST_F(DatProgram, DiffSettingsLeavesOutTheStatusRows) {
    Image a = sample(9);
    setRegisterValue(a, FIRMWARE_REG, 0x0305);
    Image b = a;
    setRegisterValue(b, FAULT_REG(1), 0x0F0F);  // recorded by the controller
    setRegisterValue(b, FIRMWARE_REG, 0x0306);  // reported by the controller
    // The third difference and the only setting among them; it is what must survive --settings.
    setRegisterValue(b, DELAY_ON_1(2),
                     static_cast<std::uint16_t>(registerValue(a, DELAY_ON_1(2)) ^ 1));
    const QString aPath = write("a.dat", bytesOf(a));
    const QString bPath = write("b.dat", bytesOf(b));

    const Outcome all = run({"diff", aPath, bPath});
    const Outcome settings = run({"diff", "--settings", aPath, bPath});
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_EQ(settings.exitCode, 1) << "the exit status is the upload's";
    EXPECT_TRUE(all.out.contains("(состояние)")) << all.out.toStdString();
    EXPECT_FALSE(settings.out.contains("(состояние)")) << settings.out.toStdString();
    EXPECT_TRUE(settings.out.contains("Задержка вкл. 1")) << settings.out.toStdString();
    // The start of the heading that opens the list of writes. It splits the text in two: the table
    // of changes before it, which --settings filters, and the list after it, which must not
    // change.
    const QString writes = QStringLiteral("Регистры, которые окно");
    // The caption is taken from the field table instead of being spelled out here, so a reworded
    // caption does not break the test.
    const QString version = wordsOf(fieldOf(FieldId::VER, COMMON_FIELD)).caption;
    // Searches only the part before the heading, so a match further down could not satisfy the
    // check, or spoil the opposite one below.
    EXPECT_TRUE(all.out.left(all.out.indexOf(writes)).contains(version)) << all.out.toStdString();
    EXPECT_FALSE(settings.out.left(settings.out.indexOf(writes)).contains(version))
        << settings.out.toStdString();
    // From the heading to the end, both outputs must be the same text: the option filters what is
    // shown, not what would be written.
    EXPECT_EQ(settings.out.mid(settings.out.indexOf(writes)), all.out.mid(all.out.indexOf(writes)));

    const Outcome json = run({"diff", "--settings", "--format", "json", aPath, bPath});
    for (const QJsonValue& change :
         QJsonDocument::fromJson(json.out.toUtf8()).object()["changes"].toArray())
        EXPECT_FALSE(change["status"].toBool());
    EXPECT_EQ(run({"show", "--settings", aPath}).exitCode, 2) << "show has no status rows to drop";
}

// The sheet as PDF: A4 pages, text that pdftotext extracts, every used module's drive type.
TEST_F(DatProgram, PdfSheetHasA4PagesWithEveryUsedModulesDriveType) {
    Image image = sample(21);
    // The mask 0xC0 keeps the top two bits of the configuration byte and replaces the low six with
    // a type code. Module 0 gets the code of 13, module 1 that of 14, and so on.
    for (int k = 0; k < MODULE_COUNT; ++k)  // every module used, each with another type
        image[lowByteOf(CONFIG_REG(k))] = static_cast<std::uint8_t>(
            (image[lowByteOf(CONFIG_REG(k))] & 0xC0) | TypeCodeOf(13 + k));
    // Byte 16 * 4 + 1 = 65. Clearing its low six bits and keeping the top two is also how the
    // signature test below makes a module idle.
    image[16 * 4 + 1] &= 0xC0;  // one module idle
    const QString path = write("sheet.dat", bytesOf(image));
    const QString pdf = dir.filePath("sheet.pdf");
    const Outcome r = run({"show", "--pdf", pdf, path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty()) << "no warning of the toolkit: " << r.err.toStdString();
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);

    // Given a page range, pdfinfo prints a size line for each page instead of a single one; 999 is
    // simply more pages than the sheet will have.
    const Outcome info = run({"-f", "1", "-l", "999", pdf}, "pdfinfo");
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    // If the line is not found, the capture is empty and converts to 0, so the check for at least
    // two pages fails.
    const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info.out).captured(1).toInt();
    EXPECT_GE(pages, 2);
    // A4 is 595.28 by 841.89 points, so the pattern accepts 841 or 842 with optional decimals. The
    // number of matches must equal the page count, so one page of another size fails the test.
    EXPECT_EQ(info.out.count(QRegularExpression(
                  "Page\\s+\\d+ size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")),
              pages)
        << info.out.toStdString();

    const Outcome text = run({pdf, "-"}, "pdftotext");
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // Collapses line breaks and runs of spaces into single spaces, so a phrase that the layout
    // wrapped over two lines is still found.
    const QString flat = text.out.simplified();
    EXPECT_TRUE(flat.contains("Лист настроек контроллера: sheet.dat"));
    for (int k = 0; k < MODULE_COUNT; ++k) {
        // The expected name is looked up from the image as finally written, so the idle module is
        // checked as well, with the table text for its cleared code.
        const std::uint8_t index = TypeIndexOf(driveTypeCodeOf(image, k));
        const QString type = QString::fromUtf8(DRIVE_TYPE_TABLE[index].text);
        EXPECT_TRUE(flat.contains(type)) << type.toStdString();
    }
    EXPECT_TRUE(flat.contains("Наладчик"));
}

// Whatever the length of the sheet, its signature block is not cut by a page break: the date,
// the engineer and the customer's representative stand on its last page under their heading.
TEST_F(DatProgram, SignatureBlockStandsOnOnePage) {
    // An all-zero file as side A of the diff, so that the values set in the sample show up as
    // differences.
    const QString empty = write("empty.dat", QByteArray(IMAGE_SIZE, 0));
    // Changing the number of modules in use changes the length of the sheet, which moves the page
    // break relative to the signature block.
    for (int used = 1; used <= MODULE_COUNT; ++used) {
        Image image = sample(40 + used);
        // With used = 3, modules 0 to 2 stay as drawn and the rest are made idle.
        for (int k = used; k < MODULE_COUNT; ++k) image[lowByteOf(CONFIG_REG(k))] &= 0xC0;
        const QString path = write(QStringLiteral("m%1.dat").arg(used), bytesOf(image));
        for (const bool diff : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << used << " modules used, " << (diff ? "diff" : "show"));
            // The bool prints as 0 or 1, so three modules give m3-0.pdf for show and m3-1.pdf for
            // diff, and no run overwrites another's PDF.
            const QString pdf = dir.filePath(QStringLiteral("m%1-%2.pdf").arg(used).arg(diff));
            const Outcome r =
                diff ? run({"diff", "--pdf", pdf, empty, path}) : run({"show", "--pdf", pdf, path});
            // Only 2 means refusal: show ends with 0, while diff may end with 1 because the files
            // differ.
            ASSERT_NE(r.exitCode, 2) << r.err.toStdString();
            const Outcome info = run({pdf}, "pdfinfo");
            // Kept as text because it goes straight back to pdftotext as both first and last page,
            // which limits the extracted text to the final page.
            const QString pages =
                QRegularExpression("Pages:\\s+(\\d+)").match(info.out).captured(1);
            const Outcome last = run({"-f", pages, "-l", pages, pdf, "-"}, "pdftotext");
            const QString text = last.out.simplified();
            for (const char* part : {"Подписи", "Дата:", "Наладчик:", "Представитель заказчика:"})
                EXPECT_TRUE(text.contains(QString::fromUtf8(part)))
                    << part << " not on page " << pages.toStdString();
        }
    }
}

// A file name as the file system's bytes, which QProcess cannot pass (it encodes text).
struct NameCase {
    const char* name;
    // Makes what the row names in `dir` and gives the arguments to pass, as bytes.
    std::function<std::vector<std::string>(const std::string& dir)> make;
    // Also selects the kind of check: 0 looks for a line in standard output, any other value
    // compares the whole error message.
    int exitCode;
    // Where {dir} stands for the folder: the start of the output's line that shows the name
    // (exit 0), or the error message.
    const char* expected;
    // The start of a line that a name shown raw would forge (exit 0); empty for none.
    const char* forged = "";
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs zarvo-dat on the arguments' bytes as they are.
Outcome runOnBytes(const std::vector<std::string>& args, const std::string& dir) {
    // Files instead of pipes, so the parent can simply wait for the child and read afterwards,
    // however much it prints. No row uses these two names for its own files.
    const std::string out = dir + "/run.out";
    const std::string err = dir + "/run.err";
    // Holds pointers into the strings of args, which must stay alive and unchanged until execv.
    // The first entry is the program itself, and execv needs the null pointer at the end.
    std::vector<const char*> argv{ZARVO_DAT_PATH};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // The child must never leave this block. If execv fails, _exit ends it with 127 and runs no
    // destructors, so the copied fixture cannot delete the folder the parent still uses.
    if (pid == 0) {
        ::unsetenv("QT_QPA_PLATFORM");
        ::unsetenv("DISPLAY");
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, STDOUT_FILENO);
        ::dup2(e, STDERR_FILENO);
        ::execv(argv[0], const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Output that was never created reads as empty. Bytes that are not UTF-8 decode to replacement
    // characters, so a name printed raw would not match the escaped form a row expects.
    const auto text = [](const std::string& path) {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text(out), text(err)};
}

class DatFileNames : public DatProgram, public ::testing::WithParamInterface<NameCase> {};

// Every file that cannot be read is named with the real reason, and every name is shown so
// that it stays on its line: a byte that is not text as \xFF, a newline as \n.
TEST_P(DatFileNames, AreShownEscapedAndRefusedWithTheRealReason) {
    const std::string d = dir.path().toStdString();
    // make() runs first and creates the files, links or pipes of the row; only then does the
    // program start with the arguments it returned.
    const Outcome r = runOnBytes(GetParam().make(d), d);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err.toStdString();
    const QString expected = inDir(QString::fromUtf8(GetParam().expected), dir.path());
    if (GetParam().exitCode == 0) {
        const QStringList lines = r.out.split(QLatin1Char('\n'));
        // A row gives only the start of the line, so what follows it, such as the rest of the size
        // note, is left open.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString& line) { return line.startsWith(expected); }))
            << expected.toStdString() << " in\n"
            << r.out.toStdString();
        const QString forged = QString::fromUtf8(GetParam().forged);
        // Each string starts with the empty string, so without this test a row with nothing to
        // forge would fail on its first line.
        if (!forged.isEmpty()) {
            EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                return line.startsWith(forged);
            })) << "the name stays on its line";
        }
    } else {
        EXPECT_TRUE(r.out.isEmpty());
        // Equality over the whole text, with one newline at the end: a name whose newline was
        // printed raw would split the message and fail.
        EXPECT_EQ(r.err, QStringLiteral("zarvo-dat: ") + expected + QLatin1Char('\n'));
    }
}

// Uses the system call directly because the name may hold bytes that are not text, which QFile
// would have to pass through a QString. Returning the path lets a row create the file inside the
// argument list itself.
std::string makeFile(const std::string& path, int bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        const std::string zeros(static_cast<std::size_t>(bytes), '\0');
        [[maybe_unused]] const ssize_t n = ::write(fd, zeros.data(), zeros.size());
        ::close(fd);
    }
    return path;
}

// A journal that holds its header line alone.
std::string makeJournal(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        // Built from the program's own column list, so the journal keeps being recognised when the
        // columns change.
        const QByteArray header = csvLine(journalColumns()).toUtf8();
        [[maybe_unused]] const ssize_t n = ::write(fd, header.constData(), header.size());
        ::close(fd);
    }
    return path;
}

// `zarvo-dat show` on a name.
std::vector<std::string> show(const std::string& file) {
    return {"show", file};
}

// `zarvo-dat sheet` of two plain configuration files in `d`, with more arguments.
std::vector<std::string> sheet(const std::string& d, std::vector<std::string> more) {
    // Both calls name the same file; the second truncates it and writes the same zeros. The sheet
    // therefore compares a file with itself, and whatever the row checks comes from the extra
    // arguments.
    std::vector<std::string> args{"sheet", "--found", makeFile(d + "/good.dat", 256), "--left",
                                  makeFile(d + "/good.dat", 256)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The SHA-256 of 256 zero bytes, as the sheet lists a source file.
#define ZEROS_SHA256 "5341e6b2646979a70e57653007a1f310169421ec9bdd9f1a5648f75ade005af1"

// The bytes 0xFF and 0xFE never occur in valid UTF-8. In these literals a hex escape swallows each
// hex digit after it, so the next character must not be one: "\xFF.dat" is fine because of the
// dot. A doubled backslash in the expected text is the visible escape the program prints.
INSTANTIATE_TEST_SUITE_P(
    Table, DatFileNames,
    ::testing::Values(
        NameCase{"NameNotValidUtf8",
                 [](const std::string& d) { return show(makeFile(d + "/plant\xFF.dat", 256)); }, 0,
                 "Файл: {dir}/plant\\xFF.dat (256 байт"},
        NameCase{
            "NewlineInTheName",
            [](const std::string& d) { return show(makeFile(d + "/plant\nФайл: x.dat", 256)); }, 0,
            "Файл: {dir}/plant\\nФайл: x.dat (256 байт", "Файл: x.dat"},
        NameCase{"MissingNameNotValidUtf8",
                 [](const std::string& d) { return show(d + "/gone\xFE.dat"); }, 2,
                 "{dir}/gone\\xFE.dat: нет такого файла"},
        NameCase{"SymlinkLoop",
                 [](const std::string& d) {
                     ::symlink((d + "/loop2").c_str(), (d + "/loop1").c_str());
                     ::symlink((d + "/loop1").c_str(), (d + "/loop2").c_str());
                     // A link may be made before its target exists, so the two can point at each
                     // other. Following either never reaches a file, and the system gives up with
                     // its own error.
                     return show(d + "/loop1");
                 },
                 2, "{dir}/loop1: слишком много уровней символьных ссылок"},
        NameCase{"DanglingSymlink",
                 [](const std::string& d) {
                     ::symlink((d + "/nowhere.dat").c_str(), (d + "/link.dat").c_str());
                     // The link exists but its target does not. The message has to name the link,
                     // which is what the user typed, and not the target.
                     return show(d + "/link.dat");
                 },
                 2, "{dir}/link.dat: нет такого файла"},
        NameCase{"NamedPipe",
                 [](const std::string& d) {
                     ::mkfifo((d + "/pipe.dat").c_str(), 0600);
                     // Opening a pipe for reading normally blocks until someone opens it for
                     // writing. Nobody does here, so the program has to recognise the pipe before
                     // it waits on it.
                     return show(d + "/pipe.dat");
                 },
                 2, "{dir}/pipe.dat: не обычный файл (канал, устройство или сокет)"},
        NameCase{"PathThroughAFile",
                 [](const std::string& d) {
                     makeFile(d + "/plain.dat", 256);
                     // plain.dat exists as an ordinary file, so the system reports that a path
                     // component is not a directory, a different error from a missing file.
                     return show(d + "/plain.dat/x.dat");
                 },
                 2, "{dir}/plain.dat/x.dat: часть пути не является каталогом"},
        NameCase{"NewlineInAMissingName",
                 [](const std::string& d) { return show(d + "/a\nzarvo-dat: b.dat"); }, 2,
                 "{dir}/a\\nzarvo-dat: b.dat: нет такого файла"},
        // The sheet reads its journal and test record by the very bytes of their names, and
        // shows the names escaped in its list of sources and its appendix.
        NameCase{"SheetSourceNotValidUtf8",
                 [](const std::string& d) {
                     // Both files hold 256 zero bytes, which is why the known checksum can stand
                     // in the expected line. The source is listed by its file name, without the
                     // folder.
                     return std::vector<std::string>{"sheet", "--found",
                                                     makeFile(d + "/found\xFF.dat", 256), "--left",
                                                     makeFile(d + "/left.dat", 256)};
                 },
                 0, "  конфигурация до наладки: found\\xFF.dat | " ZEROS_SHA256},
        NameCase{"SheetJournalNotValidUtf8WithANewline",
                 [](const std::string& d) {
                     // The appendix puts the journal's name in a heading. Printed raw, the newline
                     // in it would start a line with "== x.csv", which is the forged text this row
                     // forbids.
                     return sheet(d, {"--journal", makeJournal(d + "/j\xFF\n== x.csv"),
                                      "--journal-appendix"});
                 },
                 0, "== Приложение. Журнал j\\xFF\\n== x.csv ==", "== x.csv"},
        NameCase{"SheetMissingJournalNotValidUtf8",
                 [](const std::string& d) {
                     // The configuration files do exist, so the missing journal is the only cause
                     // for refusal.
                     return sheet(d, {"--journal", d + "/gone\xFE.csv"});
                 },
                 2, "{dir}/gone\\xFE.csv: нет такого файла"},
        NameCase{"SheetJournalIsANamedPipe",
                 [](const std::string& d) {
                     ::mkfifo((d + "/pipe.csv").c_str(), 0600);
                     return sheet(d, {"--journal", d + "/pipe.csv"});
                 },
                 2, "{dir}/pipe.csv: не обычный файл (канал, устройство или сокет)"},
        NameCase{"SheetTestRecordIsANamedPipe",
                 [](const std::string& d) {
                     ::mkfifo((d + "/pipe.jsonl").c_str(), 0600);
                     return sheet(d, {"--test", d + "/pipe.jsonl"});
                 },
                 2, "{dir}/pipe.jsonl: не обычный файл (канал, устройство или сокет)"},
        // The toolkit's writer would put the PDF under another name.
        NameCase{"PdfTargetIsANamedPipe",
                 [](const std::string& d) {
                     ::mkfifo((d + "/out.pdf").c_str(), 0600);
                     // Here the pipe is the output and the input is a good file, so the refusal
                     // has to come from checking the target.
                     return std::vector<std::string>{"show", "--pdf", d + "/out.pdf",
                                                     makeFile(d + "/good.dat", 256)};
                 },
                 2, "{dir}/out.pdf: не обычный файл (канал, устройство или сокет)"},
        NameCase{"PdfNameNotValidUtf8",
                 [](const std::string& d) {
                     // The target need not exist: it is the name that is refused, since it cannot
                     // be turned into text and back without changing its bytes.
                     return std::vector<std::string>{"show", "--pdf", d + "/out\xFF.pdf",
                                                     makeFile(d + "/good.dat", 256)};
                 },
                 2,
                 "{dir}/out\\xFF.pdf: в имени файла PDF есть байты, которые не являются текстом; "
                 "укажите другое имя"}),
    test::CaseName());

#undef ZEROS_SHA256

// Unlike a pipe, /dev/null opens at once and reads as empty, so the refusal has to rest on the
// kind of file and not on a read that fails or hangs.
TEST_F(DatProgram, DeviceIsRefusedAsNotAFile) {
    const Outcome r = run({"show", "/dev/null"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, QString::fromUtf8(
                         "zarvo-dat: /dev/null: не обычный файл (канал, устройство или сокет)\n"));
}

}  // namespace
}  // namespace zarvo
