// The line a running job shows on a terminal.

#include "ProgressLine.h"

#include <gtest/gtest.h>

using kv::cli::durationText;
using kv::cli::ProgressFigures;
using kv::cli::progressLineText;

namespace {

// Builds the figures of a copy of 4 files totalling 400,000,000 bytes, with the fraction taken
// from the bytes copied; measured stays -1 unless a case gives the moment the rate was measured.
ProgressFigures copying(qint64 done, qint64 bytes, double seconds, double measured = -1) {
    ProgressFigures f;
    f.title = QStringLiteral("Copying files");
    f.done = done;
    f.total = 4;
    f.bytes = bytes;
    f.totalBytes = 400'000'000;
    f.fraction = double(bytes) / double(f.totalBytes);
    f.byteRate = true;
    f.seconds = seconds;
    f.measuredSeconds = measured;
    return f;
}

// Worked through for scanning: 0.25 done after 2 s means 8 s in all, so 0:06 left, and 3000 files
// in 2 s is 1500 files/s. Sizes are cut, not rounded, to two decimals, so 5,000,000 bytes read
// 4.76 MB and 400,000,000 read 381.46 MB.
TEST(ProgressLine, ShowsWhatIsKnownAndTheTimeLeftFromTheRate) {
    ProgressFigures finding;
    finding.title = QStringLiteral("Finding media folders");
    finding.done = 12;
    finding.unit = QStringLiteral("media folders");
    ProgressFigures scanning;
    scanning.title = QStringLiteral("Scanning media folders");
    scanning.done = 3000;
    scanning.bytes = 5'000'000;
    scanning.fraction = 0.25;
    scanning.seconds = 2;
    ProgressFigures moving;
    moving.title = QStringLiteral("Moving files offline");
    moving.done = 50;
    moving.total = 200;
    moving.fraction = 0.25;
    moving.seconds = 10;

    const struct {
        ProgressFigures figures;
        const char* expected;
    } cases[] = {
        {finding, "Finding media folders  12 media folders"},
        {scanning, "Scanning media folders 25%  3000 files  4.76 MB  1500 files/s  0:06 left"},
        {moving, "Moving files offline 25%  50/200 files  5 files/s  0:30 left"},
        // Under a second in: neither a rate nor a time.
        {copying(0, 1'000'000, 0.5), "Copying files 0%  0/4 files  976 KB of 381.46 MB"},
        {copying(1, 100'000'000, 2), "Copying files 25%  1/4 files  95.36 MB of 381.46 MB  "
                                     "47.68 MB/s  0:06 left"},
        // Measured at 2 s, shown at 3.5 s: the same rate, and the time left counts down.
        {copying(1, 100'000'000, 3.5, 2), "Copying files 25%  1/4 files  95.36 MB of 381.46 MB  "
                                          "47.68 MB/s  0:05 left"},
    };
    // A width of 200 leaves every expected line uncut.
    for (const auto& c : cases)
        EXPECT_EQ(progressLineText(c.figures, 200), QString::fromLatin1(c.expected));

    // The same figures as the first case, now 75 s in.
    ProgressFigures waiting = finding;
    waiting.seconds = 75;
    EXPECT_EQ(progressLineText(waiting, 200),
              "Finding media folders  12 media folders  1:15 elapsed")
        << "with nothing to measure the rest by, the time elapsed";
}

TEST(ProgressLine, IsCutToTheWidthAndDurationsReadAsClockTimes) {
    // At width 30 the line stops right after "1/4 files" and its two following spaces, exactly 30
    // characters; the spaces are kept.
    const QString line = progressLineText(copying(1, 100'000'000, 2), 30);
    EXPECT_EQ(line, QStringLiteral("Copying files 25%  1/4 files  "));
    // 750 s is 12 min 30 s and 3723 s is 1 h 2 min 3 s; the hours field shows up once the time
    // reaches an hour.
    EXPECT_EQ(durationText(7), "0:07");
    EXPECT_EQ(durationText(750), "12:30");
    EXPECT_EQ(durationText(3723), "1:02:03");
}

} // namespace
