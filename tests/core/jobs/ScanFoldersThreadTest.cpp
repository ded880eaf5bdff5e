/*
 * Tests for the folder scan that fills the file dictionary and the project rows of either side.
 * ScanFolders builds MXF and OMF files carrying a project name under a temporary volume, registers
 * media/offline folder pairs, and calls scan(side[, quick]). It then reads back project rows,
 * record paths, console lines and progress. DelayedFiles and HookedLister count or fail file
 * opens, reads and folder listings, and setCallsInFlightForTests controls how many folder listings
 * run at once. TearDown resets that count so it does not leak into later tests.
 */
#include "core/base/Profiling.h"
#include "core/jobs/CallsInFlight.h"
#include "core/media/ProjectNames.h"
#include "support/DelayedFiles.h"
#include "support/HookedLister.h"
#include "support/OtherUser.h"
#include "support/ScanFixture.h"
#include "testmedia/MediaFixtures.h"

#include <QSet>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <cerrno>

using namespace kv;
using test::HookedLister;
namespace MF = kv::MediaFixtures;

namespace {

class ScanFolders : public test::ScanFixture {
protected:
    // The setting is global, so each test resets it to 0.
    void TearDown() override { setCallsInFlightForTests(0); }
    QString mxf(const QString& rel, const QByteArray& project) {
        return vol.file(rel, MF::mxfWithName(project));
    }
    QString omf(const QString& rel, const QByteArray& project) {
        return vol.file(rel, MF::omfWithName(project));
    }
    // Used where the order of listing does not matter.
    static QSet<QString> asSet(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }
};

// The online scan reads only the media folder's own files. The offline scan also counts each
// project sub-folder one level down, but not deeper: e.mxf and sub/b.mxf are skipped.
TEST_F(ScanFolders, OnlineIgnoresSubFoldersAndOfflineCountsOneLevelDown) {
    const QString a = mxf("M/a.mxf", "P");
    mxf("M/sub/b.mxf", "P");
    const QString c = mxf("O/c.mxf", "Q");
    const QString d = mxf("O/Q/d.mxf", "Q");
    mxf("O/Q/deeper/e.mxf", "Q");
    mediaFolders({{vol.path("M/"), vol.path("O/")}});
    model.dirtyOnline = model.dirtyOffline = true;

    scan(0);
    // row(name, count, bytes) builds the expected row text. Sizes are allocated sizes, not
    // lengths.
    EXPECT_EQ(projectRows(0), QStringList{row("P", 1, allocated(a))});
    EXPECT_EQ(paths(0), QStringList{a});
    EXPECT_EQ(model.projects->value("p", -1), 0) << "the index ignores letter case";
    EXPECT_FALSE(model.dirtyOnline.load());
    // Scanning one side clears only that side's dirty flag.
    EXPECT_TRUE(model.dirtyOffline.load());

    scan(1);
    EXPECT_EQ(projectRows(1), QStringList{row("Q", 2, allocated(c) + allocated(d))});
    EXPECT_EQ(asSet(paths(1)), asSet({c, d}));
    EXPECT_FALSE(model.dirtyOffline.load());
    EXPECT_EQ(labels.value("opjFoundFld"), "1");
    EXPECT_EQ(projectRows(0).size(), 1) << "the online side is left alone";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(pages.isEmpty());
}

// Database files (compared without case), hidden names, entries beginning with "Creating",
// quarantine entries and symbolic links are all left out, whatever they contain.
TEST_F(ScanFolders, ListsNoDatabaseHiddenCreatingQuarantineOrLinkEntries) {
    const QString real = mxf("M/real.mxf", "P");
    for (const char* name : {"msmFMID.pmr", "media.mdb", "MEDIA.MDB", ".hidden", "Creating",
                             "CREATING media.mxf", "quarantined files", "Notes.PMR"})
        vol.file(QString("M/") + name, MF::mxfWithName("Wrong"));
    vol.symlink("M/link.mxf", real);
    mediaFolders({{vol.path("M/"), vol.path("O/")}});
    scan(0);
    EXPECT_EQ(paths(0), QStringList{real});
    EXPECT_EQ(projectRows(0), QStringList{row("P", 1, allocated(real))});
}

// A name starting with "+" puts the file under "< Bad Media >" by its name alone, and it is never
// opened.
TEST_F(ScanFolders, APlusFileIsBadMediaWithoutBeingOpened) {
    const QString bad1 = mxf("M/+A01.mxf", "P");
    const QString bad2 = omf("M/+b.omf", "Q");
    mediaFolders({{vol.path("M/"), vol.path("O/")}});
    test::DelayedFiles files(0);
    scan(0);
    EXPECT_EQ(projectRows(0),
              QStringList{row("< Bad Media >", 2, allocated(bad1) + allocated(bad2))});
    EXPECT_FALSE(files.wasOpened(bad1));
    EXPECT_FALSE(files.wasOpened(bad2));
}

// .mxf, in either case, uses the MXF reader and .omf the OMF reader. Other endings are sniffed
// from the first bytes. Too small a file, or an MXF ending over OMF content, gives a "~ No Project
// Name" reason.
TEST_F(ScanFolders, ChoosesTheReaderByTheEndingAndThenByTheFirstBytes) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* project;
    } cases[] = {
        {"a.mxf", MF::mxfWithName("Mx"), "Mx"},
        {"b.MXF", MF::mxfWithName("Upper"), "Upper"},
        {"c.omf", MF::omfWithName("Om"), "Om"},
        {"clip.mov", MF::mxfWithName("ByBytes"), "ByBytes"},
        {"other.mov", MF::omfWithName("OmfMov"), "OmfMov"},
        {"tiny.mov", QByteArray(10, 'x'), "~ No Project Name: File is too small"},
        {"d.mxf", MF::omfWithName("NotMxf"), "~ No Project Name: MXF key not found"},
    };
    for (const auto& c : cases)
        vol.file(QString("M/") + c.name, c.bytes);
    mediaFolders({{vol.path("M/"), vol.path("O/")}});
    scan(0);
    for (const auto& c : cases)
        EXPECT_EQ(projectOf(0, vol.path("M/") + c.name), c.project) << c.name;
    EXPECT_EQ(projectRows(0).size(), 7);
}

