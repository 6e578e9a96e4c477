// The sub-group algorithm table and the topic-group categories: every entry
// as tabled, recognition by key or name alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "velk/reports/subgroup/velkreports_subgroup_algorithm_info.h"
#include "velk/reports/topic_group/topic_group_categories.h"

namespace sg = velk::reports::subgroup;
namespace tg = velk::topic_group;

// Each constant is compared field by field with a literal row. The output flags are compared as
// one exact string, so a flag that is wrongly on fails just as one that is wrongly off.
TEST(SubgroupAlgorithms, EveryConstantAsTabled)
{
    // Flags: partition, hierarchy, fuzzy groups, groups.
    const struct {
        const sg::AlgorithmInfo& info;
        const char* key;
        const char* name;
        const char* description;
        // Letters must stand in the order P, H, F, G, because the loop below appends them in that
        // order: "PH" can match, "HP" never could. An empty string means that none of the four
        // outputs is set, as for "motifs" and "denseSubgraphs".
        const char* flags;
    } rows[] = {
        {sg::NEWMAN, "newman", "Newman", "Newman Clustering Algorithm", "PH"},
        {sg::GIRVAN_NEWMAN, "girvanNewman", "Girvan-Newman", "Girvan-Newman Clustering Algorithm", "PH"},
        {sg::LOUVAIN, "louvain", "Louvain", "Louvain Method Clustering Algorithm", "P"},
        {sg::CONCOR, "concor", "CONCOR", "CONCOR Structural Equivalence Algorithm", "PH"},
        {sg::JOHNSON, "johnson", "Johnson", "Johnson's Hierarchical Clustering Algorithm", "PH"},
        {sg::K_MEANS, "kmeans", "K-Means", "K-Means Clustering Algorithm", "P"},
        {sg::SPECTRAL, "spectralAnalysis", "Spectral Analysis", "Spectral Analysis Clustering Algorithm", "P"},
        {sg::ATTRIBUTE, "attribute", "Attribute", "Group By Attribute", "P"},
        {sg::COMPONENT, "components", "Components", "Component Clustering Algorithm", "P"},
        {sg::K_CORE, "kcores", "K-Core", "K-Core Clustering Algorithm", "P"},
        {sg::K_FOG, "kFog", "K-Fog", "K-Fog Clustering Algorithm", "P"},
        {sg::ALPHA_FOG, "alphaFog", "Alpha-Fog", "Alpha-Fog Clustering Algorithm", "P"},
        {sg::LSA, "lsa", "LSA", "Latent Semantic Analysis (LSA)", "F"},
        {sg::LDA, "lda", "LDA", "Latent Dirichlet Allocation (LDA)", "F"},
        {sg::MOTIFS, "motifs", "Motifs", "Motifs", ""},
        {sg::MOTIF_CHECKBERBOARD, "motif-checkerboard", "Checkerboard (butterfly) Motif",
         "Checkerboard (butterfly) Motif", "G"},
        {sg::MOTIF_HIDDEN_CLIQUE, "motif-hidden-clique", "Hidden Ciques", "Hidden Cliques Motif", "G"},
        {sg::MOTIF_STAR, "motif-star", "Stars", "Star Motif", "G"},
        {sg::MOTIF_CLIQUE, "motif-clique", "Cliques", "Clique Motif", "G"},
        {sg::MOTIF_CYCLE, "motif-cycle", "Cycles", "Cycle Motif", "G"},
        {sg::MOTIF_CLUB, "motif-club", "Clubs", "Club Motif (a chain and one ball)", "G"},
        {sg::MOTIF_BARBELL, "motif-barbell", "Barbell", "Barbell Motif (two balls and chain)", "G"},
        {sg::MOTIF_CHAIN, "motif-chain", "Chains", "Chain Motif (zero balls)", "G"},
        {sg::MOTIF_MST, "motif-mst", "Minimum Spanning Tree", "Minimum Spanning Tree", "G"},
        {sg::DENSE_SUBGRAPH, "denseSubgraphs", "Dense Subgraph", "Dense Subgraph Extraction", ""},
        {sg::CO_CLUSTER, "coCluster", "Co-Cluster", "Network Co-Clustering", "P"},
        {sg::NEAREST_NEIGHBOR, "nearestNeighbor", "Nearest-Neighbor Clustering", "Nearest Neighbor Clustering", "P"},
    };
    // 27 is the 18 computable algorithms plus the 9 motifs that the next test counts, so a
    // constant added to either list needs a row here too.
    EXPECT_EQ(std::size(rows), 27u);
    // Duplicate keys collapse in the set, so a size below 27 at the end means that two rows share
    // a key.
    std::set<std::string> keys;
    for (const auto& row : rows) {
        EXPECT_EQ(row.info.key, row.key);
        EXPECT_EQ(row.info.name, row.name) << row.key;
        EXPECT_EQ(row.info.description, row.description) << row.key;
        // Rebuilt for each row from the four booleans; partition and hierarchy both set give "PH".
        std::string flags;
        if (row.info.output.partition) flags += "P";
        if (row.info.output.hierarchy) flags += "H";
        if (row.info.output.fuzzyGroups) flags += "F";
        if (row.info.output.groups) flags += "G";
        EXPECT_EQ(flags, row.flags) << row.key;
        keys.insert(row.key);
    }
    EXPECT_EQ(keys.size(), 27u);
}

