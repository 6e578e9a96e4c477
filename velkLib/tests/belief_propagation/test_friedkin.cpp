// The Friedkin engine and its listeners against NumPy (float32, run at test
// time on the same matrices), the engine's failure texts, and the listeners'
// bookkeeping on hand-worked cases.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/kvr_exception.h"
#include "test_support/python_runner.h"
#include "velk/belief_propagation/analysis.h"
#include "velk/belief_propagation/friedkin.h"


namespace {

using FkDenseNet = belief_propagation::DenseNetwork;
using FkSparseNet = belief_propagation::SparseNetwork;
using belief_propagation::algorithms::BeliefNode;
using FkMatrix = std::vector<std::vector<float> >;

const kvr::NodeSetID fkAgents(kvr::Agent, "agent");
const kvr::NodeSetID fkOrgs(kvr::Organization, "organization");
const kvr::NodeSetID fkBeliefs(kvr::Belief, "belief");
const kvr::NodeSetID fkKnowledge(kvr::Knowledge, "knowledge");

// The fixture's matrices (rows sources, columns targets).
const FkMatrix fkAA = {{0, 0.8f, -0.3f}, {0.5f, 0, 0.6f}, {0.2f, 0.9f, 0}};
// Agents take positions 0 to 2 and organizations 3 and 4 in the stacked vectors, so a1's 0.4 for
// o1 lands at (0, 3) of the block matrix. There is no organization x agent matrix, which leaves
// the lower left block at 0.
const FkMatrix fkAO = {{0.4f, 0}, {0, 0.7f}, {0.3f, 0.3f}};
const FkMatrix fkOO = {{0, 1.0f}, {0.5f, 0}};
const FkMatrix fkAB = {{0.9f, -0.2f}, {-0.6f, 0.4f}, {0.1f, 0}};
const FkMatrix fkOB = {{0.3f, 0.8f}, {-0.5f, -0.7f}};
const FkMatrix fkAK = {{1, 0, 0.5f}, {0, 1, 0}, {0.2f, 0.3f, 0}};
const FkMatrix fkOK = {{0, 0.6f, 0.6f}, {0.9f, 0, 0}};
const FkMatrix fkKK = {{0, 0.5f, 0}, {0.2f, 0, 0.4f}, {0, 0, 0}};
const FkMatrix fkKB = {{0.7f, -0.4f}, {0.1f, 0.9f}, {-0.5f, 0.2f}};
const FkMatrix fkBB = {{0, 0.3f}, {-0.6f, 0}};
const FkMatrix fkAlpha = {{0.6f, 0.2f}, {0.9f, 0.5f}, {0.4f, 0.7f}, {0.3f, 0.8f}, {0.5f, 0.1f}};

// The node sets must be in the network first, because their sizes give the graph its dimensions.
// Cells of 0 are skipped and so get no stored entry.
template <class Net>
void fkAddGraph(Net& network, const kvr::NodeSetID& source, const kvr::NodeSetID& target, const std::string& id,
                const FkMatrix& cells)
{
    const int rows = static_cast<int>(network.getNodeSet(source, true)->nodeIds.size());
    const int cols = static_cast<int>(network.getNodeSet(target, true)->nodeIds.size());
    auto graph = network.addGraph(kvr::GraphID(source, target, id), rows, cols);
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (std::size_t c = 0; c < cells[r].size(); ++c)
            if (cells[r][c] != 0) graph->setEdge(static_cast<int>(r), static_cast<int>(c), cells[r][c]);
}

// The flags leave out groups of graphs but keep the node sets, so the failure cases meet a missing
// network and not a missing node set. The knowledge x belief graph belongs to the knowledge group;
// without that group neither factor of the derived beliefs exists.
template <class Net>
Net fkNetwork(bool knowledge = true, bool beliefs = true, bool social = true)
{
    Net network;
    network.id = "fixture";
    const auto add = [&network](const kvr::NodeSetID& id, const std::vector<std::string>& names) {
        CNodeSet nodes(id, static_cast<int>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i) nodes.setNodeId(static_cast<int>(i), names[i]);
        network.addNodeSet(nodes);
    };
    add(fkAgents, {"a1", "a2", "a3"});
    add(fkOrgs, {"o1", "o2"});
    add(fkBeliefs, {"b1", "b2"});
    add(fkKnowledge, {"k1", "k2", "k3"});
    if (social) {
        fkAddGraph(network, fkAgents, fkAgents, "aa", fkAA);
        fkAddGraph(network, fkAgents, fkOrgs, "ao", fkAO);
        fkAddGraph(network, fkOrgs, fkOrgs, "oo", fkOO);
    }
    if (beliefs) {
        fkAddGraph(network, fkAgents, fkBeliefs, "ab", fkAB);
        fkAddGraph(network, fkOrgs, fkBeliefs, "ob", fkOB);
    }
    if (knowledge) {
        fkAddGraph(network, fkAgents, fkKnowledge, "ak", fkAK);
        fkAddGraph(network, fkOrgs, fkKnowledge, "ok", fkOK);
        fkAddGraph(network, fkKnowledge, fkKnowledge, "kk", fkKK);
        fkAddGraph(network, fkKnowledge, fkBeliefs, "kb", fkKB);
    }
    fkAddGraph(network, fkBeliefs, fkBeliefs, "bb", fkBB);
    // The alpha graph has node set types of its own, which keeps it out of the interaction and
    // belief graphs. Its five rows must equal the number of stacked nodes, 3 agents + 2
    // organizations, and its two columns follow the order of b1 and b2.
    CNodeSet alphaColumns(kvr::NodeSetID(kvr::NodeSetType("alphacol"), "alphacol"), 2);
    network.addNodeSet(alphaColumns);
    CNodeSet stacked(kvr::NodeSetID(kvr::NodeSetType("stacked"), "stacked"), 5);
    network.addNodeSet(stacked);
    fkAddGraph(network, stacked.id, alphaColumns.id, "alpha", fkAlpha);
    return network;
}

// Nine significant digits are enough to bring a float back exactly, so NumPy starts from the same
// float32 values as the engine. Python accepts the trailing commas.
std::string fkPy(const FkMatrix& m)
{
    std::ostringstream out;
    out.precision(9);
    out << "np.array([";
    for (const auto& row : m) {
        out << "[";
        for (float v : row) out << v << ",";
        out << "],";
    }
    out << "], dtype=np.float32)";
    return out.str();
}

// Records every call.
template <class Net>
class FkRecorder : public belief_propagation::algorithms::EventListener<Net> {
public:
    void iterationResult(const BeliefNode& belief, const std::vector<float>& before, const typename Net::Graph&,
                         const std::vector<float>& after) override
    {
        // Both vectors are copied, so a record does not depend on what happens to the caller's
        // vectors. Calls of several runs pile up in order until a test clears them.
        calls.push_back({std::string(belief.node), before, after});
    }
    struct Call {
        std::string node;
        std::vector<float> before;
        std::vector<float> after;
    };
    std::vector<Call> calls;
};

// The NumPy side: the 5 x 5 block matrix at the node-set offsets, rows
// normalised by their absolute sums, and Friedkin's iteration.
std::string fkReferenceScript()
{
    std::string s = "import numpy as np, sys\n";
    s += "AA=" + fkPy(fkAA) + "\nAO=" + fkPy(fkAO) + "\nOO=" + fkPy(fkOO) + "\nAB=" + fkPy(fkAB) + "\nOB=" +
         fkPy(fkOB) + "\nAK=" + fkPy(fkAK) + "\nOK=" + fkPy(fkOK) + "\nKK=" + fkPy(fkKK) + "\nKB=" + fkPy(fkKB) +
         "\nBB=" + fkPy(fkBB) + "\nALPHA=" + fkPy(fkAlpha) + "\n";
    // Rows are divided by their absolute sum: a1's row 0, 0.8, -0.3, 0.4, 0 has the sum 1.5, so
    // 0.8 becomes 0.533 and -0.3 becomes -0.2. Derived beliefs use the plain sum instead. W is
    // transposed in the product because its rows are the influencing nodes. The extended branch
    // rebuilds its two belief terms from X in every step and averages five terms. Each step is
    // printed before the tolerance test, so the converging step counts too. Keys read b1-0 for
    // belief b1, step 0.
    s += R"PY(
f=np.float32
def rownorm(m):
    m=m.astype(f).copy(); s=np.abs(m).sum(axis=1, dtype=f)
    for r in range(m.shape[0]):
        if s[r]!=0: m[r]=m[r]/s[r]
    return m
S=np.zeros((5,5),dtype=f); S[0:3,0:3]=AA; S[0:3,3:5]=AO; S[3:5,3:5]=OO
mode=sys.argv[1]
def out(tag, v): print(tag+' '+' '.join('%.9g'%x for x in v))
if mode in ('basic','alphagraph','derived'):
    W=rownorm(S)
    if mode=='derived':
        def der(G):
            P=(G@KB).astype(f); s=P.sum(axis=1,dtype=f)
            for r in range(P.shape[0]):
                if s[r]!=0: P[r]=P[r]/s[r]
            return P
        B0=np.vstack([der(AK),der(OK)]).astype(f)
    else:
        B0=np.vstack([AB,OB]).astype(f)
    for g in range(2):
        a=ALPHA[:,g] if mode=='alphagraph' else np.full(5,0.7,dtype=f)
        x0=B0[:,g]; x=x0.copy()
        for t in range(100):
            n=((f(1)-a)*x0+a*(W.T@x)).astype(f)
            out('b%d-%d'%(g+1,t), n)
            if np.max(np.abs(x-n))<f(0.01): break
            x=n
else:
    K=np.vstack([AK,OK]).astype(f); B0=np.vstack([AB,OB]).astype(f); X=B0.copy()
    base=[rownorm(S), rownorm(K@K.T), rownorm((K@KK)@K.T)]
    for t in range(100):
        terms=base+[rownorm(X@X.T), rownorm((X@BB)@X.T)]
        W=(sum(terms)/f(len(terms))).astype(f)
        Y=((f(1)-f(0.7))*B0+f(0.7)*(W.T@X)).astype(f)
        for c in range(2): out('b%d-%d'%(c+1,t), Y[:,c])
        if np.max(np.abs(X-Y))<f(0.01): break
        X=Y
)PY";
    return s;
}

