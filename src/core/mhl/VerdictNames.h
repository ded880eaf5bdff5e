#pragma once

#include "core/mhl/History.h"
#include "core/mhl/HistoryVerifier.h"

namespace kv::mhl {

// The words for what a verification found, as kelvara-cli verify prints them and the
// verification report shows them: "missing", "size changed", "hash failed", "unreadable",
// "ok"; and for a fault of the history itself: "chain unreadable", "manifest missing",
// "manifest unreadable", "manifest changed", "unsafe path".
const char* verdictName(FileVerdict::Status status);
const char* problemName(HistoryProblem::Kind kind);

} // namespace kv::mhl
