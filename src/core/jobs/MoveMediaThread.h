#pragma once

#include "core/jobs/BackupHistory.h"
#include "core/jobs/JobLog.h"
#include "core/jobs/ReservationTurns.h"
#include "core/jobs/SourceInspector.h"
#include "core/jobs/WorkerThread.h"
#include "core/model/FileDict.h"
#include "core/model/TransferOptions.h"
#include "core/platform/NoReplaceRename.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace kv {

template <typename Result> class OrderedWork;

// The job that moves the selected media files offline (mode 0), back online (mode 1), or
// copies them into a chosen folder's project sub-folders (mode 2). It reports every file it
// handles, and every one it cannot, as a console line and goes on with the next; a move
// re-files the file's record from one side's dictionary into the other's under its new path.
// Nothing is ever replaced, a copy is written under a hidden name until it is complete on
// the disk, and a move never turns into a copy. At the end the window is handed back and
// the side the files came from is regrouped.
//
// A copy is verified: hashed as it is read, read back from the disk once it is there and
// hashed again; one that differs is removed ("Verify failed: "). The chosen folder is the
// root of an ASC MHL history, which gets a generation recording every copy, and every copy
// found there already (re-verified instead of copied again: "Already backed up: "). A copy
// job that would not fit the chosen folder's volume stops before it writes anything. Every
// job but a dry run writes a log (JobLog), named in the last console line. A dry run takes
// every decision of the real run, but only records them (TransferOptions::plan).
//
// The files' system calls are made several files at a time (on a network volume each waits
// a round trip the storage could overlap), while everything the job shows and changes is
// done on its own thread in the order of the rows, as handling one file after another gives
// it: files that could compete for a name in one folder are placed in their order, and a
// destination folder is made only once every file before it has been reported.
class MoveMediaThread : public WorkerThread {
    Q_OBJECT
public:
    // A selected row of the file list, as it was when the job was started: the record's key
    // (the tag of column 1) and the name shown.
    struct SelectedRow {
        QString key;
        QString name;
        quint64 size = 0; // as the list shows it
    };

    // The rows and the total of their sizes (the bar of a copy measures bytes against it)
    // are taken on the UI thread when the job is started. A copy takes each row's record
    // from either side's dictionary.
    MoveMediaThread(WindowState& window, int mode, bool copyMode, QString destFolder,
                    QVector<SelectedRow> selectedRows, quint64 totalBytes,
                    TransferOptions options = {});

    // How many files a job handles at once; 1 handles them strictly one after another (tests
    // and benchmarks compare the two).
    static constexpr int kDefaultInFlight = 16;
    static void setMaxInFlight(int n);
    static int maxInFlight();

    // Said once in a job that places files on a volume that cannot refuse to replace one.
    static QString checkedVolumeNotice();

protected:
    void Run() override;

private:
    enum class Next { NextRow, StopJob };
    struct Folder {
        QString path;
        quint64 device = 0;
        size_t hash = 0; // of the path
        int index = -1;  // in foldersSeen
    };
    struct Inspected;
    struct Plan;
    struct Outcome;