// The sizes are compared first, so a run that stops a step earlier or later than NumPy fails even
// when its shared steps agree. The keys in got must be distinct, or a repeated one could hide a
// missing one. The margin of 1e-5 allows for float32 sums taken in another order.
void fkCompare(const std::string& mode, const std::vector<std::pair<std::string, std::vector<float> > >& got)
{
    const auto expected = test_support::parseKeyedNumbers(test_support::runPython(fkReferenceScript(), {mode}));
    ASSERT_EQ(got.size(), expected.size()) << mode;
    for (const auto& entry : got) {
        const auto it = expected.find(entry.first);
        ASSERT_NE(it, expected.end()) << mode << " " << entry.first;
        ASSERT_EQ(it->second.size(), entry.second.size());
        for (std::size_t i = 0; i < entry.second.size(); ++i)
            EXPECT_NEAR(entry.second[i], it->second[i], 1e-5) << mode << " " << entry.first << " node " << i;
    }
}

// Numbers the calls of each belief from 0, giving the keys the script prints: calls for b1, b1, b2
// become b1-0, b1-1, b2-0. Counting per belief also works when the beliefs take turns.
std::vector<std::pair<std::string, std::vector<float> > > fkTagged(
    const std::vector<FkRecorder<FkSparseNet>::Call>& calls)
{
    std::vector<std::pair<std::string, std::vector<float> > > tagged;
    std::map<std::string, int> counts;
    for (const auto& call : calls) tagged.emplace_back(call.node + "-" + std::to_string(counts[call.node]++), call.after);
    return tagged;
}

