#pragma once

#include <QString>

namespace kv {

// The name a file takes in the folder it is moved or copied into. Nothing is ever replaced:
// while the record's own name is taken there, the next number c = 1, 2, 3 ... is tried as
// c + "_" + name, always built from the record's name (1_A.mxf, 2_A.mxf, never 1_1_A.mxf).
class TargetName {
public:
    TargetName(QString folder, QString recordName);

    // The target's path and its name.
    const QString& path() const { return targetPath; }
    QString name() const;

    // Moves on to the first name, from the current one on, that no entry of the folder has.
    void skipTakenNames();

    // Renames `from` to the target without replacing anything. When an entry of the target's
    // name appeared since the names were tested, goes on with the next free number. 0, or the
    // system's error (EXDEV across file systems: nothing is copied).
    int placeNoReplace(const QString& from);

private:
    void setNumber(int n);

    QString folder;
    QString recordName;
    int number = 0;
    QString targetPath;
};

} // namespace kv
