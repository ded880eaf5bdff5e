#pragma once

#include <QMutex>
#include <QSet>
#include <QWaitCondition>

namespace kv {

// Lets tasks running together take one step in the order of their numbers (0, 1, 2, ...):
// task n waits until every task before it has passed its turn. A task passes its turn once,
// whether or not it took the step (one that failed before it passes it all the same), so that
// no later task waits for ever.
class ReservationTurns {
public:
    void wait(quint64 turn) {
        QMutexLocker lock(&mutex);
        while (next < turn)
            moved.wait(&mutex);
    }
    void pass(quint64 turn) {
        QMutexLocker lock(&mutex);
        if (turn < next)
            return;
        passed.insert(turn);
        while (passed.remove(next))
            ++next;
        moved.wakeAll();
    }

private:
    QMutex mutex;
    QWaitCondition moved;
    QSet<quint64> passed;
    quint64 next = 0;
};

} // namespace kv
