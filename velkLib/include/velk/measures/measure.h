#pragma once
// The three value types through which every measure is named, requested,
// matched, cached and printed:
//  - velk::Measure: a measure or a request for one (id, display names,
//    inputs, typed parameters, output levels, catalogue properties);
//  - MeasureKey: a request whose inputs name concrete graphs and node sets of
//    one meta-network; the key of the measure cache;
//  - MeasureValue: the result of computing one key (scalar, node vector,
//    graph).
// Also the reading of measure and input elements (shared by the catalogue and
// the analysis script), the matching rule that tells inputs of one id apart,
// and the typed parameters the computers read.

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"

class TiXmlElement;

namespace velk {

class Measure {
public:
    // The shape of input a measure takes; the words are those of the XML.
    enum EInputType : std::int32_t {
        rectangle = 0,
        square = 1,
        singleCell = 2,
        multiCell = 3,
        overall = 4,
        nodeset = 5
    };

    // One level, where an operation takes a single level.
    enum EOutputLevel { NODE_LEVEL = 0, GRAPH_LEVEL = 1, DYAD_LEVEL = 2 };

    // Which kinds of value a measure produces; several may be set.
    struct OutputLevel {
        bool graphLevel = false;
        bool nodeLevel = false;
        bool dyadLevel = false;
    };

    class Input {
    public:
        // A named parameter. `type` is the XML tag it came from and takes no
        // part in ordering or equality, so two parameters of one name with
        // different values may both sit in a set.
        class Parameter {
        public:
            Parameter() = default;
            Parameter(const std::string& name, const std::string& value) : name(name), value(value) {}

            void setValue(const std::string& text) { value = text; }
            void setValue(const char* text) { value = text != nullptr ? text : ""; }
            // "true" or "false".
            void setValue(bool flag) { value = flag ? "true" : "false"; }
            // 12 significant digits, default notation: 2 -> "2", 0.5 -> "0.5".
            void setValue(double number);

            // By name, then by value (byte-wise).
            bool operator<(const Parameter& other) const
            {
                return name < other.name || (name == other.name && value < other.value);
            }
            bool operator==(const Parameter& other) const { return name == other.name && value == other.value; }
            bool operator!=(const Parameter& other) const { return !(*this == other); }

            std::string name;
            std::string type;
            std::string value;
        };

        using Parameters = std::set<Parameter>;

        Input() { initialize(); }
        explicit Input(const kvr::GraphID& graph);
        explicit Input(const kvr::NodeSetID& nodesetId);
        Input(const kvr::GraphID& graph, const Parameters& parameters);
        Input(const Input&) = default;
        Input(Input&&) = default;
        Input& operator=(const Input&) = default;
        Input& operator=(Input&&) = default;

        // metaMatrix false, matrixRequirements 0.
        void initialize();
        // Empties graphs, node sets and parameters; the flags stay.
        void clear();

        // The first parameter (in set order) of exactly that name, or
        // parameters.end().
        Parameters::const_iterator getParameter(const std::string& name) const;
        void removeParameter(const std::string& name);
        void removeEmptyParameters();
        // Adds (name, empty type, value) unless an equal one is present.
        void addParameter(const std::string& name, const std::string& value);

        // Same sizes; graphs and node sets pairwise by id text ignoring case
        // (types not compared); parameters pairwise by name and value.
        bool operator==(const Input& other) const;
        bool operator!=(const Input& other) const { return !(*this == other); }

        bool metaMatrix = false;
        std::set<kvr::GraphID> graphs;
        std::set<kvr::NodeSetID> nodesets;
        Parameters parameters;
        // 1 when the XML says "oneOrMore"; read by multi-cell completion.
        std::int32_t matrixRequirements = 0;
    };

    Measure();
    explicit Measure(const std::string& id);
    Measure(const std::string& id, const kvr::GraphID& graph);
    Measure(const std::string& id, const kvr::NodeSetID& nodesetId);
    Measure(const std::string& id, const Input& input);
    Measure(const std::string& id, const kvr::GraphID& graph, const Input::Parameters& parameters);
    Measure(const std::string& id, const std::string& name);
    Measure(const std::string& id, const std::string& name, const kvr::GraphID& graph);
    Measure(const std::string& id, const std::string& name, const kvr::NodeSetID& nodesetId);
    explicit Measure(const TiXmlElement* element);
    Measure(const Measure&) = default;
    Measure(Measure&&) = default;
    Measure& operator=(const Measure&) = default;
    Measure& operator=(Measure&&) = default;

    // Reads a measure element into this measure; throws kvr_exception.
    virtual void parse(const TiXmlElement* element);

    // Measures are ordered and equal by id alone (byte-wise); inputs are told
    // apart by firstMatchesSecond where it matters.
    bool operator<(const Measure& other) const { return id < other.id; }
    bool operator==(const Measure& other) const { return id == other.id; }
    bool operator!=(const Measure& other) const { return id != other.id; }

    // Equal id and equal inputs.
    static bool Equals(const Measure& a, const Measure& b);
    // By display names when both are set, else by (lastName, firstName).
    static bool LessByName(const Measure& a, const Measure& b);

