// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/system_error.h"

#include <QFileDevice>
#include <cerrno>
#include <cstring>

namespace zarvo {

// Puts failed system calls into Russian words. The overload for an error number is a plain lookup
// with a fallback for numbers it has no phrase for. The overload for a file device has only a text
// to start from, so it searches for the number behind that text and hands it to the first
// overload, which keeps the wording the same on both paths.
QString systemErrorText(int error) {
    switch (error) {
        case ENOENT:
            return QStringLiteral("нет такого файла");
        case ENOTDIR:
            return QStringLiteral("часть пути не является каталогом");
        case ELOOP:
            return QStringLiteral("слишком много уровней символьных ссылок");
        case ENAMETOOLONG:
            return QStringLiteral("слишком длинное имя файла");
        case EACCES:
            return QStringLiteral("нет прав доступа");
        case EPERM:
            return QStringLiteral("операция не разрешена");
        case EISDIR:
            return QStringLiteral("это каталог, а не файл");
        case EROFS:
            return QStringLiteral("файловая система доступна только для чтения");
        case ENOSPC:
            return QStringLiteral("нет места на диске");
        case EDQUOT:
            return QStringLiteral("превышена дисковая квота");
        case EFBIG:
            return QStringLiteral("превышен допустимый размер файла");
        case EIO:
            return QStringLiteral("ошибка ввода-вывода");
        case EPIPE:
            return QStringLiteral("читающая сторона канала закрылась");
        case ENXIO:
            return QStringLiteral("нет такого устройства или у канала нет читающей стороны");
        case ENODEV:
            return QStringLiteral("нет такого устройства");
        case EBUSY:
            return QStringLiteral("устройство занято");
        // The process limit and the system-wide limit on open files share one phrase.
        case EMFILE:
        case ENFILE:
            return QStringLiteral("слишком много открытых файлов");
        case EAGAIN:
            return QStringLiteral("ресурс временно недоступен");
        case ETXTBSY:
            return QStringLiteral("файл занят");
        case EINVAL:
            return QStringLiteral("недопустимый аргумент");
        case ENOTTY:
            return QStringLiteral("это не последовательный порт");
        // Keeps the number beside the system's text, so an error without a phrase here can still
        // be identified.
        default:
            return QStringLiteral("системная ошибка %1 (%2)")
                .arg(error)
                .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Reads the device's current error text, so call it before another operation on the file replaces
// that text.
QString systemErrorText(const QFileDevice& file) {
    QString given = file.errorString();
    // The toolkit words a failed system call with the system's text of its error number:
    // that number is found again by its text.
    constexpr int HIGHEST_ERROR = 200;
    // Starts at 1 because 0 means no error. The match must be exact: "No space left on device"
    // equals the text of ENOSPC and comes back as "нет места на диске".
    for (int error = 1; error <= HIGHEST_ERROR; ++error)
        if (given == QString::fromLocal8Bit(std::strerror(error))) return systemErrorText(error);
    // No number has this text, so it is the toolkit's own message and is returned untranslated.
    return given;
}

}  // namespace zarvo
