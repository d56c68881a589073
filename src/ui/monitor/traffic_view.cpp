// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/monitor/traffic_view.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <algorithm>

#include "ui/monitor/traffic_model.h"
#include "ui/widgets/banded_scroll_bar.h"

namespace zarvo {

namespace {

// The pixels of a row's height for the view's font and style: the style's height of a table
// row, or the font's line with its margins when that is taller.
int rowHeightFor(const QWidget& view) {
    // With a font line of 20 and a frame margin of 1, the text needs 20 + 2 * (1 + 1) = 24 pixels:
    // a style height of 22 gives 24, one of 30 stays 30.
    const QStyle& style = *view.style();
    const int margins = 2 * (style.pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, &view) + 1);
    return std::max(style.pixelMetric(QStyle::PM_HeaderDefaultSectionSizeVertical, nullptr, &view),
                    view.fontMetrics().height() + margins);
}

}  // namespace

// The header is a plain QHeaderView without a table, so it gets a small model of its own,
// captions_, with no rows and one column per caption. The rows are painted by this class straight
// from the TrafficModel, which has to outlive the view.
TrafficView::TrafficView(const TrafficModel& rows, QWidget* parent)
    : QAbstractScrollArea(parent),
      rows_(rows),
      captions_(0, TrafficModel::COLUMN_COUNT),
      header_(new QHeaderView(Qt::Horizontal, this)) {
    for (int column = 0; column < TrafficModel::COLUMN_COUNT; ++column)
        captions_.setHeaderData(column, Qt::Horizontal, rows.headerData(column, Qt::Horizontal));
    header_->setModel(&captions_);
    header_->setStretchLastSection(true);
    header_->setSectionsClickable(false);
    header_->setHighlightSections(false);
    header_->setFocusPolicy(Qt::NoFocus);
    // A new width changes the horizontal range and the place of every column after it, so the
    // whole viewport is painted again.
    connect(header_, &QHeaderView::sectionResized, this, [this] {
        updateScrollBars();
        viewport()->update();
    });
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical));
    verticalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // Has to be set before the first paint or click, since rowAt() and paintEvent() divide by it.
    rowHeight_ = rowHeightFor(*this);
    placeHeader();
}

void TrafficView::setColumnWidth(int column, int width) {
    header_->resizeSection(column, width);
}

// The number has to be of a row the model still keeps: with the filter on it is turned into a row
// index that nothing checks. The callers drop older numbers first.
bool TrafficView::isShown(qint64 number) const {
    return !onlyFailures_ || rows_.isFailed(static_cast<int>(number - rows_.firstNumber()));
}

// A binary search, which relies on shown_ being in ascending order. For a number that is not shown
// it gives the place where it would stand: in 3, 7, 9 the number 7 gives 1, 8 gives 2 and 10 gives
// 3. Who needs an exact match has to compare.
int TrafficView::positionOf(qint64 number) const {
    return static_cast<int>(std::lower_bound(shown_.begin(), shown_.end(), number) -
                            shown_.begin());
}

// Numbers stay while rows shift: with 20 rows gone at the front, number 25 is model row 5.
int TrafficView::modelRowOf(int shownRow) const {
    return static_cast<int>(shown_[static_cast<std::size_t>(shownRow)] - rows_.firstNumber());
}

int TrafficView::rowAt(int y) const {
    // Integer division rounds towards zero, so without this a point just above the viewport could
    // count as row 0.
    if (y < 0) return -1;
    const int row = (y + verticalScrollBar()->value()) / rowHeight_;
    return row < shownRowCount() ? row : -1;
}

