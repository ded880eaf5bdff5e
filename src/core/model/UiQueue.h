#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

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
//
// Items of one kind that follow each other (a job's console lines) gather into one batch
// while the batch is the last update waiting: the UI thread then takes a run of thousands of
// lines as one update, in its place in the order.
class UiQueue : public QObject {
    Q_OBJECT
public:
    UiQueue();

    // Callable from any thread; `context` lives on the UI thread. An update `now` runs on the
    // next pass of the UI thread's event loop, with those made before it, without gathering.
    void post(QObject* context, std::function<void()> update, bool now = false);
    // On the UI thread: runs every update made so far.
    void flush();

    // A batch of items, delivered by `run` on the UI thread.
    class Batch {
    public:
        virtual ~Batch() = default;
        virtual void run() = 0;
    };
    // Callable from any thread: when the last update waiting is a batch of `kind` for
    // `context`, calls `add` with it (under the queue's lock, so keep it short) and returns
    // true; otherwise returns false, and the caller posts a new batch.
    bool addToLastBatch(QObject* context, const void* kind, const std::function<void(Batch&)>& add);
    void postBatch(QObject* context, const void* kind, std::shared_ptr<Batch> batch);

    // How long a job thread's updates gather before they run.
    static constexpr int kGatherMilliseconds = 20;

Q_SIGNALS:
    // On the UI thread, once the updates that a flush took have all run: a display that
    // shows only the latest state of what they changed draws it then.
    void drained();

private:
    struct Update {
        QPointer<QObject> context;
        std::function<void()> run;
        const void* kind = nullptr; // a batch's kind, or null
        std::shared_ptr<Batch> batch;
    };
    void enqueue(Update update, bool now);

    QMutex mutex;
    std::deque<Update> pending; // guarded by mutex
    bool gathering = false;     // guarded by mutex: the gather timer will run them
    bool flushQueued = false;   // guarded by mutex: a queued call will run them
    std::deque<Update> running; // UI thread only: taken from pending, not run yet
    QTimer gather;
};

} // namespace kv
