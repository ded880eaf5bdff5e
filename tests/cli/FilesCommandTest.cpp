/*
 * Runs the command-line tool's "files" subcommand on a temporary tree of generated MXF files and
 * checks its tab-separated rows byte for byte. The fixture pairs a private preferences file, whose
 * filter text a test writes first, with a TempTree where media() places a file carrying a project
 * name and a fixed modification time. line() rebuilds the exact row expected for such a file. The
 * first test checks which projects are listed, the checked column under the filters, and the
 * grouping order against "scan"; the second covers the offline tree and usage errors.
 */
#include "core/platform/NativePath.h"
#include "support/CliPreferences.h"
#include "support/CliRun.h"
#include "support/TempTree.h"
#include "testmedia/MediaFixtures.h"

#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace kv;
using test::TempTree;

namespace {

// Paths are compared as the platform's native bytes, the form the CLI prints.
QByteArray native(const QString& path) {
    return platform::toNative(path);
}

// kelvara-cli files with its own preferences file, holding the given text.
class FilesCommand : public ::testing::Test {
protected:
    // Call before files(), since the CLI reads the preferences file when it runs.
    void preferences(const QByteArray& text) { prefs.write(text); }
    static test::CliResult files(const QList<QByteArray>& args) {
        return test::runCli(QList<QByteArray>{"files"} + args);
    }
    // A media file of the project, dated at the given second.
    QString media(const QString& relative, const QByteArray& project, qint64 seconds) {
        const QString p = tree.file(relative, MediaFixtures::mxfWithName(project));
        // Access and modification times are both set to the same second, so the row's time column
        // is known in advance; a failed call is recorded but the path is still returned.
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, native(p).constData(), times, 0), 0);
        return p;
    }
    // Builds one expected row: base name, size in bytes, modification seconds, checked flag, full
    // native path. For ".../A01.mxf" at 1700000000 with "1" it gives
    // "A01.mxf\t<size>\t1700000000\t1\t<path>\n".
    static QByteArray line(const QString& path, const char* checked, qint64 seconds) {
        const QByteArray n = native(path);
        return n.mid(n.lastIndexOf('/') + 1) + '\t' + QByteArray::number(QFileInfo(path).size()) +
               '\t' + QByteArray::number(seconds) + '\t' + checked + '\t' + n + '\n';
    }

    test::CliPreferences prefs;
    TempTree tree;
};

TEST_F(FilesCommand, ListsTheNamedProjectsInTheirRowsOrderWithThePreferencesFilters) {
    // Audio files and names containing TEMP are listed but left unchecked.
    preferences("[Filters]\nskipAudio=true\nskip=TEMP\n");
    const QString p1 = media("Avid MediaFiles/MXF/1/A01.mxf", "P", 1700000000);
    const QString q1 = media("Avid MediaFiles/MXF/1/B01.wav", "Q", 1700000100);
    const QString p2 = media("Avid MediaFiles/MXF/1/A02.wav", "P", 1700000200);
    // Project R is never asked for, so its file must not appear.
    media("Avid MediaFiles/MXF/1/R01.mxf", "R", 1700000300);
    const QString p3 = media("Avid MediaFiles/MXF/2/temp A03.mxf", "P", 1700000400);

    // Asked for Q first: the rows still follow the project list, in the order the scan met
    // the projects (the file system's listing order, which kelvara-cli scan shows).
    const test::CliResult r = files({native(tree.root()), "--project", "q", "--project", "P"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // q1 is unchecked too, being a WAV file under skipAudio.
    const QHash<QByteArray, QByteArray> projectOf = {
        {line(p1, "1", 1700000000), "P"},
        {line(p2, "0", 1700000200), "P"}, // audio skipped
        {line(p3, "0", 1700000400), "P"}, // "skip" matched, ignoring case
        {line(q1, "0", 1700000100), "Q"},
    };
    // The output ends with a newline, so the split's last piece is empty; it is checked and
    // dropped.
    QList<QByteArray> printed = r.out.split('\n');
    ASSERT_EQ(printed.takeLast(), "");
    QList<QByteArray> projectRuns;
    for (const QByteArray& l : printed) {
        ASSERT_TRUE(projectOf.contains(l + '\n')) << l.toStdString();
        // Consecutive rows of one project collapse into one run: rows of P, P, Q, P would give P,
        // Q, P, which cannot equal a two-entry scan order.
        if (projectRuns.isEmpty() || projectRuns.last() != projectOf.value(l + '\n'))
            projectRuns << projectOf.value(l + '\n');
    }
    // Every printed row was matched above; the count must also equal the four expected rows.
    EXPECT_EQ(printed.size(), projectOf.size());

    QList<QByteArray> scanOrder;
    // "scan" starts each project row with the name and a tab; only P and Q rows are kept, by their
    // first letter.
    for (const QByteArray& row : test::runCli({"scan", native(tree.root())}).out.split('\n'))
        if (row.startsWith("P\t") || row.startsWith("Q\t"))
            scanOrder << row.left(1);
    EXPECT_EQ(projectRuns, scanOrder) << "each project's files together, in the rows' order";
}

TEST_F(FilesCommand, TheOfflineSideAndItsErrors) {
    // Only this file lies under the offline tree; the online file of the same project must not be
    // listed with --offline.
    const QString off = media("Kelvara Offline/Avid MediaFiles/MXF/1/Off/o.mxf", "Off", 1600000000);
    media("Avid MediaFiles/MXF/1/a.mxf", "Off", 1600000000);
    const test::CliResult offline =
        files({"--offline", native(tree.root()), "--project", "Off", "--project", "Gone"});
    // An unknown project gives status 1 without stopping the listing.
    EXPECT_EQ(offline.exitCode, 1);
    EXPECT_TRUE(offline.err.contains("no such project: Gone")) << offline.err.toStdString();
    EXPECT_EQ(offline.out, line(off, "1", 1600000000)) << "the projects found are still listed";

    // Usage errors, each status 2 with nothing on standard output: no project, no root, --project
    // without its value, an unknown option, and a root that does not exist.
    for (const QList<QByteArray>& bad :
         {QList<QByteArray>{native(tree.root())}, QList<QByteArray>{"--project", "Off"},
          QList<QByteArray>{native(tree.root()), "--project"},
          QList<QByteArray>{native(tree.root()), "--projects", "Off"},
          QList<QByteArray>{native(tree.path("missing")), "--project", "Off"}}) {
        const test::CliResult r = files(bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
