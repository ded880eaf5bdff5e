#pragma once

#include "core/jobs/WorkerThread.h"
#include "core/model/FileDict.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <chrono>
#include <memory>

namespace kv {

class TargetName;

// The job that moves the selected media files offline (mode 0), back online (mode 1), or
// copies them into a chosen folder's project sub-folders (mode 2). It reports every file it
// handles, and every one it cannot, as a console line and goes on with the next; a move
// re-files the file's record from one side's dictionary into the other's under its new path.
// Nothing is ever replaced, a copy is written under a hidden name until it is complete, and
// a move never turns into a copy. At the end the window is handed back and the side the
// files came from is regrouped.
class MoveMediaThread : public WorkerThread {
    Q_OBJECT
public:
    // A selected row of the file list, as it was when the job was started: the record's key
    // (the tag of column 1) and the name shown.
    struct SelectedRow {
        QString key;
        QString name;
    };

    // The rows and the total of their sizes (the bar of a copy measures bytes against it)
    // are taken on the UI thread when the job is started.
    MoveMediaThread(WindowState& window, int mode, bool copyMode, QString destFolder,
                    QVector<SelectedRow> selectedRows, quint64 totalBytes);

protected:
    void Run() override;

private:
    enum class Next { NextRow, StopJob };

    Next handleRow(const SelectedRow& row, int rowCounter);
    // What decides a file's destination folder: files with the same key go to one folder.
    QString destinationKey(const QString& source) const;
    // Finds the destination folder of a file and makes sure that it exists and can be
    // written, once per key and job. *folder is left empty after a failure, which has been
    // reported (StopJob: when no destination could be had at all).
    Next prepareFolder(const QString& source, const QString& folderKey, QString* folder);
    // 0 when the file was copied or moved (and reported), a system error, or kCancelled.
    int copyFile(const QString& source, const FileRecord& record, const QString& folder,
                 TargetName& target);
    int moveFile(const QString& source, const FileRecord& record, TargetName& target,
                 int rowCounter);
    using Clock = std::chrono::steady_clock;
    // The job label and the bar of a move show the row being handled, at most about twenty
    // times a second (a fast move handles thousands of rows a second), and always the last.
    static constexpr auto kDisplayInterval = std::chrono::milliseconds(50);
    bool displayDue(Clock::time_point& last, int rowCounter) const;
    // Shows "Moving files offline 3 of 5" and the like, at most twenty times a second unless
    // `now`; the counter held back is shown when the job ends.
    void setJobLabel(int rowCounter, bool now = false);
    void reportFailure(const QString& text, const QString& path);
    void reportSystemError(int systemError, const QString& recordName, const QString& source,
                           const QString& folder);
    double copyFraction(quint64 bytesOfThisFile) const;
    void ResetInterface(bool errorsOccurred);

    const int mode;
    const bool copyMode;
    const QString destFolder;
    const QVector<SelectedRow> selected;
    const quint64 totalBytes;

    std::shared_ptr<FileDict> fromDict;
    std::shared_ptr<FileDict> toDict;
    // Destination folders already made sure of in this job, by their key.
    QHash<QString, QString> readyFolders;
    bool errors = false;
    quint64 copiedBytes = 0;
    Clock::time_point lastLabel;
    int labelCounter = 0; // the last counter set, and the last one shown
    int labelShown = 0;
    Clock::time_point lastPercent;
};

} // namespace kv
