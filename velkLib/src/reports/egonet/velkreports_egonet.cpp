/*
 * Builds the ego network report, from reading its parameters to writing its CSV files.
 * parseParameters decides how egos are chosen and what is analysed; init then takes a meta-network
 * and either extracts a network around each chosen ego or treats the whole meta-network as one ego
 * network. Both routes end in processEgonet, which adds to the shared identities, measures, stored
 * networks and running union. close comes last, picks the page layout from the number of ego
 * networks gathered, and writes the CSV files. The CSV writers pair identities with measures by
 * index, so both must grow in step.
 */
#include "velk/reports/egonet/velkreports_egonet.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/lossy_network.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/sub_network.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/attribute_types.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/reports/framework/report_writers.h"

using velk::utils::OutStream;
namespace egonet_records = velk::egonet;

namespace {

// "true" or "yes" in any case.
bool egoReadSwitch(const std::string& text)
{
    // Any other text, such as "1" or "on", reads as false.
    std::string lower = text;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "true" || lower == "yes";
}

void egoParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

// Gives the CSV writers one sorted set of column keys. Header and rows both iterate that set, so
// their cells line up.
template <class K, class V>
std::set<K> egoKeys(const std::map<K, V>& map)
{
    std::set<K> keys;
    for (const auto& entry : map) keys.insert(entry.first);
    return keys;
}

}  // namespace

// The cell writers the six CSV files share.
namespace egonet_report {

// The three cells that name an ego network in every row.
void printEgoIdentifierHeader(OutStream& stream)
{
    stream << "Meta-Network" << std::string("Ego Nodeset ID") << std::string("Ego Node ID");
}

// Writes three cells in the order of printEgoIdentifierHeader; a change to one needs the same
// change in the other.
void printEgoIdentifier(const egonet_records::ExtractedEgonetIdentity& identity, OutStream& stream)
{
    stream << identity.networkId << identity.ego.nodeset.toString() << static_cast<const std::string&>(identity.ego.node);
}

// Writes three fixed cells, then one per nodeset and two per graph. With 2 nodesets and 3 graphs
// that makes 3 + 2 + 6 = 11 cells, and printBasicMeasures must write the same number.
void printBasicMeasuresHeaders(const std::set<kvr::NodeSetID>& nodesets, const std::set<kvr::GraphID>& graphs,
                               OutStream& stream)
{
    stream << "Node count" << "Density" << "Link count";
    for (const kvr::NodeSetID& id : nodesets) stream << ("Nodeset " + id.toString() + " size");
    for (const kvr::GraphID& id : graphs)
        stream << ("Network " + id.toString() + " link count") << ("Network " + id.toString() + " density");
}

// Must be given the same two sets as the header call. The sets decide the cells, not the maps in
// measures, so an ego network that lacks a nodeset or graph still fills its columns.
void printBasicMeasures(const std::set<kvr::NodeSetID>& nodesets, const std::set<kvr::GraphID>& graphs,
                        const egonet_records::BasicMeasures& measures, OutStream& stream)
{
    stream << static_cast<int>(measures.nodeCount) << measures.density << static_cast<int>(measures.linkCount);
    for (const kvr::NodeSetID& id : nodesets) {
        const auto found = measures.nodesetSizes.find(id);
        if (found == measures.nodesetSizes.end())
            stream << "0";
        else
            stream << static_cast<int>(found->second);
    }
    for (const kvr::GraphID& id : graphs) {
        const auto found = measures.graphLinkCounts.find(id);
        if (found == measures.graphLinkCounts.end()) {
            // Two zeros, because each graph owns a link count column and a density column; a
            // single one would shift every later cell in the row to the left.
            stream << "0" << "0";
            continue;
        }
        stream << static_cast<int>(found->second);
        const auto density = measures.graphDensities.find(id);
        // A graph can have a link count without a density entry; the density cell is then written
        // as 0 to keep the column filled.
        stream << (density != measures.graphDensities.end() ? density->second : 0.0);
    }
}

// The prefix is joined as is, so it carries its own separator: "Alter-values-" gives
// "Alter-values-Mean", "Alter-values-Min" and so on. The order of the four names is the order
// printStats writes.
void printStatsHeader(const std::string& prefix, OutStream& stream)
{
    stream << (prefix + "Mean") << (prefix + "Min") << (prefix + "Max") << (prefix + "Stddev");
}

void printStats(const CRunningStatistics& statistics, OutStream& stream)
{
    // With no samples, four zeros are written and the mean, minimum, maximum and deviation are not
    // read. A zero in these columns can therefore mean either no data or a real zero.
    if (!(statistics.count > 0)) {
        stream << "0" << "0" << "0" << "0";
        return;
    }
    stream << egonet_records::statisticsMean(statistics) << statistics.min << statistics.max << egonet_records::statisticsStdDev(statistics);
}

}  // namespace egonet_report

