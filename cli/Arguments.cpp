#include "Arguments.h"

#include "Commands.h"

#include "core/platform/NativePath.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace kv::cli {

int parseArguments(const char* name, const QStringList& args, const QStringList& switches,
                   const QStringList& valued, Arguments& out) {
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && switches.contains(a)) {
            out.flags << a;
        } else if (options && valued.contains(a)) {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "kelvara-cli %s: option '%s' needs a value\n", name,
                             platform::toNative(a).constData());
                return usageError(name);
            }
            out.values[a] << args[++i];
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            std::fprintf(stderr, "kelvara-cli %s: unknown option '%s'\n", name,
                         platform::toNative(a).constData());
            return usageError(name);
        } else {
            out.operands << a;
        }
    }
    return kOk;
}

QString absoluteFolder(QString path) {
    if (!path.startsWith(u'/')) {
        char buffer[4096];
        if (!::getcwd(buffer, sizeof buffer))
            return QString();
        QString cwd = platform::fromNative(QByteArray(buffer));
        if (!cwd.endsWith(u'/'))
            cwd += u'/';
        path = cwd + path;
    }
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString canonicalFolder(const QString& path) {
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
