// kelvara-cli: the command-line front end over the same core as the window.

#include "Commands.h"
#include "core/base/Version.h"
#include "core/platform/NativePath.h"

#include <QCoreApplication>
#include <csignal>

#include <cstdio>
#include <cstring>

namespace kv::cli {

// The table is built once, on the first call, as a function-local static. Its order is the order
// the help lists the commands and the order main tries the names; usageError(const char*) searches
// it too, so a command's usage text is written in one place only.
const QVector<Command>& commands() {
    static const QVector<Command> all = {
        {"name", "FILE...", "prints each media file's project name, its folder name and its path",
         runName},
        {"find", "[--no-create] ROOT...",
         "finds the media folders under each ROOT (a volume's root) and makes their offline "
         "folders (with --no-create only computes their paths, writing nothing); prints each "
         "one's path, a TAB and its offline folder's path",
         runFind},
        {"scan", "[--offline] [--no-create] ROOT...",
         "finds the media folders under each ROOT as find does and scans the online side (or "
         "with --offline the offline side) of all of them; prints each project's name, a TAB, "
         "its number of files, a TAB and their bytes on disk",
         runScan},
        {"files", "[--offline] ROOT... --project NAME [--project NAME...]",
         "after the search and the scan of scan, lists the files of the named projects as the "
         "window does, with the file filters of the preferences file; prints each file's name, "
         "its size in bytes, its modification time in seconds, 1 when it starts ticked (0 "
         "when not) and its path, TAB-separated",
         runFiles},
        {"move-offline", "ROOT... --project NAME [--project NAME...] [--all]",
         "after the search, the scan and the listing of files, moves the named projects' files "
         "that start ticked (every one with --all) into the project folders of their offline "
         "folders; the console's lines go to standard error",
         runMoveOffline},
        {"move-online", "ROOT... --project NAME [--project NAME...] [--all]",
         "as move-offline, from the offline side: moves the files back into their media "
         "folders",
         runMoveOnline},
        {"copy", "ROOT... --project NAME [--project NAME...] [--all] --to DIR",
         "as move-online, but copies the files into a folder named after each one's project "
         "inside DIR, leaving them where they are",
         runCopy},
        {"verify", "DIR",
         "reads every file the ASC MHL history of the backup folder DIR records and compares "
         "it with its recorded size and hashes; prints a line for each file that is missing, "
         "changed in size, failed its hash or cannot be read (its state, a TAB and its path), "
         "then a summary",
         runVerify},
        {"make-demo", "DIR",
         "writes a small demo volume of made-up MXF and OMF media into DIR (new, empty or an "
         "earlier demo), for trying Kelvara without real media",
         runMakeDemo},
    };
    return all;
}

// Prints the command's own usage line to standard error and returns kUsage, so a command can end
// with return usageError(...).
int usageError(const Command& command) {
    std::fprintf(stderr, "usage: kelvara-cli %s %s\n", command.name, command.usage);
    return kUsage;
}

// A linear strcmp search by name. For example, runVerify with two operands calls
// usageError("verify") and prints "usage: kelvara-cli verify DIR". A name that is in no entry gets
// the general usage line instead; the status is kUsage either way.
int usageError(const char* name) {
    for (const Command& c : commands())
        if (std::strcmp(c.name, name) == 0)
            return usageError(c);
    std::fprintf(stderr, "usage: kelvara-cli COMMAND [ARGUMENTS...]\n");
    return kUsage;
}

namespace {

// Writes to the stream it is given: standard output for --help, which succeeds, and standard error
// when the help follows a mistake. The "commands:" heading appears only when the table has
// entries.
void printHelp(FILE* out) {
    std::fprintf(out, "Kelvara %s command-line tool.\n\n", kProductVersion);
    std::fprintf(out, "usage: kelvara-cli COMMAND [ARGUMENTS...]\n");
    std::fprintf(out, "       kelvara-cli --help | --version\n");
    if (!commands().isEmpty())
        std::fprintf(out, "\ncommands:\n");
    for (const Command& c : commands())
        std::fprintf(out, "  %s %s\n      %s\n", c.name, c.usage, c.summary);
}

} // namespace
} // namespace kv::cli

int main(int argc, char** argv) {
    using namespace kv::cli;
    // A file size limit fails the write that reaches it, which the copy reports and cleans up
    // after, rather than ending the program in the middle of a copy.
    ::signal(SIGXFSZ, SIG_IGN);
    // Set up before any command runs, so the application's name and its version (the same
    // kProductVersion that --version and the help print) are in place for the code each command
    // reaches.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvara-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kv::kProductVersion));

    // Arguments are decoded as paths are, so that bytes that are not UTF-8 survive.
    QStringList args;
    // argv[0] is skipped. Each argument is decoded with its length taken from strlen.
    for (int i = 1; i < argc; ++i)
        args << kv::platform::fromNative(argv[i], qsizetype(std::strlen(argv[i])));
    // With no command at all, the help goes to standard error and the status is the usage one.
    if (args.isEmpty()) {
        printHelp(stderr);
        return kUsage;
    }
    // takeFirst removes the command's name, so args holds only that command's own operands when it
    // is passed to run. --help, -h and --version are recognised only in this first position.
    const QString first = args.takeFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        printHelp(stdout);
        return kOk;
    }
    if (first == QLatin1String("--version")) {
        std::printf("kelvara-cli %s\n", kv::kProductVersion);
        return kOk;
    }
    // Names must match exactly, case included. The first entry that matches runs, and its return
    // value becomes the program's exit status.
    for (const Command& c : commands())
        if (first == QLatin1String(c.name))
            return c.run(args);
    // The unknown name is shown in the local 8-bit encoding, followed by the full help on standard
    // error.
    std::fprintf(stderr, "kelvara-cli: unknown command '%s'\n", first.toLocal8Bit().constData());
    printHelp(stderr);
    return kUsage;
}
