#pragma once

// The stream network of a deck: its stations in deck order, what each does, and which
// stations' hydrographs each takes, as HEC-1's stack of hydrographs gives them. Links run from
// upstream to downstream. Where the deck leaves a link uncertain (an HC combining more
// hydrographs than are left, a station card before any KK) the network has a gap naming it,
// never a guessed link.

#include <QString>
#include <vector>

namespace Net {

enum class Kind : unsigned char {
    Runoff,
    Routing,
    Reservoir,
    Combining,
    Diversion,
    Retrieval,
    Other
};
// "runoff", "routing", ...
QString KindName(Kind kind);

struct Station {
    int line = 0;         // the KK line, from 0
    int lastLine = 0;     // the last line of its card group (the line before the next KK or ZZ)
    QString name;         // as HEC-1 reads it: at most six characters; empty when the KK has none
    QString description;  // the first KM line's text
    Kind kind = Kind::Other;
    int missing = 0;  // hydrographs it should take that the deck does not give
    bool operator==(const Station&) const = default;
};

enum class LinkKind : unsigned char { Flow, Diversion };

struct Link {
    int from = 0;  // station indexes
    int to = 0;
    LinkKind kind = LinkKind::Flow;
    bool operator==(const Link&) const = default;
};

struct Gap {
    int line = 0;      // from 0
    int station = -1;  // the station it concerns, -1 for none
    QString message;
    bool operator==(const Gap&) const = default;
};

struct Network {
    std::vector<Station> stations;
    std::vector<Link> links;   // in the order the deck makes them
    std::vector<Gap> gaps;     // in line order
    std::vector<int> outlets;  // stations whose hydrographs are left at the end, bottom first

    // The station whose card group holds line, -1 for a line before the first KK or after ZZ.
    int stationAt(int line) const;
    // A name for the station that no other has: its name, or for a later station of the same
    // name (or one without a name) the name and its KK line from 1, "SUB1@57".
    QString id(int station) const;
    // id() of every station, at once.
    std::vector<QString> ids() const;
    // The links that end at a station, in the order it takes them.
    std::vector<int> linksTo(int station) const;
    // Same stations, names, kinds and links: a picture of one is a picture of the other, only
    // lines, descriptions and gaps may differ.
    bool sameShape(const Network& other) const;
    // The same, but for the stations' names.
    bool sameLinks(const Network& other) const;

    bool operator==(const Network&) const = default;
};

}  // namespace Net
