/*
 * Records ASC MHL generations for a backup folder through HistoryFixture and checks what lands on
 * disk. That covers the numbered manifest, its hash actions, the chain file listing each manifest
 * with its C4 id, and the history and verification read back from them. Each record() call adds
 * one generation, so tests build on earlier calls to reach verified and failed actions, new hash
 * formats, paths a manifest cannot hold, numbering past stray manifests, a lost chain file and an
 * unreadable one. Manifests and chains are also checked against the schema with xmllint when it is
 * installed.
 */
#include "core/mhl/C4Id.h"
#include "core/mhl/ChainFile.h"
#include "core/mhl/HistoryFixture.h"
#include "core/mhl/HistoryReader.h"
#include "core/mhl/HistoryVerifier.h"
#include "core/mhl/ManifestReader.h"
#include "core/mhl/MhlTestTools.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::mhl;
using kv::test::MhlSchema;

namespace {

class GenerationWriterTest : public test::HistoryFixture {
protected:
    // A missing xmllint prints a note and returns without failing, so schema checks only take
    // effect where the tool is present.
    void expectValid(const QString& path, MhlSchema schema) {
        const test::SchemaCheck check = test::validateWithXmllint(path, schema);
        if (check.skipped) {
            std::printf(
                "xmllint is not installed: %s not validated (scripts/deps.sh installs it)\n",
                platform::toNative(path).constData());
            return;
        }
        EXPECT_TRUE(check.valid) << path.toStdString() << ":\n" << check.output.toStdString();
    }

    // Actions are collected entry by entry and, within an entry, in hash order, which is the order
    // of the expected lists below.
    QList<HashAction> actionsOf(const Manifest& manifest) {
        QList<HashAction> actions;
        for (const ManifestEntry& entry : manifest.entries)
            for (const RecordedHash& hash : entry.hashes)
                actions << hash.action;
        return actions;
    }
};

// The creation date keeps the local offset (14:03:09+02:00), while the manifest name carries the
// same instant in UTC as 120309Z, after the sequence 0001 and the folder name. All three files are
// recorded as original, and the xxh64 text is 16 characters, the hex of 64 bits. The chain lists
// sequence 1, the manifest's file name and the C4 id of its bytes.
TEST_F(GenerationWriterTest, TheFirstGenerationWritesAManifestAndAChainThatValidate) {
    const GenerationResult result = record(files);
    ASSERT_TRUE(result.written) << result.reason.toStdString();
    EXPECT_EQ(result.sequence, 1);
    const QString folder = root + QStringLiteral("ascmhl/");
    EXPECT_EQ(result.manifestPath,
              folder + QStringLiteral("0001_Backup Day 1_2024-05-01_120309Z.mhl"));
    EXPECT_EQ(actionsOf(result.manifest), QList<HashAction>(3, HashAction::Original));
    EXPECT_EQ(result.failedHashes, 0);

    const QByteArray manifest = bytesOf(result.manifestPath);
    for (const char* part : {
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
             "<hashlist xmlns=\"urn:ASC:MHL:v2.0\" version=\"2.0\">",
             "<creationdate>2024-05-01T14:03:09+02:00</creationdate>",
             "<hostname>edit-bay-3</hostname>",
             "<tool version=\"3.3\">Kelvara</tool>",
             "<process>transfer</process>",
             ">Alpha/clip1.mxf</path>",
             "<path size=\"3000\" lastmodificationdate=\"",
         })
        EXPECT_TRUE(manifest.contains(part)) << part << "\n" << manifest.constData();
    const QByteArray clip1 = result.manifest.entries[0].hashes[0].value.text;
    EXPECT_EQ(clip1.size(), 16);
    EXPECT_TRUE(manifest.contains("<xxh64 action=\"original\" hashdate=\""))
        << manifest.constData();
    EXPECT_TRUE(manifest.contains("\">" + clip1 + "</xxh64>"));

    const auto chain = readChain(bytesOf(chainFilePath(root)));
    ASSERT_TRUE(chain);
    EXPECT_EQ(*chain,
              (QList<ChainEntry>{{1, QStringLiteral("0001_Backup Day 1_2024-05-01_120309Z.mhl"),
                                  c4Id(manifest)}}));
    EXPECT_TRUE(bytesOf(chainFilePath(root))
                    .contains("<ascmhldirectory xmlns=\"urn:ASC:MHL:DIRECTORY:v2.0\">"));
    expectValid(result.manifestPath, MhlSchema::Manifest);
    expectValid(chainFilePath(root), MhlSchema::Chain);
}

TEST_F(GenerationWriterTest, ASecondGenerationVerifiesUnchangedFilesAndFailsAChangedOne) {
    const GenerationResult first = record(files);
    ASSERT_TRUE(first.written);
    const QByteArray firstChain = bytesOf(chainFilePath(root));
    // Changing the byte at 6000 in the second file makes its recorded hash stop matching.
    flipByte(root + files[1], 6000);

    // This time clip1 is hashed in XXH128 too: a format no generation recorded before.
    GenerationRequest request;
    request.root = root;
    // jobStart(90) places this job 90 minutes after the first, which the second manifest's name
    // shows as 133309Z against 120309Z.
    request.creator = {jobStart(90), QStringLiteral("edit-bay-3"), QStringLiteral("Kelvara"),
                       QStringLiteral("3.3")};
    request.files << hashed(files[0], {HashFormat::Xxh64, HashFormat::Xxh128}) << hashed(files[1])
                  << hashed(files[2]);
    const GenerationResult second = writeGeneration(request);
    ASSERT_TRUE(second.written) << second.reason.toStdString();
    EXPECT_EQ(second.sequence, 2);
    EXPECT_TRUE(second.manifestPath.endsWith(
        QStringLiteral("/ascmhl/0002_Backup Day 1_2024-05-01_133309Z.mhl")));
    // Hashes in schema order: xxh128 before xxh64.
    EXPECT_EQ(actionsOf(second.manifest),
              (QList<HashAction>{HashAction::Original, HashAction::Verified, HashAction::Failed,
                                 HashAction::Verified}));
    // Only the changed file's xxh64 counts as failed. clip1's new xxh128 is recorded as original,
    // once, rather than as a failure.
    EXPECT_EQ(second.failedHashes, 1);
    const QByteArray manifest = bytesOf(second.manifestPath);
    EXPECT_EQ(manifest.indexOf("<xxh128 action=\"original\""),
              manifest.lastIndexOf("<xxh128 action=\"original\""));
    EXPECT_LT(manifest.indexOf("<xxh128"), manifest.indexOf("<xxh64"));

    const auto chain = readChain(bytesOf(chainFilePath(root)));
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->size(), 2);
    // The first chain entry comes through unchanged, so a new generation only appends to the
    // chain.
    EXPECT_EQ(chain->first(), readChain(firstChain)->first());
    EXPECT_EQ(chain->last().sequence, 2);
    EXPECT_EQ(chain->last().c4, c4Id(manifest));
    expectValid(second.manifestPath, MhlSchema::Manifest);
    expectValid(chainFilePath(root), MhlSchema::Chain);

