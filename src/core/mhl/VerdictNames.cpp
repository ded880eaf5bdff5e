/*
 * Maps each verification status and each kind of history problem to the fixed lower-case words
 * printed for it.
 */
#include "core/mhl/VerdictNames.h"

namespace kv::mhl {

const char* verdictName(FileVerdict::Status status) {
    switch (status) {
    case FileVerdict::Status::Ok:
        return "ok";
    case FileVerdict::Status::Missing:
        return "missing";
    case FileVerdict::Status::SizeChanged:
        return "size changed";
    case FileVerdict::Status::HashFailed:
        return "hash failed";
    case FileVerdict::Status::Unreadable:
        return "unreadable";
    }
    // Reached only for a value that matches none of the cases, such as an integer cast to the
    // enum, and returns an empty string.
    return "";
}

const char* problemName(HistoryProblem::Kind kind) {
    switch (kind) {
    case HistoryProblem::Kind::ChainUnreadable:
        return "chain unreadable";
    case HistoryProblem::Kind::ManifestMissing:
        return "manifest missing";
    case HistoryProblem::Kind::ManifestUnreadable:
        return "manifest unreadable";
    case HistoryProblem::Kind::ManifestChanged:
        return "manifest changed";
    case HistoryProblem::Kind::UnsafePath:
        return "unsafe path";
    }
    // As in verdictName, a value outside the cases falls through to an empty string.
    return "";
}

} // namespace kv::mhl