// Project names are matched without case: "show" in folder B joins the "Show" row that folder A
// created first. Rows keep the order in which projects were first met.
TEST_F(ScanFolders, OneProjectAcrossTwoFoldersGivesOneRowInFirstMetOrder) {
    const QString a = mxf("A/a.mxf", "Show");
    const QString q = omf("B/q.omf", "Other");
    MF::MXFFile big;
    big.size = 70000;
    big.name(MF::Pattern::A, 50000, "show"); // the same project in another case
    const QString b = vol.file("B/b.mxf", big.build());
    mediaFolders({{vol.path("A/"), vol.path("OA/")}, {vol.path("B/"), vol.path("OB/")}});
    scan(0);
    const QStringList rows = projectRows(0);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], row("Show", 2, allocated(a) + allocated(b)));
    EXPECT_EQ(rows[1], row("Other", 1, allocated(q)));
    EXPECT_EQ(projectOf(0, b), "show") << "a record keeps the name its file holds";
}

// Listing A twice must not double its file. On the offline side OA/Show/ is reached both as a
// project sub-folder of OA and as an offline folder of its own, and p must still be counted once.
TEST_F(ScanFolders, AFolderReachedTwiceInOneScanCountsItsFilesOnce) {
    const QString a = mxf("A/a.mxf", "Show");
    const QString p = mxf("OA/Show/p.mxf", "Show");
    // The online side lists A twice; the offline side reaches OA/Show/ both as OA's project
    // sub-folder and as an offline folder of its own.
    mediaFolders({{vol.path("A/"), vol.path("OA/")}, {vol.path("A/"), vol.path("OA/Show/")}});
    scan(0);
    EXPECT_EQ(projectRows(0), QStringList{row("Show", 1, allocated(a))});
    EXPECT_EQ(paths(0).size(), 1);
    scan(1);
    EXPECT_EQ(projectRows(1), QStringList{row("Show", 1, allocated(p))});
    EXPECT_EQ(paths(1).size(), 1);
}