TEST(SubgroupAlgorithms, ListsAndRecognitionByKey)
{
    // The sizes are asserted, not just expected, because front(), back() and index 14 below are
    // undefined on lists that are too short.
    ASSERT_EQ(sg::ComputableAlgorithms.size(), 18u);
    ASSERT_EQ(sg::MotifAlgorithms.size(), 9u);
    EXPECT_EQ(sg::ComputableAlgorithms.front(), sg::NEWMAN);
    EXPECT_EQ(sg::ComputableAlgorithms[14], sg::MOTIFS);
    EXPECT_EQ(sg::ComputableAlgorithms.back(), sg::NEAREST_NEIGHBOR);
    EXPECT_EQ(sg::MotifAlgorithms.front(), sg::MOTIF_CHECKBERBOARD);
    EXPECT_EQ(sg::MotifAlgorithms.back(), sg::MOTIF_MST);
    // No key may occur in both lists. Equality goes by key, so a shared one would make a motif and
    // a computable algorithm the same entry, and the map below would keep only the first of them.
    for (const sg::AlgorithmInfo& motif : sg::MotifAlgorithms)
        for (const sg::AlgorithmInfo& computable : sg::ComputableAlgorithms)
            EXPECT_NE(motif.key, computable.key);

    // Name, description and output all differ from NEWMAN here; the shared key alone makes the two
    // equal.
    const sg::AlgorithmInfo other("newman", "x", "y", sg::algorithm_info::GroupsOutput);
    EXPECT_EQ(other, sg::NEWMAN);
    // The opposite case: name and description are NEWMAN's, but the key starts with a capital.
    // Keys are compared case-sensitively, so this equals no entry of either list.
    const sg::AlgorithmInfo capital("Newman", "Newman", "Newman Clustering Algorithm",
                                    sg::algorithm_info::HierarhicalOutput);
    for (const auto* list : {&sg::ComputableAlgorithms, &sg::MotifAlgorithms})
        for (const sg::AlgorithmInfo& info : *list) EXPECT_NE(capital, info);

    std::vector<std::string> ordered;
    // Using the info as a map key exercises its operator<, and walking the map gives the entries
    // in that order. The mapped 0 plays no part.
    std::map<sg::AlgorithmInfo, int> byKey;
    for (const auto* list : {&sg::ComputableAlgorithms, &sg::MotifAlgorithms})
        for (const sg::AlgorithmInfo& info : *list) byKey.emplace(info, 0);
    for (const auto& entry : byKey) ordered.push_back(entry.first.key);
    // Gives the position of a key in the sorted order; a key that is not there gives
    // ordered.size(), one past the last position.
    const auto at = [&](const std::string& key) { return std::find(ordered.begin(), ordered.end(), key) - ordered.begin(); };
    // The order is that of the key text, not of the table: "coCluster" comes before "components"
    // because 'C' sorts before 'm' after the shared "co", although its row above stands much
    // later.
    EXPECT_LT(at("alphaFog"), at("attribute"));
    EXPECT_LT(at("attribute"), at("coCluster"));
    EXPECT_LT(at("coCluster"), at("components"));
    for (const sg::AlgorithmInfo& motif : sg::MotifAlgorithms) {
        // All nine motif keys start with "motif-". They follow "lsa" and come before "motifs",
        // since '-' sorts before 's' once the shared "motif" is passed.
        EXPECT_GT(at(motif.key), at("lsa")) << motif.key;
        EXPECT_LT(at(motif.key), at("motifs")) << motif.key;
    }
}

