/*
 * Decides per cell whether its text is elided and answers tooltip events only for such cells,
 * showing the full display text over the cell.
 */
#include "gui/window/CutTextTooltipDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace kv {

// Compares the width the delegate would ask for with the width the cell was given; an empty text
// never counts as cut.
bool CutTextTooltipDelegate::isCut(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (opt.text.isEmpty())
        return false;
    // The size the cell asks for holds its check box, margins and the whole text.
    return sizeHint(option, index).width() > option.rect.width();
}

// For an uncut cell any open tooltip is hidden and the event ignored, so no stale text stays. The
// tooltip is tied to option.rect, so it closes when the pointer leaves the cell.
bool CutTextTooltipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                       const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (!isCut(option, index)) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view,
                       option.rect);
    return true;
}

} // namespace kv