// The order of the node sets matches the script's blocks, agents before organizations, and 0.7 is
// the script's alpha. The iteration limit and the tolerance keep the engine's defaults, which must
// lead to as many steps as the script's 100 and 0.01.
belief_propagation::algorithms::Friedkin<FkSparseNet> fkBasic()
{
    belief_propagation::algorithms::Friedkin<FkSparseNet> engine;
    engine.interactionNodesets = {fkAgents, fkOrgs};
    engine.alphaScalar = 0.7f;
    return engine;
}

TEST(FriedkinEngine, BasicModelMatchesNumPy)
{
    for (const std::string mode : {"basic", "alphagraph", "derived"}) {
        const FkSparseNet network = fkNetwork<FkSparseNet>();
        auto engine = fkBasic();
        if (mode == "alphagraph") {
            // A scalar of 0 counts as not set, so alpha has to come from the graph.
            engine.alphaScalar = 0;
            // The types are left empty; the id alone picks out the graph.
            engine.alphaGraphId = kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), "alpha");
        }
        engine.deriveInitialBeliefs = mode == "derived";
        FkRecorder<FkSparseNet> recorder;
        engine.listeners.push_back(&recorder);
        // Both runs use one engine and one recorder. The second must start from b2's own initial
        // beliefs, because anything carried over from b1 would show up against NumPy.
        engine.run(network, BeliefNode(fkBeliefs, "b1"));
        engine.run(network, BeliefNode(fkBeliefs, "b2"));
        // With three calls and two beliefs at least one belief has two calls in a row, so the loop
        // below has a pair to compare.
        ASSERT_GT(recorder.calls.size(), 2u);
        // Each call's "before" is the previous call's "after" within a run.
        for (std::size_t i = 1; i < recorder.calls.size(); ++i) {
            // Skips the border between the two runs, where the beliefs go back to the initial ones
            // of b2.
            if (recorder.calls[i].node == recorder.calls[i - 1].node) {
                EXPECT_EQ(recorder.calls[i].before, recorder.calls[i - 1].after);
            }
        }
        fkCompare(mode, fkTagged(recorder.calls));
    }
}

// The sparse product reads packed rows; every belief is the one the walk
// over the stored entries of W's transpose in column order gives, bit for
// bit (stored zeros and columns past the belief vector included), both for
// one update and along a run.
TEST(FriedkinEngine, SparseUpdateIsTheWalkedSum)
{
    // Adds the products strictly in stored column order, since float addition in another order can
    // change the last bits. An entry whose column lies past the end of the belief vector adds
    // nothing.
    const auto walked = [](const FkSparseNet::Graph& Wt, const std::vector<float>& initial,
                           const std::vector<float>& current, float alpha) {
        std::vector<float> out;
        for (int i = 0; i < Wt.rows(); ++i) {
            float sum = 0;
            for (auto it = Wt.edgesBegin(i), end = Wt.edgesEnd(i); it != end; ++it)
                if (static_cast<std::size_t>(it.alter()) < current.size())
                    sum += it.value() * current[static_cast<std::size_t>(it.alter())];
            out.push_back((1 - alpha) * initial[static_cast<std::size_t>(i)] + alpha * sum);
        }
        return out;
    };
    // Compares bytes and not values, so 0 and -0 count as different, which == would not notice.
    const auto sameBits = [](const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
    };
    const int n = 300;
    // The seed is fixed, but the distributions may give other numbers with another standard
    // library. That does no harm, because both sides of each comparison work on the same drawn
    // graph.
    std::mt19937 random(119);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::uniform_int_distribution<int> node(0, n - 1), column(0, n + 9);

    // Ten columns more than current has entries: draws from 300 to 309 have no belief to multiply
    // with. Every 13th draw writes a 0 to cover stored zeros.
    FkSparseNet::Graph Wt(n, n + 10);
    for (int k = 0; k < 6000; ++k) Wt.setEdge(node(random), column(random), k % 13 == 0 ? 0.0f : value(random));
    std::vector<float> initial(n), current(n);
    for (int i = 0; i < n; ++i) {
        initial[static_cast<std::size_t>(i)] = value(random);
        current[static_cast<std::size_t>(i)] = value(random);
    }
    auto engine = fkBasic();
    // updateBeliefs is called here without run(), so alpha has to be set up by hand first. The
    // scalar is set, which is why an empty network will do.
    engine.initializeAlpha(FkSparseNet(), n, 0);
    std::vector<float> next;
    engine.updateBeliefs(Wt, initial, current, next);
    EXPECT_TRUE(sameBits(next, walked(Wt, initial, current, engine.alphaMatrix(0, 0))));

    FkSparseNet network;
    network.addNodeSet(CNodeSet(fkAgents, n));
    CNodeSet beliefs(fkBeliefs, 1);
    beliefs.setNodeId(0, "b1");
    network.addNodeSet(beliefs);
    auto talk = network.addGraph(kvr::GraphID(fkAgents, fkAgents, "talk"), n, n);
    for (int k = 0; k < 5000; ++k) talk->setEdge(node(random), node(random), k % 11 == 0 ? 0.0f : value(random));
    auto holds = network.addGraph(kvr::GraphID(fkAgents, fkBeliefs, "holds"), n, 1);
    // Gives a belief to every third agent, so the initial vector also has nodes without a stored
    // value.
    for (int a = 0; a < n; a += 3) holds->setEdge(a, 0, value(random));
    belief_propagation::algorithms::Friedkin<FkSparseNet> run;
    run.interactionNodesets = {fkAgents};
    run.alphaScalar = 0.7;
    run.maxIterations = 4;
    // No change is smaller than 0, so the run cannot converge early and makes exactly the four
    // iterations expected below.
    run.tolerance = 0;
    FkRecorder<FkSparseNet> recorder;
    run.listeners.push_back(&recorder);
    run.run(network, BeliefNode(fkBeliefs, "b1"));
    ASSERT_EQ(recorder.calls.size(), 4u);
    // W keeps the weights of the finished run, and they stay the same through a basic run, so one
    // transpose serves all four calls.
    FkSparseNet::Graph transposed;
    matrix::transpose(run.W, transposed);
    // The first call's input is the initial vector, which each later step mixes in again with
    // weight 1 - alpha.
    const std::vector<float> x0 = recorder.calls.front().before;
    for (const auto& call : recorder.calls)
        EXPECT_TRUE(sameBits(call.after, walked(transposed, x0, call.before, run.alphaMatrix(0, 0))));
}

