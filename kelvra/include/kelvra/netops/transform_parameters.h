#pragma once
// The parsed form of a <transform> element of an analysis script: an ordered
// list of meta-network operations together with the settings of each
// operation kind. Pure data; CTransformT (kelvra/netops/transform.h) applies
// it, and the batch driver reads its conform entry.

#include <set>
#include <string>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/identifiers.h"
#include "kelvra/netops/subsets.h"

class TiXmlElement;

namespace velk {

// How transformNegativeEdges treats negative values; the script words are
// "remove", "absoluteValue", "scaleToUnit" and "partition".
enum ETransformNegativeEdgesMethod : int {
    NEGATIVE_EDGES_REMOVE = 0,
    NEGATIVE_EDGES_ABSOLUTE_VALUE = 1,
    NEGATIVE_EDGES_SCALE_TO_UNIT = 2,
    NEGATIVE_EDGES_PARTITION = 3,
};

// The script words above, ignoring case; any other text throws
// "Unrecognized transform negative edges method: <text>".
ETransformNegativeEdgesMethod parseNegativeEdgesMethod(const std::string& text);

}  // namespace velk

class CTransformParameters {
public:
    // One code per child element name of <transform>; the numbers are fixed
    // (scripts and the Java host rely on them) and 9 is unused.
    enum EOperation : int {
        CONFORM = 0,
        SYMMETRIZE = 1,
        DICHOTOMIZE = 2,
        BINARIZE = 3,
        FILTER_EDGES = 4,
        TRANSPOSE = 5,
        EGO_NODES = 6,
        REMOVE_NODES = 7,
        SUBSET_NODES = 8,
        REMOVE_GRAPHS = 10,
        SUBSET_GRAPHS = 11,
        REMOVE_ISOLATES = 12,
        REMOVE_PENDANTS = 13,
        REMOVE_SELF_LOOPS = 14,
        CREATE_UNION_GRAPHS = 15,
        CREATE_ATTRIBUTE_PARTITION_GRAPHS = 16,
        CREATE_META_MATRIX = 17,
        CORE_COMPONENT = 18,
        CREATE_IMPLICIT_LOCATION_GRAPHS = 19,
        TRANSPOSE_BY_NODESET_ORDER = 20,
        COMBINE_UNIMODAL_GRAPHS_BY_TYPE = 21,
        COMBINE_BIMODAL_GRAPHS_BY_TYPE = 22,
        TRANSFORM_NEGATIVE_EDGES = 23,
    };

    // In document order; an element given twice gives two entries.
    std::vector<EOperation> operations;

    // Settings belong to an operation kind, not to a list entry: a later
    // element replaces the scalar settings of an earlier one of its kind,
    // node subsets accumulate, graph lists and the node-set order are
    // replaced. Settings of kinds the list lacks are never read.
    kvr::graphalgs::ESymmetrize conformMethod = kvr::graphalgs::SYMMETRIZE_MAXIMUM;
    CSubsetNodes conformNodes;
    kvr::graphalgs::ESymmetrize symmetrizeMethod = kvr::graphalgs::SYMMETRIZE_MAXIMUM;
    kvr::graphalgs::EOperator dichotomizeCriteria = kvr::graphalgs::GREATER_THAN;
    float dichotomizeCutoff = 0.0f;
    kvr::graphalgs::EOperator filterCriteria = kvr::graphalgs::LESS_THAN;
    float filterCutoff = 0.0f;
    // Empty: all graphs.
    std::string isolatesGraphId;
    std::string pendantsGraphId;
    std::string metaMatrixNodesetType;
    std::string metaMatrixNodesetId;
    std::string partitionAttributeId;
    CSubsetNodes subsetNodes;
    CSubsetNodes removeNodes;
    CSubsetNodes egoNodes;
    std::set<kvr::GraphID> removeGraphs;
    // Accepts every graph until a subsetGraphs element is read.
    CSubsetGraphs subsetGraphs;
    std::vector<kvr::NodeSetID> nodesetOrder;
    kvr::graphalgs::EUnion unimodalUnionMethod = kvr::graphalgs::UNION_SUM;
    kvr::graphalgs::EUnion bimodalUnionMethod = kvr::graphalgs::UNION_SUM;
    velk::ETransformNegativeEdgesMethod negativeEdgesMethod = velk::NEGATIVE_EDGES_REMOVE;

    // An empty list; subsetGraphs accepts all graphs.
    CTransformParameters();
    explicit CTransformParameters(const TiXmlElement* transform);
    explicit CTransformParameters(const std::string& xml);
    CTransformParameters(const CTransformParameters&) = default;
    CTransformParameters(CTransformParameters&&) = default;
    CTransformParameters& operator=(const CTransformParameters&) = default;
    CTransformParameters& operator=(CTransformParameters&&) = default;

    // Empties the operation list (no other field) and reads the element's
    // children in document order. Throws "NULL elemTransform input
    // parameter." for a null element and "Unrecognized child element of
    // <transform>: <name>" for an unknown child (names are case-sensitive);
    // what was read before a failure stays.
    void parse(const TiXmlElement* transform);
    // Parses the text and reads its first element, whatever its name.
    void parse(const std::string& xml);
};
