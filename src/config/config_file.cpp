#include "config/config_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo {

namespace {

// QFileDevice reports only that an open failed; what the file system holds tells why.
IoError openErrorForRead(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return info.absoluteDir().exists() ? IoError::FileNotFound : IoError::PathNotFound;
    }
    return IoError::AccessDenied;  // no read permission
}

IoError openErrorForWrite(const QSaveFile& file, const QString& path) {
    const QFileInfo info(path);
    if (!info.absoluteDir().exists()) return IoError::PathNotFound;
    if (info.isDir()) return IoError::AccessDenied;
    switch (file.error()) {
        case QFileDevice::ResourceError:
            return IoError::TooManyOpenFiles;
        case QFileDevice::WriteError:  // an existing file that may not be written
        case QFileDevice::OpenError:   // no temporary file in the directory: not writable
        case QFileDevice::PermissionsError:
            return IoError::AccessDenied;
        default:
            return IoError::DiskWrite;
    }
}

QString notAFileReason(bool directory) {
    return directory ? QStringLiteral("Это папка, а не файл.")
                     : QStringLiteral(
                           "Это не обычный файл (канал, устройство или сокет); "
                           "открывается только обычный файл.");
}

void clearCommands(Image& image) {
    for (int reg = 0; reg < IMAGE_SIZE / 2; ++reg) {
        if (isCommandRegister(reg)) setRegisterValue(image, reg, 0);
    }
}

void give(QString* reason, const QString& text) {
    if (reason) *reason = text;
}

// The reason the last failed call of `file` gave.
QString reasonOf(const QFileDevice& file) {
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

struct OpenedForRead {
    IoError error = IoError::None;
    QString reason;
};

// Opens `path` into `file` only if it names a regular file. The open does not wait: a named
// pipe would otherwise hold it until another program writes to it. The type is checked on the
// opened descriptor, so the name cannot be swapped for a pipe in between.
OpenedForRead openRegularFile(const QString& path, QFile& file) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        return {openErrorForRead(path), reason};
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool directory = S_ISDIR(status.st_mode);
        ::close(fd);
        return {IoError::AccessDenied, notAFileReason(directory)};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {IoError::AccessDenied, reasonOf(file)};
    }
    return {};
}

}  // namespace

QString ioErrorText(IoError error) {
    switch (error) {
        case IoError::FileNotFound:
            return QStringLiteral("File not found.");
        case IoError::AccessDenied:
            return QStringLiteral("File access denied.");
        default:
            return QStringLiteral("I/O error %1.").arg(static_cast<int>(error));
    }
}

IoError saveConfigFile(const QString& path, const Image& image, QString* reason) {
    Image stored = image;
    clearCommands(stored);
    const QFileInfo target(path);
    // Writing in place into a pipe would wait for a reader; replacing a device is not a save.
    if (target.exists() && !target.isFile()) {
        give(reason, notAFileReason(target.isDir()));
        return IoError::AccessDenied;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a short write (file system full, size limit) shows in write()'s
    // count: a buffered flush may take a short write for success and commit a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        give(reason, reasonOf(file));
        return openErrorForWrite(file, path);
    }
    const auto* data = reinterpret_cast<const char*>(stored.data());
    if (file.write(data, IMAGE_SIZE) != IMAGE_SIZE) {
        give(reason, reasonOf(file));
        file.cancelWriting();
        return IoError::DiskWrite;
    }
    // The rename that replaces the old file happens only after every byte is on disk.
    if (!file.commit()) {
        give(reason, reasonOf(file));
        return IoError::DiskWrite;
    }
    return IoError::None;
}

LoadedConfig readConfigFile(const QString& path) {
    QFile file;
    const OpenedForRead opened = openRegularFile(path, file);
    if (opened.error != IoError::None) return {opened.error, {}, opened.reason};
    QByteArray bytes;
    while (bytes.size() < IMAGE_SIZE) {
        const QByteArray chunk = file.read(IMAGE_SIZE - bytes.size());
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return {IoError::DiskRead, {}, reasonOf(file)};
            break;  // end of file
        }
        bytes += chunk;
    }
    return {IoError::None, bytes, {}};
}

void applyConfigBytes(Image& image, const QByteArray& bytes) {
    const int count = std::min<int>(static_cast<int>(bytes.size()), IMAGE_SIZE);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()), count, image.begin());
}

void loadConfigBytes(Image& image, const QByteArray& bytes) {
    const Image held = image;
    applyConfigBytes(image, bytes);
    for (int reg = 0; reg < IMAGE_SIZE / 2; ++reg) {
        if (isCommandRegister(reg)) setRegisterValue(image, reg, registerValue(held, reg));
    }
}

IoError loadConfigFile(const QString& path, Image& image, QString* reason) {
    const LoadedConfig loaded = readConfigFile(path);
    if (loaded.error == IoError::None) loadConfigBytes(image, loaded.bytes);
    give(reason, loaded.reason);
    return loaded.error;
}

}  // namespace zarvo
