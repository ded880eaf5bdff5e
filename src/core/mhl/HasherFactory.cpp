/*
 * Picks the Hasher class for a format: xxh3 and xxh128 share one class that is told which to
 * produce, and c4, md5 and sha1 share a digest-based one.
 */
#include "core/mhl/DigestHasher.h"
#include "core/mhl/Hasher.h"
#include "core/mhl/Xxh3Hasher.h"
#include "core/mhl/Xxh64Hasher.h"

namespace kv::mhl {

std::unique_ptr<Hasher> Hasher::create(HashFormat format) {
    switch (format) {
    case HashFormat::Xxh64:
        return std::make_unique<Xxh64Hasher>();
    case HashFormat::Xxh3:
    case HashFormat::Xxh128:
        return std::make_unique<Xxh3Hasher>(format);
    case HashFormat::C4:
    case HashFormat::Md5:
    case HashFormat::Sha1:
        return std::make_unique<DigestHasher>(format);
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

} // namespace kv::mhl
