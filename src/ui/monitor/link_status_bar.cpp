// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/monitor/link_status_bar.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QScrollArea>

#include "image/field_tooltips.h"
#include "ui/widgets/number_label.h"

namespace zarvo {

namespace {

// The object name, the visible caption and the tooltip of one counter; caption and hint are read
// as UTF-8.
struct CounterLabel {
    const char* name;
    const char* caption;
    const char* hint;
};

// By LinkStatusBar::Counter.
const CounterLabel COUNTER_LABELS[] = {
    {"COUNT_REQUESTS", "Запросов", "Запросы контроллеру, по одному за интервал обмена"},
    {"COUNT_ACCEPTED", "Принято", "Ответы на чтение с верной контрольной суммой"},
    {"COUNT_CONFIRMED", "Записано", "Записи, подтверждённые контроллером"},
    {"COUNT_NO_REPLY", "Нет ответа",
     "Ни одного байта: адрес, скорость, провода A/B, питание контроллера"},
    {"COUNT_DAMAGED", "Искажено",
     "Ошибка CRC, короткий, длинный или слитый ответ: помехи, второй ведущий, скорость"},
    {"COUNT_EXCEPTIONS", "Исключений", "Контроллер отказал: значение или регистр не принят"},
};

// Counter 0 with "12" gives "Запросов: 12". Both the measured and the shown texts are made here,
// so a fitted width holds for the real text.
QString counterText(int counter, const QString& value) {
    return QStringLiteral("%1: %2").arg(QString::fromUtf8(COUNTER_LABELS[counter].caption), value);
}

// `digits` digits, each as wide as the font's widest digit.
QString widestNumber(const QFontMetrics& metrics, int digits) {
    // In a proportional font the digits may differ in width; if "8" is the widest, seven digits
    // are measured as "8888888".
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    return QString(digits, widest);
}

}  // namespace

// Sets up two zones: the strip with the counters, the line and the note, which takes the spare
// width and may be cut off, and the permanent widgets at the right. The counters are filled and
// sized last, since the strip's height is taken from the finished row.
LinkStatusBar::LinkStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName("LINK_STATUS");
    setSizeGripEnabled(false);
    // The counters and the line stand in a strip that is cut off on the right where the window
    // is narrower than they are (a small or scaled screen), instead of holding the window wider
    // than the screen; the buttons stay in sight.
    auto* fields = new QWidget;
    auto* row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < COUNTER_COUNT; ++i) {
        labels_[i] = new NumberLabel(fields);
        labels_[i]->setObjectName(QString::fromLatin1(COUNTER_LABELS[i].name));
        labels_[i]->setToolTip(QString::fromUtf8(COUNTER_LABELS[i].hint));
        // Opaque: a new count repaints the label alone, not the bar and the window under it.
        labels_[i]->setAutoFillBackground(true);
        row->addWidget(labels_[i]);
    }
    line_ = new QLabel(fields);
    line_->setObjectName("LINE_SETTINGS");
    row->addWidget(line_);
    traceNote_ = new QLabel(fields);
    traceNote_->setObjectName("TRACE_NOTE");
    traceNote_->setStyleSheet(QStringLiteral("color: #b00000"));
    traceNote_->hide();
    row->addWidget(traceNote_);
    row->addStretch(1);
    auto* strip = new QScrollArea(this);
    strip->setObjectName("LINK_STATUS_FIELDS");
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setFocusPolicy(Qt::NoFocus);
    // Lets the row stretch to the strip's width when there is room; with both scroll bars off,
    // what does not fit is simply cut.
    strip->setWidgetResizable(true);
    // The strip takes ownership of the row, which was created without a parent.
    strip->setWidget(fields);
    strip->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the background fill on for the widget it is given.
    fields->setAutoFillBackground(false);
    addWidget(strip, 1);
    auto* link = new QWidget(this);
    link->setObjectName("STATUS_LINK");
    auto* linkRow = new QHBoxLayout(link);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkLamp_ = new Lamp(link, LampColor::Yellow);
    linkLamp_->setObjectName("STATUS_ONLINE");
    linkLamp_->setFixedSize(Lamp::SIZE, Lamp::SIZE);
    linkLamp_->setToolTip(linkLampLegend());
    linkRow->addWidget(linkLamp_);
    auto* caption = new QLabel(QStringLiteral("Обмен"), link);
    caption->setToolTip(linkLamp_->toolTip());
    linkRow->addWidget(caption);
    address_ = new QLabel(link);
    address_->setObjectName("STATUS_ADDRESS");
    address_->setToolTip(QStringLiteral(
        "Адрес, по которому компьютер опрашивает контроллер (поле «Адрес» группы «Связь»)"));
    linkRow->addWidget(address_);
    // A starting text, so the label is not empty before the first address is passed in.
    setSlaveAddress(1);
    addPermanentWidget(link);
    monitor_ = new QPushButton(QStringLiteral("Монитор обмена"), this);
    monitor_->setObjectName("MONITOR_OPEN");
    monitor_->setToolTip(QStringLiteral("Ctrl+M"));
    monitor_->setFocusPolicy(Qt::NoFocus);
    addPermanentWidget(monitor_);
    for (int i = 0; i < COUNTER_COUNT; ++i) {
        // The zeros must be written here: shown_ also starts at zeros, and showCounts() skips
        // values equal to it, so an unused counter would otherwise stay blank.
        labels_[i]->setText(counterText(i, QStringLiteral("0")));
        fitCounter(i, COUNT_DIGITS);
    }
    // Taken after the counters have their fixed sizes, so that the row fits in height and nothing
    // is cut at the bottom.
    strip->setFixedHeight(fields->sizeHint().height());
}

