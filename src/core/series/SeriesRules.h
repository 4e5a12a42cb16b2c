#pragma once

// What a series must be by its kind, judged on its values alone: a cumulative pattern never
// falls, a reservoir's storage, elevation and area rise row by row and its outflow never
// falls, a cross-section has eight points. The deck check and the series editor both ask here.

#include <QList>
#include <QString>
#include <optional>
#include <span>

namespace Series {

struct RowFinding {
    int row = 0;  // the value at fault, from 0
    QString rule;
    bool error = true;
    QString message;
};

// The first value that breaks the order id's kind asks for; nullopt when there is none or the
// kind asks for no order. values: HEC-1's numbers (an empty field is zero).
std::optional<RowFinding> OrderFinding(const QString& id, std::span<const double> values);

// The number of values id's card must hold, where HEC-1 fixes it; nullopt elsewhere.
std::optional<int> FixedCount(const QString& id);
std::optional<RowFinding> CountFinding(const QString& id, int count);

// Whether the paired series of a reservoir (SV, SE, SQ, SA) must have equal counts.
bool CountsPaired(const QString& id);
// A paired series whose count is not the count of the first of the pair.
RowFinding PairCountFinding(const QString& id, int count, const QString& firstId, int firstCount);

}  // namespace Series
