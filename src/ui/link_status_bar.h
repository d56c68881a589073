#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <array>
#include <functional>
#include <limits>

#include "link/exchange_record.h"

namespace zarvo {

// The status bar under the panel strip: the exchange's counters, the port with its line
// settings, and the button that opens "Монитор обмена".
//
// The counters are shown at most once per REFRESH_MS and only when a value changed, in fields
// of a fixed size that holds the largest count: a new text repaints its label and nothing else
// (a label whose size may change makes the whole window lay itself out again). A change is
// shown by the first count at least REFRESH_MS after the last refresh, in the wake-up of its
// exchange; one that no further count shows (the exchange stopped) is shown by a timer soon
// after.
class LinkStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int REFRESH_MS = 1000;
    // A count this much early still refreshes: the exchange's periods come with a jitter of a
    // millisecond or so either way, and a refresh that just missed would wait a whole period.
    static constexpr int EARLY_MS = 20;
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    explicit LinkStatusBar(QWidget* parent = nullptr);

    void count(VerdictKind kind);
    void resetCounts();
    const ExchangeCounts& counts() const { return counts_; }
    // As "ttyUSB0 · 9600 8N1 · адрес 1".
    void setLine(const QString& text);
    QString lineText() const { return line_->text(); }
    QPushButton* monitorButton() const { return monitor_; }

    // For tests: the clock the refreshes are timed by, and the late refresh's timer.
    void setClock(Clock clock) { clock_ = std::move(clock); }
    bool isRefreshPending() const { return lateRefresh_.isActive(); }
    // Shows the counts if they differ from those shown (the late refresh's work).
    void refresh();

private:
    enum Counter { Requests, Accepted, Confirmed, NoReply, Damaged, Exceptions, COUNTER_COUNT };
    using Values = std::array<int, COUNTER_COUNT>;
    Values values() const;
    void countsChanged();
    void showCounts();
    // Each counter's label gets the size of its caption with the largest count, and shows 0.
    void fixCounterSizes();

    ExchangeCounts counts_;
    std::array<QLabel*, COUNTER_COUNT> labels_{};
    Values shown_{};
    // The first change is shown at once.
    qint64 shownAt_ = std::numeric_limits<qint64>::min() / 2;
    QTimer lateRefresh_;
    Clock clock_;
    QLabel* line_;
    QPushButton* monitor_;
};

// The line settings as the status bar shows them: the port's name without its directory.
QString lineSettingsText(const QString& portName, int baud, int address);

}  // namespace zarvo
