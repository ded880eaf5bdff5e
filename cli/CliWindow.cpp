/*
 * Runs the window's jobs from the command line. CliWindow owns the app core and the window model,
 * starts each job through the model, and in runJob runs events until the model is idle, while a
 * status line on standard error shows figures built by a lambda. Console lines and message boxes
 * arrive through the signals connected in the constructor and are printed according to the echo
 * flags; failures set failed. A caught signal cancels the running job, and the constructor's
 * handlers cancel later jobs too until one ends cancelled. Every job method returns at once when
 * stopped() holds, and exitStatus turns the outcome into the process's status.
 */
#include "CliWindow.h"

#include "Arguments.h"
#include "Commands.h"
#include "PathOutput.h"

#include "core/base/Preferences.h"
#include "core/platform/FolderAccess.h"
#include "core/platform/NativePath.h"

#include <QObject>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace kv::cli {

void printError(const QString& text) {
    std::fprintf(stderr, "%s\n", platform::toNative(text).constData());
}

CliWindow::CliWindow() : statusLine(STDERR_FILENO) {
    model.progress.setEndPauseMilliseconds(0);
    QObject::connect(&model, &WindowModel::messageRequested, [this](const QString& text) {
        // A message box from a job counts as an error: it is printed, and the status becomes
        // kFailed.
        print(text);
        failed = true;
    });
    QObject::connect(&model.progress, &ProgressSupport::consoleLineAdded,
                     [this](const QString& line, const QString& filePath, bool failure) {
                         consoleLine(line, filePath, failure);
                     });
    QObject::connect(&model.progress, &ProgressSupport::percentChanged,
                     [this](int value) { percent = value; });
    // A job that started after the signal was handled has cleared the cancel request: it is
    // cancelled again, until a job has ended cancelled. The jobs a cancelled job starts as
    // it ends (the regrouping after a move) run as they do after the window's Cancel.
    QObject::connect(&model.progress, &ProgressSupport::cancelEnabledChanged, [this](bool on) {
        if (on && signalNumber != 0 && !cancelPrinted && !model.progress.isCancelled())
            model.progress.cancel();
    });
    // After "Cancelled." only failures are shown: not the "Finished" of the regrouping.
    QObject::connect(&model.progress, &ProgressSupport::jobEnded, [this](bool cancelled) {
        if (cancelled && signalNumber != 0) {
            // Both flags change only for a cancel caused by a signal; a cancel from the model with
            // no signal leaves the output as it was.
            cancelPrinted = true;
            echoConsole = false;
        }
    });
    QObject::connect(&interrupts, &InterruptSignals::caught,
                     [this](int signal) { interrupt(signal); });
}

void CliWindow::print(const QString& text) {
    statusLine.printLine(platform::toNative(text));
}

void CliWindow::consoleLine(const QString& line, const QString& filePath, bool failure) {
    // Each row of a move or copy ends in a line naming its file, or in a failure.
    if (failure || !filePath.isEmpty())
        ++handledRows;
    if (!failure && !filePath.isEmpty())
        ++doneRows;
    // The line a cancelled job ends with shows whatever else is shown.
    const bool cancelledLine = model.progress.isCancelled() && !failure && filePath.isEmpty();
    // While echoing, the console echo callback has already printed the line, and printing it here
    // would double it; otherwise failures always print, every line prints while echoConsole holds,
    // and notes print while echoNotes holds, except job-end lines.
    if (!echoing && (failure || echoConsole || cancelledLine || (echoNotes && !isJobEnd(line))))
        print(line);
    // echoJobLines sets and clears this flag, so failure lines mark the command failed while it
    // holds.
    if (failure && failOnFailureLines)
        failed = true;
}

void CliWindow::interrupt(int signal) {
    // A second signal changes nothing: the job stops at its next check, and no rename or
    // copy is cut short in between.
    if (signalNumber != 0)
        return;
    signalNumber = signal;
    // A signal between jobs cancels nothing here; stopped() turns the next job away, and
    // exitStatus prints "Cancelled.".
    if (model.runningWorkers() > 0)
        model.progress.cancel();
}

