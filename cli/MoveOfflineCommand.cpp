// kelvara-cli move-offline ROOT... --project NAME... [--all]: moves the named projects' media
// offline, into the offline folders' project folders.

#include "Commands.h"
#include "TransferCommand.h"

namespace kv::cli {

int runMoveOffline(const QStringList& args) {
    return runTransfer("move-offline", 0, args);
}

} // namespace kv::cli
