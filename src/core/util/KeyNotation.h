#pragma once

// The keystroke notation of the output-file commands, parsed into keys for the key sender.
// A character stands for itself; "+" Shift, "^" Ctrl and "%" Alt hold for the next key or for a
// group in parentheses; "~" is Enter; "{name}" is a named key and "{name N}" repeats it N
// times; "{+}", "{^}", "{%}", "{~}", "{(}", "{)}", "{[}", "{]}", "{{}" and "{}}" are the
// characters themselves. Pure: no display is needed to parse.

#include <QList>
#include <QString>

namespace KeyNotation {

enum Modifier { Shift = 1, Ctrl = 2, Alt = 4 };

struct Key {
    int modifiers = 0;  // Modifier bits held while the key is pressed
    QString named;      // an X keysym name ("Tab", "Return", "F1"); empty for a character
    char32_t ch = 0;    // the character, when named is empty

    bool operator==(const Key&) const = default;
};

struct Parsed {
    bool ok = false;
    QList<Key> keys;
    QString error;         // what is wrong, when not ok
    qsizetype where = -1;  // index in the text where it went wrong
};

// Repeat counts above this are refused, so a typo cannot send a flood of keys.
inline constexpr int kMaxRepeat = 1000;

Parsed Parse(const QString& notation);

// The notation that types text exactly: every character the notation treats as special is
// wrapped in braces.
QString Escape(const QString& text);

// The keys of text typed as it stands, one unmodified character each.
QList<Key> Typed(const QString& text);

// A readable form for messages and tests: "<A-e>l<Tab>" (S- Shift, C- Ctrl, A- Alt).
QString Describe(const QList<Key>& keys);

}  // namespace KeyNotation
