/*
 * Lookups over the per-file records of a history that has been read.
 */
#include "core/mhl/History.h"

namespace kv::mhl {

// Returns the first hash of that format; the reader keeps at most one per format.
std::optional<QByteArray> RecordedFile::hash(HashFormat format) const {
    for (const HashValue& value : hashes)
        if (value.format == format)
            return value.text;
    return std::nullopt;
}

QList<HashFormat> RecordedFile::formats() const {
    QList<HashFormat> list;
    for (const HashValue& value : hashes)
        list << value.format;
    return list;
}

// The pointer is into files, so it stays valid only while files is not changed.
const RecordedFile* History::find(const QString& relativePath) const {
    const auto it = index.constFind(relativePath);
    return it == index.constEnd() ? nullptr : &files[*it];
}

} // namespace kv::mhl
