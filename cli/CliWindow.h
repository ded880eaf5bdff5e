#pragma once

#include "InterruptSignals.h"
#include "ProgressLine.h"
#include "StatusLine.h"

#include "core/control/WindowModel.h"
#include "core/model/AppCore.h"
#include "core/model/TransferOptions.h"

#include <QStringList>

#include <atomic>
#include <functional>

namespace kv::cli {

// The window's model driven from the command line: it reads and writes no preferences,
// prints the jobs' message boxes and failed console lines on standard error, and remembers
// whether any came. The jobs run as the window runs them, each to its end. On a terminal a
// running job shows its progress on one line of standard error.
//
// While it lives, SIGINT, SIGTERM and SIGHUP cancel the running job as the window's Cancel
// button does; the command then stops (stopped()) and ends with exitStatus().
class CliWindow {
public:
    CliWindow();

    // Each root is taken as the root of a volume, chosen as a selected row of the volume list
    // would be. A root that is not a folder is a usage error: printed, and kUsage returned.
    int setRoots(const char* command, const QStringList& roots);
    // The media folder search over the roots ("Find Media Folders"); a media folder whose
    // offline folder could not be made is an error. Without makeOfflineFolders (an inventory,
    // or a dry run) it writes nothing: the offline folders' paths are only computed. The
    // search's console lines go to standard error, but for its end.
    void findMediaFolders(bool makeOfflineFolders = true);
    // The full scan of one side (0 online, 1 offline) over every media folder found.
    void scan(int side);
    // The listing of the files of the projects ticked in a side's project list.
    void listFiles(int side);

    // The search over the roots, the full scan of each side and the listing of the named
    // projects' files, with the file filters of the preferences file (only read), as the
    // window gives them when the projects are ticked. Names are compared by their bytes,
    // ignoring case; a project found on none of the sides is an error. kOk to go on,
    // otherwise the status to end with: kUsage after its message when a root is not a folder,
    // or exitStatus() when a signal stopped the command.
    int listProjects(const char* command, const QStringList& roots, const QVector<int>& sides,
                     const QStringList& projects, bool makeOfflineFolders = true);
    int listProjects(const char* command, const QStringList& roots, int side,
                     const QStringList& projects) {
        return listProjects(command, roots, QVector<int>{side}, projects);
    }

    // The move or copy job (mode 0 offline, 1 online, 2 copy into destFolder) on the files
    // of the sides' file lists that are checked, or on every listed file. Every console line
    // of the job goes to standard error, then a summary line unless the job was cancelled:
    // the files moved or copied of those chosen, and those the file filters left unticked.
    // A failure line is an error. A dry run prints its plan on standard output instead.
    void transfer(int mode, bool allFiles, const QString& destFolder, const QVector<int>& sides,
                  TransferOptions options);
    void transfer(int mode, bool allFiles, const QString& destFolder) {
        transfer(mode, allFiles, destFolder, {mode == 0 ? 0 : 1}, {});
    }

    // Moves the files of a move job's log back (see UndoMovesThread); a dry run prints its
    // plan on standard output.
    void undo(const QString& logPath, TransferOptions options);

    // The check of a backup folder against its ASC MHL history; the result is in
    // model.lastVerification (unchanged when a signal stopped the command first).
    void verifyBackup(const QString& folder);

    // A signal came: the job running then was cancelled, and the command does no more.
    bool stopped() const { return signalNumber != 0 || InterruptSignals::first() != 0; }
    // The status to end with: 128 + the signal's number when one came (after "Cancelled."
    // on standard error, unless a cancelled job printed it), kFailed after an error, or kOk.
    int exitStatus();

    // Prints a line on standard error, taking the progress line away first.
    void print(const QString& text);

    AppCore app{QString{}};
    WindowModel model{app};
    bool failed = false;

private:
    // Runs the UI thread's events until the job started last (and whatever it started)
    // has ended, showing `figures` on the terminal's progress line meanwhile.
    void runJob(std::function<ProgressFigures()> figures);
    void interrupt(int signal);
    void consoleLine(const QString& line, const QString& filePath, bool failure);
    static bool isJobEnd(const QString& line);
    // Every console line of the job starting now goes to standard error as it is made, and a
    // failure line is an error; until echoJobLines(false).
    void echoJobLines(bool on);
    // A dry run's plan on standard output: a line per file, then the totals.
    void printPlan(int mode, const TransferPlan& plan);
    double fraction() const { return percent / 100.0; }

    InterruptSignals interrupts;
    StatusLine statusLine;
    std::atomic<bool> echoConsole{false}; // every console line goes to standard error
    bool echoing = false;                 // the job's console lines are printed as it makes them
    bool echoNotes = false;               // every console line but the job's end
    bool failOnFailureLines = true;       // a failure line is an error
    int percent = 0;                      // the running job's
    int signalNumber = 0;                 // the first signal caught
    bool cancelPrinted = false;           // "Cancelled." came from a job since the signal
    // The rows of a move or copy handled so far, and those of them moved or copied.
    int handledRows = 0;
    int doneRows = 0;
};

// Prints a line of text on standard error, in the bytes of the file system's names.
void printError(const QString& text);

} // namespace kv::cli
