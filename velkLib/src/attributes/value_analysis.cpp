/*
 * Works out which values an attribute takes, how many nodes have each one and how far a value
 * reaches along edges, and also builds networks from values. ValueAnalysis compares nodes with one
 * search value at a time and derives its counts from that. ValueNetwork uses it to make a
 * node-by-value graph with a column for each non-empty categorical value. ValuePartitioner copies
 * a network once per value and reduces the listed node sets of the copy; the value in use is a
 * member, so it must be set before a copy is reduced.
 */
#include "velk/attributes/value_analysis.h"

#include <numeric>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/model/network.h"
#include "kelvra/string_utils.h"
#include "velk/netcache/measure_computer.h"

namespace velk {
namespace attributes {

namespace {

std::vector<int> allNodes(const CNodeSet& nodeSet)
{
    std::vector<int> nodes(nodeSet.nodeIds.size());
    std::iota(nodes.begin(), nodes.end(), 0);
    return nodes;
}

const CNodeAttributeValues* findColumn(const CNodeSet& nodeSet, const kvr::string_lowercase& name)
{
    auto it = nodeSet.nodeAttributes.find(name);
    return it == nodeSet.nodeAttributes.end() ? nullptr : &it->second;
}

}  // namespace

// --- ValueAnalysis

bool ValueAnalysis::matches(int node, const SearchValue& search) const
{
    const CNodeAttributeValues* column = findColumn(nodeSet, attributeName);
    const bool any = column != nullptr && column->hasValue(node);
    // A node without values matches only the noValue search, and a node with values never does.
    // Once any is known to be true, column cannot be null, which the code below relies on.
    if (search.noValue) return !any;
    if (!any) return false;
    // Every value of a list, not only the first one hasValue looks at.
    if (column->type == CData::NUMBER) {
        const double wanted = kvr::util::toDouble(search.value);
        for (float v : column->getNumberValues(node))
            if (static_cast<double>(v) == wanted) return true;
        return false;
    }
    for (const auto& text : column->getValuesAsStrings(node))
        if (text == search.value) return true;
    return false;
}

bool ValueAnalysis::isContinuous(const kvr::string_lowercase& name) const
{
    auto it = nodeSet.nodeAttributes.find(name);
    return it != nodeSet.nodeAttributes.end() && attributes::isContinuous(it->first);
}

bool ValueAnalysis::isCategorical(const kvr::string_lowercase& name) const
{
    auto it = nodeSet.nodeAttributes.find(name);
    return it != nodeSet.nodeAttributes.end() && attributes::isCategorical(it->first);
}

// The attribute's type picks the output: categorical values go to texts, all others are read as
// numbers. The label for nodes without a value goes to texts in both cases, provided it is not
// empty. Nodes with red, blue, red and nothing give {blue, red} plus the label.
void ValueAnalysis::computeValues(std::set<std::string>& texts, std::set<double>& numbers) const
{
    texts.clear();
    numbers.clear();
    auto column = nodeSet.nodeAttributes.find(attributeName);
    const int n = static_cast<int>(nodeSet.nodeIds.size());
    if (column == nodeSet.nodeAttributes.end() || n == 0) return;
    const bool categorical = attributes::isCategorical(column->first);
    bool someWithout = false;
    for (int i = 0; i < n; ++i) {
        const std::vector<std::string> nodeValues = column->second.getValuesAsStrings(i);
        if (nodeValues.empty()) someWithout = true;
        for (const auto& text : nodeValues) {
            if (categorical)
                texts.insert(text);
            else
                numbers.insert(kvr::util::toDouble(text));
        }
    }
    if (someWithout && !noValueLabel.empty()) texts.insert(noValueLabel);
}

void ValueAnalysis::computeCategoricalValues(std::set<std::string>& texts) const
{
    std::set<double> numbers;
    computeValues(texts, numbers);
}

// This overload fills total with the size of the node set; the one that takes a node list leaves
// total to its caller.
CategoricalValueDistribution ValueAnalysis::computeDistribution(const std::set<std::string>& values) const
{
    CategoricalValueDistribution out;
    out.total = static_cast<int>(nodeSet.nodeIds.size());
    computeDistribution(allNodes(nodeSet), values, out);
    return out;
}

void ValueAnalysis::computeDistribution(const std::vector<int>& nodes, const std::set<std::string>& values,
                                        CategoricalValueDistribution& out) const
{
    out.counts.clear();
    for (const auto& v : values) {
        int count = 0;
        searchValueVisitor(nodes, SearchValue(v), [&count](std::size_t) { ++count; });
        out.counts[v] = count;
    }
    // This must follow the loop. values may contain noValueLabel, put there by computeValues, and
    // the loop then searches for it as an ordinary text; the assignment here replaces that count
    // with the one for nodes without a value.
    int count = 0;
    searchValueVisitor(nodes, SearchValue::none(), [&count](std::size_t) { ++count; });
    out.counts[noValueLabel] = count;
}

void ValueAnalysis::computeStatistics(CRunningStatistics& stats) const
{
    computeStatistics(allNodes(nodeSet), stats);
}

// stats is reset first, so earlier data does not mix in and a missing column leaves it empty. A
// node with a list adds each of its numbers, so the sample can be larger than the number of nodes.
void ValueAnalysis::computeStatistics(const std::vector<int>& nodes, CRunningStatistics& stats) const
{
    stats = CRunningStatistics();
    const CNodeAttributeValues* column = findColumn(nodeSet, attributeName);
    if (column == nullptr) return;
    for (int node : nodes)
        for (float v : column->getNumberValues(node)) stats += static_cast<double>(v);
}

// direct[k] belongs to nodes[k], not to node k: for nodes {4, 7, 9} with only 7 matching, the
// result is {false, true, false}.
void ValueAnalysis::computeDirect(const std::vector<int>& nodes, const SearchValue& search,
                                  std::vector<bool>& direct) const
{
    direct.assign(nodes.size(), false);
    searchValueVisitor(nodes, search, [&direct](std::size_t k) { direct[k] = true; });
}

// A value spreads by one step only, because direct is read and only indirect is written. On edges
// a to b to c with a direct, b is marked and c is not. A node that is direct itself may be marked
// as well.
template <class G>
void ValueAnalysis::computeIndirect(const G& graph, const std::vector<int>& nodes, const std::vector<bool>& direct,
                                    std::vector<bool>& indirect) const
{
    namespace visitors = kvr::graphalgs::visitors;
    indirect.assign(nodes.size(), false);
    // An undirected graph is walked over both stored copies of each edge, so
    // that a value spreads along it either way.
    const visitors::EdgeFilter<G> filter(graph, nodes, nodes, true);
    visitors::edges_output_indexed(graph, filter, nodes, nodes, [&](int s, int t, const auto&) {
        if (direct[static_cast<std::size_t>(s)]) indirect[static_cast<std::size_t>(t)] = true;
    });
}

template <class G>
ValueAnalysis::CountPair ValueAnalysis::computeSpreadCount(const G& graph, const std::vector<int>& nodes,
                                                           const SearchValue& search) const
{
    std::vector<bool> direct;
    std::vector<bool> indirect;
    computeDirect(nodes, search, direct);
    computeIndirect(graph, nodes, direct, indirect);
    CountPair out;
    // Direct is tested first, so a node that has the value and is also reached from a neighbour
    // counts once, as direct.
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        if (direct[k])
            ++out.direct;
        else if (indirect[k])
            ++out.indirect;
    }
    return out;
}

// directCounts holds the nodes that have a value, spreadCounts those plus the ones a single edge
// away: 3 direct and 2 indirect nodes give 3 and 5. The entry for nodes without a value is written
// last, so it replaces the one made if values also contains noValueLabel. Neither result gets its
// total set here.
template <class G>
void ValueAnalysis::computeBatageljDistribution(const G& graph, const std::vector<int>& nodes,
                                                const std::set<std::string>& values,
                                                CategoricalValueDistribution& directCounts,
                                                CategoricalValueDistribution& spreadCounts) const
{
    directCounts.counts.clear();
    spreadCounts.counts.clear();
    auto add = [&](const std::string& label, const SearchValue& search) {
        const CountPair p = computeSpreadCount(graph, nodes, search);
        directCounts.counts[label] = p.direct;
        spreadCounts.counts[label] = p.direct + p.indirect;
    };
    for (const auto& v : values) add(v, SearchValue(v));
    add(noValueLabel, SearchValue::none());
}

using WorkingGraph = INetCache::Network::Graph;
template void ValueAnalysis::computeIndirect<WorkingGraph>(const WorkingGraph&, const std::vector<int>&,
                                                           const std::vector<bool>&, std::vector<bool>&) const;
template ValueAnalysis::CountPair ValueAnalysis::computeSpreadCount<WorkingGraph>(const WorkingGraph&,
                                                                                  const std::vector<int>&,
                                                                                  const SearchValue&) const;
template void ValueAnalysis::computeBatageljDistribution<WorkingGraph>(const WorkingGraph&, const std::vector<int>&,
                                                                       const std::set<std::string>&,
                                                                       CategoricalValueDistribution&,
                                                                       CategoricalValueDistribution&) const;

// --- ValueNetwork

template <class NET>
bool ValueNetwork<NET>::createGraph(const NET& network, const kvr::NodeSetID& id, Graph& graph, CNodeSet& columns)
{
    auto found = network.getNodeSet(id, false);
    if (found == network.nodeSets.end()) return false;
    const CNodeSet& nodeSet = *found;

    categoricalColumns.clear();
    std::set<kvr::string_lowercase> categorical;
    std::set<kvr::string_lowercase> continuous;
    getAttributeIds(nodeSet, categorical, continuous);
    // One analysis object is pointed at each attribute in turn. With noValueLabel cleared,
    // computeValues adds no label, so missing values do not become a column of the graph.
    ValueAnalysis analysis(nodeSet, kvr::string_lowercase());
    analysis.noValueLabel.clear();
    for (const auto& name : categorical) {
        analysis.attributeName = name;
        std::set<std::string> texts;
        analysis.computeCategoricalValues(texts);
        for (const auto& v : texts)
            if (!v.empty()) categoricalColumns.push_back({name, v});
    }

    const int n = static_cast<int>(nodeSet.nodeIds.size());
    const int m = static_cast<int>(categoricalColumns.size());
    // Row i is a node and column j is entry j of categoricalColumns, ordered by attribute and then
    // by value. If colour has blue and red, and size has S, there are three columns in that order.
    // Cells start at 0 and matches are set to 1.
    graph.resize(n, m, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            const CategoricalColumn& column = categoricalColumns[static_cast<std::size_t>(j)];
            if (hasValue(nodeSet, i, column.attribute, column.value)) graph.setEdge(i, j, 1);
        }

    // Node j of this set names column j of the graph, so it must be built from categoricalColumns
    // in the same order. The value red of colour becomes "colour = red".
    columns = CNodeSet(kvr::NodeSetID(kvr::Knowledge, "Attribute Values"), 0);
    for (const auto& column : categoricalColumns) columns.append(kvr::string_lowercase(column.attribute + " = " + column.value));
    return true;
}

// --- ValuePartitioner

template <class NET>
void ValuePartitioner<NET>::setAttributeValue(const std::string& v)
{
    value = v;
    values = {v};
}

template <class NET>
void ValuePartitioner<NET>::computeAttributeNodes(const CNodeSet& nodeSet, std::vector<int>& out) const
{
    out.clear();
    const int n = static_cast<int>(nodeSet.nodeIds.size());
    for (int i = 0; i < n; ++i)
        if (keepAllNodes || hasValue(nodeSet, i, attributeName, value)) out.push_back(i);
}

// Changes the network it is given, so computeSubNetworks hands it a copy. Node sets not listed in
// nodeSets stay whole; a listed one shrinks to the nodes that computeAttributeNodes keeps, or is
// removed when there are none.
template <class NET>
void ValuePartitioner<NET>::computeSubNetwork(NET& network) const
{
    network.id = network.id + " " + attributeName + "=" + value;
    std::vector<int> keep;
    for (auto it = network.nodeSets.begin(); it != network.nodeSets.end();) {
        if (nodeSets.count(it->id) == 0) {
            ++it;
            continue;
        }
        computeAttributeNodes(*it, keep);
        if (keep.empty()) {
            // The loop goes on from the iterator that removeNodeSet returns and must not advance
            // it again, or the next node set would be skipped.
            it = network.removeNodeSet(it);
        } else {
            if (keep.size() != it->nodeIds.size()) network.subsetNodes(it, keep);
            ++it;
        }
    }
}

// Values are gathered from the listed node sets only. getValues empties texts on each call, which
// lets one vector serve all nodes without carrying values over.
template <class NET>
void ValuePartitioner<NET>::computeAllAttributeValues(const NET& network, std::set<std::string>& out) const
{
    out.clear();
    std::vector<std::string> texts;
    for (const CNodeSet& nodeSet : network.nodeSets) {
        if (nodeSets.count(nodeSet.id) == 0) continue;
        const int n = static_cast<int>(nodeSet.nodeIds.size());
        for (int i = 0; i < n; ++i) {
            getValues(nodeSet, i, attributeName, texts);
            out.insert(texts.begin(), texts.end());
        }
    }
}

template <class NET>
void ValuePartitioner<NET>::computeSubNetworks(const NET& network, bool withAll, const std::set<std::string>& values_,
                                               std::vector<NET>& out)
{
    values = values_;
    out.clear();
    for (const auto& v : values_) {
        value = v;
        // The copy is reduced in place, and the original stays as it is. The reference from back()
        // is used at once, before another push_back can move the elements.
        out.push_back(network);
        computeSubNetwork(out.back());
    }
    if (withAll) {
        setAttributeValue("");
        keepAllNodes = true;
        // This network comes after those for the single values. With keepAllNodes set,
        // computeAttributeNodes takes the nodes of the listed sets without looking at their
        // values.
        out.push_back(network);
        computeSubNetwork(out.back());
    }
}

template <class NET>
void ValuePartitioner<NET>::computeSubNetworks(const NET& network, bool withAll, std::vector<NET>& out)
{
    std::set<std::string> all;
    computeAllAttributeValues(network, all);
    computeSubNetworks(network, withAll, all, out);
}

template class ValueNetwork<INetCache::Network>;
template class ValuePartitioner<INetCache::Network>;

}  // namespace attributes
}  // namespace velk
