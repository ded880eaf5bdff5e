/*
 * Sets the handle's sizing cursor, keyboard focus and accessible name, and paints it with the
 * style's horizontal splitter control, adding a focus frame while it has focus.
 */
#include "gui/window/SplitterHandle.h"

#include <QStyleOption>
#include <QStylePainter>

namespace kv {

SplitterHandle::SplitterHandle(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::SizeHorCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Splitter"));
}

void SplitterHandle::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    painter.drawControl(QStyle::CE_Splitter, option);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace kv
