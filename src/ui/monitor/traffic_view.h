// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <QStandardItemModel>
#include <deque>
#include <set>
#include <vector>

#include "ui/widgets/kept_texts.h"

class QHeaderView;

namespace zarvo {

class TrafficModel;

// The monitor's table: one line per exchange, all at one height, under a header whose columns
// the operator can widen. Its rows only come in at the end and go at the front (the ring), and
// it is told of each batch (rowsCameIn): it moves what is on the screen by the rows that came
// and went and paints only the new ones. A table view over a filter model spent several times
// the closed window's cost on each batch in model, header and layout work for the two rows a
// second of a steady line; this one does the little the ring needs, from the model's own texts.
//
// Rows are chosen whole, several at a time: a click, Ctrl and Shift with it, the mouse dragged,
// the arrow and page keys (with Shift), Ctrl+A. "Только ошибки" shows the failed exchanges
// alone. The reply's cell tells the whole reply in its tool tip when it is cut short.
class TrafficView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TrafficView(const TrafficModel& rows, QWidget* parent = nullptr);

    QHeaderView& header() const { return *header_; }
    void setColumnWidth(int column, int width);

    // The model has taken in a batch: rows gone at the front, rows new at the end. While the
    // last row is in sight the view follows the new ones; else it keeps the rows it shows.
    void rowsCameIn();
    // The model was emptied.
    void reset();
    void setOnlyFailures(bool only);
    void scrollToBottom();

    // The rows shown, counted from the top; the model's row of one of them.
    int shownRowCount() const { return static_cast<int>(shown_.size()); }
    int modelRowOf(int shownRow) const;
    // The shown row at a height of the viewport, or -1 where there is none.
    int rowAt(int y) const;
    int rowHeight() const { return rowHeight_; }
    void selectRow(int shownRow);
    // The model's rows shown, in order: all, or the selected ones.
    std::vector<int> shownModelRows(bool selectedOnly) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool isShown(qint64 number) const;
    // The shown row of a number, or where it would be.
    int positionOf(qint64 number) const;
    void rebuild();
    void placeHeader();
    void updateScrollBars();
    struct RowLook {
        QPalette::ColorGroup group = QPalette::Active;
        int margin = 0;  // between a cell's edge and its text
        QColor grid;
    };
    void paintRow(QPainter& painter, const RowLook& look, int shownRow, int top, const QRect& area);
    // Selects from the anchor to `shownRow`, adding to what is selected with `keep`.
    void selectTo(int shownRow, bool keep);
    void setCurrent(int shownRow);
    void ensureVisible(int shownRow);
    bool showToolTip(const QPoint& at, const QPoint& global);

    const TrafficModel& rows_;
    QStandardItemModel captions_;  // the header's, from the model's captions
    QHeaderView* header_;
    int rowHeight_ = 0;
    bool onlyFailures_ = false;
    // The numbers of the model's rows shown, in order, and the first number not yet taken in.
    std::deque<qint64> shown_;
    qint64 takenUpTo_ = 0;
    std::set<qint64> selected_;
    qint64 anchor_ = -1;
    qint64 current_ = -1;
    bool batchScroll_ = false;  // rowsCameIn() moves the pixels itself
    KeptTexts texts_;
};

}  // namespace zarvo
