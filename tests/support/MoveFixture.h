#pragma once

// A window model over a temporary volume with one media folder found by the search and its
// offline folder, for the tests of the move and copy job, with the media files of a test in
// `store`. It records what the UI thread receives of the job.

#include "core/control/WindowModel.h"
#include "core/model/AppCore.h"
#include "core/model/MediaFolderPairs.h"
#include "support/FakeToolRunner.h"
#include "support/FileBytes.h"
#include "support/JobLogs.h"
#include "support/TempTree.h"
#include "testmedia/MediaFixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace kv::test {

// Media files made on disk, filed in a side's dictionary and listed in its file list, as
// the scan and the project listing leave them.
class MediaFiles {
public:
    explicit MediaFiles(WindowModel& model) : model(model) {}

    // An MXF file of the project (16 KB and `extra` more bytes) in the folder, filed in the
    // side's dictionary and listed in its file list, checked.
    QString add(int side, const QString& folder, const QString& name, const QByteArray& project,
                qsizetype extra = 0, bool listed = true, bool filed = true) {
        QByteArray bytes = MediaFixtures::mxfWithName(project);
        bytes += noise(extra, quint32(qHash(name)));
        const QString path = folder + name;
        EXPECT_TRUE(MediaFixtures::writeFile(path, bytes));
        if (filed)
            file(side, path, project, quint64(bytes.size()));
        if (listed)
            list(side, path, name, quint64(bytes.size()));
        return path;
    }
    void file(int side, const QString& path, const QString& project, quint64 size) {
        std::shared_ptr<FileDict>& dict = model.filesOf(side);
        if (!dict)
            dict = std::make_shared<FileDict>();
        auto record = std::make_shared<FileInfoCache>();
        record->length = size;
        record->name = path.mid(path.lastIndexOf(u'/') + 1);
        record->path = path;
        record->projectName = project;
        dict->insert(path, record);
    }
    void list(int side, const QString& path, const QString& name, quint64 size,
              bool checked = true) {
        model.list(fileListOf(side))
            .appendRow(ListRow{{name, QString::number(size), QStringLiteral("1/1/25")},
                               {QString(), path, QStringLiteral("0")},
                               checked});
    }
    // Lists the side's dictionary in its file list, every file checked.
    void listDictionary(int side) {
        CheckListModel& l = model.list(fileListOf(side));
        l.clear();
        model.filesOf(side)->forEach([&](const QString& path, const FileRecord& r) {
            list(side, path, r->name, r->length);
        });
    }

    QStringList keys(int side) {
        QStringList out;
        if (const auto& d = model.filesOf(side))
            d->forEach([&](const QString& k, const FileRecord&) { out << k; });
        return out;
    }

private:
    WindowModel& model;
};

// The volume, the window model and what the UI thread receives of a job; `under` puts the
// volume into another folder (another file system).
class MoveWorld {
public:
    explicit MoveWorld(const QString& under = QString())
        : vol(under.isEmpty() ? std::make_unique<TempTree>() : std::make_unique<TempTree>(under)) {
        logs.openToEveryone();
        model.progress.setEndPauseMilliseconds(0);
        ProgressSupport& p = model.progress;
        // What the move job sends; the rescan that follows it is not recorded.
        QObject::connect(&p, &ProgressSupport::jobTitleChanged, [this](const QString& t) {
            if (t == QLatin1String("Scanning Media Folders"))
                recording = false;
            else if (recording && !t.isEmpty())
                labels << t;
        });
        QObject::connect(&p, &ProgressSupport::consoleLineAdded,
                         [this](const QString& line, const QString& path, bool failure) {
                             if (!recording)
                                 return;
                             const QString text = line.mid(line.indexOf(QLatin1String("] ")) + 2);
                             // The line naming the job's log ends every job that wrote one.
                             if (text.startsWith(QLatin1String("Job log: "))) {
                                 jobLog = text.mid(9);
                                 return;
                             }
                             // A manifest's name holds the time: its sequence number stays.
                             const QLatin1String recorded("Recorded in the backup's history: ");
                             if (text.startsWith(recorded)) {
                                 console << text.left(recorded.size() + 11);
                                 consolePaths << path;
                                 failures << failure;
                                 return;
                             }
                             console << text;
                             consolePaths << path;
                             failures << failure;
                         });
        QObject::connect(&p, &ProgressSupport::percentChanged, [this](int v) {
            if (recording)
                percents << v;
        });
        // The last of these tells how the job ended: progressEnd(false) disables Cancel
        // after everything else.
        QObject::connect(&p, &ProgressSupport::cancelEnabledChanged, [this](bool on) {
            if (recording)
                ending << (on ? "cancel on" : "cancel off");
        });
        QObject::connect(&p, &ProgressSupport::offlineTotalsRequested, [this] {
            if (recording)
                ending << "totals";
        });
        QObject::connect(&model, &WindowModel::messageRequested,
                         [this](const QString& t) { messages << t; });
        QObject::connect(&model, &WindowModel::jobStarted, [this](const QString& j) { jobs << j; });
        QObject::connect(&model, &WindowModel::controlEnabledRequested,
                         [this](const QString& name, bool on) {
                             if (on && recording)
                                 enabled << name;
                         });
        media = vol->folder("Avid MediaFiles/MXF/1");
        offline = vol->folder("Kelvara Offline/Avid MediaFiles/MXF/1");
        registerMediaFolder(model, media, offline);
    }
    MoveWorld(const MoveWorld&) = delete;
    MoveWorld& operator=(const MoveWorld&) = delete;

    // Runs a job as its command starts it, to its end.
    void run(int job, int mode, bool copy = false, const QString& destFolder = QString()) {
        recording = true;
        app.whatFunction = job;
        model.MoveMedia(mode, mode == 0 ? ListId::Files : ListId::OfflineFiles, copy, destFolder);
        model.waitUntilIdle();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TempTree> vol;
    JobLogs logs; // writable by any user (some tests run the job as another)
    FakeToolRunner runner;
    QTemporaryDir prefsDir;
    AppCore app{prefsDir.filePath(QStringLiteral("Kelvara3.ini"))};
    WindowModel model{app};
    MediaFiles store{model};
    QString media, offline;
    QStringList console, consolePaths, labels, messages, jobs, ending, enabled;
    QString jobLog; // the path the job's last console line named

    // The lines a copy job ends with: its new generation (when it recorded files) and its
    // count.
    static QStringList backupEnd(int sequence, int copied, int failed, int already = 0) {
        QStringList lines;
        if (sequence > 0)
            lines << QStringLiteral("Recorded in the backup's history: ascmhl/%1")
                         .arg(sequence, 4, 10, QLatin1Char('0'));
        lines << QStringLiteral("Backup: %1 %2 copied and verified, %3 failed, %4 already "
                                "backed up.")
                     .arg(copied)
                     .arg(copied == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                     .arg(failed)
                     .arg(already);
        return lines << QStringLiteral("Finished");
    }
    QList<bool> failures;
    bool recording = true;
    QList<int> percents;
};

class MoveFixture : public ::testing::Test, public MoveWorld {
protected:
    TempTree& vol = *MoveWorld::vol;
};

} // namespace kv::test
