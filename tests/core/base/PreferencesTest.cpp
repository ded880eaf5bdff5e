/*
 * Tests a preferences store of sections holding key=value lines. It covers reading text with any
 * line end, lookups that ignore case, writing the text back, saving to files and loading from
 * them. The parsing rules run as a table of cases, each checked through both find, which gives
 * nullopt for a missing key, and getPref, which falls back to a default. The file tests work in a
 * temporary folder and reach failure paths with a forked child under a file-size limit, named
 * pipes and symbolic links.
 */
#include "core/base/Preferences.h"
#include "core/model/AppCore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using kv::Preferences;

namespace {

// One parsing case: the text to load, the section and key to ask for, and what find must give;
// what is the label printed when the case fails.
struct LoadCase {
    const char* what;
    QString text;
    QString section;
    QString key;
    std::optional<QString> expected; // nullopt: the key is missing, the default applies
};

class PreferencesLoading : public ::testing::TestWithParam<LoadCase> {};

// Checks each case two ways: find must give the expected optional as is, and getPref must give the
// stored value, or its default "dflt" only when the key is missing, so an empty stored value has
// to beat the default.
TEST_P(PreferencesLoading, FindsWhatTheFileHolds) {
    const LoadCase& c = GetParam();
    Preferences prefs;
    prefs.loadFromText(c.text);
    EXPECT_EQ(prefs.find(c.section, c.key), c.expected) << c.what;
    EXPECT_EQ(prefs.getPref(c.section, c.key, QStringLiteral("dflt")), c.expected.value_or("dflt"))
        << c.what;
}

const QString kLeft = QStringLiteral("Left");
const QString kMain = QStringLiteral("Main Window");

// Each row pins one rule. The whole line is trimmed first and then split at the =, so "Left = 20"
// stores the key "Left " with the value " 20" and a lookup of "Left" finds nothing. A line whose
// value holds a second = is dropped rather than split at the first one. The junk case passes an
// explicit length so its embedded zero bytes do not end the string.
INSTANTIATE_TEST_SUITE_P(
    Rules, PreferencesLoading,
    ::testing::Values(
        LoadCase{"LF line ends", "[Main Window]\nLeft=10\nTop=60\n", kMain, kLeft, "10"},
        LoadCase{"CR line ends", "[Main Window]\rLeft=10\rTop=60\r", kMain, kLeft, "10"},
        LoadCase{"CR LF line ends", "[Main Window]\r\nLeft=10\r\nTop=60\r\n", kMain, "Top", "60"},
        LoadCase{"section and key ignore case", "[main window]\nLEFT=7\n", "MAIN WINDOW", "left",
                 "7"},
        LoadCase{"empty value is kept, not the default", "[Filters]\ninclude=\n", "Filters",
                 "include", ""},
        LoadCase{"a value holding = is ignored", "[Filters]\nskip=a=b\n", "Filters", "skip",
                 std::nullopt},
        LoadCase{"white space around = stays part of key and value", "[Main Window]\nLeft = 20\n",
                 kMain, kLeft, std::nullopt},
        LoadCase{"...so the key with the space is found", "[Main Window]\nLeft = 20\n", kMain,
                 "Left ", " 20"},
        LoadCase{"lines before the first header are ignored", "Left=5\n[Main Window]\nTop=1\n",
                 kMain, kLeft, std::nullopt},
        LoadCase{"lines without = are ignored", "[Main Window]\nLeft\nTop=3\n", kMain, kLeft,
                 std::nullopt},
        LoadCase{"two headers merge, the later line wins",
                 "[Volumes]\nA=1\n[Other]\nx=y\n[VOLUMES]\nA=0\n", "Volumes", "A", "0"},
        LoadCase{"the line is trimmed first, so a name's outer spaces are lost",
                 "[Volumes]\n  Media Drive =1\n", "Volumes", "Media Drive", std::nullopt},
        LoadCase{"leading spaces of a line are not part of the key", "[Volumes]\n   Disk=1\n",
                 "Volumes", "Disk", "1"},
        LoadCase{"an empty section name is a section", "[]\nk=v\n", "", "k", "v"},
        LoadCase{"binary junk loads what it can",
                 QString::fromLatin1("\x01\xff\n[Main Window]\n\x00\x00=\x7f\nLeft=3\n", 30), kMain,
                 kLeft, "3"}));

// The fourth setPref differs from the first only in case, so it overwrites that entry: the text
// keeps the spellings "Main Window" and "Left" from the first call, takes the value 11 and adds no
// second section.
TEST(Preferences, WritesEachSectionWithOneEmptyLineAfterIt) {
    Preferences prefs;
    prefs.setPref(QStringLiteral("Main Window"), QStringLiteral("Left"), QStringLiteral("10"));
    prefs.setPref(QStringLiteral("Main Window"), QStringLiteral("Top"), QStringLiteral("60"));
    prefs.setPref(QStringLiteral("Volumes"), QStringLiteral("Media Drive"), QStringLiteral("0"));
    prefs.setPref(QStringLiteral("main window"), QStringLiteral("LEFT"), QStringLiteral("11"));
    EXPECT_EQ(prefs.toText(), QStringLiteral("[Main Window]\nLeft=11\nTop=60\n\n"
                                             "[Volumes]\nMedia Drive=0\n\n"));
}

TEST(Preferences, SurvivesASaveAndALoadIncludingNonUtf8Bytes) {
    QTemporaryDir dir;
    // Two folders on this path do not exist yet, so the first save has to create them.
    const QString path = dir.filePath(QStringLiteral("missing/folder/Kelvara3.ini"));
    Preferences prefs;
    prefs.setPref(QStringLiteral("Volumes"), QStringLiteral("Caf\u00e9"), QStringLiteral("1"));
    prefs.setPref(QStringLiteral("Filters"), QStringLiteral("include"), QString());
    ASSERT_TRUE(prefs.save(path)) << "the missing folder is created";

    // A name with a byte that is not UTF-8 keeps that byte through a load and a save.
    QFile f(path);
    // Appending raw bytes after the save puts a name that is not valid UTF-8 into the file, and
    // the final check needs that byte back unchanged after a second load and save.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("[Raw]\nname\xff=1\n");
    f.close();

    Preferences again;
    again.load(path);
    // The accented letter changes case in the lookup, so case is ignored beyond ASCII too; the
    // empty value comes back as an empty string, not as missing.
    EXPECT_EQ(again.find(QStringLiteral("Volumes"), QStringLiteral("caf\u00c9")), "1");
    EXPECT_EQ(again.find(QStringLiteral("Filters"), QStringLiteral("include")), QString());
    ASSERT_TRUE(again.save(path));
    QFile g(path);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_TRUE(g.readAll().contains("name\xff=1\n"));
}

TEST(Preferences, ASaveThatRunsOutOfSpaceLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvara3.ini"));
    Preferences prefs;
    prefs.setPref(QStringLiteral("Main Window"), QStringLiteral("Left"), QStringLiteral("10"));
    ASSERT_TRUE(prefs.save(path));
    // The bytes of the good save, compared with the file after the failing save.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // A child process whose files may not grow beyond 64 bytes stands for a full disk.
    for (int i = 0; i < 100; ++i)
        prefs.setPref(QStringLiteral("Volumes"), QStringLiteral("Volume %1").arg(i), "1");
    // Forking puts the size limit on the child only, so the test process keeps writing freely.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which kills the process by default; ignoring
        // it turns the oversize write into an error the save can see and report.
        signal(SIGXFSZ, SIG_IGN);
        // The hundred volume lines make the text far longer than 64 bytes.
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit leaves without unwinding, so no destructor runs in the child and the temporary
        // folder the parent still uses is not removed; exit code 3 tells a reported failure from a
        // success (0), and WIFEXITED rules out a crash.
        _exit(prefs.save(path) ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the save reports its failure";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Hidden is included so that a temporary file whose name starts with a dot would also show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Kelvara3.ini"})
        << "no temporary file is left behind";
}

