/*
 * Implements a one-column item view with a fixed row height, where the vertical scroll bar's value
 * is the number of the first visible row rather than a pixel offset. visualRect, indexAt,
 * setSelection and painting all compute positions by arithmetic from firstVisibleRow and
 * rowHeight, so no per-row layout is stored. updateGeometries sets the scroll range in rows from
 * the model's count, and painting walks only the rows that meet the exposed area.
 */
#include "gui/window/ConsoleView.h"

#include "gui/window/CutTextTooltipDelegate.h"
#include "gui/window/RowColours.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace kv {

// Per-item scrolling keeps the scroll bar in row units, which all the offset arithmetic below
// relies on.
ConsoleView::ConsoleView(QWidget* parent) : QAbstractItemView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(new CutTextTooltipDelegate(this));
}

int ConsoleView::rows() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// For example, a 13-pixel font height with a 1-pixel focus margin gives 15-pixel rows.
int ConsoleView::rowHeight() const {
    // The text's line height and the margins the style puts around an item's text.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this);
    return fontMetrics().height() + 2 * margin;
}

// The scroll bar counts rows, so its value is the top row's number.
int ConsoleView::firstVisibleRow() const {
    return verticalScrollBar()->value();
}

// Whole rows only: a 100-pixel viewport with 15-pixel rows holds 6; the floor of 1 keeps page
// moves advancing in a tiny viewport.
int ConsoleView::pageRows() const {
    return std::max(1, viewport()->height() / rowHeight());
}

int ConsoleView::verticalOffset() const {
    return firstVisibleRow() * rowHeight();
}

// Rows above the first visible one get a negative y; indexes under another parent have no
// rectangle.
QRect ConsoleView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex())
        return {};
    return QRect(0, (index.row() - firstVisibleRow()) * rowHeight(), viewport()->width(),
                 rowHeight());
}

// With first row 40 and 15-pixel rows, y = 31 gives row 40 + 31 / 15 = 42; a point below the last
// row gives an invalid index.
QModelIndex ConsoleView::indexAt(const QPoint& point) const {
    if (!model() || point.y() < 0)
        return {};
    const int row = firstVisibleRow() + point.y() / rowHeight();
    return row < rows() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

// QScrollBar holds values within its range, so PositionAtBottom for row 2 with a page of 6 (value
// -3) scrolls to 0.
void ConsoleView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid())
        return;
    const int row = index.row(), first = firstVisibleRow(), page = pageRows();
    QScrollBar* bar = verticalScrollBar();
    switch (hint) {
    case PositionAtTop:
        bar->setValue(row);
        break;
    case PositionAtBottom:
        bar->setValue(row - page + 1);
        break;
    case PositionAtCenter:
        bar->setValue(row - page / 2);
        break;
    // Scrolls only when the row lies outside the page, bringing it to the top edge from above or
    // to the bottom edge from below.
    case EnsureVisible:
        if (row < first)
            bar->setValue(row);
        else if (row >= first + page)
            bar->setValue(row - page + 1);
        break;
    }
}

// With no current item, moves start from the first visible row. Each result is clamped to 0..n-1,
// so Up on row 0 stays on row 0 and PageDown near the end lands on the last row; other actions
// leave the row as it was.
QModelIndex ConsoleView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int n = rows();
    if (n == 0)
        return {};
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : firstVisibleRow();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= pageRows();
        break;
    case MovePageDown:
        row += pageRows();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = n - 1;
        break;
    default:
        break;
    }
    return model()->index(std::clamp(row, 0, n - 1), 0, rootIndex());
}

// Maps the rectangle's top and bottom pixels to row numbers, clamped into the model, and applies
// command to that inclusive range of column 0.
void ConsoleView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!model() || !selectionModel())
        return;
    const QRect r = rect.normalized();
    const int n = rows();
    if (n == 0)
        return;
    const int first = std::clamp(firstVisibleRow() + r.top() / rowHeight(), 0, n - 1);
    const int last = std::clamp(firstVisibleRow() + r.bottom() / rowHeight(), 0, n - 1);
    const QItemSelection selection(model()->index(first, 0, rootIndex()),
                                   model()->index(last, 0, rootIndex()));
    selectionModel()->select(selection, command);
}

// Each range is cut to the rows from the first visible one to one page below it; ranges wholly off
// screen add nothing.
QRegion ConsoleView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int first = firstVisibleRow(), last = first + pageRows();
    for (const QItemSelectionRange& range : selection) {
        const int top = std::max(range.top(), first), bottom = std::min(range.bottom(), last);
        if (top <= bottom)
            region += QRect(0, (top - first) * rowHeight(), viewport()->width(),
                            (bottom - top + 1) * rowHeight());
    }
    return region;
}

// Starts at the row under the top of the exposed area and stops at the first row whose top lies
// below it, so updating one row paints about one row. Each row gets its alternating background,
// then the delegate draws it with selection and focus state.
void ConsoleView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const RowColours colours = RowColours::of(palette());
    const int h = rowHeight(), first = firstVisibleRow(), n = rows();
    const QRect area = event->rect();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    for (int row = first + area.top() / h; row < n; ++row) {
        const QRect rect(0, (row - first) * h, viewport()->width(), h);
        if (rect.top() > area.bottom())
            break;
        painter.fillRect(rect, colours.forRow(row));
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem opt(option);
        opt.rect = rect;
        if (selectionModel() && selectionModel()->isSelected(index))
            opt.state |= QStyle::State_Selected;
        if (index == current && hasFocus())
            opt.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, opt, index);
    }
}

// The maximum is rows minus a page, so the last row can reach the bottom edge but never scroll
// above it: 100 rows with a page of 6 give 0..94.
void ConsoleView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    const int page = pageRows();
    bar->setSingleStep(1);
    bar->setPageStep(page);
    bar->setRange(0, std::max(0, rows() - page));
    QAbstractItemView::updateGeometries();
}

// Row positions are read from the scroll bar at paint time, so a scroll only repaints; no pixels
// are moved.
void ConsoleView::scrollContentsBy(int, int) {
    viewport()->update();
}

// Geometries are updated first so the scroll range already covers the new rows.
void ConsoleView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    // Only the rows in view need drawing.
    if (end >= firstVisibleRow() && start <= firstVisibleRow() + pageRows())
        viewport()->update();
}

// The whole viewport is repainted, since rows below the removed ones move up.
void ConsoleView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    viewport()->update();
}

} // namespace kv
