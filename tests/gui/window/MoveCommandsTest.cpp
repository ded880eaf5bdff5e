/*
 * Tests the window's move and copy commands end to end: moving files offline and back online,
 * copying them to a chosen backup folder, and cancelling a large move partway through. The fixture
 * registers one media folder with its offline counterpart in a temporary volume, builds a
 * MediaFiles store on the window's model, and records the name of each job the model starts. Each
 * test runs a command's action and checks which controls are disabled while the job runs. It then
 * waits with finish() for the model to be idle and for queued events to run, and compares the
 * console's lines and the files on disk.
 */
#include "gui/dialogs/FolderChooser.h"
#include "support/FakeFileOperations.h"
#include "support/JobLogs.h"
#include "support/MoveFixture.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <atomic>

#include <optional>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

class MoveCommandsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The store is built here because it needs the model, which exists only once the window
        // fixture has set up.
        store.emplace(model());
        registerMediaFolder(model(), media, offline);
        QObject::connect(&model(), &WindowModel::jobStarted,
                         [this](const QString& j) { jobs << j; });
    }
    void TearDown() override {
        FolderChooser::setAnswerForTests(std::nullopt);
        WindowFixture::TearDown();
    }
    bool enabled(const char* name) {
        // isEnabledTo(window) checks the control and its parents up to the window, leaving out
        // whether the window itself is enabled.
        return window->findControl(QString::fromLatin1(name))->isEnabledTo(window.get());
    }
    void finish() {
        model().waitUntilIdle();
        // Posted events are run too, so the window has handled whatever the finished job left in
        // its queue.
        QCoreApplication::processEvents();
    }
    // The console's lines without their times, but for the lines naming the jobs' logs (the
    // last of each job; the logs are read in the tests of the job).
    QStringList console() {
        QStringList out;
        for (const QString& line : window->consoleLines()) {
            const QString text = line.mid(line.indexOf(QLatin1String("] ")) + 2);
            // "Job log: " lines are dropped because their text differs from run to run.
            if (!text.startsWith(QLatin1String("Job log: ")))
                out << text;
        }
        return out;
    }

    JobLogs logs;
    TempTree vol;
    FakeToolRunner runner;
    // media and offline are declared after vol, and members are built in declaration order, so vol
    // already exists when these initialisers call it.
    QString media = vol.folder("Avid MediaFiles/MXF/1");
    QString offline = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1");
    std::optional<MediaFiles> store; // once the window is there
    QStringList jobs;
};