// The basic run sums x0 straight from the belief graphs and builds the
// social term in W's own rows. Its beliefs and W are those of the former
// set-up (kept here: B0 and its column, the block matrix added cell by cell,
// WGraph::add, the transpose walked), bit for bit, over two runs of one
// engine (the second adds into a W that has rows, which makes a -0 cell 0)
// with two interaction node sets, two belief graphs of one node set, two
// graphs of one type that share cells, stored zeros and a cell that
// normalises to -0; a network of another size then
// fails on W's dimensions either way.
TEST(FriedkinEngine, BasicRunIsTheFormerSetUp)
{
    using Graph = FkSparseNet::Graph;
    using Engine = belief_propagation::algorithms::Friedkin<FkSparseNet>;
    std::mt19937 random(1191);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    FkSparseNet network;
    network.addNodeSet(CNodeSet(fkAgents, 60));
    network.addNodeSet(CNodeSet(fkOrgs, 25));
    CNodeSet beliefs(fkBeliefs, 3);
    for (int i = 0; i < 3; ++i) beliefs.setNodeId(i, "b" + std::to_string(i + 1));
    network.addNodeSet(beliefs);
    // Draws cells at random, so a cell can be hit more than once, and writes a 0 on every 9th
    // draw. The returned handle is used after more graphs were added, so it has to stay valid
    // while the network grows.
    const auto fill = [&](const kvr::NodeSetID& source, const kvr::NodeSetID& target, const std::string& id,
                          int links) {
        const int rows = static_cast<int>(network.getNodeSet(source, true)->nodeIds.size());
        const int cols = static_cast<int>(network.getNodeSet(target, true)->nodeIds.size());
        auto graph = network.addGraph(kvr::GraphID(source, target, id), rows, cols);
        std::uniform_int_distribution<int> row(0, rows - 1), col(0, cols - 1);
        for (int k = 0; k < links; ++k) graph->setEdge(row(random), col(random), k % 9 == 0 ? 0.0f : value(random));
        return graph;
    };
    auto aa = fill(fkAgents, fkAgents, "aa", 500);
    fill(fkAgents, fkOrgs, "ao", 200);
    fill(fkOrgs, fkAgents, "oa", 150);
    fill(fkOrgs, fkOrgs, "oo", 80);
    fill(fkAgents, fkBeliefs, "ab", 90);
    fill(fkOrgs, fkBeliefs, "ob", 30);
    fill(fkAgents, fkBeliefs, "ab2", 40);
    // A second agent x agent graph: where it meets "aa" on a cell the two
    // values add up.
    auto aa2 = fill(fkAgents, fkAgents, "aa2", 300);
    // Row 5 has an absolute sum of at least 9, as the 10 at (5, 1) can lose less than 1 to the
    // second graph. Dividing the smallest negative float by that rounds to -0.
    aa->setEdge(5, 0, -std::numeric_limits<float>::denorm_min());
    aa->setEdge(5, 1, 10.0f);
    // Overwrites whatever the random fill may have put here; an ordinary value would swamp the
    // tiny one and the cell would not become -0.
    aa2->setEdge(5, 0, 0.0f);

    // Repeats the set-up with the engine's own helpers but never calls run(). The node set
    // positions read further down therefore have to come from the helper calls that precede them,
    // so the order of these calls matters.
    const auto formerRun = [&network](Engine& engine, Engine::WGraph& w, const std::string& node) {
        Graph B0;
        engine.computeInitialBeliefsGraph(network, fkBeliefs, B0);
        std::vector<float> x0;
        const int g = network.getNodeSet(fkBeliefs, true)->nodeIndex(node);
        engine.getInitialBeliefs(B0, g, x0);
        const int n = engine.nodesetPositions.total;
        engine.initializeAlpha(network, n, g);
        Graph S(n, n);
        for (const Graph& graph : network.graphs) {
            // Leaves out the belief graphs, whose target is not an interaction node set.
            if (!engine.isNodesetId(graph.id.type.source) || !engine.isNodesetId(graph.id.type.target)) continue;
            const int rowOffset = engine.nodesetPositions.offsets.at(graph.id.type.source);
            const int colOffset = engine.nodesetPositions.offsets.at(graph.id.type.target);
            // Shifts each block to its place and adds up cells that several graphs share.
            // Organizations start at 60, so cell (2, 5) of the organization x agent graph goes to
            // (62, 5).
            for (int r = 0; r < graph.rows(); ++r)
                for (auto it = graph.edgesBegin(r), end = graph.edgesEnd(r); it != end; ++it)
                    S.atWithInsertion(r + rowOffset, it.alter() + colOffset, 0.0f) += it.value();
        }
        // Drops the terms of the previous node, while w itself is the caller's and lives through
        // both nodes. That is what lets the second pass add into existing rows, where 0 + -0 gives
        // 0.
        w.clearTerms();
        w.add(S);
        Graph Wt;
        matrix::transpose(w, Wt);
        std::vector<std::vector<float> > afters;
        std::vector<float> x = x0;
        // Runs the full count without a convergence test, which agrees with the engine because its
        // tolerance is 0 here.
        for (int t = 0; t < engine.maxIterations; ++t) {
            std::vector<float> next;
            for (int i = 0; i < Wt.rows(); ++i) {
                float sum = 0;
                for (auto it = Wt.edgesBegin(i), end = Wt.edgesEnd(i); it != end; ++it)
                    sum += it.value() * x[static_cast<std::size_t>(it.alter())];
                const float alpha = engine.alphaMatrix(i, 0);
                next.push_back((1 - alpha) * x0[static_cast<std::size_t>(i)] + alpha * sum);
            }
            afters.push_back(next);
            x = next;
        }
        return afters;
    };
    // Compares what is stored and not just what is read: a stored 0 against an absent cell makes
    // the rows differ in length, and values must agree to the bit.
    const auto sameGraph = [](const Graph& a, const Graph& b) {
        if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
        for (int r = 0; r < a.rows(); ++r) {
            const auto& x = a.edges.row(r);
            const auto& y = b.edges.row(r);
            if (x.size() != y.size()) return false;
            for (std::size_t k = 0; k < x.size(); ++k)
                if (x.index(k) != y.index(k) || std::memcmp(&x.value(k), &y.value(k), sizeof(float)) != 0) return false;
        }
        return true;
    };

    Engine engine;
    engine.interactionNodesets = {fkAgents, fkOrgs};
    engine.alphaScalar = 0.7;
    engine.maxIterations = 6;
    engine.tolerance = 0;
    FkRecorder<FkSparseNet> recorder;
    engine.listeners.push_back(&recorder);
    // Copied before the first run, so it has the same settings and none of the state a run leaves
    // behind.
    Engine formerEngine = engine;
    formerEngine.listeners.clear();
    Engine::WGraph formerW;
    for (const std::string node : {"b1", "b3"}) {
        // Starts the record again for each node, so that call t lines up with step t of the former
        // set-up.
        recorder.calls.clear();
        engine.run(network, BeliefNode(fkBeliefs, node));
        const auto afters = formerRun(formerEngine, formerW, node);
        ASSERT_EQ(recorder.calls.size(), afters.size()) << node;
        for (std::size_t t = 0; t < afters.size(); ++t)
            EXPECT_EQ(std::memcmp(recorder.calls[t].after.data(), afters[t].data(), afters[t].size() * sizeof(float)),
                      0)
                << node << " " << t;
        EXPECT_TRUE(sameGraph(engine.W, formerW)) << node;
        // All social graphs together make one term. It stays at 1 in the second run because the
        // earlier term is cleared and not added to.
        EXPECT_EQ(engine.W.termCount, 1);
        // The cell that normalises to -0 keeps its sign in the first run only.
        EXPECT_EQ(std::signbit(engine.W(5, 0)), node == "b1") << node;
    }
    const std::string dimensions = "Could not add the network to W because of incompatible dimensions";
    std::string message = "(no exception)";
    try {
        // This network has 5 stacked nodes, while W still has the 85 rows of the runs before.
        engine.run(fkNetwork<FkSparseNet>(), BeliefNode(fkBeliefs, "b1"));
    } catch (const kvr_exception& error) {
        message = error.what();
    }
    EXPECT_EQ(message, dimensions);
    // The failed run leaves W with its 60 + 25 rows but without entries or terms: the old terms
    // are cleared before the sizes are compared.
    EXPECT_EQ(engine.W.rows(), 85);
    EXPECT_EQ(engine.W.edges.nonZeros(), 0u);
    EXPECT_EQ(engine.W.termCount, 0);
}