int CliWindow::exitStatus() {
    if (!stopped())
        return failed ? kFailed : kOk;
    statusLine.stop();
    // A signal that came between two jobs cancelled none: it is said here.
    if (!cancelPrinted)
        print(ProgressSupport::consoleLine(QStringLiteral("Cancelled.")));
    cancelPrinted = true;
    std::fflush(stdout);
    // With signalNumber still 0, the signal was recorded by InterruptSignals before its caught()
    // reached interrupt; SIGINT, number 2, gives 130.
    return 128 + (signalNumber != 0 ? signalNumber : InterruptSignals::first());
}

void CliWindow::runJob(std::function<ProgressFigures()> figures) {
    // percent is reset so that the last job's fraction is not shown for this one.
    percent = 0;
    statusLine.start(std::move(figures));
    model.waitUntilIdle();
    // The status line is stopped before the caller prints anything, so the summary does not mix
    // with the progress line.
    statusLine.stop();
}

int CliWindow::setRoots(const char* command, const QStringList& roots) {
    ListRows volumes;
    for (const QString& r : roots) {
        const QString root = canonicalFolder(r);
        if (root.isEmpty() || !FileUtilities::DirectoryExists(root)) {
            std::fprintf(stderr, "kelvara-cli %s: not a folder: %s\n", command,
                         platform::toNative(r).constData());
            return kUsage;
        }
        volumes.append(ListRow{{r, QString()}, {root}, true});
    }
    model.list(ListId::Volumes).setRows(volumes);
    return kOk;
}

void CliWindow::findMediaFolders(bool makeOfflineFolders) {
    if (stopped())
        return;
    app.whatFunction = JobFindMediaFolders;
    echoNotes = true; // the search's notes: an empty search says where it looked
    model.FindMediaFolders(makeOfflineFolders);
    runJob([this] {
        ProgressFigures f;
        f.title = QStringLiteral("Finding media folders");
        // The count of media folders found so far is shown with no total, since none is known
        // during the search.
        f.done = model.list(ListId::MediaFolders).count();
        f.unit = QStringLiteral("media folders");
        return f;
    });
    echoNotes = false;
}

bool CliWindow::isJobEnd(const QString& line) {
    // Job-end lines end with the bracketed label and then "Finished" or "Cancelled."; echoNotes
    // leaves them out, so a search's end is not printed.
    return line.endsWith(QLatin1String("] Finished")) ||
           line.endsWith(QLatin1String("] Cancelled."));
}

void CliWindow::verifyBackup(const QString& folder) {
    if (stopped())
        return;
    app.whatFunction = JobVerifyBackup;
    model.VerifyBackup(folder);
    runJob([this] {
        ProgressFigures f;
        f.title = QStringLiteral("Verifying the backup");
        f.fraction = fraction();
        return f;
    });
}

void CliWindow::scan(int side) {
    if (stopped())
        return;
    // Every media folder found is checked first, so the scan covers them all.
    model.list(ListId::MediaFolders).setAllChecked(true);
    if (side == 0)
        model.ScanOnlineFolders(false);
    else
        model.ScanOfflineFolders(false);
    runJob([this, side] {
        ProgressFigures f;
        f.title = QStringLiteral("Scanning media folders");
        f.done = 0;
        f.bytes = 0;
        // Columns 1 and 2 of every project row are summed into done and bytes, read afresh each
        // time the status line asks.
        for (const ListRow& row : model.list(projectListOf(side)).rows()) {
            f.done += row.cell(1).toLongLong();
            f.bytes += row.cell(2).toLongLong();
        }
        f.fraction = fraction();
        return f;
    });
}

void CliWindow::listFiles(int side) {
    if (stopped())
        return;
    model.ListProjects(side);
    runJob([this, side] {
        ProgressFigures f;
        f.title = QStringLiteral("Listing files");
        f.done = model.list(fileListOf(side)).count();
        f.fraction = fraction();
        return f;
    });
}

