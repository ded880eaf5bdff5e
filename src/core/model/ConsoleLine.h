#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

namespace kv {

// One line of the console: "[" + time + "] " + message, the path of the file it is about
// (empty when none), and whether it reports a failure.
struct ConsoleLine {
    QString text;
    QString filePath;
    bool failure = false;
};

using ConsoleLines = QVector<ConsoleLine>;

} // namespace kv

Q_DECLARE_METATYPE(kv::ConsoleLines)
