// The jobs that search, scan and list keep several file system calls in flight; what the user
// sees must stay what doing the calls one at a time gives. A stand-in file layer delays every
// call at random, so that calls in flight finish in a shuffled order, and each job runs over
// the same tree once with one call at a time and once with many: every row, console line,
// progress step, message, folder map and record (in dictionary order) must be the same.

#include "core/jobs/CallsInFlight.h"
#include "core/model/FileDict.h"
#include "support/DelayedFiles.h"
#include "support/ScanFixture.h"
#include "testmedia/MediaFixtures.h"

#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using namespace kv;
using test::TempTree;
namespace MF = kv::MediaFixtures;

namespace {

class CallsInFlight : public test::ScanFixture {
protected:
    void TearDown() override { setCallsInFlightForTests(0); }

    // Two volumes: V with media of every kind and a few faults, and W whose offline root
    // cannot be made (a file is in its way).
    struct Volumes {
        TempTree v, w;
    };
    static void build(Volumes& t, test::DelayedFiles& files) {
        TempTree& v = t.v;
        for (int i = 0; i < 24; ++i)
            v.file(QStringLiteral("Avid MediaFiles/MXF/1/A%1.mxf").arg(i, 2, 10, QChar('0')),
                   MF::mxfWithName("Project " + QByteArray::number(i % 5)));
        v.file("Avid MediaFiles/MXF/1/+bad.mxf", MF::mxfWithName("Ignored"));
        v.file("Avid MediaFiles/MXF/1/clip.mov", MF::mxfWithName("ByBytes"));
        v.file("Avid MediaFiles/MXF/1/tiny.mov", QByteArray(10, 'x'));
        v.file("Avid MediaFiles/MXF/1/.hidden", MF::mxfWithName("Hidden"));
        v.file("Avid MediaFiles/MXF/1/msmMMOB.mdb", "db");
        ::mkfifo(platform::toNative(v.path("Avid MediaFiles/MXF/1/pipe.mxf")).constData(), 0644);
        const QString broken = v.file("Avid MediaFiles/MXF/1/broken.omf", MF::omfWithName("X"));
        files.failReads(broken, EIO);
        for (int i = 0; i < 12; ++i)
            v.file(QStringLiteral("Avid MediaFiles/MXF/2/B%1.mxf").arg(i),
                   MF::mxfWithName("Project " + QByteArray::number(i % 3)));
        v.file("Avid MediaFiles/MXF/2/sub/C.mxf", MF::mxfWithName("Sub"));
        v.file("Avid MediaFiles/MXF/2/Creating/D.mxf", MF::mxfWithName("Creating"));
        v.file("Avid MediaFiles/MXF/locked/E.mxf", MF::mxfWithName("Locked"));
        files.failListing(v.path("Avid MediaFiles/MXF/locked/"), EACCES);
        v.file("OMFI MediaFiles/1/msmFMID.pmr", "f.omf\n");
        v.file("OMFI MediaFiles/1/f.omf", MF::OMFFile{}.build());
        v.file("OMFI MediaFiles/1/g.omf", MF::omfWithName("Omf"));
        // Media moved offline: MXF/1's project folder, and a media folder emptied since.
        for (int i = 0; i < 6; ++i)
            v.file(QStringLiteral("Kelvara Offline/Avid MediaFiles/MXF/1/Project 1/O%1.mxf").arg(i),
                   MF::mxfWithName("Project 1"));
        v.folder("Avid MediaFiles/MXF/3");
        v.file("Kelvara Offline/Avid MediaFiles/MXF/3/Gone/G.mxf", MF::mxfWithName("Gone"));
        // A hand-added media folder's own offline folder, inside the tree.
        v.file("Avid MediaFiles/MXF/2/2 (KV Offline)/Project 0/H.mxf",
               MF::mxfWithName("Project 0"));

        TempTree& w = t.w;
        w.file("Kelvara Offline", "in the way");
        w.file("Avid MediaFiles/MXF/9/W1.mxf", MF::mxfWithName("Project 2"));
        w.file("Avid MediaFiles/MXF/9/W2.mxf", MF::mxfWithName("Project 9"));

        // The same times in both runs' trees.
        for (const TempTree* tree : {&t.v, &t.w})
            ::nftw(
                platform::toNative(tree->root()).constData(),
                [](const char* p, const struct stat*, int type, FTW*) {
                    const struct timespec times[2] = {{1700000000, 5}, {1700000000, 5}};
                    if (type == FTW_F)
                        ::utimensat(AT_FDCWD, p, times, AT_SYMLINK_NOFOLLOW);
                    return 0;
                },
                16, FTW_PHYS);
    }

