#pragma once

#include <QString>

namespace kv {

// What a move or copy job (or an undo) did, counted by the job as it reports each file: for
// the summary a command prints after it.
struct TransferResult {
    int done = 0;            // moved or copied (and verified)
    int alreadyBackedUp = 0; // copies found in the backup and re-verified instead
    int failed = 0;          // files that ended in a failure line
    QString logPath;         // the job's log; empty when none was written
};

} // namespace kv
