#pragma once

#include <QTreeView>

namespace kv {

class CheckListModel;

// A list of the main window with a check box in column 0. The view's selection always
// equals the model's check flags: selecting rows checks them, checking a box selects its
// row. Clicking a check box toggles only that row. Rows alternate as RowColours says.
class CheckListView : public QTreeView {
    Q_OBJECT
public:
    explicit CheckListView(QWidget* parent = nullptr);

    void setCheckListModel(CheckListModel* model);
    CheckListModel* checkListModel() const { return listModel; }

    // Selection follows the check boxes (ListSelectChecked).
    void selectChecked();
    // Check boxes follow the selection (ListCheckSelected).
    void checkSelected();

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool overCheckIndicator(const QPoint& pos, QModelIndex* index) const;
    void onSelectionChanged();
    void dropSelection();
    bool sortIndicatorShown() const;
    void sortAgain();

    CheckListModel* listModel = nullptr;
    bool syncing = false;
    bool pressOnIndicator = false;
    bool sortQueued = false;
};

} // namespace kv
