// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/config_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "config/system_error.h"
#include "platform/system_file.h"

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

// A phrase of systemErrorText as a sentence of its own, for a box.
QString asSentence(const QString& phrase) {
    if (phrase.isEmpty()) return phrase;
    return phrase.front().toUpper() + phrase.mid(1) + QLatin1Char('.');
}

struct OpenedForRead {
    IoError error = IoError::None;
    QString reason;
    int systemError = 0;
    bool notRegular = false;
};

// Opens the file named `name` (the file system's bytes) into `file` only if it is a regular
// file. The open does not wait: a named pipe would otherwise hold it until another program
// writes to it. The type is checked on the opened descriptor, so the name cannot be swapped
// for a pipe in between.
OpenedForRead openRegularFile(const QByteArray& name, QFile& file) {
    SystemFile opened;
    if (!opened.openForRead(name)) {
        const int error = opened.error();
        return {openErrorForRead(QFile::decodeName(name)), asSentence(systemErrorText(error)),
                error};
    }
    SystemFile::Status status;
    if (!opened.status(status) || status.kind != SystemFile::Kind::Regular) {
        const bool directory = status.kind == SystemFile::Kind::Directory;
        return {IoError::AccessDenied, notAFileReason(directory), directory ? EISDIR : 0,
                !directory};
    }
    if (!opened.handTo(file)) return {IoError::AccessDenied, reasonOf(file), 0, false};
    return {};
}

// The save into an existing file of a folder that takes no new file: the file itself is
// written, as no file can replace it. It is never truncated first: the new bytes go over the
// old ones, and if the write fails part-way (a size limit, a quota, an I/O error) the old bytes
// it overwrote are written back and an extended file cut back to its old size, so the old file
// stays as it was. A file whose old content cannot be read (and so not put back) is refused.
IoError saveInPlace(const QString& path, const Image& image, QString* reason) {
    SystemFile file;
    if (!file.openInPlace(QFile::encodeName(path))) {
        give(reason, QStringLiteral("Папка недоступна для записи, а файл нельзя открыть для "
                                    "чтения и записи: %1. Файл не изменён.")
                         .arg(systemErrorText(file.error())));
        return IoError::AccessDenied;
    }
    SystemFile::Status status;
    if (!file.status(status) || status.kind != SystemFile::Kind::Regular) {
        give(reason, notAFileReason(status.kind == SystemFile::Kind::Directory));
        return IoError::AccessDenied;
    }
    const qint64 oldSize = status.size;
    char old[IMAGE_SIZE] = {};
    const qint64 oldLength = file.readAt(old, IMAGE_SIZE, 0);
    if (oldLength < 0 || oldLength < std::min<qint64>(oldSize, IMAGE_SIZE)) {
        const int error = oldLength < 0 ? file.error() : EIO;
        give(reason, QStringLiteral("Прежний файл не прочитать, чтобы вернуть его при сбое "
                                    "записи: %1. Файл не изменён.")
                         .arg(systemErrorText(error)));
        return IoError::AccessDenied;
    }

    const auto* data = reinterpret_cast<const char*>(image.data());
    qsizetype written = 0;
    bool ok = file.writeAllAt(data, IMAGE_SIZE, written);
    if (ok && !file.syncData()) ok = false;
    // A longer old file keeps only the new 256 bytes.
    if (ok && oldSize > IMAGE_SIZE && !file.truncate(IMAGE_SIZE)) ok = false;
    if (ok) return IoError::None;
    const int error = file.error();
    qsizetype restored = 0;
    // Only what was overwritten goes back: the size limit that cut the write would cut more.
    const qsizetype overwritten = std::min<qsizetype>(oldLength, written);
    const bool back = file.writeAllAt(old, overwritten, restored) &&
                      (oldSize >= IMAGE_SIZE || file.truncate(oldSize)) && file.syncData();
    give(reason, QStringLiteral("Запись прервана: %1. %2")
                     .arg(systemErrorText(error),
                          back ? QStringLiteral("Прежний файл оставлен без изменений.")
                               : QStringLiteral("Прежнее содержимое файла вернуть не удалось.")));
    return IoError::DiskWrite;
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
    // Not the toolkit's own fallback: it truncates the old file before writing the new one.
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a short write (file system full, size limit) shows in write()'s
    // count: a buffered flush may take a short write for success and commit a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (target.isFile() && folderRefusesNewFiles(target.absolutePath()))
            return saveInPlace(path, image, reason);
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
    return readConfigFileNamed(QFile::encodeName(path));
}

LoadedConfig readConfigFileNamed(const QByteArray& name) {
    QFile file;
    const OpenedForRead opened = openRegularFile(name, file);
    if (opened.error != IoError::None)
        return {opened.error, {}, opened.reason, opened.systemError, opened.notRegular};
    QByteArray bytes;
    while (bytes.size() < IMAGE_SIZE) {
        const QByteArray chunk = file.read(IMAGE_SIZE - bytes.size());
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return {IoError::DiskRead, {}, reasonOf(file), 0, false};
            break;  // end of file
        }
        bytes += chunk;
    }
    return {IoError::None, bytes, {}, 0, false};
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
