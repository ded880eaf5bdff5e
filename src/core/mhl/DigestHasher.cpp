/*
 * Wraps QCryptographicHash for MD5, SHA-1 and C4. Results are lowercase hex digests, except for
 * C4, which gives the C4 id of the SHA-512 digest.
 */
#include "core/mhl/DigestHasher.h"

#include "core/mhl/C4Id.h"

namespace kv::mhl {

namespace {

QCryptographicHash::Algorithm algorithmOf(HashFormat format) {
    switch (format) {
    case HashFormat::Md5:
        return QCryptographicHash::Md5;
    case HashFormat::Sha1:
        return QCryptographicHash::Sha1;
    // Every other format, C4 among them, hashes with SHA-512.
    default:
        return QCryptographicHash::Sha512;
    }
}

} // namespace

DigestHasher::DigestHasher(HashFormat format) : mFormat(format), mHash(algorithmOf(format)) {}

void DigestHasher::update(const char* data, qsizetype size) {
    mHash.addData(QByteArrayView(data, size));
}

QByteArray DigestHasher::result() {
    const QByteArray digest = mHash.result();
    return mFormat == HashFormat::C4 ? c4IdOfSha512(digest) : digest.toHex();
}

} // namespace kv::mhl
