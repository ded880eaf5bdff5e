// The whole road through the real window: a volume is chosen, its media folders found, a
// project's files moved offline, one project moved back online and the other backed up,
// and the application quit, all by clicks and keys on the window's own widgets.

#include "core/model/CheckListModel.h"
#include "gui/app/App.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/dialogs/MessageBox.h"
#include "gui/window/CheckListView.h"
#include "gui/window/KVWindow.h"
#include "support/FakeVolumeSource.h"
#include "support/FileBytes.h"
#include "support/JobLogs.h"
#include "support/TempTree.h"
#include "support/TestEnv.h"
#include "testmedia/MediaFixtures.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace kv;
using test::TempTree;

namespace {

// The project's media: path below the volume root -> checksum.
using Files = std::map<QString, QByteArray>;

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBox::setRecording(true);
        volumes.add("Other", other.root());
        volumes.add("Media", vol.root());
    }
    void TearDown() override { FolderChooser::setAnswerForTests(std::nullopt); }

    // An MXF file of about 1 MB and an OMF file for each project, in two media folders.
    void writeMedia() {
        QByteArray big = MediaFixtures::mxfWithName("Alpha Cut");
        big.append(test::noise(1 << 20, 7));
        media["Avid MediaFiles/MXF/1/A01.mxf"] = big;
        media["Avid MediaFiles/MXF/1/A02.mxf"] = MediaFixtures::mxfWithName("Alpha Cut");
        media["Avid MediaFiles/MXF/1/B01.mxf"] = MediaFixtures::mxfWithName("Beta Promo");
        media["OMFI MediaFiles/B02.omf"] = MediaFixtures::omfWithName("Beta Promo");
        for (const auto& [relative, bytes] : media) {
            vol.file(relative, bytes);
            sums[relative] = test::checksum(vol.path(relative));
        }
    }

    KVWindow* w() { return app->window(); }
    template <typename T> T* widget(const char* name) {
        T* found = w()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString label(const char* name) { return widget<QLabel>(name)->text(); }
    CheckListView* view(const char* name) { return widget<CheckListView>(name); }
    int rows(const char* listName) { return view(listName)->checkListModel()->count(); }

    // Clicks the list's row whose first cell is `text`; with Ctrl, adds it to the selection.
    void clickRow(const char* listName, const QString& text, Qt::KeyboardModifiers mods = {}) {
        CheckListView* v = view(listName);
        const CheckListModel* m = v->checkListModel();
        for (int r = 0; r < m->count(); ++r) {
            if (m->row(r).cell(0) != text)
                continue;
            const QModelIndex index = v->model()->index(r, 0);
            v->scrollTo(index);
            QRect rect = v->visualRect(index);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, mods,
                              QPoint(rect.right() - 4, rect.center().y()));
            return;
        }
        ADD_FAILURE() << listName << " has no row " << text.toStdString();
    }
    void clickTab(int page) {
        QTabBar* bar = widget<QTabWidget>("tabMain")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }
    // Clicks the button once the window has enabled it.
    void clickWhenEnabled(const char* name) {
        auto* b = widget<QAbstractButton>(name);
        ASSERT_TRUE(test::waitFor([&] { return b->isEnabled() && b->isVisible(); }, 20000))
            << name << " never became enabled";
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Waits until no job has run for a while: a finished job may start the next one (a scan
    // after a move, the listing after a check), some of them on a timer.
    void settle() {
        int idleChecks = 0;
        ASSERT_TRUE(test::waitFor(
            [&] {
                idleChecks = w()->model().runningWorkers() == 0 ? idleChecks + 1 : 0;
                QTest::qWait(20);
                return idleChecks >= 25;
            },
            60000));
    }
    bool consoleHas(const QString& text) {
        for (const QString& line : w()->consoleLines())
            if (line.contains(text))
                return true;
        return false;
    }
    // Every file below the folder, relative to it, with its checksum.
    static Files filesBelow(const QString& folder) {
        Files out;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            out[p.mid(folder.size())] = test::checksum(p);
        }
        return out;
    }
    // The paths of the files of that name below the folder.
    static QStringList named(const QString& folder, const QString& fileName) {
        QStringList out;
        QDirIterator it(folder, {fileName}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }
    // The one file of that name below the folder, with the media's bytes.
    void expectMovedInto(const QString& folder, const QString& relative) {
        const QStringList found = named(folder, relative.section(u'/', -1));
        ASSERT_EQ(found.size(), 1) << relative.toStdString() << " in " << folder.toStdString();
        EXPECT_EQ(test::checksum(found[0]), sums[relative]) << relative.toStdString();
    }
    static QStringList emptyFoldersBelow(const QString& folder) {
        QStringList out;
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (QDir(p).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                QDir::System))
                out << p;
        }
        return out;
    }

    // The person's steps, from the window's first showing to just before quitting.
    void drive() {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w()));
        const QString offline = vol.path("Kelvara Offline/");
        // "Media Folders": choose the volume and find its media folders.
        ASSERT_TRUE(test::waitFor([&] { return rows("VolumeList") == 2; }));
        clickRow("VolumeList", "Media");
        EXPECT_EQ(label("vSelectFld"), "1");
        clickWhenEnabled("btnFindMediaFolders");
        settle();
        ASSERT_EQ(rows("MediaFolderList"), 2);
        EXPECT_EQ(label("fFoundFld"), "2");
        EXPECT_TRUE(TempTree::isFolder(offline + "Avid MediaFiles/MXF/1/"));

        // "Online Media": both projects; check them both and move their files offline.
        clickTab(1);
        settle();
        ASSERT_EQ(rows("ProjectList"), 2);
        EXPECT_EQ(label("pjFoundFld"), "2");
        EXPECT_EQ(label("TotalFilesFld"), "4");
        clickRow("ProjectList", "Alpha Cut");
        clickRow("ProjectList", "Beta Promo", Qt::ControlModifier);
        ASSERT_TRUE(test::waitFor([&] { return rows("FileList") == 4; }));
        settle();
        EXPECT_EQ(label("pjSelectFld"), "2");
        EXPECT_EQ(label("ffSelectFld"), "4");
        clickWhenEnabled("btnMoveOffline");
        settle();
        EXPECT_TRUE(consoleHas("Moved: A01.mxf"));
        EXPECT_TRUE(consoleHas("Moved: B02.omf"));
        EXPECT_EQ(rows("ProjectList"), 0) << "the online side regrouped after the move";
        for (const auto& [relative, sum] : sums) {
            EXPECT_FALSE(TempTree::exists(vol.path(relative))) << relative.toStdString();
            expectMovedInto(offline, relative);
        }

        // "Offline Media": move "Alpha Cut" back online.
        clickTab(2);
        settle();
        ASSERT_EQ(rows("OfflineProjectList"), 2);
        clickRow("OfflineProjectList", "Alpha Cut");
        ASSERT_TRUE(test::waitFor([&] { return rows("OfflineFileList") == 2; }));
        settle();
        clickWhenEnabled("btnMoveOnline");
        settle();
        EXPECT_TRUE(consoleHas("Moved: A02.mxf"));
        for (const char* relative :
             {"Avid MediaFiles/MXF/1/A01.mxf", "Avid MediaFiles/MXF/1/A02.mxf"}) {
            EXPECT_EQ(test::checksum(vol.path(relative)), sums[relative]) << relative;
            EXPECT_EQ(named(offline, QString::fromLatin1(relative).section(u'/', -1)),
                      QStringList());
        }

        // Back up "Beta Promo" into a folder of the person's choosing.
        ASSERT_TRUE(test::waitFor([&] { return rows("OfflineProjectList") == 1; }));
        clickRow("OfflineProjectList", "Beta Promo");
        ASSERT_TRUE(test::waitFor([&] { return rows("OfflineFileList") == 2; }));
        settle();
        FolderChooser::setAnswerForTests(backup.root());
        clickWhenEnabled("btnCopyToFolder");
        settle();
        EXPECT_TRUE(consoleHas("Copied: B01.mxf"));
        EXPECT_TRUE(consoleHas("Copied: B02.omf"));
    }

    TempTree vol, other, backup, config;
    test::JobLogs logs; // the jobs' logs
    test::FakeVolumeSource volumes;
    Files media;
    Files sums;
    std::unique_ptr<App> app;
};