    // Everything the jobs left for the user to see, with the volumes' roots written as V/, W/.
    QStringList seen(const Volumes& t) {
        QStringList out;
        auto put = [&](const QString& what, QString text) {
            text.replace(t.v.root(), QStringLiteral("V/"))
                .replace(t.w.root(), QStringLiteral("W/"));
            out << what + u' ' + text;
        };
        for (const QString& line : console)
            put("console", line);
        for (const QString& m : messages)
            put("message", m);
        QList<int> steps = percents;
        steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
        for (int p : steps)
            put("percent", QString::number(p));
        for (int p : pages)
            put("page", QString::number(p));
        for (auto it = labels.cbegin(); it != labels.cend(); ++it)
            put("label", it.key() + u'=' + it.value());
        for (ListId id : {ListId::MediaFolders, ListId::Projects, ListId::Files,
                          ListId::OfflineProjects, ListId::OfflineFiles})
            for (const ListRow& r : model.list(id).rows())
                put(QStringLiteral("row%1").arg(int(id)),
                    r.cells.join(u'|') + u'#' + r.tags.join(u'|') + (r.checked ? " x" : " -"));
        for (const auto* map : {model.OnlineToOffline.get(), model.OfflineToOnline.get()}) {
            // Sorted as the roots are written, which do not sort alike from run to run.
            QStringList pairs;
            if (map)
                for (auto it = map->cbegin(); it != map->cend(); ++it)
                    pairs << QString(it.key() + u'>' + it.value())
                                 .replace(t.v.root(), QStringLiteral("V/"))
                                 .replace(t.w.root(), QStringLiteral("W/"));
            pairs.sort();
            for (const QString& p : pairs)
                put("map", p);
        }
        for (int side : {0, 1})
            if (const auto& dict = model.filesOf(side))
                dict->forEach([&](const QString& path, const FileRecord& r) {
                    put(QStringLiteral("record%1").arg(side),
                        QStringList{path, r->name, r->path, QString::number(r->length),
                                    r->projectName, r->projectFolder,
                                    QString::number(r->modifiedNs), r->directory ? "d" : "f"}
                            .join(u'|'));
                });
        return out;
    }