// ---------------------------------------------------------------- page frame

namespace velk {
namespace egonet {

// Opens a page: title from the report's network ids, one indent level, then the description. The
// object must live as long as the page content is being written, since its destructor closes the
// page.
PrintTitleAndFooter::PrintTitleAndFooter(CReport& report_, const std::string& description, OutStream& stream_)
    : report(report_), stream(stream_)
{
    const std::vector<std::string> ids = report.getNetworkIds();
    report.appendTitle(velk::utils::createCommaSeparatedString(ids.begin(), ids.end(), 10), stream);
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(80, description));
    stream.endOfLine();
}

PrintTitleAndFooter::~PrintTitleAndFooter()
{
    try {
        // Undoes the constructor's indent first, so that the footer is written at the same level
        // as the title.
        stream.decrementIndent(1);
        report.appendFooter(stream);
    } catch (...) {
        // A destructor must not throw; the stream manager records failed writes.
    }
}

}  // namespace egonet
}  // namespace velk

// ---------------------------------------------------------------- report

CReportEgoNet::CReportEgoNet(const CMeasureScript& measureScript, const CVelkScript& velkScript)
    : CReportRankedEntity(measureScript, velkScript),
      egoAttributeNodeset(kvr::NodeSetType(""), kvr::string_lowercase(""))
{
    // The union method has to be set before processEgonet first adds an ego network to the union.
    meanEgonetUnion.unionMethod = kvr::graphalgs::UNION_COUNT;
}

CReportEgoNet::~CReportEgoNet() = default;

