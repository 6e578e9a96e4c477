#pragma once
// QAP variable extractors: which meta-network a variable is taken from (one
// named network, or every network of the run), what is taken (a graph, a
// node-level measure or a numeric node attribute), how a node vector is
// spread into a matrix, and which value transform applies. The XML reader
// fills an ExtractorScript; ExtractorImpl applies the script to one measure
// cache at a time and hands every variable to a listener.

#include <iosfwd>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "velk/measures/measure.h"
#include "velk/qap/qap_variable.h"

class CNetCache;
class TiXmlElement;

namespace velk {
namespace qap {

enum ExtractorDataType : int { NETWORK = 0, MEASURE = 1, ATTRIBUTE = 2 };
enum ExtractorTransform : int { NONE = 0, SQUARED = 1, LOG_NATURAL = 2, LOG_10 = 3, SQRT = 4, INVERSE = 5 };
enum ExtractorDataMethod : int {
    ROW_REPEATED = 0,     // indexed by column, repeated in every row
    COLUMN_REPEATED = 1,  // indexed by row, repeated in every column
};

struct NetworkIdentifier {
    std::string id;
    std::string date;

    // Both fields exactly.
    bool operator==(const NetworkIdentifier& other) const { return id == other.id && date == other.date; }
    bool operator!=(const NetworkIdentifier& other) const { return !(*this == other); }
};

struct AttributeValueExtractor {
    kvr::NodeSetID nodeSet{kvr::NodeSetType()};
    kvr::string_lowercase attributeName;
    ExtractorDataMethod method = ROW_REPEATED;

    // Node-set identifier and name ignoring case, method exactly.
    bool operator==(const AttributeValueExtractor& other) const;
    bool operator!=(const AttributeValueExtractor& other) const { return !(*this == other); }
};

struct Extractor {
    Extractor() = default;
    Extractor(const Extractor&) = default;
    Extractor(Extractor&&) = default;
    Extractor& operator=(const Extractor&) = default;
    Extractor& operator=(Extractor&&) = default;

    ExtractorDataType dataType = NETWORK;
    bool eachMetaMatrix = false;
    NetworkIdentifier network;
    kvr::GraphID graph{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()};
    velk::Measure measure;
    ExtractorDataMethod measureMethod = ROW_REPEATED;
    AttributeValueExtractor attribute;
    ExtractorTransform transform = NONE;
};

struct ExtractorScript {
    // Source = the common row node set, target = the common column node set.
    kvr::GraphType graphType{kvr::NodeSetType(), kvr::NodeSetType()};
    Extractor dependent;
    std::vector<Extractor> independents;
};

struct VariableDescriptor {
    VariableDescriptor() = default;
    // The cached network's identifier and date, and a copy of the extractor.
    VariableDescriptor(const CNetCache& cache, const Extractor& extractor);

    NetworkIdentifier network;
    Extractor extractor;
};

// Reads the "graphType", "dependent" and "independent" children of an
// element; failures are kvr_exceptions, the script then stays partly filled.
class ExtractorXmlParser {
public:
    void parse(const TiXmlElement* root, ExtractorScript& script) const;
    void parseExtractorFrom(const TiXmlElement* body, Extractor& extractor) const;
    void parseExtractorTypes(const TiXmlElement* body, Extractor& extractor) const;
    NetworkIdentifier parseNetworkIdentifier(const TiXmlElement* metaMatrix) const;
    ExtractorDataType parseExtractorDataType(const TiXmlElement* extract) const;
    void parseExtractorNetwork(const TiXmlElement* extract, Extractor& extractor) const;
    void parseExtractorMeasure(const TiXmlElement* extract, Extractor& extractor) const;
    void parseExtractorAttribute(const TiXmlElement* extract, Extractor& extractor) const;
    // The element's "transform" / "method" attribute, in any letter case.
    ExtractorTransform parseExtractorTransform(const TiXmlElement* element) const;
    ExtractorDataMethod parseExtractorDataMethod(const TiXmlElement* element) const;
};

template <class G>
class IExtractorListenerT {
public:
    virtual ~IExtractorListenerT() = default;
    // False stops the extraction of the current measure cache.
    virtual bool setDependentGraph(const Extractor& extractor, CNetCache& cache,
                                   const kvr::graphalgs::qap::Variable<G>& variable) = 0;
    virtual bool addIndependentGraph(const Extractor& extractor, CNetCache& cache,
                                     const kvr::graphalgs::qap::Variable<G>& variable) = 0;
};

template <class G>
class ExtractorImpl {
public:
    using Variable = kvr::graphalgs::qap::Variable<G>;
    using SourceGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

    // Applies the script to one cache: false when the dependent cannot be
    // extracted or the listener stops; an independent that cannot be
    // extracted is skipped.
    bool extract(CNetCache& cache, const ExtractorScript& script, IExtractorListenerT<G>& listener) const;
    bool extract(CNetCache& cache, const Extractor& extractor, Variable& variable) const;
    // Identifier and date both equal ignoring case.
    bool isApplicable(const CNetCache& cache, const NetworkIdentifier& network) const;
    bool extractGraph(CNetCache& cache, const Extractor& extractor, Variable& variable) const;
    bool extractMeasureValue(CNetCache& cache, const Extractor& extractor, Variable& variable) const;
    bool extractAttributeValue(CNetCache& cache, const Extractor& extractor, Variable& variable) const;
    void transformAndCopyGraph(ExtractorTransform transform, const SourceGraph& source, G& target) const;
    float transformValue(ExtractorTransform transform, float x) const;
    void setVariableVector(ExtractorTransform transform, const std::vector<float>& values, ExtractorDataMethod method,
                           Variable& variable) const;
};

// True when both come from the same network and extract the same data; the
// extractors' own network, eachMetaMatrix and transform are not compared.
bool equalsWithoutApplies(const VariableDescriptor& a, const VariableDescriptor& b);

std::ostream& operator<<(std::ostream& out, ExtractorTransform transform);
std::ostream& operator<<(std::ostream& out, ExtractorDataMethod method);
std::ostream& operator<<(std::ostream& out, const NetworkIdentifier& network);
std::ostream& operator<<(std::ostream& out, const Extractor& extractor);
std::ostream& operator<<(std::ostream& out, const VariableDescriptor& descriptor);

// "b0 + b1*X1 + b2*X3 + b3*X1X2" for singles {0, 2} and the pair (0, 1).
std::string toString(const kvr::graphalgs::qap::RegressionModel& model);
// The label of one term: "X<a + 1>" or "X<p + 1>X<q + 1>".
std::string toString(const kvr::graphalgs::qap::RegressionModel& model, unsigned index);

extern template class ExtractorImpl<kvr::graphalgs::qap::SparseDoubleGraph>;

}  // namespace qap
}  // namespace velk