    std::string id;
    std::string firstName;
    std::string lastName;
    EInputType inputType = rectangle;
    Input input;
    kvr::NodeSetID outputNodeset{kvr::NodeSetType()};
    kvr::GraphID outputGraph{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()};
    OutputLevel outputLevel;
    std::string description;
    std::string time;
    std::string space;
    bool geodesic = false;
    bool parallel = false;
    bool negative = false;
    std::string name;
};

// Reads an input element: "matrix" children are graphs, "nodeset" children
// node sets, any other child with a non-empty "name" attribute a parameter;
// a "metaMatrix" child sets metaMatrix; "oneOrMore" sets matrixRequirements.
void parseMeasureInput(const TiXmlElement* element, Measure::Input& input);
// False when the element has no non-empty "name" attribute.
bool parseMeasureInputParameter(const TiXmlElement* element, Measure::Input::Parameter& parameter);
// The input type an input implies when the XML names none.
Measure::EInputType computeMeasureInputType(const Measure::Input& input);
// Whether `first` satisfies `second` taken as a pattern.
bool firstMatchesSecond(const Measure::Input& first, const Measure::Input& second);
// Measures that repeat another one on an undirected graph.
bool isSymmetricDuplicateMeasure(const Measure& measure);

// The signed-graph triple named by the parameters "positive", "negative" and
// "positiveNegative" (ids only; graph types stay empty).
kvr::netmeasures::PositiveNegativeGraphIds getPositiveNegativeGraphIds(const Measure& measure);
// "positiveNegative" alone when the combined id is set, else "positive" and
// "negative" for each id that is set.
void addPositiveNegativeGraphParameters(const kvr::netmeasures::PositiveNegativeGraphIds& ids, Measure& measure);

namespace measure {
namespace parameters {

// A named parameter with a default of type T and the conversion of its text.
template <class T>
class ParameterInfo {
public:
    ParameterInfo(const std::string& name, const T& defaultValue) : name(name), defaultValue(defaultValue) {}
    virtual ~ParameterInfo() = default;

    virtual T getValue(const Measure::Input::Parameter& parameter) const = 0;

    // The value of the parameter in the measure's input, or the default.
    T get(const Measure& measure) const;
    // A copy without any parameter of this name, plus one holding `value`
    // when it differs from the default: defaults are never stored.
    Measure setParameterWithoutDefault(const Measure& measure, T value) const;

    const std::string name;
    const T defaultValue;
};

// True exactly when the text reads as the number 1 ("true" and "1"; "yes" is
// false).
class BinaryParameterInfo : public ParameterInfo<bool> {
public:
    using ParameterInfo<bool>::ParameterInfo;
    bool getValue(const Measure::Input::Parameter& parameter) const override;
};

// The text read as a number (kvr::util::toDouble).
class NumericParameterInfo : public ParameterInfo<double> {
public:
    using ParameterInfo<double>::ParameterInfo;
    double getValue(const Measure::Input::Parameter& parameter) const override;
};

extern const BinaryParameterInfo InvertEdgeWeights;   // "inverted", false
extern const BinaryParameterInfo IgnoreEdgeWeights;   // "binarize", false
extern const NumericParameterInfo Radius;             // "radius", 0

extern template class ParameterInfo<bool>;
extern template class ParameterInfo<double>;

}  // namespace parameters
}  // namespace measure

Measure setGeodesicInvertedParameter(const Measure& measure, bool inverted);
bool isGeodesicInverted(const Measure& measure);
Measure setGeodesicRadiusParameter(const Measure& measure, double radius);
double getGeodesicRadius(const Measure& measure);
Measure setIgnoreEdgeWeightsParameter(const Measure& measure, bool ignore);
bool isIgnoreEdgeWeights(const Measure& measure);
bool isUseEdgeWeights(const Measure& measure);

}  // namespace velk

// A request completed against one meta-network; ordered by id alone, so
// containers keep the keys of one id side by side.
class MeasureKey : public velk::Measure {
public:
    using velk::Measure::Measure;
    MeasureKey() = default;
    MeasureKey(const velk::Measure& measure) : velk::Measure(measure) {}
    MeasureKey(const MeasureKey&) = default;
    MeasureKey(MeasureKey&&) = default;
    MeasureKey& operator=(const MeasureKey&) = default;
    MeasureKey& operator=(MeasureKey&&) = default;
};

// One computed measure. The graph-level value is NaN while unset, so that any
// real number (-1 included) counts as a value; hasGraphLevel() is the one test
// for it.
class MeasureValue {
public:
    using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;

    MeasureValue();
    MeasureValue(const std::vector<float>& values, const float& value);
    explicit MeasureValue(const std::vector<float>& values);
    explicit MeasureValue(const Graph& graph);
    // Node-level over `nodeset` with an empty vector for the caller to fill.
    explicit MeasureValue(const kvr::NodeSetID& nodeset);
    MeasureValue(const MeasureValue&) = default;
    MeasureValue(MeasureValue&&) = default;
    MeasureValue& operator=(const MeasureValue&) = default;
    MeasureValue& operator=(MeasureValue&&) = default;

    static float noGraphLevel() { return std::numeric_limits<float>::quiet_NaN(); }
    // Whether graphLevel holds a number.
    bool hasGraphLevel() const { return !std::isnan(graphLevel); }

    float graphLevel = noGraphLevel();
    float graphLevelScale = 0;
    std::vector<float> nodeLevel;
    float nodeLevelScale = 0;
    Graph dyadLevel;
    bool isGraphLevel = false;
    bool isNodeLevel = false;
    bool isDyadLevel = false;
    kvr::NodeSetID nodeset{kvr::NodeSetType()};
};
