// The move and copy job with several files in flight, on a file layer whose every call takes
// a random while, so that the calls end in shuffled order: what the job shows and leaves
// behind is what handling one file after another gives.

#include "core/jobs/MoveMediaThread.h"

#include "core/model/MediaFolderPairs.h"
#include "support/FakeFileOperations.h"
#include "support/MoveFixture.h"
#include "support/TreeWalk.h"

#include <QDirIterator>

#include <atomic>
#include <cerrno>
#include <ftw.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Every regular file under a folder, as "relative path: checksum", sorted; and every other
// entry that is no folder. A backup's history holds the time it was written: its files are
// only named (a manifest by its sequence number).
QStringList treeOf(const QString& root) {
    QStringList list;
    walkTree(root, [&](const QString& rel, const struct stat& st, int type) {
        if (const qsizetype history = rel.indexOf(QLatin1String("ascmhl/")); history >= 0)
            list << rel.left(history + 11) + QStringLiteral(": history");
        else if (type == FTW_F && S_ISREG(st.st_mode))
            list << rel + QStringLiteral(": ") + QString::fromLatin1(checksum(root + rel).toHex());
        else if (type != FTW_D && type != FTW_DP)
            list << rel + QStringLiteral(": other");
    });
    list.sort();
    return list;
}

// What a job showed and left: its console lines (paths relative to the volume), how it
// ended, the two dictionaries' keys in order with their records' names, and the volume's
// files.
struct Snapshot {
    QStringList console, keys, files;
    QList<bool> failures;
    QString lastLabel;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(MoveWorld& w) {
    Snapshot s;
    const QString root = w.vol->root();
    for (const QString& line : std::as_const(w.console))
        s.console << QString(line).replace(root, QStringLiteral("<vol>/"));
    s.failures = w.failures;
    s.lastLabel = w.labels.value(w.labels.size() - 1);
    for (int side = 0; side < 2; ++side)
        if (const auto& d = w.model.filesOf(side))
            d->forEach([&](const QString& k, const FileRecord& r) {
                s.keys << QString::number(side) + u' ' + QString(k).mid(root.size()) + u' ' +
                              r->name;
            });
    s.files = treeOf(root);
    return s;
}

// Two media folders; moving offline, files whose target names compete (the same name in
// other case, "N_" names, names taken in the project folder already), files of three
// projects, and a file of each kind of failure.
void fillForMoving(MoveWorld& w, FakeFileOperations& ops) {
    TempTree& vol = *w.vol;
    const QString media2 = vol.folder("Avid MediaFiles/MXF/2");
    registerMediaFolder(w.model, media2, vol.folder("Kelvara Offline/Avid MediaFiles/MXF/2"));
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/1/Spring/A.mxf", "taken");
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/1/Spring/1_A.mxf", "taken too");
    const char* projects[] = {"Spring", "Summer", "Autumn"};
    for (int i = 0; i < 30; ++i) {
        const QString name = QStringLiteral("N%1.mxf").arg(i, 2, 10, QChar(u'0'));
        w.store.add(0, i % 2 ? media2 : w.media, name, projects[i % 3], i * 100);
        if (i == 5)
            for (const char* clash : {"2_A.mxf", "A.mxf", "a.mxf", "1_A.mxf", "1_1_a.MXF"})
                w.store.add(0, w.media, clash, "Spring", 10);
    }
    const QString gone = w.media + "Gone.mxf"; // listed, not filed
    w.store.list(0, gone, "Gone.mxf", 10);
    const QString missing = media2 + "Missing.mxf";
    w.store.file(0, missing, "Spring", 10);
    w.store.list(0, missing, "Missing.mxf", 10);
    ops.locked << w.store.add(0, w.media, "Locked.mxf", "Summer");
    const QString pipe = w.media + "Pipe.mxf";
    w.store.file(0, pipe, "Spring", 10);
    w.store.list(0, pipe, "Pipe.mxf", 10);
    ::mkfifo(platform::toNative(pipe).constData(), 0666);
    w.store.add(0, w.media, "Last.mxf", "Summer");
}

// Copies into one chosen folder from two offline folders, names competing across them.
void fillForCopying(MoveWorld& w, QString* chosen) {
    TempTree& vol = *w.vol;
    *chosen = vol.folder("Backup");
    vol.file("Backup/Spring/D.mxf", "taken");
    const QString one = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    const QString two = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/2/Spring");
    const QString other = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/2/Other");
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("C%1.mxf").arg(i);
        w.store.add(1, i % 3 == 0 ? other : (i % 2 ? one : two), name,
                    i % 3 == 0 ? "Other" : "Spring", i * 3000);
        if (i == 4) {
            w.store.add(1, one, "D.mxf", "Spring", 5000);
            w.store.add(1, two, "d.mxf", "Spring", 7000);
            w.store.add(1, two, "D.mxf", "Spring", 9000);
            w.store.add(1, one, "1_D.mxf", "Spring", 11000);
        }
    }
}

class MoveInFlight : public ::testing::Test {
protected:
    void TearDown() override { MoveMediaThread::setMaxInFlight(MoveMediaThread::kDefaultInFlight); }
};

