// kelvara-cli move-offline ROOT... --project NAME... [--all]: moves the named projects' media
// offline, into the offline folders' project folders.

#include "Commands.h"
#include "TransferCommand.h"

namespace kv::cli {

int runMoveOffline(const Arguments& arguments) {
    return runTransfer("move-offline", 0, arguments);
}

} // namespace kv::cli
