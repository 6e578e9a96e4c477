/*
 * Builds two sets of constants during static initialisation: the sub-group report's algorithms and
 * the topic-group categories. An algorithm entry joins a key, a display name, a description and a
 * set of output flags, and the report uses the entries to ask which results succeeded and to name
 * what it writes. Two lists then copy the entries, so the flag sets must be built before the
 * entries and the entries before the lists. The order of the lists sets the order of the report's
 * sections and of its motif graphs. The categories don't depend on the algorithms and pair each
 * text with a target and a valence.
 */
#include "velk/reports/subgroup/velkreports_subgroup_algorithm_info.h"

#include "velk/reports/topic_group/topic_group_categories.h"

namespace velk {
namespace reports {
namespace subgroup {

namespace algorithm_info {

namespace {
// Sets the four flags from positional arguments of the same type, so a swapped pair would still
// compile. The order is partition, hierarchy, fuzzy groups, groups.
Output output(bool partition, bool hierarchy, bool fuzzyGroups, bool groups)
{
    Output o;
    o.partition = partition;
    o.hierarchy = hierarchy;
    o.fuzzyGroups = fuzzyGroups;
    o.groups = groups;
    return o;
}
}  // namespace

// A hierarchical result also counts as a partition, so both flags are set. The other three
// constants set a single flag each.
const Output HierarhicalOutput = output(true, true, false, false);
const Output PartitionOutput = output(true, false, false, false);
const Output FuzzyGroupOutput = output(false, false, true, false);
const Output GroupsOutput = output(false, false, false, true);

}  // namespace algorithm_info

// Copies all four values, so an entry doesn't depend on the lifetime of its arguments. The flags
// must still be initialised before the copy is taken, which holds for the constants above because
// they come earlier in this unit.
AlgorithmInfo::AlgorithmInfo(const std::string& key_, const std::string& name_, const std::string& description_,
                             const algorithm_info::Output& output_)
    : key(key_), name(name_), description(description_), output(output_)
{
}

using namespace algorithm_info;
// The constants are defined here, before the lists that copy them, so that
// this unit's in-order initialisation builds them first.
const AlgorithmInfo NEWMAN("newman", "Newman", "Newman Clustering Algorithm", HierarhicalOutput);
const AlgorithmInfo GIRVAN_NEWMAN("girvanNewman", "Girvan-Newman", "Girvan-Newman Clustering Algorithm",
                                  HierarhicalOutput);
// The three texts end up in different places. For this entry the key "louvain" closes the child
// page's name, the description becomes that page's title, and the name "Louvain" labels the
// correlation table and gives the node set "Louvain groups".
const AlgorithmInfo LOUVAIN("louvain", "Louvain", "Louvain Method Clustering Algorithm", PartitionOutput);
const AlgorithmInfo CONCOR("concor", "CONCOR", "CONCOR Structural Equivalence Algorithm", HierarhicalOutput);
const AlgorithmInfo JOHNSON("johnson", "Johnson", "Johnson's Hierarchical Clustering Algorithm", HierarhicalOutput);
const AlgorithmInfo K_MEANS("kmeans", "K-Means", "K-Means Clustering Algorithm", PartitionOutput);
const AlgorithmInfo SPECTRAL("spectralAnalysis", "Spectral Analysis", "Spectral Analysis Clustering Algorithm",
                             PartitionOutput);
const AlgorithmInfo ATTRIBUTE("attribute", "Attribute", "Group By Attribute", PartitionOutput);
const AlgorithmInfo COMPONENT("components", "Components", "Component Clustering Algorithm", PartitionOutput);
const AlgorithmInfo K_CORE("kcores", "K-Core", "K-Core Clustering Algorithm", PartitionOutput);
const AlgorithmInfo K_FOG("kFog", "K-Fog", "K-Fog Clustering Algorithm", PartitionOutput);
const AlgorithmInfo ALPHA_FOG("alphaFog", "Alpha-Fog", "Alpha-Fog Clustering Algorithm", PartitionOutput);
const AlgorithmInfo LSA("lsa", "LSA", "Latent Semantic Analysis (LSA)", FuzzyGroupOutput);
const AlgorithmInfo LDA("lda", "LDA", "Latent Dirichlet Allocation (LDA)", FuzzyGroupOutput);
// Stands for the motif search as a whole and carries default flags. The single motif kinds below
// have GroupsOutput, and their keys, such as "motif-star", become the names of their group node
// sets in the output network.
const AlgorithmInfo MOTIFS("motifs", "Motifs", "Motifs", Output());
const AlgorithmInfo MOTIF_CHECKBERBOARD("motif-checkerboard", "Checkerboard (butterfly) Motif",
                                        "Checkerboard (butterfly) Motif", GroupsOutput);
const AlgorithmInfo MOTIF_HIDDEN_CLIQUE("motif-hidden-clique", "Hidden Ciques", "Hidden Cliques Motif", GroupsOutput);
const AlgorithmInfo MOTIF_STAR("motif-star", "Stars", "Star Motif", GroupsOutput);
const AlgorithmInfo MOTIF_CLIQUE("motif-clique", "Cliques", "Clique Motif", GroupsOutput);
const AlgorithmInfo MOTIF_CYCLE("motif-cycle", "Cycles", "Cycle Motif", GroupsOutput);
const AlgorithmInfo MOTIF_CLUB("motif-club", "Clubs", "Club Motif (a chain and one ball)", GroupsOutput);
const AlgorithmInfo MOTIF_BARBELL("motif-barbell", "Barbell", "Barbell Motif (two balls and chain)", GroupsOutput);
const AlgorithmInfo MOTIF_CHAIN("motif-chain", "Chains", "Chain Motif (zero balls)", GroupsOutput);
const AlgorithmInfo MOTIF_MST("motif-mst", "Minimum Spanning Tree", "Minimum Spanning Tree", GroupsOutput);
const AlgorithmInfo DENSE_SUBGRAPH("denseSubgraphs", "Dense Subgraph", "Dense Subgraph Extraction", Output());
const AlgorithmInfo CO_CLUSTER("coCluster", "Co-Cluster", "Network Co-Clustering", PartitionOutput);
const AlgorithmInfo NEAREST_NEIGHBOR("nearestNeighbor", "Nearest-Neighbor Clustering", "Nearest Neighbor Clustering",
                                     PartitionOutput);

// The report walks this list to write its sections and the correlation table, so an algorithm
// missing here gets neither. A new entry also needs a branch in getAppendAlgorithmFunction, which
// throws for an algorithm it doesn't know.
const std::vector<AlgorithmInfo> ComputableAlgorithms{
    NEWMAN, GIRVAN_NEWMAN, LOUVAIN, CONCOR, JOHNSON, K_MEANS, SPECTRAL, ATTRIBUTE, COMPONENT,
    K_CORE, K_FOG, ALPHA_FOG, LSA, LDA, MOTIFS, DENSE_SUBGRAPH, CO_CLUSTER, NEAREST_NEIGHBOR};

// Kept apart from the list above because these kinds share the one MOTIFS section. The output
// network asks for the groups of each kind in this order.
const std::vector<AlgorithmInfo> MotifAlgorithms{MOTIF_CHECKBERBOARD, MOTIF_HIDDEN_CLIQUE, MOTIF_STAR,
                                                 MOTIF_CLIQUE,        MOTIF_CYCLE,         MOTIF_CLUB,
                                                 MOTIF_BARBELL,       MOTIF_CHAIN,         MOTIF_MST};

}  // namespace subgroup
}  // namespace reports

namespace topic_group {

// Target and valence are separate axes: the target says whether a category concerns the community
// or the narrative, and the valence whether it is positive or negative.
Category::Category(const std::string& name_, const std::string& description_, const CategoryTarget& target_,
                   const CategoryValence& valence_)
    : name(name_), description(description_), target(target_), valence(valence_)
{
}

// This and the next three categories are positive actions on the community, that is, on groups and
// their opinion leaders.
const Category Back("Back", "Back are actions that increase the importance of the opinion leader.", Community,
                    Positive);
const Category Build("Build", "Build are actions that create a group or the appearance of a group.", Community,
                     Positive);
const Category Boost("Boost",
                     "Boost are actions that grow the size of the group or make it appear that it has grown.",
                     Community, Positive);
const Category Bridge("Bridge", "Bridge are actions that build a connection between two or more groups.", Community,
                      Positive);
// From here to Engage the target is the narrative: positive discussion of the topic itself, not
// actions on a group.
const Category Enhance("Enhance", "Enhance is discussion about why the topic is important.", Narrative, Positive);
const Category Explain("Explain", "Explain is discussion that provides details on or elaborates the topic.",
                       Narrative, Positive);
const Category Excite("Excite",
                      "Excite is discussion that brings joy / happiness / cheer / enthusiasm to group.", Narrative,
                      Positive);
const Category Engage("Engage", "Engage is discussion that bring up a related but relevant topic.", Narrative,
                      Positive);
// The negative community categories start here and run to Narrow. Some mirror a positive one, as
// Neglect, which shrinks a group, mirrors Boost, which grows it.
const Category Nuke("Nuke", "Nuke are actions that lead to a group being dismantled.", Community, Negative);
const Category Neutralize("Neutralize",
                          "Neutralize are actions that limit the effectiveness of opinion leader - such as by "
                          "reducing the number who can or do follow or reply or attend to.",
                          Community, Negative);
const Category Neglect("Neglect",
                       "Neglect are actions that reduce the size of the group or make it appear that the group has "
                       "grown smaller.",
                       Community, Negative);
const Category Narrow("Narrow", "Narrow are actions that lead to the group becoming sequestered from other groups.",
                      Community, Negative);
// The last four are the negative narrative categories. Dismiss, for example, is the counterpart of
// Enhance: both argue about the topic's importance, in opposite directions.
const Category Dismiss("Dismiss", "Dismiss is discussion about why the topic is not important.", Narrative, Negative);
const Category Distort("Distort", "Distort is discussion that alters the main message of the topic.", Narrative,
                       Negative);
const Category Dismay("Dismay",
                      "Dismay is discussion about a topic that will bring worry / sadness / anger to group.",
                      Narrative, Negative);
const Category Distract("Distract", "Distract is discussion about a totally different and irrelevant topic.",
                        Narrative, Negative);

}  // namespace topic_group
}  // namespace velk
