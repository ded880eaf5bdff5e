// kelvara-cli copy ROOT... --project NAME... [--all] --to DIR: copies the named projects' offline
// media into project folders of DIR.

#include "Commands.h"
#include "TransferCommand.h"

namespace kv::cli {

int runCopy(const Arguments& arguments) {
    return runTransfer("copy", 2, arguments);
}

} // namespace kv::cli
