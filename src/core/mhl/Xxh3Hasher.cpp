/*
 * Wraps xxHash's streaming XXH3 state, which is created in the constructor and freed in the
 * destructor. The width chosen at construction picks the 64-bit or the 128-bit calls in every
 * method. result returns the lowercase hex of the digest's canonical form.
 */
#include "core/mhl/Xxh3Hasher.h"

#include <new>

namespace kv::mhl {

Xxh3Hasher::Xxh3Hasher(HashFormat width) : mFormat(width), mState(XXH3_createState()) {
    // Throws rather than keep a null state, so the other methods never have to check for one.
    if (!mState)
        throw std::bad_alloc();
    // The reset functions without a seed argument use seed 0.
    if (mFormat == HashFormat::Xxh128)
        XXH3_128bits_reset(mState);
    else
        XXH3_64bits_reset(mState);
}

Xxh3Hasher::~Xxh3Hasher() {
    XXH3_freeState(mState);
}

void Xxh3Hasher::update(const char* data, qsizetype size) {
    if (mFormat == HashFormat::Xxh128)
        XXH3_128bits_update(mState, data, size_t(size));
    else
        XXH3_64bits_update(mState, data, size_t(size));
}

QByteArray Xxh3Hasher::result() {
    if (mFormat == HashFormat::Xxh128) {
        XXH128_canonical_t canonical;
        // The canonical form is big-endian, so the hex is the same on every machine: 16 bytes give
        // 32 hex digits for xxh128, and 8 bytes give 16 for xxh3.
        XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(mState));
        return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest)
            .toHex();
    }
    XXH64_canonical_t canonical;
    XXH64_canonicalFromHash(&canonical, XXH3_64bits_digest(mState));
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest)
        .toHex();
}

} // namespace kv::mhl
