/*
 * Tests the verifier's per-file verdicts, its progress reports and its cancellation. Each test
 * records a generation with the fixture, reads it back with readHistory, and runs verifyHistory
 * with a VerifyRequest whose progress callback and cancel flag the test supplies.
 */
#include "core/mhl/HistoryVerifier.h"
#include "core/mhl/HistoryFixture.h"
#include "core/mhl/HistoryReader.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::mhl;

namespace {

class HistoryVerifierTest : public test::HistoryFixture {};

// Five files, each with its own outcome: untouched, one byte flipped, deleted, rewritten one byte
// longer, and replaced by a folder of the same name.
TEST_F(HistoryVerifierTest, TellsEachFileOkMissingChangedInSizeFailedOrUnreadable) {
    tree.file(QStringLiteral("Backup Day 1/Beta/audio 2.mxf"), QByteArray(100, 'd'));
    tree.file(QStringLiteral("Backup Day 1/Beta/audio 3.mxf"), QByteArray(100, 'e'));
    const QStringList all =
        files + QStringList{QStringLiteral("Beta/audio 2.mxf"), QStringLiteral("Beta/audio 3.mxf")};
    const GenerationResult written = record(all);
    ASSERT_TRUE(written.written);

    flipByte(root + all[1], 0);
    ASSERT_EQ(::unlink(platform::toNative(root + all[2]).constData()), 0);
    tree.file(QStringLiteral("Backup Day 1/") + all[3], QByteArray(101, 'd'));
    ASSERT_EQ(::unlink(platform::toNative(root + all[4]).constData()), 0);
    // A folder in a file's place gives Unreadable, not Missing.
    tree.folder(QStringLiteral("Backup Day 1/") + all[4]);

    const History history = readHistory(root);
    VerifyRequest request;
    request.history = &history;
    QList<VerifyProgress> progress;
    request.progress = [&](const VerifyProgress& p) { progress << p; };
    const VerifyResult result = verifyHistory(request);
    EXPECT_FALSE(result.cancelled);
    ASSERT_EQ(result.files.size(), 5);
    const FileVerdict::Status expected[] = {
        FileVerdict::Status::Ok, FileVerdict::Status::HashFailed, FileVerdict::Status::Missing,
        FileVerdict::Status::SizeChanged, FileVerdict::Status::Unreadable};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(result.files[i].path, all[i]);
        EXPECT_EQ(result.files[i].status, expected[i]) << all[i].toStdString();
    }
    const FileVerdict& failed = result.files[1];
    EXPECT_EQ(failed.format, HashFormat::Xxh64);
    EXPECT_EQ(failed.recorded, written.manifest.entries[1].hashes[0].value.text);
    EXPECT_NE(failed.found, failed.recorded);
    // A deleted file's verdict carries errno ENOENT.
    EXPECT_EQ(result.files[2].error, ENOENT);
    EXPECT_EQ(result.files[3].recordedSize, 100);
    EXPECT_EQ(result.files[3].foundSize, 101);
    EXPECT_FALSE(result.allMatch(history));

    // The last report counts all five recorded sizes as done, the missing and unreadable files
    // included, so bytesDone reaches bytesTotal.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().filesDone, 5);
    EXPECT_EQ(progress.last().filesTotal, 5);
    EXPECT_EQ(progress.last().bytesTotal, 5000 + 7000 + 3000 + 100 + 100);
    EXPECT_EQ(progress.last().bytesDone, progress.last().bytesTotal);
}

TEST_F(HistoryVerifierTest, StopsAtTheNextChunkWhenCancelled) {
    ASSERT_TRUE(record(files).written);
    const History history = readHistory(root);
    std::atomic_bool cancel{false};
    VerifyRequest request;
    request.history = &history;
    // With 1000-byte chunks, clip1's 5000 bytes finish at 5000, and clip2's first chunk brings
    // bytesDone to 6000, which sets the flag; the verifier stops before clip2's next chunk.
    request.chunkSize = 1000;
    request.cancelFlag = &cancel;
    request.progress = [&](const VerifyProgress& p) {
        if (p.bytesDone >= 6000)
            cancel = true;
    };
    const VerifyResult result = verifyHistory(request);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.files.size(), 1); // clip1 done; clip2 stopped after its first chunk
    EXPECT_FALSE(result.allMatch(history));
}

} // namespace