// Categories are identified by name, where algorithms are identified by key. The 16 rows are four
// for each pairing of target and valence.
TEST(TopicGroupCategories, FamiliesDescriptionsAndRecognitionByName)
{
    const struct {
        const tg::Category& category;
        const char* name;
        tg::CategoryTarget target;
        tg::CategoryValence valence;
    } rows[] = {
        {tg::Back, "Back", tg::Community, tg::Positive},       {tg::Build, "Build", tg::Community, tg::Positive},
        {tg::Boost, "Boost", tg::Community, tg::Positive},     {tg::Bridge, "Bridge", tg::Community, tg::Positive},
        {tg::Enhance, "Enhance", tg::Narrative, tg::Positive}, {tg::Explain, "Explain", tg::Narrative, tg::Positive},
        {tg::Excite, "Excite", tg::Narrative, tg::Positive},   {tg::Engage, "Engage", tg::Narrative, tg::Positive},
        {tg::Nuke, "Nuke", tg::Community, tg::Negative},       {tg::Neutralize, "Neutralize", tg::Community, tg::Negative},
        {tg::Neglect, "Neglect", tg::Community, tg::Negative}, {tg::Narrow, "Narrow", tg::Community, tg::Negative},
        {tg::Dismiss, "Dismiss", tg::Narrative, tg::Negative}, {tg::Distort, "Distort", tg::Narrative, tg::Negative},
        {tg::Dismay, "Dismay", tg::Narrative, tg::Negative},   {tg::Distract, "Distract", tg::Narrative, tg::Negative},
    };
    // The description check searches with rfind from position 0, so only a match at the very start
    // counts, and the added space stops a longer word from passing as the name.
    for (const auto& row : rows) {
        EXPECT_EQ(row.category.name, row.name);
        EXPECT_EQ(row.category.target, row.target) << row.name;
        EXPECT_EQ(row.category.valence, row.valence) << row.name;
        // Each description opens with the category's own name.
        EXPECT_EQ(row.category.description.rfind(std::string(row.name) + " ", 0), 0u) << row.name;
    }
    // The numeric values of the targets are pinned as well, so reordering the enumerators fails
    // here even if every row above still matches.
    EXPECT_EQ(static_cast<int>(tg::Community), 0);
    EXPECT_EQ(static_cast<int>(tg::Narrative), 1);
    EXPECT_EQ(tg::Neutralize.description,
              "Neutralize are actions that limit the effectiveness of opinion leader - such as by reducing the number "
              "who can or do follow or reply or attend to.");
    // Both full descriptions are compared character for character, wording and grammar included,
    // so any edit to the library text has to be repeated here.
    EXPECT_EQ(tg::Engage.description, "Engage is discussion that bring up a related but relevant topic.");
    // Description, target and valence all differ from Back, yet the equal name makes the two
    // equal. The next check turns this round: everything but the capital letter agrees, and they
    // differ.
    EXPECT_EQ(tg::Category("Back", "other", tg::Narrative, tg::Negative), tg::Back);
    EXPECT_NE(tg::Category("back", tg::Back.description, tg::Community, tg::Positive), tg::Back);
}
