// kelvara-cli find [--no-create] ROOT...: the media folder search of the window, over the given
// roots.

#include "Arguments.h"
#include "CliWindow.h"
#include "Commands.h"
#include "PathOutput.h"

#include "core/platform/NativePath.h"

#include <cstdio>

namespace kv::cli {

int runFind(const Arguments& arguments) {
    const QStringList& roots = arguments.operands;
    if (roots.isEmpty())
        return usageError("find");

    CliWindow window;
    // setRoots reports its own failure; its status is returned unchanged, before any search runs.
    if (const int status = window.setRoots("find", roots); status != kOk)
        return status;
    // The argument is true unless --no-create was given, so by default the offline folders are
    // made.
    window.findMediaFolders(!arguments.has("--no-create"));
    // When the window has stopped, no rows are printed and the window's status is returned.
    if (window.stopped())
        return window.exitStatus();

    const CheckListModel& found = window.model.list(ListId::MediaFolders);
    for (int r = 0; r < found.count(); ++r) {
        const ListRow& row = found.row(r);
        // The second field may be empty, for a media folder whose offline folder could not be
        // made.
        std::printf("%s\t%s\n", pathField(row.cell(0)).constData(),
                    pathField(row.cell(1)).constData());
    }
    std::fflush(stdout);
    return window.exitStatus();
}

} // namespace kv::cli
