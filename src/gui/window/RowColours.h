#pragma once

#include <QColor>

class QPalette;

namespace kv {

// The alternating row backgrounds of the window's lists and console: #F1F5F9 for rows 0, 2,
// 4, ... and white for the others in a light palette; in a dark one (text lighter than the
// base) the palette's base and alternate base, so that the palette's text stays readable.
struct RowColours {
    QColor even;
    QColor odd;

    static RowColours of(const QPalette& palette);
    static bool isDark(const QPalette& palette);
    const QColor& forRow(int row) const { return row % 2 == 0 ? even : odd; }
};

} // namespace kv