// Puts the widest text of that many digits into the label for a moment, fixes the label at the
// size it asks for, and restores the text. The label must therefore hold its proper text before
// the call. digits_ records the room, so showCounts() can tell when a count outgrows it.
void LinkStatusBar::fitCounter(int counter, int digits) {
    QLabel& label = *labels_[counter];
    const QString text = label.text();
    label.setText(counterText(counter, widestNumber(label.fontMetrics(), digits)));
    label.setFixedSize(label.sizeHint());
    label.setText(text);
    digits_[counter] = digits;
}

void LinkStatusBar::count(VerdictKind kind) {
    counts_.add(kind);
    countsChanged();
}

void LinkStatusBar::resetCounts() {
    // The labels are not rewritten at once: a drop to 0 counts as an event and goes through the
    // throttle like any other change.
    counts_ = {};
    countsChanged();
}

// The order has to match the Counter enum, because values, labels and captions are paired by
// index.
LinkStatusBar::Values LinkStatusBar::values() const {
    return {counts_.requests, counts_.accepted, counts_.confirmed,
            counts_.noReply,  counts_.damaged,  counts_.exceptions};
}

void LinkStatusBar::setClock(const RefreshThrottle::Clock& clock) {
    events_.setClock(clock);
    tally_.setClock(clock);
}

// Requests and accepted reads may rise but not fall; the other counters must be unchanged. With
// {10, 9, 0, 0, 0, 0} shown, {12, 11, 0, 0, 0, 0} passes, while {12, 10, 0, 1, 0, 0} fails on the
// missing reply. A reset fails too once a nonzero tally has been shown, since 0 is less than 10.
bool LinkStatusBar::onlyTheTallyGrew(const Values& now) const {
    for (int i = 0; i < COUNTER_COUNT; ++i) {
        const bool tally = i == Requests || i == Accepted;
        if (tally ? now[i] < shown_[i] : now[i] != shown_[i]) return false;
    }
    return true;
}

// Picks the throttle by comparing with what is on screen, not with the previous count. A failure
// still waiting to be shown therefore keeps later good exchanges on the faster events_ path until
// it has been shown.
void LinkStatusBar::countsChanged() {
    const Values now = values();
    // Reached when a reset brings the counts back to those on screen, for example 0 before
    // anything was shown: a waiting refresh would have nothing to do.
    if (now == shown_) {
        events_.cancel();
        tally_.cancel();
    } else if (onlyTheTallyGrew(now)) {
        tally_.changed();
    } else {
        events_.changed();
    }
}

void LinkStatusBar::setLine(const QString& text) {
    // The caller may repeat the same line on every session signal; an equal text is not set again.
    if (line_->text() != text) line_->setText(text);
}

void LinkStatusBar::setLinkLamp(LampColor color) {
    linkLamp_->setColor(color);
}

void LinkStatusBar::setSlaveAddress(int address) {
    const QString text = QStringLiteral("· адрес %1").arg(address);
    if (address_->text() != text) address_->setText(text);
}

void LinkStatusBar::setTraceNote(const QString& text) {
    traceNote_->setText(text);
    traceNote_->setVisible(!text.isEmpty());
}

// Writes every changed counter, whichever throttle asked for it, and then makes shown_ the new
// base for comparison.
void LinkStatusBar::showCounts() {
    // Either refresh shows everything, and both periods start again.
    events_.done();
    tally_.done();
    const Values now = values();
    for (int i = 0; i < COUNTER_COUNT; ++i) {
        if (now[i] == shown_[i]) continue;
        const QString number = QString::number(now[i]);
        // The count 10 000 000 has 8 digits against the 7 reserved, so the label is widened before
        // the text is set. The new size is kept, and the next widening comes only at 9 digits.
        if (number.size() > digits_[i]) fitCounter(i, static_cast<int>(number.size()));
        labels_[i]->showText(counterText(i, number));
    }
    shown_ = now;
}

// An empty port name becomes "нет порта"; otherwise "/dev/ttyUSB0" is shortened to "ttyUSB0".
QString lineSettingsText(const QString& portName, int baud, int address) {
    const QString name =
        portName.isEmpty() ? QStringLiteral("нет порта") : QFileInfo(portName).fileName();
    return QStringLiteral("%1 · %2 8N1 · адрес %3").arg(name).arg(baud).arg(address);
}

}  // namespace zarvo