// Unnamed OMF files fall back to the text in the folder's msmFMID.pmr, whose name is matched
// without case. The text is read once per folder, so only the first unnamed file in F gets it. H
// has no such file.
TEST_F(ScanFolders, TheFallBackTextIsReadOnceForEachFolder) {
    // OMF files whose table of contents names no project: the reader gives an empty name.
    const QByteArray unnamed = MF::OMFFile{}.build();
    vol.file("F/msmFMID.pmr", "a.omf\nb.omf\nc.omf\n");
    vol.file("F/a.omf", unnamed);
    vol.file("F/b.omf", unnamed);
    vol.file("G/MSMFMID.PMR", "c.omf\n");
    vol.file("G/c.omf", unnamed);
    vol.file("H/c.omf", unnamed);
    mediaFolders({{vol.path("F/"), ""}, {vol.path("G/"), ""}, {vol.path("H/"), ""}});
    scan(0);
    QStringList names;
    for (const QString& p : paths(0))
        names << p.mid(vol.root().size()) + '=' + projectOf(0, p);
    names.sort();
    // In F only the first of its files finds the text, whichever the listing gives first.
    ASSERT_EQ(names.size(), 4);
    // The first two sorted entries are F/a and F/b. Which of them got the text depends on listing
    // order.
    EXPECT_EQ(asSet({names[0].section('=', 1), names[1].section('=', 1)}),
              asSet({"Found it!", "No Project Name"}));
    EXPECT_EQ(names[2], "G/c.omf=Found it!");
    EXPECT_EQ(names[3], "H/c.omf=No Project Name");
}

// Each checked folder owns an equal share of the bar, split among its entries. With two checked
// folders of two files each, every file adds 25. The final 0 resets the bar after the scan.
TEST_F(ScanFolders, ReportsProgressByFolderShareAndEntry) {
    mxf("A/1.mxf", "P");
    mxf("A/2.mxf", "P");
    mxf("U/1.mxf", "P"); // unchecked: owns no share
    mxf("B/1.mxf", "P");
    mxf("B/2.mxf", "P");
    mediaFolders({{vol.path("A/"), ""}, {vol.path("U/"), ""}, {vol.path("B/"), ""}});
    model.list(ListId::MediaFolders).setChecked(1, false);
    scan(0);
    EXPECT_EQ(percents, (QList<int>{0, 25, 50, 75, 100, 0}));
    // The unchecked U is not scanned, so 4 files are counted.
    EXPECT_EQ(projectRows(0), QStringList{row("P", 4, 4 * allocated(vol.path("A/1.mxf")))});
}

// A folder that cannot be listed gets one console line with the system's reason, and the scan
// moves on. A folder that no longer exists is skipped without a line.
TEST_F(ScanFolders, AFolderThatCannotBeListedIsNamedAndTheScanGoesOn) {
    const QString b = mxf("B/b.mxf", "P");
    HookedLister lister(
        [&](const QString& folder) { return folder == vol.path("A/") ? EACCES : 0; });
    vol.folder("A");
    mediaFolders({{vol.path("A/"), ""}, {vol.path("Gone/"), ""}, {vol.path("B/"), ""}});
    scan(0);
    EXPECT_EQ(console,
              (QStringList{"Cannot read the folder " + vol.path("A/") + ": Permission denied"}))
        << "a folder that is gone says nothing";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(paths(0), QStringList{b});
    EXPECT_EQ(projectRows(0), QStringList{row("P", 1, allocated(b))});
}

