#include "core/base/Profiling.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QVector>

#include <unordered_map>

namespace Profiling {

namespace {

struct Totals {
    int count = 0;
    double total = 0;
};

// Names are mostly given in the same spelling each time: the exact comparison settles them.
bool sameName(const QString& a, const QString& b) {
    return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
}

// An operation name as a key that ignores letter case, hashed and compared without
// building a folded copy of the name on every call.
struct NameKey {
    QString name;
    bool operator==(const NameKey& other) const { return sameName(name, other.name); }
};

struct NameKeyHash {
    size_t operator()(const NameKey& key) const {
        size_t h = 0;
        for (QChar c : key.name) {
            const char16_t u = c.unicode();
            h = h * 31 +
                (u < 0x80 ? (u >= 'A' && u <= 'Z' ? u + 32 : u) : c.toCaseFolded().unicode());
        }
        return h;
    }
};

struct State {
    QMutex mutex;
    QString ErrorLog;
    // Name, in any case -> count and total. The totals stay where they are while names are
    // added, so the open operations keep theirs at hand (EventTotalsStack) rather than
    // looking their names up again.
    std::unordered_map<NameKey, Totals, NameKeyHash> events;
    QStringList EventNameStack;
    QVector<double> EventTimeStack;
    QVector<Totals*> EventTotalsStack;
    // The name started last and its totals: an operation run for every file starts the same
    // name again and again.
    QString lastStarted;
    Totals* lastStartedTotals = nullptr;
    std::function<double()> clock;
    QElapsedTimer sinceStart;

    State() { sinceStart.start(); }
    double now() const { return clock ? clock() : double(sinceStart.nsecsElapsed()) / 1000.0; }
};

State& state() {
    static State s;
    return s;
}

void clearStacks(State& s) {
    s.EventNameStack.clear();
    s.EventTimeStack.clear();
    s.EventTotalsStack.clear();
}

Totals& totalsOf(State& s, const QString& name) {
    if (!s.lastStartedTotals || name != s.lastStarted) {
        s.lastStartedTotals = &s.events[NameKey{name}];
        s.lastStarted = name;
    }
    return *s.lastStartedTotals;
}

void errorLocked(State& s, const QString& message) {
    for (const QString& open : s.EventNameStack)
        s.ErrorLog += open + QStringLiteral(" > ");
    s.ErrorLog += QChar(13) + QStringLiteral("-- ") + message + QChar(13);
    clearStacks(s);
}

} // namespace

void ProfileStart(const QString& name) {
    try {
        State& s = state();
        QMutexLocker lock(&s.mutex);
        const double t = s.now();
        if (!s.EventTotalsStack.isEmpty() && !s.EventTimeStack.isEmpty())
            s.EventTotalsStack.last()->total += t - s.EventTimeStack.last();
        Totals& totals = totalsOf(s, name);
        totals.count += 1; // a new entry starts at count 0 and total 0
        s.EventNameStack.append(name);
        s.EventTimeStack.append(t);
        s.EventTotalsStack.append(&totals);
    } catch (...) {
    }
}

void ProfileEnd(const QString& name) {
    try {
        State& s = state();
        QMutexLocker lock(&s.mutex);
        if (s.EventNameStack.isEmpty())
            return;
        const QString current = s.EventNameStack.takeLast();
        if (!sameName(current, name)) {
            s.EventNameStack.append(name);
            errorLocked(s, QStringLiteral("ProfileEnd(\"") + name +
                               QStringLiteral("\") called. CurrentEvent = ") + current);
            return;
        }
        const double t = s.now();
        if (!s.EventTotalsStack.isEmpty() && !s.EventTimeStack.isEmpty())
            s.EventTotalsStack.takeLast()->total += t - s.EventTimeStack.takeLast();
        if (!s.EventTimeStack.isEmpty())
            s.EventTimeStack.last() = t;
    } catch (...) {
    }
}

void ProfileError(const QString& message) {
    try {
        State& s = state();
        QMutexLocker lock(&s.mutex);
        errorLocked(s, message);
    } catch (...) {
    }
}

void ProfileReset() {
    try {
        State& s = state();
        QMutexLocker lock(&s.mutex);
        clearStacks(s);
    } catch (...) {
    }
}

Figures figures(const QString& name) {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    const auto it = s.events.find(NameKey{name});
    if (it == s.events.end())
        return {};
    return {it->second.count, it->second.total};
}

QString errorLog() {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.ErrorLog;
}

QStringList openOperations() {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.EventNameStack;
}

void setClockForTests(std::function<double()> clock) {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.clock = std::move(clock);
}

void clearForTests() {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.ErrorLog.clear();
    s.events.clear();
    s.lastStarted.clear();
    s.lastStartedTotals = nullptr;
    clearStacks(s);
}

} // namespace Profiling
