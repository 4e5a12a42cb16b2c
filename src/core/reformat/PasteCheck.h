#pragma once

// What looks wrong in a text about to become cards, said before the cards go into the deck:
// words that are not numbers, a value count that leaves the last row of the series short,
// numbers written with thousands separators, and values a fixed field cannot hold whole.

#include <QString>
#include <QStringList>

#include "core/reformat/ReformatEngine.h"

namespace ReformatEngine {

// Whether HEC-1 can read the text as a number: an optional sign, digits with at most one
// decimal point, and an optional exponent (E or D).
bool IsNumber(const QString& value);

// A number written with commas between groups of three digits, such as "1,350".
bool HasThousandsSeparator(const QString& word);

// The field text a value gets, and whether any of the value itself was lost on the way: a
// point at its end (typed, or added as fixed fields add it) and a leading "0" dropped to make
// room are no loss.
struct FieldFit {
    QString field;
    bool cut = false;
};
FieldFit FitField(const QString& value, int width);

// One line per finding, for the user to read; empty when nothing looks wrong.
QStringList CheckInput(const QString& text, const ReformatOptions& options);

}  // namespace ReformatEngine
