#pragma once

#include "Arguments.h"

namespace kv::cli {

// The body of kelvara-cli move-offline (mode 0), move-online (1) and copy (2):
//   NAME ROOT... --project NAME... [--all]          (copy also: --to DIR)
// The search on the roots, the full scan of the side the job starts from (online for
// move-offline, offline otherwise), the listing of the named projects, then the move or copy
// job on the files that start checked (every listed file with --all). The job's console lines
// go to standard error; the status is kFailed when a failure was reported.
int runTransfer(const char* name, int mode, const Arguments& arguments);

} // namespace kv::cli
