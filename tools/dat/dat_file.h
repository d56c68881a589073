// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include "image/register_image.h"

namespace zarvo::dat {

// A configuration file as the window loads it: its leading bytes, at most 256, and what the
// file system says of it. The file is only ever opened for reading.
struct DatFile {
    QString path;
    Image image{};    // the file's bytes; bytes beyond a shorter file are 0
    int length = 0;   // bytes the file gave
    qint64 size = 0;  // the file's own size
    QDateTime modified;

    // Register `reg` is in the file when both its bytes are.
    bool hasRegister(int reg) const { return lowByteOf(reg) < length; }
    bool shorter() const { return length < IMAGE_SIZE; }
    bool longer() const { return size > IMAGE_SIZE; }
};

struct DatRead {
    bool ok = false;
    DatFile file;
    QString error;  // why the file could not be read, in words
};

// `path` as fileNameFromNative gives it. The reasons are those of the window's load, in words:
// "нет такого файла", "слишком много уровней символьных ссылок", "не обычный файл ...".
DatRead readDatFile(const QString& path);

// A file name from the command line (the file system's bytes) as text, without loss: a byte
// that is not part of valid UTF-8 becomes the lone surrogate U+DC80 + byte, as Python's
// "surrogateescape" does, so nativeFileName() gives the very bytes back.
QString fileNameFromNative(const QByteArray& bytes);
QByteArray nativeFileName(const QString& name);
// A name as the output shows it: each byte that is not text as \xFF and, with `controls`,
// a newline as \n, a tab as \t and any other control character as \x1B, so that a name
// cannot break a line of the output or forge one.
QString shownFileName(const QString& name, bool controls = true);

// "файл короче 256 байт ..." or "файл длиннее 256 байт ..."; empty for a 256-byte file.
QString sizeNote(const DatFile& file);

}  // namespace zarvo::dat
