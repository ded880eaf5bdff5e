/*
 * Holds the one table of kelvara-cli's commands and the lookups over it. commands() builds the
 * table once, on its first call, as a function-local static. Each Command entry pairs its help
 * strings, its own options, its operand completion kind and its cancellable flag with the function
 * that runs it. Options that several commands share are defined once in the anonymous namespace
 * and copied into each entry's option vector. shownOptions appends commonOptions() to a command's
 * own options and drops the hidden ones, so --help appears for every command without being listed
 * in any entry.
 */
#include "CommandTable.h"

#include "Commands.h"

namespace kv::cli {

namespace {

// Each constant sets only name, value and text, so its value completes to nothing, it does not
// repeat, it has no alias and it is not hidden; a null value marks it as a flag that takes no
// value.
const CommandOption kOffline{"--offline", nullptr,
                             "the offline side: the offline folders instead of the media folders"};
// Shared by find and scan; find passes its negation to findMediaFolders as the flag that offline
// folders are made.
const CommandOption kNoCreate{"--no-create", nullptr,
                              "an inventory that writes nothing: the offline folders are worked "
                              "out, not made"};
// Shared by move-offline, move-online and copy, whose files start unticked when the file filters
// leave them out.
const CommandOption kAll{"--all", nullptr,
                         "every listed file, also those the file filters leave unticked"};

// Shared by the three transfer commands and by undo; undo lists it as its only option of its own.
const CommandOption kDryRun{
    "--dry-run", nullptr,
    "print what would be done, file by file, and change nothing: no folder is made (not even "
    "an offline folder), no file moved or copied, no log written"};

// Builds --project with a per-command description: it takes a NAME value that completes to
// nothing, and it is marked as repeating, which optionList renders as "may be given more than
// once".
CommandOption project(const char* text) {
    return {"--project", "NAME", text, Completes::Nothing, true};
}

// The Output text shared by move-offline, move-online and copy. Each of those entries stores this
// same pointer in its output field, so a change here changes all three helps.
const char* const kTransferOutput =
    "Nothing on standard output. On standard error, a console line for each file handled or "
    "failed, then \"Finished\", the line naming the job's log (\"Job log: \" and its path, a "
    "file under $XDG_STATE_HOME/Kelvara/) and a summary line: the files done of those chosen, "
    "and how many the file filters left when --all was not given. With --dry-run, on standard "
    "output one line per file it would handle: the file's path, a TAB, the path it would "
    "get (with the \"N_\" prefix a name taken there, or taken by a file before it in the run, "
    "would give it) and a TAB and what it would do, escaped as find escapes paths; then a "
    "line of totals beginning \"would \". On standard error the failures a run would report.";

} // namespace

// The table is a function-local static, built on the first call and returned by reference. The
// pointers that findCommand returns into it therefore stay valid until the program ends. Its order
// is the order in which the overview lists the commands, the completion script's case arms appear
// and the script's command-name word list runs.
const QVector<Command>& commands() {
    // Each entry follows Command's field order: name, synopsis, summary, description, own options,
    // operand completion, output, statuses, cancellable and run function. The cancellable flag
    // decides whether commandHelpText appends kCancelledStatuses. It is false for name, make-demo,
    // verify and help, and true for the other seven commands. In copy's options, --to completes
    // folders, so the completion offers folders after it. --hash offers nothing, and --no-verify
    // is hidden: its entry stays in options but shownOptions leaves it out of the help and the
    // completion.
    static const QVector<Command> all = {
        {"name",
         "FILE...",
         "print each media file's project name",
         "Reads from each FILE the project name the scan reads: a name ending \".mxf\" is read "
         "as MXF, one ending \".omf\" as OMF, any other as MXF when it starts like an MXF file "
         "and as OMF when not.",
         {},
         Completes::Files,
         "One line per FILE: the project name, a TAB, that name made safe as a folder name, a "
         "TAB and FILE as given. The name and the path are written as their raw bytes, "
         "unescaped: a name holding a TAB or a line feed spans fields or lines.",
         "0 when every FILE was read; 1 when a FILE could not be opened or read (an \"error: \" "
         "line on standard error names it with the reason, and the next FILE is read); 2 on bad "
         "usage.",
         false,
         runName},
        {"find",
         "[--no-create] ROOT...",
         "find the media folders under each volume root",
         "Walks \"OMFI MediaFiles\" and then \"Avid MediaFiles\" at the top of each ROOT, taken "
         "as the root of a volume by its real path, passing over offline folders, and makes "
         "each media folder's offline folder under \"ROOT/Kelvara Offline/\" (with "
         "--no-create only works out its path). Then it walks \"ROOT/Kelvara Offline/\" for "
         "offline folders that still hold media while their media folder holds none. Folders "
         "it cannot read, trees too deep to follow, and offline folders it cannot make are "
         "console lines on standard error, with the reason; the search goes on.",
         {kNoCreate},
         Completes::Folders,
         "One line per media folder: its path, a TAB and its offline folder's path. A "
         "backslash, TAB, line feed and carriage return in a path are written \\\\, \\t, \\n "
         "and \\r.",
         "0 when done; 1 when the search reported an error on standard error (a media folder "
         "whose offline folder could not be made is printed with an empty second field); 2 "
         "on bad usage.",
         true,
         runFind},
        {"scan",
         "[--offline] [--no-create] ROOT...",
         "count each project's files and bytes on one side",
         "Finds the media folders under each ROOT as find does, then scans the online side of "
         "all of them: the media folders (with --offline the offline side: their offline "
         "folders). With --no-create the search makes no offline folder: an inventory that "
         "writes nothing.",
         {kOffline, kNoCreate},
         Completes::Folders,
         "One line per project row, in the list's order: the project name (escaped as find "
         "escapes paths), a TAB, the number of files, a TAB and their bytes on disk.",
         "0 when done; 1 when the search or the scan reported an error on standard error (the "
         "rows found are still printed); 2 on bad usage.",
         true,
         runScan},
        {"files",
         "[--offline] ROOT... --project NAME [--project NAME...]",
         "list the files of the named projects",
         "Runs the search and the scan of scan, ticks the named projects (names compared by "
         "their bytes, ignoring case) and lists their files as the window does, with the file "
         "filters of the preferences file, which it only reads.",
         {kOffline, project("a project whose files to list")},
         Completes::Folders,
         "One line per file, in the list's order: its name, its size in bytes, its modification "
         "time in seconds since 1970, 1 when it starts ticked (0 when the file filters leave it "
         "unticked) and its path, TAB-separated; names and paths escaped as find escapes them.",
         "0 when done; 1 when a NAME is no project of the side or an error was reported (the "
         "other projects are still listed); 2 on bad usage.",
         true,
         runFiles},
        {"move-offline",
         "ROOT... --project NAME [--project NAME...] [--all] [--dry-run]",
         "move the named projects' files offline",
         "Runs the search, the scan and the listing of files, then moves the named projects' "
         "files that start ticked (every listed file with --all) into the project folders of "
         "their offline folders. A file is never replaced, and a move never turns into a copy.",
         {project("a project whose files to move"), kAll, kDryRun},
         Completes::Folders,
         kTransferOutput,
         "0 when every chosen file was moved; 1 when a file failed, a NAME is no project or an "
         "error was reported (the projects found are still moved); 2 on bad usage.",
         true,
         runMoveOffline},
        {"move-online",
         "ROOT... --project NAME [--project NAME...] [--all] [--dry-run]",
         "move the named projects' offline files back online",
         "As move-offline, from the offline side: moves the named projects' offline files "
         "back into their media folders. An offline project folder goes with its last file.",
         {project("a project whose offline files to move"), kAll, kDryRun},
         Completes::Folders,
         kTransferOutput,
         "0 when every chosen file was moved; 1 when a file failed, a NAME is no project or an "
         "error was reported; 2 on bad usage.",
         true,
         runMoveOnline},
        {"copy",
         "ROOT... --project NAME [--project NAME...] [--all] [--online] [--hash FORMAT] "
         "[--dry-run] --to DIR",
         "back up the named projects' offline files into DIR, verified",
         "As move-online, but copies the files into a folder named after each one's project "
         "inside DIR, leaving them where they are. Each file is hashed as it is read, its copy "
         "is written under a hidden name (\".kelvara-copy-*.part\"), flushed, read back from "
         "the disk and hashed again, and takes its own name only when the two hashes agree; "
         "it never replaces a file. DIR is the root of an ASC MHL history (DIR/ascmhl/): each "
         "backup adds a generation recording every copy. A file whose copy is in DIR already "
         "(same project folder and name, or one of its \"N_\" names, with the size, date and "
         "hash recorded) is not copied again but read again and recorded as verified; a copy "
         "that fails that check is reported and the file copied again under the next free "
         "name. A backup that does not fit DIR's volume writes nothing.",
         {project("a project whose offline files to copy"),
          kAll,
          {"--online", nullptr,
           "also the named projects' online files (those in their media folders)"},
          {"--hash", "FORMAT",
           "the hash of new copies: xxh64 or xxh128 (default: the preference "
           "[Backup] HashFormat, else xxh64)"},
          kDryRun,
          {"--to", "DIR", "the folder to copy into; it must exist", Completes::Folders},
          {"--no-verify", nullptr, "copy without hashing, reading back or recording",
           Completes::Nothing, false, nullptr, true}},
         Completes::Folders,
         kTransferOutput,
         "0 when every chosen file was copied and verified (or found already backed up); 1 "
         "when a file failed (a copy that did not verify among them), a NAME is no project, "
         "the backup does not fit DIR's volume or an error was reported; 2 on bad usage or "
         "when DIR is not a folder.",
         true,
         runCopy},
        {"undo",
         "LOG [--dry-run]",
         "move the files of a move job back where they came from",
         "Reads the job log LOG of move-offline, move-online or an undo (the file the job's "
         "last console line names) and moves every file it records as moved back to the path "
         "it came from, the last one first, by the rules of a move: a name taken there gives "
         "the file its next free \"N_\" name, which its line says, and a folder that has gone "
         "is made again. A file no longer where the log says, or no longer of the size it was "
         "moved with, is left and reported. The undo writes a job log of its own. A copy job's "
         "log is refused: a copy moved nothing.",
         {kDryRun},
         Completes::Files,
         "Nothing on standard output; on standard error a console line for each file "
         "(\"Moved back: \" and its name) or failure, \"Finished\" and the job log's line. "
         "With --dry-run, the lines of move-offline --dry-run.",
         "0 when every file was moved back; 1 when a file failed; 2 on bad usage, when LOG "
         "cannot be read or is no job log, or is a copy job's log (nothing to undo).",
         true,
         runUndo},
        {"make-demo",
         "DIR",
         "write a demo volume of made-up media into DIR",
         "Writes a small demo volume of made-up MXF and OMF media into DIR, making it when it "
         "is missing, for trying Kelvara without real media. DIR must be empty or hold an "
         "earlier demo, whose demo files are then written again while everything else stays; "
         "nothing is ever deleted.",
         {},
         Completes::Folders,
         "A line naming DIR, then the demo's media folders, one a line.",
         "0 when written; 1 when DIR is not a folder or holds something else (nothing is "
         "written) or a file could not be written; 2 on bad usage.",
         false,
         runMakeDemo},
        {"verify",
         "DIR",
         "check a backup folder against its ASC MHL history",
         "Reads every file that the ASC MHL history of the backup folder DIR (its \"ascmhl\" "
         "folder, written by Kelvara or another tool) records, and compares it with the size "
         "and the hashes recorded for it (xxh64, xxh128, xxh3, md5, sha1 or c4). Only reads.",
         {},
         Completes::Folders,
         "One line for each file that does not match and for each fault of the history "
         "itself: the state (missing, size changed, hash failed, unreadable; or chain "
         "unreadable, manifest missing, manifest unreadable, manifest changed, unsafe path), "
         "a TAB and the path, escaped as find escapes paths. Then a summary line.",
         "0 when every recorded file matches; 1 when any does not, or the history has a "
         "fault; 2 on bad usage, or when DIR is no folder or has no history.",
         false,
         runVerify},
        {"help",
         "[COMMAND]",
         "print this overview, or a command's help",
         "Prints the overview of the commands, or with COMMAND that command's usage, options, "
         "output and exit statuses.",
         {},
         Completes::Commands,
         "The help, on standard output.",
         "0; 2 when COMMAND is no command.",
         false,
         runHelp},
    };
    // Returned by const reference, so callers read the one table and never copy it by accident.
    return all;
}

// A linear search that compares the name exactly and case-sensitively with each Latin-1 command
// name. It returns a pointer into the static table, or null when nothing matches, as for an empty
// name or "Find".
const Command* findCommand(QStringView name) {
    for (const Command& c : commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// The command's own options come first, then the common ones, and the hidden ones are dropped. The
// result is a new vector built by value, so the help and the completion script each get their own
// list.
QVector<CommandOption> shownOptions(const Command& command) {
    QVector<CommandOption> shown;
    // The range-for binds the temporary from command.options + commonOptions() to its range
    // reference, which keeps that temporary alive until the loop ends.
    for (const CommandOption& o : command.options + commonOptions())
        if (!o.hidden)
            shown << o;
    return shown;
}

// Holds only --help with its alias -h. The overview builds its own --help and --version entries,
// so a change here alters every command's help and completion but not the overview.
const QVector<CommandOption>& commonOptions() {
    static const QVector<CommandOption> all = {
        {"--help", nullptr, "print this help and exit", Completes::Nothing, false, "-h"},
    };
    return all;
}

} // namespace kv::cli
