/*
 * Splits a command's arguments against its option table and the options common to every command,
 * and turns folder arguments into absolute or real paths ending with "/". parseArguments walks the
 * arguments once, keeping a flag that "--" clears; after it, every argument is an operand.
 */
#include "Arguments.h"

#include "CommandTable.h"
#include "Commands.h"

#include "core/platform/NativePath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kv::cli {

namespace {

const CommandOption* findOption(const Command& command, const QString& given) {
    // The command's own options are searched before the common ones, so a command option with the
    // same name or alias wins.
    for (const QVector<CommandOption>* list : {&command.options, &commonOptions()})
        for (const CommandOption& o : *list)
            if (given == QLatin1String(o.name) || (o.alias && given == QLatin1String(o.alias)))
                return &o;
    return nullptr;
}

} // namespace

int parseArguments(const Command& command, const QStringList& args, Arguments& out) {
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const CommandOption* option = options ? findOption(command, a) : nullptr;
        // "--" is tested before any option match and is itself stored nowhere.
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (option && !option->value) {
            // The option's name decides, so a match on its alias sets help too.
            if (std::strcmp(option->name, "--help") == 0)
                out.help = true;
            else
                out.flags << QLatin1String(option->name);
        } else if (option) {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "kelvara-cli %s: option '%s' needs a value\n", command.name,
                             platform::toNative(a).constData());
                return usageError(command);
            }
            // The next argument is taken as the value even when it begins with "-"; a repeated
            // option adds values in order: "--from a --from b" gives a, b.
            out.values[QLatin1String(option->name)] << args[++i];
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            std::fprintf(stderr, "kelvara-cli %s: unknown option '%s'\n", command.name,
                         platform::toNative(a).constData());
            return usageError(command);
        } else {
            out.operands << a;
        }
    }
    return kOk;
}

QString absoluteFolder(QString path) {
    if (!path.startsWith(u'/')) {
        char buffer[4096];
        // getcwd fails when the working folder cannot be read or its path does not fit in 4096
        // bytes.
        if (!::getcwd(buffer, sizeof buffer))
            return QString();
        QString cwd = platform::fromNative(QByteArray(buffer));
        if (!cwd.endsWith(u'/'))
            cwd += u'/';
        path = cwd + path;
    }
    // Only the text is joined: "." and ".." stay as given, so "photos" in /home/u gives
    // "/home/u/photos/".
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString canonicalFolder(const QString& path) {
    // Given no buffer, realpath allocates the result, which is released with free below.
    char* real = ::realpath(platform::toNative(path).constData(), nullptr);
    if (!real)
        return QString();
    QString folder = platform::fromNative(QByteArray(real));
    std::free(real);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace kv::cli
