#pragma once

#include "app/AppCore.h"
#include "mainwindow/WindowModel.h"

#include <QStringList>

namespace kv::cli {

// The window's model driven from the command line: it reads and writes no preferences,
// prints the jobs' message boxes and failed console lines on standard error, and remembers
// whether any came. The jobs run as the window runs them, each to its end.
class CliWindow {
public:
    CliWindow();

    // Each root is taken as the root of a volume, chosen as a selected row of the volume list
    // would be. A root that is not a folder is a usage error: printed, and kUsage returned.
    int setRoots(const char* command, const QStringList& roots);
    // The media folder search over the roots ("Find Media Folders"); a media folder whose
    // offline folder could not be made is an error.
    void findMediaFolders();
    // The full scan of one side (0 online, 1 offline) over every media folder found.
    void scan(int side);
    // The listing of the files of the projects ticked in a side's project list.
    void listFiles(int side);

    AppCore app{QString{}};
    WindowModel model{app};
    bool failed = false;
};

// Prints a line of text on standard error, in the bytes of the file system's names.
void printError(const QString& text);

} // namespace kv::cli
