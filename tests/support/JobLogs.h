#pragma once

// While it lives, job logs go to a temporary folder (XDG_STATE_HOME), of this process and of
// the kelvara-cli it runs, and a test reads them from there. Header-only.

#include "core/jobs/JobLog.h"
#include "core/rules/JobLogLine.h"
#include "support/FileBytes.h"
#include "support/ScopedEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kv::test {

class JobLogs {
public:
    JobLogs() = default;
    JobLogs(const JobLogs&) = delete;
    JobLogs& operator=(const JobLogs&) = delete;

    // Lets a job run as another user write its log too.
    void openToEveryone() const { ::chmod(QFile::encodeName(state.path()).constData(), 01777); }

    // The logs written so far, oldest first (their names sort by time).
    QStringList paths() const {
        QStringList out;
        const QString folder = JobLog::folder();
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            out << folder + name;
        return out;
    }
    // The lines of a log after its header (every line of a log must be one).
    static QList<JobLogLine> lines(const QString& path) {
        QList<JobLogLine> out;
        QList<QByteArray> raw = contents(path).split('\n');
        if (raw.isEmpty() || raw.first() + '\n' != JobLogLine::header())
            return out;
        raw.removeFirst();
        if (!raw.isEmpty() && raw.last().isEmpty())
            raw.removeLast();
        for (const QByteArray& line : raw) {
            const std::optional<JobLogLine> parsed = JobLogLine::parse(line);
            EXPECT_TRUE(parsed.has_value()) << line.toStdString();
            if (parsed)
                out << *parsed;
        }
        return out;
    }

    // The log that kelvara-cli's standard error names in the line after `ending` (a console
    // line's text, such as "Finished"), followed only by `summary` (empty: nothing); empty
    // when its standard error does not end so, or the log is not one of these.
    QString namedAfter(const QByteArray& err, const QByteArray& ending,
                       const QByteArray& summary = QByteArray()) const {
        QByteArray rest = err;
        if (!summary.isEmpty()) {
            if (!rest.endsWith("\n" + summary + "\n"))
                return QString();
            rest.chop(summary.size() + 1);
        }
        const qsizetype start = rest.lastIndexOf("] Job log: ");
        const qsizetype before = rest.lastIndexOf("] " + ending + "\n[");
        if (start < 0 || before < 0 || rest.indexOf('\n', before) + 1 != rest.lastIndexOf('[') ||
            !rest.endsWith('\n'))
            return QString();
        const QString path = QString::fromLocal8Bit(rest.mid(start + 11).chopped(1));
        return paths().contains(path) ? path : QString();
    }

private:
    QTemporaryDir state;
    ScopedEnv stateHome{"XDG_STATE_HOME", QFile::encodeName(state.path())};
};

} // namespace kv::test
