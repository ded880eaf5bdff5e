/*
 * A flat Qt table model of ListRows, with an optional check box in column 0 and per-column
 * settings for sort kind, alignment and display formatting, each sized to the headings. Sorting
 * compares cells as case-insensitive text, or as a WideNumber read from a cell or its tag, then
 * moves persistent indexes to the rows' new places. Changes to check boxes are batched into a
 * single dataChanged over the changed span followed by checkedChanged. clear, setRows and
 * appendRows raise checkedChanged too when the set of checked rows may have changed.
 */
#include "core/model/CheckListModel.h"

#include "core/base/NumberText.h"

#include <algorithm>
#include <numeric>

namespace kv {

namespace {

// A whole number read at full width from the start of a text, with its sign.
struct WideNumber {
    bool negative = false;
    // Unsigned 64-bit holds whole numbers above a double's exact range, so large byte counts still
    // order exactly.
    quint64 magnitude = 0;
    double fraction = 0; // only to order texts such as 1.5 and 1.25 that share a whole part
};

// Skips leading spaces and tabs, reads an optional sign, takes the whole part from leadingUInt64,
// and reads any fraction after a dot. Text without leading digits gives a magnitude and fraction
// of 0.
WideNumber wideNumber(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    WideNumber n;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        n.negative = text[i] == u'-';
        ++i;
    }
    n.magnitude = leadingUInt64(text.mid(i));
    // Moves past the ASCII digits that leadingUInt64 consumed, to check for a dot after them.
    while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9')
        ++i;
    if (i < text.size() && text[i] == u'.')
        n.fraction = leadingNumber(QString(u'0' + text.mid(i).toString()));
    // The sign is dropped for zero, so "-0" and "0" compare equal.
    if (n.magnitude == 0 && n.fraction == 0)
        n.negative = false;
    return n;
}

// Negatives come before positives. The magnitude decides first and the fraction breaks ties, and
// the result is flipped when both are negative: -3 against -2 gives 1 from the magnitudes, flipped
// to -1.
int compareWide(const WideNumber& a, const WideNumber& b) {
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    int c = a.magnitude < b.magnitude ? -1 : (a.magnitude > b.magnitude ? 1 : 0);
    if (c == 0)
        c = a.fraction < b.fraction ? -1 : (a.fraction > b.fraction ? 1 : 0);
    return a.negative ? -c : c;
}

} // namespace

// Every per-column setting vector gets one slot per heading; the setters ignore any column outside
// that range.
CheckListModel::CheckListModel(QString name, QStringList headings, QObject* parent)
    : QAbstractTableModel(parent), listName(std::move(name)), headingTexts(std::move(headings)) {
    setObjectName(listName);
    const int n = int(headingTexts.size());
    sortKinds.fill(SortKind::Text, n);
    rightAligned.fill(false, n);
    formatters.resize(n);
}

int CheckListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(rowData.size());
}

int CheckListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headingTexts.size());
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowData.size())
        return {};
    const ListRow& r = rowData[index.row()];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The formatter changes only what is displayed; EditRole and sorting still see the raw
        // cell text.
        if (c < formatters.size() && formatters[c])
            return formatters[c](r.cell(c));
        return r.cell(c);
    case Qt::EditRole:
        return r.cell(c);
    case Qt::CheckStateRole:
        // The check state is reported only in column 0, and only when the model has a check
        // column.
        if (c == 0 && hasCheckColumn)
            return r.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (c < rightAligned.size() && rightAligned[c])
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case TagRole:
        // TagRole gives a cell's tag, the hidden text that TagNumber sorting reads.
        return r.tag(c);
    default:
        return {};
    }
}

bool CheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the check box in column 0 can be edited; every other edit is refused.
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0 || !hasCheckColumn)
        return false;
    // Any state other than Qt::Checked, partially checked included, unchecks the row.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant CheckListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= headingTexts.size())
        return {};
    if (role == Qt::DisplayRole)
        return headingTexts[section];
    if (role == Qt::TextAlignmentRole && section < rightAligned.size() && rightAligned[section])
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0 && hasCheckColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void CheckListModel::setSortKind(int column, SortKind kind) {
    if (column >= 0 && column < sortKinds.size())
        sortKinds[column] = kind;
}

