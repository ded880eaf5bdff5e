/*
 * Grows a hand-placed dialog's controls to the room their text needs in the current font. textRoom
 * measures that room for each kind of control. fitToFont walks the rows in order, carrying a
 * sideways shift within a row and a downward shift across rows, then fixes the dialog's size.
 */
#include "gui/dialogs/FitToFont.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace kv {

QSize textRoom(const QWidget* control) {
    const QFontMetrics fm = control->fontMetrics();
    QStyle* style = control->style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control);
    if (auto* label = qobject_cast<const QLabel*>(control))
        return {fm.horizontalAdvance(label->text()), fm.height()};
    if (auto* check = qobject_cast<const QCheckBox*>(control))
        return check->sizeHint();
    if (auto* button = qobject_cast<const QPushButton*>(control)) {
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
        // For text 30 wide, margin 6 and frame 2, the button needs 30 + 2 * (6 + 2) = 46.
        return {fm.horizontalAdvance(button->text()) + 2 * (margin + frame),
                fm.height() + 2 * frame};
    }
    if (qobject_cast<const QLineEdit*>(control))
        return {0, control->sizeHint().height()};
    return {};
}

QSize fitToFont(QWidget* dialog, QSize designed, const QList<QList<QWidget*>>& rows) {
    int down = 0, right = 0, designedRight = 0;
    for (const QList<QWidget*>& row : rows) {
        int across = 0, taller = 0;
        for (QWidget* w : row) {
            QRect r = w->geometry().translated(across, down);
            designedRight = std::max(designedRight, w->geometry().right());
            const QSize room = textRoom(w);
            if (room.width() > r.width()) {
                // across is this row's widening so far: a control designed 80 wide whose text
                // needs 95 adds 15, and every later control in the row moves 15 to the right.
                across += room.width() - r.width();
                r.setWidth(room.width());
            }
            if (room.height() > r.height()) {
                // Only the row's largest shortfall counts, so the rows below move by the tallest
                // growth, not by the sum.
                taller = std::max(taller, room.height() - r.height());
                r.setHeight(room.height());
            }
            w->setGeometry(r);
            right = std::max(right, r.right());
        }
        down += taller;
    }
    const QSize size = designed + QSize(std::max(0, right - designedRight), down);
    dialog->setFixedSize(size);
    return size;
}

} // namespace kv
