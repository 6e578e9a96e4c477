#pragma once
// The grouping algorithms the sub-group report can run: the parameter key
// that selects each, its titles and the kind of result it yields. Entries
// are recognised by key alone (byte for byte), so they can key ordered maps.

#include <string>
#include <vector>

namespace velk {
namespace reports {
namespace subgroup {

namespace algorithm_info {

// The kind of result an algorithm yields.
struct Output {
    bool partition = false;    // disjoint groups
    bool hierarchy = false;    // hierarchical clusters as well
    bool fuzzyGroups = false;  // weighted, overlapping memberships
    bool groups = false;       // node groups that may overlap
};

extern const Output HierarhicalOutput;
extern const Output PartitionOutput;
extern const Output FuzzyGroupOutput;
extern const Output GroupsOutput;

}  // namespace algorithm_info

struct AlgorithmInfo {
    AlgorithmInfo(const std::string& key, const std::string& name, const std::string& description,
                  const algorithm_info::Output& output);

    bool operator==(const AlgorithmInfo& other) const { return key == other.key; }
    bool operator!=(const AlgorithmInfo& other) const { return key != other.key; }
    bool operator<(const AlgorithmInfo& other) const { return key < other.key; }

    std::string key;
    std::string name;
    std::string description;
    algorithm_info::Output output;
};

extern const AlgorithmInfo NEWMAN;
extern const AlgorithmInfo GIRVAN_NEWMAN;
extern const AlgorithmInfo LOUVAIN;
extern const AlgorithmInfo CONCOR;
extern const AlgorithmInfo JOHNSON;
extern const AlgorithmInfo K_MEANS;
extern const AlgorithmInfo SPECTRAL;
extern const AlgorithmInfo ATTRIBUTE;
extern const AlgorithmInfo COMPONENT;
extern const AlgorithmInfo K_CORE;
extern const AlgorithmInfo K_FOG;
extern const AlgorithmInfo ALPHA_FOG;
extern const AlgorithmInfo LSA;
extern const AlgorithmInfo LDA;
extern const AlgorithmInfo MOTIFS;
extern const AlgorithmInfo MOTIF_CHECKBERBOARD;
extern const AlgorithmInfo MOTIF_HIDDEN_CLIQUE;
extern const AlgorithmInfo MOTIF_STAR;
extern const AlgorithmInfo MOTIF_CLIQUE;
extern const AlgorithmInfo MOTIF_CYCLE;
extern const AlgorithmInfo MOTIF_CLUB;
extern const AlgorithmInfo MOTIF_BARBELL;
extern const AlgorithmInfo MOTIF_CHAIN;
extern const AlgorithmInfo MOTIF_MST;
extern const AlgorithmInfo DENSE_SUBGRAPH;
extern const AlgorithmInfo CO_CLUSTER;
extern const AlgorithmInfo NEAREST_NEIGHBOR;

// What a sub-group report can be asked to run, in run order.
extern const std::vector<AlgorithmInfo> ComputableAlgorithms;
// The motifs MOTIFS stands for, in section order.
extern const std::vector<AlgorithmInfo> MotifAlgorithms;

}  // namespace subgroup
}  // namespace reports
}  // namespace velk
