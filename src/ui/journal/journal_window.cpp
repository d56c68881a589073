// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/journal/journal_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "config/text_file.h"
#include "journal/journal_csv.h"
#include "ui/operator/dialogs.h"
#include "ui/widgets/banded_scroll_bar.h"
#include "ui/widgets/close_keys.h"
#include "ui/widgets/record_table.h"

namespace zarvo {

// Entries pass from the journal through model_ and the filter shown_ to table_. Row numbers in the
// table are therefore the filter's and must be mapped back before they are used with
// model_.entry().
JournalWindow::JournalWindow(const Journal& journal, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), journal_(journal), dialogs_(dialogs), model_(journal) {
    setObjectName("JOURNAL");
    setWindowTitle(QStringLiteral("Журнал"));
    resize(1100, 520);

    shown_.setSourceModel(&model_);
    table_.setObjectName("JOURNAL_TABLE");
    // Followed as entries come in: see BandedScrollBar.
    table_.setVerticalScrollBar(new BandedScrollBar(Qt::Vertical));
    table_.setModel(&shown_);
    setUpRecordTable(table_);
    // Rows of one height: the table places them by arithmetic, not by asking each.
    table_.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QFontMetrics metrics = table_.fontMetrics();
    // Widths are measured on sample texts in the table's own font, with two trailing spaces as a
    // margin.
    table_.setColumnWidth(JournalModel::Time,
                          metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00.000  ")));
    table_.setColumnWidth(JournalModel::Module,
                          metrics.horizontalAdvance(QStringLiteral("ГЛОР-МР №0  ")));

    module_ = new QComboBox(this);
    module_->setObjectName("JOURNAL_MODULE");
    // Each item carries its filter value as data, so handlers work with values rather than
    // positions. ALL must stay at index 0, where setModuleFilter() falls back to.
    module_->addItem(QStringLiteral("Все модули"), JournalFilter::ALL);
    module_->addItem(moduleWord(COMMON_FIELD), COMMON_FIELD);
    for (int k = 0; k < MODULE_COUNT; ++k) module_->addItem(moduleWord(k), k);
    connect(module_, &QComboBox::currentIndexChanged, this,
            [this] { shown_.setModule(module_->currentData().toInt()); });
    kind_ = new QComboBox(this);
    kind_->setObjectName("JOURNAL_KIND");
    kind_->addItem(QStringLiteral("Все записи"), JournalFilter::ALL);
    for (int i = 0; i < JOURNAL_KIND_COUNT; ++i)
        kind_->addItem(kindWord(static_cast<JournalKind>(i)), i);
    connect(kind_, &QComboBox::currentIndexChanged, this,
            [this] { shown_.setKind(kind_->currentData().toInt()); });
    search_ = new QLineEdit(this);
    search_->setObjectName("JOURNAL_SEARCH");
    search_->setPlaceholderText(QStringLiteral("Поиск"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& t) { shown_.setSearch(t); });
    auto* copyButton = new QPushButton(QStringLiteral("Копировать"), this);
    copyButton->setObjectName("JOURNAL_COPY");
    connect(copyButton, &QPushButton::clicked, this, &JournalWindow::copySelection);
    auto* saveButton = new QPushButton(QStringLiteral("Сохранить…"), this);
    saveButton->setObjectName("JOURNAL_SAVE");
    connect(saveButton, &QPushButton::clicked, this, &JournalWindow::save);
    auto* copyShortcut = new QShortcut(QKeySequence::Copy, &table_);
    connect(copyShortcut, &QShortcut::activated, this, &JournalWindow::copySelection);
    QPushButton* closeButton = addCloseButtonAndKeys(*this, "JOURNAL_CLOSE");

    auto* bar = new QHBoxLayout;
    bar->addWidget(module_);
    bar->addWidget(kind_);
    bar->addWidget(search_, 1);
    bar->addWidget(copyButton);
    bar->addWidget(saveButton);
    bar->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // The layout makes this window the parent of table_, which is also a member. Members are
    // destroyed before QWidget deletes its remaining children, so the table is not deleted twice.
    layout->addWidget(&table_);
}

void JournalWindow::entryAdded() {
    // The entries of one reply come together: the batch is due once they are all in.
    if (!isVisible() || changeQueued_) return;
    // Stays set until the queued call runs, so thirty entries added within one event post one
    // call, not thirty.
    changeQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            changeQueued_ = false;
            // The window may have been hidden since the call was queued; showEvent() then takes
            // the entries in.
            if (isVisible()) flushes_.changed();
        },
        Qt::QueuedConnection);
}