int CliWindow::listProjects(const char* command, const QStringList& roots,
                            const QVector<int>& sides, const QStringList& projects,
                            bool makeOfflineFolders) {
    app.prefs.load(Preferences::defaultFilePath());
    if (const int status = setRoots(command, roots); status != kOk)
        return status;
    findMediaFolders(makeOfflineFolders);
    // found tracks each name across all sides, so a project found on either side is not an error.
    QVector<bool> found(projects.size(), false);
    for (const int side : sides) {
        scan(side);
        if (stopped())
            return exitStatus();
        // Project names hold one character per byte of the name in the file; a name given
        // on the command line is compared by its bytes too, ignoring case as the listing does.
        CheckListModel& projectList = model.list(projectListOf(side));
        // The ticks are rebuilt for each side, so every row that matches no name is unticked.
        QVector<bool> ticks(projectList.count(), false);
        for (qsizetype p = 0; p < projects.size(); ++p) {
            // Each byte of the native name becomes one character, so a name with non-ASCII
            // characters compares as the same byte sequence as the names read from files.
            const QString name = QString::fromLatin1(platform::toNative(projects[p]));
            for (int r = 0; r < projectList.count(); ++r) {
                // Every row that matches is ticked, even when several share the name.
                if (projectList.row(r).cell(0).compare(name, Qt::CaseInsensitive) == 0) {
                    ticks[r] = true;
                    found[p] = true;
                }
            }
        }
        projectList.setCheckedRows(ticks);
        listFiles(side);
        if (stopped())
            return exitStatus();
    }
    for (qsizetype p = 0; p < projects.size(); ++p) {
        if (!found[p]) {
            print(QStringLiteral("kelvara-cli ") + QString::fromLatin1(command) +
                  QStringLiteral(": no such project: ") + projects[p]);
            failed = true;
        }
    }
    // kOk even when a project was missing: failed carries that error on to exitStatus.
    return kOk;
}

void CliWindow::echoJobLines(bool on) {
    echoConsole = on;
    failOnFailureLines = on;
    // The counters are reset for each job, since transfer's figures read handledRows.
    handledRows = 0;
    doneRows = 0;
    // Every line of the job is printed the moment the job makes it, so that a process killed
    // in the middle has printed a line for every file it handled but those in flight.
    echoing = on;
    if (on)
        model.progress.setConsoleEcho([this](const QString& line, bool failure) {
            // Failure lines always print; other lines print only while echoConsole holds, which
            // the jobEnded handler clears after a signal cancel.
            if (failure || echoConsole)
                statusLine.printLine(platform::toNative(line));
        });
    else
        model.progress.setConsoleEcho(nullptr);
}

void CliWindow::printPlan(int mode, const TransferPlan& plan) {
    quint64 bytes = 0;
    int handled = 0;
    int already = 0;
    QByteArray out;
    for (const TransferPlan::File& f : plan.files) {
        const char* action = "move";
        // The default of "move" covers Action::Move.
        switch (f.action) {
        case TransferPlan::Action::Move:
            break;
        case TransferPlan::Action::Copy:
            action = "copy";
            break;
        case TransferPlan::Action::AlreadyBackedUp:
            action = "already backed up";
            break;
        }
        // Each file's line has its source, destination and action, separated by tabs.
        out += pathField(f.source) + '\t' + pathField(f.destination) + '\t' + action + '\n';
        if (f.action == TransferPlan::Action::AlreadyBackedUp) {
            ++already;
        } else {
            ++handled;
            bytes += f.bytes;
        }
    }
    const char* verb = mode == 2 ? "copy" : mode == 3 ? "move back" : "move";
    out += "would " + QByteArray(verb) + ' ' + QByteArray::number(handled) +
           (handled == 1 ? " file (" : " files (") + QByteArray::number(bytes) + " bytes)";
    if (mode == 2)
        out += ", " + QByteArray::number(already) + " already backed up";
    out += ", " + QByteArray::number(plan.refused) + " refused\n";
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
}