// Reads the base class parameters first, then this report's own. The ego settings, analysis lists
// and lossy count are reset before they are filled, so a second call does not mix with the values
// of an earlier one.
void CReportEgoNet::parseParameters()
{
    CReportRankedEntity::parseParameters();
    nodesetsComparable = getParameter("nodesetsComparable", false) != nullptr;
    separateAnalysisPerEgo = getParameter("separateAnalysisPerEgo", false) != nullptr;

    radius = 1;
    useInEdges = true;
    useOutEdges = true;
    // The defaults above hold only when there is no options element. Once one is present, the
    // radius and both link switches are taken from its attributes.
    if (const TiXmlElement* options = getParameter("options", false)) {
        radius = kvr::util::toInt(kvr::xml::Attribute(options, "radius", false));
        useInEdges = egoReadSwitch(kvr::xml::Attribute(options, "useInEdges", false));
        useOutEdges = egoReadSwitch(kvr::xml::Attribute(options, "useOutEdges", false));
    }

    egos.clear();
    egoAttributeNodeset = kvr::NodeSetID(kvr::NodeSetType(""), kvr::string_lowercase(""));
    egoAttributeId.clear();
    egoAttributeValue.clear();
    // The ways of choosing egos exclude each other, in this order: the whole meta-network, then an
    // attribute match, then a list of ego elements. An egoAttribute element means that ego
    // elements are not read.
    egoMetaNetwork = getParameter("egoMetaNetwork", false) != nullptr;
    // Starts true only in whole-network mode; init clears it when the network's id does not lead
    // to an ego node.
    egoFound = egoMetaNetwork;
    if (!egoMetaNetwork) {
        if (const TiXmlElement* attribute = getParameter("egoAttribute", false)) {
            egoAttributeNodeset = kvr::NodeSetID(kvr::NodeSetType(""),
                                                 kvr::string_lowercase(kvr::xml::Attribute(attribute, "nodesetId", true)));
            egoAttributeId = kvr::xml::Attribute(attribute, "id", true);
            egoAttributeValue = kvr::xml::Attribute(attribute, "value", true);
        } else {
            for (const TiXmlElement* ego = getParameter("ego", false); ego != nullptr;
                 ego = ego->NextSiblingElement("ego"))
                egos.insert(velk::xml::parseEgo(ego));
        }
    }

    analysisParameters = egonet_records::AnalysisParameters();
    for (const TiXmlElement* element = getParameter("analysisAttribute", false); element != nullptr;
         element = element->NextSiblingElement("analysisAttribute")) {
        const kvr::NodeSetID nodeset(kvr::NodeSetType(""),
                                     kvr::string_lowercase(kvr::xml::Attribute(element, "nodesetId", false)));
        const kvr::string_lowercase name(kvr::xml::Attribute(element, "id", true));
        const AttributeType type = kvr::xml::parseAttributeType(kvr::xml::Attribute(element, "type", true));
        // Category types, text or number, go to the categorical analysis; every other type is
        // handled as continuous.
        const bool categorical = type == AttributeType::CATEGORY_TEXT || type == AttributeType::CATEGORY_NUMBER;
        auto& collection = categorical ? analysisParameters.categoricalAttributes[nodeset]
                                       : analysisParameters.continuousAttributes[nodeset];
        // The first attribute of a given name wins within its nodeset and kind. The same name
        // under another nodeset goes to a separate collection and is kept too.
        if (collection.find(name) == collection.end(name)) collection.insert(CAttribute(name, type, CData()));
    }
    for (const TiXmlElement* element = getParameter("analysisGraph", false); element != nullptr;
         element = element->NextSiblingElement("analysisGraph"))
        analysisParameters.graphs.insert(velk::xml::parseMatrix(element));

    lossyCount = 0;
    if (const TiXmlElement* lossy = getParameter("lossy", false))
        lossyCount = kvr::util::toInt(kvr::xml::Attribute(lossy, "count", true));
    returnEgonets = getParameter("returnEgonets", false) != nullptr;
}

// Turns the parameters into concrete egos for one meta-network, replacing what chosen held. It may
// leave chosen empty, in which case extractEgonets adds nothing for that network.
void CReportEgoNet::computeEgos(CNetCache& cache, EgoSet& chosen) const
{
    chosen.clear();
    const Network& network = cache.net();
    if (!egos.empty()) {
        for (const Ego& ego : egos) {
            Network::NodeSetsConstIterator nodeset;
            int index = -1;
            // An ego that this meta-network does not contain is skipped, so one ego list can serve
            // several networks that hold different nodes.
            if (!kvr::netalgs::getEgoNode(network, ego, nodeset, index)) continue;
            // Uses the id of the nodeset found in the network, and the radius from the options in
            // place of the one in the parsed ego.
            chosen.insert(Ego(nodeset->id, ego.node, radius));
        }
        // Listed egos take precedence: even if none was found here, the attribute match below is
        // not tried.
        return;
    }
    if (egoAttributeId.empty() || egoAttributeNodeset.id.empty()) return;
    const auto nodeset = network.getNodeSet(egoAttributeNodeset, false);
    if (nodeset == network.nodeSets.end() || nodeset->nodeIds.empty()) return;
    CNodeAttributes::const_iterator column;
    // A nodeset without the attribute yields no egos and raises no error.
    if (!nodeset->nodeAttributes.get(egoAttributeId, column)) return;
    const CData wanted(egoAttributeValue);
    for (int node = 0; node < static_cast<int>(nodeset->nodeIds.size()); ++node) {
        CData value;
        // Nodes with no value for the attribute are passed over. Every node whose value equals the
        // wanted one becomes an ego, so one attribute can select many.
        if (column->second.getValue(node, value) && value == wanted)
            chosen.insert(Ego(nodeset->id, nodeset->nodeIds[static_cast<std::size_t>(node)], radius));
    }
}

