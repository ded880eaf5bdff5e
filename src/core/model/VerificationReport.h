#pragma once

#include "core/model/BackupVerification.h"
#include "core/rules/ReportSnapshot.h"

namespace kv {

// The report of a backup's verification, printed or saved as the lists' reports are: a row for
// each fault of the history, then one for each file the history records ("File", "Result",
// "Size" in bytes as recorded, "Detail": the hashes that differ or the system's reason), with
// the folder and the counts in a last row.
ReportSnapshot verificationReport(const BackupVerification& verification);

} // namespace kv
