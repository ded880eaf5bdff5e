// kelvara-cli scan [--offline] ROOT...: the media folder search over the roots, then the
// full scan of one side over every media folder found; prints the side's project rows.

#include "Arguments.h"
#include "CliWindow.h"
#include "Commands.h"

#include "platform/NativePath.h"

#include <cstdio>

namespace kv::cli {

int runScan(const QStringList& args) {
    const std::optional<Arguments> a = parseArguments("scan", args, {"--offline"});
    if (!a || a->operands.isEmpty())
        return usageError("scan");
    const int side = a->options.isEmpty() ? 0 : 1;

    CliWindow window;
    if (const int status = window.setRoots("scan", a->operands); status != kOk)
        return status;
    window.findMediaFolders();
    window.scan(side);

    // Project names hold one character per byte: toLatin1 gives the file's bytes back.
    for (const ListRow& row : window.model.list(projectListOf(side)).rows()) {
        const QByteArray line = row.cell(0).toLatin1() + '\t' + row.cell(1).toLatin1() + '\t' +
                                row.cell(2).toLatin1() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::fflush(stdout);
    return window.failed ? kFailed : kOk;
}

} // namespace kv::cli
