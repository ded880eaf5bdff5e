// The times in a job's log: the local time of each file with milliseconds and the offset
// from UTC, in the order the files were done.

#include "core/jobs/JobLog.h"
#include "support/JobLogs.h"
#include "support/ScopedEnv.h"

#include <QDateTime>
#include <QRegularExpression>

#include <thread>

#include <gtest/gtest.h>

using namespace kv;

namespace {

TEST(JobLogTimes, EachLineTakesTheLocalTimeWithMillisecondsAndTheOffset) {
    const test::JobLogs logs;
    struct Zone {
        const char* tz;
        const char* offset;
    };
    for (const Zone& zone :
         {Zone{"UTC0", "+00:00"}, Zone{"IST-5:30", "+05:30"}, Zone{"NST3:30", "-03:30"}}) {
        SCOPED_TRACE(zone.tz);
        const test::ScopedEnv tz("TZ", zone.tz);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        QString path;
        // A thread of its own, as a job's: nothing it knows of the zone comes from earlier.
        std::thread([&path] {
            JobLog log(QStringLiteral("copy"));
            for (int i = 0; i < 50; ++i)
                log.add(JobLogLine{QString(), QLatin1String(JobLogLine::kCopy),
                                   QStringLiteral("/v/a%1.mxf").arg(i),
                                   QStringLiteral("/b/a%1.mxf").arg(i), i,
                                   QLatin1String(JobLogLine::kOk)});
            path = log.path();
        }).join();
        const QDateTime after = QDateTime::currentDateTimeUtc();

        const QRegularExpression form(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d$"));
        QDateTime previous = before;
        const QList<JobLogLine> lines = test::JobLogs::lines(path);
        ASSERT_EQ(lines.size(), 50);
        for (const JobLogLine& line : lines) {
            EXPECT_TRUE(form.match(line.time).hasMatch()) << line.time.toStdString();
            EXPECT_TRUE(line.time.endsWith(QLatin1String(zone.offset))) << line.time.toStdString();
            const QDateTime at = QDateTime::fromString(line.time, Qt::ISODateWithMs);
            EXPECT_GE(at, previous) << line.time.toStdString();
            EXPECT_LE(at, after) << line.time.toStdString();
            previous = at;
        }
    }
}

} // namespace
