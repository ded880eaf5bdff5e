#include "core/jobs/JobLog.h"

#include "core/base/UtcOffsetText.h"
#include "core/platform/NativePath.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// Makes the folder and those above it, for the user alone.
int makeFolders(const QByteArray& folder) {
    for (qsizetype slash = folder.indexOf('/', 1); slash >= 0;
         slash = folder.indexOf('/', slash + 1)) {
        const QByteArray level = folder.left(slash);
        if (::mkdir(level.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Now in ISO 8601 with milliseconds and the offset from UTC, also when it is 0. The local
// time of a second is worked out once: each conversion looks the time zone up again (a
// status call on its file), and a job logs thousands of files a second.
QString timeTextNow() {
    thread_local qint64 cachedSecond = -1;
    thread_local QString secondText; // up to the seconds' dot
    thread_local QString offset;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != cachedSecond) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(now.tv_sec);
        secondText = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss."));
        offset = utcOffsetText(local.offsetFromUtc());
        cachedSecond = now.tv_sec;
    }
    const int ms = int(now.tv_nsec / 1000000);
    QString text;
    text.reserve(secondText.size() + 3 + offset.size());
    text.append(secondText)
        .append(QChar(char16_t(u'0' + ms / 100)))
        .append(QChar(char16_t(u'0' + ms / 10 % 10)))
        .append(QChar(char16_t(u'0' + ms % 10)))
        .append(offset);
    return text;
}

} // namespace

QString JobLog::folder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.startsWith(u'/'))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    if (!state.endsWith(u'/'))
        state += u'/';
    return state + QStringLiteral("Kelvara/");
}

JobLog::JobLog(const QString& kind) {
    const QString dir = folder();
    if ((failure = makeFolders(platform::toNative(dir))) != 0)
        return;
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd_HHmmss.zzz'Z'"));
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        filePath = dir + stamp + u'_' + kind +
                   (attempt ? u'-' + QString::number(attempt + 1) : QString()) +
                   QStringLiteral(".tsv");
        fd = ::open(platform::toNative(filePath).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        failure = errno;
        filePath.clear();
        return;
    }
    write(JobLogLine::header());
}

JobLog::~JobLog() {
    if (fd >= 0)
        ::close(fd);
}

void JobLog::add(JobLogLine line) {
    if (line.time.isEmpty())
        line.time = timeTextNow();
    const QByteArray bytes = line.text();
    QMutexLocker lock(&mutex);
    write(bytes);
}

void JobLog::write(const QByteArray& bytes) {
    if (fd < 0)
        return;
    // One write a line, straight to the file: nothing waits in a buffer of this process.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n < 0 ? errno : EIO;
            return;
        }
        done += n;
    }
}

} // namespace kv
