#include "core/media/BytePattern.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KV_PATTERN_AVX2 1
#endif

namespace kv {

namespace {

// Whether the whole pattern stands at data[start].
bool matchesAt(const BytePattern& p, const char* data, qsizetype start) {
    return static_cast<unsigned char>(data[start + p.confirm]) == p.bytes[p.confirm] &&
           std::memcmp(data + start, p.bytes, size_t(p.length)) == 0;
}

// The starts from `from` on, found by memchr on the anchor byte.
qsizetype findByAnchor(const BytePattern& p, const char* data, qsizetype from,
                       qsizetype lastStart) {
    const unsigned char key = p.bytes[p.anchor];
    const char* const end = data + lastStart + p.anchor + 1;
    while (from <= lastStart) {
        const char* const at = data + from + p.anchor;
        const void* hit = std::memchr(at, key, size_t(end - at));
        if (!hit)
            return -1;
        const qsizetype start = static_cast<const char*>(hit) - p.anchor - data;
        if (matchesAt(p, data, start))
            return start;
        from = start + 1;
    }
    return -1;
}

#ifdef KV_PATTERN_AVX2
// The starts among thirty-two from data + i whose anchor and confirming bytes both match, as
// a mask of bits.
__attribute__((target("avx2"))) inline __m256i candidates(const BytePattern& p, const char* data,
                                                          qsizetype i, __m256i anchorByte,
                                                          __m256i confirmByte) {
    const auto* a = reinterpret_cast<const __m256i*>(data + i + p.anchor);
    const auto* c = reinterpret_cast<const __m256i*>(data + i + p.confirm);
    return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(a), anchorByte),
                            _mm256_cmpeq_epi8(_mm256_loadu_si256(c), confirmByte));
}

// The first of thirty-two starts from data + i, given as the bits of `hits`, where the whole
// pattern stands, or -1.
qsizetype firstMatch(const BytePattern& p, const char* data, qsizetype i, unsigned hits) {
    while (hits) {
        const qsizetype start = i + __builtin_ctz(hits);
        if (std::memcmp(data + start, p.bytes, size_t(p.length)) == 0)
            return start;
        hits &= hits - 1;
    }
    return -1;
}

// Thirty-two starts at a time: only those whose anchor and second byte both match are
// compared whole, which in data of evenly spread byte values is one start in 65,536. Four
// such groups are tested together, so that a stretch without candidates (nearly all of
// them) costs one branch for 128 starts.
__attribute__((target("avx2"))) qsizetype findWide(const BytePattern& p, const char* data,
                                                   qsizetype lastStart) {
    const __m256i anchorByte = _mm256_set1_epi8(char(p.bytes[p.anchor]));
    const __m256i confirmByte = _mm256_set1_epi8(char(p.bytes[p.confirm]));
    qsizetype i = 0;
    for (; i + 127 <= lastStart; i += 128) {
        const __m256i m0 = candidates(p, data, i, anchorByte, confirmByte);
        const __m256i m1 = candidates(p, data, i + 32, anchorByte, confirmByte);
        const __m256i m2 = candidates(p, data, i + 64, anchorByte, confirmByte);
        const __m256i m3 = candidates(p, data, i + 96, anchorByte, confirmByte);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m2, m3));
        if (_mm256_testz_si256(any, any))
            continue;
        const __m256i groups[4] = {m0, m1, m2, m3};
        for (int g = 0; g < 4; ++g) {
            const qsizetype start =
                firstMatch(p, data, i + 32 * g, unsigned(_mm256_movemask_epi8(groups[g])));
            if (start >= 0)
                return start;
        }
    }
    for (; i + 31 <= lastStart; i += 32) {
        const qsizetype start = firstMatch(
            p, data, i,
            unsigned(_mm256_movemask_epi8(candidates(p, data, i, anchorByte, confirmByte))));
        if (start >= 0)
            return start;
    }
    return findByAnchor(p, data, i, lastStart);
}
#endif

} // namespace

qsizetype BytePattern::findIn(const char* data, qsizetype size) const {
    if (size < length)
        return -1;
#ifdef KV_PATTERN_AVX2
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        return findWide(*this, data, size - length);
#endif
    return findByAnchor(*this, data, 0, size - length);
}

} // namespace kv