    // The failed hash recorded what was found: the file is still held to its first hash, so
    // a third generation fails it again and verification still finds it changed.
    const GenerationResult third = record({files[1]}, 180);
    ASSERT_TRUE(third.written);
    EXPECT_EQ(actionsOf(third.manifest), QList<HashAction>{HashAction::Failed});
    const History history = readHistory(root);
    EXPECT_TRUE(history.problems.isEmpty());
    EXPECT_EQ(history.generations.size(), 3);
    EXPECT_EQ(history.find(files[1])->hash(HashFormat::Xxh64),
              first.manifest.entries[1].hashes[0].value.text);
    // Verification checks the files on disk against that history: the first and third still match,
    // and the changed second file is HashFailed.
    VerifyRequest verify;
    verify.history = &history;
    const VerifyResult verified = verifyHistory(verify);
    ASSERT_EQ(verified.files.size(), 3);
    EXPECT_EQ(verified.files[0].status, FileVerdict::Status::Ok);
    EXPECT_EQ(verified.files[1].status, FileVerdict::Status::HashFailed);
    EXPECT_EQ(verified.files[2].status, FileVerdict::Status::Ok);
}

// With no files the manifest has no hashes element at all, and it must still pass the schema.
TEST_F(GenerationWriterTest, AnEmptyGenerationStillValidates) {
    const GenerationResult result = record({});
    ASSERT_TRUE(result.written);
    EXPECT_FALSE(bytesOf(result.manifestPath).contains("<hashes"));
    expectValid(result.manifestPath, MhlSchema::Manifest);
}

