// Measures.computeDyadMeasure: a similarity or distance graph between the
// nodes of one node set of a host graph, written into a host meta-matrix.

#include "ulv_brenn_pellan_dll_Measures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kelvra/algorithms/breadth_first_search.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/ranking.h"
#include "kelvra/string_utils.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_parameters_map.h"
#include "velkJni/jnicommon.h"

namespace {

using Network = jni::EngineNetwork;
using Graph = Network::Graph;

// Unordered measures give (j, k) and (k, j) the same value, so one visit serves both directions;
// Ordered ones need a visit for each direction.
enum class Symmetry { Unordered, Ordered };

// The pair values of the compared rows of G, walking the stored entries of
// two rows side by side (rows are never expanded to dense vectors).
class DyadMeasures {
public:
    // Keeps a reference to the graph, which must outlive this object. Degrees are counted once
    // here, since the count-based measures ask for them again for each pair.
    DyadMeasures(const Graph& graph, bool useEdgeWeights)
        : g(graph), n(graph.rows()), m(graph.cols()), weighted(useEdgeWeights)
    {
        // Without self-loops the column of a row's own node is left out of
        // the counts (only where rows and columns are one node set).
        skipOwnColumn = g.unimodal() && !g.matrixProperties.diagonal;
        degrees.resize(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) {
            // Counts stored entries without looking at their values. With skipOwnColumn, a row
            // holding columns 0, 2 and 5 has degree 2 if it is row 2.
            int count = 0;
            for (auto it = g.edgesBegin(j); it != g.edgesEnd(j); ++it)
                if (!(skipOwnColumn && it.alter() == j)) ++count;
            degrees[static_cast<std::size_t>(j)] = count;
        }
    }

    int d(int j) const { return degrees[static_cast<std::size_t>(j)]; }

    // Columns stored in both rows.
    int common(int j, int k) const
    {
        int count = 0;
        // A merge of two rows that relies on their entries being in ascending column order. It can
        // stop when either row ends, since no shared column can follow.
        auto a = g.edgesBegin(j), aEnd = g.edgesEnd(j);
        auto b = g.edgesBegin(k), bEnd = g.edgesEnd(k);
        while (a != aEnd && b != bEnd) {
            if (a.alter() < b.alter()) {
                ++a;
            } else if (b.alter() < a.alter()) {
                ++b;
            } else {
                const int c = a.alter();
                // Both nodes' own columns are left out, matching the degrees: a shared column
                // counted here was also counted in d(j) and d(k). The ratios in selectMeasure rest
                // on this.
                if (!(skipOwnColumn && (c == j || c == k))) ++count;
                ++a;
                ++b;
            }
        }
        return count;
    }

    // f(column, x(j,c), x(k,c)) over the union of the two rows' columns.
    template <class F>
    void unionWalk(int j, int k, F&& f) const
    {
        auto a = g.edgesBegin(j), aEnd = g.edgesEnd(j);
        auto b = g.edgesBegin(k), bEnd = g.edgesEnd(k);
        while (a != aEnd || b != bEnd) {
            // The end tests come first so that alter() is not read from an iterator that has run
            // out. Once one row ends, the rest of the other is passed on with 0 for the missing
            // side.
            if (b == bEnd || (a != aEnd && a.alter() < b.alter())) {
                f(a.alter(), static_cast<double>(a.value()), 0.0, false);
                ++a;
            } else if (a == aEnd || b.alter() < a.alter()) {
                f(b.alter(), 0.0, static_cast<double>(b.value()), false);
                ++b;
            } else {
                f(a.alter(), static_cast<double>(a.value()), static_cast<double>(b.value()), true);
                ++a;
                ++b;
            }
        }
    }

    // A column stored in one row alone adds the square of its value. Rows holding just 3 in column
    // 1 and just 4 in column 2 are sqrt(9 + 16) = 5 apart.
    double euclidean(int j, int k) const
    {
        double sum = 0;
        unionWalk(j, k, [&](int, double x, double y, bool) { sum += (x - y) * (x - y); });
        return std::sqrt(sum);
    }

    double dot(int j, int k) const
    {
        double sum = 0;
        unionWalk(j, k, [&](int, double x, double y, bool both) {
            if (both) sum += x * y;
        });
        return sum;
    }

    double pearson(int j, int k) const
    {
        kvr::graphmeasures::PearsonUnionHandler<Graph, Graph> handler;
        return kvr::graphmeasures::pearsonCorrelation(g, j, k, handler);
    }

