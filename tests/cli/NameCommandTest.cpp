/*
 * Runs the "name" subcommand on generated OMF and MXF files and checks its rows: the project name
 * read from the file, a folder name made from it, and the path as given. The fixture writes files
 * into a QTemporaryDir under raw byte names and unlinks each one itself in TearDown. Tests cover
 * file types chosen by ending or by content, files that cannot be opened, usage errors, a file
 * name starting with a dash, and MXF files made by ffmpeg when it is installed.
 */
#include "core/platform/NativePath.h"
#include "support/CliRun.h"
#include "testmedia/MediaFixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kv;
using namespace kv::MediaFixtures;
using kv::test::runCli;

namespace {

class NameCommandTest : public ::testing::Test {
protected:
    // The path of a file in the test's folder, as raw bytes.
    QByteArray path(const QByteArray& name) const {
        // The name's bytes are appended unconverted, so names that are not valid text can be made.
        return QFile::encodeName(dir.path()) + '/' + name;
    }
    QByteArray write(const QByteArray& name, const QByteArray& bytes) {
        const QByteArray p = path(name);
        // writeFile takes a QString, so the raw path is decoded for it; the path recorded and
        // returned stays raw.
        EXPECT_TRUE(writeFile(platform::fromNative(p), bytes));
        written << p;
        return p;
    }
    // QTemporaryDir cannot remove names that are not UTF-8.
    void TearDown() override {
        for (const QByteArray& p : written)
            ::unlink(p.constData());
    }
    QTemporaryDir dir;
    QList<QByteArray> written;
};

TEST_F(NameCommandTest, PrintsTheNameTheFolderNameAndThePathOfEachFile) {
    MXFFile c;
    c.name(Pattern::C, 2000, "Charlie");
    // The last file has raw bytes for a name and an upper-case ending; its path must come back
    // byte for byte.
    const QList<QByteArray> files = {
        write("a.mxf", mxfWithName("Spring/Promo: Final Cut 2")),
        write("b.omf", omfWithName("Caf\xE9")), // the name's bytes come out unchanged
        write("c", c.build()),                  // no ending: MXF by its first bytes
        write("d.dat", omfWithName("")),        // no ending, not MXF: an empty OMF name
        write("\xFF\xFE.MXF", mxfWithName("Raw path")),
    };
    const auto result = runCli(QList<QByteArray>{"name"} + files);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, QByteArray());
    // In the folder column '/' and ':' become '_', as "Spring/Promo: Final Cut 2" gives
    // "Spring_Promo_ Final Cut 2"; the byte E9 becomes '_'; an empty name becomes "Unknown". The
    // name column keeps the bytes.
    EXPECT_EQ(result.out, "Spring/Promo: Final Cut 2\tSpring_Promo_ Final Cut 2\t" + files[0] +
                              '\n' + "Caf\xE9\tCaf_\t" + files[1] + '\n' + //
                              "Charlie\tCharlie\t" + files[2] + '\n' +     //
                              "\tUnknown\t" + files[3] + '\n' +            //
                              "Raw path\tRaw path\t" + files[4] + '\n');
}

// A file that cannot be opened gets no made-up name: an error naming it with the system's
// reason, status 1, and the next file is still read.
TEST_F(NameCommandTest, AFileThatCannotBeOpenedIsAnErrorAndTheNextFileStillRead) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.omf")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // after.omf is named after each failing file, and one case also uses it as a folder.
    const QByteArray after = write("after.omf", omfWithName("After"));
    const QByteArray locked = write("locked.mxf", mxfWithName("Locked"));
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    // Root reads any file: the unreadable one is read as "nobody" then.
    QList<QByteArray> asOther;
    if (::geteuid() == 0) {
        // The folder is opened to other users so the unreadable case can reach locked.mxf under
        // other ids.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        // setpriv's options switch the real and effective user and group ids and drop the
        // supplementary groups before the CLI starts.
        asOther = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    const struct {
        QByteArray file;
        QByteArray reason;
    } cases[] = {
        {path("folder.omf"), "Is a directory"},
        {path("folder"), "Is a directory"},
        {path("missing.omf"), "No such file or directory"},
        {path("missing"), "No such file or directory"},
        {path("after.omf/x.mxf"), "Not a directory"},
        {locked, "Permission denied"},
    };
    for (const auto& c : cases) {
        const bool unreadable = c.file == locked;
        // Running as root without an executable setpriv, the unreadable case is skipped.
        if (unreadable && !asOther.isEmpty() && ::access(asOther.first().constData(), X_OK) != 0)
            continue;
        const auto result =
            runCli({"name", c.file, after}, unreadable ? asOther : QList<QByteArray>{});
        EXPECT_EQ(result.exitCode, 1) << c.file.constData();
        // One line: the system's reason, then the path as given.
        EXPECT_EQ(result.err, "error: cannot open the file: " + c.reason + ": " + c.file + '\n');
        EXPECT_EQ(result.out, "After\tAfter\t" + after + '\n');
    }
}

