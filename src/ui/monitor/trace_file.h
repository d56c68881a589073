// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "link/exchange_record.h"
#include "platform/system_file.h"

namespace zarvo {

// The trace file of --trace: every exchange appended as one line (see exchangeLine), written
// out line by line so that nothing is lost when the program ends abruptly.
//
// Nothing on the other side can hold the window: the file is opened and written without
// waiting, so a named pipe without a reader is refused at the open, and a reader that stops
// reading or goes away ends the trace instead of stopping the exchange.
class TraceFile {
public:
    TraceFile() = default;
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Opens `path` for appending; false with `error` set (the name and the reason in Russian)
    // when it cannot be opened.
    bool open(const QString& path, QString& error);
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return path_; }
    // Appends the record's line. False when the write failed (a reader gone, a full disk): the
    // trace is then closed and failure() says why.
    bool write(const ExchangeRecord& record);
    // Why the last write failed, in Russian.
    QString failure() const { return failure_; }

private:
    void close();

    SystemFile file_;
    QString path_;
    QString failure_;
};

}  // namespace zarvo
