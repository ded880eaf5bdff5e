// Entry point of the GUI tests: a widget application on the platform the environment
// names (offscreen under CTest). Message boxes, and the save, print and page-setup dialogs,
// are recorded instead of shown.

#include "gui/dialogs/MessageBox.h"
#include "gui/dialogs/PlatformDialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

static void initialiseResources() {
    Q_INIT_RESOURCE(resources);
}

int main(int argc, char** argv) {
    // Qt's offscreen screen is 800 by 600 unless told otherwise, smaller than the window:
    // the tests run on a screen of a usual size.
    QTemporaryDir screenConfig;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString json = screenConfig.filePath(QStringLiteral("screen.json"));
        QFile f(json);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920,
                       "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            f.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + json.toLocal8Bit());
        }
    }
    QApplication app(argc, argv);
    initialiseResources();
    kv::MessageBox::setRecording(true);
    kv::PlatformDialogs::setRecording(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
