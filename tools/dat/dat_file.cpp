#include "dat/dat_file.h"

#include <QFileInfo>

#include "config/config_file.h"

namespace zarvo::dat {

DatRead readDatFile(const QString& path) {
    DatRead result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = QStringLiteral("нет такого файла");
        return result;
    }
    if (info.isDir()) {
        result.error = QStringLiteral("это каталог, а не файл");
        return result;
    }
    if (!info.isReadable()) {
        result.error = QStringLiteral("нет права на чтение");
        return result;
    }
    // The window's own load, so that a file means here what it means to the window.
    const LoadedConfig loaded = readConfigFile(path);
    if (loaded.error != IoError::None) {
        result.error = QStringLiteral("ошибка чтения (%1)").arg(ioErrorText(loaded.error));
        return result;
    }
    result.ok = true;
    result.file.path = path;
    applyConfigBytes(result.file.image, loaded.bytes);
    result.file.length = static_cast<int>(loaded.bytes.size());
    result.file.size = info.size();
    result.file.modified = info.lastModified();
    return result;
}

QString sizeNote(const DatFile& file) {
    if (file.longer()) {
        return QStringLiteral(
                   "файл длиннее 256 байт (%1 байт): взяты первые 256, как их берёт "
                   "окно при загрузке")
            .arg(file.size);
    }
    if (file.length < 2) {
        return QStringLiteral("файл короче 256 байт (%1 байт): в нём нет ни одного регистра")
            .arg(file.length);
    }
    if (file.shorter()) {
        return QStringLiteral(
                   "файл короче 256 байт (%1 байт): в нём есть только регистры 0–%2, "
                   "остальные — «нет в файле»")
            .arg(file.length)
            .arg(file.length / 2 - 1);
    }
    return {};
}

}  // namespace zarvo::dat
