#pragma once

#include <QHash>
#include <QStringList>

namespace kv::cli {

struct Command;

// A command's arguments split into options and operands. Options come before and among the
// operands; "--" ends them, so that an operand may begin with "-".
struct Arguments {
    QStringList operands;
    QStringList flags;                  // the options without a value given, such as "--offline"
    QHash<QString, QStringList> values; // an option that takes a value -> its values, in order
    bool help = false;                  // "--help" or "-h" was given

    bool has(const char* flag) const { return flags.contains(QLatin1String(flag)); }
    QStringList valuesOf(const char* option) const { return values.value(QLatin1String(option)); }
};

// Splits the arguments of the command by its options. An unknown option, or one without its
// value, is printed on standard error with the command's usage; the result is then kUsage,
// otherwise kOk. "--help" or "-h" among the options sets `help`.
int parseArguments(const Command& command, const QStringList& args, Arguments& out);

// The path as an absolute folder path ending with "/", taken from the working folder when it
// is relative. Empty when the working folder cannot be read.
QString absoluteFolder(QString path);

// The folder's real path ending with "/": absolute, with no ".", ".." or symbolic link in it.
// Empty when it does not exist.
QString canonicalFolder(const QString& path);

} // namespace kv::cli
