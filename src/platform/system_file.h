// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <cstdio>

class QFile;

namespace zarvo {

// A file opened through the operating system, for what QFile does not offer: an open that
// never waits (a named pipe would hold it), the type of what was opened, writes that show a
// short write, a sync of the data and a cut to a length. Closed with the object. A failed call
// leaves the system's error number in error() (worded by systemErrorText).
class SystemFile {
public:
    enum class Kind { Regular, Directory, Other };
    struct Status {
        Kind kind = Kind::Other;
        qint64 size = 0;
    };

    SystemFile() = default;
    ~SystemFile() { close(); }
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    // Opens the file named `name` (the file system's bytes) for reading, without waiting.
    bool openForRead(const QByteArray& name);
    // Opens an existing file for reading and writing in place: not truncated, not waited for.
    bool openInPlace(const QByteArray& name);
    // Opens for appending, made when missing. Neither the open nor a write waits: a named pipe
    // without a reader is refused (ENXIO), a write into a full one fails (EAGAIN).
    bool openForAppend(const QByteArray& name);
    // Opens for reading and appending, made when missing; the open does not wait (a named pipe
    // put in a file's place cannot hold it), the reads and writes after it do. `exclusive`: only
    // a new file, so a name taken meanwhile (a symlink planted there included) fails (EEXIST).
    bool openToExtend(const QByteArray& name, bool exclusive = false);
    // Makes a new file for appending; a name that is taken, a symlink included (dangling or
    // not), fails (EEXIST or ELOOP) and is neither opened nor followed.
    bool createNew(const QByteArray& name);
    bool isOpen() const { return handle_ >= 0; }
    // What is open and its length; false (kind Other) when the system cannot tell.
    bool status(Status& status);
    // Hands the open file over to `file`, which closes it from then on; reads wait for data
    // again. False (and still open here) when `file` refuses it.
    bool handTo(QFile& file);
    // Reads up to `count` bytes at `offset` (0 at the end); -1 on failure.
    qint64 readAt(char* data, qint64 count, qint64 offset);
    // Writes `count` bytes at the start of the file; `done` says how many went out, also when
    // the write fails part-way (a full disk counts as a failure).
    bool writeAllAt(const char* data, qsizetype count, qsizetype& done);
    // Appends `count` bytes; a short write counts as a failure.
    bool append(const char* data, qsizetype count);
    // The same, with `done` telling how many went out, also when the write fails part-way.
    bool append(const char* data, qsizetype count, qsizetype& done);
    // Where the next write goes; -1 on failure.
    qint64 position();
    // The data written so far is on the disk.
    bool syncData();
    bool truncate(qint64 length);
    void close();
    int error() const { return error_; }

private:
    int handle_ = -1;
    int error_ = 0;
};

// What stands at the path named `name`, a symlink followed; false when nothing does (or it
// cannot be told).
bool pathKind(const QByteArray& name, SystemFile::Kind& kind);
// Something, if only a dangling symlink, stands at the path named `name`.
bool pathTaken(const QByteArray& name);

// The folder takes no new file of this user (so no temporary file can be made there).
bool folderRefusesNewFiles(const QString& folder);

// The length and last change of the file named `name`; false with the system's error number in
// `error` when it cannot be told.
struct FileFacts {
    qint64 size = 0;
    QDateTime modified;
};
bool fileFacts(const QByteArray& name, FileFacts& facts, int& error);

// `stream` writes to a terminal (not a file or a pipe).
bool isTerminal(std::FILE* stream);

}  // namespace zarvo
