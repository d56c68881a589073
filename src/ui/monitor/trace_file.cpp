// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/monitor/trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "config/system_error.h"
#include "link/exchange_line.h"

namespace zarvo {

namespace {

QString writeFailureText(int error) {
    // A pipe whose reader does not keep up: waiting for it would stop the exchange.
    if (error == EAGAIN) return QStringLiteral("читающая сторона канала не успевает читать");
    return systemErrorText(error);
}

}  // namespace

TraceFile::~TraceFile() {
    close();
}

bool TraceFile::open(const QString& path, QString& error) {
    close();
    path_ = path;
    failure_.clear();
    // O_NONBLOCK: the open of a named pipe would wait for a reader, and a write into a full
    // pipe for the reader; neither may hold the window. A file ignores it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int code = errno;
        const QString reason =
            code == ENXIO ? QStringLiteral("у канала нет читающей стороны") : systemErrorText(code);
        error = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    }
    fd_ = fd;
    return true;
}

bool TraceFile::write(const ExchangeRecord& record) {
    if (fd_ < 0) return false;
    const QByteArray line = (exchangeLine(record) + QLatin1Char('\n')).toUtf8();
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.constData() + done, line.size() - done);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            failure_ = writeFailureText(n < 0 ? errno : ENOSPC);
            close();
            return false;
        }
    }
    return true;
}

void TraceFile::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace zarvo
