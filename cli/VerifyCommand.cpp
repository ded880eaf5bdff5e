// kelvara-cli verify DIR: reads every file the ASC MHL history of the backup folder DIR
// records and compares it with the size and hashes recorded for it; prints a line for each
// file that does not match and for each fault of the history itself, then a summary.

#include "Arguments.h"
#include "CliWindow.h"
#include "Commands.h"
#include "PathOutput.h"

#include "core/mhl/HistoryPath.h"
#include "core/mhl/HistoryReader.h"
#include "core/mhl/HistoryVerifier.h"
#include "core/mhl/VerdictNames.h"
#include "core/model/BackupVerification.h"
#include "core/platform/NativePath.h"

#include <cstdio>
#include <sys/stat.h>

namespace kv::cli {

namespace {

using mhl::FileVerdict;
using mhl::HistoryProblem;

bool isFolder(const QString& path) {
    struct stat st {};
    return ::stat(platform::toNative(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void writeLine(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
}

} // namespace

int runVerify(const Arguments& arguments) {
    if (arguments.operands.size() != 1)
        return usageError("verify");
    const QString& dir = arguments.operands.first();
    const QString root = canonicalFolder(dir);
    if (root.isEmpty() || !isFolder(root)) {
        std::fprintf(stderr, "kelvara-cli verify: not a folder: %s\n",
                     platform::toNative(dir).constData());
        return kUsage;
    }

    // Without a history there is nothing to read: a usage error, before any job runs.
    if (!mhl::readHistory(root).found) {
        std::fprintf(stderr, "kelvara-cli verify: no ASC MHL history in %s (no manifest in %s)\n",
                     platform::toNative(root).constData(),
                     platform::toNative(mhl::historyFolder(root)).constData());
        return kUsage;
    }
    CliWindow window;
    window.verifyBackup(root);
    if (window.stopped() || !window.model.lastVerification)
        return window.exitStatus();
    const BackupVerification& found = *window.model.lastVerification;
    const mhl::History& history = found.history;
    const mhl::VerifyResult& result = found.result;
    for (const HistoryProblem& problem : history.problems) {
        writeLine(QByteArray(mhl::problemName(problem.kind)) + '\t' + pathField(problem.path) +
                  '\n');
        std::fflush(stdout);
        std::fprintf(stderr, "kelvara-cli verify: %s: %s\n",
                     platform::toNative(problem.path).constData(),
                     platform::toNative(problem.detail).constData());
    }
    for (const FileVerdict& verdict : result.files)
        if (verdict.status != FileVerdict::Status::Ok)
            writeLine(QByteArray(mhl::verdictName(verdict.status)) + '\t' +
                      pathField(history.root + verdict.path) + '\n');
    std::printf("verified %lld files of %lld generations: %lld ok, %lld missing, %lld size "
                "changed, %lld hash failed, %lld unreadable, %lld history problems\n",
                qlonglong(result.files.size()), qlonglong(history.generations.size()),
                qlonglong(result.count(FileVerdict::Status::Ok)),
                qlonglong(result.count(FileVerdict::Status::Missing)),
                qlonglong(result.count(FileVerdict::Status::SizeChanged)),
                qlonglong(result.count(FileVerdict::Status::HashFailed)),
                qlonglong(result.count(FileVerdict::Status::Unreadable)),
                qlonglong(history.problems.size()));
    std::fflush(stdout);
    return found.allMatch() ? kOk : kFailed;
}

} // namespace kv::cli
