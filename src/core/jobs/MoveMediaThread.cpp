/*
 * Moves selected files between the online and offline sides, or copies them into a backup folder,
 * logging each file and, when copies are verified, recording them in the backup's ASC MHL history.
 * Run drives two stages through OrderedWork queues: rows are inspected (rowToInspect, inspect),
 * then handleRow checks the verdict, finds or prepares the destination folder and submits a
 * placement (place, which moves, copies or plans), and finish reports each outcome in row order.
 * While calls are quick, a row skips the queues and is handled on the job's thread. Placements may
 * run on other threads; what they share with the job's thread goes through atomics, the
 * reservation turns and the planned-paths mutex, while the folder caches, names in flight and
 * counts are kept by handleRow and finish.
 */
#include "core/jobs/MoveMediaThread.h"

#include "core/base/OrderedWork.h"
#include "core/base/Profiling.h"
#include "core/base/Version.h"
#include "core/jobs/FolderCreation.h"
#include "core/jobs/OfflineFolderSetup.h"
#include "core/mhl/GenerationWriter.h"
#include "core/mhl/Hasher.h"
#include "core/mhl/HistoryPath.h"
#include "core/model/WindowState.h"
#include "core/platform/CopyLeftovers.h"
#include "core/platform/FileCopy.h"
#include "core/platform/FileOperations.h"
#include "core/platform/FolderAccess.h"
#include "core/platform/SystemError.h"
#include "core/rules/FolderPaths.h"
#include "core/rules/MoveResult.h"
#include "core/rules/NiceSize.h"
#include "core/rules/NotRegularFileText.h"
#include "core/rules/TargetName.h"

#include <QLocale>
#include <QSysInfo>

#include <cerrno>
#include <utility>