TEST(FriedkinEngine, ExtendedModelMatchesNumPy)
{
    const FkDenseNet network = fkNetwork<FkDenseNet>();
    belief_propagation::algorithms::FriedkinExtended<FkDenseNet> engine;
    engine.interactionNodesets = {fkAgents, fkOrgs};
    engine.alphaScalar = 0.7f;
    FkRecorder<FkDenseNet> recorder;
    engine.listeners.push_back(&recorder);
    engine.setBeliefsToReport({BeliefNode(fkBeliefs, "b1"), BeliefNode(fkBeliefs, "b2")});
    // One run moves both beliefs together, because the weights depend on the whole belief matrix;
    // the basic engine above needs a run for each.
    engine.run(network, fkBeliefs);
    std::vector<std::pair<std::string, std::vector<float> > > tagged;
    // The record type belongs to the recorder of one network type, so fkTagged, written for the
    // sparse one, cannot take these calls and the numbering is repeated here.
    std::map<std::string, int> counts;
    for (const auto& call : recorder.calls)
        tagged.emplace_back(call.node + "-" + std::to_string(counts[call.node]++), call.after);
    fkCompare("extended", tagged);
}

TEST(FriedkinEngine, ReportsOnlyTheListedBeliefs)
{
    const FkDenseNet network = fkNetwork<FkDenseNet>();
    belief_propagation::algorithms::FriedkinExtended<FkDenseNet> engine;
    engine.interactionNodesets = {fkAgents, fkOrgs};
    engine.alphaScalar = 0.7f;
    FkRecorder<FkDenseNet> recorder;
    engine.listeners.push_back(&recorder);
    // Asked for as B2 and reported as b2: the case of a node name does not matter.
    engine.setBeliefsToReport({BeliefNode(fkBeliefs, "B2")});
    engine.run(network, fkBeliefs);
    // Without this check an empty record would pass the loop below.
    ASSERT_FALSE(recorder.calls.empty());
    for (const auto& call : recorder.calls) EXPECT_EQ(call.node, "b2");
}

