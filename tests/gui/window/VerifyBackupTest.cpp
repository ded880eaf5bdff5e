// "Verify Backup...": a backup folder checked against its ASC MHL history, the result in the
// console and in a report that prints and saves as the lists' reports do.

#include "core/mhl/FileHasher.h"
#include "core/mhl/GenerationWriter.h"
#include "gui/app/MainMenu.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/dialogs/PlatformDialogs.h"
#include "support/FileBytes.h"
#include "support/QtPrinters.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QFile>

#include <optional>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Builds a backup folder holding Spring/A.mxf and Spring/B.mxf and writes one ASC MHL generation
// that records each file's size, modification time and first hash as Original, so each test starts
// from a backup that matches its history.
class VerifyBackupTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        root = tree.folder("Backup");
        mhl::GenerationRequest request;
        request.root = root;
        request.creator = {QDateTime::currentDateTime(), QStringLiteral("host"),
                           QStringLiteral("Kelvara"), QStringLiteral("3.3")};
        for (const char* name : {"Spring/A.mxf", "Spring/B.mxf"}) {
            // The noise seed is the eighth character of the name: in "Spring/A.mxf" index 7 is
            // 'A', and in "Spring/B.mxf" it is 'B', so the two files get different 5000-byte
            // contents.
            tree.file(QStringLiteral("Backup/") + name, noise(5000, quint32(name[7])));
            mhl::FileHashRequest hashing;
            hashing.path = root + name;
            const mhl::FileHashResult hashed = mhl::hashFile(hashing);
            // The entry keeps the path relative to the root, as it is written in the manifest, and
            // pairs it with the hash just computed.
            request.files << mhl::ManifestEntry{
                QLatin1String(name),
                hashed.size,
                hashed.lastModified,
                {{hashed.hashes[0], mhl::HashAction::Original, QDateTime::currentDateTime()}}};
        }
        // If the generation is not written, the fixture stops here, because every test needs a
        // history to verify against.
        ASSERT_TRUE(mhl::writeGeneration(request).written);
    }
    void TearDown() override {
        // Clears the folder answer so that a later test does not silently get this test's folder.
        FolderChooser::setAnswerForTests(std::nullopt);
        WindowFixture::TearDown();
    }
    QStringList console() {
        QStringList out;
        // Drops everything up to and including the first "] ", so the tests compare only the
        // message text.
        for (const QString& line : window->consoleLines())
            out << line.mid(line.indexOf(QLatin1String("] ")) + 2);
        return out;
    }
    bool enabledItem(const char* name) {
        // Menu items are enabled only when this event runs, so it is run before each state is
        // read.
        window->Event_EnableMenuItems();
        return window->mainMenu()->item(QString::fromLatin1(name))->isEnabled();
    }

    TempTree tree;
    QString root;
};

TEST_F(VerifyBackupTest, AChosenFolderIsVerifiedAndItsReportSaved) {
    EXPECT_TRUE(enabledItem("fileVerifyBackup"));
    EXPECT_FALSE(enabledItem("ReportsSaveVerification")) << "nothing verified yet";
    EXPECT_FALSE(enabledItem("ReportsPrintVerification"));

    // Cancelled: nothing happens.
    FolderChooser::setAnswerForTests(QString());
    // Calls the action directly, while the second run below goes through the menu item, which also
    // covers the menu's wiring.
    window->fileVerifyBackup_Action();
    const auto requests = FolderChooser::takeRequestsForTests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].prompt, "Please select the backup folder to verify:");
    EXPECT_EQ(requests[0].chooseCaption, "Verify");
    window->model().waitUntilIdle();
    EXPECT_EQ(console(), QStringList{});

    // Flipping one byte at offset 321 keeps B's size at 5000 but changes its hash, so one file
    // matches and one does not.
    ASSERT_TRUE(flipByte(root + "Spring/B.mxf", 321));
    FolderChooser::setAnswerForTests(root);
    window->mainMenu()->item(QStringLiteral("fileVerifyBackup"))->trigger();
    window->model().waitUntilIdle();
    // Lets results posted to the window by the model's work reach the console before it is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(console(),
              (QStringList{"Started verifying a backup.", "Verify failed: " + root + "Spring/B.mxf",
                           "Verified 2 files of 1 backups: 1 matched, 1 did not.", "Finished"}));
    ASSERT_TRUE(enabledItem("ReportsSaveVerification"));
    EXPECT_TRUE(enabledItem("ReportsPrintVerification"));

    const QString saved = tree.path("report.txt");
    PlatformDialogs::setNextSaveAnswer(saved);
    window->mainMenu()->item(QStringLiteral("ReportsSaveVerification"))->trigger();
    EXPECT_EQ(PlatformDialogs::takeRequests(), QStringList{"save:Backup Verification.txt"});
    const QList<QByteArray> lines = contents(saved).split('\n');
    // Every line but the last ends in "\r\n", and the last has no line end, so splitting on '\n'
    // gives exactly four parts.
    ASSERT_EQ(lines.size(), 4) << contents(saved).toStdString();
    EXPECT_EQ(lines[0], "File\tResult\tSize\tDetail\r");
    EXPECT_EQ(lines[1], "Spring/A.mxf\tOK\t5000\t\r");
    EXPECT_TRUE(lines[2].startsWith("Spring/B.mxf\tHash failed\t5000\txxh64 recorded "))
        << lines[2].toStdString();
    // The summary row names the folder in its native form, leaves Size empty and puts the counts
    // in Detail.
    EXPECT_EQ(lines[3], platform::toNative(root) +
                            "\tNot verified\t\t2 files of 1 generations: 1 OK, 1 not; 0 history "
                            "problems");
}

} // namespace
