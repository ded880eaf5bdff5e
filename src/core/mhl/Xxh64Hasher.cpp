/*
 * Wraps xxHash's streaming XXH64 state: creates and resets it with seed 0, feeds bytes, and
 * returns the canonical big-endian digest as 16 hex digits.
 */
#include "core/mhl/Xxh64Hasher.h"

#include <new>

namespace kv::mhl {

Xxh64Hasher::Xxh64Hasher() : mState(XXH64_createState()) {
    if (!mState)
        throw std::bad_alloc();
    // Without this reset the newly created state would hold no defined starting value.
    XXH64_reset(mState, 0);
}

Xxh64Hasher::~Xxh64Hasher() {
    XXH64_freeState(mState);
}

void Xxh64Hasher::update(const char* data, qsizetype size) {
    XXH64_update(mState, data, size_t(size));
}

QByteArray Xxh64Hasher::result() {
    XXH64_canonical_t canonical;
    XXH64_canonicalFromHash(&canonical, XXH64_digest(mState));
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest)
        .toHex();
}

} // namespace kv::mhl
