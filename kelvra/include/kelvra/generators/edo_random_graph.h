#pragma once
// The Edo family of square random-graph generators: uniform, ring lattice,
// small world, cellular, core-periphery and scale-free. Each runs the base
// checks, sizes the graph n x n and inserts ties as matrix entries, leaving
// the graph's node sets and undirected and self-tie flags as the caller set
// them; only the scale-free generator inserts both directions of a tie.
// Of the base fields only density and diagonal take part, where noted.
//
// Instances: CSparseGraphT<bool, float, SparseMatrixT<bool> > and
// CSparseGraphT<bool, bool, SparseMatrixT<bool> >.

#include <string>
#include <vector>

#include "kelvra/generators/random_graph.h"

template <class G>
class CEdoUniformGraphT : public CRandomGraphT<G> {
public:
    int topology() const override { return TOPOLOGY_EDO_UNIFORM; }
    std::string topologyName() const override { return "edoUniform"; }
    // Every ordered pair (i, j), i != j unless diagonal, with probability density.
    bool generate(G& graph) const override;
    // The same over the pairs of listed nodes; the graph is not resized.
    virtual bool generate(const std::vector<int>& nodes, G& graph) const;
};

template <class G>
class CEdoLatticeGraphT : public CRandomGraphT<G> {
public:
    int topology() const override { return TOPOLOGY_EDO_LATTICE; }
    std::string topologyName() const override { return "edoLattice"; }
    std::string parameterString() const override;
    // A ring: every node tied to about `neighbors` nodes around it.
    bool generate(G& graph) const override;
    virtual void generateOdd(G& graph) const;
    void generateEven(G& graph) const;

    int neighbors = 0;
};

template <class G>
class CEdoSmallWorldGraphT : public CRandomGraphT<G> {
public:
    int topology() const override { return TOPOLOGY_EDO_SMALL_WORLD; }
    std::string topologyName() const override { return "edoSmallWorld"; }
    std::string parameterString() const override;
    // The lattice, ties removed with probRemoveCloseNeighbor, far ties added
    // (a binomial number per node, partners weighted by distance to the
    // power -powerLawExponent). Throws "randomSample() : sample space is
    // empty" when a node draws more partners than there are.
    bool generate(G& graph) const override;

    int neighbors = 0;
    double probRemoveCloseNeighbor = 0.0;
    double probAddFarNeighbor = 0.0;
    double powerLawExponent = 0.0;
};

template <class G>
class CEdoCellularGraphT : public CRandomGraphT<G> {
public:
    struct Cell {
        std::vector<int> nodes;  // ascending
        // A node of the cell at a uniform position; the cell must have nodes.
        int randomNode() const;
    };

    int topology() const override { return TOPOLOGY_EDO_CELLULAR; }
    std::string topologyName() const override { return "edoCellular"; }
    std::string parameterString() const override;
    // Nodes join uniform random cells; ties inside a cell with innerDensity,
    // one tie between two cells with outerDensity. Needs cells >= 1.
    bool generate(G& graph) const override;
    // "cell" (number): the 1-based cell of every node of the last generation.
    void createNodeAttributes(CNodeSet& nodeSet) const override;

    int cells = 0;
    double innerDensity = 0.0;
    double outerDensity = 0.0;

private:
    mutable std::vector<Cell> cellList_;
};

template <class G>
class CEdoCorePeripheryGraphT : public CRandomGraphT<G> {
public:
    int topology() const override { return TOPOLOGY_EDO_CORE_PERIPHERY; }
    std::string topologyName() const override { return "edoCorePeriphery"; }
    std::string parameterString() const override;
    // A random core (each node with proportionCoreNodes, at least one node)
    // tied among itself with densityCoreNodes; every periphery node tied to
    // one core node. False, with the graph empty, for 0 nodes. Needs
    // proportionCoreNodes > 0.
    bool generate(G& graph) const override;
    // "type" (categoryText): "core" or "periphery" per node of the last generation.
    void createNodeAttributes(CNodeSet& nodeSet) const override;

    double proportionCoreNodes = 0.0;
    double densityCoreNodes = 0.0;

private:
    bool computeCoreNodes(int n) const;

    mutable std::vector<int> coreNodes_;
    mutable std::vector<int> peripheryNodes_;
};

template <class G>
class CEdoScaleFreeGraphT : public CRandomGraphT<G> {
public:
    int topology() const override { return TOPOLOGY_EDO_SCALE_FREE; }
    std::string topologyName() const override { return "edoScaleFree"; }
    std::string parameterString() const override;
    // A uniform block of initialNodes nodes (initialDensity), then
    // preferential attachment: new node i makes i trials, each with
    // probability density, to tie both ways to a node drawn by total degree.
    // Needs 0 <= initialNodes <= n.
    bool generate(G& graph) const override;
    // "type" (categoryText): "initial" or "added" per node.
    void createNodeAttributes(CNodeSet& nodeSet) const override;

    int initialNodes = 0;
    double initialDensity = 0.0;
};
