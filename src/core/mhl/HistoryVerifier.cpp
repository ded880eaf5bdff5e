/*
 * Checks the files a history records against the disk. For each recorded file in order, it first
 * compares the size from stat with the recorded size. Only when that shows no change does it hash
 * the file in its recorded formats and compare each hash. Progress totals come from the recorded
 * sizes, and the hasher's per-chunk callback is turned into overall progress. Cancellation is
 * checked before each file and inside hashing, and it returns the verdicts gathered so far with
 * cancelled set.
 */
#include "core/mhl/HistoryVerifier.h"

#include "core/mhl/FileHasher.h"
#include "core/platform/NativePath.h"

#include <cerrno>
#include <sys/stat.h>

namespace kv::mhl {

namespace {

// Either the atomic flag or the callback can cancel; a null flag or an empty function is ignored.
bool isCancelled(const VerifyRequest& request) {
    return (request.cancelFlag && request.cancelFlag->load(std::memory_order_relaxed)) ||
           (request.cancelled && request.cancelled());
}

} // namespace

qsizetype VerifyResult::count(FileVerdict::Status status) const {
    qsizetype n = 0;
    for (const FileVerdict& verdict : files)
        if (verdict.status == status)
            ++n;
    return n;
}

// files holds only the verified files, so a history with no files and no problems also counts as
// matching; a cancelled run never does.
bool VerifyResult::allMatch(const History& history) const {
    return !cancelled && history.problems.isEmpty() &&
           count(FileVerdict::Status::Ok) == files.size();
}

VerifyResult verifyHistory(const VerifyRequest& request) {
    VerifyResult result;
    const History& history = *request.history;
    VerifyProgress progress;
    progress.filesTotal = history.files.size();
    for (const RecordedFile& file : history.files)
        progress.bytesTotal += file.size.value_or(0);

    for (const RecordedFile& file : history.files) {
        if (isCancelled(request)) {
            result.cancelled = true;
            return result;
        }
        FileVerdict verdict;
        verdict.path = file.path;
        verdict.recordedSize = file.size;
        progress.path = file.path;
        const QString absolute = history.root + file.path;
        const qint64 before = progress.bytesDone;

        struct stat st {};
        const bool known = ::stat(platform::toNative(absolute).constData(), &st) == 0;
        // Only a regular file with a recorded size is judged by stat; a failed stat or another
        // kind of file goes on to hashFile, which reports it as missing or unreadable.
        if (known && S_ISREG(st.st_mode) && file.size && qint64(st.st_size) != *file.size) {
            verdict.status = FileVerdict::Status::SizeChanged;
            verdict.foundSize = qint64(st.st_size);
        } else {
            FileHashRequest hashing;
            hashing.path = absolute;
            hashing.formats = file.formats();
            hashing.chunkSize = request.chunkSize;
            hashing.cancelFlag = request.cancelFlag;
            hashing.cancelled = request.cancelled;
            if (request.progress)
                hashing.progress = [&](qint64 bytes) {
                    progress.bytesDone = before + bytes;
                    request.progress(progress);
                };
            const FileHashResult hashed = hashFile(hashing);
            switch (hashed.status) {
            case FileHashResult::Status::Cancelled:
                result.cancelled = true;
                return result;
            case FileHashResult::Status::Missing:
                verdict.status = FileVerdict::Status::Missing;
                verdict.error = hashed.error;
                break;
            case FileHashResult::Status::Unreadable:
                verdict.status = FileVerdict::Status::Unreadable;
                verdict.error = hashed.error;
                break;
            case FileHashResult::Status::Hashed:
                verdict.foundSize = hashed.size;
                // Checked again after reading, which catches a size change when stat failed, was
                // skipped or no longer matches the file.
                if (file.size && hashed.size != *file.size) {
                    verdict.status = FileVerdict::Status::SizeChanged;
                    break;
                }
                for (const HashValue& value : hashed.hashes) {
                    // A format that the hasher returned but the history lacks compares with empty
                    // text and fails; the first mismatch is the one reported.
                    const QByteArray recorded = file.hash(value.format).value_or(QByteArray());
                    if (value.text != recorded) {
                        verdict.status = FileVerdict::Status::HashFailed;
                        verdict.format = value.format;
                        verdict.recorded = recorded;
                        verdict.found = value.text;
                        break;
                    }
                }
                break;
            }
        }
        // Advances by the recorded size whatever was read, so bytesDone ends at bytesTotal.
        // Example: with files of 100 and 50 bytes, a first file skipped for its size still shows
        // 100 before the second starts.
        progress.bytesDone = before + file.size.value_or(0);
        result.files << verdict;
        ++progress.filesDone;
        if (request.progress)
            request.progress(progress);
    }
    return result;
}

} // namespace kv::mhl