TEST(FriedkinEngine, FailureTexts)
{
    using Action = std::function<void()>;
    const auto sparse = fkNetwork<FkSparseNet>();
    // Pairs each text with an action that sets off the failure. The actions build their own
    // engines, so no case sees the state of another; the shared sparse network is captured by
    // reference and outlives the table.
    const struct {
        const char* text;
        Action action;
    } cases[] = {
        {"Belief nodeset and node name must both be specified.",
         [&] { fkBasic().run(sparse, BeliefNode(kvr::NodeSetID(kvr::Belief), "b1")); }},
        {"At least one nodeset must be specified.",
         [&] {
             auto engine = fkBasic();
             engine.interactionNodesets.clear();
             engine.run(sparse, BeliefNode(fkBeliefs, "b1"));
         }},
        {"At least one nodeset must be specified.",
         [&] {
             auto engine = fkBasic();
             // A node set the network does not have is dropped, which leaves the list empty and
             // ends in the same text as clearing it.
             engine.interactionNodesets = {kvr::NodeSetID(kvr::Agent, "missing")};
             engine.run(sparse, BeliefNode(fkBeliefs, "b1"));
         }},
        {"Nodesets must be fully specified.",
         [&] {
             auto engine = fkBasic();
             // Gives a type without an id, which is refused and not taken as any agent node set.
             engine.interactionNodesets = {kvr::NodeSetID(kvr::Agent)};
             engine.run(sparse, BeliefNode(fkBeliefs, "b1"));
         }},
        {"Could not compute the initial beliefs of the nodes because there is no Agent/Organization x Belief "
         "network.",
         [&] { fkBasic().run(fkNetwork<FkSparseNet>(true, false), BeliefNode(fkBeliefs, "b1")); }},
        {"Could not compute the initial beliefs of the nodes because there is no Agent/Organization x Knowledge "
         "network, or there is not a Knowledge x Belief network.",
         [&] {
             auto engine = fkBasic();
             engine.deriveInitialBeliefs = true;
             engine.run(fkNetwork<FkSparseNet>(false, true), BeliefNode(fkBeliefs, "b1"));
         }},
        {"Alpha has not been initialized either by scalar or by a network.",
         [&] {
             auto engine = fkBasic();
             // The scalar is 0 and no alpha graph is named, so there is no source left for alpha.
             engine.alphaScalar = 0;
             engine.run(sparse, BeliefNode(fkBeliefs, "b1"));
         }},
        {"Alpha graph does not have the correct size.",
         [&] {
             auto engine = fkBasic();
             engine.alphaScalar = 0;
             // This graph is found but has 3 rows, one for each agent, where the 5 stacked nodes
             // need 5.
             engine.alphaGraphId = kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), "ab");
             engine.run(sparse, BeliefNode(fkBeliefs, "b1"));
         }},
        {"Friedkin's algorithm could not be run because there is no interaction network.",
         [&] { fkBasic().run(fkNetwork<FkSparseNet>(true, true, false), BeliefNode(fkBeliefs, "b1")); }},
        {"Friedkin's Extended algorithm could not be run because there is no interaction network.",
         [&] {
             belief_propagation::algorithms::FriedkinExtended<FkDenseNet> engine;
             engine.interactionNodesets = {fkAgents, fkOrgs};
             engine.alphaScalar = 0.5;
             // The knowledge and belief terms do not need the social graphs, so both are switched
             // off to leave no term to average.
             engine.useKnowledge = false;
             engine.useBeliefs = false;
             engine.run(fkNetwork<FkDenseNet>(true, true, false), fkBeliefs);
         }},
        {"Could not add the network to W because of incompatible dimensions",
         [&] {
             belief_propagation::algorithms::Friedkin<FkSparseNet>::WGraph w;
             CSparseGraphT<float, float, SparseMatrixT<float> > a(2, 2);
             CSparseGraphT<float, float, SparseMatrixT<float> > b(3, 3);
             // The first graph fixes W at 2 x 2, which the 3 x 3 graph after it does not fit.
             w.add(a);
             w.add(b);
         }},
        {"Cannot compute the norm between two networks of different dimension.",
         [&] { belief_propagation::utils::supNorm(DenseMatrixT<float>(2, 2), DenseMatrixT<float>(2, 3)); }},
    };
    for (const auto& c : cases) {
        // Stands in the message until something is caught, so an action that does not throw fails
        // with a readable text.
        std::string message = "(no exception)";
        try {
            c.action();
        } catch (const kvr_exception& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.text);
    }
    // The slice of a node set without a position is the engine's exception.
    auto engine = fkBasic();
    // EXPECT_THROW checks the type alone. The inner handler compares the text and then rethrows,
    // so that the outer check still sees the exception.
    EXPECT_THROW(
        {
            try {
                engine.getNodesetSlice(*sparse.getNodeSet(fkBeliefs, true));
            } catch (const kvr_exception& error) {
                EXPECT_EQ(std::string(error.what()), "Slice: Nodeset does not exist belief");
                throw;
            }
        },
        kvr_exception);
}

