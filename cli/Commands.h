#pragma once

#include "Arguments.h"

namespace kv::cli {

struct Command;

// Exit statuses of the commands. A job cancelled by a signal ends the program with 128 + the
// signal's number, as a shell reports a program the signal ended.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// The commands' bodies, one file each, called with their parsed arguments; each returns the
// exit status.
int runName(const Arguments& arguments);
int runFind(const Arguments& arguments);
int runScan(const Arguments& arguments);
int runFiles(const Arguments& arguments);
int runMoveOffline(const Arguments& arguments);
int runMoveOnline(const Arguments& arguments);
int runCopy(const Arguments& arguments);
int runUndo(const Arguments& arguments);
int runMakeDemo(const Arguments& arguments);
int runVerify(const Arguments& arguments);
int runHelp(const Arguments& arguments);

// Prints the command's usage on standard error and returns kUsage.
int usageError(const Command& command);
int usageError(const char* name);

} // namespace kv::cli
