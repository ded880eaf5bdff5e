/*
 * Sets one cell or tag of a list row, first growing that list with empty strings up to the column.
 */
#include "core/rules/ListRow.h"

namespace kv {

void ListRow::setCell(int column, const QString& text) {
    // Setting column 3 on a row with one cell appends three empty strings, leaving four cells.
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
}

void ListRow::setTag(int column, const QString& text) {
    while (tags.size() <= column)
        tags.append(QString());
    tags[column] = text;
}

} // namespace kv
