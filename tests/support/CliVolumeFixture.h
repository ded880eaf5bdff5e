#pragma once

// A temporary volume with media files whose checksums are kept, for tests that run
// kelvara-cli's moves and copies over it and follow each file byte for byte. Header-only:
// KELVARA_CLI_PATH is defined for each test executable.

#include "core/platform/NativePath.h"
#include "support/CliPreferences.h"
#include "support/CliRun.h"
#include "support/FileBytes.h"
#include "support/JobLogs.h"
#include "support/TempTree.h"
#include "testmedia/MediaFixtures.h"

#include <map>

#include <gtest/gtest.h>

namespace kv::test {

class CliVolumeFixture : public ::testing::Test {
protected:
    // A media file of `project` with `extra` bytes of noise after its header.
    void add(const QString& relative, const QByteArray& project, qsizetype extra,
             quint32 noiseSeed) {
        vol.file(relative, MediaFixtures::mxfWithName(project) + noise(extra, noiseSeed));
        sums[relative] = checksum(vol.path(relative));
    }
    // kelvara-cli COMMAND VOLUME ARGS...: the volume is the command's first argument.
    CliResult cli(const QList<QByteArray>& args, const QList<QByteArray>& wrapper = {}) {
        QList<QByteArray> all{args.first(), platform::toNative(vol.root())};
        all += args.mid(1);
        return runCli(all, wrapper);
    }
    // The file that started at `relative` is now at `now`, byte for byte.
    void expectAt(const QString& relative, const QString& now) {
        EXPECT_EQ(checksum(vol.path(now)), sums[relative]) << now.toStdString();
    }

    CliPreferences prefs;
    JobLogs logs;
    TempTree vol;
    std::map<QString, QByteArray> sums;
    const QString offline = QStringLiteral("Kelvara Offline/Avid MediaFiles/MXF/");
};

} // namespace kv::test
