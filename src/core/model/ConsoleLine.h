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

// Moved as its bytes: a job's batch of thousands of lines grows by reallocation.
Q_DECLARE_TYPEINFO(kv::ConsoleLine, Q_RELOCATABLE_TYPE);

Q_DECLARE_METATYPE(kv::ConsoleLines)