TEST(FriedkinEngine, IterationCountsAndEdgeCases)
{
    const FkSparseNet network = fkNetwork<FkSparseNet>();
    for (const int iterations : {0, 1}) {
        auto engine = fkBasic();
        engine.maxIterations = iterations;
        belief_propagation::analysis::WhoKnowsWhatWhen<FkSparseNet> history;
        engine.listeners.push_back(&history);
        engine.run(network, BeliefNode(fkBeliefs, "b1"));
        // The history holds the initial beliefs and then one vector per iteration, so one
        // iteration gives 2. The initial beliefs come with the first call, so without an iteration
        // there are none either.
        EXPECT_EQ(history.history[BeliefNode(fkBeliefs, "b1")].size(), iterations == 0 ? 0u : 2u);
    }
    // A node nobody points to: without the agent graph's first column a1
    // keeps (1 - alpha) x0 = 0.3 * 0.9 from the first iteration on.
    FkSparseNet lonely = network;
    auto aa = lonely.getGraph(kvr::GraphID(fkAgents, fkAgents, "aa"), true);
    aa->setEdge(1, 0, 0);
    aa->setEdge(2, 0, 0);
    aa->removeAlterByIndex(1, 0);
    aa->removeAlterByIndex(2, 0);
    auto engine = fkBasic();
    belief_propagation::analysis::WhoKnowsWhatWhen<FkSparseNet> history;
    engine.listeners.push_back(&history);
    engine.run(lonely, BeliefNode(fkBeliefs, "b1"));
    const auto& vectors = history.history[BeliefNode(fkBeliefs, "b1")];
    ASSERT_GT(vectors.size(), 1u);
    // Entry 0 is the starting belief 0.9 itself, so the check begins at 1, where 0.3 * 0.9 = 0.27
    // is expected.
    for (std::size_t t = 1; t < vectors.size(); ++t) EXPECT_NEAR(vectors[t][0], 0.3f * 0.9f, 1e-6);
    // A missing interaction node set is dropped within the run.
    auto dropping = fkBasic();
    dropping.interactionNodesets.push_back(kvr::NodeSetID(kvr::Agent, "missing"));
    dropping.run(network, BeliefNode(fkBeliefs, "b1"));
    // The run edits the engine's own list: three node sets go in and two remain, with 3 + 2 = 5
    // positions.
    EXPECT_EQ(dropping.interactionNodesets.size(), 2u);
    EXPECT_EQ(dropping.nodesetPositions.total, 5);
    // Two agent x belief graphs add up.
    FkSparseNet twice = network;
    fkAddGraph(twice, fkAgents, fkBeliefs, "ab2", fkAB);
    auto summing = fkBasic();
    CSparseGraphT<float, float, SparseMatrixT<float> > B0;
    summing.computeInitialBeliefsGraph(twice, fkBeliefs, B0);
    // a1 holds 0.9 for b1 in both graphs, which makes 1.8. Row 3 is o1, whose 0.8 for b2 comes
    // from one graph and stays as it is.
    EXPECT_FLOAT_EQ(B0(0, 0), 1.8f);
    EXPECT_FLOAT_EQ(B0(3, 1), 0.8f);
    // A derived row whose plain sum is 0 stays unnormalised: a1 holds k1
    // only, and k1 x belief becomes (0.4, -0.4).
    auto deriving = fkBasic();
    deriving.deriveInitialBeliefs = true;
    FkSparseNet zero = network;
    auto kb = zero.getGraph(kvr::GraphID(fkKnowledge, fkBeliefs, "kb"), true);
    kb->setEdge(0, 0, 0.4f);  // k1 = (0.4, -0.4): sums to 0
    auto ak2 = zero.getGraph(kvr::GraphID(fkAgents, fkKnowledge, "ak"), true);
    // With its share of 0.5 in k3 still there, a1 would get (0.4 - 0.25, -0.4 + 0.1) = (0.15,
    // -0.3), whose sum is not 0, and the row would be normalised after all.
    ak2->setEdge(0, 2, 0);  // a1 holds k1 only
    CSparseGraphT<float, float, SparseMatrixT<float> > unnormalised;
    deriving.computeInitialBeliefsGraph(zero, fkBeliefs, unnormalised);
    EXPECT_FLOAT_EQ(unnormalised(0, 0), 0.4f);
    EXPECT_FLOAT_EQ(unnormalised(0, 1), -0.4f);
}