TEST_F(MoveCommandsTest, MoveOfflineAndMoveOnlineRunTheJobAndHandTheWindowBack) {
    // add returns the media file's full path, which is used later to find the file back in place.
    const QString a = store->add(0, media, "A.mxf", "Spring");
    window->showPage(1);
    window->btnMoveOffline_Action();
    for (const char* name : {"ProjectList", "FileList", "btnMoveOffline", "tabMain"})
        EXPECT_FALSE(enabled(name)) << name;
    // The button timer is stopped while the job runs and is running again afterwards, while Cancel
    // ends disabled.
    EXPECT_FALSE(window->tmrButtonEnabler.isActive());
    finish();
    EXPECT_TRUE(TempTree::exists(offline + "Spring/A.mxf"));
    EXPECT_EQ(console(),
              (QStringList{"Started moving media files offline.", "Moved: A.mxf", "Finished"}));
    for (const char* name : {"ProjectList", "FileList", "tabMain"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("btnCancel"));
    EXPECT_TRUE(window->tmrButtonEnabler.isActive());

    // "Move Selected Files" on "Offline Media" presses "Move Online".
    store->listDictionary(1);
    // The offline dictionary is listed and dirtyOffline is cleared before the offline page is
    // shown for the move online.
    model().dirtyOffline = false;
    window->showPage(2);
    // The button timer's action runs by hand so the page's buttons are set before the menu
    // command.
    window->tmrButtonEnabler_Action();
    window->fileMove_Action();
    for (const char* name :
         {"OfflineProjectList", "OfflineFileList", "btnMoveOnline", "btnCopyToFolder"})
        EXPECT_FALSE(enabled(name)) << name;
    finish();
    EXPECT_TRUE(TempTree::exists(a));
    EXPECT_FALSE(TempTree::exists(offline + "Spring/"));
    // mid(3) skips the three lines of the first move.
    EXPECT_EQ(console().mid(3),
              (QStringList{"Started moving media files online.", "Moved: A.mxf", "Finished"}));
    EXPECT_TRUE(enabled("OfflineProjectList") && enabled("OfflineFileList"));
    // Each move job is followed by a quick scan of the side the files left.
    EXPECT_EQ(jobs, (QStringList{"MoveMedia", "QuickScanOnline", "MoveMedia", "QuickScanOffline"}));
}

TEST_F(MoveCommandsTest, BackupAsksForAFolderAndCopiesOnlyIntoAnExistingOne) {
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    const QString a = store->add(1, spring, "A.mxf", "Spring");
    // The volume list holds one row at the tree's root, and that root becomes the chooser's start
    // folder.
    list(ListId::Volumes).setRows({row({"V", "50.00"}, false, {vol.root()})});
    const QString chosen = vol.folder("Backup");

    // The three answers are a cancel, a file and a missing folder. Each one asks once and starts
    // no job.
    for (const QString& answer : {QString(), vol.file("not a folder"), vol.path("missing/")}) {
        FolderChooser::setAnswerForTests(answer);
        window->btnCopyToFolder_Action();
        const auto requests = FolderChooser::takeRequestsForTests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].title, "Select Folder");
        EXPECT_EQ(requests[0].prompt, "Please select a folder to copy the selected files to:");
        EXPECT_EQ(requests[0].chooseCaption, "Move Files Here");
        EXPECT_EQ(requests[0].startFolder, vol.root());
    }
    EXPECT_EQ(jobs, QStringList{}) << "nothing starts";
    QCoreApplication::processEvents();
    EXPECT_EQ(console(), QStringList{});
    EXPECT_EQ(MessageBox::takeRecorded(), QStringList{});

    // "Backup Project Media..." presses "Backup Media...".
    FolderChooser::setAnswerForTests(chosen);
    // The copy button is turned on by hand because the menu command goes through it.
    window->findControl("btnCopyToFolder")->setEnabled(true);
    window->fileCopyFiles_Action();
    for (const char* name :
         {"OfflineProjectList", "OfflineFileList", "btnMoveOnline", "btnCopyToFolder"})
        EXPECT_FALSE(enabled(name)) << name;
    finish();
    // console() drops the "Job log: " line, so the last raw line, cut after its time, is appended
    // to check that it comes last.
    const QStringList lines = console() << window->consoleLines().last().section("] ", 1);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"Started copying media files.", "Copied: A.mxf"}));
    EXPECT_TRUE(lines[2].startsWith("Recorded in the backup's history: ascmhl/0001_Backup_"));
    EXPECT_EQ(lines.mid(3, 2), (QStringList{"Backup: 1 file copied and verified, 0 failed, 0 "
                                            "already backed up.",
                                            "Finished"}));
    EXPECT_TRUE(lines[5].startsWith("Job log: ")) << "the last line names the job's log";
    // The copy has the source's checksum, and the source stays in place.
    EXPECT_EQ(checksum(chosen + "Spring/A.mxf"), checksum(a));
    EXPECT_TRUE(TempTree::exists(a));
    EXPECT_TRUE(enabled("OfflineProjectList") && enabled("OfflineFileList"));
}

