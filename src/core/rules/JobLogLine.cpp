/*
 * Writes and reads one TAB-separated job log line. Each text field is turned into native bytes and
 * escaped with escapedTabField, and parse undoes text field by field.
 */
#include "core/rules/JobLogLine.h"

#include "core/platform/NativePath.h"
#include "core/rules/TabFields.h"

#include <QList>

namespace kv {

namespace {

QByteArray field(const QString& text) {
    return escapedTabField(platform::toNative(text));
}

QString unfield(const QByteArray& bytes) {
    return platform::fromNative(unescapedTabField(bytes));
}

} // namespace

QByteArray JobLogLine::header() {
    return "time\taction\tsource\tdestination\tbytes\tresult\n";
}

QByteArray JobLogLine::text() const {
    QByteArray line;
    line.reserve(64 + source.size() + destination.size() + result.size());
    line += field(time);
    line += '\t';
    line += field(action);
    line += '\t';
    line += field(source);
    line += '\t';
    line += field(destination);
    line += '\t';
    // An unknown size of -1 is written as an empty field, which parse reads back as -1.
    if (bytes >= 0)
        line += QByteArray::number(bytes);
    line += '\t';
    line += field(result);
    line += '\n';
    return line;
}

std::optional<JobLogLine> JobLogLine::parse(const QByteArray& line) {
    const QList<QByteArray> fields = line.split('\t');
    // Adding a line feed and comparing with header() rejects the header line itself; any line with
    // more or fewer than six fields is rejected too.
    if (fields.size() != 6 || line + '\n' == header())
        return std::nullopt;
    JobLogLine entry;
    entry.time = unfield(fields[0]);
    entry.action = unfield(fields[1]);
    entry.source = unfield(fields[2]);
    entry.destination = unfield(fields[3]);
    if (!fields[4].isEmpty()) {
        bool number = false;
        // toLongLong fails on anything but a whole number, so a size field of "12x" makes the
        // whole line invalid.
        entry.bytes = fields[4].toLongLong(&number);
        if (!number)
            return std::nullopt;
    }
    entry.result = unfield(fields[5]);
    return entry;
}

} // namespace kv
