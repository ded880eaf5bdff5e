#pragma once

#include "core/mhl/Hasher.h"

#include <xxhash.h>

namespace kv::mhl {

// XXH3 in its 64-bit ("xxh3") or its 128-bit ("xxh128") width, seed 0.
class Xxh3Hasher final : public Hasher {
public:
    explicit Xxh3Hasher(HashFormat width);
    ~Xxh3Hasher() override;
    Xxh3Hasher(const Xxh3Hasher&) = delete;
    Xxh3Hasher& operator=(const Xxh3Hasher&) = delete;

    HashFormat format() const override { return mFormat; }
    using Hasher::update;
    void update(const char* data, qsizetype size) override;
    QByteArray result() override;

private:
    HashFormat mFormat;
    XXH3_state_t* mState;
};

} // namespace kv::mhl
