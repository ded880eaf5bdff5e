// The manual page and the bash completion the build makes from kelvara-cli's command table.

#include "CommandTable.h"
#include "support/TempTree.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace kv;
using cli::Command;
using test::TempTree;

namespace {

TEST(ManualPage, RendersWithoutWarningsAndDescribesEveryCommandAndOption) {
    // The path comes from the build and is empty when help2man was missing, so the test skips
    // rather than fails.
    const QString page = QStringLiteral(KELVARA_CLI_MAN_PAGE);
    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    if (page.isEmpty() || man.isEmpty())
        GTEST_SKIP() << "help2man or man is not installed: skipped (scripts/deps.sh installs them)";
    QProcess render;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed MANWIDTH of 80 keeps the rendered layout the same on any terminal, including the
    // seven-space indents matched below.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    render.setProcessEnvironment(env);
    // --warnings makes man send formatter warnings to standard error, -P cat prints instead of
    // paging, and -l reads the page as a local file rather than looking it up.
    render.start(man, {"--warnings", "-P", "cat", "-l", page});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QByteArray shown = render.readAllStandardOutput();
    EXPECT_EQ(render.exitCode(), 0);
    // An empty standard error is how the test knows the page rendered without warnings.
    EXPECT_EQ(render.readAllStandardError(), QByteArray());
    EXPECT_TRUE(shown.startsWith("KELVARA-CLI(1)")) << shown.left(200).toStdString();
    EXPECT_TRUE(shown.contains("kelvara-cli - find, scan and move"));
    for (const Command& c : cli::commands()) {
        // Each command must open a synopsis line at the seven-space indent, followed by a space so
        // one command's name cannot match the start of another's.
        EXPECT_TRUE(shown.contains("\n       kelvara-cli " + QByteArray(c.name) + ' ')) << c.name;
        // Every visible option must be described, and every hidden one must be absent.
        for (const cli::CommandOption& o : c.options)
            EXPECT_EQ(shown.contains("       " + QByteArray(o.name)), !o.hidden)
                << c.name << ' ' << o.name;
    }
}

// Completes the words as bash would ask the completion: COMP_WORDS and COMP_CWORD set, the
// completion function called. Its answers, one a line, sorted.
QStringList complete(const QStringList& words, const QString& workingDir = QString()) {
    QProcess bash;
    if (!workingDir.isEmpty())
        bash.setWorkingDirectory(workingDir);
    // In the script $0 is "bash" and $1 the completion file. After sourcing and shift, the
    // remaining words become COMP_WORDS and COMP_CWORD points at the last one, the word being
    // completed. Exit 9 marks a file that fails to source.
    bash.start(QStringLiteral("bash"),
               QStringList{"--norc", "--noprofile", "-c",
                           "source \"$1\" || exit 9; shift; COMP_WORDS=(\"$@\"); "
                           "COMP_CWORD=$(($# - 1)); _kelvara_cli; "
                           "printf '%s\\n' \"${COMPREPLY[@]}\"",
                           "bash", QStringLiteral(KELVARA_CLI_COMPLETION)} +
                   words);
    EXPECT_TRUE(bash.waitForFinished(30000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    // printf with an empty COMPREPLY still prints one empty line, so empty entries are dropped
    // before comparing.
    QStringList out = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n');
    out.removeAll(QString());
    // Sorting makes the comparison independent of the order in which the completion offers its
    // answers.
    out.sort();
    return out;
}

TEST(BashCompletion, CompletesCommandsAndEachCommandsOptionsFromTheTable) {
    QStringList all;
    for (const Command& c : cli::commands())
        all << QString::fromLatin1(c.name);
    // The first word offers every command plus the global help and version flags.
    QStringList firstWords = all + QStringList{"--help", "-h", "--version"};
    firstWords.sort();
    EXPECT_EQ(complete({"kelvara-cli", ""}), firstWords);
    EXPECT_EQ(complete({"kelvara-cli", "mo"}), (QStringList{"move-offline", "move-online"}));
    // After help the next word is a command name.
    EXPECT_EQ(complete({"kelvara-cli", "help", "ma"}), QStringList{"make-demo"});
    EXPECT_EQ(complete({"kelvara-cli", "scan", "--o"}), QStringList{"--offline"});

    for (const Command& c : cli::commands()) {
        QStringList options{"--help", "-h"};
        for (const cli::CommandOption& o : c.options)
            if (!o.hidden)
                options << QString::fromLatin1(o.name);
        options.sort();
        // The "/" operand shows that options are still offered after an operand; hidden options
        // are left out, as in the manual page.
        EXPECT_EQ(complete({"kelvara-cli", c.name, "/", "-"}), options) << c.name;
    }
    // An unknown command gets no completions at all.
    EXPECT_EQ(complete({"kelvara-cli", "nope", "-"}), QStringList{});
}

TEST(BashCompletion, OffersFoldersFilesOrNothingAsTheWordAsks) {
    TempTree t;
    t.folder("backup");
    t.folder("big folder");
    t.file("bfile");
    t.folder("--dashed");
    // b is a path prefix inside the tree that matches "backup", "big folder" and "bfile" but not
    // "--dashed".
    const QString b = t.path("b");
    // --to and the operands of find and copy complete only folders, name's operands complete files
    // too, and the word after --project, a project name, gets nothing.
    const struct {
        QStringList words;
        QStringList expected;
    } cases[] = {
        {{"kelvara-cli", "copy", "--to", b}, {t.path("backup"), t.path("big folder")}},
        {{"kelvara-cli", "find", b}, {t.path("backup"), t.path("big folder")}},
        {{"kelvara-cli", "name", b}, {t.path("backup"), t.path("bfile"), t.path("big folder")}},
        {{"kelvara-cli", "files", "--project", ""}, {}},
        {{"kelvara-cli", "copy", "--project", "P", b}, {t.path("backup"), t.path("big folder")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(complete(c.words), c.expected) << c.words.join(' ').toStdString();
    // After "--" a word beginning with "-" is an operand too.
    EXPECT_EQ(complete({"kelvara-cli", "find", "--", "--d"}, t.root()), QStringList{"--dashed"});
}

} // namespace
