/*
 * Tests for the rules that name offline folders, for GetDestFolder, which resolves, creates and
 * hands over a file's destination folder, and for DeleteEmptyFolders. The fixture collects
 * messageRequested texts and quit requests from a WindowModel built on an AppCore. Because these
 * arrive through the event loop, each check runs settle first. registerMediaFolder pairs a media
 * folder with its offline folder, and GetDestFolder looks files up through these pairs.
 */
#include "core/control/WindowModel.h"
#include "core/jobs/OfflineFolderSetup.h"
#include "core/media/ProjectNames.h"
#include "core/model/AppCore.h"
#include "core/model/MediaFolderPairs.h"
#include "core/rules/EmptyFolders.h"
#include "core/rules/FolderPaths.h"
#include "core/rules/OfflineFolderNames.h"
#include "support/FakeToolRunner.h"
#include "support/OtherUser.h"
#include "support/TempTree.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace kv;
using test::FakeToolRunner;
using test::TempTree;

namespace {

// A searched offline folder puts "Kelvara Offline/" right after the volume root: "/V/" + "Avid
// MediaFiles/MXF/1/" becomes "/V/Kelvara Offline/Avid MediaFiles/MXF/1/". A media folder outside
// the given volume gives "". A hand-added folder gets "<its name> (KV Offline)/" inside itself.
TEST(OfflineFolderRule, NamesOfSearchedAndHandAddedFolders) {
    EXPECT_EQ(searchedOfflineFolder("/V/", "/V/Avid MediaFiles/MXF/1/"),
              "/V/Kelvara Offline/Avid MediaFiles/MXF/1/");
    EXPECT_EQ(searchedOfflineFolder("/", "/Avid MediaFiles/"), "/Kelvara Offline/Avid MediaFiles/");
    EXPECT_EQ(searchedOfflineFolder("/W/", "/V/Avid MediaFiles/"), "") << "not on that volume";
    EXPECT_EQ(handAddedOfflineFolder("/V/Media/Clips/"), "/V/Media/Clips/Clips (KV Offline)/");
    EXPECT_EQ(folderName("/V/Media/Clips/"), "Clips");
}

class OfflineFolders : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&model, &WindowModel::messageRequested,
                         [this](const QString& t) { messages << t; });
        QObject::connect(&model, &WindowModel::quitRequested, [this] { quitRequested = true; });
    }
    // Processing pending events delivers the queued message and quit signals before they are
    // checked.
    void settle() { QCoreApplication::processEvents(); }

    TempTree vol;
    FakeToolRunner runner;
    AppCore app{QString()};
    WindowModel model{app};
    QStringList messages;
    bool quitRequested = false;
};

// Mode 0 gives the project folder inside the offline folder and creates it. Mode 1 maps a file in
// that folder back to its media folder. Mode 2 gives "". None of them shows a message or requests
// a quit.
TEST_F(OfflineFolders, GetDestFolderGivesTheProjectFolderOfflineAndTheMediaFolderOnline) {
    const QString media = vol.folder("Avid MediaFiles/MXF/1");
    const QString offline = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1");
    registerMediaFolder(model, media, offline);
    const QString file = vol.file("Avid MediaFiles/MXF/1/A.mxf");
    const QString project = FileUtilities::GetProjectFolderName(file);

    const QString dest = GetDestFolder(model, file, 0);
    EXPECT_EQ(dest, offline + project + "/");
    EXPECT_TRUE(TempTree::isFolder(dest));
    EXPECT_EQ(GetDestFolder(model, dest + "A.mxf", 1), media);
    EXPECT_EQ(GetDestFolder(model, file, 2), "");
    settle();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(quitRequested);
}

