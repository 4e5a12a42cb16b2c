#pragma once

// The shipped card files and a short form of findings for the checker's tests.

#include <QByteArrayList>
#include <QStringList>
#include <QtTest>
#include <optional>

#include "core/check/CardRules.h"
#include "core/check/DeckChecker.h"
#include "core/document/DeckText.h"

inline const Check::CardRules& ShippedRules() {
    static const std::optional<Check::CardRules> rules =
        Check::CardRules::Load(QStringLiteral(BRIMWELL_DATA_DIR));
    if (!rules) qFatal("cannot read the card files in %s", BRIMWELL_DATA_DIR);
    return *rules;
}

inline QByteArrayList Lines(const QByteArray& text) {
    return DeckText::SplitLines(text);
}

// "LINE:COLUMN:E|W:rule", the line 1-based as shown.
inline QString Short(const Check::Finding& f) {
    return QStringLiteral("%1:%2:%3:%4")
        .arg(f.line + 1)
        .arg(f.column)
        .arg(QChar(f.severity == Check::Severity::Error ? u'E' : u'W'))
        .arg(f.rule);
}

inline QStringList Short(const QList<Check::Finding>& findings) {
    QStringList s;
    for (const Check::Finding& f : findings) s << Short(f);
    return s;
}

// Every finding in full, for a failure message.
inline QString Listed(const QList<Check::Finding>& findings) {
    QString s;
    for (const Check::Finding& f : findings)
        s += QStringLiteral("\n  ") + Short(f) + u' ' + f.message;
    return s;
}

inline QList<Check::Finding> CheckDeck(const QByteArray& text) {
    Check::DeckChecker checker(ShippedRules());
    return checker.checkAll(Lines(text));
}
