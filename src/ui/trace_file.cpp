/*
 * Appends exchanges to a text file, one UTF-8 line each; write() does nothing until open() has
 * succeeded.
 */
#include "ui/trace_file.h"

#include <cstdio>

#include "link/exchange_line.h"

namespace zarvo {

bool TraceFile::open(const QString& path, QString& error) {
    file_.setFileName(path);
    if (file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return true;
    error = QStringLiteral("%1: %2").arg(path, file_.errorString());
    return false;
}

void TraceFile::write(const ExchangeRecord& record) {
    if (!file_.isOpen()) return;
    const QByteArray line = (exchangeLine(record) + QLatin1Char('\n')).toUtf8();
    // flush() hands each line to the system at once.
    if (file_.write(line) == line.size() && file_.flush()) return;
    // Later records are still tried after a failure; only the message is not repeated.
    if (writeFailed_) return;
    writeFailed_ = true;
    std::fprintf(stderr, "zarvo: %s: %s\n", file_.fileName().toLocal8Bit().constData(),
                 file_.errorString().toLocal8Bit().constData());
}

}  // namespace zarvo
