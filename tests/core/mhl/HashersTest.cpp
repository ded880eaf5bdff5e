/*
 * Checks the hashers against known digests and checks that results do not depend on how the input
 * is split. It also checks that C4 ids agree with an independent Python computation. FileHasher
 * must read files in chunks with progress and cancellation and must tell missing paths from
 * unreadable ones, and MultiHasher must keep one hasher per format. Inputs come from
 * sanityBuffer's fixed byte sequence, so a length alone picks each test vector.
 */
#include "core/mhl/C4Id.h"
#include "core/mhl/FileHasher.h"
#include "core/mhl/Hasher.h"
#include "core/mhl/MhlTestTools.h"
#include "core/mhl/MultiHasher.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace kv;
using namespace kv::mhl;

namespace {

// xxHash's own sanity buffer: byte i is the top byte of PRIME32 * PRIME64^i.
QByteArray sanityBuffer(qsizetype length) {
    QByteArray buffer(length, '\0');
    quint64 generator = 2654435761U;
    for (qsizetype i = 0; i < length; ++i) {
        buffer[i] = char(generator >> 56);
        // The multiplication wraps modulo 2^64 in quint64, so the sequence is the same on every
        // platform.
        generator *= 11400714785074694797ULL;
    }
    return buffer;
}

// A fresh hasher is fed the whole input in one update, and its result is the hex text the tables
// compare against.
QByteArray hashOf(HashFormat format, const QByteArray& bytes) {
    const auto hasher = Hasher::create(format);
    hasher->update(bytes);
    return hasher->result();
}

// The published test vectors of xxHash (its sanity check, seed 0), as the hex of the canonical
// big-endian form; and the well-known digests of "abc".
TEST(Hashers, GiveThePublishedVectorsInTheirCanonicalHex) {
    const struct {
        HashFormat format;
        qsizetype length; // of the sanity buffer; -1: "abc"
        const char* hex;
    } cases[] = {
        {HashFormat::Xxh64, 0, "ef46db3751d8e999"},
        {HashFormat::Xxh64, 1, "e934a84adb052768"},
        {HashFormat::Xxh64, 4, "9136a0dca57457ee"},
        {HashFormat::Xxh64, 14, "8282dcc4994e35c8"},
        {HashFormat::Xxh64, 222, "b641ae8cb691c174"},
        {HashFormat::Xxh3, 0, "2d06800538d394c2"},
        {HashFormat::Xxh3, 1, "c44bdff4074eecdb"},
        {HashFormat::Xxh3, 6, "27b56a84cd2d7325"},
        {HashFormat::Xxh3, 24, "a3fe70bf9d3510eb"},
        {HashFormat::Xxh3, 2048, "dd59e2c3a5f038e0"},
        {HashFormat::Xxh3, 2367, "cb37aeb9e5d361ed"},
        {HashFormat::Xxh128, 0, "99aa06d3014798d86001c324468d497f"},
        {HashFormat::Xxh128, 1, "a6cd5e9392000f6ac44bdff4074eecdb"},
        {HashFormat::Xxh128, 6, "082afe0b8162d12a3e7039bdda43cfc6"},
        {HashFormat::Xxh128, 12, "6e3efd8fc7802b18061a192713f69ad9"},
        {HashFormat::Xxh128, 48, "a002ac4e5478227ef942219aed80f67b"},
        {HashFormat::Xxh128, 81, "4952f58181ab00425e8bafb9f95fb803"},
        {HashFormat::Md5, -1, "900150983cd24fb0d6963f7d28e17f72"},
        {HashFormat::Sha1, -1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    };
    for (const auto& c : cases) {
        const QByteArray input = c.length < 0 ? QByteArray("abc") : sanityBuffer(c.length);
        EXPECT_EQ(hashOf(c.format, input), QByteArray(c.hex))
            << formatName(c.format) << " of " << c.length << " bytes";
    }
}

// Every format gets the same 70000 bytes in pieces of 1, 7, 4096 and 65537 bytes, with the last
// piece clipped to what is left (65537, then 4463). Each result must match the one-shot digest, so
// partial blocks must carry over between updates.
TEST(Hashers, GiveTheSameResultFedInPiecesOfAnySize) {
    const QByteArray input = sanityBuffer(70000);
    for (const HashFormat format : allFormats()) {
        const QByteArray whole = hashOf(format, input);
        for (const qsizetype piece : {1, 7, 4096, 65537}) {
            const auto hasher = Hasher::create(format);
            for (qsizetype at = 0; at < input.size(); at += piece)
                hasher->update(input.constData() + at, std::min(piece, input.size() - at));
            EXPECT_EQ(hasher->result(), whole) << formatName(format) << " in pieces of " << piece;
        }
    }
}

// An empty answer from the Python helper means python3 is missing, and the whole test is skipped.
// The inputs cover empty, short, 1000 bytes and a single zero byte; each id is 90 characters, and
// the C4 hasher must give the same id as c4Id.
TEST(C4Id, MatchesTheIdPythonWorksOutOnItsOwn) {
    const QList<QByteArray> inputs = {QByteArray(), "foo", sanityBuffer(1000), QByteArray(1, '\0')};
    for (const QByteArray& input : inputs) {
        const QByteArray expected = test::c4IdByPython(input);
        if (expected.isEmpty())
            GTEST_SKIP() << "python3 is not installed: skipped (scripts/deps.sh installs it)";
        const QByteArray id = c4Id(input);
        EXPECT_EQ(id, expected) << input.size() << " bytes";
        EXPECT_EQ(id.size(), 90);
        EXPECT_EQ(hashOf(HashFormat::C4, input), id);
    }
}

// The 300001-byte file is hashed with chunks of 1024 bytes, exactly the file size, and 4 MiB.
// Progress fires once per chunk, so 293, 1 and 1 times, and its last value is the file size, so it
// reports the running total. Hashes come back in the requested order and must equal the in-memory
// digests.
TEST(FileHasher, HashesAFileInChunksAsInMemoryAndInEveryFormatAtOnce) {
    test::TempTree tree;
    const QByteArray content = sanityBuffer(300001);
    const QString path = tree.file(QStringLiteral("clip.mxf"), content);
    const QList<HashFormat> formats = {HashFormat::Xxh64, HashFormat::Xxh128, HashFormat::Md5,
                                       HashFormat::C4};
    for (const qint64 chunk : {qint64(1) << 10, qint64(300001), qint64(4) << 20}) {
        FileHashRequest request;
        request.path = path;
        request.formats = formats;
        request.chunkSize = chunk;
        QList<qint64> progress;
        request.progress = [&](qint64 bytes) { progress << bytes; };
        const FileHashResult result = hashFile(request);
        ASSERT_EQ(result.status, FileHashResult::Status::Hashed);
        EXPECT_EQ(result.size, content.size());
        ASSERT_EQ(result.hashes.size(), formats.size());
        for (qsizetype i = 0; i < formats.size(); ++i)
            EXPECT_EQ(result.hashes[i], (HashValue{formats[i], hashOf(formats[i], content)}))
                << formatName(formats[i]) << " in chunks of " << chunk;
        EXPECT_EQ(progress.size(), (content.size() + chunk - 1) / chunk);
        EXPECT_EQ(progress.last(), content.size());
        EXPECT_TRUE(result.lastModified.isValid());
    }
}

// A missing file and a path through a regular file (ENOTDIR) both count as missing, while a folder
// is unreadable with EISDIR; the errno is kept in result.error. With 5000 bytes in 1000-byte
// chunks, the flag is set during the second progress call and checked before the next chunk, so
// the result is Cancelled after two.
TEST(FileHasher, TellsMissingAndUnreadableFilesApartAndStopsWhenCancelled) {
    test::TempTree tree;
    const QString file = tree.file(QStringLiteral("a.mxf"), sanityBuffer(5000));
    tree.folder(QStringLiteral("folder"));
    const struct {
        QString path;
        FileHashResult::Status status;
        int error;
    } cases[] = {
        {tree.path(QStringLiteral("gone.mxf")), FileHashResult::Status::Missing, ENOENT},
        {tree.path(QStringLiteral("a.mxf/x")), FileHashResult::Status::Missing, ENOTDIR},
        {tree.path(QStringLiteral("folder")), FileHashResult::Status::Unreadable, EISDIR},
    };
    for (const auto& c : cases) {
        FileHashRequest request;
        request.path = c.path;
        const FileHashResult result = hashFile(request);
        EXPECT_EQ(result.status, c.status) << c.path.toStdString();
        EXPECT_EQ(result.error, c.error) << c.path.toStdString();
    }

    // Cancelled between chunks: after the second one, by the flag.
    std::atomic_bool cancel{false};
    FileHashRequest request;
    request.path = file;
    request.chunkSize = 1000;
    request.cancelFlag = &cancel;
    int chunks = 0;
    request.progress = [&](qint64) {
        if (++chunks == 2)
            cancel = true;
    };
    EXPECT_EQ(hashFile(request).status, FileHashResult::Status::Cancelled);
    EXPECT_EQ(chunks, 2);
}

// The repeated Sha1 is dropped, leaving two results in first-seen order, each equal to hashing
// "abc" on its own.
TEST(MultiHasher, HashesEachFormatOnceInTheOrderGiven) {
    MultiHasher hasher({HashFormat::Sha1, HashFormat::Xxh64, HashFormat::Sha1});
    hasher.update("abc", 3);
    const QList<HashValue> results = hasher.results();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0], (HashValue{HashFormat::Sha1, hashOf(HashFormat::Sha1, "abc")}));
    EXPECT_EQ(results[1], (HashValue{HashFormat::Xxh64, hashOf(HashFormat::Xxh64, "abc")}));
}

} // namespace
