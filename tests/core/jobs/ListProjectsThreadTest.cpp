/*
 * Tests the listing of files for the checked projects, along with the FileFilters rules that
 * decide which listed files start checked. The fixture puts real files on a test volume and files
 * a record for each in the side's FileDict, as a scan would. It then checks project rows, sets
 * filter preferences, starts ListProjects and waits until the model is idle before reading the
 * file list. The tests cover row order, sizes and dates, files removed since the scan, progress
 * reporting, the offline side and empty inputs.
 */
#include "core/rules/FileFilters.h"
#include "support/SearchFixture.h"

#include <QDateTime>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv;

namespace {

class ListProjects : public test::SearchFixture {
protected:
    // A media file on disk and its record in the side's dictionary, as a scan files it. The
    // record's length is the allocated size, which differs from the file's logical size.
    QString add(const QString& name, const QString& project, int bytes = 10, int side = 0) {
        const QString path = vol.file("Avid MediaFiles/MXF/1/" + name, QByteArray(bytes, 'x'));
        auto record = std::make_shared<FileInfoCache>();
        record->name = name;
        record->path = path;
        record->length = 4096;
        record->projectName = project;
        // filesOf hands back the side's pointer by reference, so the dictionary is made on the
        // first add; a test that never adds has no dictionary at all.
        std::shared_ptr<FileDict>& dict = model.filesOf(side);
        if (!dict)
            dict = std::make_shared<FileDict>();
        // Records are keyed by path, and listing walks them in the dictionary's order within each
        // project.
        dict->insert(path, record);
        return path;
    }
    void projects(const QList<QPair<QString, bool>>& rows, int side = 0) {
        ListRows out;
        for (const auto& [name, checked] : rows)
            out << ListRow{{name, "1", "10"}, {}, checked};
        // Only projects whose row is checked are listed, in the order of these rows.
        model.list(projectListOf(side)).setRows(out);
    }
    void setFilter(const char* key, const QString& value) {
        // Filters are preferences under "Filters"; the job reads them when each run starts.
        app.setPref("Filters", QString::fromLatin1(key), value);
    }
    const CheckListModel& listed(int side = 0) { return model.list(fileListOf(side)); }
    void run(int side = 0) {
        model.ListProjects(side);
        // ListProjects works in the background, so results are read only after the model is idle.
        model.waitUntilIdle();
    }
    QStringList names(int side = 0) {
        QStringList out;
        for (const ListRow& r : listed(side).rows())
            out << r.cell(0);
        return out;
    }
};

// Each row below follows the rule chain: skip (ignoring case) before include, then video, then
// audio. Matching is on the text after the last dot, so "clip.mxf.txt" is judged as txt and kept.
TEST(FileFilterRules, TheFirstRuleThatAppliesDecides) {
    const struct {
        const char* skip;
        const char* include;
        bool video, audio;
        const char* name;
        bool checked;
    } cases[] = {
        {"", "", false, false, "A01V01.mxf", true},
        {"temp", "clip", false, false, "Temp_clip.wav", false}, // skip before include
        {"", "V01", false, false, "A01V02.wav", false},         // include
        {"", "v01", true, false, "A01V01.mxf", false},          // include passes, then video
        {"", "V01", true, false, "A01V01.wav", true},
        {"", "V01", true, true, "A01V01.wav", false}, // audio after video
        {"", "", true, false, "clip.MXF", false},     // extensions ignore case
        {"", "", true, false, "B.omf", false},
        {"", "", true, false, "B.mov", false},
        {"", "", true, false, "B.wmv", false},
        {"", "", true, false, "B.mpg", false},
        {"", "", true, false, "B.aif", true},
        {"", "", false, true, "B.aif", false},
        {"", "", false, true, "B.AIFF", false},
        {"", "", false, true, "B.mp3", false},
        {"", "", false, true, "B.mxf", true},
        {"", "", true, false, "mxf", false}, // no dot: the whole name is the extension
        {"", "", true, true, "clip.mxf.txt", true},
    };
    for (const auto& c : cases) {
        FileFilters f;
        f.skip = QString::fromLatin1(c.skip);
        f.include = QString::fromLatin1(c.include);
        f.skipVideo = c.video;
        f.skipAudio = c.audio;
        // A name lacking the include text starts unchecked, as does one matching skip or a skipped
        // extension.
        EXPECT_EQ(f.startsChecked(QString::fromLatin1(c.name)), c.checked)
            << c.name << " skip=" << c.skip << " include=" << c.include << " video=" << c.video
            << " audio=" << c.audio;
    }
}

// Beta's three files come first in dictionary order, then Alpha's. ALPHA still matches Alpha, and
// gamma is unchecked. With skipAudio on, the .wav rows start unchecked, which gives false, true,
// false, true, false, true.
TEST_F(ListProjects, ListsTheCheckedProjectsFilesInRowThenDictionaryOrder) {
    const QString a1 = add("a1.mxf", "Alpha", 900);
    add("b1.wav", "Beta");
    add("g1.mxf", "gamma");
    const QString a2 = add("a2.wav", "ALPHA"); // the project name is matched ignoring case
    add("b2.mxf", "Beta");
    add("a3.mxf", "Alpha");
    add("b3.wav", "Beta");
    const qint64 seconds = 1700000000; // 14 November 2023
    const QByteArray native = platform::toNative(a1);
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    projects({{"Beta", true}, {"gamma", false}, {"Alpha", true}});
    setFilter("skipAudio", "TRUE");

    QStringList enabled;
    bool controlsEnabled = false, timerStarted = false;
    QObject::connect(&model, &WindowModel::controlEnabledRequested,
                     [&](const QString& name, bool on) { enabled << name + (on ? "+" : "-"); });
    QObject::connect(&model, &WindowModel::enableControlsRequested,
                     [&](bool on) { controlsEnabled = on; });
    QObject::connect(&model, &WindowModel::buttonTimerRequested,
                     [&](bool on) { timerStarted = on; });
    run();

    EXPECT_EQ(names(), (QStringList{"b1.wav", "b2.mxf", "b3.wav", "a1.mxf", "a2.wav", "a3.mxf"}));
    EXPECT_EQ(listed().checkedFlags(), (QVector<bool>{false, true, false, true, false, true}));
    // Row 3 is a1.mxf: cell 1 shows its 900 bytes on disk, tag 2 holds the raw modification
    // seconds and cell 2 shows that date in the system's short format.
    const ListRow& row = listed().row(3);
    EXPECT_EQ(row.cell(1), "900") << "the logical size, not the record's allocated length";
    EXPECT_EQ(row.tag(1), a1);
    EXPECT_EQ(row.tag(2), "1700000000");
    EXPECT_EQ(row.cell(2), QLocale::system().toString(QDateTime::fromSecsSinceEpoch(seconds).date(),
                                                      QLocale::ShortFormat));
    EXPECT_EQ(listed().row(4).tag(1), a2);
    EXPECT_TRUE(messages.isEmpty());
    // When the job finishes, cancel is disabled, both lists and the controls are enabled again,
    // and the button timer is started.
    EXPECT_TRUE(enabled.contains("btnCancel-"));
    EXPECT_TRUE(enabled.contains("ProjectList+") && enabled.contains("FileList+"));
    EXPECT_TRUE(controlsEnabled);
    EXPECT_TRUE(timerStarted);
}

TEST_F(ListProjects, FiltersAreReadAtTheStartOfEachRunAndRebuildTheList) {
    add("A01V01.mxf", "P");
    add("Temp_A01V01.mxf", "P");
    add("A01.wav", "P");
    projects({{"P", true}});
    setFilter("include", "v01");
    setFilter("skip", "TEMP");
    run();
    // The first run: A01V01.mxf holds v01 and is checked, Temp_A01V01.mxf matches TEMP and A01.wav
    // lacks v01, so both of those start unchecked.
    EXPECT_EQ(listed().checkedFlags(), (QVector<bool>{true, false, false}));
    setFilter("include", "");
    setFilter("skip", "");
    setFilter("skipVideo", "true");
    run();
    // With skipVideo on, both .mxf rows turn unchecked and the .wav row is checked, and the list
    // still holds three rows, not six.
    EXPECT_EQ(listed().count(), 3) << "a second listing replaces the rows";
    EXPECT_EQ(listed().checkedFlags(), (QVector<bool>{false, false, true}));
}

TEST_F(ListProjects, AFileGoneSinceTheScanKeepsItsRowFromTheRecord) {
    const QString gone = add("gone.mxf", "P", 50);
    add("here.mxf", "P", 70);
    ASSERT_EQ(::unlink(platform::toNative(gone).constData()), 0);
    projects({{"P", true}});
    run();
    ASSERT_EQ(names(), (QStringList{"gone.mxf", "here.mxf"}));
    const ListRow& row = listed().row(0);
    // With no file to stat, the size falls back to the record's 4096 and the date cell and tag
    // stay empty, while the row keeps its checked state.
    EXPECT_EQ(row.cell(1), "4096") << "the record's own length";
    EXPECT_EQ(row.cell(2), "");
    EXPECT_EQ(row.tag(2), "");
    EXPECT_EQ(row.tag(1), gone);
    EXPECT_TRUE(row.checked);
    EXPECT_EQ(listed().row(1).cell(1), "70");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ListProjects, ProgressRunsThroughEachCheckedProjectInTurn) {
    for (int i = 0; i < 10; ++i)
        add(QString("f%1.mxf").arg(i), i % 2 ? "Q" : "P");
    projects({{"P", true}, {"R", false}, {"Q", true}});
    QStringList titles;
    QObject::connect(&model.progress, &ProgressSupport::jobTitleChanged,
                     [&](const QString& t) { titles << t; });
    run();
    // Two checked projects over ten records: 0 to 45 % in the first, 50 to 95 % in the second.
    QList<int> expected;
    for (int p = 0; p <= 95; p += 5)
        expected << p;
    expected << 100 << 0;
    EXPECT_EQ(percents, expected);
    EXPECT_EQ(progressTexts.count("P"), 10);
    EXPECT_EQ(progressTexts.count("Q"), 10);
    EXPECT_EQ(titles.value(0), "Scanning Projects");
    EXPECT_EQ(listed().count(), 10);
}

TEST_F(ListProjects, TheOfflineSideListsItsOwnDictionaryIntoItsOwnList) {
    add("on.mxf", "P", 10, 0);
    add("off.mxf", "P", 10, 1);
    projects({{"P", true}}, 0);
    projects({{"P", true}}, 1);
    run(1);
    EXPECT_EQ(names(1), QStringList{"off.mxf"});
    EXPECT_EQ(listed(0).count(), 0);
    // The total matches off.mxf's 10 bytes on disk, not its record's 4096.
    EXPECT_EQ(model.selectedFilesTotalBytes.load(), 10u);
}

TEST_F(ListProjects, NoCheckedProjectOrNoDictionaryGivesAnEmptyList) {
    // A stale row is there beforehand, so an empty result also shows that the list was cleared.
    model.list(ListId::Files).setRows({ListRow{{"old", "1", ""}, {}, true}});
    projects({{"P", true}});
    run(); // no dictionary yet
    EXPECT_EQ(listed().count(), 0);
    add("a.mxf", "P");
    // With the dictionary now filled but P unchecked, the list is still empty and no message is
    // raised.
    projects({{"P", false}});
    run();
    EXPECT_EQ(listed().count(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
