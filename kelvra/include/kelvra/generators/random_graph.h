#pragma once
// Random-graph generators: the abstract generator CRandomGraphT, which holds
// the parameters of one topology and fills a graph with random ties on
// request, the three generators that draw ties directly (uniform,
// core-periphery, cellular), the tie helpers of namespace robust and the
// saving of a generated graph.
//
// Every draw comes from the process-wide generator of CRandomInit, under its
// lock. A refused parameter throws kvr_exception; a generator never loops
// without end and never draws from an empty range.
//
// Instances (defined in the library):
//   CSparseGraphT<bool, float, SparseMatrixT<bool> >    every generator
//   CSparseGraphT<bool, bool, SparseMatrixT<bool> >     uniform and the Edo generators
//   CSparseGraphT<float, float, SparseMatrixT<float> >  uniform

#include <iosfwd>
#include <string>
#include <vector>

#include "kelvra/file_types.h"
#include "kelvra/identifiers.h"
#include "kelvra/random_init.h"

class CNodeSet;

// Topology identifiers reported by topology().
enum ETopology : int {
    TOPOLOGY_UNIFORM = 0,
    TOPOLOGY_UNIFORM_UPPER = 1,
    TOPOLOGY_TREE = 2,
    TOPOLOGY_CELLULAR = 3,
    TOPOLOGY_CORE_PERIPHERY = 4,
    TOPOLOGY_EDO_UNIFORM = 5,
    TOPOLOGY_EDO_LATTICE = 6,
    TOPOLOGY_EDO_SMALL_WORLD = 7,
    TOPOLOGY_EDO_CELLULAR = 8,
    TOPOLOGY_EDO_CORE_PERIPHERY = 9,
    TOPOLOGY_EDO_SCALE_FREE = 10,
};

template <class G>
class CRandomGraphT {
public:
    using Graph = G;

    CRandomGraphT();
    virtual ~CRandomGraphT();

    virtual int topology() const = 0;
    virtual std::string topologyName() const = 0;
    // "topology,", "nodes," (-1 when not square), "density,", "symmetric,"
    // and "diagonal," lines, no line end after the last.
    virtual std::string parameterString() const;
    // The number of ties to draw: maxEdges() x density rounded (a fraction of
    // exactly 0.5 rounds down); -1 when maxEdges() is not above 0.
    virtual double edges() const;
    // The same for another density.
    double edgesAt(double density) const;
    // rows x columns (single precision), less rows without self-ties, halved
    // when symmetric.
    virtual double maxEdges() const;
    // Throws on rows, columns, density or symmetric out of range.
    virtual void checkParameters() const;
    // Fills `graph`; false when nothing could be generated. On an exception
    // the graph may be partly filled and is to be discarded.
    virtual bool generate(G& graph) const = 0;
    // DyNetML through saveAsDynetml, any other type through the graph's own save.
    virtual void save(const G& graph, const std::string& fileName, kvr::EFileType type) const;
    // Writes the generator's node attributes onto the node set; the base has none.
    virtual void createNodeAttributes(CNodeSet& nodeSet) const;

    // An empty name uses standard output as the stream; otherwise the file
    // must be writable ("Could not open the file: ").
    void saveAsDynetml(const G& graph, const std::string& fileName) const;
    // Saves a one-graph meta-network under `fileName`; nothing is written to `out`.
    void saveAsDynetml(const G& graph, const std::string& fileName, std::ostream& out) const;

    // The node-set pair the uniform generator gives its graphs.
    kvr::NodeSetID sourceNodeSet{kvr::NodeSetType()};
    kvr::NodeSetID targetNodeSet{kvr::NodeSetType()};
    int rows = 0;
    int columns = 0;
    double density = 0.0;
    bool diagonal = false;
    bool symmetric = false;

protected:
    bool square() const { return rows == columns; }
    // The node count of a square generator, -1 otherwise.
    int nodes() const { return square() ? rows : -1; }

