#include "core/media/BytePattern.h"
#include "core/media/MXFPatterns.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace kv;

namespace {

qsizetype naiveFind(const BytePattern& p, const QByteArray& data) {
    for (qsizetype i = 0; i + p.length <= data.size(); ++i)
        if (std::memcmp(data.constData() + i, p.bytes, size_t(p.length)) == 0)
            return i;
    return -1;
}

} // namespace

// The first occurrence wherever it lies against the blocks the search tests at once (starts
// of 32 and 128 bytes, the tail after the last whole block, the very end), behind near
// misses that share the anchor and confirming bytes, and in data that ends early.
TEST(BytePattern, FindsTheFirstWholeOccurrenceAsAPlainSearchDoes) {
    std::mt19937 random(3);
    for (const BytePattern& p : {MXFPatterns::kA, MXFPatterns::kB, MXFPatterns::kC}) {
        const QByteArray pattern(reinterpret_cast<const char*>(p.bytes), p.length);
        QByteArray nearMiss = pattern;
        nearMiss[0] = char(nearMiss[0] ^ 0x55); // anchor and confirming byte still in place
        for (const qsizetype size :
             {qsizetype(15), qsizetype(16), qsizetype(200), qsizetype(1000), qsizetype(75000)}) {
            QByteArray data(size, '\0');
            for (char& c : data)
                c = char(random());
            EXPECT_EQ(p.findIn(data.constData(), data.size()), naiveFind(p, data)) << size;
            for (int trial = 0; trial < 300 && size >= p.length; ++trial) {
                QByteArray d = data;
                const qsizetype last = size - p.length;
                const qsizetype at = trial < 40 ? std::min(last, qsizetype(trial * 31 % 300))
                                                : qsizetype(random() % (last + 1));
                d.replace(at, p.length, pattern);
                if (trial % 3 == 0 && at > 0) {
                    const qsizetype miss = qsizetype(random() % at);
                    if (miss + p.length <= at)
                        d.replace(miss, p.length, nearMiss);
                }
                if (trial % 5 == 0) // a later occurrence too
                    d.replace(last, p.length, pattern);
                ASSERT_EQ(p.findIn(d.constData(), d.size()), naiveFind(p, d))
                    << "size " << size << ", placed at " << at;
            }
        }
    }
}
