#pragma once

#include <QString>

#include <functional>

namespace kv {

namespace platform {
class NoReplaceRename;
struct FileStatus;
} // namespace platform

// The name a file takes in the folder it is moved or copied into. Nothing is ever replaced:
// while the record's own name is taken there, the next number c = 1, 2, 3 ... is tried as
// c + "_" + name, always built from the record's name (1_A.mxf, 2_A.mxf, never 1_1_A.mxf).
class TargetName {
public:
    TargetName(QString folder, QString recordName);

    // The target's path and its name.
    const QString& path() const { return targetPath; }
    QString name() const;

    // Moves on to the first name, from the current one on, that no entry of the folder has
    // and that `alsoTaken` (when given) does not say is taken.
    void skipTakenNames(const std::function<bool(const QString& path)>& alsoTaken = {});

    // Gives `from` the target's name without replacing anything (through `rename`, on the
    // destination folder's volume `device`). When the name is taken, goes on with the next
    // free number. When `source` is given (a move) and a name is taken by the very same
    // file (a second name left by a run stopped between its link and its unlink), the move
    // is finished by removing the source's name. 0, or the system's error (EXDEV across
    // file systems: nothing is copied). *checked as NoReplaceRename::place sets it.
    int placeNoReplace(const QString& from, platform::NoReplaceRename& rename, quint64 device,
                       const platform::FileStatus* source = nullptr, bool* checked = nullptr);

    // What two names share when one file could take the other's name in a folder: a hash of
    // the name without its leading number prefixes ("N_"), in case-folded letters (for
    // volumes that ignore case). Files whose keys differ never compete for a name; two names
    // that do not compete may share a key now and then, which only costs them their overlap.
    static size_t clashKey(const QString& recordName);

private:
    void setNumber(int n);

    QString folder;
    QString recordName;
    int number = 0;
    QString targetPath;
};

} // namespace kv