void CReportEgoNet::extractEgonets(CNetCache& cache)
{
    EgoSet chosen;
    computeEgos(cache, chosen);
    CEgoNetworkT<Network> builder;
    // Rows are link sources and columns are targets: following the ego's row finds the nodes it
    // links to, following its column finds the nodes that link to it.
    builder.followRows = useOutEdges;
    builder.followColumns = useInEdges;
    builder.useUnion = true;
    builder.subnetwork.filterEqual = false;
    const kvr::netalgs::AcceptAllGraphFilter all;
    for (const Ego& ego : chosen) {
        egonet_records::ExtractedEgonet egonet(cache.net(), ego);
        builder.compute(cache.net(), all, ego, egonet.network);
        // The id is set before processEgonet, which may store a copy of the network; a later
        // change would not reach that copy.
        egonet.network.id = ego.node;
        processEgonet(egonet);
        if (returnEgonets) addOutputNetwork(egonet.network);
    }
}

// Handles one meta-network. Results are appended to the members, not replaced, so close sees the
// ego networks of every network passed in.
void CReportEgoNet::init(CNetCache& cache)
{
    CReportRankedEntity::init(cache);
    if (!egoMetaNetwork) {
        extractEgonets(cache);
        return;
    }
    const Network& network = cache.net();
    // In whole-network mode the ego is read from a network id of the form nodeset::node. For
    // "agent::bob", at is 5, so the nodeset is "agent" and the node is substr(7), "bob". The split
    // is at the first "::", and an id that starts with it has no nodeset part and is turned down.
    const std::size_t at = network.id.find("::");
    if (at != std::string::npos && at > 0) {
        const Ego named(kvr::NodeSetID(kvr::NodeSetType(""), kvr::string_lowercase(network.id.substr(0, at))),
                        kvr::string_lowercase(network.id.substr(at + 2)), 1);
        Network::NodeSetsConstIterator nodeset;
        int index = -1;
        if (kvr::netalgs::getEgoNode(network, named, nodeset, index)) {
            egonet_records::ExtractedEgonet egonet(network, Ego(nodeset->id, named.node, 1));
            // The entire meta-network becomes the ego network; no neighbours are extracted, so the
            // radius and link options have no part here.
            egonet.network = network;
            processEgonet(egonet);
            return;
        }
    }
    // Reached when the id has no usable separator or names a node that is not in the network. The
    // network is still measured, but egoFound stays false from then on, even if a later network
    // does name its ego.
    egoFound = false;
    processEgonet(egonet_records::ExtractedEgonet(cache));
}

// The one place where an ego network enters the results. The identity and the measures are added
// together, because the CSV writers match them by position.
void CReportEgoNet::processEgonet(const egonet_records::ExtractedEgonet& egonet)
{
    identities.push_back(egonet.identity);
    measureEgonet(egonet);
    // The single and comparison pages read the first two; the per-ego pages
    // read every one.
    if (separateAnalysisPerEgo || egonets.size() < 2) egonets.push_back(egonet);
    // The union is built up as networks arrive, since not all of them are kept in egonets. Without
    // comparable nodesets it is not built, and createLossyEgonet then stops early.
    if (nodesetsComparable) meanEgonetUnion.compute(egonet.network);
}

void CReportEgoNet::measureEgonet(const egonet_records::ExtractedEgonet& egonet)
{
    velk::LongWorkLines lines(progressListener);
    egonet_records::measureEgonet(egonet, analysisParameters, measures,
                                  longWork(lines, getMeasureName("betweennessCentrality")));
}

// Derives the mean ego network from the union gathered by processEgonet. If the nodesets are not
// comparable, the result is left empty.
void CReportEgoNet::createLossyEgonet()
{
    meanEgonet.clear();
    if (!nodesetsComparable) return;
    const int n = static_cast<int>(identities.size());
    // A count of zero means half of the ego networks, rounded up: 5 networks give 3, and 4 give 2.
    // The chosen number is stored back in the member.
    if (lossyCount == 0) lossyCount = (n + 1) / 2;
    // The count is passed as unsigned, so a negative parameter is first raised to 0; otherwise it
    // would wrap to a huge number.
    kvr::lossy_network::create(meanEgonetUnion, static_cast<unsigned>(std::max(lossyCount, 0)),
                               kvr::lossy_network::Value, meanEgonet);
    meanEgonet.id = "Mean Ego Network";
}

