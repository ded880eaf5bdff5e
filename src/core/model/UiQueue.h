#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

namespace kv {

// Carries display updates to the UI thread and runs them there in the order they were made,
// whichever object each is for.
//
// A job thread's updates are gathered for a moment and run together: a job logging thousands
// of files a second would otherwise post an event (and wake the UI thread) for each, which
// cost it as long as moving its files. Updates made on the UI thread itself run on the next
// pass of its event loop, as a queued call would. Whoever reads what the updates change on
// the UI thread while a job runs, or once it ended, first runs those still waiting (`flush`).
// An update whose object is gone is dropped.
class UiQueue : public QObject {
public:
    UiQueue();

    // Callable from any thread; `context` lives on the UI thread. An update `now` runs on the
    // next pass of the UI thread's event loop, with those made before it, without gathering.
    void post(QObject* context, std::function<void()> update, bool now = false);
    // On the UI thread: runs every update made so far.
    void flush();

    // How long a job thread's updates gather before they run.
    static constexpr int kGatherMilliseconds = 20;

private:
    struct Update {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    QMutex mutex;
    std::deque<Update> pending; // guarded by mutex
    bool gathering = false;     // guarded by mutex: the gather timer will run them
    bool flushQueued = false;   // guarded by mutex: a queued call will run them
    std::deque<Update> running; // UI thread only: taken from pending, not run yet
    QTimer gather;
};

} // namespace kv