namespace kv {

using FileUtilities::DirectoryCreate;
using FileUtilities::DirectoryExists;
using FileUtilities::DirectoryExistsAndWritable;
using FileUtilities::parentFolder;
using platform::FileStatus;

namespace {

const QString kRunProfile = QStringLiteral("MoveMediaThread.Run");

// The bound for each job; setMaxInFlight raises any value below 1 to 1.
std::atomic<int> inFlight{MoveMediaThread::kDefaultInFlight};

// Monotonic milliseconds, not moved by changes to the wall clock, for limiting how often progress
// is shown.
qint64 steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// A row as its inspection left it.
struct MoveMediaThread::Inspected {
    int index = 0;
    FileRecord record;                // null: the key is not in the dictionary
    SourceInspector::Scanned scanned; // taken from the record on the job's thread
    SourceInspector::Result source;
};

// What one file's placing needs, taken on the job's thread.
struct MoveMediaThread::Plan {
    QString source;
    QString recordName;
    FileRecord record;
    FileStatus status;
    QString projectFolder;
    Folder folder;
    bool folderFromEarlier = false; // made sure of for an earlier file
    size_t clash = 0;               // folder and clash key while in flight (0: none)
    quint64 turn = 0;               // a copy's place in the order its space is claimed in
    int rowCounter = 0;
};

struct MoveMediaThread::Outcome {
    // Failure carries a prepared console line, Error a system error from placing; Changed,
    // Mismatch and Cancelled come from a copy, AlreadyBackedUp from the backup history and Planned
    // from a dry run.
    enum Kind { Failure, Placed, Error, Changed, Cancelled, Mismatch, AlreadyBackedUp, Planned };
    Kind kind = Failure;
    QString text; // Failure: the console line, with `path`
    QString path;
    int error = 0;
    bool checked = false; // placed by the checked rename of a volume that cannot refuse
    quint64 counted = 0;  // bytes this copy added to the bar
    QString targetPath;
    QString targetName;
    Plan plan;
    mhl::HashValue hash;                         // a verified copy's hash
    QList<BackupHistory::Reverified> reverified; // copies in the backup read again
    bool alreadyBackedUp = false;                // Planned: found in the backup
};

// workBytes starts at totalBytes; spaceForCopies replaces it for a copy.
MoveMediaThread::MoveMediaThread(WindowState& window, int mode, bool copyMode, QString destFolder,
                                 QVector<SelectedRow> selectedRows, quint64 totalBytes,
                                 TransferOptions options)
    : WorkerThread(window, QStringLiteral("MoveMedia")), mode(mode), copyMode(copyMode),
      destFolder(std::move(destFolder)), selected(std::move(selectedRows)), totalBytes(totalBytes),
      rename([this] { return progressCancelled(); }), options(std::move(options)),
      verifying(copyMode && this->options.verify), workBytes(totalBytes) {}

void MoveMediaThread::setMaxInFlight(int n) {
    inFlight = std::max(1, n);
}

int MoveMediaThread::maxInFlight() {
    return inFlight.load();
}

QString MoveMediaThread::checkedVolumeNotice() {
    return QStringLiteral(
        "this volume cannot refuse to replace a file; Kelvara checks before each move");
}

void MoveMediaThread::Run() {
    Profiling::ProfileStart(kRunProfile);
    progress().progressStart(QStringLiteral("Moving Media Files"), true);

    // Online files go offline; offline files go online or are copied.
    const int fromSide = mode == 0 ? 0 : 1;
    fromDict = theWindow.filesOf(fromSide);
    // A move needs the other side's dictionary to receive records; a missing one is made through
    // the reference, so the window holds it too.
    if (!copyMode) {
        std::shared_ptr<FileDict>& other = theWindow.filesOf(1 - fromSide);
        if (!other)
            other = std::make_shared<FileDict>();
        toDict = other;
    }

    jobStart = QDateTime::currentDateTime();
    // The hash format is the option's when given, else the preference, where any name but xxh128
    // gives xxh64; the backup history is read once here, before any copy.
    if (verifying) {
        hashFormat = options.hashFormat.value_or(
            mhl::formatFromName(theWindow.app
                                    .getPref(QLatin1String(TransferOptions::kBackupSection),
                                             QLatin1String(TransferOptions::kHashFormatKey),
                                             QStringLiteral("xxh64"))
                                    .trimmed()
                                    .toLower()) == mhl::HashFormat::Xxh128
                ? mhl::HashFormat::Xxh128
                : mhl::HashFormat::Xxh64);
        backup = std::make_unique<BackupHistory>(destFolder);
    }
    // A copy that would not fit stops the job before any file is touched and before a log is made.
    if (copyMode && !spaceForCopies()) {
        ResetInterface(true);
        return;
    }
    // A job with no file to handle leaves no log: there is nothing to undo or look up.
    if (!options.dryRun && !selected.isEmpty()) {
        static const char* const kinds[] = {"move-offline", "move-online", "copy"};
        // mode is clamped to pick the kind, so any mode above 2 logs as a copy.
        log = std::make_unique<JobLog>(QLatin1String(kinds[std::clamp(mode, 0, 2)]));
        // A log that failed to open is reported but the job goes on; its add writes nothing.
        if (!log->isOpen())
            reportFailure(QStringLiteral("Unable to write the job log in: ") + JobLog::folder() +
                              QStringLiteral(" (") + platform::systemErrorText(log->error()) + u')',
                          QString());
    }

    // Both queues share one bound, read once per job.
    const int limit = maxInFlight();
    OrderedWork<Inspected> inspections(limit);
    OrderedWork<Outcome> placements(limit);
    try {
        int inspected = 0;
        int rowCounter = 0;
        for (int i = 0; i < selected.size(); ++i) {
            if (progressCancelled())
                break;
            // While the calls are quick (a local disk), a row is handled right here, without
            // handing it over; one row in kSampleEvery still goes through the ordered work,
            // which measures the calls and turns to its threads when they slow down.
            const bool direct = i % kSampleEvery != 0 && inspected == i &&
                                inspections.runsInline() && placements.runsInline() &&
                                placements.empty();
            Inspected row;
            if (direct) {
                row = rowToInspect(inspected++);
                inspect(row);
            } else {
                inspectAhead(inspections, inspected);
                row = inspections.takeNext();
            }
            // rowCounter starts at 1 and counts every row handled, failed ones too, for the label
            // and the progress of moves.
            ++rowCounter;
            // A direct row gets no queue, so handleRow places and finishes it at once.
            if (handleRow(row, rowCounter, direct ? nullptr : &placements) == Next::StopJob)
                break;
            // Quick calls run on this thread as they are submitted: their files are reported
            // at once.
            while (placements.full() || (placements.runsInline() && !placements.empty()))
                finish(placements.takeNext());
        }
        // Whatever is still in flight after the last row or a stop is reported before the history,
        // the summary and the flushes.
        finishAll(placements);
    } catch (...) {
        // errors makes the job end as failed; exceptions while draining are swallowed so that each
        // remaining outcome is still tried.
        errors = true;
        // What was done in flight is still reported and re-filed.
        while (!placements.empty()) {
            try {
                finish(placements.takeNext());
            } catch (...) {
            }
        }
        if (!theWindow.app.mQuitting.load())
            theWindow.requestMessage(
                QStringLiteral("Sorry. A problem occurred while moving files."));
    }
    // A dry run writes no history, prints no summary and removes or flushes no folders.
    if (!options.dryRun) {
        if (verifying)
            recordGeneration();
        if (copyMode)
            progress().progressEvent(summaryLine());
        flushFolders();
    }
    rename.release();
    ResetInterface(errors);
}

bool MoveMediaThread::spaceForCopies() {
    // The bytes of the files that are not in the backup already, as the history tells it and
    // the scan saw them, each in whole blocks.
    constexpr quint64 kBlock = 4096;
    quint64 needed = 0;
    quint64 onDisk = 0;
    quint64 already = 0;
    for (const SelectedRow& row : selected) {
        const FileRecord record = recordOf(row.key);
        // A file counts as backed up only with a history, a record and a project folder, and only
        // when the history has its project-relative path with the row's size and the scan's
        // modification time.
        if (backup && record && !record->projectFolder.isEmpty() &&
            backup->recordsCopy(record->projectFolder + u'/' + record->name, row.size,
                                record->modifiedNs)) {
            already += row.size;
            continue;
        }
        needed += row.size;
        // Each file is rounded up to whole 4096-byte blocks: 5000 bytes counts 8192, exactly 4096
        // counts 4096.
        onDisk += (row.size + kBlock - 1) / kBlock * kBlock;
    }
    // With verifying, each byte to copy is read back too and counts twice, while a copy already
    // there is read once: 10 GB to copy and 4 GB already backed up make 24 GB of work.
    workBytes = verifying ? 2 * needed + already : needed + already;
    const qint64 free = platform::fileOperations().freeBytes(destFolder);
    // A negative free size lets the job go on; the test uses the block-rounded bytes, while the
    // message shows the plain total.
    if (free < 0 || onDisk <= quint64(free))
        return true;
    theWindow.requestMessage(QStringLiteral("Not enough free space for this backup: ") +
                             FileUtilities::niceSize(needed) + QStringLiteral(" to copy, ") +
                             FileUtilities::niceSize(quint64(free)) + QStringLiteral(" free in ") +
                             destFolder);
    return false;
}

void MoveMediaThread::recordGeneration() {
    // No new copy or re-read copy with a hash means no new generation is written.
    if (generationFiles.isEmpty())
        return;
    mhl::GenerationRequest request;
    request.root = destFolder;
    // The creator is stamped with the time the job started, not the time of writing.
    request.creator = {jobStart, QSysInfo::machineHostName(), QLatin1String(kProductName),
                       QLatin1String(kProductVersion)};
    request.files = generationFiles;
    const mhl::GenerationResult written = mhl::writeGeneration(request);
    // Names the history cannot hold are reported without marking the job failed; the others may
    // still be written.
    for (const QString& path : written.unrecordable)
        progress().progressEvent(
            QStringLiteral("Not recorded in the backup's history (a name it cannot hold): ") + path,
            destFolder + path, false);
    if (!written.written) {
        reportFailure(QStringLiteral("Unable to write the backup's history: ") + written.reason +
                          (written.error ? QStringLiteral(" (") +
                                               platform::systemErrorText(written.error) + u')'
                                         : QString()),
                      written.errorPath);
        return;
    }
    progress().progressEvent(QStringLiteral("Recorded in the backup's history: ") +
                             mhl::relativeHistoryPath(destFolder, written.manifestPath));
}

QString MoveMediaThread::summaryLine() const {
    // The C locale leaves the numbers without group separators, whatever the user's locale.
    const QLocale c = QLocale::c();
    // With 1 done, 2 failed and 0 already there while verifying, the line reads "Backup: 1 file
    // copied and verified, 2 failed, 0 already backed up.".
    const QString files = counts.done == 1 ? QStringLiteral(" file ") : QStringLiteral(" files ");
    QString line =
        QStringLiteral("Backup: ") + c.toString(counts.done) + files +
        (verifying ? QStringLiteral("copied and verified, ") : QStringLiteral("copied, ")) +
        c.toString(counts.failed) + QStringLiteral(" failed");
    if (verifying)
        line += QStringLiteral(", ") + c.toString(counts.alreadyBackedUp) +
                QStringLiteral(" already backed up");
    return line + u'.';
}

MoveMediaThread::Inspected MoveMediaThread::rowToInspect(int index) const {
    Inspected row;
    row.index = index;
    row.record = recordOf(selected[index].key);
    // A key found in neither dictionary keeps a null record and an empty scan, which handleRow
    // turns into a failure.
    if (row.record)
        row.scanned = {row.record->projectFolder, row.record->length, row.record->modifiedNs};
    return row;
}

FileRecord MoveMediaThread::recordOf(const QString& key) const {
    FileRecord record = fromDict ? fromDict->value(key) : nullptr;
    // A copy leaves the dictionaries as they are: it may back up either side's files.
    if (!record && copyMode) {
        const std::shared_ptr<FileDict>& other = theWindow.filesOf(mode == 0 ? 1 : 0);
        if (other)
            record = other->value(key);
    }
    return record;
}

void MoveMediaThread::inspect(Inspected& row) {
    // A row without a record is left with its default result.
    if (row.record)
        row.source = inspector.inspect(selected[row.index].key, row.scanned, mode != 1, copyMode);
}

void MoveMediaThread::inspectAhead(OrderedWork<Inspected>& inspections, int& next) {
    // Inspections that run on this thread are not made ahead of their rows.
    const int ahead = inspections.runsInline() ? 1 : inspections.maxInFlight();
    // next advances with each submitted row, so the caller's count of inspected rows tracks what
    // was handed over, and pending bounds how far ahead the queue runs.
    while (next < selected.size() && inspections.pending() < ahead)
        inspections.submit([this, row = rowToInspect(next++)]() mutable {
            inspect(row);
            return row;
        });
}

MoveMediaThread::Next MoveMediaThread::handleRow(const Inspected& row, int rowCounter,
                                                 OrderedWork<Outcome>* placements) {
    const QString& source = selected[row.index].key;
    // A queued failure keeps its place among the placements, so it is reported in row order; a
    // direct one is finished at once.
    const auto fail = [&](const QString& text, const QString& path) {
        Outcome o;
        o.text = text;
        o.path = path;
        o.plan.source = source;
        o.plan.status = row.source.status;
        if (placements)
            placements->submit([o = std::move(o)] { return o; });
        else
            finish(std::move(o));
        return Next::NextRow;
    };
    // The key is in neither dictionary, though it was selected.
    if (!row.record)
        return fail(QStringLiteral("File list inconsistency. Failed to move: ") + source,
                    QString());
    const QString& name = row.record->name;
    switch (row.source.verdict) {
    case SourceInspector::Verdict::Missing:
        return fail(QStringLiteral("Missing File: ") + name, source);
    case SourceInspector::Verdict::Locked:
        return fail(QStringLiteral("Locked File: ") + name, source);
    case SourceInspector::Verdict::ReadOnlyVolume:
        return fail(QStringLiteral("Read-only file system: ") + name, source);
    case SourceInspector::Verdict::NotRegular:
        return fail(notRegularFileText(name, row.source.status.type), source);
    case SourceInspector::Verdict::Ready:
        break;
    }
    // The label follows only rows that passed their inspection.
    setJobLabel(rowCounter);

    Plan plan;
    plan.source = source;
    plan.recordName = name;
    plan.record = row.record;
    plan.status = row.source.status;
    plan.rowCounter = rowCounter;
    plan.projectFolder = row.source.projectFolder;
    const qsizetype parentLength = source.lastIndexOf(u'/') + 1;
    // The previous row's folder is reused when this file has the same parent and project folder,
    // which skips the key lookup; an index of zero or more shows a folder was found before.
    if (last.folder.index >= 0 && QStringView(source).left(parentLength) == last.parent &&
        plan.projectFolder == last.projectFolder) {
        plan.folder = last.folder;
        plan.folderFromEarlier = true;
    } else {
        // readyFolders holds each destination key's prepared folder for the whole job.
        const QString folderKey = destinationKey(source, plan.projectFolder);
        const auto known = readyFolders.constFind(folderKey);
        if (known != readyFolders.constEnd()) {
            plan.folder = *known;
            plan.folderFromEarlier = true;
        } else {
            // Making a folder may ask for rights, say why it cannot or end the job:
            // everything before this file is reported first.
            if (placements)
                finishAll(*placements);
            // prepareFolder leaves the path empty when the folder cannot be used; its result says
            // whether the job goes on.
            const Next prepared =
                prepareFolder(source, folderKey, plan.projectFolder, &plan.folder);
            if (plan.folder.path.isEmpty()) {
                // The folder's failure line stands for the file's.
                ++counts.failed;
                logLine(plan, copyMode ? JobLogLine::kCopy : JobLogLine::kMove, QString(),
                        QStringLiteral("No destination folder"));
                return prepared;
            }
        }
        // last changes only once a folder was found or made.
        last = {source.left(parentLength), plan.projectFolder, plan.folder};
    }
    if (copyMode)
        progress().progressPercent(copyFraction(), name);

    if (copyMode)
        plan.turn = nextTurn++;
    // A direct row is placed and finished right here, on the job's thread.
    if (!placements) {
        finish(place(std::move(plan)));
        return Next::NextRow;
    }
    // A file that could take the name another one in flight is given waits for it.
    plan.clash = (plan.folder.hash ^ TargetName::clashKey(name)) | 1;
    // Finishing the oldest outcomes frees keys; the wait ends when this key is free or nothing is
    // left in flight.
    while (namesInFlight.contains(plan.clash) && !placements->empty())
        finish(placements->takeNext());
    namesInFlight.insert(plan.clash);
    // Large copies are bound by the disks, not by round trips: a few at a time keep a disk
    // reading and writing in long runs.
    if (copyMode) {
        // A copy waits while others are in flight and adding it would pass kCopyBytesInFlight; a
        // file larger than the bound still goes, alone.
        while (bytesInFlight > 0 && bytesInFlight + plan.status.size > kCopyBytesInFlight &&
               !placements->empty())
            finish(placements->takeNext());
        bytesInFlight += plan.status.size;
    }
    // From here the plan lives in the task, then in the outcome until finish.
    placements->submit([this, plan = std::move(plan)]() mutable { return place(std::move(plan)); });
    return Next::NextRow;
}

void MoveMediaThread::finishAll(OrderedWork<Outcome>& placements) {
    while (!placements.empty())
        finish(placements.takeNext());
}

MoveMediaThread::Outcome MoveMediaThread::place(Plan&& moved) {
    Outcome o;
    o.plan = std::move(moved);
    // A copy passes its turn to claim space however it ends.
    struct Turn {
        ReservationTurns* turns;
        quint64 number;
        // The destructor passes the turn on every return, a cancel included, so later copies
        // waiting for it are let through.
        ~Turn() {
            if (turns)
                turns->pass(number);
        }
    } turn{copyMode ? &turns : nullptr, o.plan.turn};
    // A cancel seen before any work makes a Cancelled outcome, for which finish reports nothing.
    if (progressCancelled()) {
        o.kind = Outcome::Cancelled;
        return o;
    }
    // A dry run only plans, in copy mode and move mode alike.
    if (options.dryRun)
        return plan(std::move(o));
    if (copyMode) {
        copyFile(o);
        return o;
    }
    const Plan& plan = o.plan;
    TargetName target(plan.folder.path, plan.recordName);
    // 0 means placed; any other value is the system's error, which finish turns into a message.
    const int error =
        target.placeNoReplace(plan.source, rename, plan.folder.device, &plan.status, &o.checked);
    o.kind = error ? Outcome::Error : Outcome::Placed;
    o.error = error;
    o.targetPath = target.path();
    o.targetName = target.name();
    return o;
}

MoveMediaThread::Outcome MoveMediaThread::plan(Outcome&& o) {
    const Plan& plan = o.plan;
    o.kind = Outcome::Planned;
    // Without reverify, the dry run reads no copy and the first candidate counts.
    if (backup) {
        const BackupHistory::Found found =
            backup->findCopy(plan.folder.path, plan.recordName, plan.status, false, {}, {});
        if (!found.path.isEmpty()) {
            o.alreadyBackedUp = true;
            o.targetPath = found.path;
            return o;
        }
    }
    // The name the real run would take: the first that neither a file there nor a file
    // before this one in the run has (those that could clash are never planned at once).
    TargetName target(plan.folder.path, plan.recordName);
    // plannedPaths is filled by finish on the job's thread while plans may run elsewhere, hence
    // the lock.
    target.skipTakenNames([this](const QString& path) {
        QMutexLocker lock(&plannedMutex);
        return plannedPaths.contains(path);
    });
    o.targetPath = target.path();
    o.targetName = target.name();
    return o;
}

void MoveMediaThread::countProgress(Outcome& o, quint64 stageStart, quint64 bytes, bool verifying) {
    // o.counted holds what this file has already added to copiedBytes, so only the difference is
    // added: stageStart 100, bytes 50 and counted 120 add 30.
    const quint64 now = stageStart + bytes;
    copiedBytes += now - o.counted;
    o.counted = now;
    // One file's progress at a time reaches the bar, at most about once a second.
    const qint64 ms = steadyMilliseconds();
    qint64 last = lastCopyProgress.load();
    // compare_exchange_strong lets one thread win each second; the others skip their report.
    if (ms - last >= 1000 && lastCopyProgress.compare_exchange_strong(last, ms))
        progress().progressPercent(copyFraction(),
                                   verifying ? QStringLiteral("Verifying ") + o.plan.recordName
                                             : o.plan.recordName);
}

void MoveMediaThread::copyFile(Outcome& o) {
    const Plan& plan = o.plan;
    platform::FileOperations& ops = platform::fileOperations();
    if (backup) {
        // A copy already in the backup is read again instead of being copied again.
        BackupHistory::Found found = backup->findCopy(
            plan.folder.path, plan.recordName, plan.status, true,
            [this] { return progressCancelled(); },
            [this, &o, start = o.counted](qint64 bytes) {
                countProgress(o, start, quint64(bytes), true);
            });
        // Kept before any return; finish reports them for every outcome but a cancel.
        o.reverified = std::move(found.checked);
        if (found.cancelled) {
            o.kind = Outcome::Cancelled;
            return;
        }
        if (!found.path.isEmpty()) {
            o.kind = Outcome::AlreadyBackedUp;
            o.targetPath = found.path;
            o.targetName = found.path.mid(found.path.lastIndexOf(u'/') + 1);
            return;
        }
    }

    std::unique_ptr<mhl::Hasher> read;
    std::unique_ptr<mhl::Hasher> readBack;
    platform::CopyControl control;
    control.cancelled = [this] { return progressCancelled(); };
    // The copy routine waits for and gives up this copy's turn in the order of plan.turn.
    control.waitTurn = [this, &plan] { turns.wait(plan.turn); };
    control.passTurn = [this, &plan] { turns.pass(plan.turn); };
    control.keepModifiedTime = true;
    // The copy's tail is read back once it is all written: that is its verifying.
    control.progress = [this, &o, start = o.counted, size = plan.status.size](quint64 copied,
                                                                              quint64 readBack) {
        // copied == size with readBack above zero marks the read-back stage, so the bar shows
        // "Verifying".
        countProgress(o, start, copied + readBack, copied == size && readBack > 0);
    };
    if (verifying) {
        read = mhl::Hasher::create(hashFormat);
        readBack = mhl::Hasher::create(hashFormat);
        // read hashes the source's bytes and readBack the bytes read back from the copy;
        // afterFlush keeps the source's hash in o.hash for the history and returns
        // kReadBackMismatch when the two differ.
        control.chunk = [&read](const char* data, qint64 size) { read->update(data, size); };
        control.readBack = [&readBack](const char* data, qint64 size) {
            readBack->update(data, size);
        };
        control.afterFlush = [&o, &read, &readBack](int, const QString&) {
            o.hash = {read->format(), read->result()};
            return readBack->result() == o.hash.text ? 0 : platform::kReadBackMismatch;
        };
    }
    const quint64 start = o.counted;
    const platform::CopyResult copy =
        platform::copyToTemporary(plan.source, plan.folder.path, control, &plan.status);
    switch (copy.status) {
    case platform::CopyResult::Cancelled:
        o.kind = Outcome::Cancelled;
        return;
    case platform::CopyResult::SourceChanged:
        o.kind = Outcome::Changed;
        return;
    case platform::CopyResult::Mismatch:
        o.kind = Outcome::Mismatch;
        return;
    case platform::CopyResult::Failed:
        o.kind = Outcome::Error;
        o.error = copy.error;
        return;
    case platform::CopyResult::Copied:
        break;
    }
    // The finished copy takes its name only now, and never another file's.
    TargetName target(plan.folder.path, plan.recordName);
    const int error =
        target.placeNoReplace(copy.temporary, rename, plan.folder.device, nullptr, &o.checked);
    // A copy that cannot take its name is removed, and finish takes its bytes back off the bar.
    if (error)
        ops.remove(copy.temporary);
    else
        countProgress(o, start, copy.bytes + copy.bytesReadBack, false);
    o.kind = error ? Outcome::Error : Outcome::Placed;
    o.error = error;
    o.targetPath = target.path();
    o.targetName = target.name();
}

void MoveMediaThread::finish(Outcome o) {
    // Frees the clash key and the bytes in flight that handleRow took; a direct row has no clash
    // key, so there is nothing to free.
    if (o.plan.clash) {
        namesInFlight.remove(o.plan.clash);
        if (copyMode)
            bytesInFlight -= o.plan.status.size;
    }
    const Plan& plan = o.plan;
    // Re-read copies are reported and added to the history for every outcome except a cancel.
    if (o.kind != Outcome::Cancelled)
        reportReverified(o);
    switch (o.kind) {
    case Outcome::Failure:
        reportFailed(plan, o.text, o.path);
        return;
    case Outcome::Cancelled:
        // A cancelled or failed copy takes its bytes back off the bar.
        copiedBytes -= o.counted;
        return; // a partial copy is gone; nothing is reported for it
    case Outcome::Changed:
        copiedBytes -= o.counted;
        reportFailed(plan, QStringLiteral("Changed while being copied: ") + plan.recordName,
                     plan.source);
        return;
    case Outcome::Mismatch:
        copiedBytes -= o.counted;
        reportFailed(plan, QStringLiteral("Verify failed: ") + plan.recordName, plan.source);
        return;
    case Outcome::Error: {
        copiedBytes -= o.counted;
        // A folder made sure of earlier in the job that has gone since is made again.
        if (plan.folderFromEarlier && !DirectoryExists(plan.folder.path)) {
            const QString folderKey = destinationKey(plan.source, plan.projectFolder);
            readyFolders.remove(folderKey);
            // The retry gets no clash key, since the old one was freed above and the retry is
            // placed here without the queue.
            Plan again = plan;
            again.folderFromEarlier = false;
            again.clash = 0;
            prepareFolder(plan.source, folderKey, plan.projectFolder, &again.folder);
            if (again.folder.path.isEmpty()) {
                ++counts.failed;
                logLine(plan, JobLogLine::kCopy, QString(),
                        QStringLiteral("No destination folder"));
                return;
            }
            // Placed again at once on the job's thread; a second Error is reported, not retried,
            // since the retry is not marked as using an earlier folder.
            finish(place(std::move(again)));
            return;
        }
        const bool folderExists = DirectoryExists(plan.folder.path);
        // The message depends on the error and on whether the folder still exists; for a missing
        // destination the line points at the folder, otherwise at the source.
        const int code = moveResultCode(o.error, folderExists);
        reportFailed(plan,
                     moveFailureText(code, o.error, plan.recordName, folderName(plan.folder.path)),
                     code == MoveDestinationMissing ? plan.folder.path : plan.source);
        return;
    }
    case Outcome::AlreadyBackedUp:
        ++counts.alreadyBackedUp;
        logLine(plan, JobLogLine::kVerify, o.targetPath, QLatin1String(JobLogLine::kOk));
        progress().progressEvent(QStringLiteral("Already backed up: ") + o.targetName, o.targetPath,
                                 false);
        return;
    case Outcome::Planned:
        // Only when a plan is to be filled; files already backed up are listed, but their paths
        // are not reserved.
        if (options.plan)
            options.plan->files.append({o.alreadyBackedUp ? TransferPlan::Action::AlreadyBackedUp
                                        : copyMode        ? TransferPlan::Action::Copy
                                                          : TransferPlan::Action::Move,
                                        plan.source, o.targetPath, plan.status.size});
        // A reserved path keeps later plans from picking the same name.
        if (!o.alreadyBackedUp) {
            QMutexLocker lock(&plannedMutex);
            plannedPaths.insert(o.targetPath);
        }
        return;
    case Outcome::Placed:
        reportPlaced(o);
        return;
    }
}

void MoveMediaThread::reportReverified(const Outcome& o) {
    for (const BackupHistory::Reverified& check : o.reverified) {
        // Every re-read copy that has hashes goes into the next generation, matching or not; a
        // mismatch also marks the job as failed.
        if (!check.entry.hashes.isEmpty())
            generationFiles << check.entry;
        if (check.matches)
            continue;
        const QString path = destFolder + check.entry.path;
        const QString text =
            QStringLiteral("Verify failed: ") + check.entry.path +
            (check.error ? QStringLiteral(" (") + platform::systemErrorText(check.error) + u')'
                         : QString());
        errors = true;
        progress().progressEvent(text, path, true);
        logLine(o.plan, JobLogLine::kVerify, path, text);
    }
}

void MoveMediaThread::reportFailed(const Plan& plan, const QString& text, const QString& path) {
    ++counts.failed;
    reportFailure(text, path);
    logLine(plan, copyMode ? JobLogLine::kCopy : JobLogLine::kMove, QString(), text);
}

void MoveMediaThread::logLine(const Plan& plan, const char* action, const QString& destination,
                              const QString& result) {
    if (!log)
        return;
    JobLogLine line;
    line.action = QLatin1String(action);
    line.source = plan.source;
    line.destination = destination;
    // -1 when the file had no status.
    line.bytes = plan.status.exists() ? qint64(plan.status.size) : -1;
    line.result = result;
    log->add(std::move(line));
}

void MoveMediaThread::reportPlaced(const Outcome& o) {
    const Plan& plan = o.plan;
    // Marks the folder to be flushed at the end of the job.
    placedInto[size_t(plan.folder.index)] = true;
    ++counts.done;
    logLine(plan, copyMode ? JobLogLine::kCopy : JobLogLine::kMove, o.targetPath,
            QLatin1String(JobLogLine::kOk));
    // The notice is shown once per job.
    if (o.checked && !noticeSaid) {
        noticeSaid = true;
        progress().progressEvent(checkedVolumeNotice(), plan.folder.path, false);
    }
    if (copyMode) {
        if (verifying) {
            mhl::ManifestEntry entry;
            entry.path = mhl::relativeHistoryPath(destFolder, o.targetPath);
            entry.size = qint64(plan.status.size);
            // The source's modification time, in milliseconds, which the copy keeps.
            entry.lastModified = QDateTime::fromMSecsSinceEpoch(plan.status.modifiedNs / 1000000);
            entry.hashes << mhl::RecordedHash{o.hash, mhl::HashAction::Original,
                                              QDateTime::currentDateTime()};
            generationFiles << entry;
        }
        progress().progressEvent(QStringLiteral("Copied: ") + o.targetName, o.targetPath, false);
        return;
    }
    // The same record object leaves one side and is filed on the other under its new path.
    fromDict->remove(plan.source);
    if (toDict) {
        // The record describes the file where it is now, under the name it has there.
        plan.record->path = o.targetPath;
        plan.record->name = o.targetName;
        toDict->insert(o.targetPath, plan.record);
    }
    // An offline project folder that the last file has left goes with it at the end.
    if (mode == 1)
        emptiedFolders.insert(parentFolder(plan.source));
    // The progress of moves follows rows, limited by displayDue; copies show bytes instead.
    if (displayDue(lastPercent, plan.rowCounter))
        progress().progressPercent(double(plan.rowCounter) / double(selected.size()),
                                   plan.recordName);
    progress().progressEvent(QStringLiteral("Moved: ") + o.targetName, o.targetPath, false);
}

void MoveMediaThread::flushFolders() {
    platform::FileOperations& ops = platform::fileOperations();
    // Each emptied folder is tried in turn, and its result is not checked.
    for (const QString& folder : std::as_const(emptiedFolders))
        ops.removeFolder(folder);
    // The renames into each folder reach the disk with one flush of the folder.
    OrderedWork<int> flushes(maxInFlight());
    QStringList folders;
    for (size_t i = 0; i < placedInto.size(); ++i)
        if (placedInto[i])
            folders << foldersSeen[qsizetype(i)];
    // The flushes run together, but their results are taken in folder order, so failures are
    // reported in that order.
    for (const QString& folder : std::as_const(folders))
        flushes.submit([folder] { return platform::fileOperations().flushFolder(folder); });
    for (const QString& folder : std::as_const(folders))
        if (const int error = flushes.takeNext())
            reportFailure(QStringLiteral("Unable to write to: ") + folderName(folder) +
                              QStringLiteral(" (") + platform::systemErrorText(error) + u')',
                          folder);
}

QString MoveMediaThread::destinationKey(const QString& source, const QString& projectFolder) const {
    // Rows with the same key share one prepared folder.
    switch (mode) {
    case 0: // the project folder in the offline folder of the file's media folder
        return parentFolder(source) + projectFolder;
    case 1: // the media folder of the offline folder above the file's project folder
        return parentFolder(parentFolder(source));
    default: // the project folder in the chosen folder
        return projectFolder;
    }
}

MoveMediaThread::Next MoveMediaThread::prepareFolder(const QString& source,
                                                     const QString& folderKey,
                                                     const QString& projectFolder, Folder* folder) {
    // Cleared first, so that any early return tells the caller no folder is ready.
    folder->path.clear();
    QString candidate;
    if (mode == 2) {
        candidate = destFolder + folderKey + u'/';
    } else {
        candidate = GetDestFolder(theWindow, source, mode, projectFolder, !options.dryRun);
        if (candidate.isEmpty())
            return Next::StopJob; // the user has been told why
    }
    if (options.dryRun) {
        // A folder that is missing would be made; a file in its way could not be.
        if (!DirectoryExists(candidate) &&
            platform::fileOperations().status(candidate.chopped(1)).exists()) {
            reportFailure(QStringLiteral("Unable to write to: ") + folderName(candidate),
                          candidate);
            return Next::NextRow;
        }
    } else if (!DirectoryExistsAndWritable(candidate) && !DirectoryCreate(candidate, &progress())) {
        reportFailure(QStringLiteral("Unable to write to: ") + folderName(candidate), candidate);
        return Next::NextRow;
    }
    const FileStatus st = platform::fileOperations().status(candidate);
    // Checked again after making it: the name may exist as something other than a folder.
    if (!options.dryRun && !DirectoryExists(candidate)) {
        reportFailure(QStringLiteral("Not a folder: ") + folderName(candidate), candidate);
        return Next::NextRow;
    }
    // Copies a stopped run left behind are cleaned up before new ones are made here.
    if (copyMode && !options.dryRun)
        for (const QString& name : platform::removeCopyLeftovers(candidate))
            progress().progressEvent(QStringLiteral("Removed an unfinished copy: ") + name,
                                     candidate, false);
    // device and hash are taken once per folder; hash feeds the clash keys.
    folder->path = candidate;
    folder->device = st.device;
    folder->hash = qHash(candidate);
    // A folder made again after it went keeps its place among those to flush.
    folder->index = int(foldersSeen.indexOf(candidate));
    if (folder->index < 0) {
        folder->index = int(foldersSeen.size());
        foldersSeen << candidate;
        placedInto.push_back(false);
    }
    // Cached under its key, so later rows find it without preparing it again.
    readyFolders.insert(folderKey, *folder);
    return Next::NextRow;
}

bool MoveMediaThread::displayDue(Clock::time_point& last, int rowCounter) const {
    const Clock::time_point now = Clock::now();
    // True at the last row and at the first call; otherwise only once kDisplayInterval has passed
    // since the last true.
    if (rowCounter != selected.size() && last != Clock::time_point() &&
        now - last < kDisplayInterval)
        return false;
    last = now;
    return true;
}

void MoveMediaThread::setJobLabel(int rowCounter, bool now) {
    // labelCounter keeps the latest row even when it is not shown, so ResetInterface can show the
    // final count.
    labelCounter = rowCounter;
    if (!now && !displayDue(lastLabel, rowCounter))
        return;
    labelShown = rowCounter;
    QString text;
    switch (theWindow.app.whatFunction.load()) {
    case JobMoveOffline:
        text = QStringLiteral("Moving files offline ");
        break;
    case JobMoveOnline:
        text = QStringLiteral("Moving files online ");
        break;
    case JobCopy:
        text = QStringLiteral("Copying files ");
        break;
    // Any other kind of job leaves the label as it is.
    default:
        return;
    }
    progress().setJobLabel(text + QString::number(rowCounter) + QStringLiteral(" of ") +
                           QString::number(selected.size()));
}

void MoveMediaThread::reportFailure(const QString& text, const QString& path) {
    errors = true;
    progress().progressEvent(text, path, true);
}

double MoveMediaThread::copyFraction() const {
    // Nothing to measure against: the bar stays at its start.
    if (workBytes == 0)
        return 0.0;
    // Capped at 1, so the bar never shows more than full.
    return std::min(1.0, double(copiedBytes.load()) / double(workBytes));
}

void MoveMediaThread::ResetInterface(bool errorsOccurred) {
    Profiling::ProfileEnd(kRunProfile);
    // Shows the last row's label when the limit held it back.
    if (labelCounter != labelShown)
        setJobLabel(labelCounter, true);
    theWindow.requestRefreshFolders(mode, true);
    theWindow.requestControlEnabled(QStringLiteral("btnCancel"), false);
    switch (theWindow.app.whatFunction.load()) {
    case JobMoveOffline:
        theWindow.requestControlEnabled(QStringLiteral("ProjectList"), true);
        theWindow.requestControlEnabled(QStringLiteral("FileList"), true);
        break;
    case JobMoveOnline:
    case JobCopy:
        theWindow.requestControlEnabled(QStringLiteral("OfflineProjectList"), true);
        theWindow.requestControlEnabled(QStringLiteral("OfflineFileList"), true);
        break;
    default:
        break;
    }
    theWindow.requestEnableControls(true);
    theWindow.requestButtonTimer(true);
    if (log)
        counts.logPath = log->path();
    // The counts reach the caller, with the log path when there is a log.
    if (options.result)
        *options.result = counts;
    if (options.plan)
        options.plan->refused = counts.failed;
    // The job ends as failed when errors occurred, and the log path is shown only for a log that
    // opened.
    progress().progressEnd(!errorsOccurred, log && log->isOpen()
                                                ? QStringLiteral("Job log: ") + log->path()
                                                : QString());
}

} // namespace kv
