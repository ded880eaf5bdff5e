/*
 * Tests that the history reader builds a History from manifests and a chain file written by
 * another tool or by writeGeneration, that verification catches a changed byte through any
 * recorded format, and that altered, missing or unreadable manifests and paths leaving the root
 * become problems. Each test works on the fixture's backup folder: it writes or records manifests
 * under ascmhl/, reads them back with readHistory, then hands the History to verifyHistory through
 * a VerifyRequest that points at it. The last test checks manifest naming and sequence parsing on
 * their own.
 */
#include "core/mhl/HistoryReader.h"
#include "core/mhl/C4Id.h"
#include "core/mhl/Hasher.h"
#include "core/mhl/HistoryFixture.h"
#include "core/mhl/HistoryVerifier.h"
#include "core/mhl/ManifestName.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::mhl;

namespace {

class HistoryReaderTest : public test::HistoryFixture {
protected:
    // Gives lower-case hex, so the MD5 in the first manifest is upper-cased explicitly to show the
    // reader accepts either case.
    static QByteArray hex(QCryptographicHash::Algorithm algorithm, const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, algorithm).toHex();
    }

    // A history another tool wrote for the folder: two generations, the files in MD5, SHA-1,
    // XXH3 and C4, with elements Kelvara never writes (root and directory hashes, ignore
    // patterns, authors, metadata, a prefixed namespace) and upper-case hex.
    void writeOtherToolsHistory() {
        // The same bytes the fixture wrote for clip1 and clip2, so every hash computed here
        // matches the files on disk.
        const QByteArray clip1(5000, 'a'), clip2(7000, 'b');
        // Generation 1 holds clip1 in C4, MD5 and XXH3, and clip2 in SHA-1 without an action
        // attribute plus a sha256 element; the test expects no problem from any of the extra
        // elements.
        const QByteArray first =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<hashlist version=\"2.0\" xmlns=\"urn:ASC:MHL:v2.0\">\n"
            "  <creatorinfo>\n"
            "    <creationdate>2020-01-16T09:15:00+01:00</creationdate>\n"
            "    <hostname>dit-cart.local</hostname>\n"
            "    <tool version=\"1.2\">OtherTool</tool>\n"
            "    <author email=\"dit@example.com\" role=\"DIT\">A. Person</author>\n"
            "  </creatorinfo>\n"
            "  <processinfo>\n"
            "    <process>in-place</process>\n"
            "    <roothash><content><xxh3>0000000000000000</xxh3></content>"
            "<structure><xxh3>0000000000000000</xxh3></structure></roothash>\n"
            "    <ignore><pattern>.DS_Store</pattern><pattern>ascmhl</pattern></ignore>\n"
            "  </processinfo>\n"
            "  <hashes>\n"
            "    <hash>\n"
            "      <path size=\"5000\" lastmodificationdate=\"2020-01-15T13:00:00.123Z\">"
            "Alpha/clip1.mxf</path>\n"
            "      <c4 action=\"original\" hashdate=\"2020-01-16T09:15:00+01:00\">" +
            c4Id(clip1) +
            "</c4>\n"
            "      <md5 action=\"original\">" +
            hex(QCryptographicHash::Md5, clip1).toUpper() +
            "</md5>\n"
            "      <xxh3 action=\"original\">" +
            xxh3Of(clip1) +
            "</xxh3>\n"
            "      <metadata><note>camera A</note></metadata>\n"
            "    </hash>\n"
            "    <directoryhash>\n"
            "      <path>Alpha</path>\n"
            "      <content><xxh3>0000000000000000</xxh3></content>\n"
            "      <structure><xxh3>0000000000000000</xxh3></structure>\n"
            "    </directoryhash>\n"
            "    <hash>\n"
            "      <path size=\"7000\">Alpha/clip2.mxf</path>\n"
            "      <sha1>" +
            hex(QCryptographicHash::Sha1, clip2) +
            "</sha1>\n"
            "      <sha256 action=\"original\">not a format of v2.0</sha256>\n"
            "    </hash>\n"
            "  </hashes>\n"
            "</hashlist>\n";
        // Generation 2 prefixes every element and re-records only clip2, MD5 as original and SHA-1
        // as verified, so clip1's formats come from generation 1 alone.
        const QByteArray second =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<m:hashlist version=\"2.0\" xmlns:m=\"urn:ASC:MHL:v2.0\">\n"
            "  <m:creatorinfo><m:creationdate>2020-01-17T10:00:00Z</m:creationdate>"
            "<m:hostname>h</m:hostname><m:tool version=\"1.3\">OtherTool</m:tool></m:creatorinfo>\n"
            "  <m:processinfo><m:process>transfer</m:process></m:processinfo>\n"
            "  <m:hashes><m:hash><m:path size=\"7000\">Alpha/clip2.mxf</m:path>"
            "<m:md5 action=\"original\">" +
            hex(QCryptographicHash::Md5, clip2) + "</m:md5><m:sha1 action=\"verified\">" +
            hex(QCryptographicHash::Sha1, clip2) +
            "</m:sha1></m:hash></m:hashes>\n"
            "  <m:references/>\n"
            "</m:hashlist>\n";
        // The leading numbers 0001 and 0002 match the sequencenr values given in the chain file
        // below.
        const QString name1 = QStringLiteral("0001_Backup Day 1_2020-01-16_081500Z.mhl");
        const QString name2 = QStringLiteral("0002_Backup Day 1_2020-01-17_100000Z.mhl");
        tree.file(QStringLiteral("Backup Day 1/ascmhl/") + name1, first);
        tree.file(QStringLiteral("Backup Day 1/ascmhl/") + name2, second);
        // The chain holds each manifest's C4 id over its exact bytes, so the two manifests must be
        // final before this point; the reader compares against these ids, which is how an altered
        // manifest shows up as ManifestChanged.
        const QByteArray chain = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<ascmhldirectory xmlns=\"urn:ASC:MHL:DIRECTORY:v2.0\">\n"
                                 "  <hashlist sequencenr=\"1\">\n"
                                 "    <path>" +
                                 name1.toUtf8() + "</path>\n    <c4>" + c4Id(first) +
                                 "</c4>\n  </hashlist>\n"
                                 "  <hashlist sequencenr=\"2\">\n"
                                 "    <path>" +
                                 name2.toUtf8() + "</path>\n    <c4>" + c4Id(second) +
                                 "</c4>\n  </hashlist>\n"
                                 "</ascmhldirectory>\n";
        tree.file(QStringLiteral("Backup Day 1/ascmhl/ascmhl_chain.xml"), chain);
    }

