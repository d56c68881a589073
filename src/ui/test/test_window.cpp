// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/test/test_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "image/field_captions.h"
#include "ui/widgets/close_keys.h"

namespace zarvo {

namespace {

// Shows a test run as a tree of points under module rows and passes the engineer's choices on as
// signals. The run is only read here: decide() emits judged() and the unit box emits
// delayUnitPicked(), while the rows change at the next runChanged() or showing. Both of these lead
// to refresh(), which rebuilds the tree if the list of point ids differs, refills each point's row
// and ends in showSelected(). A map from point id to tree item ties rows to points; its pointers
// hold only until the next rebuild().
const QString TIME_FORMAT = QStringLiteral("dd.MM.yyyy HH:mm:ss");

// The Russian locale gives a decimal comma: 12.34 becomes "12,3 с".
QString secondsText(double seconds) {
    return QLocale(QLocale::Russian).toString(seconds, 'f', 1) + QStringLiteral(" с");
}

QString resultWords(PointResult result) {
    switch (result) {
        case PointResult::Pass:
            return QStringLiteral("годен");
        case PointResult::Fail:
            return QStringLiteral("не годен");
        // Leaves the switch for the common return below, which also serves a value outside the
        // enumeration. With no default branch, compilers can warn about an enumerator added later.
        case PointResult::Skipped:
            break;
    }
    return QStringLiteral("не проверялось");
}

// An unknown or empty unit name counts as one second, so fill() can compare delays before a unit
// is set.
double unitSeconds(const QString& name) {
    for (const DelayUnit& unit : delayUnits()) {
        if (unit.name == name) return unit.seconds;
    }
    return 1.0;
}

}  // namespace

// Keeps a reference to `run`, which must therefore outlive the window. Qt::Window makes it a
// top-level window even when it has a parent.
TestWindow::TestWindow(const TestRun& run, QWidget* parent)
    : QWidget(parent, Qt::Window), run_(run) {
    setObjectName("TEST");
    setWindowTitle(QStringLiteral("Проверка"));
    // Fits 1366 × 768 at 150 % (910 × 512 window pixels) with its frame.
    resize(880, 470);

    header_ = new QLabel(this);
    header_->setObjectName("TEST_HEADER");
    header_->setWordWrap(true);
    note_ = new QLabel(this);
    note_->setObjectName("TEST_NOTE");
    note_->setWordWrap(true);
    note_->hide();
    unit_ = new QComboBox(this);
    unit_->setObjectName("TEST_UNIT");
    for (const DelayUnit& unit : delayUnits()) unit_->addItem(unit.name);
    unit_->setToolTip(
        QStringLiteral("В каких единицах контроллер считает задержки; выбирается до "
                       "первой записи проверки"));
    // activated() comes only from a choice by the user, so the setCurrentIndex() in refresh() does
    // not send the unit back to the owner.
    connect(unit_, &QComboBox::activated, this,
            [this] { emit delayUnitPicked(unit_->currentText()); });

    tree_.setObjectName("TEST_TREE");
    tree_.setColumnCount(COLUMN_COUNT);
    tree_.setHeaderLabels({QStringLiteral("Точка"), QStringLiteral("Ожидается"),
                           QStringLiteral("Состояние"), QStringLiteral("Когда"),
                           QStringLiteral("Измерено"), QStringLiteral("Решение"),
                           QStringLiteral("Комментарий")});
    // Lets the view take one row's height for all instead of measuring each; no row may then need
    // a height of its own.
    tree_.setUniformRowHeights(true);
    tree_.setAlternatingRowColors(true);
    tree_.setSelectionMode(QAbstractItemView::SingleSelection);
    // Each column as wide as its longest usual text; the comment takes the rest.
    const QFontMetrics metrics = tree_.fontMetrics();
    // The text's width in the tree's font plus two average characters as a margin.
    const auto widthOf = [&metrics](const char* text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text)) + 2 * metrics.averageCharWidth();
    };
    // Points sit on the second level, below their module, hence two indentations besides the text.
    tree_.setColumnWidth(Point,
                         tree_.indentation() * 2 + widthOf("Выход 1 отключается после останова"));
    tree_.setColumnWidth(Expected, widthOf("вкл. без неисправности"));
    // This sample and the one for Decision repeat texts that fill() composes; a longer wording
    // there needs a longer sample here.
    tree_.setColumnWidth(State, widthOf("наблюдалось: расходится"));
    tree_.setColumnWidth(When, widthOf("00:00:00"));
    tree_.setColumnWidth(Measured, widthOf("Измерено"));
    tree_.setColumnWidth(Decision, widthOf("не годен (повт. 1)"));
    connect(&tree_, &QTreeWidget::itemSelectionChanged, this, &TestWindow::showSelected);

    history_ = new QLabel(this);
    history_->setObjectName("TEST_HISTORY");
    history_->setWordWrap(true);
    history_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The observation and a decision and its retest in sight without scrolling.
    history_->setMinimumHeight(3 * history_->fontMetrics().lineSpacing());
    history_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    comment_ = new QLineEdit(this);
    comment_->setObjectName("TEST_COMMENT");
    comment_->setPlaceholderText(QStringLiteral("Комментарий; для «не проверялось» — причина"));
    deficiency_ = new QLineEdit(this);
    deficiency_->setObjectName("TEST_DEFICIENCY");
    deficiency_->setPlaceholderText(QStringLiteral("Недостаток, для «не годен»"));
    pass_ = new QPushButton(QStringLiteral("Годен"), this);
    pass_->setObjectName("TEST_PASS");
    fail_ = new QPushButton(QStringLiteral("Не годен"), this);
    fail_->setObjectName("TEST_FAIL");
    skip_ = new QPushButton(QStringLiteral("Не проверялось"), this);
    skip_->setObjectName("TEST_SKIP");
    connect(pass_, &QPushButton::clicked, this, [this] { decide(PointResult::Pass); });
    connect(fail_, &QPushButton::clicked, this, [this] { decide(PointResult::Fail); });
    connect(skip_, &QPushButton::clicked, this, [this] { decide(PointResult::Skipped); });
    refusal_ = new QLabel(this);
    refusal_->setObjectName("TEST_REFUSAL");
    QPushButton* closeButton = addCloseButtonAndKeys(*this, "TEST_CLOSE");

    auto* top = new QHBoxLayout;
    top->addWidget(header_, 1);
    top->addWidget(new QLabel(QStringLiteral("Единица задержек:"), this));
    top->addWidget(unit_);
    // Each field stands beside the button that requires it: the comment in the row of "Не
    // проверялось", the deficiency in the row of "Не годен".
    auto* decision = new QGridLayout;
    decision->addWidget(comment_, 0, 0);
    decision->addWidget(pass_, 0, 1);
    decision->addWidget(skip_, 0, 2);
    decision->addWidget(deficiency_, 1, 0);
    decision->addWidget(fail_, 1, 1);
    decision->addWidget(closeButton, 1, 2);
    decision->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(note_);
    // The layout makes the window the parent of tree_, which is a member and not allocated with
    // new. Members are destroyed before the QWidget base deletes its children, so the tree has
    // left the child list by then.
    layout->addWidget(&tree_, 1);
    layout->addWidget(history_);
    layout->addWidget(refusal_);
    layout->addLayout(decision);
    // Has to follow the creation of the buttons and history_, which it uses; with nothing selected
    // yet it disables the buttons and shows the prompt.
    showSelected();
}