TEST_F(EndToEnd, FindMoveOfflineMoveOnlineBackUpAndQuit) {
    writeMedia();
    const QString prefsFile = config.path("Kelvara3.ini");
    const QString offline = vol.path("Kelvara Offline/");
    app = std::make_unique<App>(prefsFile);

    QTimer::singleShot(0, [&] {
        drive();
        // Quit with the keyboard, as a person would.
        w()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w()));
        QTest::keyClick(w(), Qt::Key_Q, Qt::ControlModifier);
    });
    EXPECT_EQ(app->run(), 0);
    app.reset();

    // The backup holds both of "Beta Promo"'s files, byte for byte, and its history (a
    // manifest and the chain file), nothing else; the originals stay offline.
    EXPECT_EQ(filesBelow(backup.root()).size(), 4u);
    EXPECT_EQ(filesBelow(backup.root() + "ascmhl/").size(), 2u);
    // Each of the three jobs wrote its log.
    const QStringList logged = logs.paths();
    ASSERT_EQ(logged.size(), 3);
    EXPECT_TRUE(logged[0].endsWith("_move-offline.tsv"));
    EXPECT_TRUE(logged[2].endsWith("_copy.tsv"));
    for (const char* relative : {"Avid MediaFiles/MXF/1/B01.mxf", "OMFI MediaFiles/B02.omf"}) {
        expectMovedInto(backup.root(), relative);
        expectMovedInto(offline, relative);
    }

    // No offline folder is left empty, and the quit wrote the volume choice.
    EXPECT_EQ(emptyFoldersBelow(offline), QStringList());
    QFile prefs(prefsFile);
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QByteArray text = prefs.readAll();
    EXPECT_TRUE(text.contains("[Volumes]")) << text.constData();
    EXPECT_TRUE(text.contains("Other=0")) << text.constData();
    EXPECT_TRUE(text.contains("Media=1")) << text.constData();
}

} // namespace
