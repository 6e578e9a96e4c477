#pragma once
// The measure catalogue: the external XML file that says which measures
// exist and how each is shaped, with value interpretations, context tables
// and one entry per report. Filled by one parse, then only read (also
// concurrently by the computing threads).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kelvra/model/dense_graph.h"
#include "kelvra/model/network.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_sets.h"

class TiXmlDocument;
class TiXmlElement;

class CMeasureScript {
public:
    // Which sections parse reads.
    struct ParseMask {
        bool measures = true;
        bool values = true;
        bool tables = true;
        bool reports = true;
    };

    // Reference statistics and range texts that interpret values of one
    // measure (for the inputs it names).
    class Value {
    public:
        struct Data {
            bool isSet = false;
            float value = 0;
            std::string less;
            std::string greater;
        };

        Value() = default;
        Value(const Value&) = default;
        Value(Value&&) = default;
        Value& operator=(const Value&) = default;
        Value& operator=(Value&&) = default;
        virtual ~Value() = default;
        virtual void parse(const TiXmlElement* element);

        velk::Measure measure;  // only id and input are used
        Data min;
        Data max;
        Data avg;
        Data stddev;
        std::string lowerBound;
        std::string lowerBoundInterpretation;
        std::string upperBound;
        std::string upperBoundInterpretation;
    };

    // Expected statistics of a measure over network size (agent node ids)
    // and density (knowledge node ids) for one topology.
    class Table {
    public:
        using Network = CNetworkT<CDenseGraphT<float, float> >;

        enum ETopology { uniform = 0, corePeriphery = 1, cellular = 2 };
        enum EType { avg = 0, stddev = 1, min = 2, max = 3 };

        struct Topology {
            ETopology type = uniform;
            std::map<std::string, float> parameters;
            bool operator==(const Topology& other) const
            {
                return type == other.type && parameters == other.parameters;
            }
            bool operator!=(const Topology& other) const { return !(*this == other); }
        };

        Table() = default;
        Table(const Table&) = default;
        Table(Table&&) = default;
        Table& operator=(const Table&) = default;
        Table& operator=(Table&&) = default;
        virtual ~Table() = default;
        virtual void parse(const TiXmlElement* element);

        // "uniform", "corePeriphery", "cellular" (exact); anything else throws
        // "Unrecognized topology: <text>".
        static ETopology mapTopology(const std::string& text);
        // "avg", "stddev", "min", "max".
        static std::string mapType(EType type);

        // The graph named mapType(type) of type agent x knowledge.
        bool getGraph(EType type, Network::GraphsConstIterator& found) const;
        // The numeric agent and knowledge node ids; false (vectors untouched)
        // when the network has no graph.
        bool getAxes(std::vector<float>& sizes, std::vector<float>& densities) const;

        velk::Measure measure;  // only id and input are used
        Topology topology;
        Network network;
    };

    class Report {
    public:
        // A measure the report prints: id, display name ("alias"),
        // description and input only.
        class Measure : public velk::Measure {
        public:
            Measure() = default;
            explicit Measure(const TiXmlElement* element) { Measure::parse(element); }
            void parse(const TiXmlElement* element) override;
        };

        class MeasureGroup {
        public:
            void parse(const TiXmlElement* element);
            bool operator==(const MeasureGroup& other) const { return id == other.id; }

            std::string id;
            std::string title;
            std::string description;
            std::vector<Measure> measures;
        };

        using Groups = std::vector<MeasureGroup>;

        Report() = default;
        Report(const Report&) = default;
        Report(Report&&) = default;
        Report& operator=(const Report&) = default;
        Report& operator=(Report&&) = default;
        virtual ~Report() = default;
        virtual void parse(const TiXmlElement* element);

        // The first group of that id, or groups.end().
        Groups::const_iterator getMeasureGroup(const std::string& groupId) const;

        bool operator==(const Report& other) const { return id == other.id; }

        std::string id;
        std::string name;
        std::string description;
        bool isLargeScale = false;
        bool hasComparisonFormat = false;
        bool hasMultiFormat = false;
        bool usesPredefinedMeasures = false;
        // The whole report element, for reports that read more of it; shared
        // by copies of the entry.
        std::shared_ptr<const TiXmlElement> element;
        CMeasureSetT<velk::Measure> measureDefinitions;
        CMeasureMultiSetT<Measure> measures;
        Groups groups;
    };

    using Values = std::vector<Value>;
    using Tables = std::vector<Table>;
    using Reports = std::vector<Report>;

    CMeasureScript() = default;
    virtual ~CMeasureScript() = default;

    // Reads the sections the mask names; throws kvr_exception and leaves the
    // catalogue partly filled on failure.
    void parse(TiXmlDocument& document, ParseMask mask);

    // m's display name, else the catalogue measure's display name, else m's.
    std::string getMeasureName(const velk::Measure& measure) const;

    bool isSquareMeasure(const std::string& id) const;
    bool isRectangularMeasure(const std::string& id) const;
    bool isMultiCellMeasure(const std::string& id) const;
    bool isSingleCellMeasure(const std::string& id) const;

    // The first value entry (file order) of m's id whose input m's input
    // matches.
    bool getValue(const velk::Measure& measure, Values::const_iterator& found) const;
    // The first report entry of that id; found is reports.end() when none.
    bool getReport(const std::string& id, Reports::const_iterator& found) const;
    // As above; with mustExist a missing entry throws
    // "Unrecognized report id = <id>".
    Reports::const_iterator getReport(const std::string& id, bool mustExist) const;

    CMeasureSetT<velk::Measure> measures;         // the section and every report's definitions
    CMeasureSetT<velk::Measure> sectionMeasures;  // the "measures" section as read
    Tables tables;
    Values values;
    Reports reports;

private:
    bool hasInputType(const std::string& id, velk::Measure::EInputType type) const;
};

namespace velk {
namespace measure_script {

// The catalogue defines the id and the id contains "twitter".
bool requiresNodesetProperties(const CMeasureScript& catalogue, const std::string& id);
inline bool requiresNodesetProperties(const CMeasureScript& catalogue, const char* id)
{
    return requiresNodesetProperties(catalogue, std::string(id));
}

// True when any of the measures (anything with an `id`) is.
template <class S>
bool requiresNodesetProperties(const CMeasureScript& catalogue, const S& measures)
{
    for (const auto& measure : measures)
        if (requiresNodesetProperties(catalogue, measure.id)) return true;
    return false;
}

}  // namespace measure_script
}  // namespace velk