TEST_F(MoveInFlight, ShowsAndLeavesWhatOneFileAfterAnotherGives) {
    // Offline, back online, and a backup, each with one file at a time and with sixteen.
    auto journey = [](int inFlight) {
        MoveMediaThread::setMaxInFlight(inFlight);
        QList<Snapshot> steps;
        MoveWorld w;
        FakeFileOperations ops;
        ops.maxDelayMicroseconds = 1500;
        fillForMoving(w, ops);
        w.run(JobMoveOffline, 0);
        steps << snapshot(w);

        w.store.listDictionary(1);
        w.console.clear();
        w.failures.clear();
        w.run(JobMoveOnline, 1);
        steps << snapshot(w);

        MoveWorld c;
        FakeFileOperations copyOps;
        copyOps.maxDelayMicroseconds = 1500;
        QString chosen;
        fillForCopying(c, &chosen);
        c.run(JobCopy, 2, true, chosen);
        steps << snapshot(c);
        return steps;
    };
    const QList<Snapshot> serial = journey(1);
    const QList<Snapshot> overlapped = journey(16);
    ASSERT_EQ(serial.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(overlapped[i].console, serial[i].console);
        EXPECT_EQ(overlapped[i].failures, serial[i].failures);
        EXPECT_EQ(overlapped[i].lastLabel, serial[i].lastLabel);
        EXPECT_EQ(overlapped[i].keys, serial[i].keys);
        EXPECT_EQ(overlapped[i].files, serial[i].files);
    }
    // The numbering as one file after another gives it.
    EXPECT_TRUE(serial[0].console.contains("Moved: 2_A.mxf"));
    EXPECT_TRUE(serial[0].console.contains("Moved: 3_A.mxf"));
    EXPECT_TRUE(serial[0].console.contains("Moved: 1_1_A.mxf"));
    EXPECT_TRUE(serial[0].console.contains("Not a regular file: Pipe.mxf (named pipe)"));
    EXPECT_TRUE(serial[2].console.contains("Copied: 1_D.mxf"));
    EXPECT_TRUE(serial[2].console.contains("Copied: 2_D.mxf"));
    EXPECT_EQ(serial[0].console.last(), "Finished");
}

// A job stopped in the middle: what was done in flight is reported and re-filed, nothing is
// left half done, and every file is where the console and the dictionaries say, once.
TEST_F(MoveInFlight, ACancelInTheMiddleLeavesEveryFileOnceAndReportsWhatWasDone) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        MoveWorld w;
        FakeFileOperations ops;
        ops.maxDelayMicroseconds = 1000;
        ops.kernelCopies = false; // copies go by chunks of 1 MiB, so that one is under way
        const QString spring = w.vol->folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
        const int side = copy ? 1 : 0;
        const QString from = copy ? spring : w.media;
        QStringList sources;
        for (int i = 0; i < 60; ++i)
            sources << w.store.add(side, from, QStringLiteral("F%1.mxf").arg(i), "Spring",
                                   copy && i % 7 == 0 ? 3 << 20 : 1000);
        QMap<QString, QByteArray> sums;
        for (const QString& s : sources)
            sums[s.mid(s.lastIndexOf(u'/') + 1)] = checksum(s);
        std::atomic<int> placed{0};
        ops.beforeRename = [&](const QString&, const QString&) {
            if (++placed == 12)
                w.model.progress.cancel();
            return 0;
        };
        const QString chosen = w.vol->folder("Backup");
        w.run(copy ? JobCopy : JobMoveOffline, copy ? 2 : 0, copy, chosen);

        ASSERT_EQ(w.console.last(), "Cancelled.");
        const QString to = copy ? chosen + "Spring/" : spring;
        QStringList reported;
        QStringList fileLines = w.console.mid(0, w.console.size() - 1);
        // A backup records what it copied and counts it, also when cancelled.
        if (copy) {
            ASSERT_GE(fileLines.size(), 2);
            EXPECT_TRUE(fileLines.takeLast().startsWith("Backup: "));
            EXPECT_EQ(fileLines.takeLast(), "Recorded in the backup's history: ascmhl/0001");
        }
        for (const QString& line : std::as_const(fileLines)) {
            ASSERT_TRUE(line.startsWith(copy ? "Copied: " : "Moved: ")) << line.toStdString();
            reported << line.mid(line.indexOf(u' ') + 1);
        }
        EXPECT_GE(reported.size(), 11);
        EXPECT_LT(reported.size(), 60) << "the cancel stopped the job";
        reported.sort();
        QStringList there = entries(to);
        EXPECT_EQ(there, reported) << "no temporary is left, nothing unreported arrived";
        for (const QString& name : there)
            EXPECT_EQ(checksum(to + name), sums[name]) << name.toStdString();
        for (const QString& s : sources) {
            const QString name = s.mid(s.lastIndexOf(u'/') + 1);
            const bool moved = !copy && there.contains(name);
            EXPECT_EQ(TempTree::exists(s), !moved) << "once: " << name.toStdString();
            if (!moved) {
                EXPECT_EQ(checksum(s), sums[name]);
            }
            EXPECT_EQ(w.model.filesOf(side)->contains(s), !moved);
            if (!copy) {
                EXPECT_EQ(w.model.offlineFiles->contains(to + name), moved);
            }
        }
    }
}

TEST_F(MoveInFlight, OneFailureAmongTheFilesInFlightIsOneLineAndTheOthersFinish) {
    MoveWorld w;
    FakeFileOperations ops;
    ops.maxDelayMicroseconds = 1000;
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("F%1.mxf").arg(i);
        w.store.add(0, w.media, name, "Spring");
        expected << (i == 17 ? "Unkown error (5): Input/output error: " + name : "Moved: " + name);
    }
    expected << "Finished";
    ops.beforeRename = [](const QString& from, const QString&) {
        return from.endsWith(QLatin1String("/F17.mxf")) ? EIO : 0;
    };
    w.run(JobMoveOffline, 0);
    EXPECT_EQ(w.console, expected);
    EXPECT_EQ(entries(w.offline + "Spring/").size(), 39);
    EXPECT_TRUE(TempTree::exists(w.media + "F17.mxf"));
    EXPECT_EQ(w.ending.last(), "cancel off") << "ended with progressEnd(false)";
}

} // namespace
