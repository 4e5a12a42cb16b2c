#pragma once

// Where each station of a network goes in a picture, in columns and rows: each station's
// downstream neighbour (the first station its hydrograph flows into) is its parent in a tree
// with the outlets at the bottom row. The leaves of each tree take columns one after another
// and a station sits in the middle of the stations it takes from, so branches stay apart and
// the tree's links never cross; links beside the tree (diversions, a second way down) are
// drawn over it.

#include <vector>

#include "core/network/StreamNetwork.h"

namespace Net {

struct Layout {
    std::vector<double> column;  // per station, from 0; a station over a branch sits between
    std::vector<int> row;        // per station, 0 at the top; the outlets on the last row
    std::vector<int> parent;     // the station downstream in the tree, -1 for a root
    int columns = 0;
    int rows = 0;
};

Layout LayOut(const Network& network);

}  // namespace Net
