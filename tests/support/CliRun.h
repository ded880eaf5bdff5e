#pragma once

// Runs kelvara-cli from a test to its end. Header-only: KELVARA_CLI_PATH is defined for each
// test executable.

#include "support/CliProcess.h"

namespace kv::test {

// Runs kelvara-cli with the arguments as raw bytes (so that they need not be UTF-8) and
// returns its exit status and what it wrote. A `wrapper` (a program with its arguments, such
// as "prlimit --fsize=N") runs kelvara-cli in its turn.
inline CliResult runCli(const QList<QByteArray>& args, const QList<QByteArray>& wrapper = {}) {
    CliProcess process(args, wrapper);
    return process.wait();
}

} // namespace kv::test
