#pragma once

namespace kv {

// How many file system calls a job keeps in flight at once (OrderedWork's default bound).
// Tests set 1 to run a job one call after another, as the storage would see it without.
int callsInFlight();
// 0 restores the default.
void setCallsInFlightForTests(int n);

} // namespace kv
