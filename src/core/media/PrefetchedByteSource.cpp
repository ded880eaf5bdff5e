/*
 * Serves reads from two cached blocks. The first block is loaded once by the constructor, and the
 * recent block is replaced by whatever aligned 65536-byte block a read needs. A read is answered
 * from a block that holds all of it, or else from a freshly loaded aligned block, and only
 * otherwise is passed to the source.
 */
#include "core/media/PrefetchedByteSource.h"

#include <algorithm>
#include <cstring>

namespace kv {

bool PrefetchedByteSource::Block::load(ByteSource& source, quint64 offset, qint64 count) {
    // The block is reset before any check, so a load that fails or reads nothing leaves an empty
    // block that copy always refuses.
    start = offset;
    bytes.clear();
    const quint64 sourceSize = source.size();
    if (count <= 0 || offset >= sourceSize)
        return false;
    // The count is clamped to the source's end; for example, offset 60000 with count 75000 over
    // 100000 bytes loads 40000 bytes.
    count = qint64(std::min(quint64(count), sourceSize - offset));
    bytes.resize(count);
    const qint64 got = source.readAt(offset, bytes.data(), count);
    bytes.resize(got > 0 ? got : 0);
    return got > 0;
}

qint64 PrefetchedByteSource::Block::copy(quint64 offset, char* buffer, qint64 count,
                                         quint64 sourceSize) const {
    const quint64 end = start + quint64(bytes.size());
    // Inside the block, or reaching past it only where the source ends too.
    if (bytes.isEmpty() || offset < start || offset > end ||
        (offset + quint64(count) > end && end < sourceSize))
        return -1;
    const qint64 n = qint64(std::min(quint64(count), end - offset));
    std::memcpy(buffer, bytes.constData() + (offset - start), size_t(n));
    return n;
}

PrefetchedByteSource::PrefetchedByteSource(ByteSource& source, quint64 offset, qint64 count)
    : source(source) {
    first.load(source, offset, count);
}

qint64 PrefetchedByteSource::readAt(quint64 offset, char* buffer, qint64 count) {
    if (count <= 0)
        return 0;
    const quint64 sourceSize = source.size();
    if (offset >= sourceSize)
        return 0;
    // The first block is tried before the recent one.
    for (const Block* b : {&first, &recent})
        if (const qint64 n = b->copy(offset, buffer, count, sourceSize); n >= 0)
            return n;
    // The aligned block around the read, when the read fits in it.
    const quint64 aligned = offset - offset % quint64(kBlockSize);
    // A read that crosses an aligned boundary, such as 10 bytes at 65530, loads nothing and goes
    // straight to the source.
    if (offset + quint64(count) <= aligned + quint64(kBlockSize) &&
        recent.load(source, aligned, kBlockSize)) {
        if (const qint64 n = recent.copy(offset, buffer, count, sourceSize); n >= 0)
            return n;
    }
    return source.readAt(offset, buffer, count);
}

} // namespace kv