TEST(Preferences, UnreadableMissingOrHugeFilesNeverFail) {
    QTemporaryDir dir;
    Preferences prefs;
    prefs.setPref(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    // The store held a/b=c before, so this shows that a load replaces the contents even when the
    // file is absent.
    prefs.load(dir.filePath(QStringLiteral("absent.ini")));
    EXPECT_TRUE(prefs.sectionNames().isEmpty()) << "no file: the store starts empty";

    prefs.load(dir.path()); // a folder, not a file
    EXPECT_TRUE(prefs.sectionNames().isEmpty());

    // A file far larger than any preferences file: what fits in the read limit is loaded.
    const QString huge = dir.filePath(QStringLiteral("huge.ini"));
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Main Window]\nLeft=42\n");
    // Each write adds 1 MiB of '=', and the loop stops once at least kMaxFileBytes plus 4 MiB are
    // written, so the file exceeds the read limit while Left=42 sits at its start, inside it.
    const QByteArray junk(1 << 20, '=');
    for (qint64 written = 0; written < Preferences::kMaxFileBytes + (4 << 20);
         written += junk.size())
        f.write(junk);
    f.close();
    prefs.load(huge);
    EXPECT_EQ(prefs.find(QStringLiteral("Main Window"), QStringLiteral("Left")), "42");
}

