// kelvara-cli move-online ROOT... --project NAME... [--all]: moves the named projects' offline
// media back into their media folders.

#include "Commands.h"
#include "TransferCommand.h"

namespace kv::cli {

int runMoveOnline(const Arguments& arguments) {
    return runTransfer("move-online", 1, arguments);
}

} // namespace kv::cli
