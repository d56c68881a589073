// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/config_file.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QFileInfo>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <string>

#include "config/system_error.h"
#include "support/case_name.h"

namespace zarvo {
namespace {

// A pattern in every byte but the command registers, which a saved file holds as 0.
Image patternImage(std::uint8_t seed) {
    Image image{};
    for (int i = 0; i < IMAGE_SIZE; ++i) {
        if (!isCommandRegister(registerOfByte(i)))
            image[i] = static_cast<std::uint8_t>(seed + 7 * i);
    }
    return image;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class ConfigFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ConfigFileTest, SaveWritesTheImageByteForByteAndReplacesAnOldFile) {
    writeAll(path("a.dat"), QByteArray(1000, 'x'));
    const Image image = patternImage(3);
    ASSERT_EQ(saveConfigFile(path("a.dat"), image), IoError::None);
    const QByteArray saved = readAll(path("a.dat"));
    ASSERT_EQ(saved.size(), IMAGE_SIZE);
    EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(image.data()), IMAGE_SIZE));
}

// Rows: file length, and what the loaded image must hold afterwards.
struct LoadRow {
    int fileLength;
    int bytesChanged;  // leading bytes taken from the file; the rest keep the old image
};
void PrintTo(const LoadRow& row, std::ostream* os) {
    *os << "File" << row.fileLength << "Bytes";
}

class ConfigLoadTest : public ConfigFileTest, public ::testing::WithParamInterface<LoadRow> {};

TEST_P(ConfigLoadTest, ChangesOnlyTheFilesLeadingBytes) {
    const LoadRow row = GetParam();
    QByteArray file(row.fileLength, 0);
    for (int i = 0; i < row.fileLength; ++i) file[i] = static_cast<char>(0xA0 ^ i);
    writeAll(path("in.dat"), file);

    const Image before = patternImage(1);
    Image image = before;
    ASSERT_EQ(loadConfigFile(path("in.dat"), image), IoError::None);
    for (int i = 0; i < IMAGE_SIZE; ++i) {
        const bool fromFile = i < row.bytesChanged && !isCommandRegister(registerOfByte(i));
        const std::uint8_t expected = fromFile ? static_cast<std::uint8_t>(0xA0 ^ i) : before[i];
        ASSERT_EQ(image[i], expected) << "byte " << i;
    }
}

// A command is an action of the moment: a file saved while the controller still reported one
// (85 in the service register after a factory restore) does not carry it, and an old file
// holding commands does not bring them into the image it is loaded over.
TEST_F(ConfigFileTest, CommandRegistersNeverTravelWithAFile) {
    Image device = patternImage(5);
    setRegisterValue(device, RUN_CMD_REG, CMD_ON);
    setRegisterValue(device, SERVICE_CMD_REG, CMD_OFF);
    ASSERT_EQ(saveConfigFile(path("saved.dat"), device), IoError::None);
    Image expected = device;
    setRegisterValue(expected, RUN_CMD_REG, 0);
    setRegisterValue(expected, SERVICE_CMD_REG, 0);
    EXPECT_EQ(readAll(path("saved.dat")),
              QByteArray(reinterpret_cast<const char*>(expected.data()), IMAGE_SIZE));

    Image old = patternImage(9);
    setRegisterValue(old, RUN_CMD_REG, CMD_ON);
    setRegisterValue(old, SERVICE_CMD_REG, CMD_OFF);
    writeAll(path("old.dat"), QByteArray(reinterpret_cast<const char*>(old.data()), IMAGE_SIZE));
    Image image = patternImage(1);
    setRegisterValue(image, RUN_CMD_REG, 0x0155);  // what the desired image held
    ASSERT_EQ(loadConfigFile(path("old.dat"), image), IoError::None);
    Image loaded = old;
    setRegisterValue(loaded, RUN_CMD_REG, 0x0155);
    setRegisterValue(loaded, SERVICE_CMD_REG, 0);
    EXPECT_EQ(image, loaded) << "every register from the file but the two commands";
}

INSTANTIATE_TEST_SUITE_P(Lengths, ConfigLoadTest,
                         ::testing::Values(LoadRow{0, 0}, LoadRow{10, 10}, LoadRow{256, 256},
                                           LoadRow{300, 256}),
                         ::zarvo::test::CaseName());

// A named pipe that nobody writes to: opening it the ordinary way waits for a writer.
QString makePipe(const QString& path) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

