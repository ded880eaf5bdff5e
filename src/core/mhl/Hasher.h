#pragma once

#include "core/mhl/HashFormat.h"

#include <QByteArray>

#include <memory>

namespace kv::mhl {

// A streaming hash of one format: bytes go in through update, in as many pieces as they
// come; result gives the hash of all of them as a manifest writes it. A hasher is used once.
class Hasher {
public:
    virtual ~Hasher() = default;

    virtual HashFormat format() const = 0;
    virtual void update(const char* data, qsizetype size) = 0;
    // The hash of every byte given so far: lower-case hex of the canonical (big-endian)
    // form, or the C4 id for c4.
    virtual QByteArray result() = 0;

    void update(const QByteArray& bytes) { update(bytes.constData(), bytes.size()); }

    static std::unique_ptr<Hasher> create(HashFormat format);
};

} // namespace kv::mhl
