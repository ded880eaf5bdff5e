#pragma once

#include <QByteArray>

namespace kv {

// Bytes as one field of a TAB-separated line: a backslash, a TAB, a line feed and a carriage
// return are written "\\", "\t", "\n" and "\r", so that no field can split a line or the
// fields; every other byte stays as it is (a file name keeps its bytes on disk).
QByteArray escapedTabField(const QByteArray& bytes);

// The bytes an escaped field stands for; a backslash before any other byte stays as it is.
QByteArray unescapedTabField(const QByteArray& field);

} // namespace kv
