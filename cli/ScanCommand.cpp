// kelvara-cli scan [--offline] [--no-create] ROOT...: the media folder search over the roots
// (making no offline folder with --no-create), then the full scan of one side over every media
// folder found; prints the side's project rows.

#include "Arguments.h"
#include "CliWindow.h"
#include "Commands.h"
#include "PathOutput.h"

#include "core/platform/NativePath.h"

#include <cstdio>

namespace kv::cli {

int runScan(const Arguments& arguments) {
    const QStringList& roots = arguments.operands;
    const int side = arguments.has("--offline") ? 1 : 0;
    if (roots.isEmpty())
        return usageError("scan");

    CliWindow window;
    if (const int status = window.setRoots("scan", roots); status != kOk)
        return status;
    window.findMediaFolders(!arguments.has("--no-create"));
    window.scan(side);
    if (window.stopped())
        return window.exitStatus();

    // Project names hold one character per byte: toLatin1 gives the file's bytes back.
    for (const ListRow& row : window.model.list(projectListOf(side)).rows()) {
        const QByteArray line = escapedField(row.cell(0).toLatin1()) + '\t' +
                                row.cell(1).toLatin1() + '\t' + row.cell(2).toLatin1() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::fflush(stdout);
    return window.exitStatus();
}

} // namespace kv::cli