// The odd path mixes XML special characters, tab, newline, carriage return and characters beyond
// ASCII, and it must come back unchanged from the manifest. A name whose bytes are not UTF-8 and
// one with a bell control character cannot be stored. They are listed in unrecordable in the order
// given, and the manifest keeps just the other two entries.
TEST_F(GenerationWriterTest, PathsAManifestCannotHoldAreLeftOutAndOthersKeepEveryCharacter) {
    const QString odd = QStringLiteral("Alpha/a&b <c> \"d\" 'e'\tf\ng\rh \u00e9\U0001F3AC.mxf");
    tree.file(QStringLiteral("Backup Day 1/") + odd, "odd");
    const QString notUtf8 = QStringLiteral("Alpha/") + platform::fromNative("\xff\xfe.mxf");
    tree.file(QStringLiteral("Backup Day 1/") + notUtf8, "raw");
    const QString control = QStringLiteral("Alpha/bell\x07.mxf");
    tree.file(QStringLiteral("Backup Day 1/") + control, "bell");

    const GenerationResult result = record({odd, notUtf8, control, files[0]});
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.unrecordable, (QStringList{notUtf8, control}));
    expectValid(result.manifestPath, MhlSchema::Manifest);
    const auto manifest = readManifest(bytesOf(result.manifestPath));
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->entries.size(), 2);
    EXPECT_EQ(manifest->entries[0].path, odd);
    EXPECT_EQ(manifest->entries[1].path, files[0]);
}

// The stray 0002 manifest is not in the chain but still takes its number, so the new generation is
// 3 and the stray file keeps its bytes. The chain then lists 1 and 3, and the history reports no
// problem with the gap.
TEST_F(GenerationWriterTest, NumbersGoPastManifestsTheChainDoesNotListAndNeverReplaceOne) {
    ASSERT_TRUE(record({files[0]}).written);
    // A manifest left by a job that stopped before it could list it.
    const QString orphan =
        tree.file(QStringLiteral("Backup Day 1/ascmhl/0002_Backup Day 1_x.mhl"), "left over");
    const GenerationResult result = record({files[1]}, 5);
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.sequence, 3);
    EXPECT_EQ(bytesOf(orphan), "left over");
    const auto chain = readChain(bytesOf(chainFilePath(root)));
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->size(), 2);
    EXPECT_EQ(chain->last().sequence, 3);
    EXPECT_TRUE(readHistory(root).problems.isEmpty());
}

// After the chain file is deleted, the history is still found from the manifest itself. The next
// generation verifies against it, gets sequence 2, and writes a new chain holding both manifests,
// the first with the C4 id of its bytes on disk.
TEST_F(GenerationWriterTest, AHistoryWithoutAChainFileGetsOneListingItsManifests) {
    const GenerationResult first = record({files[0]});
    ASSERT_TRUE(first.written);
    ASSERT_EQ(::unlink(platform::toNative(chainFilePath(root)).constData()), 0);
    const History before = readHistory(root);
    EXPECT_TRUE(before.found);
    EXPECT_EQ(before.generations.size(), 1);

    const GenerationResult second = record({files[0]}, 5);
    ASSERT_TRUE(second.written);
    EXPECT_EQ(second.sequence, 2);
    EXPECT_EQ(second.manifest.entries[0].hashes[0].action, HashAction::Verified);
    const auto chain = readChain(bytesOf(chainFilePath(root)));
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->size(), 2);
    EXPECT_EQ(chain->first().c4, c4Id(bytesOf(first.manifestPath)));
    expectValid(chainFilePath(root), MhlSchema::Chain);
}

// A chain file that does not parse stops the generation before anything is written. written is
// false, errorPath names the chain, its bytes are untouched, and lastSequence stays 1 because no
// second manifest appears.
TEST_F(GenerationWriterTest, AChainFileThatCannotBeReadIsNeverReplaced) {
    ASSERT_TRUE(record({files[0]}).written);
    const QString chain = tree.file(QStringLiteral("Backup Day 1/ascmhl/ascmhl_chain.xml"),
                                    "<ascmhldirectory><hashlist");
    const GenerationResult result = record({files[1]}, 5);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.errorPath, chain);
    EXPECT_EQ(bytesOf(chain), "<ascmhldirectory><hashlist");
    EXPECT_EQ(readHistory(root).lastSequence, 1); // no second manifest either
}

} // namespace
