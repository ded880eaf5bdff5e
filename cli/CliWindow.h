#pragma once

#include "core/control/WindowModel.h"
#include "core/model/AppCore.h"

#include <QStringList>

namespace kv::cli {

// The window's model driven from the command line: it reads and writes no preferences,
// prints the jobs' message boxes and failed console lines on standard error, and remembers
// whether any came (the search's other lines too, but for its end). The jobs run as the
// window runs them, each to its end.
class CliWindow {
public:
    CliWindow();

    // Each root is taken as the root of a volume, chosen as a selected row of the volume list
    // would be. A root that is not a folder is a usage error: printed, and kUsage returned.
    int setRoots(const char* command, const QStringList& roots);
    // The media folder search over the roots ("Find Media Folders"); a media folder whose
    // offline folder could not be made is an error. Without makeOfflineFolders, an inventory
    // that writes nothing.
    void findMediaFolders();
    // The full scan of one side (0 online, 1 offline) over every media folder found.
    void scan(int side);
    // The listing of the files of the projects ticked in a side's project list.
    void listFiles(int side);

    // The search over the roots, the full scan of a side and the listing of the named
    // projects' files, with the file filters of the preferences file (only read), as the
    // window gives them when the projects are ticked. Names are compared by their bytes,
    // ignoring case; a project not found is an error. kOk, or kUsage after its message when a
    // root is not a folder.
    int listProjects(const char* command, const QStringList& roots, int side,
                     const QStringList& projects);

    // The move or copy job (mode 0 offline, 1 online, 2 copy into destFolder) on the files
    // of the side's file list that are checked, or on every listed file. Every console line
    // of the job goes to standard error; a failure line is an error.
    void transfer(int mode, bool allFiles, const QString& destFolder);

    AppCore app{QString{}};
    WindowModel model{app};
    bool failed = false;
    bool makeOfflineFolders = true; // the search makes the offline folders

private:
    static bool isJobEnd(const QString& line);

    bool echoConsole = false;       // every console line goes to standard error
    bool echoNotes = false;         // every one but the job's end
    bool failOnFailureLines = true; // a failure line is an error
};

// Prints a line of text on standard error, in the bytes of the file system's names.
void printError(const QString& text);

} // namespace kv::cli
