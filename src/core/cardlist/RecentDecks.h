#pragma once

// The File menu's list of decks opened lately, newest first.

#include <QStringList>

namespace RecentDecks {

inline constexpr int kMax = 8;

// path goes to the front; an earlier entry of the same file goes away; at most kMax stay.
QStringList Add(QStringList list, const QString& path);
QStringList Remove(QStringList list, const QString& path);

}  // namespace RecentDecks
