// The program zarvo-dat as a user runs it: exit statuses, messages for files it cannot read,
// files of other sizes, the input files left untouched, and the PDF sheet.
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
#include <functional>

#include "image/list_items.h"
#include "support/showable_image.h"

namespace zarvo {
namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome run(const QStringList& args, const QString& program = QStringLiteral(ZARVO_DAT_PATH)) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");  // the program must not need a display of its own
    env.remove("DISPLAY");
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class DatProgram : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    static QByteArray bytesOf(const Image& image) {
        return QByteArray(reinterpret_cast<const char*>(image.data()), IMAGE_SIZE);
    }
    Image sample(std::uint32_t seed) {
        std::mt19937 rng(seed);
        return test::showableImage(rng);
    }
    QTemporaryDir dir;
};

struct ErrorCase {
    const char* name;
    std::function<QStringList(const QString& dir)> args;
    const char* expectedInMessage;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class DatErrors : public DatProgram, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DatErrors, SayWhyOnStandardErrorAndExitWith2) {
    write("good.dat", QByteArray(IMAGE_SIZE, '\0'));
    const Outcome r = run(GetParam().args(dir.path()));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(GetParam().expectedInMessage)))
        << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DatErrors,
    ::testing::Values(
        ErrorCase{"MissingFile",
                  [](const QString& d) {
                      return QStringList{"show", d + "/no.dat"};
                  },
                  "no.dat: нет такого файла"},
        ErrorCase{"MissingSecondFileOfDiff",
                  [](const QString& d) {
                      return QStringList{"diff", d + "/good.dat", d + "/no.dat"};
                  },
                  "нет такого файла"},
        ErrorCase{"Directory",
                  [](const QString& d) {
                      return QStringList{"show", d};
                  },
                  "это каталог, а не файл"},
        ErrorCase{"UnknownFormat",
                  [](const QString& d) {
                      return QStringList{"show", "--format", "xml", d + "/good.dat"};
                  },
                  "неизвестный формат"},
        ErrorCase{"NoCommand", [](const QString&) { return QStringList{}; }, "Использование:"},
        ErrorCase{"DiffWithOneFile",
                  [](const QString& d) {
                      return QStringList{"diff", d + "/good.dat"};
                  },
                  "Использование:"},
        ErrorCase{"PdfOverTheInput",
                  [](const QString& d) {
                      return QStringList{"show", "--pdf", d + "/good.dat", d + "/good.dat"};
                  },
                  "это входной файл"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    int bytes;
    const char* note;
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
        const bool inFile = 2 * reg + 1 < std::min<int>(GetParam().bytes, IMAGE_SIZE);
        if (f["field"] == "BIN_0") {
            EXPECT_EQ(f["inFile"].toBool(), GetParam().masksInFile);
        }
        if (!f["inFile"].toBool()) {
            EXPECT_EQ(f["value"].toString(), QStringLiteral("нет в файле"));
        }
        if (f["kind"] != "lamp") {
            EXPECT_EQ(f["inFile"].toBool(), inFile) << reg;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DatSizes,
    ::testing::Values(SizeCase{"Short200", 200, "короче 256 байт", false},
                      SizeCase{"ShortHalfRegister", 195, "регистры 0–96", false},
                      SizeCase{"Long300", 300, "длиннее 256 байт", true}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(DatProgram, DiffExitsWith0WhenEqualAnd1WhenDifferentAndNeverTouchesItsInputs) {
    Image a = sample(9);
    setRegisterValue(a, FIRMWARE_REG, 0x0305);
    Image b = a;
    setRegisterValue(b, FAULT_REG(1), 0x0F0F);  // module 1's faults: recorded, never written
    const QString aPath = write("a.dat", bytesOf(a));
    const QString bPath = write("b.dat", bytesOf(b));
    QFile::setPermissions(aPath, QFileDevice::ReadOwner);
    const QDateTime aTime = QFileInfo(aPath).lastModified();

    Outcome r = run({"diff", aPath, bPath});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Файлы совпадают во всех записываемых регистрах"));

    setRegisterValue(b, DELAY_ON_1(2),
                     static_cast<std::uint16_t>(registerValue(a, DELAY_ON_1(2)) ^ 1));
    write("b.dat", bytesOf(b));
    r = run({"diff", "--format", "json", "--pdf", dir.filePath("diff.pdf"), aPath, bPath});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QJsonArray writes = QJsonDocument::fromJson(r.out.toUtf8()).object()["writes"].toArray();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0]["register"].toInt(), 20);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("diff.pdf")));

    QFile check(aPath);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), bytesOf(a));
    EXPECT_EQ(QFileInfo(aPath).lastModified(), aTime);
}

// The sheet as PDF: A4 pages, text that pdftotext extracts, every used module's drive type.
TEST_F(DatProgram, PdfSheetHasA4PagesWithEveryUsedModulesDriveType) {
    Image image = sample(21);
    for (int k = 0; k < MODULE_COUNT; ++k)  // every module used, each with another type
        image[lowByteOf(CONFIG_REG(k))] = static_cast<std::uint8_t>(
            (image[lowByteOf(CONFIG_REG(k))] & 0xC0) | TypeCodeOf(13 + k));
    image[16 * 4 + 1] &= 0xC0;  // one module idle
    const QString path = write("sheet.dat", bytesOf(image));
    const QString pdf = dir.filePath("sheet.pdf");
    const Outcome r = run({"show", "--pdf", pdf, path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);

    const Outcome info = run({"-f", "1", "-l", "999", pdf}, "pdfinfo");
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info.out).captured(1).toInt();
    EXPECT_GE(pages, 2);
    EXPECT_EQ(info.out.count(QRegularExpression(
                  "Page\\s+\\d+ size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")),
              pages)
        << info.out.toStdString();

    const Outcome text = run({pdf, "-"}, "pdftotext");
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QString flat = text.out.simplified();
    EXPECT_TRUE(flat.contains("Лист настроек контроллера: sheet.dat"));
    for (int k = 0; k < MODULE_COUNT; ++k) {
        const std::uint8_t index = TypeIndexOf(driveTypeCodeOf(image, k));
        const QString type = QString::fromUtf8(DRIVE_TYPE_TABLE[index].text);
        EXPECT_TRUE(flat.contains(type)) << type.toStdString();
    }
    EXPECT_TRUE(flat.contains("Наладчик"));
}

}  // namespace
}  // namespace zarvo
