#pragma once

// The network as text for other programs and for people: Graphviz DOT (one node per station,
// its id the station's id(), with label, kind and line; one edge per link, a diversion
// dashed) and an indented tree from each outlet up.

#include <QString>

#include "core/network/StreamNetwork.h"

namespace Net {

QString NetworkDot(const Network& network);

// Each outlet first, the stations it takes from indented under it; a diverted hydrograph is
// shown under the station that retrieves it as "<= NAME (diverted)", without its upstream
// again; a station met a second time is "NAME (see above)". Stations no outlet reaches
// follow. Gaps are listed under their station as "? MESSAGE".
QString NetworkTree(const Network& network);

}  // namespace Net
