#pragma once

#include <QHash>
#include <QStringList>

namespace kv::cli {

// A command's arguments split into options and operands. Options come before and among the
// operands; "--" ends them, so that an operand may begin with "-".
struct Arguments {
    QStringList operands;
    QStringList flags;                  // the switches given, such as "--offline"
    QHash<QString, QStringList> values; // an option that takes a value -> its values, in order

    bool has(const char* flag) const { return flags.contains(QLatin1String(flag)); }
    QStringList valuesOf(const char* option) const { return values.value(QLatin1String(option)); }
};

// Splits the arguments of the command `name`: `switches` are options alone, `valued` are
// options followed by their value. An unknown option, or one without its value, is printed
// on standard error with the command's usage; the result is then kUsage, otherwise kOk.
int parseArguments(const char* name, const QStringList& args, const QStringList& switches,
                   const QStringList& valued, Arguments& out);

// The path as an absolute folder path ending with "/", taken from the working folder when it
// is relative. Empty when the working folder cannot be read.
QString absoluteFolder(QString path);

// The folder's real path ending with "/": absolute, with no ".", ".." or symbolic link in it.
// Empty when it does not exist.
QString canonicalFolder(const QString& path);

} // namespace kv::cli
