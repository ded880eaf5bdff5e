/*
 * Tests the job that searches the chosen volumes for media folders and pairs each one with an
 * offline folder under that volume's offline root. The job fills the media-folder list and both
 * maps, OnlineToOffline and OfflineToOnline, and reports through console lines and messages. Each
 * test builds volumes as temporary trees, runs a search through the fixture and reads the rows
 * with column and found. Faults come from folders read as another user, a read-only root, a
 * refusing privileged tool, and a HookedLister whose hook runs before each folder listing and can
 * return an error number to inject.
 */
#include "core/jobs/FindMediaFoldersThread.h"
#include "core/jobs/CallsInFlight.h"
#include "core/model/MediaFolderPairs.h"
#include "core/platform/DirectoryLister.h"
#include "support/HookedLister.h"
#include "support/OtherUser.h"
#include "support/SearchFixture.h"

#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv;
using test::TempTree;

namespace {

class FindMediaFolders : public test::SearchFixture {
protected:
    // Puts the number of calls in flight back to the default after tests that pinned it to one.
    void TearDown() override { setCallsInFlightForTests(0); }
    QString avid(const QString& rel = {}) { return vol.root() + "Avid MediaFiles/" + rel; }
    // Cuts the volume root off the media folder and puts the rest under the volume's offline root,
    // so an offline folder mirrors its media folder's place in the tree.
    QString offlineOf(const QString& mediaFolder) {
        return vol.root() + "Kelvara Offline/" + mediaFolder.mid(vol.root().size());
    }
};

using test::HookedLister;

// Not expected as media folders: Creating and quarantine folders, a folder holding only a dot file
// (though its sub-folders are walked), an empty folder, and Other, which lies outside the media
// trees.
TEST_F(FindMediaFolders, AddsEachFolderWithAVisibleFileOnceAndSkipsCreatingAndQuarantine) {
    vol.file("OMFI MediaFiles/1/a.omf");
    vol.file("Avid MediaFiles/top.mxf"); // the tree's top folder holds media itself
    vol.file("Avid MediaFiles/MXF/1/A.mxf");
    vol.file("Avid MediaFiles/MXF/1/B.mxf");
    vol.file("Avid MediaFiles/MXF/1/Creating/c.mxf");
    vol.file("Avid MediaFiles/MXF/quarantined files/q.mxf"); // case is ignored
    vol.file("Avid MediaFiles/MXF/hidden/.DS_Store");        // hidden files do not count...
    vol.file("Avid MediaFiles/MXF/hidden/sub/s.mxf");        // ...but its sub-folders are walked
    vol.file("Avid MediaFiles/MXF/2/x/e.mxf");
    vol.file("Avid MediaFiles/MXF/2/d.mxf");
    vol.file("Avid MediaFiles/MXF/2/msmMMOB.mdb");
    vol.file("Avid MediaFiles/MXF/links/only.mxf");
    vol.folder("Avid MediaFiles/MXF/empty");
    vol.file("Other/elsewhere.mxf");

    search({volumeRow("V", vol.root())});

    const QStringList folders = column(0);
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_EQ(folders.first(), vol.root() + "OMFI MediaFiles/1/") << "the OMF tree comes first";
    const QStringList expected = {vol.root() + "OMFI MediaFiles/1/",
                                  avid(),
                                  avid("MXF/1/"),
                                  avid("MXF/hidden/sub/"),
                                  avid("MXF/2/x/"),
                                  avid("MXF/2/"),
                                  avid("MXF/links/")};
    // Compared as sets because the order after the first row is not fixed; the size check then
    // catches duplicates a set would hide.
    EXPECT_EQ(QSet<QString>(folders.begin(), folders.end()),
              QSet<QString>(expected.begin(), expected.end()));
    EXPECT_EQ(folders.size(), expected.size()) << "each folder once";

    // For each row the offline cell is the mirrored path, that folder now exists, and both maps
    // hold the pair, one in each direction.
    for (const ListRow& row : found().rows()) {
        const QString media = row.cell(0), offline = row.cell(1);
        EXPECT_EQ(offline, offlineOf(media));
        EXPECT_TRUE(TempTree::isFolder(offline)) << offline.toStdString();
        EXPECT_EQ(model.OnlineToOffline->value(media), offline);
        EXPECT_EQ(model.OfflineToOnline->value(offline), media);
        EXPECT_TRUE(row.checked) << "every row is selected when the search ends normally";
    }
    EXPECT_EQ(model.OnlineToOffline->size(), expected.size());
    EXPECT_TRUE(model.dirtyOnline.load());
    EXPECT_TRUE(model.dirtyOffline.load());
    // runner is the fixture's privileged tool runner; a writable root must never need it.
    EXPECT_TRUE(runner.runs().isEmpty()) << "a writable volume needs no privileged tool";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(console, QStringList{"Finished"});
}

TEST_F(FindMediaFolders, ReportsProgressOverTheSelectedVolumesOnly) {
    TempTree v2, v3;
    // V1 is never selected and V2 only in the second case. Two selected volumes move the bar in
    // steps of 50 (0, then 50), one leaves it at 0, and the progress texts name only the selected
    // volumes, in order.
    const struct {
        bool second;
        QList<int> percents;
        QStringList texts;
    } cases[] = {
        {false, {0}, {"V3"}},
        {true, {0, 50}, {"V2", "V3"}},
    };
    for (const auto& c : cases) {
        percents.clear();
        progressTexts.clear();
        search({volumeRow("V1", vol.root(), false), volumeRow("V2", v2.root(), c.second),
                volumeRow("V3", v3.root())});
        percents.removeAll(100); // the end of the job
        // The size guard keeps a 0 that the case itself expects and drops only zeros from after
        // the end.
        while (!percents.isEmpty() && percents.last() == 0 && percents.size() > c.percents.size())
            percents.removeLast(); // the bar emptied after the end
        EXPECT_EQ(percents, c.percents);
        EXPECT_EQ(progressTexts, c.texts);
    }
}

TEST_F(FindMediaFolders, AMediaFolderWhoseOfflineFolderCannotBeMadeIsNamedAndTheSearchGoesOn) {
    const struct {
        const char* what;
        bool fileInTheWay;  // a file named "Kelvara Offline"; otherwise the root is read-only
        const char* reason; // the system's words
        int privilegedRuns; // administrator rights are asked for once at most
    } cases[] = {
        {"the user may not write to the volume", false, "Permission denied", 1},
        {"a file is in the way", true, "File exists", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree v;
        // refusing fails every privileged run with kAuthorizationCanceled.
        test::FakeToolRunner refusing(test::FakeToolRunner::Refuse,
                                      platform::kAuthorizationCanceled);
        v.file("Avid MediaFiles/MXF/1/A.mxf");
        v.file("Avid MediaFiles/MXF/2/B.mxf");
        if (c.fileInTheWay)
            v.file("Kelvara Offline", "in the way");
        else
            ::chmod(platform::toNative(v.root()).constData(), 0555);
        console.clear();
        messages.clear();
        {
            // OtherUser covers the search alone, so the test's own setup and cleanup run as the
            // test user.
            test::OtherUser otherUser;
            search({volumeRow("V", v.root())});
        }

        const QString koRoot = v.root() + "Kelvara Offline/";
        ASSERT_EQ(found().count(), 2) << "the search goes on past the first";
        QStringList lines;
        for (const ListRow& row : found().rows()) {
            EXPECT_TRUE(row.cell(1).isEmpty());
            // Known, without an offline folder: a move from it says so.
            EXPECT_EQ(model.OnlineToOffline->value(row.cell(0), QStringLiteral("?")), QString());
            EXPECT_TRUE(row.checked) << "the search ended normally";
            lines << "Cannot make the offline folder of " + row.cell(0) + ": " + koRoot + " (" +
                         c.reason + ")";
        }
        EXPECT_EQ(model.OnlineToOffline->size(), 2);
        EXPECT_TRUE(model.OfflineToOnline->isEmpty());
        // Only the permission case tries the privileged tool, once for the whole search rather
        // than per folder, and its refusal is the first console line.
        EXPECT_EQ(refusing.runs().size(), c.privilegedRuns);
        if (c.privilegedRuns)
            lines.prepend("Error (-60006) creating: \"" + koRoot + "\"");
        EXPECT_EQ(console, lines + QStringList{"Finished"});
        EXPECT_EQ(messages, QStringList{"Some media folders have no offline folder: it could not "
                                        "be made. The console names them and the reason."});
    }
}

TEST_F(FindMediaFolders, CancellingKeepsTheFoldersFoundSoFarUnselected) {
    // Six media folders exist (1, 1/s, 2, 2/s, 3, 3/s), so fewer than six rows shows that the
    // search stopped early.
    for (const char* f : {"1/A.mxf", "1/s/a.mxf", "2/B.mxf", "2/s/b.mxf", "3/C.mxf", "3/s/c.mxf"})
        vol.file(QStringLiteral("Avid MediaFiles/MXF/") + f);
    // With one call in flight the hook runs between listings, so it sees the maps as the job left
    // them.
    setCallsInFlightForTests(1); // the hook reads the job's maps between its listings
    HookedLister lister([&](const QString&) {
        // The job's own maps: the first media folder has been added.
        if (model.OnlineToOffline && !model.OnlineToOffline->isEmpty())
            model.progress.cancel();
        // Zero injects no error and the listing goes on.
        return 0;
    });
    search({volumeRow("V", vol.root())});
    EXPECT_GE(found().count(), 1);
    EXPECT_LT(found().count(), 6);
    EXPECT_FALSE(found().anyChecked());
    EXPECT_TRUE(console.contains("Cancelled."));
    EXPECT_FALSE(console.contains("Finished"));
}

TEST_F(FindMediaFolders, RunningAgainReplacesRowsAddedByHandAndTheOldMaps) {
    vol.file("Avid MediaFiles/MXF/1/A.mxf");
    model.list(ListId::MediaFolders)
        .appendRow(ListRow{{"/Media/Clips/", "/Media/Clips/Clips (KV Offline)/"}, {}, false});
    registerMediaFolder(model, "/Media/Clips/", "/Media/Clips/Clips (KV Offline)/");
    const auto oldMap = model.OnlineToOffline;
    search({volumeRow("V", vol.root())});
    EXPECT_EQ(column(0), QStringList{avid("MXF/1/")});
    // The search puts new map objects in place of the old ones.
    EXPECT_NE(model.OnlineToOffline, oldMap);
    EXPECT_FALSE(model.OnlineToOffline->contains("/Media/Clips/"));
    EXPECT_FALSE(model.OfflineToOnline->contains("/Media/Clips/Clips (KV Offline)/"));
}

// --- Bad input and faults -----------------------------------------------------------------

TEST_F(FindMediaFolders, NamesWithNewlinesOrBytesThatAreNotUtf8AreKeptExactly) {
    const QString newline = "Avid MediaFiles/MXF/two\nlines/";
    // The folder name is built from raw bytes, and the test expects the search and the offline
    // folder it makes to keep exactly those bytes.
    const QString notUtf8 =
        "Avid MediaFiles/MXF/" + platform::fromNative(QByteArray("caf\xe9 \xff")) + "/";
    vol.file(newline + "A.mxf");
    vol.file(notUtf8 + "B.mxf");
    search({volumeRow("V", vol.root())});
    const QStringList folders = column(0);
    EXPECT_EQ(QSet<QString>(folders.begin(), folders.end()),
              (QSet<QString>{vol.path(newline), vol.path(notUtf8)}));
    for (const ListRow& row : found().rows()) {
        EXPECT_EQ(row.cell(1), offlineOf(row.cell(0)));
        EXPECT_TRUE(TempTree::isFolder(row.cell(1))) << "made under the very same bytes";
    }
    EXPECT_TRUE(TempTree::isFolder(vol.path("Kelvara Offline/Avid MediaFiles/MXF/") +
                                   platform::fromNative(QByteArray("caf\xe9 \xff"))));
}

TEST_F(FindMediaFolders, SymbolicLinksAreNeverFollowed) {
    TempTree other;
    vol.file("Avid MediaFiles/MXF/1/A.mxf");
    // If links were followed, loop would walk MXF again, self would never end, and links/ would
    // count as a media folder through its linked file.
    vol.symlink("Avid MediaFiles/MXF/1/loop", vol.path("Avid MediaFiles/MXF")); // a loop
    vol.symlink("Avid MediaFiles/MXF/1/self", vol.path("Avid MediaFiles/MXF/1/self"));
    vol.folder("Avid MediaFiles/MXF/links");
    vol.symlink("Avid MediaFiles/MXF/links/A.mxf", vol.path("Avid MediaFiles/MXF/1/A.mxf"));
    // A second volume whose media tree is only a link to the first one's.
    other.symlink("Avid MediaFiles", vol.path("Avid MediaFiles"));

    search({volumeRow("V", vol.root()), volumeRow("W", other.root())});
    EXPECT_EQ(column(0), QStringList{avid("MXF/1/")})
        << "a folder holding only links is no media folder, and no link is walked";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(TempTree::exists(other.path("Kelvara Offline")));
}

TEST_F(FindMediaFolders, AVolumeThatVanishesOrCannotBeReadMidSearch) {
    const struct {
        const char* what;
        // Removing the volume at the second listing leaves only the first folder, with no console
        // line; a folder gone (ENOENT) is also silent, but the third is still found; EIO and
        // EACCES name the folder with the system's words.
        int error;         // what the listing of the second media folder meets
        bool removeVolume; // the volume really goes away instead
        int found;
        const char* line; // the console line naming the folder, after its path
    } cases[] = {
        {"the volume is unmounted under the search", 0, true, 1, nullptr},
        {"a folder is gone by the time it is listed", ENOENT, false, 2, nullptr},
        {"the disk fails to read", EIO, false, 2, ": Input/output error"},
        {"a folder cannot be read", EACCES, false, 2, ": Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree v;
        v.file("Avid MediaFiles/MXF/1/A.mxf");
        v.file("Avid MediaFiles/MXF/2/B.mxf");
        v.file("Avid MediaFiles/MXF/3/C.mxf");
        int listings = 0;
        QString failed;
        // With one call in flight, the second listing the hook counts is the second the walk
        // makes.
        setCallsInFlightForTests(1); // "the second listing" is the second the walk makes
        HookedLister lister([&](const QString& folder) {
            // The second of the three media folders, whichever the system lists second.
            if (!folder.contains(QRegularExpression("MXF/[123]/$")) || ++listings != 2)
                return 0;
            failed = folder;
            if (c.removeVolume) {
                QDir(v.root()).removeRecursively();
                return 0;
            }
            // A nonzero return makes that listing fail with this error number.
            return c.error;
        });
        messages.clear();
        console.clear();
        search({volumeRow("V", v.root())});
        EXPECT_EQ(found().count(), c.found) << column(0).join(",").toStdString();
        EXPECT_FALSE(column(0).contains(failed));
        EXPECT_TRUE(messages.isEmpty());
        const QStringList expected =
            c.line ? QStringList{"Cannot read the folder " + failed + c.line, "Finished"}
                   : QStringList{"Finished"};
        EXPECT_EQ(console, expected);
        // Rows are checked exactly when some were found, which is how a search that was not
        // cancelled ends.
        EXPECT_EQ(found().anyChecked(), found().count() > 0) << "the search ended normally";
    }
}

TEST_F(FindMediaFolders, FoldersThatCannotBeReadAreNamedAndTheRestIsSearched) {
    // Read as another user, to whom folders of mode 000 are closed (root reads everything).
    vol.file("OMFI MediaFiles/1/a.omf");
    vol.file("Avid MediaFiles/MXF/1/A.mxf");
    vol.file("Avid MediaFiles/MXF/closed/B.mxf");
    vol.file("Avid MediaFiles/MXF/2/C.mxf");
    TempTree w; // a volume whose whole MXF tree is closed
    w.file("Avid MediaFiles/MXF/1/D.mxf");
    // top.mxf makes w's media tree top a media folder although its MXF folder is closed.
    w.file("Avid MediaFiles/top.mxf");
    vol.folder("Avid MediaFiles/MXF/closed", 0);
    w.folder("Avid MediaFiles/MXF", 0);
    {
        test::OtherUser otherUser;
        const int fd =
            ::open(platform::toNative(avid("MXF/closed/")).constData(), O_RDONLY | O_DIRECTORY);
        // If the other user can still open a folder of mode 000, the access checks do not hold
        // here, so the test skips.
        if (fd >= 0) {
            ::close(fd);
            GTEST_SKIP() << "this user reads folders of mode 000 and cannot read as another";
        }
        search({volumeRow("V", vol.root()), volumeRow("W", w.root())});
    }
    const QStringList folders = column(0);
    EXPECT_EQ(QSet<QString>(folders.begin(), folders.end()),
              (QSet<QString>{vol.path("OMFI MediaFiles/1/"), avid("MXF/1/"), avid("MXF/2/"),
                             w.path("Avid MediaFiles/")}));
    EXPECT_EQ(console,
              (QStringList{"Cannot read the folder " + avid("MXF/closed/") + ": Permission denied",
                           "Cannot read the folder " + w.path("Avid MediaFiles/MXF/") +
                               ": Permission denied",
                           "Finished"}));
    EXPECT_TRUE(found().anyChecked());
}

TEST_F(FindMediaFolders, ATreeDeeperThanTheSearchGoesIsNamedAndItsSiblingsAreSearched) {
    QString deep = "Avid MediaFiles/MXF/deep/";
    // With MXF/ at level 1 and deep/ at level 2, the loop adds one d/ for each level from 3 to
    // kMaxDepth + 2, so A.mxf lies below the deepest level the search lists.
    for (int level = 3; level <= FindMediaFoldersThread::kMaxDepth + 2; ++level)
        deep += "d/";
    vol.file(deep + "A.mxf");
    vol.file("Avid MediaFiles/MXF/deep/B.mxf");
    vol.file("Avid MediaFiles/MXF/zz/C.mxf");
    vol.file("Avid MediaFiles/MXF/aa/D.mxf");
    search({volumeRow("V", vol.root())});
    // "Avid MediaFiles/" is level 0, so the folders of level 256 are listed, those below not.
    const QString notSearched = vol.path(deep).chopped(2);
    EXPECT_EQ(console, (QStringList{"Not searched, more than 256 folders deep: " + notSearched,
                                    "Finished"}));
    const QStringList folders = column(0);
    EXPECT_EQ(QSet<QString>(folders.begin(), folders.end()),
              (QSet<QString>{avid("MXF/deep/"), avid("MXF/zz/"), avid("MXF/aa/")}));
    EXPECT_TRUE(found().anyChecked());
}

TEST_F(FindMediaFolders, PassesOverVolumesThatAreMissingNotFoldersOrNotAbsolute) {
    TempTree t;
    t.file("plain-file");
    t.file("-vol/Avid MediaFiles/MXF/1/A.mxf");
    // The three entries are passed over: a missing folder, a plain file (named in the console with
    // a slash added) and a relative path, which is not looked up although a tree of that name
    // exists under t.
    search({volumeRow("gone", t.path("gone/")), volumeRow("file", t.path("plain-file")),
            volumeRow("relative", "-vol/")});
    EXPECT_EQ(found().count(), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(console, (QStringList{"No media folders found: no chosen volume could be searched. "
                                    "Passed over (not a folder that can be read): " +
                                        t.path("gone/") + ", " + t.path("plain-file/") + ", -vol/.",
                                    "Finished"}));
}

TEST_F(FindMediaFolders, AnEmptySearchSaysWhereItLooked) {
    TempTree w;
    // Media lies only outside the media trees, so nothing is found and the console says which
    // names were looked for, and on which volumes.
    vol.file("Media/clip.mxf");
    search({volumeRow("V", vol.root()), volumeRow("W", w.root())});
    EXPECT_EQ(console,
              (QStringList{"No media folders found: looked for \"OMFI MediaFiles\" and \"Avid "
                           "MediaFiles\", and for offline media in \"Kelvara Offline\", on " +
                               vol.root() + ", " + w.root() + ".",
                           "Finished"}));
}

TEST_F(FindMediaFolders, OfflineFoldersAreNeverTakenForMediaFolders) {
    // A media folder added by hand inside the tree, with media moved into its own offline
    // folder; the offline tree of a volume mounted inside the tree; and media moved offline
    // from a media folder that still holds media.
    vol.file("Avid MediaFiles/MXF/1/A.mxf");
    // A folder whose name ends in "(KV Offline)", in any case, is an offline folder, so the P/
    // folders under it are no media folders.
    vol.file("Avid MediaFiles/MXF/1/1 (KV Offline)/P/B.mxf");
    vol.file("Avid MediaFiles/MXF/1/other (kv offline)/P/C.mxf");
    vol.file("Avid MediaFiles/MXF/sub/Kelvara Offline/x/P/D.mxf");
    vol.file("Avid MediaFiles/MXF/sub/x/E.mxf");
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/1/P/F.mxf");
    // With MXF/sub/ known as a volume, the offline root inside it holds offline folders, and
    // sub/x/ pairs with its mirror there.
    volumes.add("Sub", avid("MXF/sub/"));
    TempTree w; // a volume root that is itself an offline folder
    w.file("Kelvara Offline/Avid MediaFiles/MXF/1/P/G.mxf");
    // W's chosen root is itself an offline root, so it is named in the console and not searched.
    search({volumeRow("V", vol.root()), volumeRow("W", w.path("Kelvara Offline/"))});
    QStringList pairs;
    for (const ListRow& row : found().rows())
        pairs << row.cell(0) + " > " + row.cell(1);
    pairs.sort();
    EXPECT_EQ(pairs,
              (QStringList{avid("MXF/1/") + " > " + offlineOf(avid("MXF/1/")),
                           avid("MXF/sub/x/") + " > " + avid("MXF/sub/Kelvara Offline/x/")}));
    EXPECT_EQ(console,
              (QStringList{"Not searched, inside an offline folder: " + w.path("Kelvara Offline/"),
                           "Finished"}));
}

// Offline media sit in a project folder below the mirrored media folder, so D.mxf in .../MXF/2/P/
// points to MXF/2/, and F.omf points to the OMF tree's top. MXF/3 yields nothing, since its
// project folders hold only a dot file or nothing.
TEST_F(FindMediaFolders, FindsMediaFoldersWhoseMediaIsAllOffline) {
    // MXF/1 was emptied (its database files deleted to force a rebuild), MXF/2 is gone,
    // MXF/3's project folders hold nothing, MXF/4 has media on both sides.
    vol.folder("Avid MediaFiles/MXF/1");
    vol.file("Avid MediaFiles/MXF/4/A.mxf");
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/1/P/B.mxf");
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/1/Q/C.mxf");
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/2/P/D.mxf");
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/3/P/.DS_Store");
    vol.folder("Kelvara Offline/Avid MediaFiles/MXF/3/Q");
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/4/P/E.mxf");
    vol.file("Kelvara Offline/OMFI MediaFiles/P/F.omf"); // the OMF tree's top held media
    // Making offline folders and only listing must give the same four rows, and neither creates
    // the missing MXF/2 media folder.
    for (const bool make : {true, false}) {
        SCOPED_TRACE(make ? "making offline folders" : "writing nothing");
        // FindMediaFolders is called directly, so the volumes list and whatFunction are set here.
        model.list(ListId::Volumes).setRows({volumeRow("V", vol.root())});
        app.whatFunction = JobFindMediaFolders;
        console.clear();
        model.FindMediaFolders(make);
        model.waitUntilIdle();
        const QStringList folders = column(0);
        ASSERT_EQ(folders.size(), 4) << folders.join(",").toStdString();
        EXPECT_EQ(folders[0], avid("MXF/4/")) << "the media trees' own folders come first";
        EXPECT_EQ(folders[1], vol.path("OMFI MediaFiles/")) << "then the offline trees, OMF first";
        EXPECT_EQ(QSet<QString>(folders.begin() + 2, folders.end()),
                  (QSet<QString>{avid("MXF/1/"), avid("MXF/2/")}));
        for (const ListRow& row : found().rows()) {
            EXPECT_EQ(row.cell(1), offlineOf(row.cell(0)));
            EXPECT_EQ(model.OfflineToOnline->value(row.cell(1)), row.cell(0));
            EXPECT_TRUE(row.checked);
        }
        EXPECT_FALSE(TempTree::exists(avid("MXF/2"))) << "a media folder is not made";
        EXPECT_EQ(console, QStringList{"Finished"});
    }
}

// A read-only root, another user and make set to false: the rows and maps still carry the mirrored
// offline paths, but no offline root is created and no privileged tool runs.
TEST_F(FindMediaFolders, AnInventoryWritesNothing) {
    vol.file("OMFI MediaFiles/1/a.omf");
    vol.file("Avid MediaFiles/MXF/1/A.mxf");
    ::chmod(platform::toNative(vol.root()).constData(), 0555);
    model.list(ListId::Volumes).setRows({volumeRow("V", vol.root())});
    app.whatFunction = JobFindMediaFolders;
    {
        test::OtherUser otherUser;
        model.FindMediaFolders(false);
        model.waitUntilIdle();
    }
    EXPECT_EQ(column(0), (QStringList{vol.path("OMFI MediaFiles/1/"), avid("MXF/1/")}));
    EXPECT_EQ(column(1),
              (QStringList{offlineOf(vol.path("OMFI MediaFiles/1/")), offlineOf(avid("MXF/1/"))}));
    EXPECT_EQ(model.OnlineToOffline->value(avid("MXF/1/")), offlineOf(avid("MXF/1/")));
    EXPECT_FALSE(TempTree::exists(vol.path("Kelvara Offline")));
    EXPECT_TRUE(runner.runs().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(console, QStringList{"Finished"});
}

// Once the first search has made every offline folder, a second one must list each folder of both
// trees exactly once and give the same offline column.
TEST_F(FindMediaFolders, ASearchWhoseOfflineFoldersAreMadeListsEachFolderOnce) {
    for (int f = 1; f <= 5; ++f)
        vol.file(QStringLiteral("Avid MediaFiles/MXF/%1/A.mxf").arg(f));
    vol.file("Avid MediaFiles/MXF/5/s/B.mxf");
    vol.file("OMFI MediaFiles/1/a.omf");
    search({volumeRow("V", vol.root())});
    const QStringList first = column(1);
    QStringList listed;
    QMutex mutex; // listings may run on several threads
    HookedLister lister([&](const QString& folder) {
        QMutexLocker lock(&mutex);
        listed << folder;
        return 0;
    });
    search({volumeRow("V", vol.root())});
    EXPECT_EQ(column(1), first);
    // Each folder of the media trees and of their offline trees, once.
    QStringList expected;
    for (const char* rel :
         {"OMFI MediaFiles/", "OMFI MediaFiles/1/", "Avid MediaFiles/", "Avid MediaFiles/MXF/",
          "Avid MediaFiles/MXF/1/", "Avid MediaFiles/MXF/2/", "Avid MediaFiles/MXF/3/",
          "Avid MediaFiles/MXF/4/", "Avid MediaFiles/MXF/5/", "Avid MediaFiles/MXF/5/s/"})
        expected << vol.path(rel) << vol.path(QStringLiteral("Kelvara Offline/") + rel);
    // Both lists are sorted, since listings running in parallel finish in any order.
    expected.sort();
    listed.sort();
    EXPECT_EQ(listed, expected);
}

} // namespace
