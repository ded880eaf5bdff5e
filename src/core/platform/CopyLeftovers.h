#pragma once

#include <QString>
#include <QStringList>

namespace kv::platform {

// Removes from a folder the hidden copies that runs of Kelvara stopped while writing
// (".kelvara-copy-PID-N.part") and that nobody writes any more: the process that wrote one is
// gone from this machine and no process holds its lock. A copy that a live process (or a run
// on another machine sharing the volume) writes is never touched. The names removed.
QStringList removeCopyLeftovers(const QString& folder);

} // namespace kv::platform
