#pragma once

// A stand-in file layer for the jobs' tests: every folder listing and every media file call
// (open, status, read, close) waits a random while before doing what the system does, so
// that calls in flight finish in a shuffled order, as on shared storage answering many
// requests at once. It can fail the reads of chosen files, runs a hook before each call, and
// counts what happened. Listings come sorted by name, so that two trees made alike list
// alike whatever the file system's own order. It replaces the lister and the media file
// calls while it lives. Header-only.

#include "core/platform/DirectoryLister.h"
#include "core/platform/MediaFileCalls.h"
#include "core/platform/NativePath.h"

#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>

namespace kv::test {

class DelayedFiles : public platform::DirectoryLister, public platform::MediaFileCalls {
public:
    // Each call waits between minDelay and maxDelay microseconds.
    explicit DelayedFiles(int maxDelayMicroseconds = 1500, int minDelayMicroseconds = 0)
        : maxDelay(maxDelayMicroseconds), minDelay(std::min(minDelayMicroseconds, maxDelay)) {
        platform::setDirectoryLister(this);
        platform::setMediaFileCalls(this);
    }
    ~DelayedFiles() override {
        platform::setDirectoryLister(nullptr);
        platform::setMediaFileCalls(nullptr);
    }
    DelayedFiles(const DelayedFiles&) = delete;
    DelayedFiles& operator=(const DelayedFiles&) = delete;

    // The listing of this folder fails with the error.
    void failListing(const QString& folder, int error) {
        QMutexLocker lock(&mutex);
        listErrors.insert(folder, error);
    }
    // Reads of the file at this path fail with the error.
    void failReads(const QString& path, int error) {
        QMutexLocker lock(&mutex);
        readErrors.insert(platform::toNative(path), error);
    }
    // Called before each call with its name ("list", "open", "status", "read") and path.
    std::function<void(const char* call, const QString& path)> before;

    // The paths opened, in the order the opens finished.
    QStringList opened() const {
        QMutexLocker lock(&mutex);
        return openOrder;
    }
    // The paths opened (or whose opening was tried) so far.
    bool wasOpened(const QString& path) const {
        QMutexLocker lock(&mutex);
        return openTried.contains(path);
    }
    // How many calls of this kind ("list", "open", "status", "read") were made for the path.
    int callsFor(const char* call, const QString& path) const {
        QMutexLocker lock(&mutex);
        return made.value(QString::fromLatin1(call) + u' ' + path);
    }
    int openFiles() const { return opens.load() - closes.load(); }
    int callsRunning() const { return running.load(); }
    int mostCallsAtOnce() const { return most.load(); }

    bool list(const QString& folder, bool sizes, std::vector<platform::DirEntry>& entries,
              int* error) override {
        Call call(*this, "list", folder);
        {
            QMutexLocker lock(&mutex);
            if (const int e = listErrors.value(folder)) {
                entries.clear();
                if (error)
                    *error = e;
                return false;
            }
        }
        if (!platform::systemDirectoryLister().list(folder, sizes, entries, error))
            return false;
        std::sort(entries.begin(), entries.end(),
                  [](const platform::DirEntry& a, const platform::DirEntry& b) {
                      return a.name < b.name;
                  });
        return true;
    }

    int openNonBlocking(const QByteArray& path, bool followLinks, int& error) override {
        const QString p = platform::fromNative(path);
        {
            QMutexLocker lock(&mutex);
            openTried.append(p);
        }
        Call call(*this, "open", p);
        const int fd = platform::systemMediaFileCalls().openNonBlocking(path, followLinks, error);
        if (fd >= 0) {
            ++opens;
            QMutexLocker lock(&mutex);
            pathOf.insert(fd, path);
            openOrder.append(p);
        }
        return fd;
    }
    bool status(int fd, platform::FileStatus& status, int& error) override {
        Call call(*this, "status", pathFor(fd));
        return platform::systemMediaFileCalls().status(fd, status, error);
    }
    bool pathStatus(const QByteArray& path, bool followLinks, platform::FileStatus& status,
                    int& error) override {
        Call call(*this, "status", platform::fromNative(path));
        return platform::systemMediaFileCalls().pathStatus(path, followLinks, status, error);
    }
    qint64 readAt(int fd, quint64 offset, char* buffer, qint64 count, int& error) override {
        const QString p = pathFor(fd);
        Call call(*this, "read", p);
        {
            QMutexLocker lock(&mutex);
            const auto it = readErrors.constFind(platform::toNative(p));
            if (it != readErrors.constEnd()) {
                error = *it;
                return -1;
            }
        }
        return platform::systemMediaFileCalls().readAt(fd, offset, buffer, count, error);
    }
    void close(int fd) override {
        {
            QMutexLocker lock(&mutex);
            pathOf.remove(fd);
        }
        platform::systemMediaFileCalls().close(fd);
        ++closes;
    }

private:
    // One call: its hook, its delay, and the count of calls running meanwhile.
    struct Call {
        Call(DelayedFiles& files, const char* name, const QString& path) : files(files) {
            {
                QMutexLocker lock(&files.mutex);
                ++files.made[QString::fromLatin1(name) + u' ' + path];
            }
            const int now = ++files.running;
            int seen = files.most.load();
            while (now > seen && !files.most.compare_exchange_weak(seen, now)) {
            }
            if (files.before)
                files.before(name, path);
            if (files.maxDelay > 0)
                QThread::usleep(files.minDelay + QRandomGenerator::global()->bounded(
                                                     files.maxDelay - files.minDelay + 1));
        }
        ~Call() { --files.running; }
        DelayedFiles& files;
    };

    QString pathFor(int fd) const {
        QMutexLocker lock(&mutex);
        return platform::fromNative(pathOf.value(fd));
    }

    const int maxDelay, minDelay;
    mutable QMutex mutex;
    QHash<int, QByteArray> pathOf;
    QHash<QByteArray, int> readErrors;
    QHash<QString, int> listErrors;
    QHash<QString, int> made; // "call path" -> how many
    QStringList openOrder, openTried;
    std::atomic<int> opens{0}, closes{0}, running{0}, most{0};
};

} // namespace kv::test
