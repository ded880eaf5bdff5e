/*
 * Tests DirectoryCreate, which makes a folder and any missing parents. It first tries the ordinary
 * way. When that cannot work, it falls back to a privileged mkdir and then a chown for each
 * missing level, run through a FakeToolRunner that records every command line. The fixture
 * collects console lines from ProgressSupport so each test can check what was reported. Every test
 * starts from its own TempTree. The cases cover refused authorization, tools that ran without
 * effect or are missing, and relative or odd names. The last test checks parentFolder on its own.
 */
#include "core/jobs/FolderCreation.h"
#include "core/jobs/AuthorizedCmd.h"
#include "core/model/AppCore.h"
#include "core/model/ProgressSupport.h"
#include "core/platform/FolderAccess.h"
#include "core/rules/FolderPaths.h"
#include "support/FakeToolRunner.h"
#include "support/OtherUser.h"
#include "support/TempTree.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::FileUtilities;
using test::FakeToolRunner;
using test::TempTree;

namespace {

class FolderCreation : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&progress, &ProgressSupport::consoleLineAdded,
                         [this](const QString& line, const QString& path, bool failure) {
                             // Keeps only the text after the first "] " so expectations compare
                             // the message without its prefix.
                             console << line.mid(line.indexOf(QLatin1String("] ")) + 2);
                             // Every console line raised here must be a failure carrying the path
                             // it concerns.
                             EXPECT_TRUE(failure);
                             EXPECT_FALSE(path.isEmpty());
                         });
    }
    QStringList consoleLines() {
        // Lets any queued consoleLineAdded deliveries reach the lambda before the list is read.
        QCoreApplication::processEvents();
        return console;
    }
    // The exact argument list the fake runner must record for a privileged folder creation.
    static QStringList mkdirRun(const QString& p) { return {"/bin/mkdir", "-p", "-m", "755", p}; }
    // The exact argument list expected for the ownership change that follows each privileged
    // mkdir.
    static QStringList chownRun(const QString& p) { return {"/bin/chown", "editor:media", p}; }

    TempTree tree;
    AppCore app{QString()};
    // Console lines of every test arrive through this object's consoleLineAdded signal, wired in
    // SetUp.
    ProgressSupport progress{app};
    QStringList console;
};

TEST_F(FolderCreation, AnExistingWritableFolderNeedsNoTool) {
    FakeToolRunner runner;
    const QString f = tree.folder("Media");
    EXPECT_TRUE(DirectoryExists(f));
    EXPECT_TRUE(DirectoryExistsAndWritable(f));
    EXPECT_TRUE(DirectoryCreate(f, &progress));
    EXPECT_TRUE(runner.runs().isEmpty());
}

// Both the file's own path as a folder and a path beneath it fail, without any tool run, and the
// file is left in place.
TEST_F(FolderCreation, AFileInTheWayIsNoFolderAndNeedsNoAuthorization) {
    FakeToolRunner runner;
    tree.file("Offline");
    for (const QString& f : {tree.path("Offline/"), tree.path("Offline/Project/")}) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_FALSE(DirectoryCreate(f, &progress));
        EXPECT_TRUE(runner.runs().isEmpty()) << "no administrator rights asked for";
    }
    EXPECT_TRUE(TempTree::exists(tree.path("Offline")));
}

TEST_F(FolderCreation, MakesThreeMissingLevelsTheOrdinaryWay) {
    FakeToolRunner runner;
    const QString f = tree.path("a/b/c/");
    EXPECT_FALSE(DirectoryExists(f));
    EXPECT_TRUE(DirectoryCreate(f, &progress));
    EXPECT_TRUE(DirectoryExistsAndWritable(f));
    EXPECT_TRUE(runner.runs().isEmpty());
}

// The top folder is read-only (0555), so each of the three levels gets a mkdir followed by its
// chown, parent before child, and a success logs nothing.
TEST_F(FolderCreation, MakesThreeMissingLevelsWithThePrivilegedToolsFromTheTopDown) {
    FakeToolRunner runner;
    const QString shut = tree.folder("shut", 0555);
    test::OtherUser otherUser;
    EXPECT_TRUE(DirectoryCreate(shut + "a/b/c/", &progress));
    EXPECT_TRUE(DirectoryExists(shut + "a/b/c/"));
    EXPECT_EQ(runner.runs(),
              (QList<QStringList>{mkdirRun(shut + "a/"), chownRun(shut + "a/"),
                                  mkdirRun(shut + "a/b/"), chownRun(shut + "a/b/"),
                                  mkdirRun(shut + "a/b/c/"), chownRun(shut + "a/b/c/")}));
    EXPECT_TRUE(consoleLines().isEmpty());
}

