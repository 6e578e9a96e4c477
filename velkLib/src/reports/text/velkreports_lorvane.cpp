/*
 * Gathers semantic networks one by one and keeps what a derived report prints: the first and the
 * latest network, a running union and intersection, concept frequencies and text statistics. The
 * order of calls matters: parseParameters fills extractionScript, init() resets the collections
 * and passes the frequency settings to the union, init(cache) adds one network, and close()
 * derives the totals from the finished union. The shared sections print those results and
 * therefore come after close().
 */
#include "velk/reports/text/velkreports_lorvane.h"

#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/attributes/attributes.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"

using velk::semantic::ConceptFrequency;
using velk::utils::OutStream;

// textStatisticIds decides in processSourceAttributes which source attributes are accumulated as
// numbers; any other attribute is treated as a text-processing setting.
CReportLorvane::CReportLorvane(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_),
      textStatisticIds{"Average Words per Sentence", "Number of Characters", "Number of Clauses",
                       "Number of Sentences", "Number of Words"}
{
}

CReportLorvane::~CReportLorvane() = default;

// ---------------------------------------------------------------- parameters

void CReportLorvane::parseParameters()
{
    CReportRankedEntity::parseParameters();

    // Each child element is optional, and a missing one leaves the value that extractionScript
    // already has.
    if (const TiXmlElement* semantic = getParameter("semanticAnalysis", false)) {
        if (const TiXmlElement* e = semantic->FirstChildElement("conceptNodeset"))
            extractionScript.conceptNodesetId = velk::xml::parseNodeSet(e);
        if (const TiXmlElement* e = semantic->FirstChildElement("documentNodeset"))
            extractionScript.textNodesetId = velk::xml::parseNodeSet(e);
        if (const TiXmlElement* e = semantic->FirstChildElement("authorNodeset"))
            extractionScript.authorNodesetId = velk::xml::parseNodeSet(e);
        if (const TiXmlElement* e = semantic->FirstChildElement("semanticSharedDocumentGraph"))
            extractionScript.semanticGraphId = velk::xml::parseMatrix(e);
        if (const TiXmlElement* e = semantic->FirstChildElement("conceptByDocumentGraph"))
            extractionScript.frequencyGraphId = velk::xml::parseMatrix(e);
        if (const TiXmlElement* e = semantic->FirstChildElement("conceptByAuthorGraph"))
            extractionScript.frequencyAuthorGraphId = velk::xml::parseMatrix(e);
        if (const TiXmlElement* e = semantic->FirstChildElement("conceptFrequency")) {
            kvr::xml::BinaryAttribute(e, "computeFromNetwork", extractionScript.computeFromNetwork);
            // The attribute name matters only when frequencies are read from concepts instead of
            // computed from the network. It is stored twice: the script's copy goes to the union
            // network, and the member is what CReportPartOfSpeech reads for its frequency table.
            if (!extractionScript.computeFromNetwork) {
                extractionScript.frequencyAttributeId = kvr::xml::Attribute(e, "attributeId", false);
                frequencyAttributeId = extractionScript.frequencyAttributeId;
            }
        }
    }

    // The presence of the element is enough; its content is not looked at.
    if (getParameter("returnSemanticNetwork", false) != nullptr) returnNetwork = true;

    if (const TiXmlElement* listed = getParameter("sourceAnalysis", false)) {
        // The element switches the analysis on even if it lists no source. The totals then cover
        // only texts named here.
        sourceAnalysis = true;
        for (const TiXmlElement* source = listed->FirstChildElement("source"); source != nullptr;
             source = source->NextSiblingElement("source")) {
            int index = 0;
            sources.add(CSource(kvr::xml::Attribute(source, "id", true)), index);
        }
    }
}

// ---------------------------------------------------------------- life cycle

