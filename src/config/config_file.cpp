#include "config/config_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace zarvo {

namespace {

// QFileDevice reports only that an open failed; what the file system holds tells why.
IoError openErrorForRead(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return info.absoluteDir().exists() ? IoError::FileNotFound : IoError::PathNotFound;
    }
    return IoError::AccessDenied;  // a directory, or no read permission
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

IoError saveConfigFile(const QString& path, const Image& image) {
    QSaveFile file(path);
    // Unbuffered, so that a short write (file system full, size limit) shows in write()'s
    // count: a buffered flush may take a short write for success and commit a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return openErrorForWrite(file, path);
    }
    const auto* data = reinterpret_cast<const char*>(image.data());
    if (file.write(data, IMAGE_SIZE) != IMAGE_SIZE) {
        file.cancelWriting();
        return IoError::DiskWrite;
    }
    // The rename that replaces the old file happens only after every byte is on disk.
    if (!file.commit()) return IoError::DiskWrite;
    return IoError::None;
}

LoadedConfig readConfigFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {openErrorForRead(path), {}};
    QByteArray bytes;
    while (bytes.size() < IMAGE_SIZE) {
        const QByteArray chunk = file.read(IMAGE_SIZE - bytes.size());
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError) return {IoError::DiskRead, {}};
            break;  // end of file
        }
        bytes += chunk;
    }
    return {IoError::None, bytes};
}

void applyConfigBytes(Image& image, const QByteArray& bytes) {
    const int count = std::min<int>(static_cast<int>(bytes.size()), IMAGE_SIZE);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()), count, image.begin());
}

IoError loadConfigFile(const QString& path, Image& image) {
    const LoadedConfig loaded = readConfigFile(path);
    if (loaded.error == IoError::None) applyConfigBytes(image, loaded.bytes);
    return loaded.error;
}

}  // namespace zarvo
