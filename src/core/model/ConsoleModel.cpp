/*
 * Keeps console lines packed in large char16_t blocks. appendLines copies each line's text and
 * then its path into room that reserve takes from the last block, and records the block, offset
 * and both lengths in an Entry. text, filePath and data rebuild QStrings from those spans through
 * slice. Blocks are only ever added and their arrays never move, so an Entry's block and offset
 * stay valid while the model lives.
 */
#include "core/model/ConsoleModel.h"

#include <algorithm>
#include <cstring>

namespace kv {

namespace {

// Characters of one block: 128 KB; a longer line gets a block of its own size.
constexpr quint32 kBlockChars = 64 * 1024;

} // namespace

ConsoleModel::ConsoleModel(QObject* parent) : QAbstractListModel(parent) {}

ConsoleModel::~ConsoleModel() = default;

int ConsoleModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ConsoleModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row());
    case FilePathRole:
        return filePath(index.row());
    case FailureRole:
        return isFailure(index.row());
    default:
        return {};
    }
}

char16_t* ConsoleModel::reserve(qsizetype length, quint32* block, quint32* offset) {
    // If the last block has 100 characters left and a 300-character line arrives, a new block of
    // kBlockChars starts and those 100 stay unused. A line longer than kBlockChars gets a block of
    // exactly its length.
    if (blocks.empty() || blocks.back().capacity - blocks.back().used < quint64(length)) {
        Block b;
        b.capacity = std::max<quint32>(kBlockChars, quint32(length));
        b.chars.reset(new char16_t[b.capacity]);
        blocks.push_back(std::move(b));
    }
    Block& b = blocks.back();
    *block = quint32(blocks.size() - 1);
    *offset = b.used;
    b.used += quint32(length);
    return b.chars.get() + *offset;
}

void ConsoleModel::appendLines(const ConsoleLines& lines) {
    if (lines.isEmpty())
        return;
    const int first = count();
    // One insertion covers the whole batch: with 10 rows and 3 new lines, rows 10 to 12 are
    // announced.
    beginInsertRows({}, first, first + int(lines.size()) - 1);
    for (const ConsoleLine& l : lines) {
        Entry e{};
        // Text and path share one reservation, back to back, so the path starts textLength
        // characters after the entry's offset.
        const qsizetype length = l.text.size() + l.filePath.size();
        char16_t* at = reserve(length, &e.block, &e.offset);
        std::memcpy(at, l.text.utf16(), size_t(l.text.size()) * sizeof(char16_t));
        std::memcpy(at + l.text.size(), l.filePath.utf16(),
                    size_t(l.filePath.size()) * sizeof(char16_t));
        e.textLength = quint32(l.text.size());
        e.pathLength = quint32(l.filePath.size());
        e.failure = l.failure ? 1 : 0;
        entries.push_back(e);
        textChars += length;
    }
    endInsertRows();
}

QString ConsoleModel::slice(const Entry& e, quint32 from, quint32 length) const {
    const char16_t* chars = blocks[e.block].chars.get() + e.offset + from;
    // The QString copies the characters out of the block, so the returned string does not depend
    // on the block.
    return QString(reinterpret_cast<const QChar*>(chars), qsizetype(length));
}

QString ConsoleModel::text(int row) const {
    const Entry& e = entries[size_t(row)];
    return slice(e, 0, e.textLength);
}

QString ConsoleModel::filePath(int row) const {
    const Entry& e = entries[size_t(row)];
    return slice(e, e.textLength, e.pathLength);
}

bool ConsoleModel::isFailure(int row) const {
    return entries[size_t(row)].failure != 0;
}

QStringList ConsoleModel::texts() const {
    QStringList out;
    out.reserve(count());
    for (int r = 0; r < count(); ++r)
        out << text(r);
    return out;
}

qint64 ConsoleModel::allocatedBytes() const {
    qint64 bytes = qint64(entries.size()) * qint64(sizeof(Entry));
    for (const Block& b : blocks)
        bytes += qint64(b.capacity) * qint64(sizeof(char16_t));
    return bytes;
}

} // namespace kv
