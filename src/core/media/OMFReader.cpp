/*
 * Finds an OMF file's project name by reading the 24-byte label at the end of the file. It first
 * checks that the label's TOC lies inside the file and holds a whole number of entries, then walks
 * the TOC in blocks of up to 2048 entries. An entry carrying the project marker sets the current
 * project object, and the first entry of that object with the project property and type gives the
 * name's position and length. All reads go through a ByteSource, so the walk works on a file or on
 * memory; OMFGetProjectName only opens the path and maps its open status.
 */
#include "core/media/OMFReader.h"

#include "core/base/Profiling.h"
#include "core/media/FileByteSource.h"
#include "core/media/MediaReadError.h"
#include "core/media/OMFLayout.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace kv::FileUtilities {

namespace {

using namespace kv::OMFLayout;

// The TOC is read this many entries at a time, so that a huge one is never held whole.
constexpr quint64 kEntriesPerBlock = 2048;

// Going through unsigned char keeps bytes at or above 0x80 from sign-extending; for example, the
// bytes 0x78 0x56 0x34 0x12 give 0x12345678.
quint32 u32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

quint16 u16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint16(b[0] | b[1] << 8);
}

// Adds the source's own error text to the message when it has one.
[[noreturn]] void failedRead(const ByteSource& source) {
    const QString why = source.errorText();
    throw MediaReadError(why.isEmpty() ? QStringLiteral("cannot read the file")
                                       : QStringLiteral("cannot read the file: ") + why);
}

// Reads bytes the file's length says are there; a short read means the file changed.
void readExactly(ByteSource& source, quint64 at, char* buffer, qint64 count) {
    const qint64 got = source.readAt(at, buffer, count);
    // A negative count is a failed read; a count that is not negative but short means the bytes
    // were not there.
    if (got < 0)
        failedRead(source);
    if (got < count)
        throw MediaReadError(QStringLiteral("the file ended early"));
}

// Up to `count` bytes at `at`: as many as the file holds there, none past its end.
QString valueAt(ByteSource& source, quint64 at, quint64 count) {
    const quint64 fileSize = source.size();
    // The count is clamped to the file. For example, at 1000 with count 50 in a 1010-byte file
    // reads 10 bytes; a position at or past the end reads none and gives an empty name.
    count = at < fileSize ? std::min(count, fileSize - at) : 0;
    QByteArray value(qsizetype(count), Qt::Uninitialized);
    const qint64 got = source.readAt(at, value.data(), qint64(count));
    if (got < 0)
        failedRead(source);
    // Keeps only the bytes actually read, each becoming one Latin-1 character.
    value.truncate(got);
    return QString::fromLatin1(value);
}

} // namespace

QString OMFReadProjectName(ByteSource& source) {
    const quint64 fileSize = source.size();
    if (fileSize < quint64(kLabelSize))
        return QStringLiteral("~ No Project Name: File is too small");

    char label[kLabelSize];
    // The label is the last kLabelSize bytes; a short or failed read here throws rather than
    // returning a placeholder.
    readExactly(source, fileSize - kLabelSize, label, kLabelSize);
    const quint64 tocOffset = u32(label + kLabelTocOffset);
    const quint64 tocSize = u32(label + kLabelTocSize);
    // Both fields are 32-bit; their sum is taken in 64 bits, so it cannot wrap.
    if (fileSize < tocOffset + tocSize)
        return QStringLiteral("~ No Project Name: no TOC");
    if (tocSize % kEntrySize != 0)
        return QStringLiteral("~ No Project Name: file <24 bytes");
    const auto signature = reinterpret_cast<const unsigned char*>(label + kLabelSignature);
    // Rejected only when neither the first nor the fourth byte has its high bit set; either one
    // set passes.
    if (signature[0] < 0x80 && signature[3] < 0x80)
        return QStringLiteral("~ No Project Name: Bad Magic Bytes");

    const quint64 entries = tocSize / kEntrySize;
    // Sized for at most 2048 entries, and no more than the TOC holds. An empty TOC allocates
    // nothing, skips the loop and returns an empty name.
    std::vector<char> block(std::min(entries, kEntriesPerBlock) * kEntrySize);
    quint32 projectObject = 0;
    for (quint64 first = 0; first < entries; first += kEntriesPerBlock) {
        const quint64 count = std::min(kEntriesPerBlock, entries - first);
        const quint64 blockAt = tocOffset + first * kEntrySize;
        readExactly(source, blockAt, block.data(), qint64(count * kEntrySize));
        for (quint64 k = 0; k < count; ++k) {
            const char* entry = block.data() + k * kEntrySize;
            const quint32 object = u32(entry + kEntryObject);
            // A marker entry switches the project object for itself and every entry after it,
            // across blocks.
            if (u32(entry + kEntryValueOffset) == kProjectMarker)
                projectObject = object;
            if (object != projectObject || u32(entry + kEntryProperty) != kProjectProperty ||
                u32(entry + kEntryType) != kProjectType)
                continue;
            // An immediate value lives in the entry's own value-offset field, so its file position
            // is that field's place in the TOC; otherwise the field holds the name's file offset.
            const quint64 at = u16(entry + kEntryFlags) == kImmediateValue
                                   ? blockAt + k * kEntrySize + kEntryValueOffset
                                   : u32(entry + kEntryValueOffset);
            const quint32 length = u32(entry + kEntryValueLength);
            // One byte less than the stored length is read; for example, a length of 9 reads 8
            // bytes, and lengths 0 and 1 give an empty name. The first match ends the walk.
            return valueAt(source, at, length > 1 ? length - 1 : 0);
        }
    }
    return QString();
}

QString OMFGetProjectName(const QString& path) {
    Profiling::Scope profile(QStringLiteral("OMFGetProjectName"));
    FileByteSource file;
    // Only Missing gives a placeholder; every other status that did not open throws.
    switch (file.open(path)) {
    case FileByteSource::Status::Missing:
        return QStringLiteral("~ No Project Name: File does not exist");
    case FileByteSource::Status::Directory:
    case FileByteSource::Status::NotRegular:
    case FileByteSource::Status::Failed:
        throw MediaReadError(QStringLiteral("cannot open the file: ") + file.errorText());
    case FileByteSource::Status::Opened:
        break;
    }
    return OMFReadProjectName(file);
}

} // namespace kv::FileUtilities