    // Copies under way together hold at most this many bytes of files, or one file.
    static constexpr quint64 kCopyBytesInFlight = quint64(256) << 20;
    // One row in this many goes through the ordered work even while calls are quick.
    static constexpr int kSampleEvery = 16;
    // A row's record and what the scan saw of it, on the job's thread (which alone touches
    // the dictionaries); then the inspection of its file, on any thread.
    Inspected rowToInspect(int index) const;
    FileRecord recordOf(const QString& key) const;
    void inspect(Inspected& row);
    void inspectAhead(OrderedWork<Inspected>& inspections, int& next);
    // Decides a row after its inspection and has its file placed: through `placements`, or
    // at once on this thread when that is null.
    Next handleRow(const Inspected& row, int rowCounter, OrderedWork<Outcome>* placements);
    void finish(Outcome outcome);
    void finishAll(OrderedWork<Outcome>& placements);
    // What decides a file's destination folder: files with the same key go to one folder.
    QString destinationKey(const QString& source, const QString& projectFolder) const;
    // Finds the destination folder of a file and makes sure that it exists and can be
    // written, once per key and job. folder->path is left empty after a failure, which has
    // been reported (StopJob: when no destination could be had at all).
    Next prepareFolder(const QString& source, const QString& folderKey,
                       const QString& projectFolder, Folder* folder);
    // The file system work of one file, on any thread: the copy and its placing, or the move.
    Outcome place(Plan&& plan);
    // What place() would do, without doing it (a dry run).
    Outcome plan(Outcome&& o);
    // A copy: found in the backup already, or copied, verified and named.
    void copyFile(Outcome& o);
    void reportPlaced(const Outcome& outcome);
    void reportFailed(const Plan& plan, const QString& text, const QString& path);
    void reportReverified(const Outcome& o);
    void logLine(const Plan& plan, const char* action, const QString& destination,
                 const QString& result);
    // Copies: whether the files not yet in the backup fit its volume (said when not), and
    // the bytes the bar measures.
    bool spaceForCopies();
    void recordGeneration();
    QString summaryLine() const;
    // Adds a file's bytes done (copied, read back or re-verified) to the bar; its message
    // names the file, "Verifying " first while it is only read.
    void countProgress(Outcome& o, quint64 stageStart, quint64 bytes, bool verifying);
    void flushFolders();
    using Clock = std::chrono::steady_clock;
    // The job label and the bar of a move show the row being handled, at most about twenty
    // times a second (a fast move handles thousands of rows a second), and always the last.
    static constexpr auto kDisplayInterval = std::chrono::milliseconds(50);
    bool displayDue(Clock::time_point& last, int rowCounter) const;
    // Shows "Moving files offline 3 of 5" and the like, at most twenty times a second unless
    // `now`; the counter held back is shown when the job ends.
    void setJobLabel(int rowCounter, bool now = false);
    void reportFailure(const QString& text, const QString& path);
    double copyFraction() const;
    void ResetInterface(bool errorsOccurred);

    const int mode;
    const bool copyMode;
    const QString destFolder;
    const QVector<SelectedRow> selected;
    const quint64 totalBytes;

    std::shared_ptr<FileDict> fromDict;
    std::shared_ptr<FileDict> toDict;
    SourceInspector inspector;
    platform::NoReplaceRename rename;
    // Destination folders already made sure of in this job, by their key.
    QHash<QString, Folder> readyFolders;
    // The destination folder of the last row, by what gave it (most rows share one).
    struct LastFolder {
        QString parent;
        QString projectFolder;
        Folder folder;
    } last;
    // Names that files being placed could take: hashes of folder and clash key.
    QSet<size_t> namesInFlight;
    quint64 bytesInFlight = 0; // of the copies under way
    // Every destination folder made sure of, and whether files were placed into it: those are
    // flushed at the end.
    QStringList foldersSeen;
    std::vector<bool> placedInto;
    QSet<QString> emptiedFolders; // offline project folders that files left (mode 1)
    // Copies under way claim their disk space in the order of their rows.
    ReservationTurns turns;
    quint64 nextTurn = 0;
    bool errors = false;
    bool noticeSaid = false;
    const TransferOptions options;
    const bool verifying; // copies hashed, read back and recorded (copy mode)
    mhl::HashFormat hashFormat = mhl::HashFormat::Xxh64;
    QDateTime jobStart;
    std::unique_ptr<BackupHistory> backup; // the chosen folder's history (verified copies)
    std::unique_ptr<JobLog> log;
    QList<mhl::ManifestEntry> generationFiles; // recorded in the new generation
    TransferResult counts;
    quint64 workBytes = 0; // the bar's whole: bytes to copy, read back and re-verify
    // A dry run's destinations so far, which later files of the run cannot take.
    QMutex plannedMutex;
    QSet<QString> plannedPaths;
    // Bytes of the copies done, and of those under way as far as they got.
    std::atomic<quint64> copiedBytes{0};
    std::atomic<qint64> lastCopyProgress{0};
    Clock::time_point lastLabel;
    int labelCounter = 0; // the last counter set, and the last one shown
    int labelShown = 0;
    Clock::time_point lastPercent;
};

} // namespace kv
