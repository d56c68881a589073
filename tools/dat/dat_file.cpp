// SPDX-License-Identifier: GPL-3.0-or-later
#include "dat/dat_file.h"

#include <QFile>
#include <cerrno>

#include "config/config_file.h"
#include "config/system_error.h"
#include "platform/system_file.h"

namespace zarvo::dat {

namespace {

// Reads input files into memory, with the reason in words when that fails, and carries file names
// between the file system's bytes and QString without loss. A path travels in the escaped form
// that fileNameFromNative makes; both readers turn it back with nativeFileName just before they
// open the file. shownFileName is for output alone, since its \x forms do not turn back into
// bytes. readDatFile fills an image with its length and size, from which sizeNote later words a
// remark, while readWholeFile keeps the raw bytes. In both, `ok` turns true only after the last
// check, so an early return leaves it false.
constexpr char16_t ESCAPED_BYTE = 0xDC00;  // + the byte, 0x80 to 0xFF

bool isEscapedByte(QChar c) {
    return c.unicode() >= ESCAPED_BYTE + 0x80 && c.unicode() <= ESCAPED_BYTE + 0xFF;
}

// The length of the valid UTF-8 sequence at `at`, 0 when there is none.
int utf8Length(const QByteArray& bytes, qsizetype at) {
    // Where char is signed, a byte such as 0xE2 would be negative without the cast and would miss
    // the ranges below.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t min = 0;
    char32_t code = 0;
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin an overlong form of an ASCII character, so the range opens at
    // 0xC2. The bytes E2 82 AC take the three-byte branch: code goes 0x02, 0x82, 0x20AC, which is
    // not below 0x800, and the result is 3.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name counts as invalid; the test also keeps byte()
    // inside the array in the loop.
    if (at + length > bytes.size()) return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Refusing encoded surrogates keeps the escape unambiguous: ED B2 80 would decode to U+DC80,
    // the very mark of a lone byte 0x80, so its three bytes are escaped one by one instead.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Why a file was not read: what was opened is no regular file, the open failed with
// `systemError`, or (0) the read failed after it.
QString readError(bool notRegular, int systemError) {
    if (notRegular) return QStringLiteral("не обычный файл (канал, устройство или сокет)");
    switch (systemError) {
        // A read that fails after a good open brings no error code here, so the text of the
        // general I/O error is used.
        case 0:
            return QStringLiteral("ошибка чтения: %1").arg(systemErrorText(EIO));
        case EACCES:
            return QStringLiteral("нет права на чтение");
        default:
            return systemErrorText(systemError);
    }
}

}  // namespace

QString fileNameFromNative(const QByteArray& bytes) {
    QString name;
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = utf8Length(bytes, at);
        // A bad sequence costs one byte, not its supposed length, so decoding resumes at the very
        // next byte: 41 FF 42 becomes U+0041, U+DCFF, U+0042.
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(bytes[at]);
            name += QChar(static_cast<char16_t>(ESCAPED_BYTE + byte));
            ++at;
        } else {
            name += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return name;
}

QByteArray nativeFileName(const QString& name) {
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // The pair must be tested before the escape: U+1F480 is D83D DC80, and its low half taken
        // alone would pass for the escaped byte 0x80.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            bytes += QString(name.constData() + i, 2).toUtf8();
            ++i;
        } else if (isEscapedByte(c)) {
            bytes += static_cast<char>(c.unicode() - ESCAPED_BYTE);
        } else {
            bytes += QString(c).toUtf8();
        }
    }
    return bytes;
}

QString shownFileName(const QString& name, bool controls) {
    const auto hex = [](int value) {
        return QStringLiteral("\\x") +
               QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    };
    QString shown;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            shown += c;
            shown += name[++i];
        } else if (isEscapedByte(c)) {
            // Escaped whether `controls` is set or not, since a lone surrogate is not text that an
            // output could encode.
            shown += hex(c.unicode() - ESCAPED_BYTE);
        } else if (controls && c == QLatin1Char('\n')) {
            shown += QStringLiteral("\\n");
        } else if (controls && c == QLatin1Char('\t')) {
            shown += QStringLiteral("\\t");
        } else if (controls && (c.unicode() < 0x20 || c.unicode() == 0x7F)) {
            shown += hex(c.unicode());
        } else if (controls && c.unicode() >= 0x80 && c.unicode() < 0xA0) {
            // C1: a terminal takes U+009B as the start of an escape sequence, as ESC [.
            shown += QStringLiteral("\\u") +
                     QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

QString shownText(const QString& text) {
    return shownFileName(text);
}

DatRead readDatFile(const QString& path) {
    DatRead result;
    const QByteArray native = nativeFileName(path);
    // The window's own load, so that a file means here what it means to the window.
    const LoadedConfig loaded = readConfigFileNamed(native);
    if (loaded.error != IoError::None) {
        result.error = readError(loaded.notRegular, loaded.systemError);
        return result;
    }
    FileFacts facts;
    int error = 0;
    // The loaded bytes give only the length; the full size and the time of change come from the
    // file system, a second step that can fail on its own.
    if (!fileFacts(native, facts, error)) {
        result.error = systemErrorText(error);
        return result;
    }
    result.ok = true;
    result.file.path = path;
    applyConfigBytes(result.file.image, loaded.bytes);
    result.file.length = static_cast<int>(loaded.bytes.size());
    result.file.size = facts.size;
    result.file.modified = facts.modified;
    return result;
}

WholeRead readWholeFile(const QString& path) {
    WholeRead result;
    SystemFile opened;
    if (!opened.openForRead(nativeFileName(path))) {
        result.error = readError(false, opened.error());
        return result;
    }
    SystemFile::Status status;
    if (!opened.status(status) || status.kind != SystemFile::Kind::Regular) {
        // A directory gets the system's own EISDIR text; other kinds that are not regular files
        // share the "not a regular file" words.
        const bool directory = status.kind == SystemFile::Kind::Directory;
        result.error = readError(!directory, directory ? EISDIR : 0);
        return result;
    }
    QFile file;
    if (!opened.handTo(file)) {
        result.error = readError(false, 0);
        return result;
    }
    result.bytes = file.readAll();
    // readAll() returns whatever it got and does not report a failure, so only error() tells a
    // short read from a complete one. The partial bytes stay in the result, hence callers must
    // look at `ok` first.
    if (file.error() != QFileDevice::NoError) {
        result.error = readError(false, 0);
        return result;
    }
    result.ok = true;
    return result;
}

QString sizeNote(const DatFile& file) {
    if (file.longer()) {
        return QStringLiteral(
                   "файл длиннее 256 байт (%1 байт): взяты первые 256, как их берёт "
                   "окно при загрузке")
            .arg(file.size);
    }
    // Must come before the shorter() case, where a length of 0 or 1 would name -1 as the last
    // register.
    if (file.length < 2) {
        return QStringLiteral("файл короче 256 байт (%1 байт): в нём нет ни одного регистра")
            .arg(file.length);
    }
    // A register takes two bytes and an odd last byte gives none: lengths of 100 and 101 both end
    // at register 49.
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
