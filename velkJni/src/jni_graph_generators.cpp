/*
 * Turns plain numbers into a configured random graph generator and lets it fill the caller's
 * graph. Each function builds its generator as a local object, sets its fields and runs it once,
 * so no settings carry over from one call to the next. The uniform generator takes separate row
 * and column counts, while the other five go through a shared helper that uses the node count for
 * both. That helper starts generating at once, so the fields particular to a topology have to be
 * set before it is called.
 */
#include "velkJni/jni_graph_generators.h"

#include "kelvra/generators/edo_random_graph.h"
#include "kelvra/generators/random_graph.h"

namespace jni {
namespace generation {

namespace {

// Square generators take the node count for both dimensions. What generate
// answers is not looked at: a refusal throws.
template <class Generator>
void square(Generator& generator, int nodes, GeneratedGraph& out)
{
    generator.rows = nodes;
    generator.columns = nodes;
    generator.generate(out);
}

}  // namespace

void erdos(int rows, int columns, bool diagonal, bool symmetric, double density, GeneratedGraph& out)
{
    CUniformGraphT<GeneratedGraph> generator;
    generator.rows = rows;
    generator.columns = columns;
    generator.density = density;
    generator.diagonal = diagonal;
    generator.symmetric = symmetric;
    // Both modes are fixed off, and the function offers its caller no parameter for them.
    generator.oneEdgePerRow = false;
    generator.randomDensity = false;
    // The answer is dropped here as well, so a refusal reaches the caller only as an exception.
    generator.generate(out);
}

void corePeriphery(int nodes, double proportionCoreNodes, double densityCoreNodes, GeneratedGraph& out)
{
    CEdoCorePeripheryGraphT<GeneratedGraph> generator;
    generator.proportionCoreNodes = proportionCoreNodes;
    generator.densityCoreNodes = densityCoreNodes;
    square(generator, nodes, out);
}

void scaleFree(int nodes, int initialNodes, double density, double initialDensity, GeneratedGraph& out)
{
    CEdoScaleFreeGraphT<GeneratedGraph> generator;
    generator.initialNodes = initialNodes;
    generator.density = density;
    generator.initialDensity = initialDensity;
    square(generator, nodes, out);
}

void cellular(int nodes, int cells, double innerDensity, double outerDensity, GeneratedGraph& out)
{
    CEdoCellularGraphT<GeneratedGraph> generator;
    generator.cells = cells;
    generator.innerDensity = innerDensity;
    generator.outerDensity = outerDensity;
    square(generator, nodes, out);
}

void lattice(int nodes, int neighbors, GeneratedGraph& out)
{
    CEdoLatticeGraphT<GeneratedGraph> generator;
    generator.neighbors = neighbors;
    square(generator, nodes, out);
}

void smallWorld(int nodes, int neighbors, double probRemoveCloseNeighbor, double probAddFarNeighbor,
                double powerLawExponent, GeneratedGraph& out)
{
    CEdoSmallWorldGraphT<GeneratedGraph> generator;
    generator.neighbors = neighbors;
    generator.probRemoveCloseNeighbor = probRemoveCloseNeighbor;
    generator.probAddFarNeighbor = probAddFarNeighbor;
    generator.powerLawExponent = powerLawExponent;
    square(generator, nodes, out);
}

}  // namespace generation
}  // namespace jni
