/*
 * Runs the shared body of move-offline, move-online and copy. It checks the options, resolves a
 * copy's destination folder, then has a CliWindow list the named projects on the chosen sides and
 * run the move or copy job. The window's exit status is returned.
 */
#include "TransferCommand.h"

#include "Arguments.h"
#include "CliWindow.h"
#include "Commands.h"

#include "core/mhl/HashFormat.h"
#include "core/platform/FolderAccess.h"
#include "core/platform/NativePath.h"

#include <cstdio>

namespace kv::cli {

int runTransfer(const char* name, int mode, const Arguments& arguments) {
    const QStringList projects = arguments.valuesOf("--project");
    const QStringList to = arguments.valuesOf("--to");
    const QStringList hash = arguments.valuesOf("--hash");
    // These are the usage errors: no roots, no --project, a copy without exactly one --to, or
    // --hash given more than once.
    if (arguments.operands.isEmpty() || projects.isEmpty() || (mode == 2 && to.size() != 1) ||
        hash.size() > 1)
        return usageError(name);

    TransferOptions options;
    options.dryRun = arguments.has("--dry-run");
    options.verify = !arguments.has("--no-verify");
    if (!hash.isEmpty()) {
        const std::optional<mhl::HashFormat> format = mhl::formatFromName(hash.first());
        // A name that formatFromName does not take gives an empty optional, which matches neither
        // format and ends here as well.
        if (format != mhl::HashFormat::Xxh64 && format != mhl::HashFormat::Xxh128) {
            std::fprintf(stderr, "kelvara-cli %s: --hash takes xxh64 or xxh128, not %s\n", name,
                         platform::toNative(hash.first()).constData());
            return usageError(name);
        }
        options.hashFormat = format;
    }

    QString destFolder;
    if (mode == 2) {
        destFolder = absoluteFolder(to.first());
        if (destFolder.isEmpty() || !FileUtilities::DirectoryExists(destFolder)) {
            std::fprintf(stderr, "kelvara-cli %s: not a folder: %s\n", name,
                         platform::toNative(to.first()).constData());
            // A bad --to returns kUsage directly after its own message, without calling
            // usageError.
            return kUsage;
        }
    }

    CliWindow window;
    // A copy takes the offline side, with --online the online side as well.
    QVector<int> sides{mode == 0 ? 0 : 1};
    // The online side is added only for a copy, and only with --online.
    if (mode == 2 && arguments.has("--online"))
        sides << 0;
    if (const int status =
            window.listProjects(name, arguments.operands, sides, projects, !options.dryRun);
        status != kOk)
        return status;
    // --all decides whether every listed file takes part, or only the files that start checked.
    window.transfer(mode, arguments.has("--all"), destFolder, sides, options);
    return window.exitStatus();
}

} // namespace kv::cli