void CheckListModel::setRightAligned(int column, bool on) {
    if (column >= 0 && column < rightAligned.size())
        rightAligned[column] = on;
}

void CheckListModel::setDisplayFormatter(int column,
                                         std::function<QString(const QString&)> format) {
    if (column >= 0 && column < formatters.size())
        formatters[column] = std::move(format);
}

int CheckListModel::compareRows(int row1, int row2, int column) const {
    const ListRow& a = rowData[row1];
    const ListRow& b = rowData[row2];
    // A column beyond the sort kinds is compared as text.
    const SortKind kind = column < sortKinds.size() ? sortKinds[column] : SortKind::Text;
    if (kind == SortKind::Text) {
        const int c = a.cell(column).compare(b.cell(column), Qt::CaseInsensitive);
        // compare can return any negative or positive number, so the result is reduced to -1, 0 or
        // 1.
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const QString ta = kind == SortKind::TagNumber ? a.tag(column) : a.cell(column);
    const QString tb = kind == SortKind::TagNumber ? b.tag(column) : b.cell(column);
    return compareWide(wideNumber(ta), wideNumber(tb));
}

void CheckListModel::sort(int column, Qt::SortOrder order) {
    // An invalid column or fewer than two rows leaves the model untouched and sends no signals.
    if (column < 0 || column >= headingTexts.size() || rowData.size() < 2)
        return;
    // sortAboutToStart is sent before layoutAboutToBeChanged, while the rows are still in their
    // old order.
    Q_EMIT sortAboutToStart();
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    const SortKind kind = sortKinds[column];
    QVector<int> perm(rowData.size());
    std::iota(perm.begin(), perm.end(), 0);
    if (kind == SortKind::Text) {
        // A stable sort keeps rows with equal keys in their previous order, so sorting one column
        // after another breaks ties by the earlier sort.
        std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
            const int c = compareRows(x, y, column);
            // Descending order tests c > 0 instead of reversing the result, so equal rows keep
            // their order in both directions.
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
    } else {
        // Read each row's number once, not once per comparison.
        QVector<WideNumber> keys(rowData.size());
        for (int r = 0; r < rowData.size(); ++r) {
            const ListRow& row = rowData[r];
            keys[r] = wideNumber(kind == SortKind::TagNumber ? row.tag(column) : row.cell(column));
        }
        std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
            const int c = compareWide(keys[x], keys[y]);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
    }

    ListRows sorted;
    sorted.reserve(rowData.size());
    // newRowOf maps each old row to its new place: perm [2, 0, 1] puts old row 2 first and gives
    // newRowOf [1, 2, 0].
    QVector<int> newRowOf(rowData.size());
    for (int i = 0; i < perm.size(); ++i) {
        // Rows are moved rather than copied; rowData's moved-from rows are replaced right after.
        sorted.append(std::move(rowData[perm[i]]));
        newRowOf[perm[i]] = i;
    }
    rowData = std::move(sorted);

    // Persistent indexes, such as a view's selection and current cell, must be moved to the rows'
    // new places before layoutChanged.
    const QModelIndexList oldIndexes = persistentIndexList();
    QModelIndexList newIndexes;
    newIndexes.reserve(oldIndexes.size());
    for (const QModelIndex& i : oldIndexes)
        newIndexes.append(index(newRowOf[i.row()], i.column()));
    changePersistentIndexList(oldIndexes, newIndexes);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CheckListModel::clear() {
    if (rowData.isEmpty())
        return;
    // Taken before the reset, because rowData is empty afterwards.
    const bool hadChecked = anyChecked();
    beginResetModel();
    rowData.clear();
    endResetModel();
    if (hadChecked)
        Q_EMIT checkedChanged();
}

void CheckListModel::setRows(ListRows rows) {
    const bool hadChecked = anyChecked();
    beginResetModel();
    rowData = std::move(rows);
    endResetModel();
    // Signals when checked rows existed before or after the reset, since either case may change
    // the checked set.
    if (hadChecked || anyChecked())
        Q_EMIT checkedChanged();
}

void CheckListModel::appendRows(const ListRows& rows) {
    if (rows.isEmpty())
        return;
    const int first = int(rowData.size());
    // The inserted range is inclusive: appending 3 rows to 5 announces rows 5 to 7.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    rowData.append(rows);
    endInsertRows();
    // Only checked rows among the new ones change the checked set.
    if (std::any_of(rows.begin(), rows.end(), [](const ListRow& r) { return r.checked; }))
        Q_EMIT checkedChanged();
}

void CheckListModel::setCell(int r, int column, const QString& text) {
    if (r < 0 || r >= rowData.size())
        return;
    rowData[r].setCell(column, text);
    const QModelIndex i = index(r, column);
    // Both roles are announced, because the displayed text and the edit text both come from the
    // cell.
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void CheckListModel::setTag(int r, int column, const QString& text) {
    if (r < 0 || r >= rowData.size())
        return;
    // Unlike setCell, this changes only the tag and sends no dataChanged.
    rowData[r].setTag(column, text);
}

void CheckListModel::emitCheckColumnChanged(int first, int last) {
    if (first > last)
        return;
    Q_EMIT dataChanged(index(first, 0), index(last, 0), {Qt::CheckStateRole});
    Q_EMIT checkedChanged();
}

void CheckListModel::setChecked(int r, bool on) {
    // Setting a row to the state it already has sends no signals.
    if (r < 0 || r >= rowData.size() || rowData[r].checked == on)
        return;
    rowData[r].checked = on;
    emitCheckColumnChanged(r, r);
}

void CheckListModel::setAllChecked(bool on) {
    int first = -1, last = -1;
    // Walking from the end leaves last at the highest changed row and first at the lowest; one
    // dataChanged covers that whole span, so changes in rows 2 and 7 announce rows 2 to 7.
    for (int r = int(rowData.size()) - 1; r >= 0; --r) {
        if (rowData[r].checked != on) {
            rowData[r].checked = on;
            if (last < 0)
                last = r;
            first = r;
        }
    }
    if (last >= 0)
        emitCheckColumnChanged(first, last);
}

void CheckListModel::setCheckedRows(const QVector<bool>& flagsIn) {
    int first = -1, last = -1;
    // Only as many rows as both lists have are compared: extra flags are ignored, and rows past
    // the end of the flags keep their state.
    const int n = int(std::min(flagsIn.size(), rowData.size()));
    for (int r = n - 1; r >= 0; --r) {
        if (rowData[r].checked != flagsIn[r]) {
            rowData[r].checked = flagsIn[r];
            if (last < 0)
                last = r;
            first = r;
        }
    }
    if (last >= 0)
        emitCheckColumnChanged(first, last);
}

QVector<bool> CheckListModel::checkedFlags() const {
    QVector<bool> out(rowData.size());
    for (int r = 0; r < rowData.size(); ++r)
        out[r] = rowData[r].checked;
    return out;
}

int CheckListModel::checkedCount() const {
    return int(
        std::count_if(rowData.begin(), rowData.end(), [](const ListRow& r) { return r.checked; }));
}

bool CheckListModel::anyChecked() const {
    return std::any_of(rowData.begin(), rowData.end(), [](const ListRow& r) { return r.checked; });
}

// Each cell's leading whole number is read by leadingUInt64 and added as an unsigned 64-bit value;
// checkedOnly limits the sum to checked rows.
quint64 CheckListModel::sumColumn(int column, bool checkedOnly) const {
    quint64 sum = 0;
    for (const ListRow& r : rowData)
        if (!checkedOnly || r.checked)
            sum += leadingUInt64(r.cell(column));
    return sum;
}

// Like sumColumn, but each cell is read by leadingNumber and summed as a double, so fractions
// count.
double CheckListModel::sumColumnAsDouble(int column, bool checkedOnly) const {
    double sum = 0;
    for (const ListRow& r : rowData)
        if (!checkedOnly || r.checked)
            sum += leadingNumber(r.cell(column));
    return sum;
}

} // namespace kv
