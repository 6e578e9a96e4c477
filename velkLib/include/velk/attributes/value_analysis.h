#pragma once
// Classes over the values of node attributes:
//  - ValueAnalysis: the values of one attribute over a node set: distinct
//    values, nodes per value, running statistics, and spread counts (the
//    nodes that hold a value and those reached from them by one edge);
//  - ValueNetwork<NET>: the categorical attributes of a node set as a
//    two-mode graph from nodes to (attribute, value) pairs;
//  - ValuePartitioner<NET>: one sub-network per value of an attribute.
//
// Templates over graphs and networks are defined in the library for the
// working graph and network (CNetworkT<CSparseGraphT<float, float,
// SparseMatrixT<float> > >).

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/node_set.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "velk/attributes/attributes.h"

namespace velk {
namespace attributes {

// Nodes per value, in plain byte order of the values, and the number of
// nodes the distribution is taken over.
struct CategoricalValueDistribution {
    std::map<std::string, int> counts;
    int total = 0;
};

class ValueAnalysis {
public:
    // What a node must hold to match: no value at all (noValue), or `value`
    // as any one of its values, each compared by the rule of hasValue with a
    // text (a node with several values counts under each of them).
    struct SearchValue {
        SearchValue() = default;
        explicit SearchValue(const std::string& value_) : value(value_) {}
        static SearchValue none()
        {
            SearchValue out;
            out.noValue = true;
            return out;
        }

        bool noValue = false;
        std::string value;
    };

    struct CountPair {
        int direct = 0;
        int indirect = 0;
    };

    // The node set must outlive the analysis.
    ValueAnalysis(const CNodeSet& nodeSet_, const kvr::string_lowercase& attributeName_)
        : nodeSet(nodeSet_), attributeName(attributeName_)
    {
    }

    // The node set's column named `name` exists and is continuous
    // (categorical).
    bool isContinuous(const kvr::string_lowercase& name) const;
    bool isCategorical(const kvr::string_lowercase& name) const;

    // Distinct values: texts of a categorical column, numbers of any other;
    // noValueLabel (when not empty) among the texts when some node gives no
    // value. Both empty when the column is missing or there are no nodes.
    void computeValues(std::set<std::string>& texts, std::set<double>& numbers) const;
    void computeCategoricalValues(std::set<std::string>& texts) const;

    // Over all nodes; total = the node count.
    CategoricalValueDistribution computeDistribution(const std::set<std::string>& values) const;
    // Over the listed nodes: the count of each value, then of noValueLabel
    // (always written). `out.total` is left alone.
    void computeDistribution(const std::vector<int>& nodes, const std::set<std::string>& values,
                             CategoricalValueDistribution& out) const;

    // Resets `stats`, then adds every number of the (listed) nodes; nothing
    // when the column is missing; throws on a text column.
    void computeStatistics(CRunningStatistics& stats) const;
    void computeStatistics(const std::vector<int>& nodes, CRunningStatistics& stats) const;

    // visit(k) for each position k of `nodes`, in order, whose node matches.
    template <class F>
    void searchValueVisitor(const std::vector<int>& nodes, const SearchValue& search, F&& visit) const
    {
        for (std::size_t k = 0; k < nodes.size(); ++k)
            if (matches(nodes[k], search)) visit(k);
    }

    // One flag per listed node: it matches.
    void computeDirect(const std::vector<int>& nodes, const SearchValue& search, std::vector<bool>& direct) const;
    // One flag per listed node (ascending list): an edge among the listed
    // nodes leads to it from a node flagged in `direct`. Self-loops count
    // only where the graph allows them; an undirected edge leads both ways.
    template <class G>
    void computeIndirect(const G& graph, const std::vector<int>& nodes, const std::vector<bool>& direct,
                         std::vector<bool>& indirect) const;
    // direct: listed nodes that match; indirect: listed nodes that do not
    // but are reached from one that does.
    template <class G>
    CountPair computeSpreadCount(const G& graph, const std::vector<int>& nodes, const SearchValue& search) const;
    // For each value and then noValueLabel: the direct count, and the direct
    // plus indirect count. The totals are left alone.
    template <class G>
    void computeBatageljDistribution(const G& graph, const std::vector<int>& nodes,
                                     const std::set<std::string>& values, CategoricalValueDistribution& directCounts,
                                     CategoricalValueDistribution& spreadCounts) const;

    const CNodeSet& nodeSet;
    kvr::string_lowercase attributeName;
    // Category of nodes without a value; empty disables it where stated.
    std::string noValueLabel = "No value";

private:
    bool matches(int node, const SearchValue& search) const;
};

template <class NET>
class ValueNetwork {
public:
    using Graph = typename NET::Graph;

    struct CategoricalColumn {
        kvr::string_lowercase attribute;
        std::string value;
    };

    // False when the network has no node set `id`. Otherwise `graph` becomes
    // nodes x columns with 1 where a node holds a column's (attribute, value),
    // and `columns` the column node set ("Attribute Values", type knowledge;
    // node ids "<attribute> = <value>").
    bool createGraph(const NET& network, const kvr::NodeSetID& id, Graph& graph, CNodeSet& columns);

    std::vector<CategoricalColumn> categoricalColumns;
};

template <class NET>
class ValuePartitioner {
public:
    // value = v and values = {v}.
    void setAttributeValue(const std::string& v);
    // The ascending positions of the nodes holding `value` (all nodes when
    // keepAllNodes).
    void computeAttributeNodes(const CNodeSet& nodeSet, std::vector<int>& out) const;
    // The network's id gains " <attribute>=<value>"; every node set listed in
    // nodeSets keeps only the nodes holding `value`, and goes (with its
    // graphs) when none does.
    void computeSubNetwork(NET& network) const;
    // Every value (as text) that a node of a listed node set holds.
    void computeAllAttributeValues(const NET& network, std::set<std::string>& out) const;
    // One cut copy per value, in set order; with `withAll` one more copy that
    // keeps every node (keepAllNodes stays set afterwards).
    void computeSubNetworks(const NET& network, bool withAll, const std::set<std::string>& values_,
                            std::vector<NET>& out);
    void computeSubNetworks(const NET& network, bool withAll, std::vector<NET>& out);

    kvr::string_lowercase attributeName;
    std::string value;
    std::set<kvr::NodeSetID> nodeSets;
    bool keepAllNodes = false;
    std::set<std::string> values;
};

}  // namespace attributes
}  // namespace velk
