#pragma once
// Gower-style similarity of two nodes: 1 for identical nodes, falling
// towards 0 as their attribute values differ.
//  - GowerDirect reads named attributes of a node set (continuous numbers,
//    categorical numbers, categorical texts), each with a weight and a rule
//    for two missing values.
//  - Gower reads a node x attribute graph whose stored values are the
//    attribute values (defined in the library for the sparse float graph).
// Both are read-only after construction and safe to call from many threads.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/string_utils.h"

class CNodeSet;
class CNodeAttributeValues;

namespace kvr {
namespace graphalgs {
namespace gower {

// The attributes to compare, as the caller lists them.
class AttributeInput {
public:
    struct Continuous {
        kvr::string_lowercase name;
        bool includeMissing = false;
        double weight = 1;
    };
    struct CategoricalNumber {
        kvr::string_lowercase name;
        float value = 0;  // carried with the entry, not used here
        bool includeMissing = false;
        double weight = 1;
    };
    struct CategoricalString {
        kvr::string_lowercase name;
        std::string value;  // carried with the entry, not used here
        bool includeMissing = false;
        double weight = 1;
    };

    void addContinuousNumber(const kvr::string_lowercase& name, bool includeMissing, double weight);
    void addCategoricalNumberValue(const kvr::string_lowercase& name, float value, bool includeMissing, double weight);
    void addCategoricalStringValue(const kvr::string_lowercase& name, const std::string& value, bool includeMissing,
                                   double weight);
    void addCategoricalString(const kvr::string_lowercase& name, bool includeMissing, double weight);

    kvr::NodeSetID nodesetId{kvr::NodeSetType()};
    std::vector<Continuous> continuous;
    std::vector<CategoricalNumber> categoricalNumbers;
    std::vector<CategoricalString> categoricalStrings;
};

// How two present values of a term compare.
struct NumberDistance {};
struct EpsilonEquals {};
struct LowercaseEquals {};

// One term: the node set's column, the missing-value rule, weight and scale.
template <class Compare>
struct ValueT {
    // The term's score for two different nodes (not yet weighted).
    double operator()(int i, int j) const;

    const CNodeAttributeValues* values = nullptr;
    bool missingMatch = false;
    double weight = 1;
    double scale = 1;
};

class GowerDirect {
public:
    GowerDirect(const CNodeSet& nodes, const AttributeInput& input) { initialize(nodes, input); }

    // Terms for the listed attributes the node set has (names ignoring
    // case); others are skipped, as is an attribute whose kind does not
    // fit the list it is named in (a text column listed as a number).
    void initialize(const CNodeSet& nodes, const AttributeInput& input);

    double operator()(int i, int j) const;

    std::vector<ValueT<NumberDistance> > continuous;
    std::vector<ValueT<EpsilonEquals> > categoricalNumbers;
    std::vector<ValueT<LowercaseEquals> > categoricalStrings;
    unsigned termCount = 0;
    double weightTotal = 0;
    unsigned nodeCount = 0;
};

template <class G>
class Gower {
public:
    explicit Gower(const G& graph);

    // Mean over the columns of the per-column agreement; 0 without columns.
    double operator()(int i, int j) const;

    int missingValue = -999;
    DenseMatrixT<float> scaled;
    std::vector<bool> missingMatch;
};

}  // namespace gower
}  // namespace graphalgs
}  // namespace kvr
