// The QAP problem: observation counts, alignment by node identifier, traits,
// conforming, product variables, and the arithmetic over observation cells
// against NumPy.

#include <gtest/gtest.h>

#include "kelvra/kvr_exception.h"
#include "qap_test_support.h"

using namespace qap_test;
using kvr::graphalgs::qap::COLUMN_REPEATED;
using kvr::graphalgs::qap::GRAPH;
using kvr::graphalgs::qap::ROW_REPEATED;
using kvr::graphalgs::qap::Traits;

TEST(QapProblem, ObservationCountsFollowTheTraits)
{
    // Hand counts: n^2 - n, n(n - 1)/2, n^2, n(n + 1)/2 for n = 4; 3 x 5 two-mode: 15.
    struct Case {
        // The first three flags are bimodal, diagonal and symmetric, as the counts bear out.
        // Symmetry halves the off-diagonal cells only in one-mode networks: 4 x 4 drops from 12 to
        // 6, while 3 x 5 stays at 15 with the flag set.
        Traits traits;
        int rows;
        int cols;
        long expected;
    } cases[] = {
        {Traits(false, false, false, false), 4, 4, 12}, {Traits(false, false, true, false), 4, 4, 6},
        {Traits(false, true, false, false), 4, 4, 16},  {Traits(false, true, true, false), 4, 4, 10},
        {Traits(true, false, false, false), 3, 5, 15},  {Traits(true, false, true, false), 3, 5, 15},
    };
    for (const Case& c : cases) {
        // No graph or values are filled in; the count comes from the dimensions and traits alone.
        V v;
        v.rows = c.rows;
        v.cols = c.cols;
        v.traits = c.traits;
        EXPECT_EQ(kvr::graphalgs::qap::observations(v), c.expected) << c.rows << "x" << c.cols;
    }
}

TEST(QapProblem, FreshProblemDefaults)
{
    Problem problem;
    EXPECT_EQ(problem.numberOfPermutations, 100);
    EXPECT_EQ(problem.seed, 0u);
    EXPECT_FALSE(problem.includeDiagonal);
    EXPECT_TRUE(problem.doCorrelationMatrix);
    EXPECT_FALSE(problem.doYPermutation);
    EXPECT_FALSE(problem.doDekker);
    EXPECT_FALSE(problem.traits.bimodal);
    EXPECT_FALSE(problem.traits.diagonal);
    // Symmetric and binary start out true and are cleared by the first added variable that breaks
    // them, so an empty problem claims both.
    EXPECT_TRUE(problem.traits.symmetric);
    EXPECT_TRUE(problem.traits.binary);
    // Seeded with 0: the same first draw as a standard engine seeded with 0.
    EXPECT_EQ(problem.permuter.engine(), std::mt19937(0)());
}

TEST(QapProblem, LaterNetworksAreAlignedByNodeIdentifier)
{
    Problem problem;
    const CNodeSet first = nodeSet("agent", {"a", "b", "c", "d"});
    // The first network added fixes the node positions: a is 0, b is 1, c is 2 and d is 3. Later
    // networks are rearranged to this order.
    problem.addVariable(first, first, graphVariable(4, 4, {{0, 1, 1}, {2, 3, 2}}), problem.dependent);
    // The same nodes in another order and letter case: D C B A.
    const CNodeSet second = nodeSet("agent", {"D", "c", "B", "A"});
    problem.independents.emplace_back();
    // In this set's own order D is 0, c is 1, B is 2 and A is 3. Edge (3, 2) is therefore A to B
    // and moves to (0, 1); edge (1, 0) is c to D and moves to (2, 3).
    problem.addVariable(second, second, graphVariable(4, 4, {{3, 2, 5}, {1, 0, 7}}), problem.independents.back());
    const V& x = problem.independents.back();
    // (A, B) = 5 and (c, D) = 7 land on the first network's positions.
    EXPECT_EQ(x.graph.getEdgeValue(0, 1), 5);
    EXPECT_EQ(x.graph.getEdgeValue(2, 3), 7);
    // Direction survives the move: c to D must not show up as D to c as well.
    EXPECT_EQ(x.graph.getEdgeValue(3, 2), 0);

    // Still four nodes, with x in place of d, so the size agrees and only the identifier lookup
    // can fail.
    const CNodeSet unknown = nodeSet("agent", {"a", "b", "c", "x"});
    problem.independents.emplace_back();
    EXPECT_EQ(errorOf([&] { problem.addVariable(unknown, unknown, graphVariable(4, 4, {}), problem.independents.back()); }),
              "Node x does not exist in the node map.");
}

