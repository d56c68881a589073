// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/monitor/traffic_monitor.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include "config/text_file.h"
#include "link/exchange_line.h"
#include "ui/operator/dialogs.h"
#include "ui/widgets/close_keys.h"

namespace zarvo {

namespace {

// The widest texts of the first three columns: a time, a request of eight bytes, a long reply
// as its cell shows it. The columns get their widths from them once; the verdict takes the rest.
const char* const WIDEST_TIME = "00:00:00.000";
const char* const WIDEST_REQUEST = "00 00 00 00 00 00 00 00";
const char* const WIDEST_REPLY = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 … (000 байт)";

}  // namespace

// The window is built once; the buttons belong to it as their parent and go with it.
TrafficMonitor::TrafficMonitor(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
    setObjectName("MONITOR");
    setWindowTitle(QStringLiteral("Монитор обмена"));
    resize(1000, 480);

    table_.setObjectName("MONITOR_TABLE");
    const QFontMetrics metrics = table_.fontMetrics();
    // Wider than the text needs: with a frame margin of 2 this is 12 pixels, of which
    // TrafficView::paintRow() uses 3 on the left and 4 on the right, grid line included.
    const int padding = 4 * (table_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const auto widthOf = [&](const char* text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text)) + padding;
    };
    table_.setColumnWidth(TrafficModel::TimeColumn, widthOf(WIDEST_TIME));
    table_.setColumnWidth(TrafficModel::RequestColumn, widthOf(WIDEST_REQUEST));
    table_.setColumnWidth(TrafficModel::ReplyColumn, widthOf(WIDEST_REPLY));

    pause_ = new QPushButton(QStringLiteral("Пауза"), this);
    pause_->setObjectName("MONITOR_PAUSE");
    pause_->setCheckable(true);
    // setPaused() sets the button in its turn. That does not go round in circles, because toggled
    // comes only when the state really changes.
    connect(pause_, &QPushButton::toggled, this, &TrafficMonitor::setPaused);
    auto* clearButton = new QPushButton(QStringLiteral("Очистить"), this);
    clearButton->setObjectName("MONITOR_CLEAR");
    connect(clearButton, &QPushButton::clicked, this, &TrafficMonitor::clear);
    onlyErrors_ = new QCheckBox(QStringLiteral("Только ошибки"), this);
    onlyErrors_->setObjectName("MONITOR_ONLY_ERRORS");
    connect(onlyErrors_, &QCheckBox::toggled, this, &TrafficMonitor::setOnlyErrors);
    auto* copyButton = new QPushButton(QStringLiteral("Копировать"), this);
    copyButton->setObjectName("MONITOR_COPY");
    connect(copyButton, &QPushButton::clicked, this, &TrafficMonitor::copySelection);
    auto* saveButton = new QPushButton(QStringLiteral("Сохранить…"), this);
    saveButton->setObjectName("MONITOR_SAVE");
    connect(saveButton, &QPushButton::clicked, this, &TrafficMonitor::save);
    QPushButton* closeButton = addCloseButtonAndKeys(*this, "MONITOR_CLOSE");
    auto* copyShortcut = new QShortcut(QKeySequence::Copy, &table_);
    connect(copyShortcut, &QShortcut::activated, this, &TrafficMonitor::copySelection);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pause_);
    buttons->addWidget(clearButton);
    buttons->addWidget(onlyErrors_);
    buttons->addStretch();
    buttons->addWidget(copyButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    // The layout makes this window the parent of table_, which is a member and not on the heap.
    // Members are destroyed before the QWidget base deletes its children, so the table has left
    // the list of children by then.
    layout->addWidget(&table_);
}

// Only queues the record. The oldest one waiting is dropped beyond CAPACITY, since the table could
// not keep it anyway; this bounds the memory of a monitor left hidden or paused.
void TrafficMonitor::add(const ExchangeRecord& record) {
    pending_.push_back(record);
    if (pending_.size() > TrafficModel::CAPACITY) pending_.pop_front();
    if (!paused_ && isVisible()) flushes_.changed();
}

// Besides the throttle, showEvent() and setPaused(false) call this directly. With nothing waiting
// it calls off the pending flush and leaves the table alone.
void TrafficMonitor::flush() {
    if (pending_.empty()) {
        flushes_.cancel();
        return;
    }
    flushes_.done();
    model_.append(std::vector<ExchangeRecord>(pending_.begin(), pending_.end()));
    pending_.clear();
    // The view is not connected to the model's signals, so it has to be told after each append;
    // otherwise it would keep the numbers of rows that are gone.
    table_.rowsCameIn();
}

void TrafficMonitor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Flushed before the scroll, so that the bottom is the newest record. A paused monitor opens
    // with the rows it had, and its waiting records go on waiting.
    if (!paused_) flush();
    table_.scrollToBottom();
}

void TrafficMonitor::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // What has been gathered stays in pending_ for the next showEvent().
    flushes_.cancel();
}

void TrafficMonitor::setPaused(bool paused) {
    paused_ = paused;
    // Needed when the call comes from code and not from the button. setChecked() then calls this
    // method again through toggled; the inner call finds the button in step, and on resuming the
    // second flush() finds nothing left.
    if (pause_->isChecked() != paused) pause_->setChecked(paused);
    if (paused) {
        flushes_.cancel();
    } else {
        flush();
    }
}

void TrafficMonitor::setOnlyErrors(bool onlyErrors) {
    // As in setPaused(), this may come back here through toggled. The view is then told twice, and
    // returns at once the second time because its filter is already set.
    if (onlyErrors_->isChecked() != onlyErrors) onlyErrors_->setChecked(onlyErrors);
    table_.setOnlyFailures(onlyErrors);
}

// The waiting records go too, or the next flush would bring back exchanges from before the
// clearing. The view is reset last, when the model is already empty and its numbers start over.
void TrafficMonitor::clear() {
    pending_.clear();
    model_.clear();
    table_.reset();
}

// Built from the records, not from the cells, so a reply shortened in the table is whole here. The
// row indexes are used up at once, before an append can shift them.
QStringList TrafficMonitor::shownLines(bool selectedOnly) const {
    QStringList lines;
    for (int row : table_.shownModelRows(selectedOnly)) lines << exchangeLine(model_.record(row));
    return lines;
}

void TrafficMonitor::copySelection() {
    const QStringList lines = shownLines(true);
    // With nothing selected the clipboard keeps what it had.
    if (lines.isEmpty()) return;
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Saves what the table shows: with the failure filter on only failures, and never the records
// still waiting in pending_. Every line ends with a newline, the last one included.
bool TrafficMonitor::saveTo(const QString& path, QString& error) const {
    QByteArray text;
    for (const QString& line : shownLines(false)) text += (line + QLatin1Char('\n')).toUtf8();
    return writeWholeFile(path, text, error);
}

void TrafficMonitor::save() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить обмен"),
                                     QStringLiteral("обмен.txt"), QStringLiteral("Текст (*.txt)"));
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty()) return;
    QString error;
    if (!saveTo(path, error))
        dialogs_.fileError(QStringLiteral("Не удалось сохранить обмен в файл «%1».").arg(path),
                           error);
}

}  // namespace zarvo
