/*
 * Shows six exchange counters, the line settings, a red note that starts hidden, and a permanent
 * button in a status bar. A verdict given to count() is added to counts_, and showCounts() then
 * rewrites the counter labels from it; resetCounts() takes the same path with a fresh tally. The
 * constructor ends with showCounts(), so the labels carry text before the first exchange.
 */
#include "ui/link_status_bar.h"

#include <QFileInfo>

namespace zarvo {

namespace {

struct CounterLabel {
    const char* name;
    const char* caption;
    const char* hint;
};

// By LinkStatusBar::Counter.
const CounterLabel COUNTER_LABELS[] = {
    {"COUNT_REQUESTS", "Запросов", "Запросы прибору, по одному за интервал обмена"},
    {"COUNT_ACCEPTED", "Принято", "Ответы на чтение с верной контрольной суммой"},
    {"COUNT_CONFIRMED", "Записано", "Записи, подтверждённые прибором"},
    {"COUNT_NO_REPLY", "Нет ответа",
     "Ни одного байта: адрес, скорость, провода A/B, питание прибора"},
    {"COUNT_DAMAGED", "Искажено",
     "Ошибка CRC, короткий, длинный или слитый ответ: помехи, второй ведущий, скорость"},
    {"COUNT_EXCEPTIONS", "Исключений", "Прибор отказал: значение или регистр не принят"},
};

}  // namespace

LinkStatusBar::LinkStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName("LINK_STATUS");
    setSizeGripEnabled(false);
    // One index serves COUNTER_LABELS, labels_ and the array in showCounts(), so all three must
    // list the counters in the same order, or a number appears under another caption.
    for (int i = 0; i < COUNTER_COUNT; ++i) {
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QString::fromLatin1(COUNTER_LABELS[i].name));
        labels_[i]->setToolTip(QString::fromUtf8(COUNTER_LABELS[i].hint));
        addWidget(labels_[i]);
    }
    line_ = new QLabel(this);
    line_->setObjectName("LINE_SETTINGS");
    addWidget(line_);
    traceNote_ = new QLabel(this);
    traceNote_->setObjectName("TRACE_NOTE");
    traceNote_->setStyleSheet(QStringLiteral("color: #b00000"));
    traceNote_->hide();
    addWidget(traceNote_);
    monitor_ = new QPushButton(QStringLiteral("Монитор обмена"), this);
    monitor_->setObjectName("MONITOR_OPEN");
    monitor_->setToolTip(QStringLiteral("Ctrl+M"));
    monitor_->setFocusPolicy(Qt::NoFocus);
    addPermanentWidget(monitor_);
    showCounts();
}

void LinkStatusBar::count(VerdictKind kind) {
    counts_.add(kind);
    showCounts();
}

void LinkStatusBar::resetCounts() {
    counts_ = {};
    showCounts();
}

void LinkStatusBar::setLine(const QString& text) {
    if (line_->text() != text) line_->setText(text);
}

void LinkStatusBar::setTraceNote(const QString& text) {
    traceNote_->setText(text);
    // An empty text hides the label, so the note takes no room in the bar until there is something
    // to tell.
    traceNote_->setVisible(!text.isEmpty());
}

void LinkStatusBar::showCounts() {
    // Listed in the order of COUNTER_LABELS; the loop below pairs them by position alone.
    const std::array<int, COUNTER_COUNT> values = {counts_.requests,  counts_.accepted,
                                                   counts_.confirmed, counts_.noReply,
                                                   counts_.damaged,   counts_.exceptions};
    for (int i = 0; i < COUNTER_COUNT; ++i)
        labels_[i]->setText(QStringLiteral("%1: %2")
                                .arg(QString::fromUtf8(COUNTER_LABELS[i].caption))
                                .arg(values[i]));
}

// "/dev/ttyUSB0", 9600 and 1 give "ttyUSB0 · 9600 8N1 · адрес 1"; an empty port name gives "нет
// порта" in the first place. The 8N1 is fixed text, not read from the port.
QString lineSettingsText(const QString& portName, int baud, int address) {
    const QString name =
        portName.isEmpty() ? QStringLiteral("нет порта") : QFileInfo(portName).fileName();
    return QStringLiteral("%1 · %2 8N1 · адрес %3").arg(name).arg(baud).arg(address);
}

}  // namespace zarvo
