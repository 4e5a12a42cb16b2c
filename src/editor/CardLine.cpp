#include "editor/CardLine.h"

#include "util/CardGeometry.h"
#include "util/CardUtil.h"

namespace CardLine {

namespace {

// Blanks only: a tab typed into a value is part of it, as SplitCardFields keeps it.
QString FieldValue(const QStringList& fields, int i) {
    return i < fields.size() ? CardUtil::TrimBlanks(fields[i]) : QString();
}

}  // namespace

QString ComposeWholeLine(const QString& cardId, const QString& text) {
    return cardId + text;
}

QString ComposeFixed(const QString& cardId, const QStringList& fields) {
    QString line = cardId;
    for (int i = 0; i < CardGeometry::kFieldCount; ++i) {
        const int width = CardGeometry::FieldWidth(i + 1);
        const QString v = FieldValue(fields, i);
        line += v.size() >= width ? v.right(width) : QString(width - v.size(), u' ') + v;
    }
    return line;
}

QString ComposeFree(const QString& cardId, const QStringList& fields) {
    QString values;
    for (int i = 0; i < CardGeometry::kFieldCount; ++i) values += u',' + FieldValue(fields, i);
    // Only the values' commas go: a card ID that itself ends in a comma stays as it was.
    CardUtil::StripTrailingCommas(values);
    return cardId + values;
}

}  // namespace CardLine
