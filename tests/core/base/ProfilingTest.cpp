/*
 * Tests a profiler that times named operations, which may nest, on a clock the fixture replaces,
 * keeping a run count and a time total per name while ignoring case. Each test sets the fixture's
 * now value between ProfileStart and ProfileEnd calls, then reads figures, openOperations and
 * errorLog.
 */
#include "core/base/Profiling.h"

#include <gtest/gtest.h>

using namespace Profiling;

namespace {

class ProfilingTest : public ::testing::Test {
protected:
    // Clearing first keeps an earlier test's figures out, and the clock lambda reads now at every
    // call, so a test moves time just by assigning to it.
    void SetUp() override {
        clearForTests();
        setClockForTests([this] { return now; });
    }
    void TearDown() override {
        // An empty function gives the profiler back its own clock before the store is cleared.
        setClockForTests({});
        clearForTests();
    }
    double now = 0;
};

// A runs from 0 to 300 and B from 100 to 250, and B's 150 is taken out of A's 300, leaving 150 for
// each; the clock values count as microseconds unchanged.
TEST_F(ProfilingTest, NestedOperationsCountOnlyTheirOwnTime) {
    now = 0;
    ProfileStart(QStringLiteral("A"));
    now = 100;
    ProfileStart(QStringLiteral("B"));
    now = 250;
    ProfileEnd(QStringLiteral("B"));
    now = 300;
    ProfileEnd(QStringLiteral("a")); // names ignore case
    EXPECT_EQ(figures(QStringLiteral("A")).count, 1);
    EXPECT_DOUBLE_EQ(figures(QStringLiteral("A")).totalMicroseconds, 150);
    EXPECT_EQ(figures(QStringLiteral("B")).count, 1);
    EXPECT_DOUBLE_EQ(figures(QStringLiteral("B")).totalMicroseconds, 150);
    EXPECT_TRUE(openOperations().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(ProfilingTest, StartingANameTwiceSumsBothRuns) {
    for (double start : {0.0, 1000.0}) {
        now = start;
        ProfileStart(QStringLiteral("Scan"));
        now = start + 40;
        ProfileEnd(QStringLiteral("Scan"));
    }
    EXPECT_EQ(figures(QStringLiteral("Scan")).count, 2);
    EXPECT_DOUBLE_EQ(figures(QStringLiteral("Scan")).totalMicroseconds, 80);
}

TEST_F(ProfilingTest, AMismatchedEndLogsItAndForgetsEveryOpenOperation) {
    ProfileStart(QStringLiteral("Outer"));
    ProfileStart(QStringLiteral("A"));
    ProfileEnd(QStringLiteral("B"));
    // Ending B while A is open writes one log entry: the open chain with the ended name, then a
    // line naming the call and the current operation, each ended by a carriage return (QChar 13).
    const QString expected = QStringLiteral("Outer > B > ") + QChar(13) +
                             QStringLiteral("-- ProfileEnd(\"B\") called. CurrentEvent = A") +
                             QChar(13);
    EXPECT_EQ(errorLog(), expected);
    EXPECT_TRUE(openOperations().isEmpty());

    // Later ends of the operations that were open find nothing to close.
    ProfileEnd(QStringLiteral("A"));
    ProfileEnd(QStringLiteral("Outer"));
    EXPECT_EQ(errorLog(), expected);
    // Outer still counts one run, although its end came after the stack was cleared.
    EXPECT_EQ(figures(QStringLiteral("Outer")).count, 1);
}

TEST_F(ProfilingTest, AnEndWithNothingOpenDoesNothing) {
    ProfileEnd(QStringLiteral("Nothing"));
    EXPECT_TRUE(errorLog().isEmpty());
    EXPECT_EQ(figures(QStringLiteral("Nothing")).count, 0);
}

} // namespace
