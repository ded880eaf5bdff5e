#include "core/media/FileTypes.h"
#include "gui/app/App.h"

#include <QApplication>
#include <csignal>

int main(int argc, char** argv) {
    kv::FileTypes::initialize();
    // A file size limit fails the write that reaches it, which the copy reports and cleans up
    // after, rather than ending the program in the middle of a copy.
    ::signal(SIGXFSZ, SIG_IGN);
    QApplication qtApplication(argc, argv);
    kv::App app;
    return app.run();
}