// The folder is already there but not writable, so only its owner is changed and no mkdir runs.
TEST_F(FolderCreation, AnExistingFolderOfAnotherUserIsOnlyHandedOver) {
    FakeToolRunner runner;
    const QString f = tree.folder("theirs", 0555);
    test::OtherUser otherUser;
    EXPECT_FALSE(DirectoryExistsAndWritable(f));
    EXPECT_TRUE(DirectoryCreate(f, &progress));
    EXPECT_EQ(runner.runs(), QList<QStringList>{chownRun(f)});
}

TEST_F(FolderCreation, ARefusedAuthorizationIsOneConsoleLineAndFalse) {
    const struct {
        int status;
        bool existing; // the folder exists but is not writable: only the owner changes
        const char* line;
    } cases[] = {
        {platform::kAuthorizationCanceled, false, "Error (-60006) creating: \"%1\""},
        {platform::kAuthorizationDenied, false, "Error (-60005) creating: \"%1\""},
        {platform::kAuthorizationCanceled, true, "Error (-60006) changing owner on: \"%1\""},
    };
    for (const auto& c : cases) {
        FakeToolRunner runner(FakeToolRunner::Refuse, c.status);
        console.clear();
        // The folder name carries the negated status and the existing flag, so each case gets a
        // fresh folder.
        const QString shut = tree.folder(QString("shut%1%2/").arg(-c.status).arg(c.existing), 0555);
        // An existing folder reaches only the chown step, so its line reads "changing owner on"; a
        // new one fails at mkdir and reads "creating".
        const QString f = c.existing ? shut : shut + "new/";
        test::OtherUser otherUser;
        EXPECT_FALSE(DirectoryCreate(f, &progress));
        EXPECT_EQ(consoleLines(), QStringList{QString::fromLatin1(c.line).arg(f)});
        EXPECT_EQ(AuthorizedCmd::AuthTokenLastError(), c.status);
    }
}

TEST_F(FolderCreation, AToolThatRanWithoutEffectOrNoAuthorizationGivesFalse) {
    const QString shut = tree.folder("shut", 0555);
    {
        FakeToolRunner runner(FakeToolRunner::NoEffect);
        test::OtherUser otherUser;
        // DirectoryMake reports only that the tool started, so it returns true here even though
        // nothing was made.
        EXPECT_TRUE(AuthorizedCmd::DirectoryMake(shut + "x/", &progress)) << "it was started";
        // The folder is still missing after mkdir, so no chown follows; the two recorded runs are
        // this mkdir and the one above.
        EXPECT_FALSE(DirectoryCreate(shut + "x/", &progress));
        EXPECT_EQ(runner.runs().size(), 2) << "mkdir each time, never chown";
    }
    {
        FakeToolRunner runner(FakeToolRunner::Unavailable);
        test::OtherUser otherUser;
        EXPECT_FALSE(DirectoryCreate(shut + "x/", &progress));
        EXPECT_TRUE(runner.runs().isEmpty());
    }
    EXPECT_TRUE(consoleLines().isEmpty()) << "silent: the caller reports";
}

TEST_F(FolderCreation, AnyNameReachesTheToolAsOneArgumentAndNothingBecomesAnOption) {
    FakeToolRunner runner;
    const QString shut = tree.folder("shut", 0555);
    // The name starts with "-rf", holds a space, a newline and bytes that are not valid UTF-8, yet
    // it must reach mkdir as one argument.
    const QString odd =
        shut + "-rf two\nlines " + platform::fromNative(QByteArray("\xff\xfe")) + "/";
    {
        test::OtherUser otherUser;
        EXPECT_TRUE(DirectoryCreate(odd, &progress));
    }
    EXPECT_TRUE(TempTree::isFolder(odd));
    ASSERT_FALSE(runner.runs().isEmpty());
    EXPECT_EQ(runner.runs().first(), mkdirRun(odd));

    // Relative names, which a tool could take for options, are no folders at all.
    for (const QString& bad : {QString(), QString("-rf/"), QString("Media/"), QString("--/")}) {
        EXPECT_FALSE(DirectoryCreate(bad, &progress)) << bad.toStdString();
        EXPECT_FALSE(AuthorizedCmd::DirectoryMake(bad, &progress));
        EXPECT_FALSE(AuthorizedCmd::DirectoryChangeOwner(bad, &progress));
    }
    // Only the odd name's mkdir and chown were run; the bad names started no tool.
    EXPECT_EQ(runner.runs().size(), 2);
}

// A trailing slash marks a folder, a folder and a file at the same path share a parent, and the
// root has an empty parent.
TEST(ParentFolder, OfFoldersAndFiles) {
    const QStringList cases[] = {
        {"/a/b/c/", "/a/b/"}, {"/a/b/c", "/a/b/"}, {"/a/", "/"}, {"/", ""}, {"", ""},
    };
    for (const QStringList& c : cases)
        EXPECT_EQ(parentFolder(c[0]), c[1]) << c[0].toStdString();
}

} // namespace
