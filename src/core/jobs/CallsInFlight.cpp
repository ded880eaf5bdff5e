/*
 * Gives the number of file system calls a job keeps in flight: a positive test override, or else
 * OrderedWork's default.
 */
#include "core/jobs/CallsInFlight.h"

#include "core/base/OrderedWork.h"

#include <atomic>

namespace kv {

namespace {
std::atomic<int> forTests{0};
} // namespace

int callsInFlight() {
    const int n = forTests.load();
    return n > 0 ? n : OrderedWork<int>::kDefaultInFlight;
}

void setCallsInFlightForTests(int n) {
    forTests = n;
}

} // namespace kv
