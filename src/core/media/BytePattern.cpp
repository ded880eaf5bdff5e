#include "core/media/BytePattern.h"

#include <algorithm>
#include <atomic>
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
// How far ahead of the starts being tested the data is asked for: the bytes have just been
// read into a buffer larger than the first level cache, and the search runs faster than the
// processor fetches them on its own.
constexpr qsizetype kPrefetchAhead = 512;

// The starts among thirty-two from data + i whose anchor and confirming bytes both match, as
// a mask of bytes.
__attribute__((target("avx2"))) inline __m256i candidates(const BytePattern& p, const char* data,
                                                          qsizetype i, __m256i anchorByte,
                                                          __m256i confirmByte) {
    const auto* a = reinterpret_cast<const __m256i*>(data + i + p.anchor);
    const auto* c = reinterpret_cast<const __m256i*>(data + i + p.confirm);
    return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(a), anchorByte),
                            _mm256_cmpeq_epi8(_mm256_loadu_si256(c), confirmByte));
}

// The first of the starts from data + i given as the bits of `hits` where the whole pattern
// stands, or -1.
qsizetype firstMatch(const BytePattern& p, const char* data, qsizetype i, quint64 hits) {
    while (hits) {
        const qsizetype start = i + __builtin_ctzll(hits);
        if (std::memcmp(data + start, p.bytes, size_t(p.length)) == 0)
            return start;
        hits &= hits - 1;
    }
    return -1;
}

// The starts from i on, thirty-two at a time, then one by one.
__attribute__((target("avx2"))) qsizetype findWideFrom(const BytePattern& p, const char* data,
                                                       qsizetype i, qsizetype lastStart) {
    const __m256i anchorByte = _mm256_set1_epi8(char(p.bytes[p.anchor]));
    const __m256i confirmByte = _mm256_set1_epi8(char(p.bytes[p.confirm]));
    for (; i + 31 <= lastStart; i += 32) {
        const quint32 hits =
            quint32(_mm256_movemask_epi8(candidates(p, data, i, anchorByte, confirmByte)));
        if (const qsizetype start = firstMatch(p, data, i, hits); start >= 0)
            return start;
    }
    return findByAnchor(p, data, i, lastStart);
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
        _mm_prefetch(data + i + kPrefetchAhead, _MM_HINT_T0);
        _mm_prefetch(data + i + kPrefetchAhead + 64, _MM_HINT_T0);
        const __m256i m0 = candidates(p, data, i, anchorByte, confirmByte);
        const __m256i m1 = candidates(p, data, i + 32, anchorByte, confirmByte);
        const __m256i m2 = candidates(p, data, i + 64, anchorByte, confirmByte);
        const __m256i m3 = candidates(p, data, i + 96, anchorByte, confirmByte);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m2, m3));
        if (_mm256_testz_si256(any, any))
            continue;
        const __m256i groups[4] = {m0, m1, m2, m3};
        for (int g = 0; g < 4; ++g) {
            const quint32 hits = quint32(_mm256_movemask_epi8(groups[g]));
            if (const qsizetype start = firstMatch(p, data, i + 32 * g, hits); start >= 0)
                return start;
        }
    }
    return findWideFrom(p, data, i, lastStart);
}

// The same with sixty-four starts to a comparison, where the processor has them: the second
// comparison is made only where the first matched, and the result is the mask itself.
__attribute__((target("avx512f,avx512bw"))) qsizetype
findWider(const BytePattern& p, const char* data, qsizetype lastStart) {
    const __m512i anchorByte = _mm512_set1_epi8(char(p.bytes[p.anchor]));
    const __m512i confirmByte = _mm512_set1_epi8(char(p.bytes[p.confirm]));
    const qsizetype anchor = p.anchor, confirm = p.confirm;
    const auto candidates = [=](qsizetype i) __attribute__((target("avx512f,avx512bw"))) {
        const __mmask64 anchors =
            _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(data + i + anchor), anchorByte);
        return _mm512_mask_cmpeq_epi8_mask(anchors, _mm512_loadu_si512(data + i + confirm),
                                           confirmByte);
    };
    qsizetype i = 0;
    for (; i + 127 <= lastStart; i += 128) {
        _mm_prefetch(data + i + kPrefetchAhead, _MM_HINT_T0);
        _mm_prefetch(data + i + kPrefetchAhead + 64, _MM_HINT_T0);
        const quint64 low = candidates(i);
        const quint64 high = candidates(i + 64);
        if ((low | high) == 0)
            continue;
        if (const qsizetype start = firstMatch(p, data, i, low); start >= 0)
            return start;
        if (const qsizetype start = firstMatch(p, data, i + 64, high); start >= 0)
            return start;
    }
    return findWideFrom(p, data, i, lastStart);
}
#endif

} // namespace

namespace {

std::atomic<int> widthLimit{64};

// Starts tested at once on this processor, within the limit tests may set.
int searchWidth() {
#ifdef KV_PATTERN_AVX2
    static const int supported = __builtin_cpu_supports("avx512bw") ? 64
                                 : __builtin_cpu_supports("avx2")   ? 32
                                                                    : 1;
    return std::min(supported, widthLimit.load(std::memory_order_relaxed));
#else
    return 1;
#endif
}

} // namespace

void BytePattern::limitWidthForTests(int starts) {
    widthLimit = starts;
}

qsizetype BytePattern::findIn(const char* data, qsizetype size) const {
    if (size < length)
        return -1;
#ifdef KV_PATTERN_AVX2
    switch (searchWidth()) {
    case 64:
        return findWider(*this, data, size - length);
    case 32:
        return findWide(*this, data, size - length);
    default:
        break;
    }
#endif
    return findByAnchor(*this, data, 0, size - length);
}

} // namespace kv
