/*
 * Drives the OMF project-name reader over in-memory files built by fixtures. It checks which text
 * each malformed label or table of contents yields, how the reader follows the project object's
 * entries, how it clips values and reads a large table in blocks, and that read failures throw.
 * Helpers build a file either from label fields or from TOC entries, and read() wraps the built
 * bytes in a memory source before calling OMFReadProjectName. The last test goes through a path
 * instead, covering missing files, folders and named pipes, and the profiling record each call
 * leaves.
 */
#include "core/media/OMFReader.h"
#include "core/base/Profiling.h"
#include "core/media/MediaReadError.h"
#include "core/media/MemoryByteSource.h"
#include "support/ByteSources.h"
#include "testmedia/MediaFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kv;
using namespace kv::FileUtilities;
using namespace kv::MediaFixtures;

namespace {

// The codes of the entry that holds the project name, written out here on their own.
constexpr quint32 kProperty = 0x00010261;
// An entry must carry both kProperty and this type to be taken as the project name; the "property
// and type must both match" case shows that either code alone is ignored.
constexpr quint32 kType = 0x00010090;
constexpr quint32 kPJ = 0x004A505F; // "_PJ" and a zero byte, little-endian

// The sixth field is always zero here. Flags 1 marks a value held in the offset field itself: the
// immediate-value cases place no bytes in the file yet still expect a name.
TocEntry entry(quint32 object, quint32 property, quint32 type, quint32 valueOffset,
               quint32 valueLength, quint16 flags = 0) {
    return {object, property, type, valueOffset, valueLength, 0, flags};
}

// Cases that place value bytes with bytes() pass a size large enough to hold them; the others
// leave it at zero.
OMFFile omf(QVector<TocEntry> toc, qint64 size = 0) {
    OMFFile file;
    file.toc = std::move(toc);
    file.size = size;
    return file;
}

// Sets only label fields and leaves the TOC empty, so these files exercise the checks the reader
// makes before it looks at any entry.
OMFFile withLabel(qint64 size, quint32 tocOffset, quint32 tocSize, const char* signatureHex) {
    OMFFile file;
    file.size = size;
    file.tocOffsetField = tocOffset;
    file.tocSizeField = tocSize;
    file.signature = QByteArray::fromHex(signatureHex);
    return file;
}

// The plain memory source is enough for result checks; tests that count reads wrap it in a
// recording source instead.
QString read(const QByteArray& bytes) {
    MemoryByteSource memory(bytes.constData(), quint64(bytes.size()));
    return OMFReadProjectName(memory);
}

// kGood sets only the top bit of the first signature byte. kBad clears the top bits of the first
// and fourth bytes and sets every other bit, and the cases show only those two bits decide.
const char* const kGood = "8000000000000000";
const char* const kBad = "7fffff7fffffffff";

// The checks run in a fixed order, and the first one that fails names the result. First comes a
// size under 24 bytes, then the TOC range: 900 + 200 passes 1000, and 0xFFFFFFF0 + 0x30 overflows
// 32 bits, so both give "no TOC". Next is a TOC size that is not a multiple of 24 (100), and only
// then the signature. The last two cases pair a bad signature with an earlier failure to show the
// earlier message wins, and an empty TOC with a good signature gives an empty name.
TEST(OMFReader, ResultTextsInTheOrderOfTheTests) {
    const struct {
        const char* what;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"23 bytes", QByteArray(23, '\x80'), "~ No Project Name: File is too small"},
        {"24 bytes, empty TOC", withLabel(0, 0, 0, kGood).build(), ""},
        {"24 bytes, empty TOC, bad signature", withLabel(0, 0, 0, kBad).build(),
         "~ No Project Name: Bad Magic Bytes"},
        {"TOC past the end", withLabel(1000, 900, 200, kGood).build(), "~ No Project Name: no TOC"},
        {"TOC offset + size beyond 32 bits", withLabel(1000, 0xFFFFFFF0, 0x30, kGood).build(),
         "~ No Project Name: no TOC"},
        {"TOC size not a multiple of 24", withLabel(100000, 0, 100, kGood).build(),
         "~ No Project Name: file <24 bytes"},
        {"first signature byte set", withLabel(0, 0, 0, "8000000000000000").build(), ""},
        {"fourth signature byte set", withLabel(0, 0, 0, "0000008000000000").build(), ""},
        {"only other signature bytes set", withLabel(0, 0, 0, "7fffff7fffffffff").build(),
         "~ No Project Name: Bad Magic Bytes"},
        {"no TOC before a bad signature", withLabel(1000, 900, 200, kBad).build(),
         "~ No Project Name: no TOC"},
        {"a TOC size of 100 before a bad signature", withLabel(1000, 0, 100, kBad).build(),
         "~ No Project Name: file <24 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.bytes), c.expected);
    }
}

// The name comes from the first entry whose property and type match and whose object is the
// current project object. An entry with value kPJ makes its object the project object, object 0
// needs no marker, and one entry can both set the object and hold the name. The expected texts
// show the value's last byte is dropped: 11 bytes give "0123456789", length 4 gives three
// characters, and lengths 0 and 1 give nothing. Zero bytes inside the value are kept.
TEST(OMFReader, FollowsTheProjectObjectThroughTheTOC) {
    QByteArray value = "0123456789X";
    const struct {
        const char* what;
        OMFFile file;
        QByteArray expected;
    } cases[] = {
        {"the value of the project object",
         omf({entry(7, 1, 2, kPJ, 4, 1), entry(7, kProperty, kType, 2000, 11)}, 4000)
             .bytes(2000, value),
         "0123456789"},
        {"an immediate value",
         omf({entry(7, 1, 2, kPJ, 4, 1), entry(7, kProperty, kType, 0x44434241, 4, 1)}), "ABC"},
        {"another object's entry is ignored",
         omf({entry(7, 1, 2, kPJ, 4, 1), entry(8, kProperty, kType, 0x44434241, 4, 1)}), ""},
        {"a later marker changes the project object",
         omf({entry(7, 1, 2, kPJ, 4, 1), entry(9, kProperty, kType, 0x41414141, 4, 1),
              entry(9, 1, 2, kPJ, 4, 1), entry(7, kProperty, kType, 0x42424242, 4, 1),
              entry(9, kProperty, kType, 0x43434343, 4, 1)}),
         "CCC"},
        {"object 0 needs no marker", omf({entry(0, kProperty, kType, 0x44434241, 4, 1)}), "ABC"},
        {"the marker entry itself can match", omf({entry(5, kProperty, kType, kPJ, 4, 1)}), "_PJ"},
        {"the first match wins",
         omf({entry(0, kProperty, kType, 0x41414141, 3, 1),
              entry(0, kProperty, kType, 0x42424242, 3, 1)}),
         "AA"},
        {"property and type must both match",
         omf({entry(0, kProperty, 1, 0x41414141, 3, 1), entry(0, 1, kType, 0x41414141, 3, 1)}), ""},
        {"zero bytes are kept",
         omf({entry(0, kProperty, kType, 100, 9)}, 400).bytes(100, QByteArray("Pro\0ject\0", 9)),
         QByteArray("Pro\0ject", 8)},
        {"value length 1", omf({entry(0, kProperty, kType, 0x41414141, 1, 1)}), ""},
        {"value length 0", omf({entry(0, kProperty, kType, 0x41414141, 0, 1)}), ""},
        {"no matching entry", omf({entry(7, 1, 2, kPJ, 4, 1), entry(7, 1, kType, 0, 0)}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.file.build()), QString::fromLatin1(c.expected));
    }
}

// The probe has the same one-entry TOC as the later builds, so its size is theirs too. An offset 5
// bytes before the end yields just those 5 bytes, an offset past the end yields nothing, and a
// 0xFFFFFFFF length from offset 100 is clipped so that the last read asks for only size - 100
// bytes.
TEST(OMFReader, AValuePastTheEndGivesTheBytesTheFileHoldsThere) {
    OMFFile file = omf({entry(0, kProperty, kType, 0, 0)}, 1000);
    const QByteArray probe = file.build();
    const quint64 size = quint64(probe.size());

    file.toc = {entry(0, kProperty, kType, quint32(size - 5), 100)};
    const QByteArray tail = file.build();
    EXPECT_EQ(read(tail), QString::fromLatin1(tail.right(5)));

    file.toc = {entry(0, kProperty, kType, quint32(size + 10), 100)};
    EXPECT_EQ(read(file.build()), QString());

    // A length field of 4 GB asks for no more than the file holds.
    file.toc = {entry(0, kProperty, kType, 100, 0xFFFFFFFF)};
    const QByteArray huge = file.build();
    MemoryByteSource memory(huge.constData(), quint64(huge.size()));
    test::RecordingSource recording(memory);
    EXPECT_EQ(OMFReadProjectName(recording), QString::fromLatin1(huge.mid(100)));
    EXPECT_EQ(recording.reads.last().count, qint64(size - 100));
}

// The TOC is read in blocks of at most 2048 entries (2048 * 24 = 49152 bytes), and reading stops
// at the first match. With the match in the last of a million entries that is 1 label read,
// ceil(1000000 / 2048) = 489 block reads and 1 value read, 491 in all. Entry 2049 lies in the
// second block (entries 2048 to 4095), so that file takes 4 reads.
TEST(OMFReader, WalksAHugeTOCInBlocks) {
    constexpr int kEntries = 1000000;
    QVector<TocEntry> toc(kEntries, entry(3, 1, 2, 0, 0));
    toc[kEntries - 1] = entry(0, kProperty, kType, 0x44434241, 4, 1);
    const QByteArray last = omf(toc).build();
    // The last entry is set back to a filler so that in the second file only entry 2049 matches.
    toc[kEntries - 1] = entry(3, 1, 2, 0, 0);
    toc[2049] = entry(0, kProperty, kType, 0x45444342, 4, 1); // early in the second block
    const QByteArray second = omf(toc).build();

    const auto readsFor = [](const QByteArray& bytes, QString& name) {
        MemoryByteSource memory(bytes.constData(), quint64(bytes.size()));
        test::RecordingSource recording(memory);
        name = OMFReadProjectName(recording);
        return recording.reads;
    };
    QString name;
    const auto all = readsFor(last, name);
    EXPECT_EQ(name, QStringLiteral("ABC"));
    qint64 largest = 0;
    for (const auto& r : all)
        largest = std::max(largest, r.count);
    EXPECT_LE(largest, 2048 * 24);
    EXPECT_EQ(all.size(), 1 + (kEntries + 2047) / 2048 + 1); // label, blocks, value

    const auto early = readsFor(second, name);
    EXPECT_EQ(name, QStringLiteral("BCD"));
    EXPECT_EQ(early.size(), 4); // label, two blocks, value
}

// failFrom picks which read of the fixture file fails. Each failure must throw MediaReadError
// rather than fold into a "No Project Name" text, and the final plain read proves the file does
// hold the name.
TEST(OMFReader, AFailedReadIsAnError) {
    const QByteArray bytes = omfWithName("Spring Promo");
    MemoryByteSource memory(bytes.constData(), quint64(bytes.size()));
    for (int failFrom : {0, 1, 2}) { // the label, the TOC, the value
        SCOPED_TRACE(failFrom);
        test::FailingSource failing(memory, failFrom);
        EXPECT_THROW(OMFReadProjectName(failing), MediaReadError);
    }
    EXPECT_EQ(read(bytes), QStringLiteral("Spring Promo"));
}

// Missing files and an empty path give a text, while a folder and a named pipe throw.
TEST(OMFReader, MissingFilesFoldersAndFifosThroughThePath) {
    QTemporaryDir dir;
    // Zeroing the figures first makes the count of 5 below match this test's five calls: missing,
    // empty, folder, fifo and the real file.
    Profiling::clearForTests();
    EXPECT_EQ(OMFGetProjectName(dir.filePath(QStringLiteral("missing.omf"))),
              QStringLiteral("~ No Project Name: File does not exist"));
    EXPECT_EQ(OMFGetProjectName(QString()),
              QStringLiteral("~ No Project Name: File does not exist"));
    try {
        OMFGetProjectName(dir.path());
        ADD_FAILURE() << "a folder read as an OMF file";
    } catch (const MediaReadError& error) {
        EXPECT_EQ(error.reason(), QStringLiteral("cannot open the file: Is a directory"));
    }
    // A named pipe is never opened (opening it to read would wait for a writer).
    const QString fifo = dir.filePath(QStringLiteral("fifo.omf"));
    // Mode 0600 lets the test's own user open the pipe; ASSERT stops the test if it cannot be
    // made.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
        OMFGetProjectName(fifo);
        ADD_FAILURE() << "a named pipe read as an OMF file";
    } catch (const MediaReadError& error) {
        EXPECT_EQ(error.reason(),
                  QStringLiteral("cannot open the file: not a regular file (named pipe)"));
    }
    const QString path = dir.filePath(QStringLiteral("clip.omf"));
    ASSERT_TRUE(writeFile(path, omfWithName("Spring Promo")));
    EXPECT_EQ(OMFGetProjectName(path), QStringLiteral("Spring Promo"));
    // The profiling entry is ended on every way out, the error included.
    EXPECT_EQ(Profiling::figures(QStringLiteral("OMFGetProjectName")).count, 5);
    EXPECT_TRUE(Profiling::openOperations().isEmpty());
}

} // namespace
