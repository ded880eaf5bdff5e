/*
 * Runs kelvara-cli scan against temporary volumes filled with media fixtures and checks what it
 * prints: one tab-separated row per project, giving its file count and the bytes its files take on
 * disk. The helpers turn paths into native bytes and put the scan command in front of the
 * arguments. They also read each file's allocation with lstat, so the expected totals match the
 * rows exactly. The tests cover online and --offline scans across several volumes and --no-create
 * leaving the volume unwritten. They also check exit status 1 for folders or files that could not
 * be handled, and 2 for bad usage.
 */
#include "core/platform/NativePath.h"
#include "support/CliRun.h"
#include "support/TempTree.h"
#include "testmedia/MediaFixtures.h"

#include <algorithm>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace kv;
using test::TempTree;

namespace {

QByteArray native(const QString& path) {
    return platform::toNative(path);
}

test::CliResult scan(const QList<QByteArray>& args) {
    return test::runCli(QList<QByteArray>{"scan"} + args);
}

QByteArray allocated(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(native(path).constData(), &st), 0);
    // st_blocks counts 512-byte units, so the figure is the space allocated on disk, which can
    // differ from the file's length.
    return QByteArray::number(quint64(st.st_blocks) * 512u);
}

TEST(ScanCommand, PrintsEachProjectRowOfTheChosenSideInTheListsOrder) {
    TempTree a, b;
    const QString pa = a.file("Avid MediaFiles/MXF/1/a.mxf", MediaFixtures::mxfWithName("P"));
    const QString cafe =
        b.file("OMFI MediaFiles/1/c.omf", MediaFixtures::omfWithName("Caf\xe9\tBar"));
    const QString pb = b.file("Avid MediaFiles/MXF/1/b.mxf", MediaFixtures::mxfWithName("P"));
    const QString off = b.file("Kelvara Offline/Avid MediaFiles/MXF/1/Off/o.mxf",
                               MediaFixtures::mxfWithName("Off"));

    // The offline file under "Kelvara Offline" is not part of the online rows.
    const test::CliResult online = scan({native(a.root()), native(b.root())});
    EXPECT_EQ(online.exitCode, 0) << online.err.toStdString();
    // P has a file on each volume, so its row counts 2 and sums both allocations.
    const QByteArray bothP =
        QByteArray::number(allocated(pa).toULongLong() + allocated(pb).toULongLong());
    // The tab inside the project name is written as a backslash and t, so the row's own tabs still
    // split its three fields.
    EXPECT_EQ(online.out, "P\t2\t" + bothP + "\nCaf\xe9\\tBar\t1\t" + allocated(cafe) + "\n");

    const test::CliResult offline = scan({"--offline", native(b.root())});
    EXPECT_EQ(offline.exitCode, 0) << offline.err.toStdString();
    EXPECT_EQ(offline.out, "Off\t1\t" + allocated(off) + "\n");
}

TEST(ScanCommand, NoCreateScansWithoutWritingToTheVolume) {
    TempTree t;
    const QString p = t.file("Avid MediaFiles/MXF/1/a.mxf", MediaFixtures::mxfWithName("P"));
    const QString off = t.file("Kelvara Offline/Avid MediaFiles/MXF/2/Off/o.mxf",
                               MediaFixtures::mxfWithName("Off"));
    const test::CliResult online = scan({"--no-create", native(t.root())});
    EXPECT_EQ(online.exitCode, 0) << online.err.toStdString();
    EXPECT_EQ(online.out, "P\t1\t" + allocated(p) + "\n");
    const test::CliResult offline = scan({"--offline", "--no-create", native(t.root())});
    EXPECT_EQ(offline.exitCode, 0) << offline.err.toStdString();
    EXPECT_EQ(offline.out, "Off\t1\t" + allocated(off) + "\n");
    // The folder that would mirror the online MXF/1 folder under the offline root has not been
    // made.
    EXPECT_FALSE(TempTree::exists(t.path("Kelvara Offline/Avid MediaFiles/MXF/1")));
}

TEST(ScanCommand, ExitStatuses) {
    TempTree t;
    // A file at the offline root's path makes creating that folder fail, which gives exit status
    // 1.
    t.file("V/Kelvara Offline"); // a file where the offline root must go
    const QString p = t.file("V/Avid MediaFiles/MXF/1/A.mxf", MediaFixtures::mxfWithName("P"));
    const QString q = t.file("V/Avid MediaFiles/MXF/2/B.mxf", MediaFixtures::mxfWithName("Q"));
    const test::CliResult failed = scan({native(t.path("V"))});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains("Cannot make the offline folder of "))
        << failed.err.toStdString();
    QList<QByteArray> rows = failed.out.split('\n');
    // The order of these rows is not checked, and the trailing newline leaves an empty last entry.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (QList<QByteArray>{"", "P\t1\t" + allocated(p), "Q\t1\t" + allocated(q)}))
        << "every folder found is scanned";

    // An unreadable folder is reported, and the rest is still scanned.
    TempTree u;
    const QString r = u.file("Avid MediaFiles/MXF/1/A.mxf", MediaFixtures::mxfWithName("R"));
    ::mkfifo(native(u.path("Avid MediaFiles/MXF/1/pipe.mxf")).constData(), 0644);
    const test::CliResult passedOver = scan({native(u.root())});
    EXPECT_EQ(passedOver.exitCode, 1);
    EXPECT_TRUE(passedOver.err.contains("Not a regular file: ") &&
                passedOver.err.contains("pipe.mxf (named pipe)"))
        << passedOver.err.toStdString();
    EXPECT_EQ(passedOver.out, "R\t1\t" + allocated(r) + "\n");

    // No volume, an --online flag, a missing path, and --offline without a volume are each usage
    // errors: status 2 and nothing on standard output.
    for (const QList<QByteArray>& bad :
         {QList<QByteArray>{}, QList<QByteArray>{"--online", native(t.root())},
          QList<QByteArray>{native(t.path("missing"))}, QList<QByteArray>{"--offline"}}) {
        const test::CliResult r = scan(bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