TEST(QapProblem, VectorsClearSymmetryAndBinary)
{
    Problem problem;
    const CNodeSet set = nodeSet("agent", 3);
    // An undirected network with a single edge of value 1, which leaves both starting traits
    // standing.
    problem.addVariable(set, set, graphVariable(3, 3, {{0, 1, 1}}, true, false, true), problem.dependent);
    EXPECT_TRUE(problem.traits.symmetric);
    EXPECT_TRUE(problem.traits.binary);
    problem.independents.emplace_back();
    // A vector repeated over the rows is in general not equal to its transpose, so symmetry goes.
    // Its values are only 0 and 1, so binary stays.
    problem.addVariable(set, set, vectorVariable(ROW_REPEATED, {1, 0, 1}), problem.independents.back());
    EXPECT_FALSE(problem.traits.symmetric);
    EXPECT_TRUE(problem.traits.binary);
    problem.independents.emplace_back();
    // The single value 0.5 is enough to clear binary for the whole problem.
    problem.addVariable(set, set, vectorVariable(COLUMN_REPEATED, {1, 0.5, 1}), problem.independents.back());
    EXPECT_FALSE(problem.traits.binary);

    // The undirected dependent now counts both directions: 1 + 1.
    problem.conformVariables();
    // The dependent was added while the problem still counted as symmetric. Conforming has to come
    // after the last addVariable, when the joint traits are settled, and then rewrites earlier
    // variables to match.
    EXPECT_FALSE(problem.dependent.graph.matrixProperties.symmetric);
    EXPECT_EQ(kvr::graphalgs::qap::sum(problem.dependent), 2);
    // Both directions now count: 3 * 3 - 3 = 6 cells, where a symmetric problem would have 3.
    EXPECT_EQ(kvr::graphalgs::qap::observations(problem.dependent), 6);
}

TEST(QapProblem, ConformingDropsAnInvalidDiagonal)
{
    Problem problem;
    const CNodeSet set = nodeSet("agent", 3);
    // Both networks are marked as having a valid diagonal, yet a fresh problem has includeDiagonal
    // off. The loops of value 4 and 2 must vanish, or the sums would be 5 and 3 instead of 1 and
    // 1.
    problem.addVariable(set, set, graphVariable(3, 3, {{0, 0, 4}, {0, 1, 1}}, false, true), problem.dependent);
    problem.independents.emplace_back();
    problem.addVariable(set, set, graphVariable(3, 3, {{1, 1, 2}, {1, 2, 1}}, false, true),
                        problem.independents.back());
    problem.conformVariables();
    EXPECT_FALSE(problem.dependent.graph.isEdge(0, 0));
    // The property is cleared along with the edge, so the graph no longer claims a diagonal.
    EXPECT_FALSE(problem.dependent.graph.matrixProperties.diagonal);
    EXPECT_EQ(kvr::graphalgs::qap::sum(problem.dependent), 1);
    EXPECT_EQ(kvr::graphalgs::qap::sum(problem.independents[0]), 1);
}

