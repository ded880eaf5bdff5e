/*
 * A store of named sections, each holding key/value pairs in their first-seen order. Each is found
 * through a hash from fold() of its name to its position in a vector, and keeps the spelling it
 * was first given. The public methods take the mutex; sectionFor, sectionCreate and setIn expect
 * it to be held already. Loading reads a regular file, decodes it as a native path is decoded and
 * parses it. Saving writes toText atomically to the file that any symbolic links lead to.
 */
#include "core/base/Preferences.h"

#include "core/base/NumberText.h"
#include "core/base/Version.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/NativePath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

QString Preferences::getPref(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    return find(section, key).value_or(defaultValue);
}

// nullopt means the key is absent; a key stored with an empty value returns that empty value. So
// getPref's default applies only to keys that are absent.
std::optional<QString> Preferences::find(const QString& section, const QString& key) const {
    QMutexLocker lock(&mutex);
    const Section* s = sectionFor(section);
    if (!s)
        return std::nullopt;
    const auto it = s->index.constFind(fold(key));
    if (it == s->index.constEnd())
        return std::nullopt;
    return s->entries[*it].second;
}

void Preferences::setPref(const QString& section, const QString& key, const QString& value) {
    QMutexLocker lock(&mutex);
    setIn(sectionCreate(section), key, value);
}

// The indices stay valid because sections are only ever appended or cleared all at once.
const Preferences::Section* Preferences::sectionFor(const QString& name) const {
    const auto it = sectionIndex.constFind(fold(name));
    return it == sectionIndex.constEnd() ? nullptr : &sections[*it];
}

// A name that folds to an existing section returns that section, keeping its first name. In
// loadFromText, current is set again at each header, right after the append that can move the
// vector, so it is never left pointing at an old copy.
Preferences::Section& Preferences::sectionCreate(const QString& name) {
    const QString folded = fold(name);
    const auto it = sectionIndex.constFind(folded);
    if (it != sectionIndex.constEnd())
        return sections[*it];
    sectionIndex.insert(folded, sections.size());
    sections.append(Section{name, {}, {}});
    return sections.last();
}

// An existing key keeps its spelling and position and only its value changes; a new key is added
// at the end.
void Preferences::setIn(Section& section, const QString& key, const QString& value) {
    const QString folded = fold(key);
    const auto it = section.index.constFind(folded);
    if (it != section.index.constEnd()) {
        section.entries[*it].second = value;
        return;
    }
    section.index.insert(folded, section.entries.size());
    section.entries.append({key, value});
}

void Preferences::clear() {
    QMutexLocker lock(&mutex);
    sections.clear();
    sectionIndex.clear();
}

// Replaces all contents. LF is turned into CR, so a CRLF pair gives an empty extra line, which is
// then skipped like any line without exactly one '='. "a=b=c" is dropped too. Only the whole line
// is trimmed, so "Width = 5" stores the key "Width " and the value " 5". Lines before the first
// header are ignored, and "[]" makes a section with an empty name.
void Preferences::loadFromText(const QString& text) {
    QString normalised = text;
    normalised.replace(QChar(10), QChar(13));
    const QStringList lines = normalised.split(QChar(13));

    QMutexLocker lock(&mutex);
    sections.clear();
    sectionIndex.clear();
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
            current = &sectionCreate(line.mid(1, line.size() - 2));
            continue;
        }
        if (!current)
            continue;
        const QStringList parts = line.split(u'=');
        if (parts.size() == 2)
            setIn(*current, parts[0], parts[1]);
    }
}

// Writes each section as a header line, then key=value lines, then an empty line, in stored order.
QString Preferences::toText() const {
    QMutexLocker lock(&mutex);
    QString out;
    for (const Section& s : sections) {
        out += u'[' + s.name + QStringLiteral("]\n");
        for (const auto& [key, value] : s.entries)
            out += key + u'=' + value + u'\n';
        out += u'\n';
    }
    return out;
}

// If the file cannot be read, or the read fails partway, the contents are cleared rather than
// keeping earlier values.
void Preferences::load(const QString& filePath) {
    QByteArray bytes;
    if (!readRegularFile(filePath, bytes)) {
        clear();
        return;
    }
    loadFromText(platform::fromNative(bytes));
}

// The file is checked as regular with stat before opening and again with fstat afterwards, because
// the name can change in between. Reads interrupted by EINTR are retried. A read error gives
// false. A file larger than kMaxFileBytes is read only up to that size and still counts as read.
bool Preferences::readRegularFile(const QString& filePath, QByteArray& bytes) {
    const QByteArray native = platform::toNative(filePath);
    // Only a regular file (or a link to one) is opened, and never in a way that waits: a
    // named pipe of that name would wait for a writer, a device could do anything.
    struct stat st {};
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    while (ok && bytes.size() < kMaxFileBytes) {
        char buffer[65536];
        const qint64 want = std::min<qint64>(sizeof buffer, kMaxFileBytes - bytes.size());
        const ssize_t got = ::read(fd, buffer, size_t(want));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes.append(buffer, qsizetype(got));
    }
    ::close(fd);
    return ok;
}

// Follows at most 40 links, so a loop of links ends at whichever path it has reached. It stops at
// a path that is not a link, and at a link target of 4096 bytes or more. For example, a link
// "/home/u/.config/p.ini" leading to "../d/p.ini" continues with "/home/u/.config/../d/p.ini".
QString Preferences::savedFilePath(const QString& filePath) {
    // A symbolic link is kept: the file it leads to is written (through every link of a
    // chain, each relative one taken from its own folder).
    QByteArray path = platform::toNative(filePath);
    for (int hops = 0; hops < 40; ++hops) {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        if (n <= 0 || size_t(n) >= sizeof target)
            break;
        QByteArray next(target, qsizetype(n));
        if (!next.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            next = (slash >= 0 ? path.left(slash + 1) : QByteArray()) + next;
        }
        path = next;
    }
    return platform::fromNative(path);
}

// The resolved target's folder is created first; without it the atomic write would have nowhere to
// go.
bool Preferences::save(const QString& filePath) const {
    const QString target = savedFilePath(filePath);
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return platform::writeFileAtomically(target, platform::toNative(toText()));
}

QString Preferences::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QString::fromLatin1(kPreferencesFileName);
}

QStringList Preferences::sectionNames() const {
    QMutexLocker lock(&mutex);
    QStringList out;
    for (const Section& s : sections)
        out << s.name;
    return out;
}

QStringList Preferences::keys(const QString& section) const {
    QMutexLocker lock(&mutex);
    QStringList out;
    if (const Section* s = sectionFor(section))
        for (const auto& e : s->entries)
            out << e.first;
    return out;
}

// The value saturates at the int range and any fraction is cut toward zero. For example, "3.9"
// gives 3, "-3.9" gives -3 and "1e12" gives 2147483647.
int prefNumber(const QString& text) {
    const double v = leadingNumber(text);
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int(v);
}

} // namespace kv
