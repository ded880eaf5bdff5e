#pragma once

#include "core/mhl/HashFormat.h"
#include "core/mhl/Hasher.h"

#include <memory>
#include <vector>

namespace kv::mhl {

// Several hashers fed the same bytes, for hashing a file once in every format a history
// holds for it (or while copying it).
class MultiHasher {
public:
    // Each format once, in the order given; a repeated format counts once.
    explicit MultiHasher(const QList<HashFormat>& formats);

    void update(const char* data, qsizetype size);
    // Each format's hash, in the order of the formats.
    QList<HashValue> results();

private:
    std::vector<std::unique_ptr<Hasher>> mHashers;
};

} // namespace kv::mhl