void JournalWindow::flush() {
    flushes_.done();
    const QScrollBar* bar = table_.verticalScrollBar();
    // Must be read before sync(): appended rows raise the maximum, so a bar at 500 of 500 would
    // stand at 500 of 510 and no longer count as at the end. An operator who has scrolled up is
    // left there.
    const bool atEnd = bar->value() == bar->maximum();
    model_.sync();
    if (atEnd) table_.scrollToBottom();
}

// Takes in everything that gathered while hidden and goes to the newest entry, whatever the scroll
// position was before.
void JournalWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    flushes_.done();
    model_.sync();
    table_.scrollToBottom();
}

void JournalWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Dropping the batch loses no entries: the model's count still lags behind the journal's, so
    // the sync() at the next showing finds them.
    flushes_.cancel();
}

void JournalWindow::setModuleFilter(int module) {
    // findData() gives -1 for an unknown value, which max() turns into 0, the item for all
    // modules. The filter itself is set by the combo box's change handler, so the two stay in
    // step.
    module_->setCurrentIndex(std::max(0, module_->findData(module)));
}

void JournalWindow::setKindFilter(int kind) {
    kind_->setCurrentIndex(std::max(0, kind_->findData(kind)));
}

void JournalWindow::setSearch(const QString& text) {
    search_->setText(text);
}

QStringList JournalWindow::shownCsv(bool selectedOnly, QChar separator) const {
    QStringList lines{csvLine(journalColumns(), separator)};
    // These are rows of model_, already mapped back through the filter. With none, the result is
    // the header alone.
    for (int row : shownSourceRows(table_, shown_, selectedOnly))
        lines << csvLine(model_.entry(row), separator);
    return lines;
}

void JournalWindow::copySelection() {
    // The selected lines without the header, to paste among others.
    const QStringList lines = shownCsv(true).mid(1);
    // With nothing selected the clipboard keeps its content.
    if (lines.isEmpty()) return;
    // Nothing is put between the lines, so each must bring its own line end from csvLine().
    QApplication::clipboard()->setText(lines.join(QString()));
}

bool JournalWindow::saveTo(const QString& path, QString& error, CsvFormat format) const {
    // The Excel form differs in its separator and in the leading byte order mark, without which
    // Excel may read the Cyrillic text in a local code page.
    const bool excel = format == CsvFormat::Excel;
    QByteArray bytes = excel ? QByteArray(UTF8_BOM) : QByteArray();
    bytes += shownCsv(false, excel ? EXCEL_SEPARATOR : QChar(u',')).join(QString()).toUtf8();
    return writeWholeFile(path, bytes, error);
}

void JournalWindow::save() {
    const QString plain = QString::fromUtf8(PLAIN_FILTER);
    const QString excel = QString::fromUtf8(EXCEL_FILTER);
    QString chosen = excel;  // what the operator most often opens it with
    // `chosen` goes in as the preselected filter and comes back as the one the operator picked.
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Сохранить журнал"), QStringLiteral("журнал.csv"),
        excel + QStringLiteral(";;") + plain, &chosen);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    QString error;
    // Only an exact match with the plain filter gives plain CSV; anything else falls to the Excel
    // form.
    if (!saveTo(path, error, chosen == plain ? CsvFormat::Plain : CsvFormat::Excel))
        dialogs_.fileError(QStringLiteral("Не удалось сохранить журнал в файл «%1».").arg(path),
                           error);
}

}  // namespace zarvo