// Picks the layout by the number of ego networks: one gives the single report, two the comparison,
// more the multi report. Per-ego analysis takes the single report for any number. With no ego
// networks and no per-ego analysis no pages are printed, though the CSV step and the base class
// close still run.
void CReportEgoNet::close()
{
    const std::size_t n = identities.size();
    if (n == 1 || separateAnalysisPerEgo) {
        // Naming the base class calls its version directly, without virtual dispatch.
        CReport::printSingleReport();
    } else if (n > 2) {
        // The mean ego network is built here, after the last init, because it needs the complete
        // union and the final count.
        createLossyEgonet();
        CReport::printMultiReport();
    } else if (n == 2) {
        CReport::printComparisonReport();
    }
    const std::vector<kvr::EFileType>& formats = getReport().formats;
    if (std::find(formats.begin(), formats.end(), kvr::CSV) != formats.end()) printCsvReport();
    CReportRankedEntity::close();
}

// ---------------------------------------------------------------- parameters section

void CReportEgoNet::printParameters(OutStream& stream)
{
    velk::reports::start_section_or_page section("Parameters", velk::reports::SECTION, stream);
    bool linkParagraphs = true;
    if (!egos.empty()) {
        egoParagraph(stream, "Ego networks for the following egos were extracted from each meta-network:");
        stream.endOfLine();
        {
            // More than five egos switch to the ranked table style: 5 rows are plain, 6 are
            // ranked. The inner block ends the table before the columns are cleared.
            velk::reports::Table table(stream, "30 20",
                                       egos.size() > 5 ? velk::reports::MEASURES_RANKED : velk::reports::NO_STYLE);
            table.printTitles({"Nodeset", "Ego"});
            for (const Ego& ego : egos)
                stream << ego.nodeset.toString() << static_cast<const std::string&>(ego.node) << velk::utils::endl;
        }
        stream.clearColumns();
    } else if (!egoAttributeId.empty()) {
        egoParagraph(stream, "Ego networks were extracted for nodes matching:");
        stream.endOfLine();
        stream.columns("30 20");
        stream << "Nodeset ID" << egoAttributeNodeset.toString() << velk::utils::endl;
        stream << "Attribute ID" << static_cast<const std::string&>(egoAttributeId) << velk::utils::endl;
        stream << "Attribute value" << egoAttributeValue << velk::utils::endl;
        stream.clearColumns();
    } else {
        egoParagraph(stream, "Each meta-network was considered a complete ego network.");
        stream.endOfLine();
        // A whole meta-network is taken without searching for neighbours, so the paragraphs on
        // links and radius are left out.
        linkParagraphs = false;
    }
    if (!linkParagraphs) return;
    if (useInEdges) egoParagraph(stream, "In-links were used to determine neighbor nodes of the ego.");
    if (useOutEdges) egoParagraph(stream, "Out-links were used to determine neighbor nodes of the ego.");
    egoParagraph(stream, "Neighbors were found within radius " + std::to_string(radius));
}

// ---------------------------------------------------------------- CSV files

void CReportEgoNet::printCsvReport()
{
    // Each file name is the report's file name plus a suffix: "out" gives "out-egonet-stats.csv".
    const std::string base = getReport().fileName;
    printEgonetStatsCsv(base + "-egonet-stats.csv");
    printAlternetStatsCsv(base + "-alternet-stats.csv");
    printEgonetCategoricalAttributesCsv(base + "-attribute-analysis-categorical.csv");
    printEgonetContinuousAttributesCsv(base + "-attribute-analysis-continuous.csv");
    printGraphEgoAlterAnalysisCsv(base + "-link-analysis-ego-alter.csv");
    printGraphAlterAlterAnalysisCsv(base + "-link-analysis-alter-alter.csv");
}

