#include "Arguments.h"

#include "platform/NativePath.h"

#include <cstdio>
#include <unistd.h>

namespace kv::cli {

std::optional<Arguments> parseArguments(const char* command, const QStringList& args,
                                        std::initializer_list<const char*> options) {
    Arguments out;
    bool inOptions = true;
    for (const QString& a : args) {
        if (inOptions && a == QLatin1String("--")) {
            inOptions = false;
        } else if (inOptions && a.startsWith(u'-') && a.size() > 1) {
            bool known = false;
            for (const char* o : options)
                known = known || a == QLatin1String(o);
            if (!known) {
                std::fprintf(stderr, "kelvara-cli %s: unknown option '%s'\n", command,
                             platform::toNative(a).constData());
                return std::nullopt;
            }
            out.options << a;
        } else {
            out.operands << a;
        }
    }
    return out;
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

} // namespace kv::cli
