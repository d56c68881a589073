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
    Image image{};                // the file's bytes; bytes beyond a shorter file are 0
    int length = 0;               // bytes the file gave
    qint64 size = 0;              // the file's own size
    QDateTime modified;           // when the file was changed; for a controller, when it was read
    bool fromController = false;  // the bytes were read from a controller, not from a file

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

// The whole of any other input file (a journal, a test record), read as a configuration file
// is: `path` as fileNameFromNative gives it, only a regular file, opened without waiting, with
// the same reasons in words.
struct WholeRead {
    bool ok = false;
    QByteArray bytes;
    QString error;
};
WholeRead readWholeFile(const QString& path);

// A file name from the command line (the file system's bytes) as text, without loss: a byte
// that is not part of valid UTF-8 becomes the lone surrogate U+DC80 + byte, as Python's
// "surrogateescape" does, so nativeFileName() gives the very bytes back.
QString fileNameFromNative(const QByteArray& bytes);
QByteArray nativeFileName(const QString& name);
// A name as the output shows it: each byte that is not text as \xFF and, with `controls`,
// a newline as \n, a tab as \t, any other C0 control character or DEL as \x1B and a C1
// control character as \u009B, so that a name cannot break a line of the output, forge one
// or send a terminal an escape sequence.
QString shownFileName(const QString& name, bool controls = true);
// Any other text from outside (an option's words, a journal's cell) as the output shows it:
// its control characters as shownFileName shows them.
QString shownText(const QString& text);

// "файл короче 256 байт ..." or "файл длиннее 256 байт ..."; empty for a 256-byte file.
QString sizeNote(const DatFile& file);

}  // namespace zarvo::dat
