#pragma once

#include <QList>
#include <QSize>

class QWidget;

namespace kv {

// Fits a dialog laid out by hand to its font: in each row (from the top, each from the left),
// a control whose text needs more room grows to it, wider (the controls after it in the row
// move right) and taller (the rows below move down); the dialog grows by what the rows then
// lack. At the designed font nothing moves. Returns the dialog's size for the font.
QSize fitToFont(QWidget* dialog, QSize designed, const QList<QList<QWidget*>>& rows);

// The room a control's text needs: its width and height.
QSize textRoom(const QWidget* control);

} // namespace kv
