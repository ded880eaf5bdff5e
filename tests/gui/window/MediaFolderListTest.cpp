/*
 * Tests the media folder page of the main window: adding a folder by hand through "Locate
 * Folder...", the failures that add nothing, the media folder search, and the removal of empty
 * offline folders when the window closes. The fixture registers one volume at a temporary tree's
 * root and three more whose paths do not exist. The folder chooser is given its answer ahead of
 * time, and TearDown clears that answer so it cannot carry into the next test. The locate helper
 * sets the answer, runs the button's action and waits for the model to be idle, so each check sees
 * the finished work.
 */
#include "gui/dialogs/FolderChooser.h"
#include "support/FakeToolRunner.h"
#include "support/OtherUser.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace kv;
using test::FakeToolRunner;
using test::TempTree;

namespace {

class MediaFolderList : public test::WindowFixture {
protected:
    void prepare(AppCore&) override {
        volumes.add("V", vol.root(), 3, 4);
        // Volumes that are not there (passed over by the search), for the pies' colours.
        volumes.add("Backup", vol.path("gone/B/"), 2, 10);
        volumes.add("Full", vol.path("gone/F/"), 1, 100);
        volumes.add("Unknown size", vol.path("gone/U/"), 0, 0);
    }
    void TearDown() override {
        FolderChooser::setAnswerForTests(std::nullopt);
        WindowFixture::TearDown();
    }
    // "Locate Folder..." answered with the folder, to the end of its work.
    void locate(const QString& folder) {
        FolderChooser::setAnswerForTests(folder);
        window->btnAddFolder_Action();
        model().waitUntilIdle();
    }
    QStringList consoleMessages() {
        QStringList out;
        for (const QString& l : window->consoleLines())
            out << l.mid(l.indexOf("] ") + 2);
        return out;
    }

    TempTree vol;
    // The runner records the tools that run, so a test can check that none ran.
    FakeToolRunner runner;
};

TEST_F(MediaFolderList, LocatingAFolderMakesItsOfflineFolderInsideAndAddsAnUncheckedRow) {
    const QString clips = vol.folder("Media/Clips");
    locate(clips);
    // takeRequestsForTests returns what the chooser was asked; a single request shows the button
    // asked once.
    const QVector<FolderChooser::Request> asked = FolderChooser::takeRequestsForTests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, "Add Media Folder");
    EXPECT_EQ(asked[0].prompt, "Select a media folder");
    EXPECT_EQ(asked[0].chooseCaption, "Locate A Media Folder");
    EXPECT_EQ(asked[0].cancelCaption, "Cancel");
    EXPECT_EQ(asked[0].startFolder, "/");

    // The offline folder is made inside the chosen folder and is named after the chosen folder's
    // last part followed by " (KV Offline)".
    const QString offline = clips + "Clips (KV Offline)/";
    EXPECT_TRUE(TempTree::isFolder(offline));
    ASSERT_EQ(list(ListId::MediaFolders).count(), 1);
    EXPECT_EQ(list(ListId::MediaFolders).row(0).cells, (QStringList{clips, offline}));
    // A located row starts unchecked, and the model maps the folder to its offline folder in both
    // directions.
    EXPECT_FALSE(list(ListId::MediaFolders).row(0).checked);
    EXPECT_EQ(model().OnlineToOffline->value(clips), offline);
    EXPECT_EQ(model().OfflineToOnline->value(offline), clips);
    EXPECT_EQ(window->labelText("fFoundFld"), "0") << "counts wait for the next change";

    locate(clips); // an existing writable offline folder: no tool, a second row
    EXPECT_EQ(list(ListId::MediaFolders).count(), 2);
    EXPECT_TRUE(runner.runs().isEmpty());
    EXPECT_TRUE(MessageBox::takeRecorded().isEmpty());

    locate(QString()); // cancelled
    EXPECT_EQ(list(ListId::MediaFolders).count(), 2);
}

TEST_F(MediaFolderList, LocatingFailuresShowTheirMessageAndAddNothing) {
    const QString clips = vol.folder("Clips");
    const QString offline = clips + "Clips (KV Offline)/";
    const QString shut = vol.folder("Shut");
    // The offline folder under Shut already exists with mode 0555 (read and execute only), so it
    // would have to be made writable.
    vol.folder("Shut/Shut (KV Offline)", 0555);
    const struct {
        const char* what;
        QString folder;
        QString message;
    } cases[] = {
        {"the root of a volume", vol.root(),
         "Sorry, you cannot select the root directory of a volume (partition or hard disk)."},
        {"the root of the system", "/",
         "Sorry, you cannot select the root directory of a volume (partition or hard disk)."},
        {"cannot be made", clips, "Error creating: " + offline},
        {"cannot be handed over", shut, "Unable to make writeable: " + shut + "Shut (KV Offline)/"},
        // Gone since it was chosen, or a name the chooser could not give back byte for byte:
        // it is not made anew by making its offline folder.
        {"is gone", vol.path("Gone/"), "Error creating: " + vol.path("Gone/Gone (KV Offline)/")},
    };
    vol.file("Clips/Clips (KV Offline)"); // a file in the way
    FakeToolRunner refusing(FakeToolRunner::Refuse);
    test::OtherUser otherUser;
    // The refusing runner and test::OtherUser stay in scope for the whole loop. Each case must
    // show exactly its one message and leave the list empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        locate(c.folder);
        EXPECT_EQ(MessageBox::takeRecorded(), QStringList{c.message});
        EXPECT_EQ(list(ListId::MediaFolders).count(), 0);
    }
    // The map may never have been created; if it was, it must be empty.
    EXPECT_FALSE(model().OnlineToOffline && !model().OnlineToOffline->isEmpty());
    EXPECT_FALSE(TempTree::isFolder(vol.path("Gone/")));
}

