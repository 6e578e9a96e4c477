#pragma once
// The network randomizer: a private copy of one meta-network and a registry
// of random-graph generators, one per graph of the copy that is to be
// randomised. Each next() replaces every registered graph of the copy by a
// fresh random graph with the replaced graph's node sets, size, density,
// symmetry and diagonal setting; everything else in the copy stays.
//
// Abstract: a subclass decides which generator serves a graph. Compiled for
// NET = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >.
// A randomizer is used by one thread at a time; its draws come from the
// process-wide generator, under its lock.

#include <map>

#include "kelvra/generators/random_graph.h"
#include "kelvra/identifiers.h"

template <class NET>
class CRandomizeNetworkT {
public:
    using Network = NET;
    using Graph = typename NET::Graph;
    using Generator = CRandomGraphT<Graph>;

    // Copies the network; the registry starts empty.
    explicit CRandomizeNetworkT(const NET& network);
    CRandomizeNetworkT(const CRandomizeNetworkT&) = delete;
    CRandomizeNetworkT& operator=(const CRandomizeNetworkT&) = delete;
    // Deletes every generator.
    virtual ~CRandomizeNetworkT();

    // Registers (or re-registers) a generator for the graph `id` of the copy
    // and measures the graph into it. Throws kvr_exception "Network does not
    // contain the graph <id>" when the copy lacks it (the registry stays as
    // it was); when measuring fails, the new generator is removed again.
    void addRandomGenerator(const kvr::GraphID& id);
    // Regenerates every registered graph of the copy in ascending id order.
    // Throws "Network does not contain the graph <id>" when a registered
    // graph has gone (graphs regenerated before it keep their new edges);
    // a generator's exception passes through.
    void next();
    // Deletes every generator and empties the registry.
    void deleteRandomGenerators();

    // A new generator for the graph, owned by the caller. It sees only an
    // empty stand-by graph bearing the real graph's id and type.
    virtual Generator* allocateRandomGenerator(const Graph& graph) const = 0;
    // Copies the graph's size, density, symmetry (reciprocity 1) and diagonal
    // setting (self-loops allowed unless the graph is unimodal) into the
    // generator registered under the graph's id. Throws kvr_exception "No
    // random generator is registered for the graph <id>" when there is none;
    // the registry is never extended here.
    virtual void setRandomGeneratorProperties(const Graph& graph);

    std::map<kvr::GraphID, Generator*> randomGenerators;
    NET network;  // the randomised copy the owner reads between calls of next()
};
