/*
 * Lenient number reading: each function scans by hand for the longest start of the text that forms
 * a number, then converts only that part. Text after the number is therefore ignored, where
 * converting the whole string would fail.
 */
#include "core/base/NumberText.h"

#include <QString>

#include <cmath>

namespace kv {

// For example, "  -12.5e3px" is cut to "-12.5e3" and gives -12500. "5e" gives 5, because an
// exponent without digits is left out. ".5" and "5." are read as numbers, while ".", "-" and "abc"
// give 0. A value too large for a double, such as 1e999, also gives 0.
double leadingNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    bool anyDigit = i > digitsStart;
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        while (j < n && text[j].unicode() >= '0' && text[j].unicode() <= '9')
            ++j;
        if (j > i + 1 || anyDigit) {
            anyDigit = anyDigit || j > i + 1;
            i = j;
        }
    }
    if (!anyDigit)
        return 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype expDigits = j;
        while (j < n && text[j].unicode() >= '0' && text[j].unicode() <= '9')
            ++j;
        if (j > expDigits)
            i = j;
    }
    bool ok = false;
    const double v = text.mid(start, i - start).toString().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// A minus sign is not accepted, so "-5" gives 0. The check comes before the multiply: if v exceeds
// (max - d) / 10, then v * 10 + d would overflow, so the result saturates at the maximum. For
// example, "18446744073709551616" gives 18446744073709551615.
quint64 leadingUInt64(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < n && text[i] == u'+')
        ++i;
    quint64 v = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9')
            break;
        const quint64 d = c - '0';
        if (v > (~quint64(0) - d) / 10)
            return ~quint64(0);
        v = v * 10 + d;
    }
    return v;
}

} // namespace kv
