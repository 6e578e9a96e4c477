#pragma once
// The analysis script: what a batch run generates, which meta-networks it
// reads and how it transforms them, which measures it computes and saves,
// which reports it writes and which output meta-networks it builds. Read
// once from a TinyXML document, then only consulted.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kelvra/file_types.h"
#include "kelvra/identifiers.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/model/net_script.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/netops/transform.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_sets.h"

class TiXmlDocument;
class TiXmlElement;
class CMeasureScript;

namespace velk {
namespace utils {
class OutStream;
}
}  // namespace velk

class CVelkScript {
public:
    using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
    using Transform = CTransformT<Graph>;
    using CatalogueMeasures = CMeasureSetT<velk::Measure>;

    // A measure the script asks for, with the files its values go to.
    class Measure : public velk::Measure {
    public:
        class Output {
        public:
            std::int32_t level = velk::Measure::GRAPH_LEVEL;  // a velk::Measure::EOutputLevel
            std::string fileName;                               // may be empty
            kvr::EFileType fileType = kvr::TEXT;
        };

        Measure() = default;
        explicit Measure(const TiXmlElement* element) { Measure::parse(element); }

        // The "id" attribute and the "output" child; the input is emptied.
        void parse(const TiXmlElement* element) override;

        // Graph level, node level, dyad level; each at most once.
        std::vector<Output> outputs;
    };

    class Measures : public CMeasureMultiSetT<Measure> {
    public:
        bool percentageScale = false;
        bool allMeasures = false;  // every measure counts as a script measure
    };

    // One report entry.
    class Report {
    public:
        Report() = default;
        explicit Report(const TiXmlElement* element) { parse(element); }

        void parse(const TiXmlElement* element);

        // Byte-wise by id.
        bool operator<(const Report& other) const { return id < other.id; }

        std::shared_ptr<const TiXmlElement> element;  // the report's own element, kept for its parameters
        std::string id;
        std::string fileName;  // base name of the report's output files
        std::vector<kvr::EFileType> formats;
        std::int32_t decimalPrecision = 4;
        kvr::stream::EDecimalFormat decimalFormat = kvr::stream::FIXED;
        std::string description;
        std::string header;
        std::string footer;
        bool hasChartsScript = false;
        std::string chartsScriptFileName;
        std::string rankedTablesScriptFileName;
    };
    using Reports = std::set<Report>;

    // One input meta-network and its transforms.
    class MetaMatrix {
    public:
        class TransformScript {
        public:
            // Stores a copy under the graph id, replacing an earlier one.
            void setMatrixTransform(const kvr::GraphID& graphId, const Transform& transform);

            Transform metaMatrixTransform;                    // applied to the whole network
            std::map<kvr::GraphID, Transform> graphTransforms;  // each applied to the graph of its id
        };

        NetScript netScript;
        TransformScript transformScript;
    };
    using MetaMatrices = std::vector<MetaMatrix>;

    // One directory of meta-network files; only the meta-matrices it adds
    // are used after parsing.
    class MetaMatrixDirectory {
    public:
        std::string name;
        Transform transform;
        std::map<kvr::GraphID, Transform> graphTransforms;  // always empty when read from a script
        std::string text;                                   // stays empty
    };

    // An output meta-network: where it is saved and how it is built.
    class OutputMetaMatrix {
    public:
        enum EOperation : std::int32_t { NONE = 0, UNION = 1, INTERSECT = 2, DIFFERENCE = 3 };

        void clearInput() { inputIds.clear(); }
        // True when the input ids are empty or hold `id` exactly.
        bool isInput(const std::string& id) const;

        NetScript netScript;
        std::int32_t operation = NONE;
        std::int32_t unionMethod = 2;  // a kvr::graphalgs::EUnion; sum by default
        std::vector<std::string> inputIds;
    };
    using OutputMetaMatrices = std::vector<OutputMetaMatrix>;

    explicit CVelkScript(velk::utils::OutStream& log);
    virtual ~CVelkScript();

    CVelkScript(const CVelkScript&) = delete;
    CVelkScript& operator=(const CVelkScript&) = delete;

    // The catalogue's measure set (not owned); set before parse.
    void setMeasures(const CatalogueMeasures& measures) { catalogueMeasures = &measures; }
    // The catalogue's measure set; throws "Measures has not been initialized."
    // when none was set.
    const CatalogueMeasures& getMeasures() const;
    // The measures the script itself asks for.
    const Measures& getScriptMeasures() const { return measures; }

    // Generate, input and output sections of the root element, in that
    // order; only a missing <output> (or a failure in the first two
    // sections) makes it throw.
    void parse(TiXmlDocument& document);
    void parseGenerate(TiXmlDocument& document);
    void parseInput(TiXmlDocument& document);
    void parseOutput(TiXmlDocument& document);