TEST_F(ScanFolders, ACancelledScanLeavesTheDictionariesAndShowsTheFirstPage) {
    const QString a = mxf("A/a.mxf", "First");
    mxf("B/b.mxf", "Second");
    mxf("C/c.mxf", "Third");
    // With one listing at a time, B is listed only after A is scanned. Cancelling at B's listing
    // leaves A as the only finished folder.
    setCallsInFlightForTests(1); // B is listed once A is scanned
    HookedLister lister([&](const QString& folder) {
        if (folder == vol.path("B/"))
            model.progress.cancel();
        return 0;
    });
    mediaFolders({{vol.path("A/"), ""}, {vol.path("B/"), ""}, {vol.path("C/"), ""}});
    const auto before = std::make_shared<FileDict>();
    const auto beforeProjects = std::make_shared<ProjectIndex>();
    model.files = before;
    model.projects = beforeProjects;
    model.dirtyOnline = true;
    scan(0);
    // A cancelled scan keeps the same dictionary and index objects, still empty, and leaves the
    // side dirty.
    EXPECT_EQ(model.files, before);
    EXPECT_EQ(model.projects, beforeProjects);
    EXPECT_TRUE(model.files->isEmpty());
    EXPECT_TRUE(model.dirtyOnline.load());
    // Only the first page is shown, and the row built for A before the cancel stays.
    EXPECT_EQ(pages, QList<int>{0});
    EXPECT_EQ(projectRows(0), QStringList{row("First", 1, allocated(a))})
        << "the rows made so far stay";
    EXPECT_TRUE(console.contains("Cancelled."));
}

// A quick scan rebuilds the rows from the existing records alone. It neither lists folders nor
// opens files, so deleting every file and corrupting a cell changes nothing.
TEST_F(ScanFolders, AQuickScanRebuildsTheRowsWithoutOpeningAnyFile) {
    mxf("A/1.mxf", "P");
    omf("A/2.omf", "Q");
    mxf("B/3.mxf", "P");
    mxf("B/+4.mxf", "R");
    mediaFolders({{vol.path("A/"), ""}, {vol.path("B/"), ""}});
    scan(0);
    const QStringList full = projectRows(0);
    const auto records = model.files;
    const QStringList order = paths(0);
    ASSERT_EQ(full.size(), 3);

    // Files gone from the disk cannot change what a quick scan shows.
    for (const QString& p : order)
        ASSERT_EQ(::unlink(platform::toNative(p).constData()), 0);
    Profiling::clearForTests();
    test::DelayedFiles files(0);
    model.list(ListId::Projects).setCell(0, 1, "999");
    model.dirtyOnline = true;
    // The second argument asks for a quick scan.
    scan(0, true);
    EXPECT_EQ(projectRows(0), full);
    EXPECT_EQ(model.files, records);
    EXPECT_EQ(paths(0), order);
    EXPECT_EQ(model.projects->size(), 3);
    EXPECT_TRUE(files.opened().isEmpty());
    // The quick scan is timed once under its profiling label.
    EXPECT_EQ(Profiling::figures("ScanFoldersThread.QuickScan").count, 1);
    EXPECT_FALSE(model.dirtyOnline.load());
}

// --- What the scan reads, and what it passes over -----------------------------------------

