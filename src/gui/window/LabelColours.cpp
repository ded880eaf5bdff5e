#include "gui/window/LabelColours.h"

#include <QPalette>
#include <QWidget>

namespace kv {

QColor labelTextColour(const QPalette& palette, bool darkGrey) {
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    if (text.lightness() <= window.lightness())
        return darkGrey ? QColor(0x3F, 0x3F, 0x3F) : QColor(Qt::black);
    if (!darkGrey)
        return text;
    // A quarter of the way from the text towards the window.
    return QColor((3 * text.red() + window.red()) / 4, (3 * text.green() + window.green()) / 4,
                  (3 * text.blue() + window.blue()) / 4);
}

void setLabelTextColour(QWidget* label, bool darkGrey) {
    const QWidget* parent = label->parentWidget();
    const QColor colour = labelTextColour(parent ? parent->palette() : label->palette(), darkGrey);
    // Only this role is the label's own: the rest follows its parent when the palette changes.
    QPalette own;
    own.setResolveMask(0);
    own.setColor(QPalette::Active, QPalette::WindowText, colour);
    own.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    label->setPalette(own);
}

} // namespace kv