TEST(Preferences, OnlyARegularFileIsReadAndNothingWaits) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toFifo = dir.filePath(QStringLiteral("link-to-fifo.ini"));
    ASSERT_EQ(::symlink("fifo.ini", QFile::encodeName(toFifo).constData()), 0);
    const QString toDevice = dir.filePath(QStringLiteral("link-to-device.ini"));
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(toDevice).constData()), 0);
    // A pipe, a link to that pipe and a link to a device that never ends: each load must return
    // and leave the store empty.
    for (const QString& path : {fifo, toFifo, toDevice}) {
        Preferences prefs;
        prefs.setPref(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        // Opening a named pipe to read waits for a writer: the load runs aside, and a writer
        // comes to end the wait when it did not return.
        auto loaded = std::async(std::launch::async, [&] { prefs.load(path); });
        if (loaded.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the load waits on " << path.toStdString();
            // Opening the pipe for writing lets a reader stuck in open go on, and closing at once
            // hands it end of file.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
            ::close(writer);
        }
        loaded.wait();
        EXPECT_TRUE(prefs.sectionNames().isEmpty()) << path.toStdString();
    }
}

TEST(Preferences, ASaveThroughASymbolicLinkWritesWhereItLeads) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("real")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("config")));
    const QString target = dir.filePath(QStringLiteral("real/Kelvara3.ini"));
    const QString link = dir.filePath(QStringLiteral("config/Kelvara3.ini"));
    const QString chain = dir.filePath(QStringLiteral("config/chain.ini"));
    // A relative link, which may lead nowhere yet, and a link to that link.
    ASSERT_EQ(::symlink("../real/Kelvara3.ini", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::symlink("Kelvara3.ini", QFile::encodeName(chain).constData()), 0);
    for (const QString& path : {link, chain}) {
        Preferences prefs;
        // path.right(9) gives "vara3.ini" for link and "chain.ini" for chain, so the second load
        // proves that the second save, not the first, reached the target.
        prefs.setPref(QStringLiteral("Main Window"), QStringLiteral("Left"), path.right(9));
        ASSERT_TRUE(prefs.save(path));
        // After each save both names must still be links: the data went to the target, not into a
        // new file in a link's place.
        for (const QString& l : {link, chain})
            EXPECT_TRUE(QFileInfo(l).isSymLink()) << l.toStdString() << " stays a link";
        Preferences again;
        again.load(target);
        EXPECT_EQ(again.find(QStringLiteral("Main Window"), QStringLiteral("Left")), path.right(9));
    }
}

// prefNumber skips leading white space, reads a minus sign and digits up to the first other
// character, gives 0 when no digit comes first and clamps an overlarge value to 2147483647.
TEST(Preferences, NumbersAreReadFromTheStartOfTheText) {
    EXPECT_EQ(kv::prefNumber(QStringLiteral("836")), 836);
    EXPECT_EQ(kv::prefNumber(QStringLiteral(" 12px")), 12);
    EXPECT_EQ(kv::prefNumber(QStringLiteral("-5")), -5);
    EXPECT_EQ(kv::prefNumber(QStringLiteral("abc")), 0);
    EXPECT_EQ(kv::prefNumber(QStringLiteral("99999999999")), 2147483647);
}

} // namespace