TEST_F(ScanFolders, NamedPipesSocketsAndDevicesAreNamedAndNeverOpened) {
    // Named pipes, sockets and device nodes get a "Not a regular file" line naming their kind.
    // They are never opened, even with a "+" name. A hidden pipe is skipped silently.
    const QString media = mxf("M/real.mxf", "P");
    const QString pipe = vol.path("M/pipe.mxf"), badPipe = vol.path("M/+pipe.mxf");
    ASSERT_EQ(::mkfifo(platform::toNative(pipe).constData(), 0644), 0);
    ASSERT_EQ(::mkfifo(platform::toNative(badPipe).constData(), 0644), 0);
    ::mkfifo(platform::toNative(vol.path("M/.hidden pipe")).constData(), 0644); // not media
    const QString socketPath = vol.path("M/socket.omf");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = platform::toNative(socketPath);
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QStringList expected = {"Not a regular file: " + pipe + " (named pipe)",
                            "Not a regular file: " + badPipe + " (named pipe)",
                            "Not a regular file: " + socketPath + " (socket)"};
    // A device node (the one of /dev/null) needs the right to make one.
    const QString device = vol.path("M/device.mxf");
    // Making the node that mirrors /dev/null (major 1, minor 3) needs privilege. When mknod fails,
    // the device case is dropped and only a note is printed.
    if (::mknod(platform::toNative(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        expected << "Not a regular file: " + device + " (character device)";
    else
        std::fprintf(stderr, "note: no device node made (%s); the other kinds are tested\n",
                     std::strerror(errno));
    mediaFolders({{vol.path("M/"), ""}});
    test::DelayedFiles files(0);
    scan(0);
    ::close(s);
    EXPECT_EQ(paths(0), QStringList{media});
    QStringList lines = console;
    lines.sort();
    expected.sort();
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(files.opened(), QStringList{media}) << "only the regular file is opened";
    EXPECT_TRUE(messages.isEmpty());
}

// A file that cannot be opened gets one console line, or the MXF reader's no-name reason. The
// other files are still counted.
TEST_F(ScanFolders, AFileThatCannotBeReadIsNamedAndTheOthersAreCounted) {
    const QString a = mxf("M/a.mxf", "P");
    const QString closedOmf = omf("M/closed.omf", "Q");
    const QString closedMxf = mxf("M/closed.mxf", "R");
    const QString b = omf("M/b.omf", "P");
    ::chmod(platform::toNative(closedOmf).constData(), 0);
    ::chmod(platform::toNative(closedMxf).constData(), 0);
    mediaFolders({{vol.path("M/"), ""}});
    {
        test::OtherUser otherUser; // root opens files of mode 0
        const int fd = ::open(platform::toNative(closedOmf).constData(), O_RDONLY);
        // When this user can still open a mode-0 file, the test cannot show a read failure and is
        // skipped.
        if (fd >= 0) {
            ::close(fd);
            GTEST_SKIP() << "this user opens files of mode 0 and cannot read as another";
        }
        scan(0);
    }
    EXPECT_EQ(console, (QStringList{"Cannot read " + closedOmf +
                                    ": cannot open the file: Permission denied"}));
    EXPECT_TRUE(messages.isEmpty()) << "the folder's other files are scanned";
    QStringList counted = paths(0);
    counted.sort();
    EXPECT_EQ(counted, (QStringList{a, b, closedMxf}));
    // The MXF reader names a file it cannot open.
    EXPECT_EQ(projectOf(0, closedMxf), "~ No Project Name: MXF key not found");
    EXPECT_EQ(projectOf(0, b), "P");
}

// Each record keeps a project folder name derived from its project, its allocated length and its
// modification time in nanoseconds, taken from the same read.
TEST_F(ScanFolders, RecordsKeepTheProjectFolderAndTheTimeOfWhatTheScanRead) {
    const QString a = mxf("M/a.mxf", "Spring/Promo: Final Cut 2");
    const QString b = mxf("M/b.mxf", "Spring/Promo: Final Cut 2");
    const QString bad = mxf("M/+c.mxf", "Bad");
    vol.file("M/msmFMID.pmr", "d.omf\n");
    const QString unnamed = vol.file("M/d.omf", MF::OMFFile{}.build()); // no name in the file
    const QString missing = vol.file("M/e.mxf", QByteArray(100, 'x'));
    const struct timespec times[2] = {{1700000000, 123456789}, {1700000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, platform::toNative(a).constData(), times, 0), 0);
    mediaFolders({{vol.path("M/"), ""}});
    scan(0);
    const auto& dict = model.files;
    ASSERT_EQ(dict->size(), 5);
    EXPECT_EQ(dict->value(a)->projectFolder, FileUtilities::GetProjectFolderName(a));
    // '/' and ':' in the project name become '_': "Spring/Promo: Final Cut 2" becomes
    // "Spring_Promo_ Final Cut 2".
    EXPECT_EQ(dict->value(a)->projectFolder, "Spring_Promo_ Final Cut 2");
    // 1700000000 s * 1000000000 + 123456789 ns = 1700000000123456789.
    EXPECT_EQ(dict->value(a)->modifiedNs, 1700000000123456789LL);
    // Records of one project share a single string buffer for their folder name.
    EXPECT_EQ(dict->value(a)->projectFolder.constData(), dict->value(b)->projectFolder.constData())
        << "one string for the records of one project";
    EXPECT_EQ(dict->value(bad)->projectFolder, QString()) << "a file not read has none";
    EXPECT_EQ(dict->value(unnamed)->projectName, "Found it!");
    // The OMF file's own name is empty, so the folder is "Unknown" even though the fall-back text
    // gave a project name.
    EXPECT_EQ(dict->value(unnamed)->projectFolder, "Unknown") << "the file's own name, empty";
    // The reason "~ No Project Name: MXF key not found" has '~' and ':' replaced by '_' and is cut
    // to 33 characters.
    EXPECT_EQ(dict->value(missing)->projectFolder, "_ No Project Name_ MXF key not fo");
    for (const QString& p : {a, b, bad, unnamed, missing}) {
        struct stat st {};
        ASSERT_EQ(::stat(platform::toNative(p).constData(), &st), 0);
        // Length is the allocated size: st_blocks counted in 512-byte units.
        EXPECT_EQ(dict->value(p)->length, quint64(st.st_blocks) * 512u) << p.toStdString();
        EXPECT_EQ(dict->value(p)->modifiedNs,
                  qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    }
}

// Each file is opened once and examined once. Most layouts need only one read. e.omf has its table
// and value at the start and its label at the end, which takes a second read.
TEST_F(ScanFolders, EachFileIsOpenedAndExaminedOnceAndReadInAsFewReadsAsItsLayoutAllows) {
    MF::MXFFile named;
    named.size = 80000;
    named.name(MF::Pattern::A, 70000, "Far");
    MF::MXFFile exactWindow; // no name: the window after the first holds nothing new
    exactWindow.size = 75000;
    MF::OMFFile tocAtTheEnd;
    tocAtTheEnd.size = 400000;
    tocAtTheEnd.bytes(399000, "The Name");
    // The table points at the name stored at offset 399000, near the end of the 400000-byte file.
    tocAtTheEnd.toc = {MF::projectMarker(3), MF::projectValue(3, 399000, 9)};
    MF::OMFFile tocAtTheStart; // the value and the table first, the label at the end
    tocAtTheStart.size = 400000;
    tocAtTheStart.bytes(0, "Up Front");
    tocAtTheStart.toc = {MF::projectMarker(3), MF::projectValue(3, 0, 9)};
    const struct {
        const char* name;
        QByteArray bytes;
        int reads;
    } cases[] = {
        {"a.mxf", named.build(), 1},
        {"b.mxf", exactWindow.build(), 1},
        {"c.omf", MF::omfWithName("Small"), 1},
        {"d.omf", tocAtTheEnd.build(), 1},
        {"e.omf", tocAtTheStart.build(), 2},
        {"f.mov", MF::mxfWithName("Mov"), 1},
    };
    for (const auto& c : cases)
        vol.file(QStringLiteral("M/") + c.name, c.bytes);
    const QString bad = mxf("M/+bad.mxf", "P");
    mediaFolders({{vol.path("M/"), ""}});
    test::DelayedFiles files(0);
    scan(0);
    ASSERT_EQ(model.files->size(), 7);
    EXPECT_EQ(projectOf(0, vol.path("M/a.mxf")), "Far");
    EXPECT_EQ(projectOf(0, vol.path("M/d.omf")), "The Name");
    EXPECT_EQ(projectOf(0, vol.path("M/e.omf")), "Up Front");
    for (const auto& c : cases) {
        const QString p = vol.path("M/") + c.name;
        EXPECT_EQ(files.callsFor("open", p), 1) << c.name;
        EXPECT_EQ(files.callsFor("status", p), 1) << c.name;
        EXPECT_EQ(files.callsFor("read", p), c.reads) << c.name;
    }
    // The "+" file is examined but never opened or read, and the folder is listed once.
    EXPECT_EQ(files.callsFor("open", bad), 0);
    EXPECT_EQ(files.callsFor("status", bad), 1) << "a \"+\" file is only examined";
    EXPECT_EQ(files.callsFor("list", vol.path("M/")), 1);
}

} // namespace
