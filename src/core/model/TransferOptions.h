#pragma once

#include "core/mhl/HashFormat.h"
#include "core/model/TransferPlan.h"
#include "core/model/TransferResult.h"

#include <memory>
#include <optional>

namespace kv {

// How a move or copy job runs, beyond its mode and its files.
struct TransferOptions {
    // Plans only: the job decides every file as the real run would and fills `plan`, but
    // makes no folder, moves, copies and writes nothing (no log, no history).
    bool dryRun = false;
    std::shared_ptr<TransferPlan> plan;
    // Copies: each file is hashed as it is read, read back from the disk and hashed again,
    // and recorded in the ASC MHL history of the chosen folder. Off only for comparing what
    // that costs (kelvara-cli's hidden --no-verify).
    bool verify = true;
    // The hash of new copies; empty: the preference (kBackupSection, kHashFormatKey),
    // xxh64 unless it says xxh128.
    std::optional<mhl::HashFormat> hashFormat;
    // When set, the job counts there what it did (read once the job has ended).
    std::shared_ptr<TransferResult> result;

    static constexpr const char* kBackupSection = "Backup";
    static constexpr const char* kHashFormatKey = "HashFormat";
};

} // namespace kv
