#include "core/editor/CardLine.h"

#include <algorithm>

#include "core/util/CardGeometry.h"
#include "core/util/CardUtil.h"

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

namespace {

QString Fixed(const QString& cardId, const QStringList& fields, qsizetype count) {
    QString line = cardId;
    for (int i = 0; i < count; ++i) {
        const int width = CardGeometry::FieldWidth(std::min(i + 1, CardGeometry::kFieldCount));
        const QString v = FieldValue(fields, i);
        line += v.size() >= width ? v.right(width) : QString(width - v.size(), u' ') + v;
    }
    return line;
}

QString Free(const QString& cardId, const QStringList& fields, qsizetype count) {
    QString values;
    for (int i = 0; i < count; ++i) values += u',' + FieldValue(fields, i);
    // Only the values' commas go: a card ID that itself ends in a comma stays as it was.
    CardUtil::StripTrailingCommas(values);
    return cardId + values;
}

qsizetype AtLeastTen(const QStringList& fields) {
    return std::max<qsizetype>(fields.size(), CardGeometry::kFieldCount);
}

}  // namespace

QString ComposeFixed(const QString& cardId, const QStringList& fields) {
    return Fixed(cardId, fields, CardGeometry::kFieldCount);
}

QString ComposeFree(const QString& cardId, const QStringList& fields) {
    return Free(cardId, fields, CardGeometry::kFieldCount);
}

QString ComposeFixedKeepingAll(const QString& cardId, const QStringList& fields) {
    return Fixed(cardId, fields, AtLeastTen(fields));
}

QString ComposeFreeKeepingAll(const QString& cardId, const QStringList& fields) {
    return Free(cardId, fields, AtLeastTen(fields));
}

}  // namespace CardLine
