/*
 * Answers questions about a network already built: which station holds a line, what to call a
 * station, which links reach it and whether two networks look alike. Nothing is cached, so each
 * call works from the vectors as they are. The line lookup relies on stations being sorted by
 * line.
 */
#include "core/network/StreamNetwork.h"

#include <QSet>
#include <algorithm>

namespace Net {

// NetworkDot writes these words unquoted as an attribute value, so a new one must be a plain DOT
// identifier.
QString KindName(Kind kind) {
    switch (kind) {
        case Kind::Runoff:
            return QStringLiteral("runoff");
        case Kind::Routing:
            return QStringLiteral("routing");
        case Kind::Reservoir:
            return QStringLiteral("reservoir");
        case Kind::Combining:
            return QStringLiteral("combining");
        case Kind::Diversion:
            return QStringLiteral("diversion");
        case Kind::Retrieval:
            return QStringLiteral("retrieval");
        case Kind::Other:
            break;
    }
    return QStringLiteral("other");
}

int Network::stationAt(int line) const {
    const auto after = std::upper_bound(stations.begin(), stations.end(), line,
                                        [](int l, const Station& s) { return l < s.line; });
    if (after == stations.begin()) return -1;
    const auto& s = *(after - 1);
    return line <= s.lastLine ? int(after - 1 - stations.begin()) : -1;
}

QString Network::id(int station) const {
    const Station& s = stations[std::size_t(station)];
    bool first = !s.name.isEmpty();
    for (int i = 0; first && i < station; ++i)
        if (stations[std::size_t(i)].name == s.name) first = false;
    return first ? s.name : s.name + u'@' + QString::number(s.line + 1);
}

std::vector<QString> Network::ids() const {
    std::vector<QString> out;
    out.reserve(stations.size());
    QSet<QString> seen;
    for (const Station& s : stations) {
        const bool first = !s.name.isEmpty() && !seen.contains(s.name);
        if (first) seen.insert(s.name);
        out.push_back(first ? s.name : s.name + u'@' + QString::number(s.line + 1));
    }
    return out;
}

// Returns indexes into links, not station indexes.
std::vector<int> Network::linksTo(int station) const {
    std::vector<int> out;
    for (std::size_t i = 0; i < links.size(); ++i)
        if (links[i].to == station) out.push_back(int(i));
    return out;
}

// Links are compared in order, so the same links made in another order count as different. LayOut
// reads only the links and the number of stations, so networks equal here get the same layout.
bool Network::sameLinks(const Network& other) const {
    if (stations.size() != other.stations.size() || links != other.links) return false;
    for (std::size_t i = 0; i < stations.size(); ++i)
        if (stations[i].kind != other.stations[i].kind) return false;
    return true;
}

// ids() may still differ between two networks of the same shape, since a repeated or empty name
// carries its line.
bool Network::sameShape(const Network& other) const {
    if (stations.size() != other.stations.size() || links != other.links) return false;
    for (std::size_t i = 0; i < stations.size(); ++i)
        if (stations[i].name != other.stations[i].name ||
            stations[i].kind != other.stations[i].kind)
            return false;
    return true;
}

}  // namespace Net
