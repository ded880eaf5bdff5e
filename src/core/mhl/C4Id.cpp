#include "core/mhl/C4Id.h"

#include <QCryptographicHash>

#include <array>

namespace kv::mhl {

namespace {

constexpr char kAlphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
constexpr int kDigits = 88;

} // namespace

QByteArray c4IdOfSha512(const QByteArray& digest) {
    // Long division of the big-endian number by 58, one digit per pass, least significant
    // digit first; 58^88 exceeds 2^512, so 88 passes take every digit.
    std::array<unsigned char, 64> number{};
    for (qsizetype i = 0; i < digest.size() && i < qsizetype(number.size()); ++i)
        number[size_t(i)] = static_cast<unsigned char>(digest[i]);
    QByteArray id(2 + kDigits, '1');
    id[0] = 'c';
    id[1] = '4';
    for (int digit = kDigits - 1; digit >= 0; --digit) {
        unsigned remainder = 0;
        for (unsigned char& byte : number) {
            const unsigned value = (remainder << 8) | byte;
            byte = static_cast<unsigned char>(value / 58);
            remainder = value % 58;
        }
        id[2 + digit] = kAlphabet[remainder];
    }
    return id;
}

QByteArray c4Id(const QByteArray& bytes) {
    return c4IdOfSha512(QCryptographicHash::hash(bytes, QCryptographicHash::Sha512));
}

} // namespace kv::mhl