// A hidden window skips the work, since showEvent() refreshes regardless of the revision. An
// unchanged revision is skipped too, unless setPollSeconds() has reset the shown one.
void TestWindow::runChanged() {
    if (isVisible() && run_.revision() != shownRevision_) refresh();
}

void TestWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// An empty note hides the label, so that it takes no room in the layout.
void TestWindow::setNote(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

void TestWindow::refresh() {
    shownRevision_ = run_.revision();
    const TestHeader& h = run_.header();
    if (run_.begun()) {
        header_->setText(QStringLiteral("Порт %1, адрес %2, прошивка %3, модулей %4; начата %5")
                             .arg(h.port)
                             .arg(h.address)
                             .arg(h.firmware)
                             .arg(h.modules)
                             .arg(h.started.toString(TIME_FORMAT)));
    } else {
        header_->setText(QStringLiteral("Проверка начнётся с первым ответом контроллера."));
    }
    // findText() gives -1 for a unit not in the list; the first entry is shown then.
    unit_->setCurrentIndex(std::max(0, unit_->findText(h.delayUnit)));
    // The unit can be picked only between the beginning of the run and its commitment.
    unit_->setEnabled(run_.begun() && !run_.committed());
    std::vector<QString> ids;
    for (const TestPoint& p : run_.points()) ids.push_back(p.id);
    // Rows are rebuilt only when the ids or their order differ. Otherwise the items stay, and with
    // them the selection and the modules the user has folded.
    if (ids != shownIds_) rebuild();
    // at() throws for an id without an item; the comparison above ensures that each point has one.
    for (const TestPoint& p : run_.points()) fill(*items_.at(p.id), p);
    showSelected();
}

void TestWindow::rebuild() {
    // Read before clear(), which deletes the items and the selection with them. The pointers in
    // items_ dangle from then on, so the map is emptied as well.
    const QString selected = selectedPoint();
    tree_.clear();
    items_.clear();
    shownIds_.clear();
    QTreeWidgetItem* module = nullptr;
    int moduleIndex = -1;
    for (const TestPoint& p : run_.points()) {
        // A module row starts wherever the number differs from the previous point's, so points of
        // one module must be adjacent: 0, 0, 1, 0 would give three rows. The starting -1 must not
        // be a real module number, or the first points would get no parent row.
        if (p.module != moduleIndex) {
            moduleIndex = p.module;
            module = new QTreeWidgetItem(&tree_, {moduleName(p.module)});
            module->setFirstColumnSpanned(true);
            // Without ItemIsSelectable a module row cannot be selected, so decisions go to points
            // only.
            module->setFlags(Qt::ItemIsEnabled);
            module->setExpanded(true);
        }
        auto* item = new QTreeWidgetItem(module);
        // The id under Qt::UserRole is what selectedPoint() reads back.
        item->setData(Point, Qt::UserRole, p.id);
        items_[p.id] = item;
        shownIds_.push_back(p.id);
    }
    tree_.expandAll();
    if (!selected.isEmpty()) selectPoint(selected);
}

// Items are reused from one refresh to the next, so a cell with nothing to show has its text or
// colour reset explicitly.
void TestWindow::fill(QTreeWidgetItem& item, const TestPoint& p) {
    const PointStatus s = run_.status(p.id);
    item.setText(Point, p.text);
    item.setToolTip(Point, p.group + QStringLiteral(" · ") + p.id);
    item.setText(Expected, p.expected);
    item.setText(When, s.observedAt.isValid() ? s.observedAt.toString(QStringLiteral("HH:mm:ss"))
                                              : QString());
    item.setToolTip(When, s.seen);
    QString state = stateWord(s.state);
    QColor background;
    if (s.measured) {
        item.setText(Measured, secondsText(*s.measured));
        // The suggestion is made only while the point is merely observed; in other states the
        // plain state word stands, without a colour.
        if (p.hasDelay() && s.state == PointState::Observed) {
            const bool agrees = delayAgrees(*s.measured, p.configured,
                                            unitSeconds(run_.header().delayUnit), pollSeconds_);
            state = agrees ? QStringLiteral("наблюдалось: годен?")
                           : QStringLiteral("наблюдалось: расходится");
            background = agrees ? QColor(0xd8, 0xf0, 0xd0) : QColor(0xff, 0xd0, 0xa0);
            item.setToolTip(Measured,
                            agrees ? QStringLiteral("Совпадает с заданной задержкой: предлагается "
                                                    "«годен»")
                                   : QStringLiteral("Расходится с заданной задержкой больше, чем "
                                                    "на интервал опроса и единицу задержки"));
        }
    } else {
        item.setText(Measured, QString());
    }
    // The flag is derived from the colour: red is 0xff for a disagreement and 0xd8 for an
    // agreement. A change of either colour must keep this distinction, as flagged() reads the
    // result.
    item.setData(State, Qt::UserRole, background.isValid() && background.red() == 0xff);
    item.setText(State, state);
    item.setBackground(State, background.isValid() ? QBrush(background) : QBrush());
    if (s.history.empty()) {
        item.setText(Decision, QString());
        item.setText(Comment, QString());
    } else {
        // The row shows the latest judgement only; showSelected() lists the whole history. A first
        // retest that fails reads "не годен (повт. 1)".
        const PointJudgement& last = s.history.back();
        item.setText(Decision, resultWords(last.result) +
                                   (last.retest > 0 ? QStringLiteral(" (повт. %1)").arg(last.retest)
                                                    : QString()));
        item.setText(Comment, last.result == PointResult::Fail && !last.deficiency.isEmpty()
                                  ? last.deficiency + (last.comment.isEmpty()
                                                           ? QString()
                                                           : QStringLiteral("; ") + last.comment)
                                  : last.comment);
    }
}

QString TestWindow::selectedPoint() const {
    const QList<QTreeWidgetItem*> selected = tree_.selectedItems();
    if (selected.isEmpty()) return {};
    return selected.front()->data(Point, Qt::UserRole).toString();
}

void TestWindow::selectPoint(const QString& id) {
    const auto found = items_.find(id);
    // An unknown id leaves the selection alone; after a rebuild() this means that a point no
    // longer in the run leaves nothing selected.
    if (found == items_.end()) return;
    tree_.setCurrentItem(found->second);
    found->second->setSelected(true);
}

QString TestWindow::cellText(const QString& id, Column column) const {
    const auto found = items_.find(id);
    return found == items_.end() ? QString() : found->second->text(column);
}

// Answers as of the last fill(): false for an unknown id, and also once the point is no longer in
// the Observed state.
bool TestWindow::flagged(const QString& id) const {
    const auto found = items_.find(id);
    return found != items_.end() && found->second->data(State, Qt::UserRole).toBool();
}

void TestWindow::showSelected() {
    const QString id = selectedPoint();
    const bool any = !id.isEmpty();
    for (QPushButton* b : {pass_, fail_, skip_}) b->setEnabled(any);
    if (!any) {
        history_->setText(QStringLiteral("Выберите точку, чтобы записать решение."));
        return;
    }
    const PointStatus s = run_.status(id);
    QStringList lines;
    if (s.observedAt.isValid())
        lines
            << QStringLiteral("Наблюдалось %1: %2").arg(s.observedAt.toString(TIME_FORMAT), s.seen);
    for (const PointJudgement& j : s.history) {
        QString line = QStringLiteral("%1%2: %3")
                           .arg(j.retest > 0 ? QStringLiteral("Повторно, ") : QString(),
                                j.at.toString(TIME_FORMAT), resultWords(j.result));
        // Typed text is appended after arg() has run, so a "%1" in it stays as written.
        if (!j.deficiency.isEmpty()) line += QStringLiteral(" — ") + j.deficiency;
        if (!j.comment.isEmpty()) line += QStringLiteral(" (") + j.comment + u')';
        lines << line;
    }
    history_->setText(lines.isEmpty() ? QStringLiteral("Ещё не наблюдалось и не решено.")
                                      : lines.join(u'\n'));
}

void TestWindow::decide(PointResult result) {
    const QString id = selectedPoint();
    if (id.isEmpty()) return;
    const QString comment = comment_->text().trimmed();
    const QString deficiency = deficiency_->text().trimmed();
    // A refusal returns before anything is cleared, so the typed text is kept and the focus goes
    // to the field to be filled.
    if (result == PointResult::Fail && deficiency.isEmpty()) {
        refusal_->setText(QStringLiteral("Для «не годен» опишите недостаток."));
        deficiency_->setFocus();
        return;
    }
    if (result == PointResult::Skipped && comment.isEmpty()) {
        refusal_->setText(QStringLiteral("Для «не проверялось» укажите причину в комментарии."));
        comment_->setFocus();
        return;
    }
    refusal_->clear();
    comment_->clear();
    deficiency_->clear();
    // Emitted last, from local copies, so that a slot which refreshes the window at once finds the
    // fields already cleared. A deficiency typed for another verdict than Fail is dropped.
    emit judged(id, result, comment, result == PointResult::Fail ? deficiency : QString());
}

}  // namespace zarvo
