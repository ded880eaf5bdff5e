#include "core/media/BytePattern.h"
#include "core/media/MXFPatterns.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

using namespace kv;

namespace {

qsizetype plainFind(const BytePattern& p, const QByteArray& data) {
    for (qsizetype i = 0; i + p.length <= data.size(); ++i)
        if (std::memcmp(data.constData() + i, p.bytes, size_t(p.length)) == 0)
            return i;
    return -1;
}

// The search over a copy of the data in a block of exactly its size, so that a read past
// its end is one the address sanitizer sees (a QByteArray has room after its bytes).
qsizetype findInExactBlock(const BytePattern& p, const QByteArray& data) {
    const auto block = std::make_unique<char[]>(size_t(data.size()));
    std::memcpy(block.get(), data.constData(), size_t(data.size()));
    return p.findIn(block.get(), data.size());
}

// Random data of several sizes, the pattern placed at offsets near the ends of the blocks the
// search tests at once and at random ones, now and then behind a near miss (the anchor and
// confirming bytes without the rest) or before a second occurrence.
void expectPlainSearchResults(const BytePattern& p, std::mt19937& random) {
    const QByteArray pattern(reinterpret_cast<const char*>(p.bytes), p.length);
    QByteArray nearMiss = pattern;
    nearMiss[0] = char(nearMiss[0] ^ 0x55);
    for (const qsizetype size : {15, 16, 200, 1000, 75000}) {
        QByteArray data(size, '\0');
        for (char& c : data)
            c = char(random());
        EXPECT_EQ(findInExactBlock(p, data), plainFind(p, data)) << size;
        for (int trial = 0; trial < 300 && size >= p.length; ++trial) {
            QByteArray d = data;
            const qsizetype last = size - p.length;
            const qsizetype at = trial < 40 ? std::min(last, qsizetype(trial * 31 % 300))
                                            : qsizetype(random() % (last + 1));
            d.replace(at, p.length, pattern);
            if (trial % 3 == 0 && at >= p.length) {
                const qsizetype miss = qsizetype(random() % (at - p.length + 1));
                d.replace(miss, p.length, nearMiss);
            }
            if (trial % 5 == 0)
                d.replace(last, p.length, pattern);
            ASSERT_EQ(findInExactBlock(p, d), plainFind(p, d))
                << "size " << size << ", placed at " << at;
        }
    }
}

} // namespace

// The first whole occurrence, as a plain search finds it, with every width of search.
TEST(BytePattern, FindsTheFirstWholeOccurrenceAsAPlainSearchDoes) {
    for (const int width : {64, 32, 1}) {
        SCOPED_TRACE(width);
        BytePattern::limitWidthForTests(width);
        std::mt19937 random(3);
        for (const BytePattern& p : {MXFPatterns::kA, MXFPatterns::kB, MXFPatterns::kC})
            expectPlainSearchResults(p, random);
    }
    BytePattern::limitWidthForTests(64);
}
