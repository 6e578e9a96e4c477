/*
 * Builds small QAP problems from a seed and computes the expected figures for them in a separate
 * Python process. buildProblem draws the variables from one generator, so the order of the draws
 * is part of what a seed means: an extra draw anywhere changes the data that follows.
 * numpyReference then expands the finished problem into full matrices, hands them over as JSON in
 * a temporary file and returns the printed numbers by key. Its traits and dimensions are read from
 * the problem, which therefore has to be completely built first. The functions are inline so that
 * several test sources can include them.
 */
#pragma once
// Shared pieces of the QAP tests: node sets, graph and vector variables,
// random problems of each kind (directed, symmetric, valid diagonal,
// two-mode 3 x 5 and square two-mode), and a NumPy reference that works on
// the full matrices and picks the observation cells itself.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/node_set.h"
#include "test_support/python_runner.h"
#include "velk/qap/qap.h"

namespace qap_test {

using G = kvr::graphalgs::qap::SparseDoubleGraph;
using V = kvr::graphalgs::qap::Variable<G>;
using Problem = QAP<G>;
using Matrix = std::vector<std::vector<double> >;

// The id serves as both the type and the id of the set. Node names are lowercased on the way in,
// so a test that later refers to a node has to use the lowercase name.
inline CNodeSet nodeSet(const std::string& id, const std::vector<std::string>& nodes)
{
    CNodeSet set(kvr::NodeSetID(kvr::NodeSetType(id), id), 0);
    for (const std::string& node : nodes) set.append(kvr::string_lowercase(node));
    return set;
}

// Names are the id followed by a counter from 0: nodeSet("a", 3) holds a0, a1 and a2. Two calls
// with the same arguments give the same names, which lets a test recreate a set that buildProblem
// used.
inline CNodeSet nodeSet(const std::string& id, int n)
{
    std::vector<std::string> nodes;
    for (int i = 0; i < n; ++i) nodes.push_back(id + std::to_string(i));
    return nodeSet(id, nodes);
}

struct Entry {
    int row;
    int col;
    double value;
};

// For an undirected graph each entry is written in both directions, so callers list a pair once.
// The flags are recorded as given and are not checked against the entries; a caller passing binary
// or selfLoops has to supply entries that agree.
inline V graphVariable(int rows, int cols, const std::vector<Entry>& entries, bool undirected = false,
                       bool selfLoops = false, bool binary = false)
{
    V v;
    v.type = kvr::graphalgs::qap::GRAPH;
    v.rows = rows;
    v.cols = cols;
    v.graph.resize(rows, cols, 0);
    for (const Entry& e : entries) {
        v.graph.setEdge(e.row, e.col, e.value);
        if (undirected) v.graph.setEdge(e.col, e.row, e.value);
    }
    v.graph.matrixProperties = matrix::Properties(undirected, selfLoops, binary, false);
    return v;
}

// Only one dimension follows from the values. A row-repeated vector is one row copied down the
// matrix, so five values mean five columns; a column-repeated one has a value per row. The other
// dimension keeps its default.
inline V vectorVariable(kvr::graphalgs::qap::VariableType type, const std::vector<double>& values)
{
    V v;
    v.type = type;
    v.values = values;
    if (type == kvr::graphalgs::qap::ROW_REPEATED)
        v.cols = static_cast<int>(values.size());
    else
        v.rows = static_cast<int>(values.size());
    return v;
}

// The shape of a problem. When bimodal is set, randomGraph fills every cell range alike and
// ignores the symmetric and diagonal flags.
struct Kind {
    const char* name;
    bool bimodal;
    bool symmetric;
    bool diagonal;
    int rows;
    int cols;
};

// Tests pick kinds by position, for instance allKinds()[0] for the directed one, so new kinds
// belong at the end. The 4 x 4 two-mode kind is there because equal dimensions must not make its
// diagonal cells count as self-loops.
inline std::vector<Kind> allKinds()
{
    return {{"directed", false, false, false, 6, 6},
            {"symmetric", false, true, false, 6, 6},
            {"diagonal", false, false, true, 6, 6},
            {"twoMode", true, false, false, 3, 5},
            {"squareTwoMode", true, false, false, 4, 4}};
}

// A graph with about half of its admissible cells set to values 1, 1.5, ...
// 4.5 (no stored zeros).
inline V randomGraph(const Kind& kind, std::mt19937& rng)
{
    std::vector<Entry> entries;
    for (int i = 0; i < kind.rows; ++i)
        for (int j = 0; j < kind.cols; ++j) {
            if (!kind.bimodal && i == j && !kind.diagonal) continue;
            // Only the cells on or below the diagonal are drawn for a symmetric graph;
            // graphVariable mirrors them.
            if (!kind.bimodal && kind.symmetric && j > i) continue;
            // A skipped cell uses one draw and a filled cell two, so any change to these
            // conditions shifts all later values for the same seed.
            if (rng() % 2 == 0) continue;
            entries.push_back({i, j, 1 + static_cast<double>(rng() % 8) * 0.5});
        }
    const bool undirected = !kind.bimodal && kind.symmetric;
    return graphVariable(kind.rows, kind.cols, entries, undirected, kind.bimodal || kind.diagonal);
}

// Values 0, 0.5, ... 2.5 (zeros included, for the binarised distances).
inline V randomVector(const Kind& kind, kvr::graphalgs::qap::VariableType type, std::mt19937& rng)
{
    // One value per column for a row-repeated vector, one per row otherwise, matching what
    // vectorVariable derives from the size.
    const int n = type == kvr::graphalgs::qap::ROW_REPEATED ? kind.cols : kind.rows;
    std::vector<double> values;
    for (int k = 0; k < n; ++k) values.push_back(static_cast<double>(rng() % 6) * 0.5);
    return vectorVariable(type, values);
}

// The full rows x cols matrix of a variable from its raw data.
inline Matrix fullMatrix(const V& v, int rows, int cols)
{
    // The dimensions come from the caller because a vector variable may know only one of its own.
    // With two columns, the column-repeated values {1, 2} become the rows {1, 1} and {2, 2}.
    Matrix m(static_cast<std::size_t>(rows), std::vector<double>(static_cast<std::size_t>(cols), 0.0));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            double x = 0;
            if (v.type == kvr::graphalgs::qap::GRAPH)
                x = v.graph.getEdgeValue(i, j);
            else if (v.type == kvr::graphalgs::qap::ROW_REPEATED)
                x = v.values[static_cast<std::size_t>(j)];
            else
                x = v.values[static_cast<std::size_t>(i)];
            m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = x;
        }
    return m;
}