TEST(QapProblem, ErrorsOfTraitsAndConforming)
{
    const CNodeSet agents = nodeSet("agent", 3);
    const CNodeSet four = nodeSet("agent", 4);
    const CNodeSet orgs = nodeSet("organization", 3);
    {
        Problem problem;
        // Fixes agent by agent as the expected type. Each call below then breaks one thing: orgs
        // has the right size but the wrong type, four the right type but the wrong size, first as
        // rows and then as columns.
        problem.setGraphType(kvr::GraphType(agents.id, agents.id));
        EXPECT_EQ(errorOf([&] { problem.verifyTraits(orgs, agents); }),
                  "Expected row nodeset: agent, but given type: organization");
        EXPECT_EQ(errorOf([&] { problem.verifyTraits(four, agents); }),
                  "Expected row nodeset size: 3, but given size: 4");
        EXPECT_EQ(errorOf([&] { problem.verifyTraits(agents, orgs); }),
                  "Expected col nodeset: agent, but given type: organization");
        EXPECT_EQ(errorOf([&] { problem.verifyTraits(agents, four); }),
                  "Expected col nodeset size: 3, but given size: 4");
    }
    {
        Problem problem;
        // The dependent is checked before the independents, so an empty problem reports the
        // missing dependent.
        EXPECT_EQ(errorOf([&] { problem.conformVariables(); }), "No dependent variable has been added.");
        // With a dependent in place, the same call gets past the first check and stops at the
        // second.
        problem.addVariable(agents, agents, graphVariable(3, 3, {{0, 1, 1}}), problem.dependent);
        EXPECT_EQ(errorOf([&] { problem.conformVariables(); }),
                  "No independent variable has been added. This can occur if there is only one meta-network, "
                  "since the dependent network is never added as an independent network.");
        kvr::NodeIndexMap map(agents);
        std::vector<int> permutation;
        // A permutation pairs nodes one to one, so a set of 4 cannot be matched to one of 3 and is
        // refused.
        EXPECT_EQ(errorOf([&] { problem.getNodesetPermutation(four, map, permutation); }),
                  "The network's nodeset does not have the same size as the incident nodeset.");
    }
}

TEST(QapProblem, SameObservationChecks)
{
    const V directed = graphVariable(3, 3, {{0, 1, 1}});
    const V undirected = graphVariable(3, 3, {{0, 1, 1}}, true);
    // This overload compares two graphs by their own properties; the calls below compare variables
    // by their traits and dimensions.
    EXPECT_EQ(errorOf([&] { kvr::graphalgs::qap::checkSameObservations(directed.graph, undirected.graph); }),
              "Networks need to have the same symmetry.");
    V a = directed;
    V b = directed;
    // Both copies hold the same directed graph, so the error can come only from the traits.
    b.traits.symmetric = true;
    a.traits.symmetric = false;
    EXPECT_EQ(errorOf([&] { kvr::graphalgs::qap::checkSameObservations(a, b); }),
              "Networks need to have the same symmetry.");
    // Copying a again undoes the previous change, so each case differs in one respect and its
    // message shows which check fired.
    b = a;
    b.traits.diagonal = !a.traits.diagonal;
    EXPECT_EQ(errorOf([&] { kvr::graphalgs::qap::checkSameObservations(a, b); }),
              "Networks need to have the same diagonal validity.");
    b = a;
    b.rows = 4;
    EXPECT_EQ(errorOf([&] { kvr::graphalgs::qap::checkSameObservations(a, b); }),
              "Networks have a different number of rows.");
}