    CRandomInit randomInit_;  // seeds the shared generator once per process
};

template <class G>
class CUniformGraphT : public CRandomGraphT<G> {
public:
    int topology() const override { return TOPOLOGY_UNIFORM; }
    std::string topologyName() const override { return "uniform"; }
    std::string parameterString() const override;
    // The base checks, then with oneEdgePerRow and without randomDensity:
    // rows / maxEdges() must not exceed density.
    void checkParameters() const override;
    // Sizes the graph (rows x columns, the node-set pair, symmetric and
    // diagonal flags) and draws edges() distinct ties, one per row first
    // when oneEdgePerRow is set. With randomDensity the density is drawn
    // anew for this graph (randomDensityDraw) in place of the field.
    bool generate(G& graph) const override;
    // min + u (1 - min), u one unit draw of the shared generator, min =
    // rows / maxEdges() (at most 1) with oneEdgePerRow, else 0.
    double randomDensityDraw() const;

    bool oneEdgePerRow = false;
    // Draw the density anew for every generated graph; off by default.
    bool randomDensity = false;
};

template <class G>
class CCorePeripheryGraphT : public CRandomGraphT<G> {
public:
    int topology() const override { return TOPOLOGY_CORE_PERIPHERY; }
    std::string topologyName() const override { return "corePeriphery"; }
    std::string parameterString() const override;
    // The base checks, then square and without self-ties.
    void checkParameters() const override;
    // Draws edges() ties without replacement, tie (i, j) weighted
    // (i + 1)^-alpha (j + 1)^-alpha, so low node indices form the core.
    bool generate(G& graph) const override;

    double alpha = 2.0;

private:
    struct Entry {
        int row;
        int col;
        double weight;
    };
    // Working lists, rebuilt by every generate.
    mutable std::vector<double> nodeWeights_;
    mutable double nodeWeightTotal_ = 0.0;
    mutable std::vector<Entry> edgeSpace_;
    mutable double edgeSpaceTotal_ = 0.0;
};

template <class G>
class CCellularGraphT : public CRandomGraphT<G> {
public:
    // A run of consecutive node indices.
    struct Cell {
        int first;
        int size;
    };

    int topology() const override { return TOPOLOGY_CELLULAR; }
    std::string topologyName() const override { return "cellular"; }
    std::string parameterString() const override;
    // Cell-size and cell-density checks (the base checks are not run).
    void checkParameters() const override;
    // Cells of normally distributed size, dense inside, tied by their leaders
    // (first nodes), filled with random ties between cells up to the budget
    // edgeCountMax x density.
    bool generate(G& graph) const override;

    int meanCellSize = 0;
    int minCellSize = 2;
    double stddevCellSize = 1.0;
    double cellDensity = 1.0;

private:
    int getCellSize(int n) const;
    void cellularStructure(int n) const;
    void cellEdgeCount() const;
    void createCellEdges(G& graph) const;
    void createLeaderEdges(G& graph) const;
    void createExternalEdges(G& graph) const;
    // Sets (a, b) unless it is a tie already, counting it in the ties used.
    void setEdge(G& graph, int a, int b) const;

    // Working state, rebuilt by every generate.
    mutable std::vector<Cell> cells_;
    mutable std::vector<int> nodeCell_;
    mutable long long edgeBudget_ = 0;
    mutable long long edgesUsed_ = 0;
};

namespace robust {

// on: inserts (row, col), and (col, row) when the graph is undirected;
// off: removes them.
template <class G>
void setEdge(G& graph, int row, int col, bool on);

// A uniform column for the row, never the row itself when the graph does
// not allow self-ties. The caller ensures an admissible column exists.
template <class G>
bool randomColumn(const G& graph, int row, int& col);

// A uniform cell, never on the diagonal when the graph does not allow
// self-ties. The caller ensures an admissible cell exists.
template <class G>
bool randomEdge(const G& graph, int& row, int& col);

}  // namespace robust
