#pragma once
// Random perturbation of one graph by a percentage of its links or nodes:
// removing, adding or toggling links, removing nodes, giving nodes an alias
// that takes over part of their links, or adding nodes that copy the degrees
// of existing ones. The optimizer toggles its variable graphs with it; the
// missing-links report removes links from copies of its graphs.
//
// Every draw comes from the process-wide generator under its lock, so
// reseeding it repeats a perturbation exactly.
//
// Degrees and the ties a kind walks are the stored entries of a row or
// column; a diagonal entry counts only when the graph allows self-loops. A
// stored diagonal entry of a graph that does not allow them is never drawn,
// counted or walked, and stays where it is (node kinds copy it with its row).
//
// Compiled for G = CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <vector>

template <class G>
class CGraphPerturbationT {
public:
    enum EType : int {
        ZERO = 0,          // remove links
        ONES = 1,          // add links
        TOGGLE = 2,        // toggle link positions
        NODE_REMOVAL = 3,  // remove nodes
        NODE_ALIAS = 4,    // split nodes into aliases
        NODE_ADD = 5       // add nodes copying the degrees of others
    };

    // The percentage of links or nodes to change, 0 to 100.
    double percentError = 0.0;
    // One of EType; any other value perturbs nothing.
    int type = ZERO;

    // Throws kvr_exception "percent error must be in the range [0,100]"
    // outside 0..100 (a NaN included).
    void checkParameters() const;

    // In place. The link kinds work on the graph itself; the node kinds read
    // a copy of it and write the graph. False, with nothing touched, when
    // the check fails or a node kind meets a graph that is not square.
    bool getPerturbation(G& graph) const;
    // `in` stays; the link kinds copy it into `out` first, the node kinds
    // read it and write `out`. An unknown type answers true and leaves `out`.
    bool getPerturbation(const G& in, G& out) const;

    // The link kinds, in place; each checks the parameters and answers false
    // (graph untouched) when they are invalid.
    bool getZeroPerturbation(G& graph) const;
    bool getOnesPerturbation(G& graph) const;
    bool getTogglePerturbation(G& graph) const;

    // The node kinds; false, `out` untouched, for a graph that is not square.
    bool getNodeRemovalPerturbation(const G& in, G& out) const;
    bool getNodeAliasPerturbation(const G& in, G& out) const;
    bool getNodeAddPerturbation(const G& in, G& out) const;

    // Node-kind steps. `rows` and `cols` are ascending node lists (the node
    // kinds pass one list twice).
    // `in` without the listed rows and columns, with the text properties
    // "originalRows" and "originalCols" listing the kept positions.
    bool removeNodes(const G& in, const std::vector<int>& rows, const std::vector<int>& cols, G& out) const;
    // `out` = `in` grown by one row per listed row and one column per listed
    // column; the i-th listed node's new row is rows(in) + i.
    bool aliasNodes(const G& in, const std::vector<int>& rows, const std::vector<int>& cols, G& out) const;
    bool addNodes(const G& in, const std::vector<int>& rows, const std::vector<int>& cols, G& out) const;
    // The aliases' links: each alias shares or takes over part of its node's.
    bool aliasEdges(const G& in, const std::vector<int>& rows, const std::vector<int>& cols, G& out) const;
    // The new nodes' links: as many as their template nodes, to random partners.
    bool degreeEdges(const G& in, const std::vector<int>& rows, const std::vector<int>& cols, G& out) const;

    void rowAliasEdges(const G& in, const std::vector<int>& rows, const std::vector<int>& rowDegrees, G& out) const;
    void colAliasEdges(const G& in, const std::vector<int>& cols, const std::vector<int>& colDegrees, G& out) const;
    void rowcolAliasEdgesSym(const G& in, const std::vector<int>& rows, G& out) const;
    void rowcolAliasEdgesAsym(const G& in, const std::vector<int>& rows, const std::vector<int>& cols, G& out) const;
    void rowDegreeEdges(const G& in, const std::vector<int>& rows, const std::vector<int>& rowDegrees, G& out) const;
    void colDegreeEdges(const G& in, const std::vector<int>& cols, const std::vector<int>& colDegrees, G& out) const;
    void rowcolDegreeEdgesSym(const G& in, const std::vector<int>& rows, G& out) const;
    void rowcolDegreeEdgesAsym(const G& in, const std::vector<int>& rows, const std::vector<int>& cols,
                               G& out) const;

private:
    // The number of listed nodes to change.
    int nodeCount(int n) const;
};

namespace robust {

// Over the listed nodes (both lists ascending): rowCounts[i] = the number of
// listed columns j with a stored entry at (rows[i], cols[j]), colCounts[j]
// the number of listed rows with one at (rows[i], cols[j]); a diagonal entry
// counts only when the graph allows self-loops.
template <class G>
void degrees(const G& graph, const std::vector<int>& rows, const std::vector<int>& cols, std::vector<int>& rowCounts,
             std::vector<int>& colCounts);

}  // namespace robust
