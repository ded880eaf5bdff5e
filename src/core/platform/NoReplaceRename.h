#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

namespace kv::platform {

// Gives a file a new name in a folder of the same volume without ever replacing another
// file, by the best way the volume's file system allows, learnt once per volume:
//  1. an atomic rename that refuses to replace (renameat2 RENAME_NOREPLACE);
//  2. else a second name (link), which refuses a taken name just as atomically, and then the
//     old name goes (NFS);
//  3. else (exFAT, NTFS and FAT through FUSE refuse both) an ordinary rename, after making
//     sure the name is free, while this job holds the folder's marker file
//     ".kelvara-move.lock", so that no other run of Kelvara places files there meanwhile.
// A job keeps one for all its moves (or copies); the markers it took are removed when it
// ends. Callable from several threads at once.
class NoReplaceRename {
public:
    // `cancelled` stops a wait for another run's marker.
    explicit NoReplaceRename(std::function<bool()> cancelled = {});
    ~NoReplaceRename();
    NoReplaceRename(const NoReplaceRename&) = delete;
    NoReplaceRename& operator=(const NoReplaceRename&) = delete;

    // Renames `from` to `to`, both on the volume `device` (the destination folder's): 0;
    // EEXIST when `to` is taken, and nothing changed; or the system's error. *checked is set
    // when the volume cannot refuse to replace and the third way was taken.
    int place(const QString& from, const QString& to, quint64 device, bool* checked = nullptr);
    // Removes the markers taken so far.
    void release();

    static QString markerName() { return QStringLiteral(".kelvara-move.lock"); }
    // How long a marker of another live run is waited for before the file is given up.
    static constexpr int kMarkerWaitMs = 10000;

private:
    enum class Way { Unknown, Rename, Link, Checked };

    Way wayOf(quint64 device);
    void learn(quint64 device, Way way);
    int byLink(const QString& from, const QString& to, quint64 device, Way known, bool* checked);
    int checkedRename(const QString& from, const QString& to, bool* checked);
    int holdFolder(const QString& folder);
    int takeMarker(const QString& marker);

    std::function<bool()> cancelled;
    QMutex mutex;       // guards ways
    QMutex folderMutex; // guards folders and held; taken while a marker is taken
    QHash<quint64, Way> ways;
    QHash<QString, int> folders; // a folder's marker: 0 held, or why it could not be
    QStringList held;
};

} // namespace kv::platform
