#pragma once

#include "core/media/ByteSource.h"

#include <QByteArray>

namespace kv {

// Another source with one block of it read ahead in a single read: reads that fall wholly
// inside the block are served from memory, all others go to the source. So a reader that
// asks for a few small pieces near the block (the first bytes of a file and its first search
// window; an OMF file's label, table of contents and value near its end) costs one read.
class PrefetchedByteSource : public ByteSource {
public:
    // Reads up to count bytes at offset (fewer past the source's end). A failed read leaves
    // no block: every read then goes to the source, which reports its own failure.
    PrefetchedByteSource(ByteSource& source, quint64 offset, qint64 count);

    quint64 size() const override { return source.size(); }
    qint64 readAt(quint64 offset, char* buffer, qint64 count) override;
    QString errorText() const override { return source.errorText(); }

private:
    ByteSource& source;
    quint64 blockStart = 0;
    QByteArray block;
};

} // namespace kv
