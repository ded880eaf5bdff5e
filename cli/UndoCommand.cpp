// kelvara-cli undo LOG [--dry-run]: moves the files a move job's log records as moved back
// where they came from.

#include "Arguments.h"
#include "CliWindow.h"
#include "Commands.h"

#include "core/jobs/UndoMovesThread.h"
#include "core/platform/NativePath.h"
#include "core/platform/SystemError.h"

#include <cstdio>

namespace kv::cli {

int runUndo(const Arguments& arguments) {
    if (arguments.operands.size() != 1)
        return usageError("undo");
    const QString& log = arguments.operands.first();
    // What the log holds decides before any job runs: a log that cannot be read, or one of a
    // copy job (which moved nothing), is a usage error.
    const UndoMovesThread::LogContents contents = UndoMovesThread::readLog(log);
    if (contents.error || contents.notALog) {
        std::fprintf(stderr, "kelvara-cli undo: not a job log: %s%s%s\n",
                     platform::toNative(log).constData(), contents.error ? ": " : "",
                     contents.error
                         ? platform::toNative(platform::systemErrorText(contents.error)).constData()
                         : "");
        return kUsage;
    }
    if (contents.moves.isEmpty() && contents.copies > 0) {
        std::fprintf(stderr,
                     "kelvara-cli undo: %s is the log of a copy job: a copy moved nothing, so "
                     "there is nothing to undo\n",
                     platform::toNative(log).constData());
        return kUsage;
    }
    CliWindow window;
    TransferOptions options;
    options.dryRun = arguments.has("--dry-run");
    window.undo(log, options);
    return window.exitStatus();
}

} // namespace kv::cli
