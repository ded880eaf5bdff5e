#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QWaitCondition>

namespace kv {

// Lets tasks running together take one step in the order of their numbers (0, 1, 2, ...):
// task n waits until every task before it has passed its turn. A task passes its turn once,
// whether or not it took the step (one that failed before it passes it all the same), so that
// no later task waits for ever. Only the task whose turn has come is woken.
class ReservationTurns {
public:
    void wait(quint64 turn) {
        QMutexLocker lock(&mutex);
        if (next >= turn)
            return;
        QWaitCondition mine;
        waiting.insert(turn, &mine);
        while (next < turn)
            mine.wait(&mutex);
        waiting.remove(turn);
    }
    void pass(quint64 turn) {
        QMutexLocker lock(&mutex);
        if (turn < next)
            return;
        passed.insert(turn);
        const quint64 before = next;
        while (passed.remove(next))
            ++next;
        for (quint64 t = before + 1; t <= next; ++t)
            if (QWaitCondition* w = waiting.value(t))
                w->wakeOne();
    }

private:
    QMutex mutex;
    QHash<quint64, QWaitCondition*> waiting;
    QSet<quint64> passed;
    quint64 next = 0;
};

} // namespace kv