void CliWindow::transfer(int mode, bool allFiles, const QString& destFolder,
                         const QVector<int>& sides, TransferOptions options) {
    if (stopped())
        return;
    QVector<ListId> lists;
    // The bytes of the chosen files before each of them, in the order the job takes them.
    QVector<qint64> bytesBefore{0};
    int leftByFilters = 0;
    for (const int side : sides) {
        const ListId files = fileListOf(side);
        lists << files;
        CheckListModel& list = model.list(files);
        if (allFiles)
            list.setAllChecked(true);
        for (const ListRow& row : list.rows()) {
            // Rows are read after allFiles has ticked them, so with allFiles leftByFilters stays
            // 0.
            if (row.checked)
                bytesBefore.append(bytesBefore.last() + row.cell(1).toLongLong());
            else
                ++leftByFilters;
        }
    }
    const int chosen = int(bytesBefore.size()) - 1;

    if (options.dryRun)
        options.plan = std::make_shared<TransferPlan>();
    options.result = std::make_shared<TransferResult>();
    echoJobLines(true);
    app.whatFunction = mode == 0 ? JobMoveOffline : mode == 1 ? JobMoveOnline : JobCopy;
    model.MoveMedia(mode, lists, mode == 2, destFolder, options);
    runJob([this, mode, chosen, bytesBefore] {
        ProgressFigures f;
        f.title = mode == 0   ? QStringLiteral("Moving files offline")
                  : mode == 1 ? QStringLiteral("Moving files online")
                              : QStringLiteral("Copying files");
        // done is clamped to chosen, keeping the index into bytesBefore in range: with 2 of 3
        // handled, bytes is 30 of 60.
        f.done = std::min(handledRows, chosen);
        f.total = chosen;
        f.bytes = bytesBefore[f.done];
        f.totalBytes = bytesBefore.last();
        if (mode == 2) {
            // A copy measures its bar in bytes, the file being copied included.
            f.byteRate = true;
            // The model's percent is turned into bytes, but never below the bytes of the files
            // already finished: 2 of 3 done at 40 % gives max(30, 24) = 30.
            f.bytes = std::max(f.bytes, qint64(fraction() * double(f.totalBytes)));
            f.fraction = f.totalBytes > 0 ? double(f.bytes) / double(f.totalBytes) : -1;
        } else {
            // Moves measure the bar in files; it is -1 when no file was chosen.
            f.fraction = chosen > 0 ? double(f.done) / double(chosen) : -1;
        }
        return f;
    });
    echoJobLines(false);
    // A stopped job prints neither a plan nor a summary; exitStatus reports the cancel.
    if (stopped())
        return;
    if (options.plan) {
        printPlan(mode, *options.plan);
        return;
    }

    const TransferResult& result = *options.result;
    // The noun follows chosen rather than done: "Moved 1 of 2 files".
    const QString noun = chosen == 1 ? QStringLiteral(" file") : QStringLiteral(" files");
    QString summary = (mode == 2 ? QStringLiteral("Copied ") : QStringLiteral("Moved ")) +
                      QString::number(result.done) + QStringLiteral(" of ") +
                      QString::number(chosen) + noun;
    if (result.alreadyBackedUp > 0)
        summary += QStringLiteral("; ") + QString::number(result.alreadyBackedUp) +
                   QStringLiteral(" already backed up");
    if (leftByFilters > 0)
        summary += QStringLiteral("; ") + QString::number(leftByFilters) +
                   (leftByFilters == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) +
                   QStringLiteral(" left by the file filters");
    print(summary + u'.');
}

void CliWindow::undo(const QString& logPath, TransferOptions options) {
    if (stopped())
        return;
    if (options.dryRun)
        options.plan = std::make_shared<TransferPlan>();
    echoJobLines(true);
    app.whatFunction = JobUndoMoves;
    model.UndoMoves(logPath, options);
    runJob([this] {
        ProgressFigures f;
        f.title = QStringLiteral("Moving files back");
        f.done = handledRows;
        f.fraction = fraction();
        return f;
    });
    echoJobLines(false);
    if (!stopped() && options.plan)
        printPlan(3, *options.plan);
}

} // namespace kv::cli
