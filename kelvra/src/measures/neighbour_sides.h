#pragma once
// Library-internal: which rows give a node's neighbours for a degree type,
// shared by the ego-network measures (ego betweenness, clustering
// coefficient).

#include "kelvra/measures/degree.h"

namespace kvr {
namespace graphmeasures {
namespace detail {

struct NeighbourSides {
    bool out = false;  // the node's own row
    bool in = false;   // its row of the transposed graph (the in-neighbours)
};

// On a directed graph: out and row take the row, in and column the
// in-neighbours, total and undirected both. An undirected graph's row already
// holds its in-neighbours, so every known type takes the row alone. Other
// values take nothing.
inline NeighbourSides neighbourSides(int degreeType, bool undirected)
{
    NeighbourSides sides;
    switch (degreeType) {
        case DEGREE_OUT:
        case DEGREE_ROW:
            sides.out = true;
            break;
        case DEGREE_IN:
        case DEGREE_COLUMN:
            sides.in = true;
            break;
        case DEGREE_TOTAL:
        case DEGREE_UNDIRECTED:
            sides.out = true;
            sides.in = true;
            break;
        default:
            break;
    }
    if (undirected && sides.in) {
        sides.out = true;
        sides.in = false;
    }
    return sides;
}

}  // namespace detail
}  // namespace graphmeasures
}  // namespace kvr
