/*
 * Carries out the three-way rename that never replaces, and remembers per device number which way
 * worked. place() uses the way learnt for the device; otherwise it tries renameNoReplace, falls
 * back to byLink when that is unsupported, and byLink falls back to checkedRename when links are
 * refused. checkedRename needs the destination folder's marker, taken once per folder by
 * holdFolder and kept in held until release or destruction. Two separate mutexes keep lookups of
 * learnt ways from waiting behind a long marker wait.
 */
#include "core/platform/NoReplaceRename.h"

#include "core/platform/FileOperations.h"

#include <QThread>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace kv::platform {

namespace {

QString folderOf(const QString& path) {
    // Keeps the trailing slash: "/a/b/c.mkv" gives "/a/b/", and a name without any slash gives an
    // empty string.
    return path.left(path.lastIndexOf(u'/') + 1);
}

QByteArray hostName() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return QByteArray(name);
}

// "host pid": who holds a marker.
QByteArray markerContent() {
    return hostName() + ' ' + QByteArray::number(qint64(::getpid())) + '\n';
}

// A marker left by a run of this machine whose process is gone.
bool markerIsStale(const QByteArray& content) {
    const QList<QByteArray> parts = content.trimmed().split(' ');
    if (parts.size() != 2 || parts[0] != hostName())
        return false;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    if (!ok || pid <= 0 || pid == qint64(::getpid()))
        return false;
    // The marker is stale only when signal 0 reports no such process; any other failure, such as
    // EPERM, leaves the marker treated as held.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool noRenameNoReplace(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool noLinks(int error) {
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

NoReplaceRename::NoReplaceRename(std::function<bool()> cancelled)
    : cancelled(std::move(cancelled)) {}

NoReplaceRename::~NoReplaceRename() {
    release();
}

void NoReplaceRename::release() {
    QMutexLocker lock(&folderMutex);
    for (const QString& marker : std::as_const(held))
        fileOperations().remove(marker);
    held.clear();
    folders.clear();
}

NoReplaceRename::Way NoReplaceRename::wayOf(quint64 device) {
    QMutexLocker lock(&mutex);
    return ways.value(device, Way::Unknown);
}

void NoReplaceRename::learn(quint64 device, Way way) {
    QMutexLocker lock(&mutex);
    ways.insert(device, way);
}

int NoReplaceRename::place(const QString& from, const QString& to, quint64 device, bool* checked) {
    const Way known = wayOf(device);
    if (known == Way::Checked)
        return checkedRename(from, to, checked);
    if (known == Way::Link)
        return byLink(from, to, device, known, checked);
    const int error = fileOperations().renameNoReplace(from, to);
    if (!noRenameNoReplace(error)) {
        // EEXIST also proves that the no-replace rename works on this volume, so it is learnt as
        // well.
        if ((error == 0 || error == EEXIST) && known == Way::Unknown)
            learn(device, Way::Rename);
        return error;
    }
    return byLink(from, to, device, known, checked);
}

int NoReplaceRename::byLink(const QString& from, const QString& to, quint64 device, Way known,
                            bool* checked) {
    FileOperations& ops = fileOperations();
    const int error = ops.link(from, to);
    if ((error == 0 || error == EEXIST) && known == Way::Unknown)
        learn(device, Way::Link);
    if (error == 0) {
        // After the link both names lead to the file. If the old name cannot go, the new one is
        // removed, so only the original name remains, and the removal error is returned.
        if (const int removeError = ops.remove(from)) {
            ops.remove(to); // the file keeps its old name only
            return removeError;
        }
        return 0;
    }
    if (!noLinks(error))
        return error;
    if (known != Way::Link)
        learn(device, Way::Checked);
    return checkedRename(from, to, checked);
}

int NoReplaceRename::checkedRename(const QString& from, const QString& to, bool* checked) {
    if (checked)
        *checked = true;
    if (const int error = holdFolder(folderOf(to)))
        return error;
    FileOperations& ops = fileOperations();
    // The check for a free name and the rename are two separate steps; only the held marker keeps
    // other runs out in between.
    const FileStatus target = ops.status(to);
    if (target.exists())
        return EEXIST;
    // Any status failure other than ENOENT stops the rename, and a failure that carries no error
    // number becomes EIO.
    if (target.error != ENOENT)
        return target.error ? target.error : EIO;
    return ops.renameReplacing(from, to);
}

int NoReplaceRename::holdFolder(const QString& folder) {
    QMutexLocker lock(&folderMutex);
    // The result is cached, success or failure alike, so each folder's marker is tried only once
    // per job.
    const auto it = folders.constFind(folder);
    if (it != folders.constEnd())
        return *it;
    const QString marker = folder + markerName();
    const int error = takeMarker(marker);
    folders.insert(folder, error);
    if (error == 0)
        held.append(marker);
    return error;
}

int NoReplaceRename::takeMarker(const QString& marker) {
    FileOperations& ops = fileOperations();
    const QByteArray content = markerContent();
    // Waits in 50 ms steps: with kMarkerWaitMs at 10000, EBUSY comes after 200 sleeps. A removed
    // stale marker also advances the count.
    for (int waited = 0;; waited += 50) {
        const int error = ops.createExclusive(marker, content);
        if (error != EEXIST)
            return error;
        if (markerIsStale(ops.readSmallFile(marker, 512))) {
            ops.remove(marker);
            continue;
        }
        // Another run places files into this folder: wait for it to end.
        if (waited >= kMarkerWaitMs || (cancelled && cancelled()))
            return EBUSY;
        QThread::msleep(50);
    }
}

} // namespace kv::platform
