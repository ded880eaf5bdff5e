// kelvara-cli: the command-line front end over the same core as the window.

#include "CommandTable.h"
#include "Commands.h"
#include "HelpText.h"
#include "core/base/Version.h"
#include "core/platform/NativePath.h"

#include <QCoreApplication>
#include <csignal>

#include <cstdio>
#include <cstring>

namespace {

void write(FILE* out, const QString& text) {
    const QByteArray bytes = kv::platform::toNative(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

} // namespace

int main(int argc, char** argv) {
    using namespace kv::cli;
    // A file size limit fails the write that reaches it, which the copy reports and cleans up
    // after, rather than ending the program in the middle of a copy.
    ::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvara-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kv::kProductVersion));

    // Arguments are decoded as paths are, so that bytes that are not UTF-8 survive.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << kv::platform::fromNative(argv[i], qsizetype(std::strlen(argv[i])));
    if (args.isEmpty()) {
        write(stderr, overviewText());
        return kUsage;
    }
    const QString first = args.takeFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        write(stdout, overviewText());
        return kOk;
    }
    if (first == QLatin1String("--version")) {
        std::printf("kelvara-cli %s\n", kv::kProductVersion);
        return kOk;
    }
    const Command* command = findCommand(first);
    if (!command) {
        write(stderr, QStringLiteral("kelvara-cli: unknown command '") + first +
                          QStringLiteral("'\nRun \"kelvara-cli help\" for the commands.\n"));
        return kUsage;
    }
    Arguments arguments;
    if (parseArguments(*command, args, arguments) != kOk)
        return kUsage;
    if (arguments.help) {
        write(stdout, commandHelpText(*command));
        return kOk;
    }
    return command->run(arguments);
}
