#pragma once
// Shared by the scaling and map tests: small graph builders, captured
// standard output, and the NumPy reference runner.

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"
#include "test_support/python_runner.h"

namespace scaling_test {

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;

// rows x cols from a row-major table; zero cells are not stored.
inline SparseFloat graphFromTable(int rows, int cols, const std::vector<double>& cells, bool undirected = false)
{
    SparseFloat g(rows, cols);
    g.matrixProperties.symmetric = undirected;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double v = cells[static_cast<std::size_t>(r * cols + c)];
            if (v != 0) g.setEdge(r, c, static_cast<float>(v));
        }
    return g;
}

// A Python list literal of the cells of a dense matrix, row by row.
template <class E>
std::string pyMatrix(const DenseMatrixT<E>& m)
{
    std::ostringstream out;
    out << '[';
    char text[64];
    for (int r = 0; r < m.rows(); ++r) {
        out << (r ? ",[" : "[");
        for (int c = 0; c < m.cols(); ++c) {
            std::snprintf(text, sizeof text, "%.17g", static_cast<double>(m(r, c)));
            out << (c ? "," : "") << text;
        }
        out << ']';
    }
    out << ']';
    return out.str();
}

inline std::map<std::string, std::vector<double>> runNumpy(const std::string& body)
{
    const std::string script = "import numpy as np\n"
                               "def emit(key, values):\n"
                               "    flat = np.asarray(values, dtype=float).ravel()\n"
                               "    print(key, ' '.join(repr(float(v)) for v in flat))\n" +
                               body;
    return test_support::parseKeyedNumbers(test_support::runPython(script));
}

inline void expectRelative(double actual, double expected, double tolerance, const std::string& what)
{
    const double scale = std::max(1e-2, std::fabs(expected));
    EXPECT_LE(std::fabs(actual - expected), tolerance * scale) << what << ": " << actual << " vs " << expected;
}

// Standard output of `action`.
template <class F>
std::string captureStdout(F action)
{
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
}

}  // namespace scaling_test

namespace scaling_test {

// Marks the graph as joining two different node sets.
inline void makeTwoMode(SparseFloat& g)
{
    g.id = kvr::GraphID(kvr::NodeSetID(kvr::NodeSetType("agent"), "rows"),
                        kvr::NodeSetID(kvr::NodeSetType("task"), "cols"), "frequency");
}

inline void makeOneMode(SparseFloat& g)
{
    g.id = kvr::GraphID(kvr::NodeSetID(kvr::NodeSetType("agent"), "rows"),
                        kvr::NodeSetID(kvr::NodeSetType("agent"), "rows"), "frequency");
}

}  // namespace scaling_test
