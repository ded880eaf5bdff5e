/*
 * Adds one generation to an ASC MHL history. While it holds an exclusive lock on the history
 * folder, it reads the existing history and builds a manifest whose hash actions compare each file
 * with its latest recorded hashes. It writes that manifest under a hidden partial name and moves
 * it to the first free sequence name, then rewrites the chain file with the new entry and flushes
 * the folder. FolderLock ties the lock to writeGeneration's scope, so the reading, the naming and
 * the chain rewrite all happen under it.
 */
#include "core/mhl/GenerationWriter.h"

#include "core/mhl/C4Id.h"
#include "core/mhl/ChainFile.h"
#include "core/mhl/HistoryPath.h"
#include "core/mhl/HistoryReader.h"
#include "core/mhl/ManifestName.h"
#include "core/mhl/ManifestWriter.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/NativePath.h"
#include "core/platform/NoReplaceRename.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::mhl {

namespace {

// Holds an exclusive lock on the history folder while it lives; the folder's descriptor
// also serves to flush its entries.
class FolderLock {
public:
    // Opening fails when the path is not a directory (O_DIRECTORY), for instance when a plain file
    // of that name made mkdir report EEXIST; the errno is kept for error().
    explicit FolderLock(const QString& folder)
        : mFd(::open(platform::toNative(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (mFd < 0) {
            mError = errno;
            return;
        }
        // flock is retried when a signal interrupts it; ENOLCK and EOPNOTSUPP leave mError at 0,
        // so the caller goes on without a lock.
        while (::flock(mFd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                // File systems without locks still get the history written.
                if (errno != ENOLCK && errno != EOPNOTSUPP)
                    mError = errno;
                break;
            }
        }
    }
    ~FolderLock() {
        if (mFd >= 0)
            ::close(mFd); // gives the lock back
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    int error() const { return mError; }
    // fsync on the folder's own descriptor asks the system to put the folder's entries, such as
    // the renamed manifest and the replaced chain file, on disk.
    void flushFolder() const { ::fsync(mFd); }

private:
    int mFd = -1;
    int mError = 0;
};

// Takes the result by value, so fields already filled, such as the unrecordable paths or the built
// manifest, stay in what is returned.
GenerationResult failure(GenerationResult result, int error, const QString& reason,
                         const QString& path) {
    result.written = false;
    result.error = error;
    result.reason = reason;
    result.errorPath = path;
    return result;
}

// No earlier record, or none in this format, gives Original; otherwise the recorded text is
// compared with the normalized new text, e.g. recorded "ab12" against a new "AB12" gives Verified.
HashAction actionAgainst(const RecordedFile* earlier, const HashValue& value) {
    const std::optional<QByteArray> before = earlier ? earlier->hash(value.format) : std::nullopt;
    if (!before)
        return HashAction::Original;
    return *before == normalizedHashText(value.format, value.text) ? HashAction::Verified
                                                                   : HashAction::Failed;
}

} // namespace

GenerationResult writeGeneration(const GenerationRequest& request) {
    GenerationResult result;
    const QString root = request.root.endsWith(u'/') ? request.root : request.root + u'/';
    const QString folder = historyFolder(root);
    // EEXIST is accepted so an existing history folder is reused.
    if (::mkdir(platform::toNative(folder).constData(), 0777) != 0 && errno != EEXIST)
        return failure(result, errno, QStringLiteral("cannot make the history folder"), folder);
    const FolderLock lock(folder);
    if (lock.error())
        return failure(result, lock.error(), QStringLiteral("cannot lock the history folder"),
                       folder);

    // Read only once the lock is held, so lastSequence and the chain include every writer that
    // finished before.
    const History history = readHistory(root);
    // Only an unreadable chain stops the write, since replacing it would drop its entries; missing
    // or changed manifests do not stop it.
    for (const HistoryProblem& problem : history.problems)
        if (problem.kind == HistoryProblem::Kind::ChainUnreadable)
            return failure(result, 0,
                           QStringLiteral("the chain file cannot be read (%1)").arg(problem.detail),
                           problem.path);

    Manifest& manifest = result.manifest;
    manifest.creator = request.creator;
    // Fixed once here because the date goes into every candidate manifest name below.
    if (!manifest.creator.creationDate.isValid())
        manifest.creator.creationDate = QDateTime::currentDateTime();
    manifest.process = request.process;
    for (ManifestEntry entry : request.files) {
        if (!isSafeRelativePath(entry.path) || !isRecordablePath(entry.path)) {
            result.unrecordable << entry.path;
            continue;
        }
        const RecordedFile* earlier = history.find(entry.path);
        entry.hashes = hashesInSchemaOrder(entry.hashes);
        for (RecordedHash& hash : entry.hashes) {
            hash.value.text = normalizedHashText(hash.value.format, hash.value.text);
            hash.action = actionAgainst(earlier, hash.value);
            if (hash.action == HashAction::Failed)
                ++result.failedHashes;
        }
        manifest.entries << entry;
    }
    const QByteArray bytes = manifestXml(manifest);

    // The manifest is written and flushed under a hidden name, then takes the next name no
    // file has yet.
    const QString folderName = folderNameOf(root);
    QString name;
    // Starts after the highest sequence listed or lying in the folder. Example: lastSequence 4
    // tries 5, then 6, 7 and so on while each name is taken, and gives up when 1005 fails too.
    for (int sequence = history.lastSequence + 1;; ++sequence) {
        name = manifestFileName(sequence, folderName, manifest.creator.creationDate);
        // The leading dot hides the partial file until it is renamed.
        const QString partial = folder + u'.' + name + QStringLiteral(".partial");
        if (!platform::writeFileAtomically(partial, bytes)) {
            const int error = errno;
            ::unlink(platform::toNative(partial).constData());
            return failure(result, error, QStringLiteral("cannot write the manifest"),
                           folder + name);
        }
        // 0 means the manifest took the name; EEXIST means a file already has it, so the partial
        // is removed and the next sequence is tried.
        const int error = platform::NoReplaceRename().place(partial, folder + name, 0);
        if (error == 0) {
            result.sequence = sequence;
            break;
        }
        ::unlink(platform::toNative(partial).constData());
        if (error != EEXIST || sequence > history.lastSequence + 1000)
            return failure(result, error, QStringLiteral("cannot name the manifest"),
                           folder + name);
    }
    result.manifestPath = folder + name;

    QList<ChainEntry> chain = history.chain;
    // The C4 id is of the exact bytes written, which readHistory later checks the manifest
    // against.
    chain << ChainEntry{result.sequence, name, c4Id(bytes)};
    if (!platform::writeFileAtomically(chainFilePath(root), chainXml(chain))) {
        const int error = errno;
        ::unlink(platform::toNative(result.manifestPath).constData());
        result.sequence = 0;
        result.manifestPath.clear();
        return failure(result, error, QStringLiteral("cannot write the chain file"),
                       chainFilePath(root));
    }
    lock.flushFolder();
    result.written = true;
    return result;
}

} // namespace kv::mhl
