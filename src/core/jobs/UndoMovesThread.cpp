/*
 * Run reads the move job's log with readLog, then undoes its moves from the last to the first
 * through moveBack. moveBack checks the file at its logged destination and renames it back without
 * replacing anything. Every failure goes through fail, which reports it and, for a file line,
 * counts and logs it. After the loop, every folder that received a file is flushed, and the
 * counts, log path and refused count go to the options' result and plan. A dry run opens no log,
 * creates no folder and moves nothing, but records each decided destination in the plan.
 */
#include "core/jobs/UndoMovesThread.h"

#include "core/base/Profiling.h"
#include "core/jobs/FolderCreation.h"
#include "core/mhl/WholeFile.h"
#include "core/model/WindowState.h"
#include "core/platform/FileOperations.h"
#include "core/platform/FolderAccess.h"
#include "core/platform/SystemError.h"
#include "core/rules/FolderPaths.h"
#include "core/rules/MoveResult.h"
#include "core/rules/NotRegularFileText.h"
#include "core/rules/TargetName.h"

#include <QLocale>

namespace kv {

using FileUtilities::DirectoryCreate;
using FileUtilities::DirectoryExists;
using FileUtilities::parentFolder;
using platform::FileStatus;

namespace {

// Gives the part after the last '/', or the whole path when it has no slash.
QString nameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

UndoMovesThread::UndoMovesThread(WindowState& window, QString logPath, TransferOptions options)
    : WorkerThread(window, QStringLiteral("UndoMoves")), logPath(std::move(logPath)),
      options(std::move(options)), rename([this] { return progressCancelled(); }) {}

UndoMovesThread::LogContents UndoMovesThread::readLog(const QString& path) {
    LogContents contents;
    QByteArray bytes;
    if ((contents.error = mhl::readWholeFile(path, bytes)) != 0)
        return contents;
    const QList<QByteArray> lines = bytes.split('\n');
    // split drops the newline, so it is added back before the first line is compared with the
    // header.
    if (lines.first() + '\n' != JobLogLine::header()) {
        contents.notALog = true;
        return contents;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const std::optional<JobLogLine> line = JobLogLine::parse(lines[i]);
        // Lines that do not parse and lines whose result is not ok are skipped, so only completed
        // actions are undone or counted; every other kept line counts as a copy.
        if (!line || !line->ok())
            continue;
        if (line->action == QLatin1String(JobLogLine::kMove))
            contents.moves << *line;
        else
            ++contents.copies;
    }
    return contents;
}

void UndoMovesThread::Run() {
    Profiling::Scope profile(QStringLiteral("UndoMovesThread.Run"));
    theWindow.requestEnableControls(false);
    progress().progressStart(QStringLiteral("Moving Media Files Back"), true);
    const LogContents contents = readLog(logPath);
    if (contents.error || contents.notALog) {
        errors = true;
        theWindow.requestMessage(
            QStringLiteral("Unable to read the job log: ") + logPath +
            (contents.error
                 ? QStringLiteral(" (") + platform::systemErrorText(contents.error) + u')'
                 : QStringLiteral(" (not a job log)")));
    } else {
        if (!options.dryRun) {
            log = std::make_unique<JobLog>(QStringLiteral("undo"));
            // The undo still runs without a writable log; a fail with an empty line only reports
            // the problem and sets errors, and counts nothing.
            if (!log->isOpen())
                fail({}, QStringLiteral("Unable to write the job log in: ") + JobLog::folder(),
                     QString());
        }
        const int total = int(contents.moves.size());
        // Last move first: with 3 moves, moves[2] is shown as 1 of 3 and moves[0] as 3 of 3.
        for (int i = total - 1; i >= 0; --i) {
            if (progressCancelled())
                break;
            moveBack(contents.moves[i], total - i, total);
        }
        if (!options.dryRun) {
            platform::FileOperations& ops = platform::fileOperations();
            // Only folders that actually received a file are flushed, and each flush error is
            // reported against its folder.
            for (const QString& folder : std::as_const(placedInto))
                if (const int error = ops.flushFolder(folder))
                    fail({},
                         QStringLiteral("Unable to write to: ") + folderName(folder) +
                             QStringLiteral(" (") + platform::systemErrorText(error) + u')',
                         folder);
        }
        rename.release();
    }
    if (log)
        counts.logPath = log->path();
    if (options.result)
        *options.result = counts;
    // refused in the plan takes the failed count, on dry runs too.
    if (options.plan)
        options.plan->refused = counts.failed;
    theWindow.requestControlEnabled(QStringLiteral("btnCancel"), false);
    theWindow.requestEnableControls(true);
    // The job ends as failed whenever any error was reported, including an unreadable log or an
    // unwritable folder.
    progress().progressEnd(!errors, log && log->isOpen() ? QStringLiteral("Job log: ") + log->path()
                                                         : QString());
}

// The failure line gives the move's destination as its source, so the log names the place where
// the file was left.
void UndoMovesThread::fail(const JobLogLine& line, const QString& text, const QString& path) {
    errors = true;
    progress().progressEvent(text, path, true);
    if (line.source.isEmpty())
        return;
    ++counts.failed;
    if (log) {
        JobLogLine failed;
        failed.action = QLatin1String(JobLogLine::kMove);
        failed.source = line.destination;
        failed.bytes = line.bytes;
        failed.result = text;
        log->add(failed);
    }
}

bool UndoMovesThread::moveBack(const JobLogLine& line, int counter, int total) {
    const QLocale c = QLocale::c();
    progress().setJobLabel(QStringLiteral("Moving files back ") + c.toString(counter) +
                           QStringLiteral(" of ") + c.toString(total));
    // The bar shows the share done before this file: 1 of 4 gives 0, and 4 of 4 gives 0.75.
    progress().progressPercent(double(counter - 1) / double(total), nameOf(line.source));
    platform::FileOperations& ops = platform::fileOperations();
    const QString& from = line.destination;
    const QString name = nameOf(line.source);
    const QString folder = parentFolder(line.source);
    const FileStatus st = ops.status(from);
    if (!st.exists()) {
        fail(line, QStringLiteral("Missing File: ") + nameOf(from), from);
        return false;
    }
    if (st.type != platform::EntryType::Regular) {
        fail(line, notRegularFileText(nameOf(from), st.type), from);
        return false;
    }
    // A negative byte count means no size was logged, so the check is skipped; the status's size
    // is compared, not the allocated bytes.
    if (line.bytes >= 0 && st.size != quint64(line.bytes)) {
        fail(line, QStringLiteral("Changed since it was moved: ") + nameOf(from), from);
        return false;
    }
    if (ops.isLocked(from) || ops.accessError(from) != 0) {
        fail(line, QStringLiteral("Locked File: ") + nameOf(from), from);
        return false;
    }
    if (!DirectoryExists(folder)) {
        // When the folder is gone, an entry of another kind at its path (the path without the
        // trailing slash) refuses the move; otherwise the folder is created, except on a dry run,
        // which assumes it could be.
        if (ops.status(folder.chopped(1)).exists() ||
            (!options.dryRun && !DirectoryCreate(folder, &progress()))) {
            fail(line, QStringLiteral("Unable to write to: ") + folderName(folder), folder);
            return false;
        }
    }

    TargetName target(folder, name);
    if (options.dryRun) {
        // A dry run moves nothing, so the names it has already chosen are treated as taken, which
        // keeps two planned files from getting the same name.
        target.skipTakenNames([this](const QString& path) { return planned.contains(path); });
        planned.insert(target.path());
        if (options.plan)
            options.plan->files.append({TransferPlan::Action::Move, from, target.path(), st.size});
        ++counts.done;
        return true;
    }
    const FileStatus there = ops.status(folder);
    bool checked = false;
    const int error = target.placeNoReplace(from, rename, there.device, &st, &checked);
    if (error) {
        // The code is chosen knowing whether the folder still exists; a missing destination is
        // reported against the folder, and any other failure against the file.
        const int code = moveResultCode(error, DirectoryExists(folder));
        fail(line, moveFailureText(code, error, nameOf(from), folderName(folder)),
             code == MoveDestinationMissing ? folder : from);
        return false;
    }
    // Recorded only after a successful rename, so only real placements are flushed.
    placedInto.insert(folder);
    ++counts.done;
    if (log) {
        JobLogLine moved;
        moved.action = QLatin1String(JobLogLine::kMove);
        moved.source = from;
        moved.destination = target.path();
        moved.bytes = qint64(st.size);
        moved.result = QLatin1String(JobLogLine::kOk);
        log->add(moved);
    }
    // When the original name was taken, the line gives both the name used and the one taken.
    progress().progressEvent(QStringLiteral("Moved back: ") + target.name() +
                                 (target.name() == name ? QString()
                                                        : QStringLiteral(" (the name ") + name +
                                                              QStringLiteral(" was taken)")),
                             target.path(), false);
    return true;
}

} // namespace kv
