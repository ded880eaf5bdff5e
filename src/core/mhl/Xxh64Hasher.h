/*
 * An XXH64 hasher that owns an xxHash state from construction until destruction.
 */
#pragma once

#include "core/mhl/Hasher.h"

#include <xxhash.h>

namespace kv::mhl {

// XXH64 with seed 0.
class Xxh64Hasher final : public Hasher {
public:
    Xxh64Hasher();
    ~Xxh64Hasher() override;
    Xxh64Hasher(const Xxh64Hasher&) = delete;
    // Copying is deleted because each object frees its own state pointer; two copies would free
    // the same state twice.
    Xxh64Hasher& operator=(const Xxh64Hasher&) = delete;

    HashFormat format() const override { return HashFormat::Xxh64; }
    using Hasher::update;
    void update(const char* data, qsizetype size) override;
    QByteArray result() override;

private:
    XXH64_state_t* mState;
};

} // namespace kv::mhl