void CReportEgoNet::printEgonetStatsCsv(const std::string& name)
{
    velk::reports::auto_csv_stream stream(*this, name);
    // Columns come from the summary, not from one ego network, so that all rows share the same
    // layout.
    const std::set<kvr::NodeSetID> nodesets = egoKeys(measures.egonetSummary.nodesetSizes);
    const std::set<kvr::GraphID> graphs = egoKeys(measures.egonetSummary.graphLinkCounts);
    egonet_report::printEgoIdentifierHeader(stream);
    egonet_report::printBasicMeasuresHeaders(nodesets, graphs, stream);
    stream << "betweennessCentralization" << "StructuralHoles.EgoEffectiveSize" << "StructuralHoles.EgoRedundancy"
           << "StructuralHoles.EgoEfficiency" << "StructuralHoles.EgoConstraint" << velk::utils::endl;
    // Stops at the shorter of the two lists, so a row is written only when both an identity and a
    // measure exist.
    for (std::size_t i = 0; i < identities.size() && i < measures.egonetMeasures.size(); ++i) {
        const egonet_records::EgonetMeasure& measure = measures.egonetMeasures[i];
        egonet_report::printEgoIdentifier(identities[i], stream);
        egonet_report::printBasicMeasures(nodesets, graphs, measure, stream);
        stream << measure.betweennessCentralization << measure.structuralHoles.effectiveSize
               << measure.structuralHoles.redundancy << measure.structuralHoles.efficiency
               << measure.structuralHoles.constraint << velk::utils::endl;
    }
}

// Same layout as the ego network file, but with its own nodeset and graph columns from the
// alternet summary, and a component count in place of the centralization and structural hole
// cells.
void CReportEgoNet::printAlternetStatsCsv(const std::string& name)
{
    velk::reports::auto_csv_stream stream(*this, name);
    const std::set<kvr::NodeSetID> nodesets = egoKeys(measures.alternetSummary.nodesetSizes);
    const std::set<kvr::GraphID> graphs = egoKeys(measures.alternetSummary.graphLinkCounts);
    egonet_report::printEgoIdentifierHeader(stream);
    egonet_report::printBasicMeasuresHeaders(nodesets, graphs, stream);
    stream << "componentCount" << velk::utils::endl;
    for (std::size_t i = 0; i < identities.size() && i < measures.alternetMeasures.size(); ++i) {
        egonet_report::printEgoIdentifier(identities[i], stream);
        egonet_report::printBasicMeasures(nodesets, graphs, measures.alternetMeasures[i], stream);
        stream << static_cast<int>(measures.alternetMeasures[i].componentCount) << velk::utils::endl;
    }
}

// Writes one row for each ego, nodeset and attribute. An ego with no categorical analysis has no
// row at all, unlike in the stats files.
void CReportEgoNet::printEgonetCategoricalAttributesCsv(const std::string& name)
{
    velk::reports::auto_csv_stream stream(*this, name);
    egonet_report::printEgoIdentifierHeader(stream);
    stream << "Nodeset Id" << "Attribute Id" << "Alter diversity" << velk::utils::endl;
    for (std::size_t i = 0; i < identities.size() && i < measures.egonetMeasures.size(); ++i)
        for (const auto& entry : measures.egonetMeasures[i].categoricalAnalyses)
            for (const egonet_records::EgonetCategoricalAnalysis& analysis : entry.second) {
                egonet_report::printEgoIdentifier(identities[i], stream);
                stream << entry.first.toString() << analysis.attributeId << analysis.diversity << velk::utils::endl;
            }
}

void CReportEgoNet::printEgonetContinuousAttributesCsv(const std::string& name)
{
    velk::reports::auto_csv_stream stream(*this, name);
    egonet_report::printEgoIdentifierHeader(stream);
    stream << "Nodeset Id" << "Attribute Id";
    egonet_report::printStatsHeader("Alter-values-", stream);
    stream << velk::utils::endl;
    for (std::size_t i = 0; i < identities.size() && i < measures.egonetMeasures.size(); ++i)
        for (const auto& entry : measures.egonetMeasures[i].continuousAnalyses)
            for (const egonet_records::EgonetContinuousAnalysis& analysis : entry.second) {
                egonet_report::printEgoIdentifier(identities[i], stream);
                stream << entry.first.toString() << analysis.attributeId;
                // Fills the four columns announced by the "Alter-values-" header; an attribute
                // with no alter values still gets its row, with zeros.
                egonet_report::printStats(analysis.alterValueStatistics, stream);
                stream << velk::utils::endl;
            }
}

