/*
 * Checks the main window's layout on screen: the splitters between each page's two lists, how a
 * window resize is shared between those lists, moving a splitter handle by keyboard, and storing
 * the window bounds when a user resize ends. The Layout fixture shows the window and waits for it
 * before each test. Its helpers drive the window as a user would: drag presses, moves and releases
 * a splitter, and userResize resizes the window and then waits for tmrResizeEnded to start and
 * stop. Bounds are read back from the "Main Window" preferences. The last two tests exercise
 * SplitterDrag directly, with no window.
 */
#include "core/rules/SplitterDrag.h"
#include "support/WindowFixture.h"

#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace kv;

namespace {

class Layout : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        window->show();
        // The tests compare on-screen positions, so they wait until the window is exposed; the
        // ASSERT ends the test if it never is.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QRect rect(const char* name) { return window->controlRect(QString::fromLatin1(name)); }
    // Drags a splitter by dx, as the user does: press, move, release.
    void drag(const char* splitter, int dx) {
        QWidget* s = window->findControl(QString::fromLatin1(splitter));
        const QPoint start(3, 3);
        // The target is fixed in global coordinates before the press, because the handle itself
        // moves during the drag.
        const QPoint target = s->mapToGlobal(start) + QPoint(dx, 0);
        QTest::mousePress(s, Qt::LeftButton, {}, start);
        // A halfway move comes first, so the drag passes through a middle position. Each point is
        // mapped back from global because the handle has moved under the pointer since the last
        // step.
        QTest::mouseMove(s, s->mapFromGlobal(target - QPoint(dx / 2, 0)));
        QTest::mouseMove(s, s->mapFromGlobal(target));
        QTest::mouseRelease(s, Qt::LeftButton, {}, s->mapFromGlobal(target));
    }
    // A resize by the user (the window's own code does not ask for it); waits until it
    // counts as ended.
    void userResize(int width, int height) {
        // contentSize leaves out the menu bar, so its height is added to get a content area of
        // exactly width by height.
        window->resize(width, height + window->menuBarHeight());
        ASSERT_TRUE(test::waitFor([&] { return window->contentSize() == QSize(width, height); }));
        // A resize by code, such as opening the console, leaves this timer off, so an active timer
        // marks the resize as the user's. The next wait lets the timer fire, which stores the
        // bounds.
        ASSERT_TRUE(window->tmrResizeEnded.isActive()) << "a resize by the user";
        ASSERT_TRUE(test::waitFor([&] { return !window->tmrResizeEnded.isActive(); }));
    }
    QString bound(const char* key) {
        // The default lets a key that was never stored be told apart from a stored value.
        return app->getPref("Main Window", QString::fromLatin1(key), "<none>");
    }
};

// For each page, a far-left drag stops the left list at the minimum width and a far-right drag
// stops the right list there. The right list's button (follower) moves with that list's left edge,
// while the left list's button (staysPut) keeps its place.
TEST_F(Layout, SplittersStopAtTheMinimumWidthAndMoveTheButtonsOfTheRightList) {
    const struct {
        int page;
        const char* splitter;
        const char* left;
        const char* right;
        const char* follower;
        const char* staysPut;
        int minimum;
    } cases[] = {
        {0, "cnvSizerVolumes", "VolumeList", "MediaFolderList", "btnNoMediaFolders", "btnNoVolumes",
         240},
        {1, "cnvSizerOnline", "ProjectList", "FileList", "btnAllFiles", "btnAllProjects", 222},
        {2, "cnvSizerOffline", "OfflineProjectList", "OfflineFileList", "btnNoOfflineFiles",
         "btnNoOfflineProjects", 222},
    };
    for (const auto& c : cases) {
        window->showPage(c.page);
        const QRect left = rect(c.left), right = rect(c.right), handle = rect(c.splitter);
        const QRect follower = rect(c.follower), other = rect(c.staysPut);

        // A 1000-pixel drag is more than the left list can give, so it ends at the minimum.
        drag(c.splitter, -1000);
        const int d = c.minimum - left.width(); // 0 for the volume list: it can only grow
        EXPECT_EQ(rect(c.left), QRect(left.topLeft(), QSize(c.minimum, left.height())))
            << c.splitter;
        // The right list's left edge, the handle and the follower all move by d, so the right list
        // takes exactly the width the left one gave up.
        EXPECT_EQ(rect(c.right), right.adjusted(d, 0, 0, 0)) << c.splitter;
        EXPECT_EQ(rect(c.splitter), handle.translated(d, 0)) << c.splitter;
        EXPECT_EQ(rect(c.follower), follower.translated(d, 0)) << c.follower;
        EXPECT_EQ(rect(c.staysPut), other) << c.staysPut;

        drag(c.splitter, 2000);
        EXPECT_EQ(rect(c.right).width(), c.minimum) << c.splitter;
        EXPECT_EQ(rect(c.right).right(), right.right()) << "the right edge stays";
        EXPECT_EQ(rect(c.left).left(), left.left());
        // The follower moves by the same amount as the right list's left edge.
        EXPECT_EQ(rect(c.follower).left() - follower.left(), rect(c.right).left() - right.left());

        // The widget on screen follows the rectangle kept in window coordinates.
        QWidget* w = window->findControl(QString::fromLatin1(c.right));
        EXPECT_EQ(w->mapTo(window->centralWidget(), QPoint(0, 0)), rect(c.right).topLeft());
    }
}

