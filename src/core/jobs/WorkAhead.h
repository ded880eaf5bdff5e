#pragma once

#include "core/base/OrderedWork.h"

#include <functional>
#include <stdexcept>
#include <unordered_map>

namespace kv {

// Tasks started ahead of need, whose results a job takes in any order: each submit gives a
// ticket, and take(ticket) waits for that task's result. Results that finish before they are
// wanted are kept until taken. (OrderedWork underneath keeps the tasks in flight on its
// bounded pool.) A walk of a folder tree lists the folders it will reach next while it works
// on the one it has, and takes their listings in its own depth-first order.
//
// One job thread submits and takes. Every ticket is taken at most once; the destructor waits
// for the tasks still running, so a task should give up early once the job is cancelled.
// Tasks should not throw: an exception comes out of the take() that meets its result, which
// may be the take of a later ticket.
template <typename Result> class WorkAhead {
public:
    using Ticket = quint64;

    explicit WorkAhead(int maxInFlight) : work(maxInFlight) {}

    Ticket submit(std::function<Result()> task) {
        work.submit(std::move(task));
        return submitted++;
    }

    Result take(Ticket ticket) {
        if (const auto kept = held.find(ticket); kept != held.end()) {
            Result r = std::move(kept->second);
            held.erase(kept);
            return r;
        }
        if (ticket < taken || ticket >= submitted)
            throw std::logic_error("WorkAhead: a ticket taken twice, or never given");
        for (;;) {
            const Ticket next = taken++;
            Result r = work.takeNext();
            if (next == ticket)
                return r;
            held.emplace(next, std::move(r));
        }
    }

private:
    OrderedWork<Result> work;
    Ticket submitted = 0;
    Ticket taken = 0; // results handed over by the OrderedWork so far
    std::unordered_map<Ticket, Result> held;
};

} // namespace kv
