#include "core/model/UiQueue.h"

#include <QThread>

namespace kv {

UiQueue::UiQueue() {
    gather.setSingleShot(true);
    connect(&gather, &QTimer::timeout, this, &UiQueue::flush);
}

void UiQueue::post(QObject* context, std::function<void()> update, bool now) {
    enqueue(Update{context, std::move(update), nullptr, nullptr}, now);
}

bool UiQueue::addToLastBatch(QObject* context, const void* kind,
                             const std::function<void(Batch&)>& add) {
    QMutexLocker lock(&mutex);
    if (pending.empty())
        return false;
    Update& last = pending.back();
    if (!last.batch || last.kind != kind || last.context != context)
        return false;
    add(*last.batch);
    return true;
}

void UiQueue::postBatch(QObject* context, const void* kind, std::shared_ptr<Batch> batch) {
    enqueue(Update{context, {}, kind, std::move(batch)}, false);
}

void UiQueue::enqueue(Update update, bool now) {
    const bool onUiThread = QThread::currentThread() == thread();
    bool queueFlush = false, startGathering = false;
    {
        QMutexLocker lock(&mutex);
        pending.push_back(std::move(update));
        if (onUiThread || now) {
            queueFlush = !flushQueued;
            flushQueued = true;
        } else {
            startGathering = !gathering;
            gathering = true;
        }
    }
    if (queueFlush)
        QMetaObject::invokeMethod(this, &UiQueue::flush, Qt::QueuedConnection);
    if (startGathering) // the timer belongs to the UI thread: it is started there
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!gather.isActive())
                    gather.start(kGatherMilliseconds);
            },
            Qt::QueuedConnection);
}

void UiQueue::flush() {
    Q_ASSERT(QThread::currentThread() == thread());
    gather.stop();
    {
        QMutexLocker lock(&mutex);
        for (Update& u : pending)
            running.push_back(std::move(u));
        pending.clear();
        gathering = false;
        flushQueued = false;
    }
    if (running.empty())
        return;
    // One at a time from the shared list: an update that opens a message box (and so an
    // event loop of its own) lets the ones after it run there, still in their order.
    while (!running.empty()) {
        Update next = std::move(running.front());
        running.pop_front();
        if (!next.context)
            continue;
        if (next.batch)
            next.batch->run();
        else
            next.run();
    }
    Q_EMIT drained();
}

} // namespace kv
