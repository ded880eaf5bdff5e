#pragma once

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>

namespace kv {

// Keeps several independent tasks of a job in flight at once, and hands their results back
// to the job in the order the tasks were submitted. On a network volume every file system
// call waits a round trip while the storage could answer many; with the calls of several
// files in flight the job moves at the speed of the storage, while what it does with the
// results (console lines, dictionaries, numbering, progress) stays exactly what doing them
// one at a time gives.
//
// Where the tasks turn out to be quick (a local disk answering from its cache), they run on
// the job's thread as they are submitted: a pool would only add its hand-over to each. The
// measure is the tasks' own duration, so a job switches as the storage it reaches changes.
//
// One job thread submits and takes; the tasks run on the pool's threads (or inline) and must
// not touch what the job thread changes meanwhile. A task's exception is rethrown by the
// takeNext() that hands back its result. The destructor waits for the tasks still running.
template <typename Result> class OrderedWork {
public:
    static constexpr int kDefaultInFlight = 16;

    explicit OrderedWork(int maxInFlight = kDefaultInFlight) { setMaxInFlight(maxInFlight); }
    ~OrderedWork() { pool.waitForDone(); }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    void setMaxInFlight(int n) {
        limit = std::max(1, n);
        pool.setMaxThreadCount(limit);
    }
    int maxInFlight() const { return limit; }

    // Tasks submitted whose results have not been taken yet.
    int pending() const { return int(slots.size()); }
    bool empty() const { return slots.empty(); }
    // As many tasks are pending as may be: take the oldest before submitting another.
    bool full() const { return pending() >= limit; }
    // Whether tasks run on the job's thread now (they have been quick).
    bool runsInline() const { return inlineMode; }

    // Starts a task. A job keeps at most maxInFlight() pending by taking the oldest result
    // while full(); more would only queue for the pool.
    template <typename Task> void submit(Task&& task) {
        if (inlineMode || limit == 1) {
            // Run at once: its result waits in its slot, with no hand-over to set up.
            Slot& slot = slots.emplace_back();
            const auto started = std::chrono::steady_clock::now();
            try {
                if constexpr (std::is_void_v<Result>) {
                    task();
                    slot.value.emplace(true);
                } else {
                    slot.value.emplace(task());
                }
            } catch (...) {
                slot.error = std::current_exception();
            }
            note(std::chrono::steady_clock::now() - started);
            return;
        }
        auto promise = std::make_shared<std::promise<Result>>();
        slots.push_back(Slot{promise->get_future(), std::nullopt, nullptr});
        pool.start([this, task = std::function<Result()>(std::forward<Task>(task)), promise] {
            run(task, *promise);
        });
    }

    // The oldest pending task's result, once it has finished.
    Result takeNext() {
        Slot next = std::move(slots.front());
        slots.pop_front();
        if (next.error)
            std::rethrow_exception(next.error);
        if (next.future.valid())
            return next.future.get();
        if constexpr (!std::is_void_v<Result>)
            return std::move(*next.value);
    }

    // Tasks quicker than this on average run inline; slower than kPoolAbove, on the pool.
    static constexpr std::chrono::microseconds kInlineBelow{100};
    static constexpr std::chrono::microseconds kPoolAbove{300};

private:
    // A pending task: its future while it runs on the pool, or its result (or exception)
    // once it ran inline.
    using Value = std::conditional_t<std::is_void_v<Result>, bool, Result>;
    struct Slot {
        std::future<Result> future;
        std::optional<Value> value;
        std::exception_ptr error;
    };

    void run(const std::function<Result()>& task, std::promise<Result>& promise) {
        const auto started = std::chrono::steady_clock::now();
        try {
            if constexpr (std::is_void_v<Result>) {
                task();
                promise.set_value();
            } else {
                promise.set_value(task());
            }
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
        note(std::chrono::steady_clock::now() - started);
    }

    // A running average of the tasks' durations, with some hysteresis between the modes.
    void note(std::chrono::steady_clock::duration took) {
        const double us = std::chrono::duration<double, std::micro>(took).count();
        double average = averageMicroseconds.load();
        average = average < 0 ? us : average * 0.75 + us * 0.25;
        averageMicroseconds = average;
        if (average < double(kInlineBelow.count()))
            inlineMode = true;
        else if (average > double(kPoolAbove.count()))
            inlineMode = false;
    }

    int limit = kDefaultInFlight;
    std::atomic<bool> inlineMode{true};
    std::atomic<double> averageMicroseconds{-1};
    std::deque<Slot> slots;
    QThreadPool pool;
};

} // namespace kv
