#pragma once
// What two meta-networks share and what each holds beyond the other: the
// node and link counts of both networks and of their intersection, and the
// two tables the comparing reports print from them (the symmetric
// difference with its percentages, and four measures of association).
//
// A node count sums the node counts of every node set; a link count sums
// the link counts of every graph (kvr::netmeasures::numberOfEdges with
// every graph accepted).
//
// compute and printNetworkComparisonStatistics are defined in the library
// for two working meta-networks with their intersection network, and for
// two semantic-network views with the intersection view.

#include <string>

#include "kelvra/streams/out_stream.h"

namespace network_distribution {

struct SymmetricDifferenceNetworkStats {
    // The identifiers of first (A) and second (B), the counts of both and
    // of the intersection, and the "only" fields as the differences.
    template <class A, class B>
    void compute(const A& first, const A& second, const B& intersection);

    std::string _firstId;
    std::string _secondId;
    int _commonNodes = 0;
    int _firstNodes = 0;
    int _secondNodes = 0;
    int _firstOnlyNodes = 0;
    int _secondOnlyNodes = 0;
    int _commonLinks = 0;
    int _firstLinks = 0;
    int _secondLinks = 0;
    int _firstOnlyLinks = 0;
    int _secondOnlyLinks = 0;
};

// Section "Symmetric difference": A to B and B to A, nodes and links beyond
// the intersection with their share of the network they come from.
void printSymmetricDifferenceTable(const std::string& text, const SymmetricDifferenceNetworkStats& stats,
                                   velk::utils::OutStream& stream);

// Section "Measures of Association": gross association, standard, subsets
// and fractional subsets, node based and link based (0 where a
// denominator is 0).
void printMeasuresOfAssociationTable(const std::string& text, const SymmetricDifferenceNetworkStats& stats,
                                     velk::utils::OutStream& stream);

// A fresh record computed from the three networks, then both tables.
template <class A, class B>
void printNetworkComparisonStatistics(const std::string& text, const A& first, const A& second,
                                      const B& intersection, velk::utils::OutStream& stream);

}  // namespace network_distribution
