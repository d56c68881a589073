// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <array>

#include "link/exchange_record.h"
#include "ui/monitor/refresh_throttle.h"
#include "ui/widgets/lamp.h"

namespace zarvo {

class NumberLabel;

// The status bar under the panel strip: the exchange's counters, the port with its line
// settings, and the button that opens "Монитор обмена".
//
// The counters are shown in the wake-up of an exchange, and only when a value changed
// (RefreshThrottle). The tally of a healthy line (requests and accepted reads, which grow at
// every poll) is shown at most once per TALLY_REFRESH_MS; anything else (a failure, a confirmed
// write, the counts started again) at most once per EVENT_REFRESH_MS, with the tally beside it.
// Each refresh costs the window a repaint, and on a steady line that repaint cost the window
// more than its exchange did: the tally every second nearly doubled the idle window's time.
//
// The fields have a fixed size that holds a count of COUNT_DIGITS digits in the widest digit of
// the font: a new text repaints its label and nothing else (a label whose size may change makes
// the whole window lay itself out again). A count that outgrows its field widens it, once per
// digit. A new count repaints the digits that changed, not the caption (NumberLabel::showText).
class LinkStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int EVENT_REFRESH_MS = 1000;
    static constexpr int TALLY_REFRESH_MS = 5000;
    // 9 999 999 exchanges: eight weeks at two a second.
    static constexpr int COUNT_DIGITS = 7;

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
    // The link lamp "Обмен" and the slave address, at the right beside the buttons: they stay
    // in sight however narrow the window, and while the bar shows a message.
    void setLinkLamp(LampColor color);
    void setSlaveAddress(int address);
    Lamp* linkLamp() const { return linkLamp_; }
    QString slaveAddressText() const { return address_->text(); }

    // For tests: the clock the refreshes are timed by, whether a change waits for a late
    // refresh, and the late refresh (shows the counts now).
    void setClock(const RefreshThrottle::Clock& clock);
    bool isRefreshPending() const { return events_.isPending() || tally_.isPending(); }
    void refresh() { showCounts(); }

private:
    enum Counter { Requests, Accepted, Confirmed, NoReply, Damaged, Exceptions, COUNTER_COUNT };
    using Values = std::array<int, COUNTER_COUNT>;
    Values values() const;
    void countsChanged();
    // Nothing but the tally has grown since the counts were last shown.
    bool onlyTheTallyGrew(const Values& now) const;
    void showCounts();
    // The counter's label gets the size of its caption with a count of `digits` digits.
    void fitCounter(int counter, int digits);

    ExchangeCounts counts_;
    std::array<NumberLabel*, COUNTER_COUNT> labels_{};
    std::array<int, COUNTER_COUNT> digits_{};  // the counts each label has room for
    Values shown_{};
    RefreshThrottle events_{EVENT_REFRESH_MS, [this] { showCounts(); }};
    RefreshThrottle tally_{TALLY_REFRESH_MS, [this] { showCounts(); }};
    QLabel* line_;
    QLabel* traceNote_;
    QPushButton* monitor_;
    Lamp* linkLamp_;
    QLabel* address_;
};

// The line settings as the status bar shows them: the port's name without its directory.
QString lineSettingsText(const QString& portName, int baud, int address);

}  // namespace zarvo
