/*
 * Feeds one byte stream to one hasher per distinct format and collects their results in the order
 * those formats were first given.
 */
#include "core/mhl/MultiHasher.h"

namespace kv::mhl {

MultiHasher::MultiHasher(const QList<HashFormat>& formats) {
    QList<HashFormat> seen;
    for (const HashFormat format : formats) {
        // A repeated format is skipped, so each hash is computed only once and results holds one
        // value per format.
        if (seen.contains(format))
            continue;
        seen << format;
        mHashers.push_back(Hasher::create(format));
    }
}

void MultiHasher::update(const char* data, qsizetype size) {
    for (const auto& hasher : mHashers)
        hasher->update(data, size);
}

// Pairs each hasher's result with its format, in the order the hashers were created.
QList<HashValue> MultiHasher::results() {
    QList<HashValue> values;
    for (const auto& hasher : mHashers)
        values << HashValue{hasher->format(), hasher->result()};
    return values;
}

} // namespace kv::mhl
