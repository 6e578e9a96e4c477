/*
 * Computes and prints statistics that compare two networks, and gathers figures over a series of
 * networks. For a pair, SymmetricDifferenceNetworkStats reduces both networks and their
 * intersection to counts, and the two table printers read nothing but those counts, so compute has
 * to run first. For a series, BasicNetworkStats takes one add per network and then close for the
 * totals, while SpecialtyNetworks derives combined networks from a single union algorithm.
 * Difference removes the nodes that another network shares. SetMetrics splits two name sets into
 * common and one-sided names, and a name set can be listed by initial letter through
 * AlphabeticHistogram.
 */
#include "velk/reports/framework/network_distribution_statistics.h"

#include <cassert>
#include <cmath>
#include <string>

#include "kelvra/measures/degree.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/netops/lossy_network.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/string_utils.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/semantic/velksemantic_networks.h"

namespace network_distribution {

namespace {

using NdNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// Views derive from the working meta-network, so both count through it.
int ndNodeCount(const NdNetwork& network)
{
    // Nodes are counted per node set, so an id that occurs in two node sets counts twice.
    long long total = 0;
    for (const CNodeSet& nodeSet : network.nodeSets) total += static_cast<long long>(nodeSet.nodeIds.size());
    return static_cast<int>(total);
}

int ndLinkCount(const NdNetwork& network)
{
    // Every graph is counted here, unlike the network density in BasicNetworkStats::add, which
    // passes a narrower filter.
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

// The one-sided counts come from subtraction, not from comparing ids, so intersection must really
// be the common part of both networks; anything else can make them negative. With 10 nodes in the
// first, 9 in the second and 7 in common, 3 are left for the first and 2 for the second.
template <class A, class B>
void SymmetricDifferenceNetworkStats::compute(const A& first, const A& second, const B& intersection)
{
    // Binding to the base type lets one body serve plain networks and views, and copies neither.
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
    // Two id columns and two pairs of figures make the six columns that the six titles and each
    // data row fill in order.
    stream.columns("20 20");
    velk::reports::addColumns(stream, "10 10", velk::reports::MULTI_EVEN);
    velk::reports::addColumns(stream, "10 10", velk::reports::MULTI_ODD);
    for (const char* title : {"Network A", "Network B", "Nodes", "Percent", "Links", "Percent"})
        ndTitle(stream, title);
    stream.endOfLine();
    stream << stats._firstId << stats._secondId << stats._firstOnlyNodes
           << getRatio(stats._firstOnlyNodes, stats._firstNodes) << stats._firstOnlyLinks
           << getRatio(stats._firstOnlyLinks, stats._firstLinks) << velk::utils::endl;
    // The second row is the same difference taken the other way round, B - A, so its percentages
    // are relative to the second network's own totals.
    stream << stats._secondId << stats._firstId << stats._secondOnlyNodes
           << getRatio(stats._secondOnlyNodes, stats._secondNodes) << stats._secondOnlyLinks
           << getRatio(stats._secondOnlyLinks, stats._secondLinks) << velk::utils::endl;
    stream.endOfLine();
}

// Derives four scores from the common count c and the one-sided counts a and b, once for nodes and
// once for links. For c = 7, a = 3 and b = 2, gross is 7 - 5 = 2, standard is 2 / 12 or about
// 0.17, subsets is 1 / 5 = 0.2 and fractional subsets is 1 / 12 or about 0.08.
void printMeasuresOfAssociationTable(const std::string& text, const SymmetricDifferenceNetworkStats& stats,
                                     velk::utils::OutStream& stream)
{
    struct Counts {
        double c;
        double a;
        double b;
    };
    // The counts are turned into double here so that the quotients below are not cut by integer
    // division.
    const Counts nodes{double(stats._commonNodes), double(stats._firstOnlyNodes),
                       double(stats._secondOnlyNodes)};
    const Counts links{double(stats._commonLinks), double(stats._firstOnlyLinks),
                       double(stats._secondOnlyLinks)};
    const auto ratio = [](double numerator, double denominator) {
        // Two identical networks have a + b = 0, and two empty ones also c = 0; both cases print 0
        // instead of dividing by zero.
        return denominator == 0 ? 0.0 : numerator / denominator;
    };
    const auto gross = [](const Counts& k) { return k.c - (k.a + k.b); };
    // Runs from -1, when nothing is shared, to 1, when the two sides are identical.
    const auto standard = [&](const Counts& k) { return ratio(k.c - (k.a + k.b), k.c + k.a + k.b); };
    // The sign tells which side has more of its own: 1 means the second lies wholly within the
    // first, -1 the reverse.
    const auto subsets = [&](const Counts& k) { return ratio(k.a - k.b, k.a + k.b); };
    const auto fractional = [&](const Counts& k) { return ratio(k.a - k.b, k.c + k.a + k.b); };

    velk::reports::start_section section("Measures of Association", stream);
    if (!text.empty()) ndParagraph(stream, text);
    stream.columns("20 20r 20r");
    // An empty cell fills the row label column, so that the two titles stand over their figures.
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
    // One set of counts feeds both tables, which keeps them consistent; the same text introduces
    // each of them.
    SymmetricDifferenceNetworkStats stats;
    stats.compute(first, second, intersection);
    printSymmetricDifferenceTable(text, stats, stream);
    printMeasuresOfAssociationTable(text, stats, stream);
}

// ---------------------------------------------------------------- series records

std::string getSpecialtyName(SpecialtyIndex index)
{
    switch (index) {
    case UNION_SPECIALTY: return "Union";
    case INTERSECTION_SPECIALTY: return "Intersection";
    case MEAN_SPECIALTY: return "Mean";
    case LOSSY_SPECIALTY: return "Lossy Intersection";
    case ANCHOR_SPECIALTY: return "Anchor";
    }
    // Reached for a value outside the listed cases. With no default label, a compiler can still
    // warn when a new enumerator lacks its case.
    return "";
}

// Builds the union, intersection, lossy and mean networks from one algorithm object; they differ
// in the minimum count and in how links are weighted. For five networks the minimum is 1 for the
// union, 5 for the intersection and 3 for the mean, as 2.5 is rounded up. The ANCHOR_SPECIALTY
// entry is not touched here.
template <class Net>
void SpecialtyNetworks<Net>::create(const UnionAlgorithm& unionAlgorithm, int lossyCount)
{
    using kvr::lossy_network::EdgeWeightMethod;
    const int n = unionAlgorithm.networkCount;
    // A negative count asks for no threshold at all, like 0.
    const unsigned lossyMinimum = lossyCount > 0 ? static_cast<unsigned>(lossyCount) : 0u;
    const unsigned all = n > 0 ? static_cast<unsigned>(n) : 0u;
    const unsigned half = static_cast<unsigned>(std::ceil(0.5 * n));
    kvr::lossy_network::create(unionAlgorithm, 1u, EdgeWeightMethod::Value, (*this)[UNION_SPECIALTY]);
    kvr::lossy_network::create(unionAlgorithm, all, EdgeWeightMethod::Value, (*this)[INTERSECTION_SPECIALTY]);
    // With five networks and a lossyCount of 3 this has the same minimum as the mean network, so
    // the weight method is what separates the two calls.
    kvr::lossy_network::create(unionAlgorithm, lossyMinimum, EdgeWeightMethod::PerOccurrence,
                               (*this)[LOSSY_SPECIALTY]);
    kvr::lossy_network::create(unionAlgorithm, half, EdgeWeightMethod::PerNetwork, (*this)[MEAN_SPECIALTY]);
    (*this)[UNION_SPECIALTY].id = "Union";
    (*this)[INTERSECTION_SPECIALTY].id = "Intersect";
    (*this)[MEAN_SPECIALTY].id = "Mean";
    // 100 * count / N in double is exact whenever the quotient is whole.
    (*this)[LOSSY_SPECIALTY].id =
        "Lossy " + velk::reports::getPercent<double>(100.0 * lossyCount / n, false, 2);
}

// Opens a slot for one more network in every per-network vector. It has to run before any figure
// of that network is stored, because add writes through back().
template <class Net>
void BasicNetworkStats<Net>::incrementVectorSize()
{
    ++_vectorSize;
    _nodeCountMap.resizeVectors(_vectorSize);
    _edgeCountMap.resizeVectors(_vectorSize);
    _densityMap.resizeVectors(_vectorSize);
    assert(_nodeCountMap.length() == _vectorSize && "_nodeCountMap.getVectorSize() == _vectorSize");
    _nodeTotals.resize(static_cast<std::size_t>(_vectorSize));
    _edgeTotals.resize(static_cast<std::size_t>(_vectorSize));
    _networkDensities.resize(static_cast<std::size_t>(_vectorSize));
}

// Records one network in the newest slot of each vector. The order of calls is therefore the order
// of the series, and adding the same network twice gives it two slots.
template <class Net>
void BasicNetworkStats<Net>::add(const Net& network)
{
    incrementVectorSize();
    // back() is this network's slot because the vectors have just grown; without that step it
    // would overwrite the figure of the network before.
    for (const CNodeSet& nodeSet : network.nodeSets)
        _nodeCountMap.getOrCreate(nodeSet.id).back() = static_cast<unsigned>(nodeSet.nodeIds.size());
    for (const auto& graph : network.graphs) {
        // The calls need these output arguments, but just their return values are kept.
        std::int64_t edges = 0;
        std::int64_t selfLoops = 0;
        _edgeCountMap.getOrCreate(graph.id).back() =
            static_cast<unsigned>(kvr::graphmeasures::edgeCount(graph, edges, selfLoops));
        double linkCount = 0;
        double maximum = 0;
        _densityMap.getOrCreate(graph.id).back() = kvr::graphmeasures::density(graph, linkCount, maximum);
    }
    // The network density passes a graph filter, while the loop above records every graph, so the
    // two need not rest on the same graphs.
    _networkDensities.back() =
        kvr::netmeasures::density(network, measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter());
}

// Turns the per-id counts into totals per network. Until then the totals are merely sized, so it
// belongs after the last add and has to be repeated if another network follows.
template <class Net>
void BasicNetworkStats<Net>::close()
{
    _nodeCountMap.createVectorSum();
    _edgeCountMap.createVectorSum();
    _nodeTotals = _nodeCountMap.sum;
    _edgeTotals = _edgeCountMap.sum;
    // Keeps one total per added network even if a sum comes back shorter, for instance when no
    // network had a graph.
    _nodeTotals.resize(static_cast<std::size_t>(_vectorSize));
    _edgeTotals.resize(static_cast<std::size_t>(_vectorSize));
}

// Removes from this network the nodes that other holds in the node set of the same id. With a, b,
// c here and b, c, d there, a remains and d has no effect. Only nodes are matched; link weights
// are not compared.
template <class Net>
void Difference<Net>::subtract(const Net& other)
{
    for (auto nodeSet = this->nodeSets.begin(); nodeSet != this->nodeSets.end();) {
        const auto match = other.getNodeSet(nodeSet->id, false);
        // A node set unknown to other shares nothing and stays whole.
        if (match == other.nodeSets.end()) {
            ++nodeSet;
            continue;
        }
        std::vector<int> keep;
        std::vector<int> positions;
        std::vector<int> order;
        kvr::netalgs::computeIntersection(*nodeSet, *match, keep, positions, order);
        // Equal sizes mean that every node is shared. This also holds for a node set that was
        // empty from the start, so that one goes too if other has its id.
        if (keep.size() == nodeSet->nodeIds.size() && _removeEmptyNodesets) {
            // The loop continues from the returned iterator, since the old one refers to the
            // removed entry; advancing again would skip a node set.
            nodeSet = this->removeNodeSet(nodeSet);
            continue;
        }
        // keep lists the shared nodes in this node set's order, ascending.
        if (!keep.empty()) this->removeNodes(nodeSet, keep);
        ++nodeSet;
    }
}

// Files a name under its first byte, with a to z folded to capitals: "apple" goes to 'A' and
// "42nd" to '4'. An empty name goes to code 0.
void AlphabeticHistogram::add(const kvr::string_lowercase& name)
{
    // The cast to unsigned char keeps bytes above 127 from becoming negative where char is signed.
    unsigned char key = name.empty() ? 0 : static_cast<unsigned char>(name.front());
    if (key >= 'a' && key <= 'z') key = static_cast<unsigned char>(key - 'a' + 'A');
    _letters[key].push_back(name);
}

void SetMetrics::createSortedCollection(const CNodeSet& nodeSet, NameSet& names)
{
    names.clear();
    for (const kvr::string_lowercase& id : nodeSet.nodeIds) names.insert(id);
}

void SetMetrics::compute(const CNodeSet& first, const CNodeSet& second)
{
    NameSet a;
    NameSet b;
    createSortedCollection(first, a);
    createSortedCollection(second, b);
    compute(a, b);
}

// Splits two name sets in a single pass, as in a merge. Both must iterate in the order that <
// defines, otherwise equal names are missed. The arguments must not be this object's own result
// sets, which are cleared before anything is read.
void SetMetrics::compute(const NameSet& first, const NameSet& second)
{
    _common.clear();
    _firstOnly.clear();
    _secondOnly.clear();
    auto a = first.begin();
    auto b = second.begin();
    while (a != first.end() && b != second.end()) {
        // The smaller name cannot occur later on the other side, so it is one-sided. For a, c, d
        // against b, c, the loop files a and b as one-sided and c as common.
        if (*a < *b) {
            _firstOnly.insert(*a++);
        } else if (*b < *a) {
            _secondOnly.insert(*b++);
        } else {
            _common.insert(*a);
            ++a;
            ++b;
        }
    }
    // One side may have names left when the other runs out, like d in that example; at most one of
    // these two loops does any work.
    for (; a != first.end(); ++a) _firstOnly.insert(*a);
    for (; b != second.end(); ++b) _secondOnly.insert(*b);
}

void SetMetrics::createAlphabeticHistogram(const NameSet& names, AlphabeticHistogram& histogram)
{
    // Starting from empty lets a histogram be reused without mixing in earlier names.
    histogram._letters.clear();
    for (const kvr::string_lowercase& name : names) histogram.add(name);
}

void printAlphabeticHistogram(const std::string& title, const AlphabeticHistogram& histogram,
                              velk::utils::OutStream& stream)
{
    // Without names even the title is left out, so no heading stands alone.
    if (histogram._letters.empty()) return;
    // Drops the columns of whatever was printed before, so that the title is not laid out in them.
    stream.clearColumns();
    ndTitle(stream, title);
    stream.endOfLine();
    stream.columns("1 75");
    stream.printUnderlines('-');
    for (const auto& letter : histogram._letters) {
        // Empty names file under code 0, which no page may carry as a byte.
        const std::string initial = letter.first == 0 ? std::string() : std::string(1, static_cast<char>(letter.first));
        stream.printTitle(velk::utils::OutStream::Title(initial, 1));
        stream << velk::utils::createCommaSeparatedString(letter.second.begin(), letter.second.end(), 50)
               << velk::utils::endl;
    }
}

// These templates are defined in this source file, so each network type used elsewhere has to be
// instantiated here.
template class SpecialtyNetworks<NdNetwork>;
template class BasicNetworkStats<NdNetwork>;
template class Difference<NdNetwork>;

using NdView = velk::semantic::SemanticNetwork<velk::semantic::SemanticNet>;
using NdIntersectView = velk::semantic::SemanticNetworkIntersect<velk::semantic::SemanticNet>;

template void SymmetricDifferenceNetworkStats::compute<NdNetwork, NdNetwork>(const NdNetwork&,
                                                                             const NdNetwork&,
                                                                             const NdNetwork&);
// The views need their own instantiation because their intersection has a different type from the
// two inputs, hence the separate parameter B.
template void SymmetricDifferenceNetworkStats::compute<NdView, NdIntersectView>(const NdView&, const NdView&,
                                                                                const NdIntersectView&);
template void printNetworkComparisonStatistics<NdNetwork, NdNetwork>(const std::string&, const NdNetwork&,
                                                                     const NdNetwork&, const NdNetwork&,
                                                                     velk::utils::OutStream&);
template void printNetworkComparisonStatistics<NdView, NdIntersectView>(const std::string&, const NdView&,
                                                                        const NdView&, const NdIntersectView&,
                                                                        velk::utils::OutStream&);

}  // namespace network_distribution