// Brings the view in step after an append to the model: drops the numbers gone at the front, takes
// the new ones the filter lets through, and then moves and paints only what changed on the screen.
// It has to run before anything else uses the kept numbers.
void TrafficView::rowsCameIn() {
    const qint64 first = rows_.firstNumber();
    const qint64 end = first + rows_.rowCount();
    int gone = 0;
    while (!shown_.empty() && shown_.front() < first) {
        shown_.pop_front();
        ++gone;
    }
    int added = 0;
    // Goes on from where the last call stopped, including numbers the filter left out. The maximum
    // covers rows that came in and went again between two calls.
    for (qint64 number = std::max(takenUpTo_, first); number < end; ++number) {
        if (!isShown(number)) continue;
        shown_.push_back(number);
        ++added;
    }
    takenUpTo_ = end;
    // The selection, the anchor and the current row are numbers as well, so those of rows still
    // kept need no shifting; only the ones below the first are dropped. -1 stands for none.
    selected_.erase(selected_.begin(), selected_.lower_bound(first));
    if (anchor_ < first) anchor_ = -1;
    if (current_ < first) current_ = -1;
    // With the filter on, a batch without failures often changes nothing that is shown.
    if (gone == 0 && added == 0) return;

    // The rows kept move up by the rows gone, and by what the view scrolls to follow the new
    // ones: one move of the pixels on the screen, then a paint of the new rows alone.
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    // Has to be read before updateScrollBars() changes the maximum.
    const bool following = before == bar->maximum();
    // Both the new range and the new value can call scrollContentsBy(), which would move the
    // pixels a second time without this flag.
    batchScroll_ = true;
    updateScrollBars();
    // A view that does not follow goes back by the height of the rows gone, so the rows being read
    // stay where they are until the top is reached.
    bar->setValue(following ? bar->maximum() : std::max(0, before - gone * rowHeight_));
    batchScroll_ = false;
    const int after = bar->value();
    // With rows of 20 pixels, a viewport of 100 and 10 rows, a following view stands at 100. If 2
    // rows go and 3 come, there are 11 rows and the new maximum is 120: the pixels move by -40 -
    // 20 = -60, and the new rows start at 8 * 20 - 120 = 40.
    const int moved = -gone * rowHeight_ - (after - before);
    if (moved != 0) viewport()->scroll(0, moved);
    const int top = (shownRowCount() - added) * rowHeight_ - after;
    const int height = viewport()->height();
    // New rows below the viewport need no paint. If more came in than fit, top is negative and the
    // whole viewport is painted.
    if (added > 0 && top < height) {
        const int from = std::max(0, top);
        viewport()->update(0, from, viewport()->width(), height - from);
    }
}

// Takes the rows anew from the model, for a changed filter or a reset. The selection, anchor and
// current row are cut down to rows still shown, so that a copy cannot include hidden ones and
// positionOf() finds them exactly.
void TrafficView::rebuild() {
    shown_.clear();
    const qint64 first = rows_.firstNumber();
    takenUpTo_ = first + rows_.rowCount();
    for (qint64 number = first; number < takenUpTo_; ++number)
        if (isShown(number)) shown_.push_back(number);
    for (auto n = selected_.begin(); n != selected_.end();) {
        const int at = positionOf(*n);
        // positionOf() only gives the place for the number, so the number standing there is
        // compared.
        const bool stays = at < shownRowCount() && shown_[static_cast<std::size_t>(at)] == *n;
        n = stays ? std::next(n) : selected_.erase(n);
    }
    if (anchor_ >= 0 && !isShown(anchor_)) anchor_ = -1;
    if (current_ >= 0 && !isShown(current_)) current_ = -1;
}

void TrafficView::reset() {
    // Dropped before rebuild(), since after the model was cleared the old numbers name no row, and
    // with the filter on isShown() would look them up.
    selected_.clear();
    anchor_ = current_ = -1;
    rebuild();
    updateScrollBars();
    viewport()->update();
}

void TrafficView::setOnlyFailures(bool only) {
    if (only == onlyFailures_) return;
    onlyFailures_ = only;
    // Asked while the scroll bar still has the range of the old rows.
    const bool following = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    rebuild();
    updateScrollBars();
    if (following) scrollToBottom();
    viewport()->update();
}

void TrafficView::scrollToBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TrafficView::placeHeader() {
    const int height = header_->sizeHint().height();
    // Setting the margin can resize the viewport, which leads back here through viewportEvent();
    // it is therefore set only when the height differs. The geometry is read afterwards, and the
    // header goes into the strip above it.
    if (viewportMargins().top() != height) setViewportMargins(0, height, 0, 0);
    const QRect area = viewport()->geometry();
    header_->setGeometry(area.left(), area.top() - height, area.width(), height);
}

void TrafficView::updateScrollBars() {
    const QSize area = viewport()->size();
    QScrollBar* rows = verticalScrollBar();
    // The values are pixels: 50 rows of 20 in a viewport of 300 give a maximum of 700. When all
    // rows fit, the range is 0 to 0, which also counts as being at the bottom.
    rows->setRange(0, std::max(0, shownRowCount() * rowHeight_ - area.height()));
    rows->setPageStep(area.height());
    rows->setSingleStep(rowHeight_);
    QScrollBar* columns = horizontalScrollBar();
    columns->setRange(0, std::max(0, header_->length() - area.width()));
    columns->setPageStep(area.width());
    columns->setSingleStep(rowHeight_);
}

void TrafficView::scrollContentsBy(int dx, int dy) {
    // The header is a separate widget and the cells take their x from it, so its offset follows
    // before the viewport moves.
    if (dx != 0) header_->setOffset(horizontalScrollBar()->value());
    if (batchScroll_) dy = 0;  // rowsCameIn() moves the rows with the rows gone
    if (dx != 0 || dy != 0) viewport()->scroll(dx, dy);
}