TEST(FriedkinListeners, BookkeepingAndChanges)
{
    const FkSparseNet network = fkNetwork<FkSparseNet>();
    auto engine = fkBasic();
    belief_propagation::analysis::WhoKnowsWhatWhen<FkSparseNet> who;
    belief_propagation::analysis::WhoIsInfluentialInGeneral<FkSparseNet> influential;
    belief_propagation::analysis::WhoChangedWhoseOpinion<FkSparseNet> changed(0.5f);
    belief_propagation::analysis::AverageInfluence<FkSparseNet> average;
    // All four listen to the same run, so their counts can be checked against each other.
    engine.listeners = {&who, &influential, &changed, &average};
    const BeliefNode b1(fkBeliefs, "b1");
    engine.run(network, b1);
    const std::size_t k = influential.influence[b1].size();
    ASSERT_GT(k, 1u);
    // One more than the iterations, for the initial beliefs.
    EXPECT_EQ(who.history[b1].size(), k + 1);
    EXPECT_EQ(changed.results[b1].size(), k);
    EXPECT_EQ(average.results[b1].iterationCount, static_cast<int>(k));
    // Influence is signed: a2 starts at -0.6 with a positive row sum.
    EXPECT_LT(influential.influence[b1][0][1], 0);
    // The mean influence against NumPy's mean of W(j, k) * before_j.
    average.computeAverages();
    // The stream writes six significant digits. Weights and beliefs here are at most about 1 in
    // size, so the rounding stays well below the 1e-5 allowed at the end.
    std::ostringstream script;
    script << "import numpy as np\nW=np.array([";
    for (int r = 0; r < engine.W.rows(); ++r) {
        script << "[";
        for (int c = 0; c < engine.W.cols(); ++c) script << engine.W(r, c) << ",";
        script << "],";
    }
    script << "],dtype=np.float64)\nH=np.array([";
    // Takes the first k of the k + 1 vectors, which are the inputs of the k iterations. The last
    // one is a result that no iteration started from.
    for (std::size_t t = 0; t < k; ++t) {
        script << "[";
        for (float v : who.history[b1][t]) script << v << ",";
        script << "],";
    }
    script << "])\nM=sum(W*h[:,None] for h in H)/len(H)\n"
              "for r in range(M.shape[0]): print('r%d '%r+' '.join('%.9g'%v for v in M[r]))\n";
    const auto expected = test_support::parseKeyedNumbers(test_support::runPython(script.str()));
    for (int r = 0; r < engine.W.rows(); ++r)
        for (int c = 0; c < engine.W.cols(); ++c)
            EXPECT_NEAR(average.results[b1].influence(r, c), expected.at("r" + std::to_string(r))[c], 1e-5);

    // Strong changes: 0 -> 0.7 is strong positive; 0.6 -> 0.9 is none; a sign
    // change whose only influencing neighbour has the new sign.
    CSparseGraphT<float, float, SparseMatrixT<float> > W(4, 4);
    // Node 3 influences node 2; this is the one weight in the matrix, so it alone can explain a
    // change.
    W.setEdge(3, 2, 1.0f);
    belief_propagation::analysis::WhoChangedWhoseOpinion<FkSparseNet> listener(0.5f);
    // Node 2 goes from -0.4 to 0.3, a change of 0.7 that passes the threshold of 0.5, yet it is
    // listed as a change of sign and not as strong positive. Node 3 does not move and is listed
    // nowhere.
    listener.iterationResult(b1, {0, 0.6f, -0.4f, 0.8f}, W, {0.7f, 0.9f, 0.3f, 0.8f});
    const auto& result = listener.results[b1].at(0);
    ASSERT_EQ(result.strongPositive.size(), 1u);
    EXPECT_EQ(result.strongPositive[0].node, 0);
    ASSERT_EQ(result.negativeToPositive.size(), 1u);
    const auto& causes = result.negativeToPositive[0].causes;
    // Every node except node 2 itself is a cause, the largest share first. Nodes 0 and 1 have no
    // weight on node 2 and follow with 0 percent in index order.
    ASSERT_EQ(causes.size(), 3u);
    EXPECT_EQ(causes[0].node, 3);
    EXPECT_EQ(causes[0].percent, 100);
    EXPECT_EQ(causes[1].node, 0);
    EXPECT_EQ(causes[1].percent, 0);
    EXPECT_EQ(causes[2].node, 1);
    EXPECT_EQ(causes[2].percent, 0);
    EXPECT_TRUE(result.positiveToNegative.empty());
    // All weights 0: every cause gets 0 percent.
    CSparseGraphT<float, float, SparseMatrixT<float> > empty(3, 3);
    // A stored 0 that does not even point at node 2, so the weights on node 2 add up to 0 and the
    // shares must come out as 0 instead of a division by 0.
    empty.setEdge(0, 1, 0.0f);
    std::vector<belief_propagation::analysis::WhoChangedWhoseOpinion<FkSparseNet>::Change::Cause> zeroCauses;
    listener.computeCause(empty, 2, {0.5f, 0.5f, -0.1f}, {0.5f, 0.5f, 0.2f}, zeroCauses);
    // Causes without any weight are still listed: nodes 0 and 1 are both there.
    ASSERT_EQ(zeroCauses.size(), 2u);
    for (const auto& cause : zeroCauses) EXPECT_EQ(cause.percent, 0);
}

}  // namespace
