#pragma once

#include <QColor>

class QPalette;
class QWidget;

namespace kv {

// The text colour of the window's and dialogs' labels: black, or the dark grey #3F3F3F of
// captions, in a light palette; in a dark one (window text lighter than the window) the
// palette's window text, captions a little dimmer, so that they stay readable.
QColor labelTextColour(const QPalette& palette, bool darkGrey);

// Gives the label that colour for its active and inactive states; a disabled label keeps the
// palette's disabled text.
void setLabelTextColour(QWidget* label, bool darkGrey);

} // namespace kv