void CReportLorvane::init()
{
    CReportRankedEntity::init();
    intersectNetwork.id = "Intersect Semantic Network";
    unionNetwork.id = "Union Semantic Network";
    // These two values come from extractionScript, so the parameters have to be parsed before this
    // runs, and it has to run before the first network is added.
    unionNetwork.computeFromNetwork = extractionScript.computeFromNetwork;
    unionNetwork.frequencyAttributeId = extractionScript.frequencyAttributeId;
    networkFrequencies.clear();
    networkFrequenciesMaps.clear();
}

// Runs once per network. currentNetwork is overwritten each time and so ends up holding the last
// network, while firstNetwork keeps the first.
void CReportLorvane::init(CNetCache& cache)
{
    CReportRankedEntity::init(cache);
    const Network& net = cache.net();
    // Relies on the network count still being 0 while the first network is handled.
    if (getNumberOfNetworks() == 0) firstNetwork.set(extractionScript, net);
    currentNetwork.set(extractionScript, net);

    ConceptFrequencies frequencies;
    frequencies.mode = ConceptFrequencies::SUM;
    currentNetwork.getConceptFrequencies(frequencies);
    // The list and the map are appended together, so entry i of both vectors belongs to the same
    // network.
    networkFrequencies.push_back(frequencies);
    ConceptFrequenciesMap map;
    currentNetwork.getConceptFrequenciesMap(map);
    networkFrequenciesMaps.push_back(map);

    unionNetwork.computeUnion(currentNetwork);
    // Ids are kept in the order of arrival; the report titles are built from this list.
    unionNetwork.networkIds.push_back(net.id);
    intersectNetwork.add(currentNetwork);
}

void CReportLorvane::close()
{
    // Reads the sources of the union, which are complete only after the last network was added.
    processSourceAttributes();
    // With source analysis the totals cover just the selected texts and are summed from one list
    // per text. Otherwise they come from the whole union, and only then is totalFrequenciesMap
    // filled.
    if (sourceAnalysis) {
        getSourceConceptFrequencies(sourceFrequencies);
        computeTotalFrequencies(sourceFrequencies, totalFrequencies);
    } else {
        unionNetwork.getConceptFrequencies(totalFrequencies);
        unionNetwork.getConceptFrequenciesMap(totalFrequenciesMap);
    }
}

// ---------------------------------------------------------------- sources

void CReportLorvane::processSourceAttributes()
{
    textStatistics.clear();
    textProcessingSettings.clear();
    bool first = true;
    for (const CSource& source : unionNetwork.sources.sources) {
        for (const CAttribute& attribute : source.properties) {
            const std::string name = attribute.name;
            if (textStatisticIds.count(attribute.name) != 0) {
                // Numbers are accumulated over all sources, which gives printTextStatistics its
                // count, sum, minimum and maximum.
                textStatistics[name] += attribute.data.number;
            } else if (first) {
                // Settings are taken from the first source only. If a name occurs twice there, the
                // later value stays.
                textProcessingSettings[name] = attribute.data.text;
            }
        }
        // Cleared after the inner loop, so that every attribute of the first source is still seen
        // as belonging to it.
        first = false;
    }
}

// Builds one frequency list per selected text. If the frequency graph, the texts or the concepts
// are missing from the union, the result stays empty.
void CReportLorvane::getSourceConceptFrequencies(std::vector<ConceptFrequencies>& out) const
{
    out.clear();
    if (!sourceAnalysis) return;
    const auto graph = unionNetwork.getFrequencyGraph();
    const auto texts = unionNetwork.getTexts();
    const auto concepts = unionNetwork.getConcepts();
    if (graph == unionNetwork.graphs.end() || texts == unionNetwork.nodeSets.end() ||
        concepts == unionNetwork.nodeSets.end())
        return;
    Network::Graph byText;
    // The graph has concepts as rows and documents as columns; transposed, one row holds all
    // concepts of one text.
    kvr::graphalgs::transpose(*graph, byText);
    // If graph and node set differ in size, only the rows that have both links and a text name are
    // used.
    const int rows = std::min(byText.rows(), static_cast<int>(texts->nodeIds.size()));
    for (int row = 0; row < rows; ++row) {
        const std::string text = texts->nodeIds[static_cast<std::size_t>(row)];
        if (sources.index.find(text) == sources.index.end()) continue;
        ConceptFrequencies list;
        list.mode = ConceptFrequencies::SUM;
        list.networkId = text;
        for (auto it = byText.edgesBegin(row); it != byText.edgesEnd(row); ++it) {
            const int column = it.alter();
            if (column < 0 || column >= static_cast<int>(concepts->nodeIds.size())) continue;
            // Every link adds one row with the constant 1 and the link weight cut to a whole
            // number, so 2.7 counts as 2.
            list.frequencies.emplace_back(concepts->nodeIds[static_cast<std::size_t>(column)], 1,
                                          static_cast<int>(it.value()));
        }
        // A selected text without links is still added, with an empty list.
        out.push_back(list);
    }
}

