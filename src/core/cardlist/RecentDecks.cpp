/*
 * Keeps a list of paths with the newest first and at most kMax long; adding a listed file moves it
 * to the front.
 */
#include "core/cardlist/RecentDecks.h"

#include <QDir>

namespace RecentDecks {

namespace {

bool SameFile(const QString& a, const QString& b) {
    // Only the cleaned text is compared: "a/../b" equals "b".
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

}  // namespace

QStringList Remove(QStringList list, const QString& path) {
    list.removeIf([&](const QString& p) { return SameFile(p, path); });
    return list;
}

QStringList Add(QStringList list, const QString& path) {
    list = Remove(std::move(list), path);
    list.prepend(QDir::cleanPath(path));
    while (list.size() > kMax) list.removeLast();
    return list;
}

}  // namespace RecentDecks
