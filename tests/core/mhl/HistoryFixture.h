#pragma once

// A backup folder with a few media files, and the steps a verified backup takes on it: hash
// each file as the copy engine does, then record a generation.

#include "core/mhl/FileHasher.h"
#include "core/mhl/GenerationWriter.h"
#include "core/mhl/HistoryPath.h"
#include "support/FileBytes.h"
#include "support/TempTree.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kv::test {

class HistoryFixture : public ::testing::Test {
protected:
    HistoryFixture() {
        root = tree.folder(QStringLiteral("Backup Day 1"));
        tree.file(QStringLiteral("Backup Day 1/Alpha/clip1.mxf"), QByteArray(5000, 'a'));
        tree.file(QStringLiteral("Backup Day 1/Alpha/clip2.mxf"), QByteArray(7000, 'b'));
        tree.file(QStringLiteral("Backup Day 1/Beta/audio 1.mxf"), QByteArray(3000, 'c'));
    }

    const QStringList files = {QStringLiteral("Alpha/clip1.mxf"), QStringLiteral("Alpha/clip2.mxf"),
                               QStringLiteral("Beta/audio 1.mxf")};

    // A job's start: 14:03:09 at UTC+2 on 1 May 2024, plus some minutes.
    static QDateTime jobStart(int minutes = 0) {
        return QDateTime(QDate(2024, 5, 1), QTime(14, 3, 9), QTimeZone(2 * 3600))
            .addSecs(minutes * 60);
    }

    // The entry of a file hashed now in the formats, as the copy engine hands it over.
    mhl::ManifestEntry hashed(const QString& relative,
                              const QList<mhl::HashFormat>& formats = {mhl::HashFormat::Xxh64}) {
        mhl::FileHashRequest request;
        request.path = root + relative;
        request.formats = formats;
        const mhl::FileHashResult result = mhl::hashFile(request);
        EXPECT_EQ(result.status, mhl::FileHashResult::Status::Hashed) << relative.toStdString();
        mhl::ManifestEntry entry;
        entry.path = relative;
        entry.size = result.size;
        entry.lastModified = result.lastModified;
        for (const mhl::HashValue& value : result.hashes)
            entry.hashes << mhl::RecordedHash{value, mhl::HashAction::Original,
                                              QDateTime::currentDateTime()};
        return entry;
    }

    mhl::GenerationResult record(const QStringList& paths, int minutes = 0,
                                 const QList<mhl::HashFormat>& formats = {mhl::HashFormat::Xxh64}) {
        mhl::GenerationRequest request;
        request.root = root;
        request.creator = {jobStart(minutes), QStringLiteral("edit-bay-3"),
                           QStringLiteral("Kelvara"), QStringLiteral("3.3")};
        for (const QString& path : paths)
            request.files << hashed(path, formats);
        return mhl::writeGeneration(request);
    }

    static QByteArray bytesOf(const QString& path) { return contents(path); }

    static void flipByte(const QString& path, qint64 offset) {
        ASSERT_TRUE(test::flipByte(path, offset)) << path.toStdString();
    }

    TempTree tree;
    QString root;
};

} // namespace kv::test
