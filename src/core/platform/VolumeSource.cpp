/*
 * Holds the replaceable volume source and two plain helpers: one places a path on a volume, the
 * other screens out pseudo file systems. volumeSource() falls back to systemVolumeSource()
 * whenever no replacement is set. The default mountPoints() is derived from mountedVolumes(), so a
 * replacement need only supply the volume list.
 */
#include "core/platform/VolumeSource.h"

#include <atomic>

namespace kv::platform {

namespace {
std::atomic<VolumeSource*> replaced{nullptr};
} // namespace

QStringList VolumeSource::mountPoints() {
    QStringList out;
    for (const VolumeInfo& v : mountedVolumes())
        out << v.path;
    return out;
}

VolumeSource& volumeSource() {
    VolumeSource* r = replaced.load();
    return r ? *r : systemVolumeSource();
}

void setVolumeSource(VolumeSource* replacement) {
    replaced = replacement;
}

QString volumeRootOf(const QString& path, const QStringList& mountPoints) {
    QString best;
    for (const QString& m : mountPoints) {
        // Requiring the trailing "/" keeps "/media/a/" from matching "/media/ab/x", and the
        // longest match wins: for "/media/a/x/" with mount points "/" and "/media/a/" the result
        // is "/media/a/".
        if (m.size() > best.size() && m.endsWith(u'/') && path.startsWith(m))
            best = m;
    }
    return best;
}

bool isPseudoFileSystem(const QByteArray& type, const QString& mountPoint) {
    static const char* const pseudo[] = {
        "autofs",          "binfmt_misc", "bpf",    "cgroup",     "cgroup2",
        "configfs",        "debugfs",     "devpts", "devtmpfs",   "efivarfs",
        "fusectl",         "hugetlbfs",   "mqueue", "nsfs",       "proc",
        "pstore",          "ramfs",       "rootfs", "rpc_pipefs", "securityfs",
        "selinuxfs",       "squashfs",    "sysfs",  "tmpfs",      "tracefs",
        "fuse.gvfsd-fuse", "fuse.portal", "nfsd",
    };
    // Type names compare exactly and with case; a type missing from the table can still count as
    // pseudo by its mount point below.
    for (const char* p : pseudo)
        if (type == p)
            return true;
    // The kernel's own folders, whatever their type.
    for (const char* prefix : {"/proc/", "/sys/", "/dev/"})
        if (mountPoint.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

} // namespace kv::platform
