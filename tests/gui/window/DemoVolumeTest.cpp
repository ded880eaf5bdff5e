// The README's road for a newcomer: the demo volume's folders added with "Locate Folder...",
// ticked, and their projects listed on "Online Media".

#include "testmedia/DemoVolume.h"
#include "gui/dialogs/FolderChooser.h"
#include "support/TempTree.h"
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
    TempTree home;
};

TEST_F(DemoVolumeRoad, TheLocatedDemoFoldersShowTheirProjectsOnOnlineMedia) {
    const QString demo = home.path("Kelvara Demo/");
    ASSERT_EQ(DemoVolume::write(demo).outcome, DemoVolume::Outcome::Written);

    auto* locate = window->control<QPushButton>("btnAddFolder");
    for (const char* folder : {"Avid MediaFiles/MXF/1", "OMFI MediaFiles"}) {
        ASSERT_TRUE(locate->isEnabled()) << folder;
        FolderChooser::setAnswerForTests(demo + folder);
        QTest::mouseClick(locate, Qt::LeftButton);
        model().waitUntilIdle();
        QCoreApplication::processEvents();
    }
    CheckListModel& folders = list(ListId::MediaFolders);
    ASSERT_EQ(folders.count(), 2);
    for (int r = 0; r < folders.count(); ++r) // as a click on the row's check box does
        folders.setData(folders.index(r, 0), Qt::Checked, Qt::CheckStateRole);

    window->showPage(1);
    model().waitUntilIdle();
    QCoreApplication::processEvents();
    QMap<QString, QString> projects;
    for (const ListRow& row : list(ListId::Projects).rows())
        projects.insert(row.cell(0), row.cell(1));
    const QMap<QString, QString> expected = {{"Harbour Lights", "6"},
                                             {"Night Shift", "2"},
                                             {"Archive Reels", "3"},
                                             {"< Bad Media >", "1"}};
    EXPECT_EQ(projects, expected);
}

} // namespace