// Writes one row per ego and analysed graph: three identifier cells, the graph id, two counts,
// then six groups of four statistics, 30 cells in all.
void CReportEgoNet::printGraphEgoAlterAnalysisCsv(const std::string& name)
{
    velk::reports::auto_csv_stream stream(*this, name);
    egonet_report::printEgoIdentifierHeader(stream);
    stream << "Network Id" << "altersConnectedToAllNodes" << "nodesConnectedToAllAlters";
    for (const char* prefix : {"Common nodes-", "Common nodes percent-", "Cosine Similarity-", "Euclidean Distance-",
                               "Hamming Distance-", "Hamming Distance Normalized-"})
        egonet_report::printStatsHeader(prefix, stream);
    stream << velk::utils::endl;
    for (std::size_t i = 0; i < identities.size() && i < measures.egonetMeasures.size(); ++i)
        for (const auto& entry : measures.egonetMeasures[i].linkAnalyses) {
            const egonet_records::EgoAlterLinkAnalysis& egoAlter = entry.second.egoAlter;
            egonet_report::printEgoIdentifier(identities[i], stream);
            stream << entry.first.toString() << static_cast<int>(egoAlter.altersConnectedToAllNodes)
                   << static_cast<int>(egoAlter.nodesConnectedToAllAlters);
            // The pointers must stay in the order of the header prefixes above. Nothing checks
            // this, and a swap would put values under the wrong names.
            for (const CRunningStatistics* statistics :
                 {&egoAlter.commonNodes, &egoAlter.commonNodesPercent, &egoAlter.cosineSimilarity,
                  &egoAlter.euclideanDistance, &egoAlter.hammingDistance, &egoAlter.hammingDistanceNormalized})
                egonet_report::printStats(*statistics, stream);
            stream << velk::utils::endl;
        }
}

// Compares alters with each other instead of with the ego. It has five statistic groups and no
// count columns, so a row is 3 + 1 + 20 = 24 cells.
void CReportEgoNet::printGraphAlterAlterAnalysisCsv(const std::string& name)
{
    velk::reports::auto_csv_stream stream(*this, name);
    egonet_report::printEgoIdentifierHeader(stream);
    stream << "Network Id";
    for (const char* prefix : {"Pearson Correlation-", "Cosine Similarity-", "Euclidean Distance-",
                               "Hamming Distance-", "Hamming Distance Normalized-"})
        egonet_report::printStatsHeader(prefix, stream);
    stream << velk::utils::endl;
    for (std::size_t i = 0; i < identities.size() && i < measures.egonetMeasures.size(); ++i)
        for (const auto& entry : measures.egonetMeasures[i].linkAnalyses) {
            const egonet_records::EgonetLinkAnalysis& analysis = entry.second;
            egonet_report::printEgoIdentifier(identities[i], stream);
            stream << entry.first.toString();
            // Same rule as in the ego-alter file: this order has to follow the header prefixes,
            // starting with the Pearson correlation.
            for (const CRunningStatistics* statistics :
                 {&analysis.alterPearsonCorrelation, &analysis.alterCosineSimilarity, &analysis.alterEuclideanDistance,
                  &analysis.alterHammingDistance, &analysis.alterHammingDistanceNormalized})
                egonet_report::printStats(*statistics, stream);
            stream << velk::utils::endl;
        }
}

// Returns offsets into values in sorted order and leaves values itself unchanged. For {0.2, 0.9,
// 0.5} the result is {1, 2, 0} when descending and {0, 2, 1} when ascending. The results are not
// entries of positions, whose length alone is checked.
std::vector<int> createSortedIndices(const std::vector<float>& values, const std::vector<int>& positions,
                                     bool descending)
{
    if (values.size() != positions.size())
        throw kvr_exception("createSortedIndices() : values and indices are of different length");
    std::vector<int> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // The stable sort keeps equal values in their input order in both directions. The comparisons
    // must stay strict, because std::stable_sort requires that equal elements do not compare as
    // less.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const float x = values[static_cast<std::size_t>(a)];
        const float y = values[static_cast<std::size_t>(b)];
        return descending ? x > y : x < y;
    });
    return order;
}