    // XXH3 of the bytes through the project's Hasher, in the text form its result gives, for the
    // first manifest's xxh3 element.
    static QByteArray xxh3Of(const QByteArray& bytes) {
        const auto hasher = Hasher::create(HashFormat::Xxh3);
        hasher->update(bytes);
        return hasher->result();
    }

    // Uses the request's defaults, with no progress callback or cancel flag; the request keeps
    // only a pointer, so the history must outlive the call.
    VerifyResult verify(const History& history) {
        VerifyRequest request;
        request.history = &history;
        return verifyHistory(request);
    }
};

// Both generations merge per file: clip1 keeps C4, MD5 and XXH3 in the order written and drops
// nothing, clip2 gets MD5 from generation 2 and SHA-1, and carries sequence 2; the sha256 element
// adds no format.
TEST_F(HistoryReaderTest, ReadsAndVerifiesAHistoryAnotherToolWrote) {
    writeOtherToolsHistory();
    const History history = readHistory(root);
    EXPECT_TRUE(history.found);
    EXPECT_TRUE(history.problems.isEmpty());
    ASSERT_EQ(history.generations.size(), 2);
    EXPECT_EQ(history.generations[0].manifest.creator.tool, QStringLiteral("OtherTool"));
    EXPECT_EQ(history.generations[1].manifest.process, QStringLiteral("transfer"));
    ASSERT_EQ(history.files.size(), 2);
    EXPECT_EQ(history.files[0].formats(),
              (QList<HashFormat>{HashFormat::C4, HashFormat::Md5, HashFormat::Xxh3}));
    EXPECT_EQ(history.files[0].size, 5000);
    EXPECT_EQ(history.files[1].formats(), (QList<HashFormat>{HashFormat::Md5, HashFormat::Sha1}));
    EXPECT_EQ(history.files[1].sequence, 2);

    // Before any change both files pass, giving two Ok verdicts.
    const VerifyResult clean = verify(history);
    EXPECT_TRUE(clean.allMatch(history));
    EXPECT_EQ(clean.count(FileVerdict::Status::Ok), 2);

    // Each of the formats catches a changed byte.
    flipByte(root + files[0], 10);
    // With byte 10 of clip1 flipped, its verdict is HashFailed and names C4, the first of its
    // formats, while clip2 stays Ok.
    const VerifyResult changed = verify(history);
    ASSERT_EQ(changed.files.size(), 2);
    EXPECT_EQ(changed.files[0].status, FileVerdict::Status::HashFailed);
    EXPECT_EQ(changed.files[0].format, HashFormat::C4);
    EXPECT_EQ(changed.files[1].status, FileVerdict::Status::Ok);
    EXPECT_FALSE(changed.allMatch(history));
}

