/*
 * Starts the real application with a preferences file in a temporary folder and checks how it
 * quits, its About and Preferences windows, and the user's guide. runApp queues the checks to run
 * once the event loop has started and the window is shown. Quitting must write the preferences
 * even when a job is still running, and must still exit with status 0 when the file cannot be
 * written. A second App on the same file shows that the next start reads what the first one wrote.
 */
#include "core/control/WindowModel.h"
#include "gui/app/App.h"
#include "gui/app/MainMenu.h"
#include "gui/dialogs/PlatformDialogs.h"
#include "gui/dialogs/dlgPreferences.h"
#include "gui/dialogs/wndAbout.h"
#include "gui/window/KVWindow.h"
#include "support/FakeVolumeSource.h"
#include "support/TestEnv.h"
#include "support/UntilCancelledWorker.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Runs the application until it quits, doing `during` once the window is up.
int runApp(App& app, const std::function<void()>& during) {
    // The zero-delay timer only fires once app.run() has started the event loop, so the window
    // exists and can be waited on.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.window()));
        during();
    });
    return app.run();
}

TEST(App, QuitWritesThePreferencesAndTheNextStartReadsThem) {
    test::FakeVolumeSource noVolumes;
    QTemporaryDir dir;
    // The "config" subfolder does not exist yet, so the file can only appear if the quit also
    // creates its folder.
    const QString prefsFile = dir.filePath("config/Kelvara3.ini");
    {
        App app(prefsFile);
        runApp(app, [&] {
            KVWindow* w = app.window();
            // With no file yet, the window opens at the default bounds, top left (10, 60).
            EXPECT_EQ(w->geometry().topLeft(), QPoint(10, 60)) << "no file: the default bounds";
            app.setPref("Main Window", "Left", "44");
            app.setPref("Volumes", "Media Drive", "0");
            w->activateWindow();
            // Ctrl+Q goes to the active window, so the test waits until the window is active
            // before sending it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
        });
        EXPECT_TRUE(app.mQuitting.load());
    }
    QFile f(prefsFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the first quit creates the file";
    EXPECT_TRUE(f.readAll().contains("[Volumes]\nMedia Drive=0\n\n"));

    App again(prefsFile);
    runApp(again, [&] {
        // The key is asked for in lower case and still finds "Media Drive", so lookups ignore
        // case; the default "1" would show that the key was not found.
        EXPECT_EQ(again.getPref("Volumes", "media drive", "1"), "0");
        EXPECT_EQ(again.window()->geometry().left(), 44);
        again.window()->close(); // closing the window quits the same way
    });
}

// The worker only stops when it is cancelled, so the quit has to cancel it before the cleanup and
// the preferences write can happen.
TEST(App, QuittingWhileAJobRunsStopsItAndStillCleansUpAndWritesThePreferences) {
    test::FakeVolumeSource noVolumes;
    QTemporaryDir dir;
    const QString media = dir.filePath("V/Clips/"), offline = media + "Clips (KV Offline)/";
    ASSERT_TRUE(QDir().mkpath(offline));
    QFile clip(media + "a.mxf");
    // The offline folder stays empty and should be removed; a.mxf gives the media folder content
    // that must survive.
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly)); // so that the media folder is not empty
    clip.close();
    const QString prefsFile = dir.filePath("Kelvara3.ini");
    App app(prefsFile);
    runApp(app, [&] {
        WindowModel& model = app.window()->model();
        model.list(ListId::MediaFolders).setRows({ListRow{{media, offline}, {}, true}});
        app.setPref("Volumes", "Media Drive", "0");
        model.startWorker(new test::UntilCancelledWorker(model));
        // Quitting before the worker is registered as active would not test quitting during a job.
        ASSERT_TRUE(test::waitFor([&] { return model.ThreadActive.load() != nullptr; }));
        app.menu()->item("FileQuit")->trigger();
    });
    EXPECT_FALSE(QFileInfo::exists(offline)) << "the empty offline folder is removed";
    EXPECT_TRUE(QFileInfo::exists(media + "a.mxf"));
    QFile f(prefsFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("[Volumes]\nMedia Drive=0\n"));
}

// A plain file named "not-a-folder" blocks the creation of a folder with that name, so writing the
// preferences fails.
TEST(App, QuitsEvenWhenThePreferencesCannotBeWritten) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    App app(dir.filePath("not-a-folder/Kelvara3.ini"));
    const int status = runApp(app, [&] { app.menu()->item("FileQuit")->trigger(); });
    EXPECT_EQ(status, 0);
}

TEST(App, ShowsTheAboutWindowAndThePreferencesOverTheMainWindow) {
    QTemporaryDir dir;
    App app(dir.filePath("Kelvara3.ini"));
    KVWindow* w = app.window();
    w->show();

    // The About window is a child of the main window; a click on it closes it.
    app.menu()->item("About")->trigger();
    wndAbout* about = wndAbout::instance();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->parentWidget(), w);
    QTest::mouseClick(about, Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
    w->hide();
    app.About_Action();
    QTest::mouseClick(about, Qt::LeftButton);
    // With the main window hidden, About_Action shows the About window again, and closing it shows
    // the main window.
    EXPECT_TRUE(w->isVisible()) << "closing the About window opens the main window";

    app.menu()->item("prefs")->trigger();
    // Opening through the menu and then through the action still leaves exactly one dialog.
    app.prefs_Action();
    const auto dialogs = w->findChildren<dlgPreferences*>();
    ASSERT_EQ(dialogs.size(), 1) << "one instance";
    EXPECT_TRUE(dialogs[0]->isVisible());
    EXPECT_EQ(dialogs[0]->windowModality(), Qt::WindowModal);
    dialogs[0]->btnOK_Action();
    // Nothing was stored before, so OK writes the dialog's default yellow threshold of 30.
    EXPECT_EQ(app.getPref("Free_Space_Monitor", "Yellow_Threshold", ""), "30");
}

TEST(App, OpensTheInstalledUsersGuideInTheBrowser) {
    QTemporaryDir dir;
    App app(dir.filePath("Kelvara3.ini"));
    // Throws away any requests already queued, so the next call returns only the guide request.
    PlatformDialogs::takeRequests();
    app.menu()->item("GuideItem")->trigger();
    const QStringList requests = PlatformDialogs::takeRequests();
    ASSERT_EQ(requests.size(), 1);
    ASSERT_TRUE(requests[0].startsWith("url:file://")) << requests[0].toStdString();
    // mid(4) removes the "url:" tag and leaves the file URL.
    const QString page = QUrl(requests[0].mid(4)).toLocalFile();
    EXPECT_TRUE(page.endsWith("/guide/index.html")) << page.toStdString();
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page.toStdString();
    const QByteArray html = f.readAll();
    EXPECT_TRUE(html.contains("Kelvara")) << "the guide itself, copied beside the build";
    for (const char* image : {"images/guide-media-folders.png", "images/guide-online-media.png",
                              "images/guide-offline-media.png"}) {
        EXPECT_TRUE(html.contains(image)) << image;
        EXPECT_TRUE(QFile::exists(QFileInfo(page).dir().filePath(image))) << image;
    }
}

} // namespace
