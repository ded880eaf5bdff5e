/*
 * Runs the "find" subcommand as a child process and checks the media folders it prints, each
 * paired with its offline folder under "Kelvara Offline" at the root. cli() starts the binary
 * named by KELVARA_CLI_PATH with "find" put first, optionally in a given working directory, and
 * returns its status and both output streams. Tests cover escaping of awkward folder names, roots
 * given after "--", roots reached through a symlink or dot segments, --no-create, and the exit
 * statuses 0, 1 and 2 with their messages.
 */
#include "core/platform/NativePath.h"
#include "support/TempTree.h"

#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;
using test::TempTree;

namespace {

struct CliRun {
    int exitCode = -1;
    QByteArray out, err;
};

CliRun cli(const QStringList& args, const QString& workingDir = QString()) {
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral(KELVARA_CLI_PATH), QStringList{"find"} + args);
    // A run that does not end within 60 seconds fails the test; its status and output are still
    // read.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

TEST(FindCommand, PrintsEachMediaFolderWithItsOfflineFolder) {
    TempTree a, b;
    a.file("Avid MediaFiles/MXF/1/A.mxf");
    // A folder name holding a tab, a newline and a backslash, which would break the tab- and
    // line-separated output if printed raw.
    a.file("Avid MediaFiles/MXF/two\tparts\nand\\more/B.mxf");
    b.file("OMFI MediaFiles/1/c.omf");
    // a's root keeps its final "/" and b's loses it; both must print the same form of path.
    const CliRun r = cli({a.root(), b.root().chopped(1)}); // with or without the final "/"
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QList<QByteArray> lines = r.out.split('\n');
    ASSERT_EQ(lines.takeLast(), "");
    const QByteArray ra = platform::toNative(a.root()), rb = platform::toNative(b.root());
    // Each offline folder is the root, then "Kelvara Offline/", then the media folder's path below
    // the root. In output a tab is written as \t, a newline as \n and a backslash as \\.
    QList<QByteArray> expected = {
        ra + "Avid MediaFiles/MXF/1/\t" + ra + "Kelvara Offline/Avid MediaFiles/MXF/1/",
        ra + "Avid MediaFiles/MXF/two\\tparts\\nand\\\\more/\t" + ra +
            "Kelvara Offline/Avid MediaFiles/MXF/two\\tparts\\nand\\\\more/",
        rb + "OMFI MediaFiles/1/\t" + rb + "Kelvara Offline/OMFI MediaFiles/1/",
    };
    // Only a's two lines are sorted; b's line must stay last, so roots are searched in the order
    // given.
    std::sort(lines.begin(), lines.begin() + 2); // the file system's order within a tree
    std::sort(expected.begin(), expected.begin() + 2);
    EXPECT_EQ(lines, expected);
    // On disk the offline folder keeps the raw name; only the printed form is escaped.
    EXPECT_TRUE(
        TempTree::isFolder(a.path("Kelvara Offline/Avid MediaFiles/MXF/two\tparts\nand\\more/")));
}

TEST(FindCommand, AFolderBeginningWithADashIsARootAfterTheEndOfOptions) {
    TempTree t;
    t.file("-vol/Avid MediaFiles/MXF/1/A.mxf");
    // Run from the tree's root so "-vol" is relative; the output shows it made absolute.
    const CliRun r = cli({"--", "-vol"}, t.root());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, platform::toNative(t.path("-vol/Avid MediaFiles/MXF/1/\t") +
                                        t.path("-vol/Kelvara Offline/Avid MediaFiles/MXF/1/\n")));
}

TEST(FindCommand, ARootIsTakenByItsRealPath) {
    TempTree t;
    t.file("V/Avid MediaFiles/MXF/1/A.mxf");
    // L is a relative symlink to V inside the tree.
    ASSERT_EQ(::symlink("V", platform::toNative(t.path("L")).constData()), 0);
    const QByteArray expected =
        platform::toNative(t.path("V/Avid MediaFiles/MXF/1/\t") +
                           t.path("V/Kelvara Offline/Avid MediaFiles/MXF/1/\n"));
    // Through the symlink, with a "." segment, and with ".." after the symlink, each root must
    // print V's own paths.
    for (const QString& root :
         {QStringLiteral("L"), QStringLiteral("V/./"), QStringLiteral("L/../V")}) {
        const CliRun r = cli({root}, t.root());
        EXPECT_EQ(r.exitCode, 0) << root.toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out, expected) << root.toStdString();
    }
}

TEST(FindCommand, NoCreateComputesTheOfflineFoldersAndWritesNothing) {
    TempTree t;
    t.file("V/Avid MediaFiles/MXF/1/A.mxf");
    ::chmod(platform::toNative(t.path("V")).constData(), 0555);
    const CliRun r = cli({"--no-create", t.path("V")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, platform::toNative(t.path("V/Avid MediaFiles/MXF/1/\t") +
                                        t.path("V/Kelvara Offline/Avid MediaFiles/MXF/1/\n")));
    EXPECT_FALSE(TempTree::exists(t.path("V/Kelvara Offline")));
}

TEST(FindCommand, ExitStatuses) {
    TempTree t;
    t.file("V/Kelvara Offline"); // a file where the offline root must go
    t.file("V/Avid MediaFiles/MXF/1/A.mxf");
    t.file("V/Avid MediaFiles/MXF/2/B.mxf");
    const CliRun failed = cli({t.path("V")});
    EXPECT_EQ(failed.exitCode, 1);
    const QList<QByteArray> lines = failed.out.split('\n');
    // "line\nline\n" splits into three pieces, the last empty: both media folders were printed
    // although the first one failed.
    EXPECT_EQ(lines.size(), 3) << "the search goes on past the first folder";
    for (const QByteArray& line : lines.mid(0, 2))
        EXPECT_TRUE(line.endsWith("/\t")) << "with an empty offline column";
    const QByteArray ko = platform::toNative(t.path("V/Kelvara Offline/"));
    for (const char* folder : {"1", "2"})
        EXPECT_TRUE(failed.err.contains("Cannot make the offline folder of " +
                                        platform::toNative(t.path("V/Avid MediaFiles/MXF/")) +
                                        folder + "/: " + ko + " (File exists)"))
            << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains("Some media folders have no offline folder"));

    // An empty search says where it looked, and is no failure.
    TempTree empty;
    const CliRun none = cli({empty.root()});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.isEmpty());
    // The message names the folder names that were searched for.
    EXPECT_TRUE(none.err.contains("No media folders found: looked for \"OMFI MediaFiles\""))
        << none.err.toStdString();

    // Usage errors with status 2: no root, an unknown option, a missing root, and "--" with no
    // root after it.
    for (const QStringList& bad : {QStringList{}, QStringList{"-x", t.root()},
                                   QStringList{t.path("missing")}, QStringList{"--"}}) {
        const CliRun r = cli(bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
