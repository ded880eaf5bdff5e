#pragma once

#include <QStyledItemDelegate>

namespace kv {

// Draws cells as usual; a cell whose text is cut (elided) shows it whole in a tooltip.
class CutTextTooltipDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Whether the cell's text needs more room than the cell has.
    bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace kv
