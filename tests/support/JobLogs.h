#pragma once

// While it lives, job logs go to a temporary folder (XDG_STATE_HOME), of this process and of
// the kelvara-cli it runs, and a test reads them from there. Header-only.

#include "core/jobs/JobLog.h"
#include "core/rules/JobLogLine.h"
#include "support/FileBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <stdlib.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kv::test {

class JobLogs {
public:
    JobLogs() {
        const char* old = ::getenv("XDG_STATE_HOME");
        hadStateHome = old != nullptr;
        oldStateHome = old ? QByteArray(old) : QByteArray();
        ::setenv("XDG_STATE_HOME", QFile::encodeName(state.path()).constData(), 1);
    }
    ~JobLogs() {
        if (hadStateHome)
            ::setenv("XDG_STATE_HOME", oldStateHome.constData(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    JobLogs(const JobLogs&) = delete;
    JobLogs& operator=(const JobLogs&) = delete;

    // Lets a job run as another user write its log too.
    void openToEveryone() const {
        ::chmod(QFile::encodeName(state.path()).constData(), 01777);
    }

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

private:
    QTemporaryDir state;
    bool hadStateHome = false;
    QByteArray oldStateHome;
};

} // namespace kv::test
