#pragma once

#include "core/mhl/Hasher.h"

#include <QCryptographicHash>

namespace kv::mhl {

// MD5 or SHA-1 ("md5", "sha1"), and SHA-512 under C4 ("c4": the C4 id of the bytes).
class DigestHasher final : public Hasher {
public:
    explicit DigestHasher(HashFormat format);

    HashFormat format() const override { return mFormat; }
    using Hasher::update;
    void update(const char* data, qsizetype size) override;
    QByteArray result() override;

private:
    HashFormat mFormat;
    QCryptographicHash mHash;
};

} // namespace kv::mhl