// A click on Cancel while a move of thousands of files runs, with the console open: the click
// is posted by the job's own thread, behind whatever the window has queued by then, as a user's
// click arrives; the job goes on (slowed down) until it sees it.
TEST_F(MoveCommandsTest, CancelInTheMiddleOfALargeMoveStopsItAtItsNextFile) {
    // The click comes at the 1000th of 3000 renames, leaving most files still to move.
    constexpr int kFiles = 3000, kClickAt = 1000;
    const QByteArray bytes = MediaFixtures::mxfWithName("Spring");
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QString("A%1.mxf").arg(i, 4, 10, QChar('0'));
        vol.file("Avid MediaFiles/MXF/1/" + name, bytes);
        store->file(0, media + name, "Spring", quint64(bytes.size()));
        store->list(0, media + name, name, quint64(bytes.size()));
    }
    window->show();
    QTest::mouseClick(window->control<QToolButton>("discloseConsole"), Qt::LeftButton);
    window->showPage(1);
    auto* cancel = window->control<QPushButton>("btnCancel");
    // The user clicks once the window shows Cancel enabled.
    std::atomic<bool> cancelShown{false};
    struct EnabledWatch : QObject {
        std::atomic<bool>* shown;
        bool eventFilter(QObject* o, QEvent* e) override {
            // Only a change to enabled counts, and the filter returns false so the event is never
            // consumed.
            if (e->type() == QEvent::EnabledChange && static_cast<QWidget*>(o)->isEnabled())
                *shown = true;
            return false;
        }
    } watch;
    watch.shown = &cancelShown;
    cancel->installEventFilter(&watch);
    std::atomic<int> renames{0}, atClick{0};
    test::FakeFileOperations ops;
    // beforeRename is called before each rename, and renames counts those calls.
    ops.beforeRename = [&](const QString&, const QString&) {
        if (++renames == kClickAt) {
            // The job's thread waits here until Cancel has been shown enabled, because a user
            // could only click it then.
            while (!cancelShown)
                QThread::msleep(1);
            // atClick records that the click has been posted, which switches on the slow-down for
            // the renames that follow.
            atClick = kClickAt;
            const QPointF at = QRectF(cancel->rect()).center();
            // The press and the release are posted, not sent, so they queue behind the window's
            // pending events the way a real click does.
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    cancel, new QMouseEvent(type, at, cancel->mapToGlobal(at), Qt::LeftButton,
                                            type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                             : Qt::NoButton,
                                            Qt::NoModifier));
        } else if (atClick > 0) {
            QThread::msleep(2); // the rest would take seconds: the click comes first
        }
        return 0;
    };
    window->tmrButtonEnabler_Action(); // files are checked: "Move Offline" is on
    QTest::mouseClick(window->control<QPushButton>("btnMoveOffline"), Qt::LeftButton);
    ASSERT_EQ(model().runningWorkers(), 1) << "the move started";
    // The move is given up to 60 seconds to end.
    ASSERT_TRUE(test::waitFor([&] { return model().runningWorkers() == 0; }, 60000));
    finish();

    const int moved = int(QDir(offline + "Spring").entryList(QDir::Files).size());
    // At least the 1000 files renamed up to the click have moved, but not all 3000.
    EXPECT_GE(moved, kClickAt);
    EXPECT_LT(moved, kFiles) << "the move stopped";
    EXPECT_EQ(int(QDir(media).entryList(QDir::Files).size()), kFiles - moved) << "the rest stay";
    const QStringList lines = console();
    EXPECT_EQ(int(lines.filter(QRegularExpression("^Moved: ")).size()), moved)
        << "a line for each moved file";
    // The "Cancelled." line must exist, follow directly after the last "Moved:" line, and have no
    // "Moved:" line after it.
    const qsizetype cancelled = lines.indexOf("Cancelled.");
    ASSERT_GE(cancelled, 0);
    EXPECT_TRUE(lines[cancelled - 1].startsWith("Moved: ")) << "right after the last moved file";
    EXPECT_TRUE(lines.mid(cancelled).filter(QRegularExpression("^Moved: ")).isEmpty());
    EXPECT_FALSE(cancel->isEnabled()) << "once the job has ended";
    // The job field is emptied once the job has ended.
    EXPECT_EQ(window->labelText("theJobFld"), "");
    EXPECT_TRUE(enabled("tabMain") && enabled("FileList"));
}

} // namespace
