#pragma once
// Shared by the matrix-algebra tests: random sparse stores, and running a
// NumPy reference script at test time with /usr/bin/python3.
//
// The script gets one argument, a file of matrices written by
// writeMatrices; it prints one result per line, "<key> <v1> <v2> ...",
// which runReference reads into a map.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/python_runner.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_matrix.h"

namespace algebra_test {

// rows x cols with about density x rows x cols entries of value in
// [0.1, 3); a share `zeros` of them are stored zeros.
inline SparseMatrixT<float> randomSparse(int rows, int cols, double density, double zeros, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<float> value(0.1f, 3.0f);
    SparseMatrixT<float> m;
    m.resize(rows, cols, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (unit(rng) < density)
                m.setEdge(r, c, unit(rng) < zeros ? 0.0f : value(rng));
    return m;
}

// The stored pattern of a float store as a boolean sparse store.
inline SparseMatrixT<bool> storedPattern(const SparseMatrixT<float>& m)
{
    SparseMatrixT<bool> b;
    b.resize(m.rows(), m.cols(), 0);
    for (int r = 0; r < m.rows(); ++r)
        for (auto it = m.edgesBegin(r); it != m.edgesEnd(r); ++it)
            b.setEdge(r, it.alter(), true);
    return b;
}

inline DenseMatrixT<bool> storedBits(const SparseMatrixT<float>& m)
{
    DenseMatrixT<bool> b(m.rows(), m.cols());
    for (int r = 0; r < m.rows(); ++r)
        for (auto it = m.edgesBegin(r); it != m.edgesEnd(r); ++it)
            b.setEdge(r, it.alter(), true);
    return b;
}

inline std::string tempPath(const std::string& suffix)
{
    return test_support::tempPath(suffix, "kelvra_algebra");
}

// "<name> <rows> <cols> <n>" then n lines "<r> <c> <value>" (values exact
// to the float).
inline void writeMatrix(std::ostream& out, const std::string& name, const SparseMatrixT<float>& m)
{
    std::size_t n = 0;
    for (int r = 0; r < m.rows(); ++r)
        n += m.edges.row(r).size();
    out << name << ' ' << m.rows() << ' ' << m.cols() << ' ' << n << '\n';
    char text[64];
    for (int r = 0; r < m.rows(); ++r)
        for (auto it = m.edgesBegin(r); it != m.edgesEnd(r); ++it) {
            std::snprintf(text, sizeof text, "%.9g", static_cast<double>(it.value()));
            out << r << ' ' << it.alter() << ' ' << text << '\n';
        }
}

// The common reader of the matrix file, for the Python side: M[name] is a
// dict with the float32 values "V", the stored pattern "P" and the nonzero
// pattern "N" (float64 0/1), and the entries "E" in row-major order.
inline const char* pythonMatrixReader()
{
    return R"PY(
import sys
import numpy as np

def read_matrices(path):
    M = {}
    with open(path) as f:
        lines = f.read().split('\n')
    k = 0
    while k < len(lines) and lines[k].strip():
        name, rows, cols, n = lines[k].split()
        rows, cols, n = int(rows), int(cols), int(n)
        V = np.zeros((rows, cols), dtype=np.float32)
        P = np.zeros((rows, cols))
        E = []
        for line in lines[k + 1:k + 1 + n]:
            r, c, v = line.split()
            r, c, v = int(r), int(c), np.float32(v)
            V[r, c] = v
            P[r, c] = 1.0
            E.append((r, c, v))
        M[name] = {"V": V, "P": P, "N": (V != 0).astype(float), "E": E}
        k += 1 + n
    return M

def emit(key, values):
    flat = np.asarray(values, dtype=float).ravel()
    print(key, " ".join(repr(float(v)) for v in flat))
)PY";
}

inline std::map<std::string, std::vector<double>> runReference(const std::string& script, const std::string& input)
{
    return test_support::parseKeyedNumbers(test_support::runPython(pythonMatrixReader() + std::string(script), {input}));
}

}  // namespace algebra_test