    // Sums the agreement over columns stored in both rows and divides by all m columns, so a
    // column missing from either row adds nothing. With a column maximum of 4, the entries 1 and 3
    // add 1 - 2/4 = 0.5. Not const, because the first call fills columnMax.
    double gower(int j, int k)
    {
        if (m == 0) return 0;
        // Built on first use and kept, so the pass over the whole graph happens once and other
        // measures do not pay for it. The maximum is taken over absolute values.
        if (columnMax.empty()) {
            columnMax.assign(static_cast<std::size_t>(m), 0.0);
            for (int r = 0; r < n; ++r)
                for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it) {
                    double& largest = columnMax[static_cast<std::size_t>(it.alter())];
                    largest = std::max(largest, std::fabs(static_cast<double>(it.value())));
                }
        }
        double sum = 0;
        unionWalk(j, k, [&](int c, double x, double y, bool both) {
            if (!both) return;
            const double range = columnMax[static_cast<std::size_t>(c)];
            // Two zero entries in a column of zeros agree fully.
            sum += range > 0 ? 1.0 - std::fabs(x - y) / range : 1.0;
        });
        return sum / m;
    }

    // The geodesic distances from j, one search per row, reused for its pairs.
    const std::vector<double>& distancesFrom(int j)
    {
        if (!search) {
            search = std::make_unique<kvr::graphalgs::BreadthFirstSearchT<Graph>>(g, 0.0);
            search->weighted = weighted;
        }
        // Callers should keep j in the outer loop, as visitPairs and keepBest do: a change of j
        // starts a new search that replaces the previous distances. The row is recorded before the
        // search runs, so one that fails is not tried again for the next pair.
        if (searched != j) {
            searched = j;
            if (!search->compute(j)) {
                noDistances.assign(static_cast<std::size_t>(n), kvr::graphalgs::BreadthFirstSearchT<Graph>::infinity);
                return noDistances;
            }
        }
        // Distances are handed out when the search holds row j with one entry per node. Otherwise
        // the fallback vector is returned, which may be empty, so callers check its size before
        // indexing.
        if (search->source != j || search->distance.size() != static_cast<std::size_t>(n)) return noDistances;
        return search->distance;
    }

    const Graph& g;
    int n;
    int m;
    bool weighted;
    bool skipOwnColumn = false;
    std::vector<int> degrees;
    std::vector<double> columnMax;
    std::unique_ptr<kvr::graphalgs::BreadthFirstSearchT<Graph>> search;
    int searched = -1;
    std::vector<double> noDistances;
};

// The value of a pair; false when the pair has none (an unreachable node).
using PairValue = std::function<bool(int, int, double&)>;

// Binds the named measure to value and sets the order of its pairs; an unknown name returns false
// and leaves value unset. The lambdas hold measures by reference, so value must not be used after
// that object is gone.
bool selectMeasure(const std::string& id, DyadMeasures& measures, PairValue& value, Symmetry& symmetry)
{
    auto& s = measures;
    symmetry = Symmetry::Unordered;
    if (id == "euclideanDistance") {
        value = [&s](int j, int k, double& v) { v = s.euclidean(j, k); return true; };
    } else if (id == "geodesicDistance") {
        // In a graph that is not symmetric the path from j to k can differ in length from the path
        // back, so both directions are computed.
        if (!s.g.matrixProperties.symmetric) symmetry = Symmetry::Ordered;
        value = [&s](int j, int k, double& v) {
            const std::vector<double>& distance = s.distancesFrom(j);
            if (static_cast<std::size_t>(k) >= distance.size()) return false;
            v = distance[static_cast<std::size_t>(k)];
            // An unreachable node has infinite distance and yields false, which gives the pair no
            // edge.
            return v < kvr::graphalgs::BreadthFirstSearchT<Graph>::infinity;
        };
    } else if (id == "dotProduct") {
        value = [&s](int j, int k, double& v) { v = s.dot(j, k); return true; };
    } else if (id == "correlationPearson") {
        value = [&s](int j, int k, double& v) { v = s.pearson(j, k); return true; };
    } else if (id == "jaccardSimilarity" || id == "correlationSimilarity") {
        value = [&s](int j, int k, double& v) {
            const int a = s.common(j, k);
            // Shared columns over columns held by either row: degrees 3 and 4 with 2 shared give 2
            // / (3 + 4 - 2) = 0.4. Testing a == 0 first also avoids 0/0 for two empty rows.
            v = a == 0 ? 0.0 : static_cast<double>(a) / static_cast<double>(s.d(j) + s.d(k) - a);
            return true;
        };
    } else if (id == "correlationExpertise") {
        symmetry = Symmetry::Ordered;
        value = [&s](int j, int k, double& v) {
            const int a = s.common(j, k);
            // The share of the columns j lacks that k has. With m = 10, d(j) = 4, d(k) = 6 and 3
            // shared it is 3/6 = 0.5; with the roles swapped it is 1/4, hence the ordered pairs. A
            // full row j would divide by zero and gets 0.
            v = s.d(j) == s.m ? 0.0 : static_cast<double>(s.d(k) - a) / static_cast<double>(s.m - s.d(j));
            return true;
        };
    } else if (id == "correlationCosineSimilarity") {
        value = [&s](int j, int k, double& v) {
            const int a = s.common(j, k);
            // Multiplied as long long because two degrees of 100000 already exceed a 32-bit int. A
            // nonzero a implies that both degrees are nonzero, so the root below is not zero.
            // Degrees 4 and 9 with 3 shared give 3/6 = 0.5.
            const long long product = static_cast<long long>(s.d(j)) * static_cast<long long>(s.d(k));
            v = a == 0 ? 0.0 : static_cast<double>(a) / std::sqrt(static_cast<double>(product));
            return true;
        };
    } else if (id == "correlationDistinctiveness") {
        value = [&s](int j, int k, double& v) {
            // Columns held by exactly one of the two rows, over all columns. With m = 10, degrees
            // 4 and 6 and 3 shared it is (10 - 6)/10 = 0.4; correlationResemblance below is its
            // complement, 0.6.
            v = s.m == 0 ? 0.0 : static_cast<double>(s.d(j) + s.d(k) - 2 * s.common(j, k)) / s.m;
            return true;
        };
    } else if (id == "correlationResemblance") {
        value = [&s](int j, int k, double& v) {
            v = s.m == 0 ? 0.0 : static_cast<double>(s.m - s.d(j) - s.d(k) + 2 * s.common(j, k)) / s.m;
            return true;
        };
    } else if (id == "gowerSimilarity") {
        value = [&s](int j, int k, double& v) { v = s.gower(j, k); return true; };
    } else {
        return false;
    }
    return true;
}