// A problem of the kind: a random graph dependent, `graphs` random graph
// independents and, when the kind allows it (vectors make a problem
// non-symmetric), one row-repeated and one column-repeated vector.
inline void buildProblem(const Kind& kind, unsigned seed, int graphs, bool vectors, Problem& problem)
{
    std::mt19937 rng(seed);
    const CNodeSet rows = nodeSet("a", kind.rows);
    // A one-mode problem uses the same node set for rows and columns, while a two-mode one gets
    // separate ids even when the sizes agree.
    const CNodeSet cols = kind.bimodal ? nodeSet("b", kind.cols) : rows;
    problem.includeDiagonal = kind.diagonal;
    problem.setGraphType(kvr::GraphType(rows.id, cols.id));
    problem.addVariable(rows, cols, randomGraph(kind, rng), problem.dependent);
    for (int g = 0; g < graphs; ++g) {
        // The empty element is appended first and filled in place, so the reference from back() is
        // used up before the next append.
        problem.independents.emplace_back();
        problem.addVariable(rows, cols, randomGraph(kind, rng), problem.independents.back());
    }
    if (vectors && !kind.symmetric) {
        for (auto type : {kvr::graphalgs::qap::ROW_REPEATED, kvr::graphalgs::qap::COLUMN_REPEATED}) {
            problem.independents.emplace_back();
            problem.addVariable(rows, cols, randomVector(kind, type, rng), problem.independents.back());
        }
    }
    // With no independents the conforming step is left out, and a test that adds its own variables
    // afterwards starts from that state.
    if (!problem.independents.empty()) problem.conformVariables();
}

// Writes nested JSON arrays, one inner array per row. Seventeen significant digits bring a finite
// double back exactly, so the reference works on the same numbers as the code under test.
inline void writeMatrix(std::ostream& out, const Matrix& m)
{
    out << "[";
    for (std::size_t i = 0; i < m.size(); ++i) {
        out << (i ? "," : "") << "[";
        for (std::size_t j = 0; j < m[i].size(); ++j) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", m[i][j]);
            out << (j ? "," : "") << text;
        }
        out << "]";
    }
    out << "]";
}

