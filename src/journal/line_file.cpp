// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/line_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "config/system_error.h"
#include "journal/journal_file.h"

namespace zarvo {

namespace {

QString failure(const QString& path, int error) {
    return QStringLiteral("%1: %2").arg(path, systemErrorText(error));
}

// The end of the last whole line of `file`, `size` bytes long; -1 on a failed read.
qint64 wholeEnd(SystemFile& file, qint64 size) {
    qint64 end = size;
    while (end > 0) {
        char c = 0;
        if (file.readAt(&c, 1, end - 1) != 1) return -1;
        if (c == '\n') break;
        --end;
    }
    return end;
}

}  // namespace

LineFile::~LineFile() {
    close();
}

bool LineFile::open(const QString& path, QString& error, bool exclusive) {
    close();
    // Only a regular file, as for the journal: never a pipe that would hold the open.
    error = notAJournalFile(path);
    if (!error.isEmpty()) return false;
    const QFileInfo info(path);
    if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("%1: не удалось создать папку").arg(path);
        return false;
    }
    // Only a new file when exclusive: a name taken meanwhile, a symlink planted there included,
    // fails.
    if (!file_.openToExtend(QFile::encodeName(path), exclusive)) {
        error = failure(path, file_.error());
        return false;
    }
    SystemFile::Status status;
    if (!file_.status(status) || status.kind != SystemFile::Kind::Regular) {
        file_.close();
        error = notAJournalFile(path);
        if (error.isEmpty()) error = failure(path, EINVAL);
        return false;
    }
    // A torn last line goes: the file ends after its last newline.
    const qint64 end = wholeEnd(file_, status.size);
    if (end < 0 || (end != status.size && (!file_.truncate(end) || !file_.syncData()))) {
        error = failure(path, end < 0 ? EIO : file_.error());
        file_.close();
        return false;
    }
    path_ = path;
    return true;
}

bool LineFile::append(const QByteArray& line, QString& error) {
    if (!file_.isOpen()) return false;
    const QByteArray bytes = line + '\n';
    SystemFile::Status status;
    const qint64 start = file_.status(status) ? status.size : -1;
    qsizetype done = 0;
    if (!file_.append(bytes.constData(), bytes.size(), done)) {
        // The file system takes no more: what went out of the line is cut off again, so the
        // file keeps ending with a whole line.
        error = failure(path_, file_.error());
        // Where even that fails, the next open cuts the torn line.
        if (done > 0 && start >= 0) static_cast<void>(file_.truncate(start));
        return false;
    }
    if (!file_.syncData()) {
        error = failure(path_, file_.error());
        return false;
    }
    return true;
}

void LineFile::close() {
    file_.close();
}

bool readWholeLines(const QString& path, std::vector<QByteArray>& lines, QString& error) {
    lines.clear();
    if (!QFileInfo::exists(path)) return true;
    error = notAJournalFile(path);
    if (!error.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray all = file.readAll();
    qsizetype from = 0;
    for (qsizetype nl = all.indexOf('\n'); nl >= 0; nl = all.indexOf('\n', from)) {
        lines.push_back(all.mid(from, nl - from));
        from = nl + 1;
    }
    return true;
}

}  // namespace zarvo
