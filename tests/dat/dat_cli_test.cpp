// SPDX-License-Identifier: GPL-3.0-or-later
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

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "image/field_captions.h"
#include "image/field_table.h"
#include "image/list_items.h"
#include "support/case_name.h"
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
    env.remove("XDG_RUNTIME_DIR");  // as under cron, ssh or a build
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
    test::CaseName());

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

INSTANTIATE_TEST_SUITE_P(Table, DatSizes,
                         ::testing::Values(SizeCase{"Short200", 200, "короче 256 байт", false},
                                           SizeCase{"ShortHalfRegister", 195, "регистры 0–96",
                                                    false},
                                           SizeCase{"Long300", 300, "длиннее 256 байт", true}),
                         test::CaseName());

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

// --settings leaves out what the controllers reported (the firmware version among it) and keeps
// every setting that differs.
TEST_F(DatProgram, DiffSettingsLeavesOutTheStatusRows) {
    Image a = sample(9);
    setRegisterValue(a, FIRMWARE_REG, 0x0305);
    Image b = a;
    setRegisterValue(b, FAULT_REG(1), 0x0F0F);  // recorded by the controller
    setRegisterValue(b, FIRMWARE_REG, 0x0306);  // reported by the controller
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
    const QString writes = QStringLiteral("Регистры, которые окно");
    const QString version = wordsOf(fieldOf(FieldId::VER, COMMON_FIELD)).caption;
    EXPECT_TRUE(all.out.left(all.out.indexOf(writes)).contains(version)) << all.out.toStdString();
    EXPECT_FALSE(settings.out.left(settings.out.indexOf(writes)).contains(version))
        << settings.out.toStdString();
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
    for (int k = 0; k < MODULE_COUNT; ++k)  // every module used, each with another type
        image[lowByteOf(CONFIG_REG(k))] = static_cast<std::uint8_t>(
            (image[lowByteOf(CONFIG_REG(k))] & 0xC0) | TypeCodeOf(13 + k));
    image[16 * 4 + 1] &= 0xC0;  // one module idle
    const QString path = write("sheet.dat", bytesOf(image));
    const QString pdf = dir.filePath("sheet.pdf");
    const Outcome r = run({"show", "--pdf", pdf, path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty()) << "no warning of the toolkit: " << r.err.toStdString();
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

// Whatever the length of the sheet, its signature block is not cut by a page break: the date,
// the engineer and the customer's representative stand on its last page under their heading.
TEST_F(DatProgram, SignatureBlockStandsOnOnePage) {
    const QString empty = write("empty.dat", QByteArray(IMAGE_SIZE, 0));
    for (int used = 1; used <= MODULE_COUNT; ++used) {
        Image image = sample(40 + used);
        for (int k = used; k < MODULE_COUNT; ++k) image[lowByteOf(CONFIG_REG(k))] &= 0xC0;
        const QString path = write(QStringLiteral("m%1.dat").arg(used), bytesOf(image));
        for (const bool diff : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << used << " modules used, " << (diff ? "diff" : "show"));
            const QString pdf = dir.filePath(QStringLiteral("m%1-%2.pdf").arg(used).arg(diff));
            const Outcome r =
                diff ? run({"diff", "--pdf", pdf, empty, path}) : run({"show", "--pdf", pdf, path});
            ASSERT_NE(r.exitCode, 2) << r.err.toStdString();
            const Outcome info = run({pdf}, "pdfinfo");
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
    // Makes what the row names in `dir` and gives the argument to pass, as bytes.
    std::function<std::string(const std::string& dir)> make;
    int exitCode;
    // After the folder: the first line's name and size (exit 0), or the error message.
    const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs zarvo-dat show on the argument's bytes as they are.
Outcome runOnBytes(const std::string& file, const std::string& dir) {
    const std::string out = dir + "/run.out";
    const std::string err = dir + "/run.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::unsetenv("QT_QPA_PLATFORM");
        ::unsetenv("DISPLAY");
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, STDOUT_FILENO);
        ::dup2(e, STDERR_FILENO);
        const char* argv[] = {ZARVO_DAT_PATH, "show", file.c_str(), nullptr};
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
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
    const std::string file = GetParam().make(d);
    const Outcome r = runOnBytes(file, d);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err.toStdString();
    const QString expected = QString::fromUtf8(GetParam().expected);
    if (GetParam().exitCode == 0) {
        const QString first = r.out.section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(first.startsWith(QStringLiteral("Файл: ") + QString::fromStdString(d) +
                                     QLatin1Char('/') + expected))
            << first.toStdString();
        EXPECT_TRUE(r.out.section(QLatin1Char('\n'), 1, 1).startsWith("Версия прошивки: "))
            << "the name stays on its line";
    } else {
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err, QStringLiteral("zarvo-dat: ") + QString::fromStdString(d) +
                             QLatin1Char('/') + expected + QLatin1Char('\n'));
    }
}

std::string makeFile(const std::string& path, int bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        const std::string zeros(static_cast<std::size_t>(bytes), '\0');
        [[maybe_unused]] const ssize_t n = ::write(fd, zeros.data(), zeros.size());
        ::close(fd);
    }
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DatFileNames,
    ::testing::Values(
        NameCase{"NameNotValidUtf8",
                 [](const std::string& d) { return makeFile(d + "/plant\xFF.dat", 256); }, 0,
                 "plant\\xFF.dat (256 байт"},
        NameCase{"NewlineInTheName",
                 [](const std::string& d) { return makeFile(d + "/plant\nФайл: x.dat", 256); }, 0,
                 "plant\\nФайл: x.dat (256 байт"},
        NameCase{"MissingNameNotValidUtf8",
                 [](const std::string& d) { return d + "/gone\xFE.dat"; }, 2,
                 "gone\\xFE.dat: нет такого файла"},
        NameCase{"SymlinkLoop",
                 [](const std::string& d) {
                     ::symlink((d + "/loop2").c_str(), (d + "/loop1").c_str());
                     ::symlink((d + "/loop1").c_str(), (d + "/loop2").c_str());
                     return d + "/loop1";
                 },
                 2, "loop1: слишком много уровней символьных ссылок"},
        NameCase{"DanglingSymlink",
                 [](const std::string& d) {
                     ::symlink((d + "/nowhere.dat").c_str(), (d + "/link.dat").c_str());
                     return d + "/link.dat";
                 },
                 2, "link.dat: нет такого файла"},
        NameCase{"NamedPipe",
                 [](const std::string& d) {
                     ::mkfifo((d + "/pipe.dat").c_str(), 0600);
                     return d + "/pipe.dat";
                 },
                 2, "pipe.dat: не обычный файл (канал, устройство или сокет)"},
        NameCase{"PathThroughAFile",
                 [](const std::string& d) {
                     makeFile(d + "/plain.dat", 256);
                     return d + "/plain.dat/x.dat";
                 },
                 2, "plain.dat/x.dat: часть пути не является каталогом"},
        NameCase{"NewlineInAMissingName",
                 [](const std::string& d) { return d + "/a\nzarvo-dat: b.dat"; }, 2,
                 "a\\nzarvo-dat: b.dat: нет такого файла"}),
    test::CaseName());

TEST_F(DatProgram, DeviceIsRefusedAsNotAFile) {
    const Outcome r = run({"show", "/dev/null"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, QString::fromUtf8(
                         "zarvo-dat: /dev/null: не обычный файл (канал, устройство или сокет)\n"));
}

}  // namespace
}  // namespace zarvo
