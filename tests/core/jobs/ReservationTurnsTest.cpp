#include "core/jobs/ReservationTurns.h"

#include <QMutex>
#include <QThread>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Tasks started in shuffled order take their step in the order of their numbers; one that
// gives up before its step (3) passes its turn all the same, and nobody waits for ever.
TEST(ReservationTurns, StepsAreTakenInTheOrderOfTheTurns) {
    ReservationTurns turns;
    QMutex mutex;
    std::vector<int> order;
    std::vector<int> starts(12);
    for (int i = 0; i < 12; ++i)
        starts[size_t(i)] = i;
    std::shuffle(starts.begin(), starts.end(), std::mt19937(7));
    std::vector<std::unique_ptr<QThread>> threads;
    for (const int turn : starts) {
        threads.emplace_back(QThread::create([&, turn] {
            if (turn != 3) {
                turns.wait(quint64(turn));
                QMutexLocker lock(&mutex);
                order.push_back(turn);
            }
            turns.pass(quint64(turn));
        }));
        threads.back()->start();
        QThread::usleep(200);
    }
    for (auto& t : threads)
        ASSERT_TRUE(t->wait(10000));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11}));
}

} // namespace
