/*
 * Compares two meta-networks by size and prints the result as two text tables. Node and link
 * counts of both networks and of their intersection are taken once into a stats object, which
 * derives the one-sided remainders by subtraction. The difference table and the association table
 * read only that object, so compute has to run before either is printed. Plain networks and
 * semantic views are counted through the same base network type.
 */
#include "velk/reports/network_distribution_statistics.h"

#include <string>

#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "velk/reports/report_formatting.h"
#include "velk/reports/report_writers.h"
#include "velk/semantic/velksemantic_networks.h"

namespace network_distribution {

namespace {

using NdNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// Views derive from the working meta-network, so both count through it.
int ndNodeCount(const NdNetwork& network)
{
    // Sums in 64 bits and narrows only the final total to int. Nothing is matched between sets, so
    // an id held by two node sets counts twice.
    long long total = 0;
    for (const CNodeSet& nodeSet : network.nodeSets) total += static_cast<long long>(nodeSet.nodeIds.size());
    return static_cast<int>(total);
}

int ndLinkCount(const NdNetwork& network)
{
    return kvr::netmeasures::numberOfEdges(network, kvr::netalgs::AcceptAllGraphFilter());
}

void ndParagraph(velk::utils::OutStream& stream, const std::string& text)
{
    stream.printParagraph(velk::utils::OutStream::Paragraph(80, text));
}

void ndTitle(velk::utils::OutStream& stream, const std::string& text)
{
    stream.printTitle(velk::utils::OutStream::Title(text, 1));
}

}  // namespace

// Expects an intersection that holds only nodes and links found in both networks. The remainders
// are plain subtractions, so a larger intersection would make them negative. With 10 nodes in the
// first network, 7 in the second and 6 in common, _firstOnlyNodes is 4 and _secondOnlyNodes is 1.
template <class A, class B>
void SymmetricDifferenceNetworkStats::compute(const A& first, const A& second, const B& intersection)
{
    const NdNetwork& a = first;
    const NdNetwork& b = second;
    const NdNetwork& common = intersection;
    _firstId = a.id;
    _secondId = b.id;
    _firstNodes = ndNodeCount(a);
    _secondNodes = ndNodeCount(b);
    _commonNodes = ndNodeCount(common);
    _firstLinks = ndLinkCount(a);
    _secondLinks = ndLinkCount(b);
    _commonLinks = ndLinkCount(common);
    _firstOnlyNodes = _firstNodes - _commonNodes;
    _secondOnlyNodes = _secondNodes - _commonNodes;
    _firstOnlyLinks = _firstLinks - _commonLinks;
    _secondOnlyLinks = _secondLinks - _commonLinks;
}

void printSymmetricDifferenceTable(const std::string& text, const SymmetricDifferenceNetworkStats& stats,
                                   velk::utils::OutStream& stream)
{
    using velk::reports::getRatio;
    velk::reports::start_section section("Symmetric difference", stream);
    ndParagraph(
        stream,
        "The symmetric distance of meta-network A to meta-network B is the number of nodes and links in "
        "A that are not in B. In set theoretic terms, this is the set difference (A - B). The "
        "percentages are computed as 100 * |A-B|/|A|, which reports the percentage of nodes in the "
        "difference network that are in the first (A) network.");
    stream.endOfLine();
    if (!text.empty()) ndParagraph(stream, text);
    // Two name columns plus two groups of two, for nodes and links, give the six columns that the
    // titles and both data rows fill in order. Adding a cell to one means changing the others too.
    stream.columns("20 20");
    velk::reports::addColumns(stream, "10 10", velk::reports::MULTI_EVEN);
    velk::reports::addColumns(stream, "10 10", velk::reports::MULTI_ODD);
    for (const char* title : {"Network A", "Network B", "Nodes", "Percent", "Links", "Percent"})
        ndTitle(stream, title);
    stream.endOfLine();
    // This row is A - B, set against the totals of the first network. The next row swaps the roles
    // and uses the totals of the second.
    stream << stats._firstId << stats._secondId << stats._firstOnlyNodes
           << getRatio(stats._firstOnlyNodes, stats._firstNodes) << stats._firstOnlyLinks
           << getRatio(stats._firstOnlyLinks, stats._firstLinks) << velk::utils::endl;
    stream << stats._secondId << stats._firstId << stats._secondOnlyNodes
           << getRatio(stats._secondOnlyNodes, stats._secondNodes) << stats._secondOnlyLinks
           << getRatio(stats._secondOnlyLinks, stats._secondLinks) << velk::utils::endl;
    stream.endOfLine();
}

void printMeasuresOfAssociationTable(const std::string& text, const SymmetricDifferenceNetworkStats& stats,
                                     velk::utils::OutStream& stream)
{
    // c counts what both networks share, a what only the first has and b what only the second has.
    // Doubles keep the fractions in the divisions below.
    struct Counts {
        double c;
        double a;
        double b;
    };
    const Counts nodes{double(stats._commonNodes), double(stats._firstOnlyNodes),
                       double(stats._secondOnlyNodes)};
    const Counts links{double(stats._commonLinks), double(stats._firstOnlyLinks),
                       double(stats._secondOnlyLinks)};
    // A zero denominator gives 0, which covers two empty networks and, in the subsets measure, two
    // networks with no remainders.
    const auto ratio = [](double numerator, double denominator) {
        return denominator == 0 ? 0.0 : numerator / denominator;
    };
    // With c = 6, a = 4 and b = 1, gross is 1, standard is 1 / 11 or about 0.09, subsets is 3 / 5
    // = 0.6 and fractional is 3 / 11 or about 0.27. Standard runs from -1 with nothing in common
    // to 1 with no remainders. The last two turn negative when the second network has the larger
    // remainder.
    const auto gross = [](const Counts& k) { return k.c - (k.a + k.b); };
    const auto standard = [&](const Counts& k) { return ratio(k.c - (k.a + k.b), k.c + k.a + k.b); };
    const auto subsets = [&](const Counts& k) { return ratio(k.a - k.b, k.a + k.b); };
    const auto fractional = [&](const Counts& k) { return ratio(k.a - k.b, k.c + k.a + k.b); };

    velk::reports::start_section section("Measures of Association", stream);
    if (!text.empty()) ndParagraph(stream, text);
    stream.columns("20 20r 20r");
    // An empty cell fills the label column, so the two titles land above the number columns.
    stream << std::string();
    ndTitle(stream, "Node based");
    ndTitle(stream, "Link based");
    stream.endOfLine();
    ndTitle(stream, "Gross association");
    stream << gross(nodes) << gross(links) << velk::utils::endl;
    ndTitle(stream, "Standard");
    stream << standard(nodes) << standard(links) << velk::utils::endl;
    ndTitle(stream, "Subsets");
    stream << subsets(nodes) << subsets(links) << velk::utils::endl;
    ndTitle(stream, "Fractional subsets");
    stream << fractional(nodes) << fractional(links) << velk::utils::endl;
    stream.endOfLine();
}

template <class A, class B>
void printNetworkComparisonStatistics(const std::string& text, const A& first, const A& second,
                                      const B& intersection, velk::utils::OutStream& stream)
{
    SymmetricDifferenceNetworkStats stats;
    stats.compute(first, second, intersection);
    printSymmetricDifferenceTable(text, stats, stream);
    printMeasuresOfAssociationTable(text, stats, stream);
}

using NdView = velk::semantic::SemanticNetwork<velk::semantic::SemanticNet>;
using NdIntersectView = velk::semantic::SemanticNetworkIntersect<velk::semantic::SemanticNet>;

// The template bodies are defined in this source file, so other files can link only against the
// type combinations instantiated here. A new network or view type needs its own lines for both
// compute and the printing function.
template void SymmetricDifferenceNetworkStats::compute<NdNetwork, NdNetwork>(const NdNetwork&,
                                                                             const NdNetwork&,
                                                                             const NdNetwork&);
template void SymmetricDifferenceNetworkStats::compute<NdView, NdIntersectView>(const NdView&, const NdView&,
                                                                                const NdIntersectView&);
template void printNetworkComparisonStatistics<NdNetwork, NdNetwork>(const std::string&, const NdNetwork&,
                                                                     const NdNetwork&, const NdNetwork&,
                                                                     velk::utils::OutStream&);
template void printNetworkComparisonStatistics<NdView, NdIntersectView>(const std::string&, const NdView&,
                                                                        const NdView&, const NdIntersectView&,
                                                                        velk::utils::OutStream&);

}  // namespace network_distribution
