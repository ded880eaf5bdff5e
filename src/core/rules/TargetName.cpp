#include "core/rules/TargetName.h"

#include "core/platform/FileOperations.h"
#include "core/platform/NativePath.h"

#include <cerrno>
#include <sys/stat.h>

namespace kv {

namespace {

bool entryExists(const QString& path) {
    struct stat st {};
    // A dangling link is an entry too.
    return ::lstat(platform::toNative(path).constData(), &st) == 0;
}

// Far beyond any real folder: a guard against a file system that answers "exists" for
// every name.
constexpr int kMaxNumber = 1000000;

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

void TargetName::skipTakenNames() {
    while (number < kMaxNumber && entryExists(targetPath))
        setNumber(number + 1);
}

int TargetName::placeNoReplace(const QString& from) {
    platform::FileOperations& ops = platform::fileOperations();
    for (;;) {
        const int error = ops.renameNoReplace(from, targetPath);
        if (error != EEXIST || number >= kMaxNumber)
            return error;
        setNumber(number + 1);
        skipTakenNames();
    }
}

} // namespace kv
