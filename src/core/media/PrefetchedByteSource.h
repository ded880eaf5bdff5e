#pragma once

#include "core/media/ByteSource.h"

#include <QByteArray>

namespace kv {

// Another source read in a few large reads instead of many small ones: one block is read
// ahead in a single read, and a read that falls outside it reads the aligned block of
// kBlockSize around it instead, kept for the reads after it. So a reader that asks for small
// pieces near one another (the first bytes of a file and its first search window; an OMF
// file's label, table of contents and value) costs a read or two.
class PrefetchedByteSource : public ByteSource {
public:
    static constexpr qint64 kBlockSize = 65536;

    // Reads up to count bytes at offset (fewer past the source's end). A failed read leaves
    // no block: the reads then go to the source, which reports its own failure.
    PrefetchedByteSource(ByteSource& source, quint64 offset, qint64 count);

    quint64 size() const override { return source.size(); }
    qint64 readAt(quint64 offset, char* buffer, qint64 count) override;
    QString errorText() const override { return source.errorText(); }

private:
    struct Block {
        quint64 start = 0;
        QByteArray bytes;
        bool load(ByteSource& source, quint64 offset, qint64 count);
        // Copies the bytes asked for when the block holds them (or all of them up to the
        // source's end): the number copied, or -1 when it does not.
        qint64 copy(quint64 offset, char* buffer, qint64 count, quint64 sourceSize) const;
    };

    ByteSource& source;
    Block first, recent;
};

} // namespace kv