TEST(NameCommand, WithoutFilesOrWithAnUnknownOptionPrintsItsUsage) {
    const struct {
        QList<QByteArray> args;
        QByteArray err;
    } cases[] = {
        {{"name"}, "usage: kelvara-cli name FILE...\n"},
        {{"name", "--"}, "usage: kelvara-cli name FILE...\n"},
        {{"name", "--bogus", "a.mxf"},
         "kelvara-cli name: unknown option '--bogus'\nusage: kelvara-cli name FILE...\n"},
    };
    // Each case gives status 2, exactly this usage text on standard error, and nothing on standard
    // output.
    for (const auto& c : cases) {
        const auto result = runCli(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.args.join(' ').constData();
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, QByteArray());
    }
}

TEST_F(NameCommandTest, AFileBeginningWithADashGoesAfterTwoDashes) {
    write("-x.omf", omfWithName("Dash"));
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    // Change into the folder so the file can be named relatively; the old directory is restored
    // right after the run, before any check can end the test.
    ASSERT_EQ(::chdir(QFile::encodeName(dir.path()).constData()), 0);
    const auto result = runCli({"name", "--", "-x.omf"});
    ASSERT_EQ(::chdir(before), 0);
    EXPECT_EQ(result.exitCode, 0);
    // The path column repeats the argument as given, without the "--".
    EXPECT_EQ(result.out, "Dash\tDash\t-x.omf\n");
}

// Files written by FFmpeg's MXF muxers carry the name as a "_PJ" tagged value.
TEST_F(NameCommandTest, ReadsTheNamesFFmpegWrites) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed: skipped (scripts/deps.sh installs it)";

    // lavfi inputs generate test video and silent audio, so no input files are needed.
    const QStringList video = {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25"};
    const QStringList audio = {"-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono"};
    const QStringList videoCodec = {"-c:v", "mpeg2video"};
    const QStringList audioCodec = {"-c:a", "pcm_s16le"};
    const struct {
        QByteArray file;
        QStringList options; // inputs, then codecs
        const char* format;
        QByteArray name; // as given to FFmpeg, in UTF-8
        QByteArray expected;
        QByteArray folder;
    } cases[] = {
        {"op1a.mxf", video + videoCodec, "mxf", "Spring/Promo: Final Cut 2",
         "Spring/Promo: Final Cut 2", "Spring_Promo_ Final Cut 2"},
        {"op1a-av.mxf", video + audio + videoCodec + audioCodec, "mxf", "Two tracks", "Two tracks",
         "Two tracks"},
        {"opatom.mxf", audio + audioCodec, "mxf_opatom", "Alpha", "Alpha", "Alpha"},
        // U+00E9 is one byte and a zero in UTF-16: the byte E9 remains. No ending: IsMXF.
        {"opatom-clip", audio + audioCodec, "mxf_opatom", "Caf\xC3\xA9", "Caf\xE9", "Caf_"},
    };
    QList<QByteArray> args{"name"};
    QByteArray expected;
    for (const auto& c : cases) {
        const QByteArray file = path(c.file);
        QProcess run;
        // Merging the channels puts ffmpeg's error text into the failure message.
        run.setProcessChannelMode(QProcess::MergedChannels);
        // Clips last 0.08 seconds; the name is passed as the metadata key comment__PJ and the
        // container format is chosen per case.
        run.start(ffmpeg,
                  QStringList{"-nostdin", "-hide_banner", "-loglevel", "error"} + c.options +
                      QStringList{"-t", "0.08", "-fflags", "+bitexact", "-flags", "+bitexact",
                                  "-metadata", "comment__PJ=" + QString::fromUtf8(c.name), "-f",
                                  c.format, "-y", QFile::decodeName(file)});
        ASSERT_TRUE(run.waitForFinished(60000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
        args << file;
        expected += c.expected + '\t' + c.folder + '\t' + file + '\n';
    }
    // All the generated files go to one run, whose rows must follow the argument order.
    const auto result = runCli(args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, expected);
}

} // namespace