    void parseInputMetaMatrices(const TiXmlElement* input);
    void parseInputMetaMatrixDirectories(const TiXmlElement* input);
    void parseInputPositiveNegativeData(const TiXmlElement* input);
    void parseMetaMatrix(const TiXmlElement* element, MetaMatrix& metaMatrix);

    void parseOutputMeasures(const TiXmlElement* output);
    void parseMeasures(const TiXmlElement* container, Measures& measures);
    // Where an entry's earlier interchangeable entry is found (velk_script.cpp).
    struct MeasureIndex;
    // Inserts into the set, telling the earlier entry it replaces.
    void insertMeasure(const Measure& measure, Measures& measures, MeasureIndex& index);
    // Keeps catalogue measures, renames "cognitiveLoad" and drops the rest,
    // each with a log line; a dropped measure is told on the console too and
    // kept with the dropped requests.
    void checkMeasures(Measures& measures);
    void parseOutputReports(const TiXmlElement* output);
    void parseReports(const TiXmlElement* container, Reports& reports);
    void parseOutputMetaMatrices(const TiXmlElement* output);
    void parseOutputMetaMatrix(const TiXmlElement* element, OutputMetaMatrix& output);

    // The first input meta-matrix whose id equals `id` exactly.
    bool getMetaMatrix(const std::string& id, MetaMatrices::const_iterator& position) const;
    // The first script measure of that id whose input names no graph or
    // matches `input` as a pattern.
    bool isMeasure(const std::string& id, const velk::Measure::Input& input,
                   Measures::const_iterator& position) const;
    // The report whose id equals `name` exactly.
    bool getReport(const std::string& name, Reports::const_iterator& position) const;
    unsigned reportCount() const { return static_cast<unsigned>(reports.size()); }
    // The first output meta-matrix whose id equals `id` exactly.
    bool getOutputMetaMatrix(const std::string& id, OutputMetaMatrices::const_iterator& position) const;
    // Whether one of the element's "metaMatrix" children has the meta-matrix's id as its text.
    bool areMetaMatrixMeasures(const MetaMatrix& metaMatrix, const TiXmlElement* element) const;

    const Reports& getReports() const { return reports; }
    const Transform& getInputTransform() const { return inputTransform; }
    const std::vector<kvr::netmeasures::PositiveNegativeGraphIds>& getPositiveNegativeGraphIds() const
    {
        return positiveNegativeGraphIds;
    }
    const MetaMatrices& getMetaMatrices() const { return metaMatrices; }
    const std::vector<MetaMatrixDirectory>& getMetaMatrixDirectories() const { return metaMatrixDirectories; }
    const OutputMetaMatrices& getOutputMetaMatrices() const { return outputMetaMatrices; }

    // The run's log (the report pages' notes go there too).
    velk::utils::OutStream& getLog() const { return log; }

    // What the parse dropped of the requests (a measure the catalogue lacks,
    // an output step that failed), one line each: the run goes on without
    // them and does not end in success.
    const std::vector<std::string>& getDroppedRequests() const { return droppedRequests; }

private:
    void tellDropped(const std::string& line);

    const CatalogueMeasures* catalogueMeasures = nullptr;
    velk::utils::OutStream& log;
    Measures measures;
    Reports reports;
    Transform inputTransform;
    std::vector<kvr::netmeasures::PositiveNegativeGraphIds> positiveNegativeGraphIds;
    MetaMatrices metaMatrices;
    std::vector<MetaMatrixDirectory> metaMatrixDirectories;
    OutputMetaMatrices outputMetaMatrices;
    std::vector<std::string> droppedRequests;
};

namespace velk {
namespace script {

// True when the script asks for every measure, else isMeasure.
bool isScriptMeasure(const CVelkScript& script, const velk::Measure& measure);
// Whether a network's measures must be computed: some script measure has an
// output, or some script report has a catalogue entry that does not use
// predefined measures. `reportName`, when given, maps a script report id to
// the name of its catalogue entry (identifiers of one report class share one
// entry); without it the script id is looked up as written.
bool mustComputeScriptMeasures(const CMeasureScript& catalogue, const CVelkScript& script,
                               const std::function<std::string(const std::string&)>& reportName = {});
// Some script measure has a dyad-level output.
bool hasDyadLevelMeasureOutput(const CVelkScript& script);
// Whether the measure's input leaves its graph open (names no graph id; a
// graph-type pattern it names narrows the candidates) while the network
// holds two or more candidate graphs of one graph type. The candidates are
// the graphs key completion takes for the catalogue definition when the
// request names no graph, by the definition's input type: rectangle every
// graph, square the one-mode graphs, single- and multi-cell the graphs
// matching the definition's graph patterns; overall and node-set measures
// take no graph and are never ambiguous. Throws "Invalid measure id: <id>"
// when the catalogue lacks the measure.
bool isAmbiguousMeasure(const CMeasureScript& catalogue, const velk::Measure& measure,
                        const CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >& network);

}  // namespace script
}  // namespace velk
