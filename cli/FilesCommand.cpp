// kelvara-cli files [--offline] ROOT... --project NAME...: the search and the full scan as
// kelvara-cli scan runs them, then the listing of the named projects' files as ticking them
// in the window's project list gives it, with the file filters of the preferences file.

#include "Arguments.h"
#include "CliWindow.h"
#include "Commands.h"
#include "PathOutput.h"

#include "core/platform/NativePath.h"

#include <cstdio>

namespace kv::cli {

int runFiles(const Arguments& arguments) {
    const QStringList& roots = arguments.operands;
    const QStringList projects = arguments.valuesOf("--project");
    const int side = arguments.has("--offline") ? 1 : 0;
    if (roots.isEmpty() || projects.isEmpty())
        return usageError("files");

    CliWindow window;
    if (const int status = window.listProjects("files", roots, side, projects); status != kOk)
        return status;

    for (const ListRow& row : window.model.list(fileListOf(side)).rows()) {
        const QByteArray line = pathField(row.cell(0)) + '\t' + row.cell(1).toLatin1() + '\t' +
                                row.tag(2).toLatin1() + '\t' + (row.checked ? "1" : "0") + '\t' +
                                pathField(row.tag(1)) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::fflush(stdout);
    return window.exitStatus();
}

} // namespace kv::cli
