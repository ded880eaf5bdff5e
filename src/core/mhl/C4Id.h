#pragma once

#include <QByteArray>

namespace kv::mhl {

// The C4 id of bytes: their SHA-512 read as one big-endian 512-bit number, written in base
// 58 ("123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz"), left-padded with "1"
// to 88 digits and prefixed "c4": always 90 characters.
QByteArray c4Id(const QByteArray& bytes);

// The same from the 64 bytes of a SHA-512 digest.
QByteArray c4IdOfSha512(const QByteArray& digest);

} // namespace kv::mhl
