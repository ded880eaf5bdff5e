#include "core/media/PrefetchedByteSource.h"

#include <algorithm>
#include <cstring>

namespace kv {

PrefetchedByteSource::PrefetchedByteSource(ByteSource& source, quint64 offset, qint64 count)
    : source(source), blockStart(offset) {
    const quint64 fileSize = source.size();
    if (count <= 0 || offset >= fileSize)
        return;
    count = qint64(std::min(quint64(count), fileSize - offset));
    block.resize(count);
    const qint64 got = source.readAt(offset, block.data(), count);
    block.resize(got > 0 ? got : 0);
}

qint64 PrefetchedByteSource::readAt(quint64 offset, char* buffer, qint64 count) {
    if (count <= 0)
        return 0;
    const quint64 blockEnd = blockStart + quint64(block.size());
    const quint64 fileSize = source.size();
    // Inside the block, or reaching past the block only where the file ends too.
    if (offset >= blockStart && offset <= blockEnd &&
        (offset + quint64(count) <= blockEnd || blockEnd >= fileSize)) {
        const qint64 n = qint64(std::min(quint64(count), blockEnd - offset));
        std::memcpy(buffer, block.constData() + (offset - blockStart), size_t(n));
        return n;
    }
    return source.readAt(offset, buffer, count);
}

} // namespace kv
