/*
 * Runs "make-demo", then "find" and "scan" on what it writes, and checks the volume against the
 * file list DemoVolume describes. run() turns QString arguments into native bytes for runCli,
 * while sizeOf() and entries() read sizes and folder contents back for comparison. Tests check a
 * fresh volume (sizes, embedded project names, media folders, project counts), a second run over
 * an earlier demo that restores its files and leaves others alone, and refusals that leave the
 * target folder's entries as they were.
 */
#include "core/media/ProjectNames.h"
#include "core/platform/DirectoryLister.h"
#include "core/platform/NativePath.h"
#include "support/CliRun.h"
#include "support/TempTree.h"
#include "testmedia/DemoVolume.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kv;
using kv::test::runCli;
using kv::test::TempTree;

namespace {

test::CliResult run(const QStringList& args) {
    QList<QByteArray> raw;
    for (const QString& a : args)
        raw << platform::toNative(a);
    return runCli(raw);
}

qint64 sizeOf(const QString& path) {
    struct stat st {};
    // lstat does not follow a symlink, so the size is the entry's own; -1 means it could not be
    // read.
    return ::lstat(platform::toNative(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

// The names in a folder, hidden ones included.
QSet<QString> entries(const QString& folder) {
    std::vector<platform::DirEntry> list;
    platform::directoryLister().list(folder, false, list);
    QSet<QString> out;
    for (const platform::DirEntry& e : list)
        out << e.name;
    return out;
}

TEST(MakeDemoCommand, WritesAVolumeWhoseMediaFoldersAndProjectsFindAndScanList) {
    TempTree t;
    // The folder ends in "/" so paths can be appended to it directly.
    const QString demo = t.path("parent/Kelvara Demo/"); // its parent is made too
    const test::CliResult made = run({"make-demo", demo});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.contains(platform::toNative(demo + "Avid MediaFiles/MXF/1/")));

    qint64 total = 0;
    QSet<QByteArray> projects;
    for (const DemoVolume::DemoFile& f : DemoVolume::files()) {
        const QString path = demo + f.path;
        EXPECT_EQ(sizeOf(path), f.size) << f.path.toStdString();
        total += f.size;
        // Files of kind Other carry no project name and are not checked for one.
        if (f.kind != DemoVolume::Kind::Other) {
            EXPECT_EQ(FileUtilities::readProjectName(path).toLatin1(), f.project)
                << f.path.toStdString();
            projects << f.project;
        }
    }
    EXPECT_GE(projects.size(), 4);
    // 8 * 1024 * 1024 is 8 MiB, an upper bound on the demo's total size.
    EXPECT_LT(total, 8 * 1024 * 1024) << "a demo of a few megabytes";

    const test::CliResult found = run({"find", demo});
    ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
    QStringList folders;
    for (const QByteArray& line : found.out.split('\n'))
        if (!line.isEmpty())
            folders << platform::fromNative(line.left(line.indexOf('\t')));
    QStringList expected;
    for (const QString& f : DemoVolume::mediaFolders())
        expected << demo + f;
    ASSERT_EQ(folders.size(), expected.size()) << found.out.toStdString();
    EXPECT_EQ(folders.first(), expected.first()) << "the OMF tree is searched first";
    // Sorting from the second entry keeps the OMF folder's place fixed while the rest are compared
    // as sets.
    std::sort(folders.begin() + 1, folders.end()); // the file system's order within a tree
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(folders, expected);

    // What a newcomer sees on "Online Media" with every media folder ticked: each project
    // once, counting its files of both trees; the skipped files in none.
    const test::CliResult scanned = run({"scan", demo});
    ASSERT_EQ(scanned.exitCode, 0) << scanned.err.toStdString();
    QMap<QByteArray, QByteArray> counts;
    for (const QByteArray& line : scanned.out.split('\n')) {
        const QList<QByteArray> cells = line.split('\t');
        // Only lines of exactly three cells are taken as project rows: the name first, the file
        // count second.
        if (cells.size() == 3)
            counts.insert(cells[0], cells[1]);
    }
    const QMap<QByteArray, QByteArray> expectedCounts = {{"Harbour Lights", "6"},
                                                         {"Night Shift", "3"},
                                                         {"Coastline Promo: Cut 2", "3"},
                                                         {"Archive Reels", "3"},
                                                         {"< Bad Media >", "1"}};
    // QMap equality also fails if scan lists any project beyond these five.
    EXPECT_EQ(counts, expectedCounts) << scanned.out.toStdString();
}

TEST(MakeDemoCommand, WritesAgainOverAnEarlierDemoLeavingEverythingElse) {
    TempTree t;
    const QString demo = t.folder("Demo");
    ASSERT_EQ(run({"make-demo", demo}).exitCode, 0);
    // The offline folders made here must still be there after the second run.
    ASSERT_EQ(run({"find", demo}).exitCode, 0); // makes the offline folders
    // A file of the user's own, "not the demo's" being 14 bytes, in a demo media folder.
    const QString own = t.file("Demo/Avid MediaFiles/MXF/1/Mine.mxf", "not the demo's");
    const DemoVolume::DemoFile& first = DemoVolume::files().first();
    // One demo file is removed so the second run has something to restore.
    ASSERT_EQ(::unlink(platform::toNative(demo + first.path).constData()), 0);

    // "--" ahead of the folder must be accepted too.
    const test::CliResult again = run({"make-demo", "--", demo});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("again")) << again.out.toStdString();
    EXPECT_EQ(sizeOf(demo + first.path), first.size);
    EXPECT_EQ(sizeOf(own), 14);
    EXPECT_TRUE(TempTree::isFolder(demo + "Kelvara Offline/Avid MediaFiles/MXF/1/"));
}

TEST(MakeDemoCommand, RefusesFoldersThatHoldSomethingElseAndBadUsage) {
    TempTree t;
    // Full holds a visible file and Hidden only a dotfile; both count as not empty.
    t.file("Full/keep.txt", "mine");
    t.file("Hidden/.keep");
    t.file("AFile", "mine");
    t.folder("Empty");
    struct Case {
        QStringList args;
        int exitCode;
        QByteArray message;
        QString untouched; // a folder whose entries stay as they were
    };
    // "AFile/Demo" cannot be written because its parent is a file; no arguments, two folders and
    // "-f" are usage errors with status 2.
    const QList<Case> cases = {
        {{t.path("Full")}, 1, "is not empty and holds no earlier demo", t.path("Full/")},
        {{t.path("Hidden")}, 1, "is not empty", t.path("Hidden/")},
        {{t.path("AFile")}, 1, "not a folder: ", QString()},
        {{t.path("AFile/Demo")}, 1, "cannot write ", QString()},
        {{}, 2, "usage: kelvara-cli make-demo DIR", t.path("Empty/")},
        {{t.path("Empty"), t.path("Empty")}, 2, "usage: ", t.path("Empty/")},
        {{"-f", t.path("Empty")}, 2, "unknown option '-f'", t.path("Empty/")},
    };
    for (const Case& c : cases) {
        // Entries are recorded before each run and compared after it, so a refusal must leave the
        // folder exactly as it was.
        const QSet<QString> before = c.untouched.isEmpty() ? QSet<QString>() : entries(c.untouched);
        const test::CliResult r = run(QStringList{"make-demo"} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        if (!c.untouched.isEmpty()) {
            EXPECT_EQ(entries(c.untouched), before) << c.args.join(' ').toStdString();
        }
    }
    // AFile keeps its 4 bytes, "mine".
    EXPECT_EQ(sizeOf(t.path("AFile")), 4);
    EXPECT_EQ(run({"make-demo", t.path("Empty")}).exitCode, 0) << "an empty folder is fine";
}

} // namespace