// Every pair the measure's symmetry visits, (j, j) never; keep(v) decides.
void visitPairs(int n, Symmetry symmetry, const PairValue& value, const std::function<bool(double)>& keep,
                Graph& out)
{
    for (int j = 0; j < n; ++j) {
        // For three nodes the unordered walk visits (1,0), (2,0) and (2,1), and each kept value is
        // written in both directions below.
        const int last = symmetry == Symmetry::Unordered ? j : n;
        for (int k = 0; k < last; ++k) {
            if (k == j) continue;
            double v = 0;
            // A value of exactly 0 is treated like a missing one and leaves no edge, before keep
            // is asked.
            if (!value(j, k, v) || v == 0 || !keep(v)) continue;
            out.setEdge(j, k, static_cast<float>(v));
            if (symmetry == Symmetry::Unordered) out.setEdge(k, j, static_cast<float>(v));
        }
    }
    out.matrixProperties.symmetric = symmetry == Symmetry::Unordered;
}

// A candidate in the ranking of keepBest. std::greater calls operator>, which compares values
// alone, so the node number plays no part in the order.
struct Neighbour {
    double value;
    int node;
    // Greater value first; the container keeps the earlier of equal ones.
    bool operator>(const Neighbour& other) const { return value > other.value; }
};

// Gives each node edges to at most k others, those with the largest positive values. It asks for
// both directions of a pair even if the measure is unordered, because each row ranks its own
// candidates.
void keepBest(int n, unsigned int k, const PairValue& value, Graph& out)
{
    for (int j = 0; j < n; ++j) {
        kvr::rank::SortedContainerT<Neighbour, std::greater<Neighbour>> best(k);
        for (int other = 0; other < n; ++other) {
            if (other == j) continue;
            double v = 0;
            if (value(j, other, v) && v > 0) best.add(Neighbour{v, other});
        }
        for (const Neighbour& neighbour : best) out.setEdge(j, neighbour.node, static_cast<float>(neighbour.value));
    }
    // Being among the best of j does not put j among the best of the other node, so the result is
    // directed.
    out.matrixProperties.symmetric = false;
}

// The N largest values over all unordered pairs (j, k), k < j, met in row
// order; among equal values the pair met first stays. A node's pair with
// itself never competes: it is not an edge of the output.
void keepTopValued(int n, unsigned int count, const PairValue& value, Graph& out)
{
    // Unlike keepBest, this is one ranking for the whole graph, and negative values may compete.
    // Each pair takes one place but is written as two entries, so a count of 5 yields up to 10.
    kvr::graphmeasures::dyadic::EdgeContainer best(count);
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < j; ++k) {
            double v = 0;
            if (value(j, k, v) && v != 0) best.add(kvr::rank_edge::Edge<float>(j, k, static_cast<float>(v)));
        }
    for (const auto& edge : best) {
        out.setEdge(edge.row, edge.col, edge.value);
        out.setEdge(edge.col, edge.row, edge.value);
    }
    out.matrixProperties.symmetric = true;
}

