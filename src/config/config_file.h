// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include "image/register_image.h"

namespace zarvo {

// A configuration file is a register image stored byte for byte: file byte i is image byte i,
// with no header and no check of size or content.

// Numbers of the classic DOS run-time I/O errors; the error box names the error by them.
enum class IoError {
    None = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    DiskRead = 100,
    DiskWrite = 101,
};

// "File not found.", "File access denied.", or "I/O error N." for the others.
QString ioErrorText(IoError error);

// Each call that fails also gives, in `reason` when asked, why: the operating system's own
// words for the failed call ("No space left on device"), or the system's own for what it
// refuses to open.

// The command registers (run and service) never travel with a file: a save stores 0 in them,
// whatever `image` holds, and a load leaves them as the image held them. A file saved while the
// controller still reported a command cannot carry it out when loaded later.

// Writes the 256 bytes of `image` to `path`, replacing any file of that name. The bytes go to
// a temporary file that replaces the old one only once it is complete, so a save that fails
// leaves the old file as it was. Where no temporary file may be made beside it (a folder the
// user may not write), an existing writable file is written in place instead, over its old
// bytes and never truncated first; a write that fails part-way puts the old bytes back, so a
// failed save never changes the old file. A name that stands for something other than a file
// (a pipe, a device) is not written.
IoError saveConfigFile(const QString& path, const Image& image, QString* reason = nullptr);

// The leading bytes of a configuration file (at most 256; more are not read), or the error.
// Only a regular file is read: a named pipe or a device is refused without waiting on it.
struct LoadedConfig {
    IoError error = IoError::None;
    QByteArray bytes;
    QString reason;
    int systemError = 0;      // a failed open's error number (EISDIR for a folder), or 0
    bool notRegular = false;  // a pipe, a device or a socket, refused without a read
};
LoadedConfig readConfigFile(const QString& path);
// The same for a name given as the file system's bytes, which need not be valid text.
LoadedConfig readConfigFileNamed(const QByteArray& name);

// Overwrites the leading bytes of `image` with `bytes` (at most 256); a shorter run changes
// only its own length of bytes, an empty one nothing. The file's content as it stands.
void applyConfigBytes(Image& image, const QByteArray& bytes);

// What a load takes from a file into `image`: applyConfigBytes, but the command registers keep
// what `image` held.
void loadConfigBytes(Image& image, const QByteArray& bytes);

// Reads the whole file first and changes `image` only when the read succeeded, so a failed
// load never leaves part of a file in the image. Takes the bytes as loadConfigBytes does.
IoError loadConfigFile(const QString& path, Image& image, QString* reason = nullptr);

}  // namespace zarvo
