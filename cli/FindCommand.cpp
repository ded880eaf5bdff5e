// kelvara-cli find [--no-create] ROOT...: the media folder search of the window, over the given
// roots; with --no-create it makes no offline folder.

#include "Arguments.h"
#include "CliWindow.h"
#include "Commands.h"
#include "PathOutput.h"

#include "core/platform/NativePath.h"

#include <cstdio>

namespace kv::cli {

int runFind(const QStringList& args) {
    Arguments arguments;
    if (const int status =
            parseArguments("find", args, {QStringLiteral("--no-create")}, {}, arguments);
        status != kOk)
        return status;
    const QStringList& roots = arguments.operands;
    if (roots.isEmpty())
        return usageError("find");

    CliWindow window;
    window.makeOfflineFolders = !arguments.has("--no-create");
    if (const int status = window.setRoots("find", roots); status != kOk)
        return status;
    window.findMediaFolders();

    const CheckListModel& found = window.model.list(ListId::MediaFolders);
    for (int r = 0; r < found.count(); ++r) {
        const ListRow& row = found.row(r);
        std::printf("%s\t%s\n", pathField(row.cell(0)).constData(),
                    pathField(row.cell(1)).constData());
    }
    std::fflush(stdout);
    return window.failed ? kFailed : kOk;
}

} // namespace kv::cli
