#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <array>

#include "link/exchange_record.h"

namespace zarvo {

// The status bar under the panel strip: the exchange's counters, the port with its line
// settings, and the button that opens "Монитор обмена".
class LinkStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit LinkStatusBar(QWidget* parent = nullptr);

    void count(VerdictKind kind);
    void resetCounts();
    const ExchangeCounts& counts() const { return counts_; }
    // As "ttyUSB0 · 9600 8N1 · адрес 1".
    void setLine(const QString& text);
    QString lineText() const { return line_->text(); }
    // A note that stays until the end of the run: the trace file has stopped, and why.
    void setTraceNote(const QString& text);
    QString traceNote() const { return traceNote_->text(); }
    QPushButton* monitorButton() const { return monitor_; }

private:
    void showCounts();

    ExchangeCounts counts_;
    enum Counter { Requests, Accepted, Confirmed, NoReply, Damaged, Exceptions, COUNTER_COUNT };
    std::array<QLabel*, COUNTER_COUNT> labels_{};
    QLabel* line_;
    QLabel* traceNote_;
    QPushButton* monitor_;
};

// The line settings as the status bar shows them: the port's name without its directory.
QString lineSettingsText(const QString& portName, int baud, int address);

}  // namespace zarvo