// Merges the lists into one row per concept, in the order in which concepts are first met. Rows
// with count 1, sum 3 and count 1, sum 4 for the same concept become count 2, sum 7.
void CReportLorvane::computeTotalFrequencies(const std::vector<ConceptFrequencies>& lists,
                                             ConceptFrequencies& total)
{
    total.frequencies.clear();
    // Holds positions rather than pointers, because the vector may move its rows while it grows.
    std::map<std::string, std::size_t> positions;
    for (const ConceptFrequencies& list : lists) {
        for (const ConceptFrequency& row : list.frequencies) {
            auto found = positions.find(row.concept);
            if (found == positions.end()) {
                found = positions.emplace(row.concept, total.frequencies.size()).first;
                total.frequencies.emplace_back(row.concept, 0, 0);
            }
            // Taken after the possible insertion above, which could invalidate an earlier
            // reference.
            ConceptFrequency& sum = total.frequencies[found->second];
            sum.count += row.count;
            sum.sum += row.sum;
        }
    }
}

// Counts the selected sources that really occur among the texts of the union, so a listed but
// absent source does not count. CReportPartOfSpeech chooses its report form by this number.
int CReportLorvane::getSourceAnalysisCount() const
{
    if (!sourceAnalysis) return 0;
    const auto texts = unionNetwork.getTexts();
    if (texts == unionNetwork.nodeSets.end()) return 0;
    int count = 0;
    for (const kvr::string_lowercase& text : texts->nodeIds)
        if (sources.index.find(text) != sources.index.end()) ++count;
    return count;
}

void CReportLorvane::returnSemanticNetwork()
{
    if (returnNetwork) addOutputNetwork(static_cast<const Network&>(unionNetwork));
}

velk::IStreamManager::StreamId CReportLorvane::getCsvStreamId() const
{
    return getStreamId(kvr::CSV, getReportName());
}

// ---------------------------------------------------------------- shared sections

namespace {

std::string lorvaneIdOrNone(const std::string& id)
{
    return id.empty() ? std::string("None specified") : id;
}

}  // namespace

void CReportLorvane::printSemanticInputParameters(OutStream& stream)
{
    velk::reports::start_section section("Nodeset and Network parameters:", stream);
    stream.columns("30 30");
    const velk::semantic::ExtractionScript& script = extractionScript;
    // The last row depends on computeFromNetwork: it names either the network whose node degrees
    // serve as frequencies or the concept attribute they are read from.
    const std::pair<const char*, std::string> rows[] = {
        {"Concept nodeset", lorvaneIdOrNone(script.conceptNodesetId.id)},
        {"Document nodeset", lorvaneIdOrNone(script.textNodesetId.id)},
        {"Author nodeset", lorvaneIdOrNone(script.authorNodesetId.id)},
        {"Semantic network (shared documents)", lorvaneIdOrNone(script.semanticGraphId.id)},
        {"Document Usage network", lorvaneIdOrNone(script.frequencyGraphId.id)},
        {"Author Usage network", lorvaneIdOrNone(script.frequencyAuthorGraphId.id)},
        {"Concept frequencies",
         script.computeFromNetwork
             ? "Computed as concept node degree in network: " + std::string(script.frequencyGraphId.id)
             : "Read from concept attribute: " + script.frequencyAttributeId},
    };
    for (const auto& row : rows) stream << row.first << row.second << velk::utils::endl;
}

