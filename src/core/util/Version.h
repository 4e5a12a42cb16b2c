#pragma once

#include <QString>

namespace brimwell {

constexpr int kVersionMajor = BRIMWELL_VERSION_MAJOR;
constexpr int kVersionMinor = BRIMWELL_VERSION_MINOR;
constexpr int kVersionRevision = BRIMWELL_VERSION_PATCH;

// Minor and revision stand side by side: 2.0.1 reads "2.01".
inline QString VersionText() {
    return QString::number(kVersionMajor) + QLatin1Char('.') + QString::number(kVersionMinor) +
           QString::number(kVersionRevision);
}

}  // namespace brimwell
