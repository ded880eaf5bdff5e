/*
 * Picks row backgrounds from a palette: two fixed light colours unless the text is lighter than
 * the base.
 */
#include "gui/window/RowColours.h"

#include <QPalette>

namespace kv {

bool RowColours::isDark(const QPalette& palette) {
    return palette.color(QPalette::Text).lightness() > palette.color(QPalette::Base).lightness();
}

RowColours RowColours::of(const QPalette& palette) {
    if (!isDark(palette))
        return {QColor(0xF1, 0xF5, 0xF9), QColor(Qt::white)};
    const QColor base = palette.color(QPalette::Base);
    QColor alternate = palette.color(QPalette::AlternateBase);
    // A dark palette whose alternate equals its base gets a base 25 percent lighter, so that the
    // rows still differ.
    if (alternate == base)
        alternate = base.lighter(125);
    return {base, alternate};
}

} // namespace kv
