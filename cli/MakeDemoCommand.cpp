// kelvara-cli make-demo DIR: writes the demo volume, for trying Kelvara without real media.

#include "Arguments.h"
#include "Commands.h"

#include "core/platform/NativePath.h"
#include "testmedia/DemoVolume.h"

#include <cstdio>
#include <cstring>

namespace kv::cli {

namespace {

// Converts a path to the file system's bytes, so that the messages below print names as they are
// on disk.
QByteArray native(const QString& path) {
    return platform::toNative(path);
}

} // namespace

int runMakeDemo(const Arguments& arguments) {
    // Exactly one operand, the target folder, is needed; none or several give the usage error of
    // make-demo.
    if (arguments.operands.size() != 1)
        return usageError("make-demo");
    const QString& dir = arguments.operands.first();
    // The demo is written under the absolute form of DIR, and the media folders printed below are
    // absolute too; an empty result is reported as the working folder being unreadable.
    const QString top = absoluteFolder(dir);
    if (top.isEmpty()) {
        std::fprintf(stderr, "kelvara-cli make-demo: cannot read the working folder\n");
        return kFailed;
    }

    const DemoVolume::WriteResult result = DemoVolume::write(top);
    // Every outcome but Written prints its own reason and returns kFailed; NotAFolder and NotEmpty
    // name DIR as the user gave it, while Failed names the path that could not be written, with
    // the system's error text.
    switch (result.outcome) {
    case DemoVolume::Outcome::Written:
        break;
    case DemoVolume::Outcome::NotAFolder:
        std::fprintf(stderr, "kelvara-cli make-demo: not a folder: %s\n", native(dir).constData());
        return kFailed;
    case DemoVolume::Outcome::NotEmpty:
        std::fprintf(stderr,
                     "kelvara-cli make-demo: %s is not empty and holds no earlier demo; "
                     "nothing written. Choose a new or empty folder.\n",
                     native(dir).constData());
        return kFailed;
    case DemoVolume::Outcome::Failed:
        std::fprintf(stderr, "kelvara-cli make-demo: cannot write %s: %s\n",
                     native(result.path).constData(), std::strerror(result.error));
        return kFailed;
    }

    // result.renewed only picks the wording, "again into" or "into"; either way the status is kOk.
    std::printf("Wrote the Kelvara demo volume %s %s\n", result.renewed ? "again into" : "into",
                native(top).constData());
    std::printf("Its media folders (add one in Kelvara with \"Locate Folder...\"):\n");
    // Each entry of mediaFolders is appended to the absolute top as it stands, with no separator
    // added here.
    for (const QString& folder : DemoVolume::mediaFolders())
        std::printf("  %s\n", native(top + folder).constData());
    std::fflush(stdout);
    return kOk;
}

} // namespace kv::cli
