#pragma once

#include <QString>
#include <QVector>

namespace kv {

// What a move or copy job would do, as a dry run of it found: each file it would handle, in
// the order of the rows, with the destination it would get. Files it would refuse are
// reported as in a real run, as console lines.
struct TransferPlan {
    enum class Action { Move, Copy, AlreadyBackedUp };
    struct File {
        Action action = Action::Move;
        QString source;
        QString destination; // AlreadyBackedUp: the copy that is there
        quint64 bytes = 0;
    };
    QVector<File> files;
    int refused = 0; // rows the run would refuse (each reported)
};

} // namespace kv