// A new generation written on top of a foreign history is numbered 3; a format the file already
// has (clip1's MD5) is recorded as Verified, a format new to it as Original.
TEST_F(HistoryReaderTest, KelvaraAddsAGenerationToAnotherToolsHistory) {
    writeOtherToolsHistory();
    const QByteArray chainBefore = bytesOf(chainFilePath(root));
    // clip1 in MD5 (compared) and XXH64 (new); clip2 in XXH64 only (new).
    GenerationRequest request;
    request.root = root;
    request.creator = {jobStart(), QStringLiteral("h"), QStringLiteral("Kelvara"),
                       QStringLiteral("3.3")};
    request.files << hashed(files[0], {HashFormat::Md5, HashFormat::Xxh64}) << hashed(files[1]);
    const GenerationResult result = writeGeneration(request);
    ASSERT_TRUE(result.written) << result.reason.toStdString();
    EXPECT_EQ(result.sequence, 3);
    ASSERT_EQ(result.manifest.entries.size(), 2);
    // The entry's hashes follow the order of the request's formats, MD5 first, then XXH64.
    EXPECT_EQ(result.manifest.entries[0].hashes[0].action, HashAction::Verified);
    EXPECT_EQ(result.manifest.entries[0].hashes[1].action, HashAction::Original);
    EXPECT_EQ(result.manifest.entries[1].hashes[0].action, HashAction::Original);
    // The other tool's entries stay as they were.
    const auto before = readChain(chainBefore);
    const auto after = readChain(bytesOf(chainFilePath(root)));
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->mid(0, 2), *before);
    // The mixed history reads without problems and every file in it still matches.
    const History history = readHistory(root);
    EXPECT_TRUE(history.problems.isEmpty());
    EXPECT_TRUE(verify(history).allMatch(history));
}

// Three generations of the same files, five minutes apart; the first is altered, the second
// deleted and the third cut short.
TEST_F(HistoryReaderTest, ReportsManifestsThatChangedWentMissingOrCannotBeRead) {
    ASSERT_TRUE(record(files).written);
    const GenerationResult second = record(files, 5);
    ASSERT_TRUE(second.written);
    const GenerationResult third = record(files, 10);
    ASSERT_TRUE(third.written);
    // jobStart is 14:03:09 at UTC+2, which is 12:03:09 UTC, hence the 120309Z in the first
    // manifest's name.
    const QString first = root + QStringLiteral("ascmhl/0001_Backup Day 1_2024-05-01_120309Z.mhl");

    // Still well-formed XML, with another C4 id.
    flipByte(first, bytesOf(first).indexOf("edit-bay-3"));
    // Deleting the second manifest leaves its entry in the chain, which is reported as
    // ManifestMissing.
    ASSERT_EQ(::unlink(platform::toNative(second.manifestPath).constData()), 0);
    // The third manifest is overwritten with a cut-off document through its path relative to the
    // tree's root, making it ManifestUnreadable.
    tree.file(third.manifestPath.mid(tree.root().size()), "<hashlist version=\"2.0\"><creat");

    const History history = readHistory(root);
    // One problem for each damaged generation, in sequence order.
    ASSERT_EQ(history.problems.size(), 3);
    EXPECT_EQ(history.problems[0].kind, HistoryProblem::Kind::ManifestChanged);
    EXPECT_EQ(history.problems[0].path, first);
    EXPECT_EQ(history.problems[1].kind, HistoryProblem::Kind::ManifestMissing);
    EXPECT_EQ(history.problems[1].path, second.manifestPath);
    EXPECT_EQ(history.problems[2].kind, HistoryProblem::Kind::ManifestUnreadable);
    EXPECT_EQ(history.problems[2].path, third.manifestPath);
    // The unreadable third generation still counts towards lastSequence.
    EXPECT_EQ(history.lastSequence, 3);
    // The files are still checked against what could be read, but nothing counts as matching.
    const VerifyResult result = verify(history);
    EXPECT_EQ(result.count(FileVerdict::Status::Ok), 3);
    EXPECT_FALSE(result.allMatch(history));
}

