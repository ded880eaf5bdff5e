// kelvara-cli copy ROOT... --project NAME... [--all] --to DIR: copies the named projects' offline
// media into project folders of DIR.

#include "Commands.h"
#include "TransferCommand.h"

namespace kv::cli {

int runCopy(const QStringList& args) {
    return runTransfer("copy", 2, args);
}

} // namespace kv::cli
