/*
 * Runs kelvara-cli verify on a backup folder whose history was written through the core's file
 * hasher and ASC MHL generation writer. The fixture makes three 4000-byte files, hashes each, and
 * records its first hash as the original in one generation. It keeps the writer's result in
 * written, so a test can alter the manifest at its path. Each test then changes the folder or the
 * manifest and checks standard output, standard error and the exit status. The status is 0 when
 * everything matches, 1 when a file or the manifest differs, and 2 for a folder without history or
 * for bad usage.
 */
#include "core/mhl/FileHasher.h"
#include "core/mhl/GenerationWriter.h"
#include "core/platform/NativePath.h"
#include "support/CliRun.h"
#include "support/FileBytes.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kv;
using kv::test::runCli;
using kv::test::TempTree;

namespace {

// A backup folder with a recorded history of its three files.
class VerifyCommandTest : public ::testing::Test {
protected:
    VerifyCommandTest() {
        root = tree.folder(QStringLiteral("Backup"));
        for (const QString& name : names)
            tree.file(QStringLiteral("Backup/") + name, QByteArray(4000, name[0].toLatin1()));
        mhl::GenerationRequest request;
        request.root = root;
        // The "host" written here is the text that the manifest test later alters.
        request.creator = {QDateTime::currentDateTime(), QStringLiteral("host"),
                           QStringLiteral("Kelvara"), QStringLiteral("3.3")};
        for (const QString& name : names) {
            mhl::FileHashRequest hashing;
            hashing.path = root + name;
            const mhl::FileHashResult hashed = mhl::hashFile(hashing);
            // The entry keeps the relative name, size and modification time, with the first hash
            // marked as the original.
            request.files << mhl::ManifestEntry{
                name,
                hashed.size,
                hashed.lastModified,
                {{hashed.hashes[0], mhl::HashAction::Original, QDateTime::currentDateTime()}}};
        }
        written = mhl::writeGeneration(request);
        EXPECT_TRUE(written.written);
    }

    QByteArray native(const QString& relative) const { return platform::toNative(root + relative); }

    // The tab in the third name shows up as a backslash and t in verify's output.
    const QStringList names = {QStringLiteral("A/clip1.mxf"), QStringLiteral("A/clip2.mxf"),
                               QStringLiteral("B/tab\there.mxf")};
    TempTree tree;
    QString root;
    mhl::GenerationResult written;
};

TEST_F(VerifyCommandTest, ACleanBackupMatchesAndExitsZero) {
    const auto result = runCli({"verify", platform::toNative(root)});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(result.err, QByteArray());
    // The summary counts files, generations and each kind of result, with every problem count at
    // zero.
    EXPECT_EQ(result.out, "verified 3 files of 1 generations: 3 ok, 0 missing, 0 size changed, 0 "
                          "hash failed, 0 unreadable, 0 history problems\n");
}

TEST_F(VerifyCommandTest, NamesTheFileWithAFlippedByteAndAMissingOneAndExitsOne) {
    // Offset 1234 lies inside the 4000-byte file, so its size is unchanged and only its hash
    // fails.
    ASSERT_TRUE(test::flipByte(root + names[1], 1234));
    ASSERT_EQ(::unlink(native(names[2]).constData()), 0);
    const auto result = runCli({"verify", platform::toNative(root)});
    EXPECT_EQ(result.exitCode, 1);
    // Problems come one per line, the kind and then the path, before the summary.
    EXPECT_EQ(result.out, "hash failed\t" + native(names[1]) + "\nmissing\t" +
                              native(QStringLiteral("B/tab\\there.mxf")) +
                              "\nverified 3 files of 1 generations: 1 ok, 1 missing, 0 size "
                              "changed, 1 hash failed, 0 unreadable, 0 history problems\n");
}

// "<hostname>" is 10 characters, so the offset below lands on the first letter of host.
TEST_F(VerifyCommandTest, AChangedManifestIsReportedEvenWhenEveryFileMatches) {
    // "host" becomes "Host": still well-formed, with another C4 id than the chain lists.
    ASSERT_TRUE(test::flipByte(
        written.manifestPath, test::contents(written.manifestPath).indexOf("<hostname>host") + 10));
    const auto result = runCli({"verify", platform::toNative(root)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.startsWith("manifest changed\t" +
                                      platform::toNative(written.manifestPath) + '\n'))
        << result.out.constData();
    // Standard error explains the mismatch with the generation chain.
    EXPECT_TRUE(result.err.contains("the chain lists")) << result.err.constData();
}

TEST_F(VerifyCommandTest, AFolderWithoutHistoryOrBadUsageExitsTwo) {
    tree.file(QStringLiteral("Plain/a.mxf"), "a");
    // The path keeps its trailing slash, so the message reads it followed directly by ascmhl/.
    const QByteArray plain = platform::toNative(tree.path(QStringLiteral("Plain/")));
    const struct {
        QList<QByteArray> args;
        QByteArray err;
    } cases[] = {
        {{"verify", plain},
         "kelvara-cli verify: no ASC MHL history in " + plain + " (no manifest in " + plain +
             "ascmhl/)\n"},
        {{"verify", plain + "a.mxf"}, "kelvara-cli verify: not a folder: " + plain + "a.mxf\n"},
        {{"verify"}, "usage: kelvara-cli verify DIR\n"},
        {{"verify", plain, plain}, "usage: kelvara-cli verify DIR\n"},
        {{"verify", "--deep", plain},
         "kelvara-cli verify: unknown option '--deep'\nusage: kelvara-cli verify DIR\n"},
    };
    // Every case exits 2, prints nothing on standard output, and prints exactly the given standard
    // error.
    for (const auto& c : cases) {
        const auto result = runCli(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.args.join(' ').constData();
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, QByteArray());
    }
}

} // namespace