// Both lists of a page share a change of the window's width in proportion to their widths
// (the left ones used to keep theirs, cutting project names in a wide window); the splitter
// and the buttons under the right list move with the left list's edge.
TEST_F(Layout, WideningTheWindowWidensBothListsOfEachPageAndCentresTheSplitters) {
    window->showPage(1);
    drag("cnvSizerOnline", 30);
    const QRect projects = rect("ProjectList"), files = rect("FileList");
    const QRect handle = rect("cnvSizerOnline"), allFiles = rect("btnAllFiles");
    const QSize before = window->contentSize();
    userResize(before.width() + 100, before.height() + 100);
    // share is the left list's part of the 100 added pixels, rounded to the nearest pixel, in
    // proportion to its width before the resize.
    const int share =
        int(std::lround(100.0 * projects.width() / (projects.width() + files.width())));
    // The left list widens by share and both lists grow by 100 in height. The right list starts
    // share further right and ends 100 further, so it widens by 100 - share.
    EXPECT_EQ(rect("ProjectList"), projects.adjusted(0, 0, share, 100));
    EXPECT_EQ(rect("FileList"), files.adjusted(share, 0, 100, 100));
    EXPECT_EQ(rect("cnvSizerOnline").left(), handle.left() + share);
    EXPECT_EQ(rect("btnAllFiles").left(), allFiles.left() + share);
    // The volume page is laid out as well, although it is not shown: its lists, 240 and 500 wide
    // before the resize, split the 100 between them.
    EXPECT_EQ(rect("VolumeList").width() + rect("MediaFolderList").width(), 240 + 500 + 100);
    // Worked example: round(100 × 240 / 740) = round(32.4) = 32, so the volume list grows to 272
    // and the media folder list takes the other 68.
    EXPECT_EQ(rect("VolumeList").width(), 240 + int(std::lround(100.0 * 240 / 740)));

    // Resizing back takes the added width back out of the lists the same way.
    userResize(before.width(), before.height());
    EXPECT_EQ(rect("VolumeList").width(), 240) << "narrowing gives the width back";

    const QRect volumes = rect("VolumeList");
    // Each splitter rectangle's top sits 3 above the volume list's vertical middle, and the int
    // conversion drops any fraction. For example, a top of 10 and a height of 301 give int(10 +
    // 150.5 - 3) = 157.
    const int y = int(volumes.top() + volumes.height() / 2.0 - 3);
    for (const char* s : {"cnvSizerVolumes", "cnvSizerOnline", "cnvSizerOffline"})
        EXPECT_EQ(rect(s).top(), y) << s;
}