// Each failure returns "" with exactly one message. Only lookup failures also request a quit.
TEST_F(OfflineFolders, GetDestFolderFailures) {
    const QString media = vol.folder("M");
    const QString offline = vol.folder("M/M (KV Offline)");
    const QString shut = vol.folder("S");
    const QString shutOffline = vol.folder("S/S (KV Offline)", 0555);
    const QString gone = vol.folder("G");
    const QString without = vol.folder("W"); // the search could not make its offline folder
    registerMediaFolder(model, media, offline);
    registerMediaFolder(model, without, QString());
    registerMediaFolder(model, shut, shutOffline);
    registerMediaFolder(model, gone, gone + "G (KV Offline)/");
    const QString project = FileUtilities::GetProjectFolderName(media + "A.mxf");
    // A plain file blocks the place of the project folder, so creating it fails.
    vol.file("M/M (KV Offline)/" + project); // a file where the project folder must go
    // The project folder under S exists but is read-only (0555). With the tool runner refusing, it
    // cannot be made writable.
    vol.folder("S/S (KV Offline)/" + project, 0555);

    const QString lookup = "Error: problem getting destination folder.";
    const struct {
        const char* what;
        QString file;
        int mode;
        QString message;
        bool quits;
    } cases[] = {
        {"cannot be made", media + "A.mxf", 0, "Error creating: " + offline + project + "/", false},
        {"cannot be handed over", shut + "A.mxf", 0,
         "Unable to make writeable: " + shutOffline + project + "/", false},
        {"a folder that is not registered", vol.path("Other/A.mxf"), 0, lookup, true},
        {"an offline folder that is not registered", vol.path("Other/P/A.mxf"), 1, lookup, true},
        {"an offline folder that has gone", gone + "A.mxf", 0, lookup + "\n(NilObjectException)",
         true},
        {"a media folder without an offline folder", without + "A.mxf", 0,
         "This media folder has no offline folder: " + without, false},
    };
    // The refusing runner and OtherUser are in force for every case in the loop.
    FakeToolRunner refusing(FakeToolRunner::Refuse);
    test::OtherUser otherUser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        quitRequested = false;
        EXPECT_EQ(GetDestFolder(model, c.file, c.mode), "");
        settle();
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_EQ(quitRequested, c.quits);
    }
    // A model with no folder maps at all gives the lookup message with the exception name, without
    // any registration.
    WindowModel fresh(app); // no folder maps yet
    QObject::connect(&fresh, &WindowModel::messageRequested,
                     [this](const QString& t) { messages << t; });
    messages.clear();
    EXPECT_EQ(GetDestFolder(fresh, media + "A.mxf", 0), "");
    settle();
    EXPECT_EQ(messages, QStringList{lookup + "\n(NilObjectException)"});
}

// Emptied folders are removed bottom-up, as far as one level above each offline folder. Anything
// holding an entry, and each listed volume root, stays.
TEST_F(OfflineFolders, DeleteEmptyFoldersKeepsAnythingThatHoldsAnEntryAndEveryVolumeRoot) {
    // Two empty project folders side by side go, then the offline folder, then its parent.
    const QString a = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1");
    vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/P1");
    vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/P2");
    // A hidden entry counts as an item.
    const QString b = vol.folder("Kelvara Offline/OMFI MediaFiles/1");
    vol.file("Kelvara Offline/OMFI MediaFiles/1/.DS_Store");
    // A project folder holding a file keeps itself and its offline folder.
    const QString c = vol.folder("Clips/Clips (KV Offline)");
    vol.file("Clips/Clips (KV Offline)/P/A.mxf");
    vol.folder("Clips/Clips (KV Offline)/Empty");
    // An offline folder right at a volume root: the root stays even when it is empty.
    TempTree other;
    const QString d = other.folder("KO");
    // A link to an empty folder is not a sub-folder: its target stays.
    const QString e = vol.folder("Links/L (KV Offline)");
    const QString target = vol.folder("Target");
    // The link makes its folder non-empty, and the link's target must not be followed and removed.
    vol.symlink("Links/L (KV Offline)/link", target);

    // An empty path and a missing folder among the inputs must be tolerated.
    DeleteEmptyFolders({a, b, c, d, e, QString(), vol.path("missing/")},
                       {vol.root(), other.root()});

    EXPECT_FALSE(TempTree::exists(a));
    // With P1 and P2 gone, a (MXF/1) is empty and goes, then its parent MXF. Avid MediaFiles above
    // that stays.
    EXPECT_FALSE(TempTree::exists(vol.path("Kelvara Offline/Avid MediaFiles/MXF/")));
    EXPECT_TRUE(TempTree::isFolder(vol.path("Kelvara Offline/Avid MediaFiles/")))
        << "one level above the offline folder only";
    EXPECT_TRUE(TempTree::isFolder(b));
    EXPECT_TRUE(TempTree::isFolder(c + "P/"));
    EXPECT_FALSE(TempTree::exists(c + "Empty/"));
    EXPECT_FALSE(TempTree::exists(d));
    // d sits right under the other volume's root: d goes, but the root stays because it is in the
    // roots list.
    EXPECT_TRUE(TempTree::isFolder(other.root()));
    EXPECT_TRUE(TempTree::isFolder(e));
    EXPECT_TRUE(TempTree::isFolder(target));
}

} // namespace