void TrafficView::paintEvent(QPaintEvent* event) {
    if (shown_.empty()) return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int offset = verticalScrollBar()->value();
    // Only rows that touch the exposed area are painted: at offset 50 with rows of 20, an area
    // from 0 to 99 takes rows 2 to 7, the first of them starting at -10.
    const int first = std::max(0, (area.top() + offset) / rowHeight_);
    const int last = std::min(shownRowCount() - 1, (area.bottom() + offset) / rowHeight_);
    // What every row is painted with, asked of the palette and the style once per paint.
    RowLook look;
    look.group = !isEnabled()       ? QPalette::Disabled
                 : isActiveWindow() ? QPalette::Active
                                    : QPalette::Inactive;
    look.margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    QStyleOption option;
    option.initFrom(this);
    look.grid = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    for (int row = first; row <= last; ++row)
        paintRow(painter, look, row, row * rowHeight_ - offset, area);
}

// The selection and the current row are looked up by number, the texts and the background by model
// row. The order matters: background, texts, grid, and the focus frame on top.
void TrafficView::paintRow(QPainter& painter, const RowLook& look, int shownRow, int top,
                           const QRect& area) {
    const qint64 number = shown_[static_cast<std::size_t>(shownRow)];
    const int modelRow = modelRowOf(shownRow);
    const bool selected = selected_.count(number) > 0;
    const QPalette::ColorGroup group = look.group;
    const QRect line(header_->sectionViewportPosition(0), top, header_->length(), rowHeight_);
    if (selected) {
        painter.fillRect(line, palette().brush(group, QPalette::Highlight));
    } else {
        const QBrush background = rows_.background(modelRow);
        if (background.style() != Qt::NoBrush) painter.fillRect(line, background);
    }
    painter.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    for (int column = 0; column < TrafficModel::COLUMN_COUNT; ++column) {
        const QRect cell(header_->sectionViewportPosition(column), top,
                         header_->sectionSize(column), rowHeight_);
        if (!cell.intersects(area)) continue;
        // The grid takes the cell's last column and line of pixels.
        const QRect text = cell.adjusted(look.margin, 0, -look.margin - 1, -1);
        const QString& shown = rows_.cellText(modelRow, column);
        if (!texts_.draw(painter, text, shown, font())) {
            // Reached when texts_ did not draw the text. The clip cuts it at the cell's edge, and
            // restoring the painter keeps that clip away from the grid line and the next cells.
            painter.save();
            painter.setClipRect(text);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
            painter.restore();
        }
        // Lines of the grid as one-pixel fills: the painter's lines cost several times more.
        painter.fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), look.grid);
    }
    painter.fillRect(QRect(line.left(), line.bottom(), line.width(), 1), look.grid);
    if (number == current_ && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = line.adjusted(0, 0, -1, -1);
        focus.backgroundColor =
            palette().color(group, selected ? QPalette::Highlight : QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// A row out of range is ignored. Unlike setCurrent(), this does not scroll to the row.
void TrafficView::selectRow(int shownRow) {
    if (shownRow < 0 || shownRow >= shownRowCount()) return;
    const qint64 number = shown_[static_cast<std::size_t>(shownRow)];
    selected_ = {number};
    anchor_ = current_ = number;
    viewport()->update();
}

// Selects from the anchor to the row, in either direction, and leaves the anchor in place so that
// the next call spans from it again: with the anchor at 5, going to 8 selects 5 to 8, and then to
// 3 selects 3 to 5. With `keep` the earlier selection stays as well. The row has to be a shown
// one.
void TrafficView::selectTo(int shownRow, bool keep) {
    if (!keep) selected_.clear();
    const int from = anchor_ >= 0 ? positionOf(anchor_) : shownRow;
    for (int row = std::min(from, shownRow); row <= std::max(from, shownRow); ++row)
        selected_.insert(shown_[static_cast<std::size_t>(row)]);
}

void TrafficView::setCurrent(int shownRow) {
    current_ = shown_[static_cast<std::size_t>(shownRow)];
    ensureVisible(shownRow);
    viewport()->update();
}

// Scrolls by the least that brings the whole row in: with rows of 20, a viewport of 100 and the
// bar at 40, row 8 ends at 180, so the bar goes to 80.
void TrafficView::ensureVisible(int shownRow) {
    QScrollBar* bar = verticalScrollBar();
    const int top = shownRow * rowHeight_;
    if (top < bar->value()) {
        bar->setValue(top);
    } else if (top + rowHeight_ > bar->value() + viewport()->height()) {
        bar->setValue(top + rowHeight_ - viewport()->height());
    }
}

// Both containers are in ascending order, so selected rows come out in order of arrival, not of
// clicking. The indexes hold only until the next append.
std::vector<int> TrafficView::shownModelRows(bool selectedOnly) const {
    std::vector<int> rows;
    const qint64 first = rows_.firstNumber();
    if (selectedOnly) {
        for (qint64 number : selected_) rows.push_back(static_cast<int>(number - first));
    } else {
        for (qint64 number : shown_) rows.push_back(static_cast<int>(number - first));
    }
    return rows;
}

void TrafficView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int row = rowAt(event->position().toPoint().y());
    const Qt::KeyboardModifiers keys = event->modifiers();
    if (row < 0) {
        // A click below the last row clears the selection, unless a modifier shows that it is
        // being extended.
        if (!(keys & (Qt::ControlModifier | Qt::ShiftModifier))) selected_.clear();
        viewport()->update();
        return;
    }
    const qint64 number = shown_[static_cast<std::size_t>(row)];
    // Shift without an anchor is handled as if it were not pressed.
    if ((keys & Qt::ShiftModifier) && anchor_ >= 0) {
        selectTo(row, keys & Qt::ControlModifier);
    } else if (keys & Qt::ControlModifier) {
        // erase() returns how many it removed: 0 means that the row was not selected, so it is
        // added. The row becomes the anchor either way.
        if (!selected_.erase(number)) selected_.insert(number);
        anchor_ = number;
    } else {
        selected_ = {number};
        anchor_ = number;
    }
    setCurrent(row);
}

void TrafficView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || anchor_ < 0 || shown_.empty()) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Dragged past the last row or the viewport's edges: the row at the edge.
    const int y = std::clamp(event->position().toPoint().y(), 0, viewport()->height() - 1);
    int row = rowAt(y);
    // As y is not negative here, -1 can only mean the space below the last row.
    if (row < 0) row = shownRowCount() - 1;
    // Without Ctrl the range is made anew at every move, so it shrinks when the pointer comes
    // back; with Ctrl the rows passed over stay selected.
    selectTo(row, event->modifiers() & Qt::ControlModifier);
    setCurrent(row);
}

