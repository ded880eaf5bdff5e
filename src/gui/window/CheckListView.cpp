/*
 * Keeps a tree view's row selection and a CheckListModel's check flags in step, and re-sorts the
 * model after it is rebuilt or grows. setCheckListModel wires the model's signals: check changes,
 * resets, layout changes and insertions rebuild the selection from the flags in selectChecked,
 * while a user's selection change writes the flags back through checkSelected. The shared syncing
 * flag stops each direction from triggering the other while it writes. A left press on a column-0
 * check box toggles that one row directly, and pressOnIndicator makes the matching release skip
 * the base handler.
 */
#include "gui/window/CheckListView.h"

#include "core/model/CheckListModel.h"
#include "gui/window/CutTextTooltipDelegate.h"
#include "gui/window/RowColours.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>

namespace kv {

// Rows are flat and selected whole, several at a time; sorting is left off here, so
// sortIndicatorShown stays false until a caller turns sorting on.
CheckListView::CheckListView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setTextElideMode(Qt::ElideRight);
    header()->setSectionsMovable(false);
    setItemDelegate(new CutTextTooltipDelegate(this));
    header()->setStretchLastSection(false);
}

// The selectionChanged connection needs the selection model that setModel creates, so setModel
// must come before it.
void CheckListView::setCheckListModel(CheckListModel* model) {
    listModel = model;
    setModel(model);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CheckListView::onSelectionChanged);
    connect(model, &CheckListModel::checkedChanged, this, &CheckListView::selectChecked);
    connect(model, &QAbstractItemModel::modelReset, this, &CheckListView::selectChecked);
    // The selection is emptied before a sort; the layoutChanged that follows the sort rebuilds it
    // from the flags.
    connect(model, &CheckListModel::sortAboutToStart, this, &CheckListView::dropSelection);
    connect(model, &QAbstractItemModel::layoutChanged, this, &CheckListView::selectChecked);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CheckListView::selectChecked);
    // Rows rebuilt or added come in the order the heading shows.
    connect(model, &QAbstractItemModel::modelReset, this, &CheckListView::sortAgain);
    // Coalesces insertions: sortQueued stays true until the queued sortAgain runs, so many
    // rowsInserted signals in one pass of the event loop lead to a single sort.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!sortQueued && sortIndicatorShown()) {
            sortQueued = true; // once for a burst of additions
            QMetaObject::invokeMethod(this, &CheckListView::sortAgain, Qt::QueuedConnection);
        }
    });
}

// A negative indicator section, or one past the model's last column, counts as no sort.
bool CheckListView::sortIndicatorShown() const {
    return isSortingEnabled() && header()->isSortIndicatorShown() &&
           header()->sortIndicatorSection() >= 0 &&
           header()->sortIndicatorSection() < model()->columnCount();
}

// sortQueued is cleared first so a later insertion can queue another sort; the sort uses the
// heading's column and order.
void CheckListView::sortAgain() {
    sortQueued = false;
    if (listModel && sortIndicatorShown())
        listModel->sort(header()->sortIndicatorSection(), header()->sortIndicatorOrder());
}

// Builds the selection as runs of consecutive checked rows, one range per run spanning every
// column, so checked rows 2, 3, 4 and 7 give two ranges (2–4 and 7) rather than four. Returns at
// once while syncing, so a write started by checkSelected isn't echoed back.
void CheckListView::selectChecked() {
    if (!listModel || syncing)
        return;
    QItemSelection selection;
    const int n = listModel->count();
    const int lastColumn = listModel->columnCount() - 1;
    int runStart = -1;
    // The loop runs one step past the last row with on forced false, which closes a run that
    // reaches the end: with rows 0..9 all checked, the run closes at r = 10 as range 0–9.
    for (int r = 0; r <= n; ++r) {
        const bool on = r < n && listModel->isChecked(r);
        if (on && runStart < 0)
            runStart = r;
        if (!on && runStart >= 0) {
            selection.select(listModel->index(runStart, 0), listModel->index(r - 1, lastColumn));
            runStart = -1;
        }
    }
    // While syncing is set, onSelectionChanged won't turn this selection back into a check write.
    syncing = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    syncing = false;
}

void CheckListView::dropSelection() {
    // The selection is rebuilt from the check flags once the rows are in their new order;
    // carrying thousands of selected ranges through the reordering would cost far more.
    syncing = true;
    selectionModel()->clearSelection();
    syncing = false;
}

// Makes one flag per row, true where any selected range covers the row; the size check skips range
// rows beyond the model's count. The model gets the whole vector in one call.
void CheckListView::checkSelected() {
    if (!listModel)
        return;
    QVector<bool> flags(listModel->count(), false);
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom() && r < flags.size(); ++r)
            flags[r] = true;
    syncing = true;
    listModel->setCheckedRows(flags);
    syncing = false;
}

void CheckListView::onSelectionChanged() {
    if (!syncing)
        checkSelected();
}

void CheckListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // The row's background goes down first, so the base class draws the cells on top of the
    // alternating colour.
    painter->fillRect(option.rect, RowColours::of(palette()).forRow(index.row()));
    QTreeView::drawRow(painter, option, index);
}

// Reports whether pos hits the check box of a column-0 cell, storing that cell in index; false
// when the model has no check column. The box comes from the style as for a drawn indicator,
// widened by 2 pixels on each side so a near miss still counts.
bool CheckListView::overCheckIndicator(const QPoint& pos, QModelIndex* index) const {
    if (!listModel || !listModel->checkColumn())
        return false;
    const QModelIndex at = indexAt(pos);
    if (!at.isValid() || at.column() != 0)
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(at);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    if (!box.adjusted(-2, -2, 2, 2).contains(pos))
        return false;
    *index = at;
    return true;
}

// A left press on a check box flips only that row and is accepted without reaching QTreeView, so
// the selection isn't changed by the press; any other press clears pressOnIndicator and goes to
// the base.
void CheckListView::mousePressEvent(QMouseEvent* event) {
    QModelIndex at;
    if (event->button() == Qt::LeftButton && overCheckIndicator(event->position().toPoint(), &at)) {
        pressOnIndicator = true;
        listModel->setChecked(at.row(), !listModel->isChecked(at.row()));
        event->accept();
        return;
    }
    pressOnIndicator = false;
    QTreeView::mousePressEvent(event);
}

// Swallows the release that ends a check-box press, so the base never sees half of a click.
void CheckListView::mouseReleaseEvent(QMouseEvent* event) {
    if (pressOnIndicator) {
        pressOnIndicator = false;
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

// A double click on a check box counts as one more toggle, so two quick clicks flip the row twice
// and don't reach the base handler.
void CheckListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QModelIndex at;
    if (event->button() == Qt::LeftButton && overCheckIndicator(event->position().toPoint(), &at)) {
        pressOnIndicator = true;
        listModel->setChecked(at.row(), !listModel->isChecked(at.row()));
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

} // namespace kv