// Every failed open gives a reason for the box; a pipe or a device is refused at once, without
// waiting for a writer, and changes nothing.
TEST_F(ConfigFileTest, FailedOpensNameTheErrorGiveTheReasonAndChangeNothing) {
    struct Row {
        QString path;
        QString text;
        QString reason;  // empty: whatever words the system has, but some
    } rows[] = {
        {path("missing.dat"), "File not found.", {}},
        {path("no-dir/x.dat"), "I/O error 3.", {}},
        {dir.path(), "File access denied.", "Это папка, а не файл."},
        {makePipe(path("pipe.dat")), "File access denied.",
         "Это не обычный файл (канал, устройство или сокет); открывается только обычный файл."},
        {"/dev/zero", "File access denied.",
         "Это не обычный файл (канал, устройство или сокет); открывается только обычный файл."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        const Image before = patternImage(9);
        Image image = before;
        QString reason;
        const IoError error = loadConfigFile(row.path, image, &reason);
        EXPECT_EQ(ioErrorText(error), row.text);
        EXPECT_EQ(image, before);
        if (row.reason.isEmpty()) {
            EXPECT_FALSE(reason.isEmpty());
        } else {
            EXPECT_EQ(reason, row.reason);
        }
    }
}

TEST_F(ConfigFileTest, ReadFailingAfterTheOpenLeavesTheImageUnchanged) {
    // Reading this process's memory at address 0 opens fine and then fails with EIO.
    if (!QFile::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    const Image before = patternImage(5);
    Image image = before;
    const IoError error = loadConfigFile("/proc/self/mem", image);
    EXPECT_EQ(ioErrorText(error), "I/O error 100.");
    EXPECT_EQ(image, before);
}

TEST_F(ConfigFileTest, SaveIntoAMissingDirectoryFailsWithoutCreatingAFile) {
    QString reason;
    EXPECT_EQ(ioErrorText(saveConfigFile(path("no-dir/x.dat"), Image{}, &reason)), "I/O error 3.");
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(QFile::exists(path("no-dir/x.dat")));
    EXPECT_EQ(ioErrorText(saveConfigFile(dir.path(), Image{}, &reason)), "File access denied.");
    EXPECT_EQ(reason, "Это папка, а не файл.");
}

TEST_F(ConfigFileTest, SaveOverAPipeIsRefusedWithoutWaitingForAReader) {
    const QString pipe = makePipe(path("pipe.dat"));
    QString reason;
    EXPECT_EQ(ioErrorText(saveConfigFile(pipe, Image{}, &reason)), "File access denied.");
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(QFileInfo(pipe).isFile()) << "the pipe is still there";
}

// Saves over a writable file in a folder that may not be written, as an ordinary user: the
// atomic save cannot make its temporary file there and writes the file in place. Returns what
// went wrong, empty for nothing.
std::string saveInReadOnlyFolder() {
    QTemporaryDir dir;
    if (!dir.isValid()) return "no temporary folder";
    const QString file = dir.filePath("plant.dat");
    {
        QFile old(file);
        if (!old.open(QIODevice::WriteOnly) || old.write(QByteArray(10, 'x')) != 10)
            return "old file not written";
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const Image image = patternImage(21);
    QString reason;
    const IoError error = saveConfigFile(file, image, &reason);
    const QByteArray saved = readAll(file);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (error != IoError::None) return (ioErrorText(error) + " " + reason).toStdString();
    if (saved != QByteArray(reinterpret_cast<const char*>(image.data()), IMAGE_SIZE))
        return "file holds " + std::to_string(saved.size()) + " other bytes";
    return {};
}

TEST(ConfigFileFolder, SaveOverAWritableFileInAReadOnlyFolderWritesItInPlace) {
    if (::geteuid() != 0) {
        EXPECT_EQ(saveInReadOnlyFolder(), "");
        return;
    }
    // Root writes any folder; the save runs in a child process as the user "nobody".
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(saveInReadOnlyFolder().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save failed or wrote other bytes; 2: no user";
}

// Lowers the largest file this process may write, so a write fails part-way through.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(ConfigFileTest, SaveFailingPartWayLeavesTheOldFileIntact) {
    const Image old = patternImage(11);
    ASSERT_EQ(saveConfigFile(path("keep.dat"), old), IoError::None);
    IoError error;
    {
        FileSizeLimit limit(100);  // the new file's 256 bytes do not fit
        error = saveConfigFile(path("keep.dat"), patternImage(12));
    }
    EXPECT_EQ(ioErrorText(error), "I/O error 101.");
    EXPECT_EQ(readAll(path("keep.dat")),
              QByteArray(reinterpret_cast<const char*>(old.data()), IMAGE_SIZE));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.dat"});
}

// A save in a folder the user may not write, into an old file of `oldSize` bytes, with writes
// limited to `sizeLimit` bytes (0: no limit). Run in a child process, as the user "nobody"
// when the test runs as root (root writes any folder), so that neither the limit nor the user
// touches the test.
struct InPlaceRow {
    const char* name;
    int oldSize;
    rlim_t sizeLimit;
    bool saved;  // the new image is in the file; otherwise the old file is unchanged
};
void PrintTo(const InPlaceRow& row, std::ostream* os) {
    *os << row.name;
}

class SaveInPlace : public ::testing::TestWithParam<InPlaceRow> {};

// What the save in the child did: "saved", "kept" (the old file unchanged) or what went wrong.
std::string saveInPlaceAs(const InPlaceRow& row, QString& reason) {
    QTemporaryDir dir;
    if (!dir.isValid()) return "no temporary folder";
    const QString file = dir.filePath("plant.dat");
    QByteArray old(row.oldSize, '\0');
    for (int i = 0; i < row.oldSize; ++i) old[i] = static_cast<char>(0x55 ^ i);
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(old) != old.size())
            return "old file not written";
    }
    // The file may be read and written by anyone, the folder passed but not written.
    const auto everyone = [](QFile::Permissions owner, QFile::Permissions group,
                             QFile::Permissions other) { return owner | group | other; };
    QFile::setPermissions(
        file, everyone(QFile::ReadOwner | QFile::WriteOwner, QFile::ReadGroup | QFile::WriteGroup,
                       QFile::ReadOther | QFile::WriteOther));
    QFile::setPermissions(
        dir.path(), everyone(QFile::ReadOwner | QFile::ExeOwner, QFile::ReadGroup | QFile::ExeGroup,
                             QFile::ReadOther | QFile::ExeOther));
    struct WritableAgain {
        QString path;
        ~WritableAgain() {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    } writableAgain{dir.path()};
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const Image image = patternImage(21);
    const pid_t child = ::fork();
    if (child < 0) return "no child";
    if (child == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        if (::geteuid() != 0 && ::access(QFile::encodeName(dir.path()).constData(), W_OK) == 0)
            ::_exit(3);  // the folder is still writable: nothing to test
        if (row.sizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = row.sizeLimit;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(4);
        }
        QString why;
        const IoError error = saveConfigFile(file, image, &why);
        const QByteArray text =
            (QString::number(static_cast<int>(error)) + QLatin1Char('|') + why).toUtf8();
        [[maybe_unused]] const ssize_t n = ::write(fds[1], text.constData(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray told;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) told.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child ended with " + std::to_string(WEXITSTATUS(status)) +
               " (2: no user nobody, 3: folder writable, 4: no size limit)";
    const QString answer = QString::fromUtf8(told);
    const int error = answer.section(QLatin1Char('|'), 0, 0).toInt();
    reason = answer.section(QLatin1Char('|'), 1);
    const QByteArray now = readAll(file);
    if (now == QByteArray(reinterpret_cast<const char*>(image.data()), IMAGE_SIZE))
        return error == 0 ? "saved" : "saved, but reported error " + std::to_string(error);
    if (now == old) return error == 0 ? "kept, but reported success" : "kept";
    return "changed to " + std::to_string(now.size()) + " other bytes (error " +
           std::to_string(error) + ")";
}

TEST_P(SaveInPlace, WritesTheFileOrLeavesItAsItWas) {
    const InPlaceRow& row = GetParam();
    QString reason;
    const std::string outcome = saveInPlaceAs(row, reason);
    EXPECT_EQ(outcome, row.saved ? "saved" : "kept") << reason.toStdString();
    if (!row.saved) {
        EXPECT_EQ(reason.toStdString(),
                  "Запись прервана: превышен допустимый размер файла. Прежний файл оставлен без "
                  "изменений.");
    }
}

INSTANTIATE_TEST_SUITE_P(ReadOnlyFolder, SaveInPlace,
                         ::testing::Values(InPlaceRow{"shorterFileSaved", 10, 0, true},
                                           InPlaceRow{"longerFileCutTo256", 1000, 0, true},
                                           InPlaceRow{"sameSizeKeptWhenTheLimitCutsTheWrite", 256,
                                                      100, false},
                                           InPlaceRow{"shorterKeptAndNotExtended", 10, 100, false},
                                           InPlaceRow{"longerKeptWhole", 1000, 100, false},
                                           InPlaceRow{"limitBelowTheOldFile", 256, 1, false}),
                         test::CaseName());

// A file's failure passed on by the toolkit in the system's English text is worded as the
// system's reasons are; a text of the toolkit's own stays as it is.
TEST(SystemErrorText, OfAFileIsTheSystemsReasonInWords) {
    QTemporaryDir dir;
    QFile missing(dir.filePath(QStringLiteral("none/x.dat")));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(systemErrorText(missing), QStringLiteral("нет такого файла"));
    QFile folder(dir.path());
    ASSERT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_EQ(systemErrorText(folder), QStringLiteral("это каталог, а не файл"));
    QFile unnamed;
    ASSERT_FALSE(unnamed.open(QIODevice::ReadOnly));
    EXPECT_EQ(systemErrorText(unnamed), unnamed.errorString());
}

}  // namespace
}  // namespace zarvo