// The handle is drawn along the lists' height, with the platform's splitter look, and the
// arrow keys move it as a drag does, within the same limits.
TEST_F(Layout, SplitterHandlesShowAlongTheListsAndMoveByKeyboard) {
    window->showPage(1);
    QWidget* handle = window->findControl("cnvSizerOnline");
    const QRect projects = rect("ProjectList");
    EXPECT_EQ(handle->height(), projects.height());
    EXPECT_EQ(handle->width(), 6);
    EXPECT_EQ(handle->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

    handle->setFocus();
    // Right moves the handle by 10. Shift+Left moves it by 50, from +10 to -40, as the next check
    // shows.
    QTest::keyClick(handle, Qt::Key_Right);
    EXPECT_EQ(rect("ProjectList").width(), projects.width() + 10);
    QTest::keyClick(handle, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(rect("ProjectList").width(), projects.width() - 40);
    // Twenty more 50-pixel steps are more than the list can lose, so its width stops at the same
    // minimum a drag reaches.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(handle, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(rect("ProjectList").width(), 222) << "the minimum width holds";
    // The handle widget itself is placed at the rectangle the layout keeps for it.
    EXPECT_EQ(handle->mapTo(window->centralWidget(), QPoint(0, 0)).x(),
              rect("cnvSizerOnline").left());
}

TEST_F(Layout, TheEndOfAResizeStoresTheBoundsWithTheHeightBelowTheFiltersButton) {
    // The window is only moved, not resized, so no bound is expected afterwards.
    window->move(40, 70);
    QCoreApplication::processEvents();
    EXPECT_EQ(bound("Left"), "<none>") << "moving stores nothing";

    userResize(900, 480);
    const QRect g = window->geometry();
    EXPECT_EQ(bound("Left"), QString::number(g.left()));
    EXPECT_EQ(bound("Top"), QString::number(g.top()));
    EXPECT_EQ(bound("Width"), "900");
    // The filters button, at 404 in the designed layout, moves down by the 34 added to the height.
    // 404 + 34 + 42 is the 480 asked for, so with the console closed the stored height equals the
    // content height.
    EXPECT_EQ(rect("btnFilters").top(), 404 + 34);
    EXPECT_EQ(bound("Height"), QString::number(404 + 34 + 42));
    // The console disclosure sits 20 below the filters button, at every step of a resize.
    EXPECT_EQ(rect("discloseConsole").top(), rect("btnFilters").top() + 20);
    // The disclosure must not be anchored to the window's bottom edge.
    EXPECT_FALSE(window->controlAnchors("discloseConsole") & AnchorBottom);
}

TEST_F(Layout, WhileTheConsoleIsShownItTakesUpTheHeightAndTheStoredHeightIsWithoutIt) {
    auto* triangle = window->control<QToolButton>("discloseConsole");
    QTest::mouseClick(triangle, Qt::LeftButton); // opening resizes the window by code
    // Because this resize was made by code, the end-of-resize timer stays off and no height is
    // stored.
    EXPECT_FALSE(window->tmrResizeEnded.isActive());
    EXPECT_EQ(bound("Height"), "<none>");
    const QRect tabs = rect("tabMain"), filters = rect("btnFilters"), notes = rect("listNotes");
    const int height = window->contentSize().height();

    // This is a user resize 60 pixels taller with the console shown.
    userResize(836, height + 60);
    EXPECT_EQ(rect("tabMain"), tabs) << "the controls above the console stay";
    EXPECT_EQ(rect("btnFilters"), filters);
    EXPECT_EQ(rect("listNotes"), notes.adjusted(0, 0, 0, 60)) << "the console grows";
    // The stored height leaves the console out: it is the filters button's top plus 42, the same
    // rule as with the console closed.
    EXPECT_EQ(bound("Height"), QString::number(filters.top() + 42));

    QTest::mouseClick(triangle, Qt::LeftButton);
    // Closing the console brings the content height back to 40 below the filters button's top.
    EXPECT_EQ(window->contentSize().height(), filters.top() + 40);
    userResize(836, filters.top() + 40 + 50);
    // With the console closed, 50 more pixels grow the tab and move the filters button, and the
    // stored height follows the moved button.
    EXPECT_EQ(rect("tabMain").height(), tabs.height() + 50) << "bottom anchors are back";
    EXPECT_EQ(rect("btnFilters").top(), filters.top() + 50);
    EXPECT_EQ(bound("Height"), QString::number(filters.top() + 50 + 42));
}

TEST_F(Layout, ClosingRightAfterAResizeStillStoresTheBounds) {
    window->resize(950, 460 + window->menuBarHeight());
    ASSERT_TRUE(test::waitFor([&] { return window->contentSize() == QSize(950, 460); }));
    // close comes before the end-of-resize timer has been waited for, and the width is still
    // expected to be stored.
    window->close();
    EXPECT_EQ(bound("Width"), "950");
}

// Stores bounds of 30, 80 and 1000 × 600 and saves them before the window is built, so the first
// window opens at that size.
class LayoutWithStoredBounds : public Layout {
    void prepare(AppCore& a) override {
        a.setPref("Main Window", "Left", "30");
        a.setPref("Main Window", "Top", "80");
        a.setPref("Main Window", "Width", "1000");
        a.setPref("Main Window", "Height", "600");
        a.SavePrefs();
    }
};

TEST_F(LayoutWithStoredBounds, ShiftHeldAtTheStartKeepsTheDesignedSize) {
    EXPECT_EQ(window->contentSize(), QSize(1000, 600));
    // Shift is pressed through the first window so that the application's modifier state shows it
    // while the second window is constructed.
    QTest::keyPress(window->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    KVWindow second(*app, new MainMenu);
    // Shift is released before show(), so the designed size of 836 × 446 depends only on the state
    // at construction.
    QTest::keyRelease(window->windowHandle(), Qt::Key_Shift);
    second.show();
    EXPECT_EQ(second.contentSize(), QSize(836, 446));
    EXPECT_EQ(second.controlRect("btnFilters").top(), 404);
    // Opening the second window stores nothing, so the first window's 1000 remains.
    EXPECT_EQ(bound("Width"), "1000") << "opening stores nothing";
}

// Followers are comma-separated entries, each a name with an optional factor after a colon. A
// missing or empty factor reads as 1, text after a second colon is dropped, and the name may be
// empty.
TEST(SplitterDrag, ParsesFollowersAsNamesWithOptionalFactors) {
    const struct {
        const char* text;
        QVector<QPair<QString, double>> followers;
    } cases[] = {
        {"btnAllMediaFolders,btnNoMediaFolders,:0.5",
         {{"btnAllMediaFolders", 1}, {"btnNoMediaFolders", 1}, {"", 0.5}}},
        {"a:2.5:ignored,b:", {{"a", 2.5}, {"b", 1}}},
        {"c:x", {{"c", 0}}}, // a factor that is no number reads as 0
    };
    for (const auto& c : cases) {
        QVector<QPair<QString, double>> got;
        for (const auto& f : SplitterDrag::parseFollowers(QString::fromLatin1(c.text)))
            got.append({f.name, f.factor});
        EXPECT_EQ(got, c.followers) << c.text;
    }
}

TEST(SplitterDrag, WhenBothListsCannotKeepTheMinimumTheRightOneDoes) {
    // Two lists of 200 with a minimum of 222: any drag ends with the right list at 222.
    const SplitterDrag drag(100, QRect(300, 0, 6, 6), QRect(90, 0, 200, 50), QRect(310, 0, 200, 50),
                            {{"follower", 0.5, 400}}, 222);
    for (int x : {100, 150, -400, 900}) {
        const SplitterDrag::Placement p = drag.placeAt(x);
        // The left list spans 90..289, the handle starts at 300 and the right list spans 310..509.
        // The right list keeps its right edge at 509 with width 222, so it starts at 288, and the
        // left list gets the remaining 178, ending at 267. The handle moves by -22, from 300 to
        // 278, and the follower with factor 0.5 moves by half that, 11.
        EXPECT_EQ(p.right, QRect(288, 0, 222, 50)) << x;
        EXPECT_EQ(p.left, QRect(90, 0, 178, 50)) << x;
        EXPECT_EQ(p.splitter.left(), 278) << x;
        EXPECT_EQ(p.followerLefts.value(0).second, 400 - 11) << "-22 x 0.5";
    }
}

} // namespace