void CReportLorvane::printTextProcessingSettings(OutStream& stream)
{
    velk::reports::start_section section("Text Processing Settings", stream);
    stream.printParagraph(
        OutStream::Paragraph(80,
                             "This section reports the text-processing settings that were used. If there are "
                             "multiple input texts, "
                             "then only the settings used to process the first text are shown."));
    stream.endOfLine();
    velk::reports::MaybeEmptyTable table(stream, "There are no text processing settings.");
    table.addColumn(40, "Setting Name");
    table.addColumn(10, "Value");
    for (const auto& setting : textProcessingSettings) {
        // Called before every row, here and in the loop below, so that the table is begun only
        // when there is something to put in it and the message given above can stand in otherwise.
        table.create();
        stream << setting.first << setting.second << velk::utils::endl;
    }
    // front() below needs at least one source.
    if (unionNetwork.sources.sources.empty()) return;
    const CAttributeCollectionT<CAttribute>& first = unionNetwork.sources.sources.front().properties;
    const std::pair<const char*, const char*> lists[] = {
        {"Delete lists applied", "Deletion_DeleteListFile"},
        {"Generalization thesauri applied", "GeneralizationThesaurus_GeneralizationThesaurusFile"},
    };
    for (const auto& list : lists) {
        std::vector<std::string> values;
        // A list that was not applied gets no row.
        if (!velk::attributes::getValues(first, list.second, values)) continue;
        table.create();
        stream << list.first << velk::utils::createCommaSeparatedString(values.cbegin(), values.cend(), 10)
               << velk::utils::endl;
    }
}

void CReportLorvane::printTextStatistics(OutStream& stream)
{
    const std::size_t sourceCount = unionNetwork.sources.sources.size();
    if (sourceCount == 0) return;
    velk::reports::start_section section("General Text Statistics", stream);
    stream.printParagraph(OutStream::Paragraph(
        80,
        "This section reports the number of characters, clauses, sentences, and words in each text. If there "
        "are multiple texts, then simple statistics are shown of the values across all input texts."));
    stream.endOfLine();
    // Chooses both the header and the cells of each row, which have to agree: five columns for
    // several texts, two for one.
    const bool several = sourceCount > 1;
    if (several) {
        stream.columns("40 10 10 10 10");
        for (const char* title : {"Description", "Minimum", "Maximum", "Average", "Std.dev"})
            stream.printTitle(OutStream::Title(title, 1));
    } else {
        stream.columns("40 10");
        for (const char* title : {"Description", "Value"}) stream.printTitle(OutStream::Title(title, 1));
    }
    stream.endOfLine();
    stream.printUnderlines('-');
    for (const auto& entry : textStatistics) {
        const CRunningStatistics& values = entry.second;
        stream << entry.first;
        if (several) {
            // Uses the entry's own count rather than sourceCount, so a text lacking the attribute
            // does not lower the average.
            const int n = static_cast<int>(values.count);
            const double mean = n == 0 ? 0.0 : values.sum / n;
            const double meanOfSquares = n == 0 ? 0.0 : values.sumOfSquares / n;
            // Population deviation from the running sums: values 2 and 4 give sum 6 and squares
            // 20, so the mean is 3, the mean of squares 10 and the deviation 1. The lower bound of
            // 0 keeps a rounding error from reaching the square root as a negative number.
            const double deviation = n == 0 ? 0.0 : std::sqrt(std::max(0.0, meanOfSquares - mean * mean));
            stream << static_cast<int>(values.min) << static_cast<int>(values.max) << mean << deviation;
        } else {
            // With a single source the sum is the value itself.
            stream << static_cast<int>(values.sum);
        }
        stream << velk::utils::endl;
    }
    stream.endOfLine();
}