TEST_F(MediaFolderList, FindMediaFoldersFillsTheListAndClosingRemovesTheEmptyOfflineFolders) {
    // Media files in one OMFI folder and two MXF folders give the three rows the search must find.
    vol.file("OMFI MediaFiles/1/a.omf");
    vol.file("Avid MediaFiles/MXF/1/A.mxf");
    vol.file("Avid MediaFiles/MXF/1/B.mxf");
    vol.file("Avid MediaFiles/MXF/2/C.mxf");
    // The window gets a fixed size and is shown because of the screenshot saved below.
    window->resize(836, 450 + window->menuBarHeight());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    QTest::mouseClick(window->control<QPushButton>("btnFindMediaFolders"), Qt::LeftButton);
    // This check runs right after the click, while the search is still running.
    EXPECT_FALSE(window->findControl("VolumeList")->isEnabled());
    model().waitUntilIdle();
    QCoreApplication::processEvents();

    const CheckListModel& folders = list(ListId::MediaFolders);
    ASSERT_EQ(folders.count(), 3);
    // Each row pairs the found folder with its counterpart under "Kelvara Offline/" at the volume
    // root, repeating the path below the root.
    EXPECT_EQ(folders.row(0).cells, (QStringList{vol.path("OMFI MediaFiles/1/"),
                                                 vol.path("Kelvara Offline/OMFI MediaFiles/1/")}));
    // Every found folder is both checked and selected, and both counters show 3.
    EXPECT_EQ(folders.checkedCount(), 3);
    EXPECT_EQ(window->listView(ListId::MediaFolders)->selectionModel()->selectedRows().size(), 3);
    EXPECT_EQ(window->labelText("fFoundFld"), "3");
    EXPECT_EQ(window->labelText("fSelectFld"), "3");
    EXPECT_TRUE(window->findControl("VolumeList")->isEnabled());
    EXPECT_TRUE(window->findControl("MediaFolderList")->isEnabled());
    EXPECT_TRUE(window->findControl("tabMain")->isEnabled());
    EXPECT_FALSE(window->findControl("btnFindMediaFolders")->isEnabled()) << "until a reset";
    EXPECT_FALSE(window->findControl("btnCancel")->isEnabled());
    const QStringList console = consoleMessages();
    EXPECT_EQ(console, (QStringList{"Started media folder search.", "Finished"}));

    window->tmrButtonEnabler_Action();
    window->grab().save(test::outputDir() + "/media-folders-tab.png");

    // A project folder with a file keeps its offline folder; the others go, with their parent
    // when that is empty too, one level up only.
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/2/Project/C2.mxf");
    // MXF/1 gets two empty project folders, and MXF/2 gets one project folder holding a file.
    vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/P1");
    vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/P2");
    window->close();
    // MXF/1 goes along with its empty project folders, and OMFI MediaFiles/1 goes together with
    // its parent, which is left empty. MXF stays because MXF/2 keeps a file, and Kelvara Offline
    // stays too.
    EXPECT_FALSE(TempTree::exists(vol.path("Kelvara Offline/Avid MediaFiles/MXF/1/")));
    EXPECT_TRUE(TempTree::isFolder(vol.path("Kelvara Offline/Avid MediaFiles/MXF/2/Project/")));
    EXPECT_FALSE(TempTree::exists(vol.path("Kelvara Offline/OMFI MediaFiles/")));
    EXPECT_TRUE(TempTree::isFolder(vol.path("Kelvara Offline/")));
}

// "Locate Folder..." is there whenever no job runs: also after a search that found nothing,
// which leaves no row to select.
TEST_F(MediaFolderList, LocateFolderIsAvailableWheneverNoJobRunsAlsoAfterAnEmptySearch) {
    window->show();
    auto* locateButton = window->control<QPushButton>("btnAddFolder");
    EXPECT_TRUE(locateButton->isEnabled());

    bool disabledWhileSearching = false;
    // The check runs inside the jobStarted slot, at the moment the search's job starts.
    QObject::connect(&model(), &WindowModel::jobStarted,
                     [&] { disabledWhileSearching = !locateButton->isEnabled(); });
    QTest::mouseClick(window->control<QPushButton>("btnFindMediaFolders"), Qt::LeftButton);
    EXPECT_TRUE(disabledWhileSearching);
    window->tmrButtonEnabler_Action(); // the timer does not turn it on while the search runs
    EXPECT_FALSE(locateButton->isEnabled());
    model().waitUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(list(ListId::MediaFolders).count(), 0) << "nothing found";
    // The list is empty, so there is no selection to enable the button; it must be on anyway.
    EXPECT_TRUE(locateButton->isEnabled()) << "as soon as the search has ended";
    window->tmrButtonEnabler_Action();
    EXPECT_TRUE(locateButton->isEnabled()) << "and it stays so";

    locate(vol.folder("Media/Clips"));
    EXPECT_EQ(list(ListId::MediaFolders).count(), 1);
    EXPECT_TRUE(locateButton->isEnabled()) << "locating one folder does not use it up";
}

} // namespace
