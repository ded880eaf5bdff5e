#include "Arguments.h"

#include "platform/NativePath.h"

#include <cstdio>
#include <unistd.h>

namespace kv::cli {

std::optional<QStringList> operands(const char* command, const QStringList& args) {
    QStringList out;
    bool options = true;
    for (const QString& a : args) {
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            std::fprintf(stderr, "kelvara-cli %s: unknown option '%s'\n", command,
                         platform::toNative(a).constData());
            return std::nullopt;
        } else {
            out << a;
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
