/*
 * Drives the main window's report save and print commands with the platform dialogs scripted. A
 * queued save answer names the file, and each request is recorded as text such as "save:<suggested
 * name>" or "pageSetup". The tests check the bytes written, which command on which page asks for
 * which list, the error shown when the file cannot be written, and that the report menu items are
 * off while a job runs. Message box texts are recorded too, so a silent success or cancel can be
 * asserted.
 */
#include "core/rules/ReportText.h"
#include "gui/dialogs/PlatformDialogs.h"
#include "support/UntilCancelledWorker.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QFile>

using namespace kv;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A failed open returns a marker instead of an empty array, so a missing file cannot pass for
    // an empty report.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class SavedReport : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Drains the requests and messages left from earlier work, so each test sees only what its
        // own commands produce.
        PlatformDialogs::takeRequests();
        MessageBox::takeRecorded();
    }
    QString target(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(SavedReport, OfATwoRowListIsTheHeadingsAndRowsWithCrLfAndNoLineEndAfterTheLast) {
    window->showPage(1);
    list(ListId::Projects)
        .setRows({row({"Café Noir", "3", "1572864"}), row({"日本 2", "12", "5368709120"}, true)});
    PlatformDialogs::setNextSaveAnswer(target("projects.txt"));
    window->ReportsSaveProjects_Action();

    EXPECT_EQ(PlatformDialogs::takeRequests(), QStringList{"save:Online Projects.txt"});
    // The headings are tab-separated, with CRLF between lines and none after the last; the
    // expected bytes are the rows' text in UTF-8, and the 5368709120 size is written out whole.
    const QByteArray expected = "Project\tFiles\tSize\r\n"
                                "Caf\xC3\xA9 Noir\t3\t1572864\r\n"
                                "\xE6\x97\xA5\xE6\x9C\xAC 2\t12\t5368709120";
    EXPECT_EQ(readAll(target("projects.txt")), expected);
    EXPECT_TRUE(MessageBox::takeRecorded().isEmpty());
}

TEST_F(SavedReport, OfAnEmptyListIsTheHeadingLineAndReplacesAnOldFile) {
    QFile old(target("files.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // This text is longer than the new report, so any leftover tail would show in the comparison
    // below.
    old.write("an older, longer report that must not survive");
    old.close();
    window->showPage(2);
    PlatformDialogs::setNextSaveAnswer(target("files.txt"));
    window->ReportsSaveMedia_Action();
    EXPECT_EQ(readAll(target("files.txt")), "Media File\tSize\tDate");
}

TEST_F(SavedReport, CommandsTakeTheListsOfThePageShownAndNothingOnMediaFolders) {
    struct Case {
        int page;
        void (KVWindow::*action)();
        QStringList requests;
    } cases[] = {
        {0, &KVWindow::ReportsSaveProjects_Action, {}},
        {0, &KVWindow::ReportsSaveMedia_Action, {}},
        {0, &KVWindow::ReportsPrintProjects_Action, {}},
        {0, &KVWindow::ReportsPrintMedia_Action, {}},
        {1, &KVWindow::ReportsSaveProjects_Action, {"save:Online Projects.txt"}},
        {1, &KVWindow::ReportsSaveMedia_Action, {"save:Online Media Files.txt"}},
        {2, &KVWindow::ReportsSaveProjects_Action, {"save:Offline Projects.txt"}},
        {2, &KVWindow::ReportsSaveMedia_Action, {"save:Offline Media Files.txt"}},
        {1, &KVWindow::ReportsPrintMedia_Action, {"pageSetup"}},
        {2, &KVWindow::ReportsPrintProjects_Action, {"pageSetup"}},
    };
    // Every list gets a row, so no command is held back by an empty list and each one reaches its
    // dialog.
    for (ListId id :
         {ListId::Projects, ListId::Files, ListId::OfflineProjects, ListId::OfflineFiles})
        list(id).setRows({row({"x", "1", "1"})});
    for (const Case& c : cases) {
        window->showPage(c.page);
        (window.get()->*c.action)(); // no answers queued: every dialog is cancelled
        EXPECT_EQ(PlatformDialogs::takeRequests(), c.requests) << "page " << c.page;
    }
    EXPECT_TRUE(MessageBox::takeRecorded().isEmpty()) << "cancelling says nothing";
}

TEST_F(SavedReport, ThatCannotBeWrittenShowsTheErrorAndLeavesNoFile) {
    window->showPage(1);
    list(ListId::Files).setRows({row({"A.mxf", "10", "1/2/24"})});
    // The folder does not exist, so the file cannot be created.
    PlatformDialogs::setNextSaveAnswer(target("no-such-folder/files.txt"));
    window->ReportsSaveMedia_Action();
    EXPECT_EQ(MessageBox::takeRecorded(), QStringList{"Error: problem saving file."});
    EXPECT_FALSE(QFile::exists(target("no-such-folder/files.txt")));
}

TEST_F(SavedReport, MenuItemsAreOffWhileAJobRuns) {
    window->showPage(1);
    list(ListId::Files).setRows({row({"A.mxf", "10", "1/2/24"})});
    auto enabled = [&](const char* name) {
        // Refreshes the menu state before each read, so the result reflects whether the job is
        // running now.
        window->Event_EnableMenuItems();
        return window->mainMenu()->item(QString::fromLatin1(name))->isEnabled();
    };
    EXPECT_TRUE(enabled("ReportsSaveMedia"));
    model().startWorker(new test::UntilCancelledWorker(model()));
    for (const char* name :
         {"ReportsPrintProjects", "ReportsSaveProjects", "ReportsPrintMedia", "ReportsSaveMedia"})
        EXPECT_FALSE(enabled(name)) << name;
    // Page Setup needs no list and stays available during the job.
    EXPECT_TRUE(enabled("ReportsPageSetup"));
    model().progress.cancel();
    model().waitUntilIdle();
    EXPECT_TRUE(enabled("ReportsPrintMedia"));
}

} // namespace