// Runs the NumPy reference over the problem's variables (dependent first),
// with product columns for the given pairs of independents; answers the
// keyed numbers it prints.
inline std::map<std::string, std::vector<double> > numpyReference(const Problem& problem,
                                                                  const std::vector<std::pair<int, int> >& pairs = {})
{
    const std::string path = test_support::tempPath(".json", "velk_qap");
    {
        std::ostringstream out;
        out << "{\"rows\":" << problem.rows << ",\"cols\":" << problem.cols
            << ",\"bimodal\":" << (problem.traits.bimodal ? "true" : "false")
            << ",\"diagonal\":" << (problem.traits.diagonal ? "true" : "false")
            << ",\"symmetric\":" << (problem.traits.symmetric ? "true" : "false") << ",\"vars\":[";
        writeMatrix(out, fullMatrix(problem.dependent, problem.rows, problem.cols));
        for (const V& x : problem.independents) {
            out << ",";
            writeMatrix(out, fullMatrix(x, problem.rows, problem.cols));
        }
        out << "],\"pairs\":[";
        // Pairs index the independents from 0. The script has the dependent at position 0 and adds
        // one, so the pair (0, 1) becomes the product of v[1] and v[2].
        for (std::size_t p = 0; p < pairs.size(); ++p)
            out << (p ? "," : "") << "[" << pairs[p].first << "," << pairs[p].second << "]";
        out << "]}";
        test_support::writeWholeFile(path, out.str());
    }
    // The observation cells: every cell of a two-mode problem; otherwise the
    // off-diagonal cells, the diagonal when valid, the lower triangle only
    // when symmetric.
    static const char* script = R"(
import json, sys
import numpy as np
d = json.load(open(sys.argv[1]))
r, c = d['rows'], d['cols']
m = np.ones((r, c), dtype=bool)
if not d['bimodal']:
    if not d['diagonal']:
        np.fill_diagonal(m, False)
    if d['symmetric']:
        m &= np.tril(np.ones((r, c), dtype=bool))
v = [np.array(x, dtype=float)[m] for x in d['vars']]
n = m.sum()
print('obs', n)
for i, a in enumerate(v):
    print('sum_%d' % i, a.sum())
    print('ssq_%d' % i, (a * a).sum())
    print('std_%d' % i, a.std())
    for j, b in enumerate(v):
        print('dot_%d_%d' % (i, j), (a * b).sum())
        if a.std() > 0 and b.std() > 0:
            print('pearson_%d_%d' % (i, j), np.corrcoef(a, b)[0, 1])
        print('hamming_%d_%d' % (i, j), ((a != 0) != (b != 0)).sum())
        print('euclid_%d_%d' % (i, j), np.sqrt(((a - b) ** 2).sum()))
y = v[0]
cols = [np.ones(n)] + v[1:] + [v[1 + p] * v[1 + q] for p, q in d['pairs']]
X = np.column_stack(cols)
k = X.shape[1]
b = np.linalg.lstsq(X, y, rcond=None)[0]
e = y - X @ b
rss = (e * e).sum()
print('coef', *b)
print('stdcoef', 0.0, *[b[j] * X[:, j].std() / y.std() for j in range(1, k)])
print('rss', rss)
print('tss', ((y - y.mean()) ** 2).sum())
inv = np.linalg.inv(X.T @ X)
print('se', *np.sqrt(np.diag(inv) * rss / (n - k)))
hc0 = inv @ (X.T * (e * e)) @ X @ inv
print('hc1', *np.sqrt(np.diag(hc0) * n / (n - k)))
)";
    // Coefficients are printed as intercept, independents, then pairs, and the standardised list
    // has a 0 in the intercept's place. Standard deviations divide by n. The hc1 errors are the
    // HC0 ones with the variance scaled by n / (n - k). Pearson keys are printed only when both
    // variables vary, so a constant variable has none. The hamming figure counts cells where
    // exactly one of the two values is nonzero.
    const std::string output = test_support::runPython(script, {path});
    std::remove(path.c_str());
    return test_support::parseKeyedNumbers(output);
}

// The message of the kvr_exception f throws, or "(no error)".
inline std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Relative for large values and absolute for small ones: with a tolerance of 1e-9, an expected 200
// allows 2e-7, while an expected 0.01 still allows 1e-9. Without the floor of 1, an expected 0
// would demand exact equality.
inline void expectRelative(double actual, double expected, double tolerance, const std::string& what)
{
    const double scale = std::max(1.0, std::fabs(expected));
    EXPECT_NEAR(actual, expected, tolerance * scale) << what;
}

}  // namespace qap_test
