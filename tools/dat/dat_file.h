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

DatRead readDatFile(const QString& path);

// "файл короче 256 байт ..." or "файл длиннее 256 байт ..."; empty for a 256-byte file.
QString sizeNote(const DatFile& file);

}  // namespace zarvo::dat
