#include "TransferCommand.h"

#include "Arguments.h"
#include "CliWindow.h"
#include "Commands.h"

#include "core/platform/FolderAccess.h"
#include "core/platform/NativePath.h"

#include <cstdio>

namespace kv::cli {

int runTransfer(const char* name, int mode, const Arguments& arguments) {
    const QStringList projects = arguments.valuesOf("--project");
    const QStringList to = arguments.valuesOf("--to");
    if (arguments.operands.isEmpty() || projects.isEmpty() || (mode == 2 && to.size() != 1))
        return usageError(name);

    QString destFolder;
    if (mode == 2) {
        destFolder = absoluteFolder(to.first());
        if (destFolder.isEmpty() || !FileUtilities::DirectoryExists(destFolder)) {
            std::fprintf(stderr, "kelvara-cli %s: not a folder: %s\n", name,
                         platform::toNative(to.first()).constData());
            return kUsage;
        }
    }

    CliWindow window;
    const int side = mode == 0 ? 0 : 1;
    if (const int status = window.listProjects(name, arguments.operands, side, projects);
        status != kOk)
        return status;
    window.transfer(mode, arguments.has("--all"), destFolder);
    return window.exitStatus();
}

} // namespace kv::cli
