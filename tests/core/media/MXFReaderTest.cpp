/*
 * Tests IsMXF, which checks the opening bytes of a header partition key, and the project-name
 * search over files that MXFFile builds. The search looks for patterns A, B and C in 75,000-byte
 * windows stepping 74,984 bytes, then reads the name after the pattern. A window with A or B ends
 * the search, with A preferred within a window, while C is only a fall-back. kNotFound is the
 * answer when nothing usable is found or the file cannot be searched. Failing and recording
 * sources then fix the error result and the exact byte ranges read.
 */
#include "core/media/MXFReader.h"
#include "core/base/Profiling.h"
#include "core/media/MemoryByteSource.h"
#include "support/ByteSources.h"
#include "support/MediaDirTest.h"
#include "testmedia/MediaFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kv;
using namespace kv::FileUtilities;
using namespace kv::MediaFixtures;

namespace {

// The text MXFGetProjectName returns for a missing name, an empty file, a directory, a missing
// path, an empty path and a FIFO alike.
const QString kNotFound = QStringLiteral("~ No Project Name: MXF key not found");

// Window starts: 0, 74,984, 149,968, ... 974,792; each window is 75,000 bytes.
constexpr qint64 kSecondWindow = 74984;
constexpr qint64 kThirdWindow = 2 * 74984;

// partitionKey false together with size 0 gives a file of no bytes, which the empty-file cases
// rely on.
MXFFile mxf(qint64 size, bool partitionKey = true) {
    MXFFile file;
    file.size = size;
    file.partitionKey = partitionKey;
    return file;
}

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Pattern A, B and C followed by the name 'Alpha' as an MXF file holds it, written out byte
// for byte.
const char* const kAlphaAfterA = "00fffc00080000753000 0003e9fffd00"
                                 "0c0041006c00700068006100 00";
const char* const kAlphaAfterB = "060e2b347f7f2a80fffd"
                                 "000c0041006c00700068006100 00";
const char* const kAlphaAfterC = "50010008005f0050004a0000500300"
                                 "1d4c060e2b340104010101010201000000 00"
                                 "41006c007000680061000000";

class MXFReaderTest : public test::MediaDirTest {};

TEST_F(MXFReaderTest, IsMXFComparesTheFirstElevenBytesOfThePartitionKey) {
    const QByteArray key = hex("060e2b34020501010d0102");
    const struct {
        const char* what;
        QByteArray bytes;
        bool expected;
    } cases[] = {
        {"the eleven bytes", key, true},
        {"a full header partition key and more", mxf(100).build(), true},
        {"ten of them", key.left(10), false},
        {"a last byte of 03", hex("060e2b34020501010d0103") + QByteArray(20, 0), false},
        {"an empty file", QByteArray(), false},
    };
    // Each case is written to the same file name "f", so every case overwrites the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsMXF(write(QStringLiteral("f"), c.bytes)), c.expected);
    }
    // A directory, a missing path and an empty path are all rejected rather than read.
    EXPECT_FALSE(IsMXF(dir.path()));
    EXPECT_FALSE(IsMXF(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(IsMXF(QString()));
}

// Placements near window ends use the 16-byte length of A that "A as the file's last bytes"
// implies. The last window starts at 974,792 and covers bytes up to 1,049,791, so A placed at
// 1,049,776 ends exactly on its last byte. At 1,049,777 it would need a byte beyond any window.
TEST_F(MXFReaderTest, FindsTheNameByTheWindowsAndPatternOrder) {
    const QByteArray a = patternBytes(Pattern::A);
    const struct {
        const char* what;
        MXFFile file;
        QString expected;
    } cases[] = {
        // The bytes of each pattern and of the name after it.
        {"pattern A", mxf(4096).bytes(1000, hex(kAlphaAfterA)), "Alpha"},
        {"pattern B", mxf(4096).bytes(1000, hex(kAlphaAfterB)), "Alpha"},
        {"pattern C", mxf(4096).bytes(1000, hex(kAlphaAfterC)), "Alpha"},
        {"no pattern", mxf(4096), kNotFound},
        {"an empty file", mxf(0, false), kNotFound},
        // Window boundaries.
        {"A 5 bytes before the first window's end", mxf(200000).name(Pattern::A, 74995, "Edge"),
         "Edge"},
        {"A at 1,000,000, in the last window", mxf(1100000).name(Pattern::A, 1000000, "Late"),
         "Late"},
        {"A ending on the last byte of the last window",
         mxf(1100000).name(Pattern::A, 1049776, "Last"), "Last"},
        {"A ending one byte past it", mxf(1100000).name(Pattern::A, 1049777, "Gone"), kNotFound},
        {"a name running on past its window's end",
         mxf(200000).name(Pattern::A, 74960, QByteArray(40, 'x')), QString(40, u'x')},
        // Pattern order.
        {"A before B in one window",
         mxf(80000).name(Pattern::B, 100, "B").name(Pattern::A, 60000, "A"), "A"},
        {"B in the first window, A in the third",
         mxf(300000).name(Pattern::B, 100, "B").name(Pattern::A, kThirdWindow + 100, "A"), "B"},
        {"C in the first window, A in the third",
         mxf(300000).name(Pattern::C, 100, "C").name(Pattern::A, kThirdWindow + 100, "A"), "A"},
        {"C in A's window", mxf(4096).name(Pattern::C, 100, "C").name(Pattern::A, 2000, "A"), "A"},
        {"C only", mxf(300000).name(Pattern::C, kThirdWindow + 100, "Fallback"), "Fallback"},
        {"the first C wins",
         mxf(300000).name(Pattern::C, 100, "First").name(Pattern::C, kSecondWindow + 100, "Second"),
         "First"},
        {"a C with an empty name does not stop the search for C",
         mxf(300000).name(Pattern::C, 100, "").name(Pattern::C, kSecondWindow + 100, "Second"),
         "Second"},
        // An empty name after A or B still ends the search.
        {"A with L = 2", mxf(4096).bytes(100, a + hex("02 00 0000")), kNotFound},
        {"A with L = 2 after a C",
         mxf(300000).name(Pattern::C, 100, "C").bytes(kSecondWindow + 100, a + hex("0200")), "C"},
        {"A with L = 2 before a named A",
         mxf(300000).bytes(100, a + hex("0200")).name(Pattern::A, kSecondWindow + 100, "A"),
         kNotFound},
        {"A with only zero bytes", mxf(4096).bytes(100, a + hex("06 00 0000 0000")), kNotFound},
        // Zero bytes and the end of the file.
        {"zero bytes inside the name",
         mxf(4096).name(Pattern::A, 100, QByteArray("Al\0p\0\0ha", 8)), "Alpha"},
        {"a name cut by the end of the file",
         mxf(1000 + 23).bytes(1000, hex(kAlphaAfterA).left(23)), "Alp"},
        {"A as the file's last bytes", mxf(1000 + 16).bytes(1000, a), kNotFound},
    };
    // Every case goes through a real file, so the file-opening path of MXFGetProjectName is tested
    // as well as the search.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MXFGetProjectName(write(QStringLiteral("clip.mxf"), c.file.build())), c.expected);
    }
}

// Each nonzero byte of the name becomes one Latin-1 character and zero bytes are dropped, so the
// UTF-16 units are not decoded as characters.
TEST_F(MXFReaderTest, NamesAreBytesOneCharacterEach) {
    // 'é' as UTF-16 is one byte plus a zero; U+0141 is two bytes, neither zero.
    const QByteArray bytes =
        mxf(4096).bytes(100, patternBytes(Pattern::A) + hex("08 00e9 0141 0061 0000")).build();
    EXPECT_EQ(MXFGetProjectName(write(QStringLiteral("clip.mxf"), bytes)),
              QString::fromLatin1("\xE9\x01\x41\x61"));
}

// Clearing the profiling figures first makes the count below hold only this test's four
// MXFGetProjectName calls; IsMXF is not counted there.
TEST_F(MXFReaderTest, FilesThatCannotBeSearchedGiveTheNotFoundText) {
    Profiling::clearForTests();
    EXPECT_EQ(MXFGetProjectName(dir.path()), kNotFound);
    EXPECT_EQ(MXFGetProjectName(dir.filePath(QStringLiteral("missing.mxf"))), kNotFound);
    EXPECT_EQ(MXFGetProjectName(QString()), kNotFound);
    // A FIFO neither stalls the reader nor reads as a failure.
    const QString fifo = dir.filePath(QStringLiteral("fifo.mxf"));
    // A FIFO with no writer would block an ordinary blocking read, so this checks the reader
    // neither waits on it nor treats it as an error.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(MXFGetProjectName(fifo), kNotFound);
    EXPECT_FALSE(IsMXF(fifo));
    EXPECT_EQ(Profiling::figures(QStringLiteral("MXFGetProjectName")).count, 4);
    // No operation is left open in the profiling records after the failed calls, so every early
    // return closes what it opened.
    EXPECT_TRUE(Profiling::openOperations().isEmpty());
}

// C is named in the first window and A in the third, so a read failure can come before or after a
// fall-back name has been seen. Either way the empty string is returned, not kNotFound and not the
// C name.
TEST(MXFReader, AFailedReadGivesTheEmptyName) {
    // A fall-back name found before the failure is not kept: the caller applies its own.
    const QByteArray bytes =
        mxf(300000).name(Pattern::C, 100, "C").name(Pattern::A, kThirdWindow + 100, "A").build();
    MemoryByteSource memory(bytes.constData(), quint64(bytes.size()));
    for (int failFrom : {0, 1, 2}) {
        SCOPED_TRACE(failFrom);
        test::FailingSource failing(memory, failFrom);
        EXPECT_EQ(MXFReadProjectName(failing), QString());
    }
}

TEST(MXFReader, ReadsEachWindowOnceAndNothingMore) {
    using Reads = QVector<std::pair<quint64, qint64>>;
    // Only the offset and count of each read are kept, so the expected lists state exactly which
    // byte ranges the search requests.
    const auto readsFor = [](const QByteArray& bytes) {
        MemoryByteSource memory(bytes.constData(), quint64(bytes.size()));
        test::RecordingSource recording(memory);
        MXFReadProjectName(recording);
        Reads reads;
        for (const auto& r : recording.reads)
            reads.append({r.offset, r.count});
        return reads;
    };

    // A in the first window ends the search after that one read.
    EXPECT_EQ(readsFor(mxf(500000).name(Pattern::A, 30000, "A").build()), (Reads{{0, 75000}}));
    // C in the first window does not stop the search; B in the second window does, after two
    // reads.
    EXPECT_EQ(
        readsFor(mxf(500000).name(Pattern::C, 30000, "C").name(Pattern::B, 80000, "B").build()),
        (Reads{{0, 75000}, {kSecondWindow, 75000}}));
    // A name past its window's end is read on its own, as far as it goes.
    EXPECT_EQ(readsFor(mxf(200000).name(Pattern::A, 74960, QByteArray(40, 'x')).build()),
              (Reads{{0, 75000}, {74978, 80}}));

    // Nothing found: 14 windows, the last starting at 974,792, none reaching 1,049,792.
    Reads fourteen;
    // The window starts run 0, 74,984 and so on up to 974,792. The next start, 1,049,776, is past
    // 1,000,000, which gives fourteen windows.
    for (quint64 w = 0; w < 1000000; w += kSecondWindow)
        fourteen.append({w, 75000});
    EXPECT_EQ(fourteen.size(), 14);
    // A 2,000,000-byte file with no pattern is still read only over those fourteen windows, never
    // to its end.
    EXPECT_EQ(readsFor(mxf(2000000).build()), fourteen);
    // A file shorter than a window is read once, up to its end.
    EXPECT_EQ(readsFor(mxf(100).build()), (Reads{{0, 75000}}));
}

} // namespace
