#pragma once

#include "core/mhl/History.h"
#include "core/mhl/HistoryVerifier.h"

#include <QString>

namespace kv {

// What the last verification of a backup folder found: the folder's ASC MHL history as read
// and every recorded file's verdict. Kept by the window state for its report and for
// kelvara-cli verify.
struct BackupVerification {
    QString root; // the backup folder, ending with "/"
    mhl::History history;
    mhl::VerifyResult result;

    bool allMatch() const { return history.found && result.allMatch(history); }
};

} // namespace kv
