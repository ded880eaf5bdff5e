// The README's road for a newcomer: the demo volume's folders added with "Locate Folder...",
// ticked, and their projects listed on "Online Media"; then a project moved offline, which
// the command line's search and scan then see only on the offline side, and which a second
// move offline leaves where it is.

#include "testmedia/DemoVolume.h"
#include "core/platform/NativePath.h"
#include "gui/dialogs/FolderChooser.h"
#include "support/CliPreferences.h"
#include "support/CliRun.h"
#include "support/JobLogs.h"
#include "support/TempTree.h"
#include "support/TreeWalk.h"
#include "support/WindowFixture.h"

#include <QMap>
#include <QPushButton>
#include <QTest>

using namespace kv;
using test::TempTree;

namespace {

class DemoVolumeRoad : public test::WindowFixture {
protected:
    void TearDown() override {
        FolderChooser::setAnswerForTests(std::nullopt);
        WindowFixture::TearDown();
    }
    void finish() {
        model().waitUntilIdle();
        QCoreApplication::processEvents();
    }
    // The demo written, its folders located and ticked, "Online Media" shown.
    void locateTheDemo() {
        ASSERT_EQ(DemoVolume::write(demo).outcome, DemoVolume::Outcome::Written);
        auto* locate = window->control<QPushButton>("btnAddFolder");
        for (const char* folder : {"Avid MediaFiles/MXF/1", "OMFI MediaFiles"}) {
            ASSERT_TRUE(locate->isEnabled()) << folder;
            FolderChooser::setAnswerForTests(demo + folder);
            QTest::mouseClick(locate, Qt::LeftButton);
            finish();
        }
        CheckListModel& folders = list(ListId::MediaFolders);
        ASSERT_EQ(folders.count(), 2);
        for (int r = 0; r < folders.count(); ++r) // as a click on the row's check box does
            folders.setData(folders.index(r, 0), Qt::Checked, Qt::CheckStateRole);
        window->showPage(1);
        finish();
    }
    // Project name -> file count, as a project list shows them.
    QMap<QString, QString> projects(ListId id) {
        QMap<QString, QString> out;
        for (const ListRow& row : list(id).rows())
            out.insert(row.cell(0), row.cell(1));
        return out;
    }
    // kelvara-cli COMMAND [ARGS] DEMO: the project counts of a scan, or the folders found.
    QMap<QByteArray, QByteArray> cliScan(const QList<QByteArray>& args) {
        const test::CliResult r = test::runCli(QList<QByteArray>{"scan"} + args +
                                               QList<QByteArray>{platform::toNative(demo)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QMap<QByteArray, QByteArray> counts;
        for (const QByteArray& line : r.out.split('\n'))
            if (const QList<QByteArray> cells = line.split('\t'); cells.size() == 3)
                counts.insert(cells[0], cells[1]);
        return counts;
    }
    QStringList demoFiles() {
        QStringList files;
        test::walkTree(demo, [&files](const QString& rel, const struct stat& st, int) {
            if (S_ISREG(st.st_mode))
                files << rel;
        });
        files.sort();
        return files;
    }

    test::JobLogs logs;
    TempTree home;
    const QString demo = home.path("Kelvara Demo/");
};

TEST_F(DemoVolumeRoad, TheLocatedDemoFoldersShowTheirProjectsOnOnlineMedia) {
    locateTheDemo();
    const QMap<QString, QString> expected = {{"Harbour Lights", "6"},
                                             {"Night Shift", "2"},
                                             {"Archive Reels", "3"},
                                             {"< Bad Media >", "1"}};
    EXPECT_EQ(projects(ListId::Projects), expected);
}

TEST_F(DemoVolumeRoad, AProjectMovedOfflineIsSeenOnlyOfflineAndAMoveAgainDoesNotNestIt) {
    locateTheDemo();
    CheckListModel& online = list(ListId::Projects);
    int harbour = -1;
    for (int r = 0; r < online.count(); ++r)
        if (online.rows()[r].cell(0) == QLatin1String("Harbour Lights"))
            harbour = r;
    ASSERT_GE(harbour, 0);
    online.setData(online.index(harbour, 0), Qt::Checked, Qt::CheckStateRole);
    // The file list follows the ticks a moment later.
    ASSERT_TRUE(test::waitFor([this] { return list(ListId::Files).count() == 6; }, 5000));
    finish();
    window->btnMoveOffline_Action();
    finish();
    EXPECT_FALSE(projects(ListId::Projects).contains("Harbour Lights"));
    window->showPage(2);
    finish();
    EXPECT_EQ(projects(ListId::OfflineProjects).value("Harbour Lights"), "6");

    // The command line searches the demo as a volume of its own: the offline folders the
    // window made inside the media folders are no media folders, and their project is not
    // online.
    test::CliPreferences prefs;
    prefs.write("");
    const test::CliResult found = test::runCli({"find", "--no-create", platform::toNative(demo)});
    ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_EQ(found.out.count('\n'), DemoVolume::mediaFolders().size()) << found.out.toStdString();
    EXPECT_FALSE(found.out.contains("(KV Offline)")) << found.out.toStdString();
    EXPECT_FALSE(cliScan({"--no-create"}).contains("Harbour Lights"));

    // A second move offline finds nothing of the project to move: the window no longer lists
    // it online, the command line says it has no such project, and every file stays where
    // the first move put it, none nested deeper.
    const QStringList placed = demoFiles();
    window->showPage(1);
    finish();
    EXPECT_FALSE(projects(ListId::Projects).contains("Harbour Lights"));
    const test::CliResult again = test::runCli(
        {"move-offline", platform::toNative(demo), "--project", "Harbour Lights", "--all"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.startsWith("kelvara-cli move-offline: no such project: Harbour Lights\n"))
        << again.err.toStdString();
    EXPECT_EQ(logs.paths().size(), 1) << "the window's move alone has a log";
    EXPECT_EQ(demoFiles(), placed);
    for (const QString& file : placed)
        EXPECT_FALSE(file.contains(QLatin1String("Harbour Lights/Harbour Lights")))
            << file.toStdString();
}

} // namespace
