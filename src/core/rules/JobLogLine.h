#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kv {

// One line of a job log: a file a move or copy job handled, and how that ended. The log is
// TAB-separated text with a header line; paths hold the bytes of the names on disk, escaped
// as escapedTabField escapes them.
struct JobLogLine {
    QString time;        // when the file was done: ISO 8601 with milliseconds and the offset
    QString action;      // kMove, kCopy or kVerify
    QString source;      // the file's path before the job
    QString destination; // where it went (empty when it went nowhere)
    qint64 bytes = -1;   // its size; -1 unknown
    QString result;      // kOk, or the console line of its failure

    static constexpr const char* kMove = "move";     // moved (a rename)
    static constexpr const char* kCopy = "copy";     // copied
    static constexpr const char* kVerify = "verify"; // already backed up: its copy re-verified
    static constexpr const char* kOk = "ok";

    // "time\taction\tsource\tdestination\tbytes\tresult\n"
    static QByteArray header();
    // The line, ending with a line feed.
    QByteArray text() const;
    // A line of a log, without its line feed; empty for the header and for a line that is
    // not one of a log's (too few fields, a size that is no number).
    static std::optional<JobLogLine> parse(const QByteArray& line);

    bool ok() const { return result == QLatin1String(kOk); }
};

} // namespace kv
