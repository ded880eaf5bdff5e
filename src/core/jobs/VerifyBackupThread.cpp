/*
 * Verifies a backup folder against its ascmhl history. Run reads the history and reports each
 * problem found in it, then has mhl::verifyHistory check every recorded file, passing it the
 * cancel test and a throttled progress callback. Every file whose verdict is not Ok gets a console
 * line, and a run that was not cancelled ends with a summary count. The BackupVerification built
 * here goes to the window even when no history was found or the run was cancelled, and its
 * allMatch decides how the progress ends.
 */
#include "core/jobs/VerifyBackupThread.h"

#include "core/base/Profiling.h"
#include "core/mhl/HistoryReader.h"
#include "core/model/WindowState.h"

#include <QLocale>

#include <memory>

namespace kv {

namespace {

using mhl::FileVerdict;
using mhl::HistoryProblem;

// Gives the prefix of a failed file's console line; Ok gives the empty string, since Ok files are
// never reported.
QString verdictText(FileVerdict::Status status) {
    switch (status) {
    case FileVerdict::Status::Missing:
        return QStringLiteral("Missing File: ");
    case FileVerdict::Status::SizeChanged:
        return QStringLiteral("Size changed: ");
    case FileVerdict::Status::HashFailed:
        return QStringLiteral("Verify failed: ");
    case FileVerdict::Status::Unreadable:
        return QStringLiteral("Unreadable: ");
    case FileVerdict::Status::Ok:
        break;
    }
    return QString();
}

// Gives the prefix of a history problem's console line, followed by the problem's path; a kind not
// listed gives the empty string.
QString problemText(HistoryProblem::Kind kind) {
    switch (kind) {
    case HistoryProblem::Kind::ChainUnreadable:
        return QStringLiteral("The history's chain file cannot be read: ");
    case HistoryProblem::Kind::ManifestMissing:
        return QStringLiteral("A manifest of the history is missing: ");
    case HistoryProblem::Kind::ManifestUnreadable:
        return QStringLiteral("A manifest of the history cannot be read: ");
    case HistoryProblem::Kind::ManifestChanged:
        return QStringLiteral("A manifest of the history has changed since it was written: ");
    case HistoryProblem::Kind::UnsafePath:
        return QStringLiteral("A manifest records a path outside the backup folder: ");
    }
    return QString();
}

// The label and bar change at most about twenty times a second.
constexpr auto kDisplayInterval = std::chrono::milliseconds(50);

} // namespace

VerifyBackupThread::VerifyBackupThread(WindowState& window, QString folder)
    : WorkerThread(window, QStringLiteral("VerifyBackup")), folder(std::move(folder)) {
    // The trailing slash lets the label and event paths be built by plain appending.
    if (!this->folder.endsWith(u'/'))
        this->folder += u'/';
}

void VerifyBackupThread::Run() {
    Profiling::Scope profile(QStringLiteral("VerifyBackupThread.Run"));
    theWindow.requestEnableControls(false);
    progress().progressStart(QStringLiteral("Verifying Backup"), true);
    progress().setJobLabel(QStringLiteral("Verifying ") + folder);

    auto found = std::make_shared<BackupVerification>();
    found->root = folder;
    found->history = mhl::readHistory(folder);
    const mhl::History& history = found->history;
    // Without a history there is one console line, and an empty verification is still stored.
    if (!history.found) {
        progress().progressEvent(QStringLiteral("No backup history (ascmhl) in: ") + folder, folder,
                                 true);
    } else {
        for (const HistoryProblem& problem : history.problems)
            progress().progressEvent(problemText(problem.kind) + problem.path, problem.path, true);
        mhl::VerifyRequest request;
        request.history = &history;
        // Verification checks this callback, so the Cancel button stops it between files or reads.
        request.cancelled = [this] { return progressCancelled(); };
        request.progress = [this](const mhl::VerifyProgress& p) {
            const Clock::time_point now = Clock::now();
            // Updates closer than kDisplayInterval to the last one shown are dropped, except the
            // one for the last file, so the final update is never dropped.
            if (now - lastShown < kDisplayInterval && p.filesDone != p.filesTotal)
                return;
            lastShown = now;
            // Bytes give the fraction when their total is known, and files otherwise: 3 of 12
            // files with no byte total gives 0.25, and nothing to verify gives 0.
            const double fraction = p.bytesTotal > 0   ? double(p.bytesDone) / double(p.bytesTotal)
                                    : p.filesTotal > 0 ? double(p.filesDone) / double(p.filesTotal)
                                                       : 0.0;
            progress().progressPercent(fraction, p.path);
        };
        found->result = mhl::verifyHistory(request);
        for (const FileVerdict& verdict : found->result.files)
            if (verdict.status != FileVerdict::Status::Ok)
                progress().progressEvent(verdictText(verdict.status) + history.root + verdict.path,
                                         history.root + verdict.path, true);
        if (!found->result.cancelled) {
            const QLocale c = QLocale::c();
            // The files that did not match are the total minus the Ok ones, so missing, changed,
            // failed and unreadable files all count as did not.
            const qsizetype matched = found->result.count(FileVerdict::Status::Ok);
            progress().progressEvent(
                QStringLiteral("Verified ") + c.toString(found->result.files.size()) +
                QStringLiteral(" files of ") + c.toString(history.generations.size()) +
                QStringLiteral(" backups: ") + c.toString(matched) + QStringLiteral(" matched, ") +
                c.toString(found->result.files.size() - matched) + QStringLiteral(" did not."));
        }
    }
    // The state is the job's while it holds the lock, as the dictionaries are.
    theWindow.lastVerification = found;
    // The job ends as succeeded only when the stored verification reports that everything matched.
    progress().progressEnd(found->allMatch());
    theWindow.requestControlEnabled(QStringLiteral("btnCancel"), false);
    theWindow.requestEnableControls(true);
}

} // namespace kv
