#pragma once

#include <QFile>
#include <QString>

#include "link/exchange_record.h"

namespace zarvo {

// The trace file of --trace: every exchange appended as one line (see exchangeLine), written
// out line by line so that nothing is lost when the program ends abruptly.
class TraceFile {
public:
    // Opens `path` for appending; false with `error` set (the name and the system's reason)
    // when it cannot be opened.
    bool open(const QString& path, QString& error);
    bool isOpen() const { return file_.isOpen(); }
    // A failed write is told on standard error, once.
    void write(const ExchangeRecord& record);

private:
    QFile file_;
    bool writeFailed_ = false;
};

}  // namespace zarvo
