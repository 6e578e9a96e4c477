#pragma once
// Measure values stored with a node set: the stored form of a measure's
// inputs, the identity that keys a stored measure, and the per-node-set store
// of value vectors that stays aligned with the node list through every node
// edit.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "kelvra/identifiers.h"

// The inputs a stored measure was computed on. Unlike the inputs of a measure
// request, names and values compare ignoring case and parameters are a plain
// name-to-value map.
class CMeasureInput {
public:
    std::set<kvr::GraphID> graphs;
    std::set<kvr::NodeSetID> nodesets;
    std::map<kvr::string_lowercase, kvr::string_lowercase> parameters;

    CMeasureInput() = default;
    CMeasureInput(const CMeasureInput&) = default;
    CMeasureInput(CMeasureInput&&) = default;
    CMeasureInput& operator=(const CMeasureInput&) = default;
    CMeasureInput& operator=(CMeasureInput&&) = default;

    // Empties all three containers; readers of stored measures call this
    // before filling in the input of the next measure.
    void clear();

    // Graph ids, then node-set ids, then parameters, each lexicographically.
    bool operator<(const CMeasureInput& other) const;
};

// The key of a stored measure: a measure name (ignoring case) and its input.
class CMeasureIdentity {
public:
    kvr::string_lowercase name;
    CMeasureInput input;

    CMeasureIdentity() = default;
    explicit CMeasureIdentity(const kvr::string_lowercase& name);
    CMeasureIdentity(const kvr::string_lowercase& name, const CMeasureInput& input);

    // Name ignoring case, then input.
    bool operator<(const CMeasureIdentity& other) const;
};

// The stored node measures of one node set: one float per node for each
// measure identity. The owning node set reports every node edit here, so each
// vector keeps element k for node k.
class CNodeMeasures {
public:
    std::map<CMeasureIdentity, std::vector<float>> measures;
    // Node count of the owner; vectors created here have this length.
    std::uint32_t nodeCount = 0;

    // The vector of `identity`; a missing one is created with nodeCount zeros.
    std::vector<float>& getOrCreate(const CMeasureIdentity& identity);

    // Stores a copy of `values` under `identity`, replacing any earlier
    // vector. The length is not checked here: the node set does that.
    void set(const CMeasureIdentity& identity, const std::vector<float>& values);

    // Appends n zeros to every vector.
    void appendNodes(unsigned n);
    // Inserts a 0 at each of the ascending positions of every vector.
    void insertNodes(const std::vector<int>& positions);
    // Removes the ascending positions from every vector.
    void removeNodes(const std::vector<int>& positions);
    // Keeps only the ascending positions of every vector.
    void subsetNodes(const std::vector<int>& positions);
};
