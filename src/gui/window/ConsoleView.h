#pragma once

#include <QAbstractItemView>

namespace kv {

// The console's view, made for many rows: every row is one line of the same height, and the
// view scrolls by whole rows, so adding lines, scrolling and painting cost the same with a
// million lines as with ten. One column, single selection, rows alternating as in the
// window's lists; a line cut at the view's edge shows whole in a tooltip.
class ConsoleView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit ConsoleView(QWidget* parent = nullptr);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

    int rowHeight() const;
    int firstVisibleRow() const;
    // Rows that fit wholly in the viewport (at least 1).
    int pageRows() const;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    int rows() const;
};

} // namespace kv