    // The search, the scans of both sides and the listing of two projects' files on each.
    QStringList runJobs(Volumes& t) {
        console.clear();
        messages.clear();
        percents.clear();
        pages.clear();
        labels.clear();
        search({volumeRow("V", t.v.root()), volumeRow("W", t.w.root())});
        scan(0);
        scan(1);
        for (int side : {0, 1}) {
            CheckListModel& projects = model.list(projectListOf(side));
            QVector<bool> ticks(projects.count(), false);
            for (int r = 0; r < projects.count(); ++r)
                ticks[r] = projects.row(r).cell(0) == "Project 1" ||
                           projects.row(r).cell(0) == "Project 2";
            projects.setCheckedRows(ticks);
            model.ListProjects(side);
            model.waitUntilIdle();
        }
        return seen(t);
    }
};

TEST_F(CallsInFlight, ManyAtOnceShowExactlyWhatOneAtATimeShows) {
    QStringList oneAtATime, many;
    {
        test::DelayedFiles files(300);
        Volumes t;
        build(t, files);
        setCallsInFlightForTests(1);
        oneAtATime = runJobs(t);
        EXPECT_EQ(files.mostCallsAtOnce(), 1);
    }
    {
        test::DelayedFiles files(1500);
        Volumes t;
        build(t, files);
        setCallsInFlightForTests(16);
        many = runJobs(t);
        EXPECT_GT(files.mostCallsAtOnce(), 4) << "calls were in flight together";
        // The files were opened in another order than the scan counted them.
        QStringList counted;
        model.files->forEach([&](const QString& p, const FileRecord&) { counted << p; });
        QStringList openedCounted;
        for (const QString& p : files.opened())
            if (model.files->contains(p) && !openedCounted.contains(p))
                openedCounted << p;
        EXPECT_NE(openedCounted, counted) << "the delays did not shuffle the calls";
        EXPECT_EQ(files.openFiles(), 0);
        EXPECT_FALSE(files.wasOpened(t.v.path("Avid MediaFiles/MXF/1/pipe.mxf")));
    }
    EXPECT_EQ(many, oneAtATime);
    for (qsizetype i = 0; i < std::min(many.size(), oneAtATime.size()); ++i)
        if (many[i] != oneAtATime[i]) {
            ADD_FAILURE() << "first difference at " << i << ":\n  " << many[i].toStdString()
                          << "\n  " << oneAtATime[i].toStdString();
            break;
        }

    // What the run shows, in short: the faults are console lines and everything else is there.
    const QString text = oneAtATime.join(u'\n');
    for (const char* expected :
         {"console Cannot read the folder V/Avid MediaFiles/MXF/locked/: Permission denied",
          "console Not a regular file: V/Avid MediaFiles/MXF/1/pipe.mxf (named pipe)",
          "console Cannot read V/Avid MediaFiles/MXF/1/broken.omf: cannot read the file: "
          "Input/output error",
          "console Cannot make the offline folder of W/Avid MediaFiles/MXF/9/: W/Kelvara "
          "Offline/ (File exists)",
          "row1 V/Avid MediaFiles/MXF/3/|V/Kelvara Offline/Avid MediaFiles/MXF/3/# x",
          "record1 V/Kelvara Offline/Avid MediaFiles/MXF/3/Gone/G.mxf"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains("KV Offline/Project 0/")) << "no offline folder is a media folder";
    EXPECT_FALSE(text.contains("Locked")) << "the unreadable folder's files are not counted";
}

TEST_F(CallsInFlight, ACancelInTheMiddleLeavesNothingHalfDone) {
    test::DelayedFiles files(1500);
    TempTree v;
    for (int f = 1; f <= 4; ++f)
        for (int i = 0; i < 30; ++i)
            v.file(QStringLiteral("Avid MediaFiles/MXF/%1/A%2.mxf").arg(f).arg(i),
                   MF::mxfWithName("Project " + QByteArray::number(i % 4)));
    setCallsInFlightForTests(16);
    search({volumeRow("V", v.root())});
    scan(0);
    const QStringList fullRows = projectRows(0);
    const auto fullFiles = model.files;
    ASSERT_EQ(fullFiles->size(), 120);

    std::atomic<int> opens{0};
    files.before = [&](const char* call, const QString&) {
        if (std::strcmp(call, "open") == 0 && ++opens == 50)
            model.progress.cancel();
    };
    console.clear();
    pages.clear();
    model.dirtyOnline = true;
    scan(0);
    EXPECT_EQ(model.files, fullFiles) << "a cancelled scan hands nothing over";
    EXPECT_TRUE(model.dirtyOnline.load());
    EXPECT_EQ(pages, QList<int>{0});
    EXPECT_TRUE(console.contains("Cancelled."));
    EXPECT_EQ(files.openFiles(), 0) << "every file opened was closed";
    EXPECT_EQ(files.callsRunning(), 0) << "no call is left running after the job";
    EXPECT_LT(opens.load(), 50 + 2 * 16) << "the job stopped within the calls in flight";
    // The rows made before the cancel: the first projects met, counting no more files.
    const QStringList rows = projectRows(0);
    ASSERT_LE(rows.size(), fullRows.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].section(u'|', 0, 0), fullRows[i].section(u'|', 0, 0));
        EXPECT_LE(rows[i].section(u'|', 1, 1).toInt(), fullRows[i].section(u'|', 1, 1).toInt());
    }
}

} // namespace
