#include "gui/dialogs/FolderChooser.h"
#include "support/JobLogs.h"
#include "support/MoveFixture.h"
#include "support/WindowFixture.h"

#include <QPushButton>

#include <optional>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

class MoveCommandsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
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
        return window->findControl(QString::fromLatin1(name))->isEnabledTo(window.get());
    }
    void finish() {
        model().waitUntilIdle();
        QCoreApplication::processEvents();
    }
    // The console's lines without their times, but for the lines naming the jobs' logs (the
    // last of each job; the logs are read in the tests of the job).
    QStringList console() {
        QStringList out;
        for (const QString& line : window->consoleLines()) {
            const QString text = line.mid(line.indexOf(QLatin1String("] ")) + 2);
            if (!text.startsWith(QLatin1String("Job log: ")))
                out << text;
        }
        return out;
    }

    JobLogs logs;
    TempTree vol;
    FakeToolRunner runner;
    QString media = vol.folder("Avid MediaFiles/MXF/1");
    QString offline = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1");
    std::optional<MediaFiles> store; // once the window is there
    QStringList jobs;
};

TEST_F(MoveCommandsTest, MoveOfflineAndMoveOnlineRunTheJobAndHandTheWindowBack) {
    const QString a = store->add(0, media, "A.mxf", "Spring");
    window->showPage(1);
    window->btnMoveOffline_Action();
    for (const char* name : {"ProjectList", "FileList", "btnMoveOffline", "tabMain"})
        EXPECT_FALSE(enabled(name)) << name;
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
    model().dirtyOffline = false;
    window->showPage(2);
    window->tmrButtonEnabler_Action();
    window->fileMove_Action();
    for (const char* name :
         {"OfflineProjectList", "OfflineFileList", "btnMoveOnline", "btnCopyToFolder"})
        EXPECT_FALSE(enabled(name)) << name;
    finish();
    EXPECT_TRUE(TempTree::exists(a));
    EXPECT_FALSE(TempTree::exists(offline + "Spring/"));
    EXPECT_EQ(console().mid(3),
              (QStringList{"Started moving media files online.", "Moved: A.mxf", "Finished"}));
    EXPECT_TRUE(enabled("OfflineProjectList") && enabled("OfflineFileList"));
    EXPECT_EQ(jobs, (QStringList{"MoveMedia", "QuickScanOnline", "MoveMedia", "QuickScanOffline"}));
}

TEST_F(MoveCommandsTest, BackupAsksForAFolderAndCopiesOnlyIntoAnExistingOne) {
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    const QString a = store->add(1, spring, "A.mxf", "Spring");
    list(ListId::Volumes).setRows({row({"V", "50.00"}, false, {vol.root()})});
    const QString chosen = vol.folder("Backup");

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
    window->findControl("btnCopyToFolder")->setEnabled(true);
    window->fileCopyFiles_Action();
    for (const char* name :
         {"OfflineProjectList", "OfflineFileList", "btnMoveOnline", "btnCopyToFolder"})
        EXPECT_FALSE(enabled(name)) << name;
    finish();
    const QStringList lines = console() << window->consoleLines().last().section("] ", 1);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"Started copying media files.", "Copied: A.mxf"}));
    EXPECT_TRUE(lines[2].startsWith("Recorded in the backup's history: ascmhl/0001_Backup_"));
    EXPECT_EQ(lines.mid(3, 2), (QStringList{"Backup: 1 file copied and verified, 0 failed, 0 "
                                            "already backed up.",
                                            "Finished"}));
    EXPECT_TRUE(lines[5].startsWith("Job log: ")) << "the last line names the job's log";
    EXPECT_EQ(checksum(chosen + "Spring/A.mxf"), checksum(a));
    EXPECT_TRUE(TempTree::exists(a));
    EXPECT_TRUE(enabled("OfflineProjectList") && enabled("OfflineFileList"));
}

} // namespace