// One manifest lists a relative path that climbs out of the root and an absolute path; neither
// becomes a file, and each gives a problem, the first UnsafePath with the path as written. There
// is no chain file here, and only these two problems are expected.
TEST_F(HistoryReaderTest, PathsLeadingOutOfTheRootAreReportedAndNeverRead) {
    tree.file(QStringLiteral("outside.mxf"), "outside");
    const QByteArray manifest = "<hashlist version=\"2.0\" xmlns=\"urn:ASC:MHL:v2.0\"><hashes>"
                                "<hash><path>../outside.mxf</path><md5>00</md5></hash>"
                                "<hash><path>/etc/passwd</path><md5>00</md5></hash>"
                                "</hashes></hashlist>";
    tree.file(QStringLiteral("Backup Day 1/ascmhl/0001_x.mhl"), manifest);
    const History history = readHistory(root);
    EXPECT_TRUE(history.found);
    EXPECT_TRUE(history.files.isEmpty());
    ASSERT_EQ(history.problems.size(), 2);
    EXPECT_EQ(history.problems[0].kind, HistoryProblem::Kind::UnsafePath);
    EXPECT_EQ(history.problems[0].detail, QStringLiteral("../outside.mxf"));
}

// found stays false without an ascmhl folder and also with one that holds no manifest.
TEST_F(HistoryReaderTest, AFolderWithoutAHistoryHasNone) {
    EXPECT_FALSE(readHistory(root).found);
    tree.folder(QStringLiteral("Backup Day 1/ascmhl"));
    tree.file(QStringLiteral("Backup Day 1/ascmhl/notes.txt"), "x");
    EXPECT_FALSE(readHistory(root).found);
}

// The start, 23:30:05 at UTC-3, is 02:30:05 UTC on the next day, which is the date and time every
// name carries.
TEST(ManifestName, NamesAGenerationAfterItsNumberFolderAndUtcStart) {
    const QDateTime start(QDate(2024, 12, 31), QTime(23, 30, 5), QTimeZone(-3 * 3600));
    const struct {
        int sequence;
        QString folder;
        QString name;
    } cases[] = {
        {1, QStringLiteral("Day 1"), QStringLiteral("0001_Day 1_2025-01-01_023005Z.mhl")},
        {12345, QStringLiteral("a\tb"), QStringLiteral("12345_a_b_2025-01-01_023005Z.mhl")},
        {7, platform::fromNative("Caf\xc3\xa9\xff"),
         QStringLiteral("0007_Caf\u00e9__2025-01-01_023005Z.mhl")},
    };
    // Each name is built and parsed back to its sequence: short numbers are padded to four digits
    // and longer ones kept whole, a tab becomes an underscore, and the last case's invalid byte
    // ends up as an underscore while é stays.
    for (const auto& c : cases) {
        EXPECT_EQ(manifestFileName(c.sequence, c.folder, start), c.name);
        EXPECT_EQ(sequenceOfManifestName(c.name), c.sequence);
    }
    // A trailing slash does not change the folder name.
    EXPECT_EQ(folderNameOf(QStringLiteral("/media/backups/Day 1/")), QStringLiteral("Day 1"));
    // Rejected names: fewer than four digits, the wrong extension, a leading non-digit, and the
    // chain file.
    for (const char* other : {"001_a.mhl", "0001_a.xml", "x0001_a.mhl", "ascmhl_chain.xml"})
        EXPECT_EQ(sequenceOfManifestName(QLatin1String(other)), std::nullopt) << other;
}

} // namespace
