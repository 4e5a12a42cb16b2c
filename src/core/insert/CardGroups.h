#pragma once

#include <QStringList>
#include <optional>

namespace CardGroups {

// The card IDs listed in a caption such as "Dam Data (KK KM RS SE SQ SV )": the words after the
// first "(" up to the first ")" after it (a ")" right after the "(" ends nothing). No "(":
// nothing at all (nullopt), which is not the same as an empty list.
std::optional<QStringList> CaptionCardIds(const QString& caption);

// An entry of the alphabetical card list for a catalogue entry: its card ID (the tag, trimmed,
// before its first ".00"), a blank and its trimmed description; nullopt for tags without ".00".
std::optional<QString> CardListEntry(const QString& tag, const QString& description);

// The card ID that an entry of the alphabetical list inserts: its first two characters.
QString EntryCardId(const QString& entry);

}  // namespace CardGroups
