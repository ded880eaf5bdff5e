#pragma once

#include <QString>

namespace kv::cli {

// What a running job has done, as the progress line on a terminal shows it. A figure that
// is not known is negative.
struct ProgressFigures {
    QString title;                          // "Copying files"
    qint64 done = -1;                       // items done
    qint64 total = -1;                      // items in all
    QString unit = QStringLiteral("files"); // what the items are
    qint64 bytes = -1;                      // bytes done
    qint64 totalBytes = -1;                 // bytes in all
    double fraction = -1;                   // of the whole job, from 0 to 1
    bool byteRate = false;                  // the rate in bytes a second, not items
    double seconds = 0;                     // since the job started
    // When the figures above last changed, in seconds since the job started: the rate and the
    // time left are measured then, and the time left counts down from there. Negative: now.
    double measuredSeconds = -1;
};

// The progress line: the title, the percent, the items and bytes done of all, the rate and
// the time left (or, while that is not known, the time elapsed), as far as they are known,
// cut to `width` columns. The rate and the time left show once the figures were measured a
// second or more into the job, the time left once something is done.
//   "Copying files 42%  3/10 files  1.2 GB of 3 GB  85.3 MB/s  0:21 left"
QString progressLineText(const ProgressFigures& figures, int width);

// A duration in whole seconds as "0:07", "12:30" or "1:02:03".
QString durationText(qint64 seconds);

} // namespace kv::cli
