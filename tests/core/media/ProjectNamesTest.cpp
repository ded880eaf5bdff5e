/*
 * Checks how project names are read from media files. The file-name ending picks the MXF or OMF
 * reader, and without a known ending the content decides. A read from an already opened
 * FileByteSource must agree with the path-based read for every kind of file and every open
 * outcome. The file also covers projectFolderName's cutting and replacing, GetProjectFolderName
 * end to end, DBGetProjectName on a text stream, and fileExtension. Files go into the fixture's
 * folder through write(), which returns their path.
 */
#include "core/media/ProjectNames.h"
#include "core/media/MediaReadError.h"
#include "support/MediaDirTest.h"
#include "testmedia/MediaFixtures.h"

#include <QDir>
#include <QTextStream>

#include <functional>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::FileUtilities;
using namespace kv::MediaFixtures;

namespace {

class ProjectNamesTest : public test::MediaDirTest {};

// Endings match in any case. "b.MXF" holding OMF bytes goes to the MXF reader and gets its "key
// not found" text, and "d.Omf" holding MXF bytes fails the OMF signature check. "e" and "f.dat"
// are recognised by their content.
TEST_F(ProjectNamesTest, TheNameEndingChoosesTheReaderThenTheContent) {
    const QByteArray mxf = mxfWithName("From MXF");
    const QByteArray omf = omfWithName("From OMF");
    const struct {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"a.mxf", mxf, "From MXF"}, {"b.MXF", omf, "~ No Project Name: MXF key not found"},
        {"c.omf", omf, "From OMF"}, {"d.Omf", mxf, "~ No Project Name: Bad Magic Bytes"},
        {"e", mxf, "From MXF"},     {"f.dat", omf, "From OMF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readProjectName(write(QString::fromLatin1(c.name), c.bytes)), c.expected);
    }
    // Without a known ending a missing file is not MXF, so the OMF reader says why.
    EXPECT_EQ(readProjectName(dir.filePath(QStringLiteral("missing"))),
              QStringLiteral("~ No Project Name: File does not exist"));
}

// The scan reads a file it has opened itself, with fewer reads; the name must be the one the
// path's readers give, for every kind of file and every way an open can go.
TEST_F(ProjectNamesTest, AnOpenedFileGivesWhatThePathGives) {
    MXFFile secondWindow;
    secondWindow.size = 200000;
    secondWindow.name(Pattern::B, 100000, "Second");
    OMFFile farValue; // the value lies far from the table of contents near the end
    farValue.size = 300000;
    farValue.bytes(1000, "Far away");
    farValue.toc = {projectMarker(2), projectValue(2, 1000, 9)};
    farValue.tocOffset = 299000;
    OMFFile nearEnd;
    nearEnd.size = 300000;
    nearEnd.bytes(298000, "Near");
    nearEnd.toc = {projectMarker(2), projectValue(2, 298000, 5)};
    const struct {
        const char* name;
        QByteArray bytes; // a folder when null
    } cases[] = {
        {"a.mxf", mxfWithName("Named")}, {"b.MXF", omfWithName("x")},
        {"c.omf", omfWithName("Omf")},   {"d.omf", OMFFile{}.build()},
        {"e.mov", mxfWithName("Mov")},   {"f.mov", omfWithName("OmfMov")},
        {"g.mov", QByteArray(10, 'x')},  {"h.mxf", secondWindow.build()},
        {"i.omf", farValue.build()},     {"j.omf", nearEnd.build()},
        {"k.mxf", QByteArray(75000, 0)}, {"folder.omf", QByteArray()},
        {"folder.mxf", QByteArray()},
    };
    // Turning a thrown MediaReadError into text lets the path read and the opened read be compared
    // even when both fail; a throw on only one side shows up as a mismatch.
    const auto nameOf = [](const std::function<QString()>& read) {
        try {
            return read();
        } catch (const MediaReadError& e) {
            return QStringLiteral("error: ") + e.reason();
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        QString path = dir.filePath(name);
        // The folder cases check that the opened read and the path read fail the same way on a
        // directory.
        if (c.bytes.isNull())
            ASSERT_TRUE(QDir(dir.path()).mkdir(name));
        else
            path = write(name, c.bytes);
        const QString byPath = nameOf([&] { return readProjectName(path); });
        FileByteSource file;
        // openListed is called outside nameOf, so the status it returns carries any open failure
        // to readProjectName along with the bare file name.
        const FileByteSource::Status status = file.openListed(path);
        const QString opened = nameOf([&] { return readProjectName(file, status, name).name; });
        EXPECT_EQ(opened, byPath);
    }
    // A file gone since it was listed.
    FileByteSource gone;
    const QString missing = dir.filePath(QStringLiteral("gone.omf"));
    EXPECT_EQ(readProjectName(gone, gone.openListed(missing), QStringLiteral("gone.omf")).name,
              readProjectName(missing));
}

// Names are cut to 33 characters first, and only then is each character other than ASCII letters,
// digits, space, '-' and '_' replaced by '_'. For example, the 36-character "~ No Project Name:
// MXF key not found" keeps its first 33 characters, with '~' and ':' replaced. An empty name gives
// "Unknown", and é, tab and '.' each become one '_'.
TEST(ProjectFolderName, CutsTo33ThenReplacesEveryOtherCharacter) {
    const struct {
        QString projectName;
        QString expected;
    } cases[] = {
        {"Spring/Promo: Final Cut 2", "Spring_Promo_ Final Cut 2"},
        {QString(40, u'k'), QString(33, u'k')},
        {"", "Unknown"},
        {"~ No Project Name: MXF key not found", "_ No Project Name_ MXF key not fo"},
        {"abcXYZ019-_ ", "abcXYZ019-_ "},
        {QString::fromLatin1("Caf\xE9\t.x"), "Caf___x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projectName.toStdString());
        EXPECT_EQ(projectFolderName(c.projectName), c.expected);
    }
}

// An OMF file with no matching entry gives an empty name and so "Unknown". A missing .mxf still
// goes to the MXF reader, whose message is then cut to 33 characters, and a path ending in '/'
// names the folder and throws.
TEST_F(ProjectNamesTest, GetProjectFolderNameReadsTheFile) {
    EXPECT_EQ(GetProjectFolderName(
                  write(QStringLiteral("a.mxf"), mxfWithName("Spring/Promo: Final Cut 2"))),
              QStringLiteral("Spring_Promo_ Final Cut 2"));
    OMFFile noMatch;
    EXPECT_EQ(GetProjectFolderName(write(QStringLiteral("b.omf"), noMatch.build())),
              QStringLiteral("Unknown"));
    EXPECT_EQ(GetProjectFolderName(dir.filePath(QStringLiteral("gone.mxf"))),
              QStringLiteral("_ No Project Name_ MXF key not fo"));
    EXPECT_THROW(GetProjectFolderName(dir.path() + QStringLiteral("/")), MediaReadError);
}

// The first call consumes the stream, matching the clip's name regardless of case and giving the
// fixed text "Found it!", so a second call on the same stream finds nothing. A null stream, or one
// without the clip's name, gives "No Project Name".
TEST(DBGetProjectName, OnlyTheFirstCallOnAStreamSeesItsText) {
    QString text = QStringLiteral("PMR\r\nvolume a001c002.MXF 17\r\n");
    QTextStream stream(&text);
    EXPECT_EQ(DBGetProjectName(QStringLiteral("A001C002.mxf"), &stream),
              QStringLiteral("Found it!"));
    EXPECT_EQ(DBGetProjectName(QStringLiteral("A001C002.mxf"), &stream),
              QStringLiteral("No Project Name"));
    EXPECT_EQ(DBGetProjectName(QStringLiteral("A001C002.mxf"), nullptr),
              QStringLiteral("No Project Name"));
    QString other = QStringLiteral("B001.mxf");
    QTextStream otherStream(&other);
    EXPECT_EQ(DBGetProjectName(QStringLiteral("A001C002.mxf"), &otherStream),
              QStringLiteral("No Project Name"));
}

// A name without a dot gives the whole name, a trailing dot gives an empty ending, a leading dot
// gives what follows it, and case is kept.
TEST(FileExtension, IsTheLastDotSeparatedPart) {
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {"clip.01.mxf", "mxf"}, {"clip", "clip"}, {"clip.", ""},
        {"CLIP.MXF", "MXF"},    {".pmr", "pmr"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileExtension(c.name), c.expected) << c.name.toStdString();
}

} // namespace
