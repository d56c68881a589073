// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/monitor/trace_file.h"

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
    // Neither the open of a named pipe nor a write into a full one may hold the window.
    if (!file_.openForAppend(QFile::encodeName(path))) {
        const int code = file_.error();
        const QString reason =
            code == ENXIO ? QStringLiteral("у канала нет читающей стороны") : systemErrorText(code);
        error = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    }
    return true;
}

bool TraceFile::write(const ExchangeRecord& record) {
    if (!file_.isOpen()) return false;
    const QByteArray line = (exchangeLine(record) + QLatin1Char('\n')).toUtf8();
    if (file_.append(line.constData(), line.size())) return true;
    failure_ = writeFailureText(file_.error());
    close();
    return false;
}

void TraceFile::close() {
    file_.close();
}

}  // namespace zarvo
