#pragma once

// One problem the deck checker found: where it is, how bad it is, which rule found it and
// what HEC-1 will do with the line, in plain words.

#include <QString>

namespace Check {

enum class Severity { Error, Warning };

struct Finding {
    int line = 0;    // 0-based; shown 1-based
    int column = 1;  // 1-based
    Severity severity = Severity::Error;
    QString rule;  // e.g. "not-a-number"
    QString message;

    bool operator==(const Finding&) const = default;
};

inline QString SeverityName(Severity s) {
    return s == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

}  // namespace Check
