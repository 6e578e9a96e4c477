#pragma once
// The random graphs the Java host asks for, one function per topology: each
// fills its generator with the host's numbers (every other field zero or
// false) and generates one boolean graph. A refused parameter throws the
// generator's kvr_exception. Draws come from the process-wide generator
// under its lock; nothing is reseeded.

#include "kelvra/model/sparse_graph.h"

namespace jni {
namespace generation {

using GeneratedGraph = CSparseGraphT<bool, bool, SparseMatrixT<bool> >;

void erdos(int rows, int columns, bool diagonal, bool symmetric, double density, GeneratedGraph& out);
void corePeriphery(int nodes, double proportionCoreNodes, double densityCoreNodes, GeneratedGraph& out);
void scaleFree(int nodes, int initialNodes, double density, double initialDensity, GeneratedGraph& out);
void cellular(int nodes, int cells, double innerDensity, double outerDensity, GeneratedGraph& out);
void lattice(int nodes, int neighbors, GeneratedGraph& out);
void smallWorld(int nodes, int neighbors, double probRemoveCloseNeighbor, double probAddFarNeighbor,
                double powerLawExponent, GeneratedGraph& out);

}  // namespace generation
}  // namespace jni
