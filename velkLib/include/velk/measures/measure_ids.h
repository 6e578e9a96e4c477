#pragma once
// The measure ids each measure computer recognises, stage by stage, in the
// order each stage compares them. The computers dispatch on these tables and
// the shipped catalogue is checked against them, so a measure cannot be
// added to one without the other.

#include <array>
#include <string_view>

namespace velk {
namespace measure_ids {

// --- Main computer

// Family computations that store several measures at once.
inline constexpr std::array<std::string_view, 21> MULTI_LEVEL = {
    "weakComponentCount",
    "weakComponentMembers",
    "weakComponentSize",
    "eigenvectorCentrality",
    "eigenvectorCentralization",
    "congruenceAgentKnowledgeNeeds",
    "congruenceOrgAgentKnowledgeNeeds",
    "congruenceAgentResourceNeeds",
    "congruenceOrgAgentResourceNeeds",
    "congruenceAgentKnowledgeWaste",
    "congruenceOrgAgentKnowledgeWaste",
    "congruenceAgentResourceWaste",
    "congruenceOrgAgentResourceWaste",
    "congruenceTaskKnowledgeNeeds",
    "congruenceOrgTaskKnowledgeNeeds",
    "congruenceTaskResourceNeeds",
    "congruenceOrgTaskResourceNeeds",
    "congruenceTaskKnowledgeWaste",
    "congruenceOrgTaskKnowledgeWaste",
    "congruenceTaskResourceWaste",
    "congruenceOrgTaskResourceWaste",
};

// Row correlations, node mode (the cognitive ids run the same computation
// and store the correlation ids).
inline constexpr std::array<std::string_view, 9> CORRELATION_NODE_MODE = {
    "correlationSimilarity",
    "cognitiveSimilarity",
    "correlationResemblance",
    "cognitiveResemblance",
    "correlationDistinctiveness",
    "cognitiveDistinctiveness",
    "correlationExpertise",
    "cognitiveExpertise",
    "correlationCosineSimilarity",
};

// Row correlations, dyad mode.
inline constexpr std::array<std::string_view, 6> CORRELATION_DYAD_MODE = {
    "correlationSimilarity", "correlationResemblance",      "correlationDistinctiveness",
    "correlationExpertise",  "correlationCosineSimilarity", "correlationPearson",
};

// The ids the correlation stage stores values under (either mode).
inline constexpr std::array<std::string_view, 6> CORRELATION_STORED = CORRELATION_DYAD_MODE;

// Recognised by the correlation stage but never stored under their own id.
inline constexpr std::array<std::string_view, 4> COGNITIVE_CORRELATION = {
    "cognitiveSimilarity",
    "cognitiveResemblance",
    "cognitiveDistinctiveness",
    "cognitiveExpertise",
};

// Substrings (case-sensitive) that mark a geodesic measure, in test order.
// One geodesic run stores a value under every one of them.
inline constexpr std::array<std::string_view, 16> GEODESIC_WORDS = {
    "betweennessCentrality",
    "betweennessCentralization",
    "closenessCentrality",
    "closenessCentralization",
    "inClosenessCentrality",
    "inClosenessCentralization",
    "inverseClosenessCentrality",
    "inInverseClosenessCentrality",
    "diameterReachable",
    "diameter",
    "eccentricityCentrality",
    "radialityCentrality",
    "averageDistance",
    "minimumSpeed",
    "averageSpeed",
    "potentialBoundarySpanner",
};

inline constexpr std::array<std::string_view, 3> WORKPLACE_CONGRUENCE = {
    "socialTechnicalCongruence",
    "individualCongruence",
    "weightedIndividualCongruence",
};

// Recognised, never computed.
inline constexpr std::array<std::string_view, 1> INCREMENTAL = {"incrementalClosenessCentrality"};

inline constexpr std::array<std::string_view, 56> GRAPH_LEVEL = {
    "fragmentation",
    "networkAssortativity",
    "rowRedundancy",
    "columnRedundancy",
    "rowBreadth",
    "columnBreadth",
    "rowLoad",
    "columnLoad",
    "nodeCount",
    "rowCount",
    "columnCount",
    "isolateCount",
    "isolate",
    "edgeCount",
    "edgeSum",
    "density",
    "weightedDensity",
    "complexity",
    "lateralEdgeCount",
    "biDirectionalEdgeCount",
    "uniDirectionalEdgeCount",
    "reciprocity",
    "echoChamberness",
    "transitivity",
    "strongComponentCount",
    "connectedness",
    "hierarchy",
    "upperBoundedness",
    "efficiency",
    "inDegreeCentralization",
    "columnDegreeCentralization",
    "outDegreeCentralization",
    "rowDegreeCentralization",
    "totalDegreeCentralization",
    "spanOfControl",
    "pooledEdgeCount",
    "sequentialEdgeCount",
    "interdependence",
    "skipEdgeCount",
    "performanceAsAccuracy",
    "knowledgeCongruence",
    "resourceCongruence",
    "communicationCongruence",
    "knowledgeNegotiation",
    "resourceNegotiation",
    "knowledgeUnderSupply",
    "resourceUnderSupply",
    "knowledgeTaskCompletion",
    "resourceTaskCompletion",
    "overallTaskCompletion",
    "knowledgeOmega",
    "resourceOmega",
    "globalEfficiency",
    "localEfficiency",
    "diffusion",
    "nodesetSize",
};

inline constexpr std::array<std::string_view, 70> NODE_LEVEL = {
    "diagonal",
    "structuralHolesEffectiveNetworkSize",
    "structuralHolesEfficiency",
    "structuralHolesConstraint",
    "egoBetweennessCentrality",
    "clusteringCoefficient",
    "brokerage",
    "weakBoundarySpanner",
    "interlockers",
    "radials",
    "triadCount",
    "inDegreeCentrality",
    "columnDegreeCentrality",
    "outDegreeCentrality",
    "rowDegreeCentrality",
    "totalDegreeCentrality",
    "hubCentrality",
    "authorityCentrality",
    "informationCentrality",
    "bonacichPowerCentrality",
    "katzCentrality",
    "exponentialRankCentrality",
    "cliqueCount",
    "simmelianTies",
    "communication",
    "cognitiveLoad",
    "cognitiveDemand",
    "exclusivity",
    "rowExclusivity",
    "columnExclusivity",
    "exclusivityComplete",
    "rowExclusivityComplete",
    "columnExclusivityComplete",
    "capability",
    "knowledgeAccessIndex",
    "resourceAccessIndex",
    "potentialWorkload",
    "knowledgePotentialWorkload",
    "resourcePotentialWorkload",
    "actualWorkload",
    "knowledgeActualWorkload",
    "resourceActualWorkload",
    "personnelCost",
    "agentSocioEconomicPower",
    "sharedSituationAwareness",
    "spatialClosenessCentrality",
    "spatialBetweennessCentrality",
    "spatialDegreeCentrality",
    "spatialEigenvectorCentrality",
    "locationRelevance",
    "knowledgeBasedRoleAvailability",
    "resourceBasedRoleAvailability",
    "overallRoleAvailability",
    "organizationalAvailability",
    "roleKnowledgeAvailability",
    "roleResourceAvailability",
    "rowGiniMeansDifference",
    "columnGiniMeansDifference",
    "pageRankCentrality",
    "inPNCentrality",
    "outPNCentrality",
    "pnCentrality",
    "politicalIndependenceIndex",
    "averageNeighborInDegree",
    "averageNeighborOutDegree",
    "averageNeighborTotalDegree",
    "contributionCentrality",
    "kcore",
    "rowTFIDF",
    "columnTFIDF",
};

inline constexpr std::array<std::string_view, 2> DYAD_LEVEL = {"distance", "edgeBetweennessCentrality"};

// --- Social-media computer (the catalogue's report entry "twitter")

inline constexpr std::array<std::string_view, 15> TWITTER = {
    "twitter-actualInfluencer",
    "twitter-numberOfFollowers",
    "twitter-wantsToBeInfluencer",
    "twitter-trustedSource",
    "twitter-mostMentioned",
    "twitter-potentialConsensusLeaders",
    "twitter-potentialReach",
    "twitter-potentialConnectors",
    "twitter-topicLocalConnectors",
    "twitter-totalMentionsPageRank",
    "twitter-totalMentionsDegree",
    "twitter-totalMentionsKcore",
    "twitter-totalReciprocalMentionsUnweighted",
    "twitter-reciprocalMentionsCliqueCount",
    "twitter-averageMentionsPerTweet",
};

// --- Public-health computer (the catalogue's report entry "publicHealth")

inline constexpr std::array<std::string_view, 1> PUBLIC_HEALTH = {"densityPublicHealth"};

}  // namespace measure_ids
}  // namespace velk
