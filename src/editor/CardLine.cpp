#include "editor/CardLine.h"

#include "util/CardUtil.h"

namespace CardLine {

namespace {

// Blanks only: a tab typed into a value is part of it, as SplitCardFields keeps it.
QString TrimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

QString FieldValue(const QStringList& fields, int i) {
    return i < fields.size() ? TrimBlanks(fields[i]) : QString();
}

}  // namespace

QString ComposeWholeLine(const QString& cardId, const QString& text) {
    return cardId + text;
}

QString ComposeFixed(const QString& cardId, const QStringList& fields) {
    QString line = cardId;
    for (int i = 0; i < kFieldCount; ++i) {
        const int width = i == 0 ? kFirstFieldWidth : kFieldWidth;
        const QString v = FieldValue(fields, i);
        line += v.size() >= width ? v.right(width) : QString(width - v.size(), u' ') + v;
    }
    return line;
}

QString ComposeFree(const QString& cardId, const QStringList& fields) {
    QString values;
    for (int i = 0; i < kFieldCount; ++i) values += u',' + FieldValue(fields, i);
    // Only the values' commas go: a card ID that itself ends in a comma stays as it was.
    CardUtil::StripTrailingCommas(values);
    return cardId + values;
}

}  // namespace CardLine