void TrafficView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        // Takes the shown rows only, so with the filter on the hidden ones stay out of the copy.
        selected_ = std::set<qint64>(shown_.begin(), shown_.end());
        viewport()->update();
        return;
    }
    if (shown_.empty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int last = shownRowCount() - 1;
    // With no current row this is -1: Down then goes to the first row, while Up and PageUp go to
    // the last.
    const int at = current_ >= 0 ? positionOf(current_) : -1;
    // At least one row, so that the page keys still move in a viewport lower than a row.
    const int page = std::max(1, viewport()->height() / rowHeight_);
    int to = 0;
    switch (event->key()) {
        case Qt::Key_Up:
            to = at < 0 ? last : at - 1;
            break;
        case Qt::Key_Down:
            to = at + 1;
            break;
        case Qt::Key_PageUp:
            to = at < 0 ? last : at - page;
            break;
        case Qt::Key_PageDown:
            to = at + page;
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = last;
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    to = std::clamp(to, 0, last);
    if (event->modifiers() & Qt::ShiftModifier) {
        // The first Shift step spans from the current row, or from the target when there is none;
        // later steps keep that anchor.
        if (anchor_ < 0) anchor_ = shown_[static_cast<std::size_t>(at < 0 ? to : at)];
        selectTo(to, false);
    } else {
        selected_ = {shown_[static_cast<std::size_t>(to)]};
        anchor_ = shown_[static_cast<std::size_t>(to)];
    }
    setCurrent(to);
}

bool TrafficView::showToolTip(const QPoint& at, const QPoint& global) {
    const int row = rowAt(at.y());
    const int column = header_->logicalIndexAt(at.x());
    // Beyond the last row or column there is no cell to ask the model about.
    if (row < 0 || column < 0) return false;
    const QString text =
        rows_.data(rows_.index(modelRowOf(row), column), Qt::ToolTipRole).toString();
    if (text.isEmpty()) return false;
    QToolTip::showText(global, text, viewport());
    return true;
}

bool TrafficView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
            // The header is placed first, since that may change the viewport's size, from which
            // the scroll ranges are taken.
            placeHeader();
            updateScrollBars();
            break;
        case QEvent::ToolTip: {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (!showToolTip(help->pos(), help->globalPos())) {
                // A tip left from another cell is taken away when this one has none.
                QToolTip::hideText();
                event->ignore();
            }
            return true;
        }
        default:
            break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TrafficView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The focus frame is painted only while the view has the focus, so gaining or losing it needs
    // a repaint.
    viewport()->update();
}

void TrafficView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TrafficView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
            // The row height comes from the font and the style, and the scroll range and every
            // row's place come from the height, so it is taken first.
            rowHeight_ = rowHeightFor(*this);
            placeHeader();
            updateScrollBars();
            viewport()->update();
            break;
        case QEvent::ActivationChange:
        case QEvent::PaletteChange:
        case QEvent::EnabledChange:
            // The sizes stay; only the colours change, which paintEvent() picks anew by the
            // enabled and active state.
            viewport()->update();
            break;
        default:
            break;
    }
}

}  // namespace zarvo
