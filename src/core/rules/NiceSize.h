#pragma once

#include <QString>

namespace kv::FileUtilities {

// A byte count (its decimal text) as a short text with a unit: "900 bytes", "3 KB",
// "1.5 MB", "5 GB", "1.5 TB"; empty from 10^15 bytes up.
QString niceSize(const QString& bytes);
QString niceSize(quint64 bytes);

// A count with its digits grouped by thousands with ",", as the "###,###" pattern of the
// file totals: "0", "999", "1,000", "12,345,678".
QString groupedCount(quint64 count);

// The value's decimal text cut (never rounded) to at most `places` decimals.
QString Trunc(double value, int places);

} // namespace kv::FileUtilities
