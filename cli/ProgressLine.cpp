/*
 * Builds the one-line progress text from ProgressFigures: the title and percent, the items, the
 * bytes, a rate, and the time left or elapsed, joined by two spaces and cut to a width. The rate
 * and the time left are computed as of the moment the figures last changed. The time left then
 * counts down by the seconds since that moment, so it keeps moving between updates.
 */
#include "ProgressLine.h"

#include "core/rules/NiceSize.h"

#include <QStringList>

#include <cmath>

namespace kv::cli {

namespace {

QString sizeText(qint64 bytes) {
    return FileUtilities::niceSize(quint64(bytes));
}

// The seconds left when the figures were measured, `at` seconds into the job: from the
// bytes when the rate is in bytes, from the items when their total is known, from the
// fraction of the job otherwise. Negative when unknown.
double secondsLeft(const ProgressFigures& f, double at) {
    // Bytes come before items, and items before the fraction; for example, 1 GB of 3 GB done 30 s
    // in gives 30 × 2 / 1 = 60 s left.
    if (f.byteRate && f.totalBytes > 0 && f.bytes > 0)
        return at * double(f.totalBytes - f.bytes) / double(f.bytes);
    if (f.total > 0 && f.done > 0)
        return at * double(f.total - f.done) / double(f.done);
    if (f.fraction > 0 && f.fraction <= 1)
        return at * (1 - f.fraction) / f.fraction;
    return -1;
}

} // namespace

QString durationText(qint64 seconds) {
    // For example, 3723 s gives h 1, m 2, s 3, shown as "1:02:03"; under an hour the minutes are
    // not padded, so 450 s shows as "7:30".
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss);
    return QStringLiteral("%1:%2").arg(m).arg(ss);
}

QString progressLineText(const ProgressFigures& f, int width) {
    QStringList parts;
    QString head = f.title;
    if (f.fraction >= 0)
        head += u' ' + QString::number(int(std::floor(std::min(f.fraction, 1.0) * 100))) + u'%';
    parts << head;
    if (f.done >= 0)
        parts << (f.total >= 0 ? QString::number(f.done) + u'/' + QString::number(f.total)
                               : QString::number(f.done)) +
                     u' ' + f.unit;
    if (f.bytes >= 0)
        parts << (f.totalBytes >= 0
                      ? sizeText(f.bytes) + QStringLiteral(" of ") + sizeText(f.totalBytes)
                      : sizeText(f.bytes));
    // The time of measuring is clamped to now; with none given, it is now.
    const double at = f.measuredSeconds >= 0 ? std::min(f.measuredSeconds, f.seconds) : f.seconds;
    if (at >= 1) {
        if (f.byteRate && f.bytes >= 0)
            parts << sizeText(qint64(double(f.bytes) / at)) + QStringLiteral("/s");
        else if (const qint64 perSecond = qint64(double(f.done) / at); !f.byteRate && perSecond > 0)
            parts << QString::number(perSecond) + u' ' + f.unit + QStringLiteral("/s");
    }
    const double left = at >= 1 ? secondsLeft(f, at) : -1;
    if (left >= 0)
        parts << durationText(qint64(std::ceil(std::max(0.0, left - (f.seconds - at))))) +
                     QStringLiteral(" left");
    else if (f.seconds >= 1)
        parts << durationText(qint64(f.seconds)) + QStringLiteral(" elapsed");
    QString line = parts.join(QStringLiteral("  "));
    // The cut counts UTF-16 units, not terminal columns.
    if (width > 0 && line.size() > width)
        line.truncate(width);
    return line;
}

} // namespace kv::cli