TEST(QapProblem, ProductOfRowAndColumnVectors)
{
    // ROW_REPEATED makes every row the same vector, so a value is picked by column;
    // COLUMN_REPEATED picks it by row.
    V row = vectorVariable(ROW_REPEATED, {1, 2, 3});
    V col = vectorVariable(COLUMN_REPEATED, {5, 7, 11});
    for (V* v : {&row, &col}) {
        // These vectors never pass through addVariable, so dimensions and traits are set by hand
        // before the product is formed.
        v->rows = v->cols = 3;
        v->traits = Traits(false, false, false, false);
    }
    // The pair holds indices into the list of variables, here row first and col second.
    const V product = kvr::graphalgs::qap::createVariablePair<G>({row, col}, {0, 1});
    EXPECT_EQ(product.type, GRAPH);
    // Cell (0, 1) is 2 * 5 = 10 and cell (1, 0) is 1 * 7 = 7. The diagonal is 0 because the traits
    // exclude it, not because of the factors.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(product.graph.getEdgeValue(i, j), i == j ? 0.0 : row.values[j] * col.values[i]) << i << j;
    // Two variables allow indices 0 and 1. Each half of the pair is checked by itself and named in
    // its own message.
    EXPECT_EQ(errorOf([&] { kvr::graphalgs::qap::createVariablePair<G>({row, col}, {0, 2}); }),
              "IndependentIndexPair.second is out of range.");
    EXPECT_EQ(errorOf([&] { kvr::graphalgs::qap::createVariablePair<G>({row, col}, {2, 0}); }),
              "IndependentIndexPair.first is out of range.");
}

TEST(QapProblem, ArithmeticMatchesNumpyOnEveryKind)
{
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.name);
        Problem problem;
        buildProblem(kind, 11, 2, true, problem);
        auto ref = numpyReference(problem);
        // Index 0 is the dependent and the independents follow from 1, which is the numbering used
        // in the reference keys, such as sum_0 or dot_0_1. The pointers stay valid because no
        // variable is added afterwards.
        std::vector<const V*> vars{&problem.dependent};
        for (const V& x : problem.independents) vars.push_back(&x);
        for (std::size_t i = 0; i < vars.size(); ++i) {
            const V& a = *vars[i];
            const std::string si = std::to_string(i);
            // One reference count serves every variable, since all variables of a problem must
            // cover the same cells.
            EXPECT_EQ(kvr::graphalgs::qap::observations(a), static_cast<long>(ref["obs"][0]));
            expectRelative(kvr::graphalgs::qap::sum(a), ref["sum_" + si][0], 1e-12, "sum " + si);
            expectRelative(kvr::graphalgs::qap::sumOfSquares(a), ref["ssq_" + si][0], 1e-12, "ssq " + si);
            // Standard deviation, Pearson and Euclidean distance are held to 1e-10 rather than
            // 1e-12, as their longer chains of operations, square roots included, gather more
            // rounding.
            expectRelative(kvr::graphalgs::qap::stddev(a), ref["std_" + si][0], 1e-10, "std " + si);
            // Runs over all ordered pairs, including a variable with itself, so each measure is
            // also checked with its arguments swapped.
            for (std::size_t j = 0; j < vars.size(); ++j) {
                const V& b = *vars[j];
                const std::string key = si + "_" + std::to_string(j);
                expectRelative(kvr::graphalgs::qap::dotProduct(a, b), ref["dot_" + key][0], 1e-12, "dot " + key);
                // The reference may lack a Pearson value for a pair. count looks without
                // inserting, whereas operator[] would add an empty entry under the missing key.
                if (ref.count("pearson_" + key))
                    expectRelative(kvr::graphalgs::qap::pearsonCorrelation(a, b), ref["pearson_" + key][0], 1e-10,
                                   "pearson " + key);
                const double hamming = ref["hamming_" + key][0];
                expectRelative(kvr::graphalgs::qap::hammingDistance(a, b, false), hamming, 1e-12, "hamming " + key);
                // The last argument asks for the distance divided by the number of observations: 3
                // over 12 cells would give 0.25.
                expectRelative(kvr::graphalgs::qap::hammingDistance(a, b, true), hamming / ref["obs"][0], 1e-12,
                               "scaled hamming " + key);
                expectRelative(kvr::graphalgs::qap::euclideanDistance(a, b, false), ref["euclid_" + key][0], 1e-10,
                               "euclid " + key);
            }
        }
    }
}
