#include "core/rules/TargetName.h"

#include "core/platform/FileOperations.h"
#include "core/platform/NoReplaceRename.h"

#include <cerrno>

namespace kv {

namespace {

// Far beyond any real folder: a guard against a file system that answers "exists" for
// every name.
constexpr int kMaxNumber = 1000000;

// The length of a leading "N_" (digits and an underscore), 0 when there is none.
qsizetype numberPrefix(const QString& name, qsizetype from) {
    qsizetype i = from;
    while (i < name.size() && name[i] >= u'0' && name[i] <= u'9')
        ++i;
    return i > from && i < name.size() && name[i] == u'_' ? i + 1 - from : 0;
}

} // namespace

TargetName::TargetName(QString folder, QString recordName)
    : folder(std::move(folder)), recordName(std::move(recordName)) {
    if (!this->folder.endsWith(u'/'))
        this->folder += u'/';
    setNumber(0);
}

QString TargetName::name() const {
    return number == 0 ? recordName : QString::number(number) + u'_' + recordName;
}

void TargetName::setNumber(int n) {
    number = n;
    targetPath = folder + name();
}

void TargetName::skipTakenNames(const std::function<bool(const QString& path)>& alsoTaken) {
    platform::FileOperations& ops = platform::fileOperations();
    // A dangling link is an entry too.
    while (number < kMaxNumber &&
           ((alsoTaken && alsoTaken(targetPath)) || ops.status(targetPath).exists()))
        setNumber(number + 1);
}

int TargetName::placeNoReplace(const QString& from, platform::NoReplaceRename& rename,
                               quint64 device, const platform::FileStatus* source, bool* checked) {
    platform::FileOperations& ops = platform::fileOperations();
    for (;;) {
        const int error = rename.place(from, targetPath, device, checked);
        if (error != EEXIST)
            return error;
        // On to the first free name; one held by the source itself ends the move.
        if (!source)
            setNumber(number + 1);
        for (; number < kMaxNumber; setNumber(number + 1)) {
            const platform::FileStatus taken = ops.status(targetPath);
            if (!taken.exists())
                break;
            if (source && taken.sameFile(*source))
                return ops.remove(from);
        }
        if (number >= kMaxNumber)
            return EEXIST;
    }
}

size_t TargetName::clashKey(const QString& recordName) {
    qsizetype start = 0;
    while (const qsizetype n = numberPrefix(recordName, start))
        start += n;
    // FNV-1a over the case-folded UTF-16 units: no copy of the name is made.
    size_t hash = 14695981039346656037u;
    for (qsizetype i = start; i < recordName.size(); ++i) {
        hash ^= size_t(QChar::toCaseFolded(recordName[i].unicode()));
        hash *= 1099511628211u;
    }
    return hash;
}

} // namespace kv