// Copies the input into an engine network, prepares the compared rows, fills a new square graph
// and marshals it into the output meta-matrix. The ids are checked before anything is written
// there; a failure leaves by exception and the exported function returns null.
jobject computeDyad(JNIEnv* env, jobject input, jobjectArray parameterArray, jstring outputId, jobject output)
{
    jni::checkNotNull(input, "Input graph", "");
    jni::checkNotNull(outputId, "Output Graph ID", "");
    jni::checkNotNull(output, "Output MetaMatrix", "");

    const jni::ParametersMap parameters(env, parameterArray);
    const std::string measureName = parameters.get("measureName");
    const bool compareRows = parameters.getBool("isCompareRows");
    const bool useEdgeWeights = parameters.getBool("useEdgeWeights");
    const bool fullyDense = parameters.getBoolOrFalse("isFullyDense");
    // The neighbour and top-value settings are optional; an absent one becomes 0, which switches
    // its mode off below.
    const auto has = [&](const char* name) { return parameters.parameters.count(name) != 0; };
    const int kNearest = has("kNearestNeighbors") ? parameters.getInt("kNearestNeighbors") : 0;
    const double radius = has("radiusNearestNeighbors") ? parameters.getReal("radiusNearestNeighbors") : 0.0;
    const int topValued = has("topValuedEdges") ? parameters.getInt("topValuedEdges") : 0;

    Network network;
    jni::MetaMatrixMarshaller<Network> reader(env);
    reader.applyTreatAs = false;
    reader.marshallGraph(input, network);
    if (network.graphs.empty()) throw kvr_exception("Could not find the input network.");
    const Graph& inputGraph = network.graphs.front();

    Graph transposed;
    if (!compareRows) kvr::graphalgs::transpose(inputGraph, transposed);
    // A copy, so that dropping the weights and adding or removing graphs in network cannot disturb
    // the values compared. Comparing columns becomes comparing the rows of the transpose.
    Graph g = compareRows ? inputGraph : transposed;
    if (!useEdgeWeights) {
        kvr::graphalgs::dichotomize(g, kvr::graphalgs::NOT_EQUALS, 0.0);
        g.matrixProperties.binary = true;
    }

    // Taken from g and not from inputGraph, because after a transpose the compared nodes are those
    // of the transposed graph's source.
    const kvr::NodeSetID compared = g.id.type.source;
    const std::string outputText = jni::getString(env, outputId);
    // An empty id would stand for any graph of the type, the input included.
    if (outputText.empty() || kvr::util::equalsNoCase(outputText, std::string(inputGraph.id.id)))
        throw kvr_exception("computeDyadMeasure: input and output graphs must have different ids.");
    const auto nodeset = network.getNodeSet(compared, true);
    const int n = g.rows();

    const kvr::GraphID outputGraphId(nodeset->id, nodeset->id, outputText);
    network.removeGraph(outputGraphId);
    Graph& out = *network.addGraph(outputGraphId, n, n);

    DyadMeasures measures(g, useEdgeWeights);
    PairValue value;
    Symmetry symmetry = Symmetry::Unordered;
    bool keepCreationFlags = false;
    // The modes exclude each other, in this order: fully dense, top values (dot product alone),
    // nearest neighbours, radius. If the measure name is unknown or no mode applies, the output
    // graph has no edges but is still written.
    if (selectMeasure(measureName, measures, value, symmetry)) {
        const bool dotProduct = measureName == "dotProduct";
        if (fullyDense) {
            visitPairs(n, symmetry, value, [](double) { return true; }, out);
            keepCreationFlags = dotProduct;
        } else if (dotProduct && topValued != 0) {
            keepTopValued(n, static_cast<unsigned int>(topValued), value, out);
            out.matrixProperties.symmetric = true;
            keepCreationFlags = true;
        } else if (kNearest != 0) {
            keepBest(n, static_cast<unsigned int>(kNearest), value, out);
        } else if (radius > 0) {
            visitPairs(n, symmetry, value, [radius](double v) { return v <= radius; }, out);
        }
    }
    // Dot product results from the first two modes keep the diagonal and binary flags the graph
    // was created with; in other cases both are cleared.
    if (!keepCreationFlags) {
        out.matrixProperties.diagonal = false;
        out.matrixProperties.binary = false;
    }
    kvr::graphalgs::removeDiagonal(out);

    jni::NetworkMarshaller<Network> writer(env);
    return writer.marshallGraph(network, outputGraphId, output);
}

}  // namespace

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Measures_computeDyadMeasure(
    JNIEnv* env, jclass, jobject input, jobjectArray parameters, jstring outputId, jobject output)
{
    return jni::guardExport(
        env, [&]() -> jobject { return computeDyad(env, input, parameters, outputId, output); },
        [](const kvr_exception& failure) -> jobject {
            jni::printFailure(failure);
            return nullptr;
        });
}
