/*
 * Reads the parameters of the topic group report, ties them to a network and writes its main page.
 * parseParameters replaces the stored settings, init checks the node sets and builds the agent
 * mask and document categories for one network, and appendText prints the parameters, the
 * attribute statistics of the topic groups and the ranked agents and concepts. The node set and
 * graph lookups take their ids from the parsed settings, so parsing has to come before all of
 * them.
 */
#include "velk/reports/topic_group/velkreports_topic_group.h"

#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/reports/framework/report_writers.h"

using velk::utils::OutStream;

namespace {

// The children of `parent` with that name, in document order.
std::vector<const TiXmlElement*> tgrChildren(const TiXmlElement* parent, const char* name)
{
    std::vector<const TiXmlElement*> children;
    // Lets callers pass in an optional parameter unchecked: an absent one simply has no children.
    if (parent == nullptr) return children;
    for (const TiXmlElement* child = parent->FirstChildElement(name); child != nullptr;
         child = child->NextSiblingElement(name))
        children.push_back(child);
    return children;
}

velk::topic_group::DataGraphId tgrDataGraph(const TiXmlElement* element)
{
    // The transpose flag is only stored beside the graph id at this point, and counts as false
    // when the attribute is absent.
    return velk::topic_group::DataGraphId(velk::xml::parseMatrix(element),
                                          kvr::xml::getBinaryAttribute(element, "transpose", false));
}

void tgrGraphList(const TiXmlElement* list, velk::topic_group::DataGraphIds& ids)
{
    // Cleared even when the list is null, so a parameter that is now absent leaves no graphs from
    // an earlier parse.
    ids.clear();
    for (const TiXmlElement* child : tgrChildren(list, "graph")) ids.push_back(tgrDataGraph(child));
}

template <class C>
std::string tgrList(const C& container)
{
    return velk::utils::createCommaSeparatedString(container.begin(), container.end(), 10);
}

// Per column, the sum of its values. A topic group x agent or concept graph
// joins two node sets, so its in-degree is always the column sum, also when a
// square one with symmetric cells was read as undirected.
std::vector<float> tgrColumnSums(const velk::topic_group::Graph& graph)
{
    // With link values of 1 the sum is the number of topic groups a node belongs to. If one row
    // links to columns 0 and 2 and another to column 2, three columns give 1, 0, 2. A column
    // without links keeps its 0.
    std::vector<float> sums(static_cast<std::size_t>(graph.cols()), 0.0f);
    for (int row = 0; row < graph.rows(); ++row)
        for (auto it = graph.edgesBegin(row); it != graph.edgesEnd(row); ++it)
            sums[static_cast<std::size_t>(it.alter())] += it.value();
    return sums;
}

void tgrRow(OutStream& stream, const std::string& label, const std::string& value)
{
    stream << label << value;
    stream.endOfLine();
}

}  // namespace

// ---------------------------------------------------------------- categories

void CReportTopicGroup::DocumentConceptCategories::resize(unsigned n)
{
    // Gives each vector n zeros and drops what it held, so a document starts out in no category.
    for (std::vector<float>* v :
         {&abusive, &absolutist, &exclusive, &negation, &pronouns, &numbers, &newsMedia, &governmentActors})
        v->assign(n, 0.0f);
}

void CReportTopicGroup::DocumentConceptCategories::clear()
{
    // Swapping with a temporary vector gives the memory back, which the vector's own clear does
    // not promise. The lengths are 0 afterwards, so resize has to run before a document is indexed
    // again.
    for (std::vector<float>* v :
         {&abusive, &absolutist, &exclusive, &negation, &pronouns, &numbers, &newsMedia, &governmentActors})
        std::vector<float>().swap(*v);
}

// ---------------------------------------------------------------- set-up

CReportTopicGroup::CReportTopicGroup(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
    // Every value of a ranked table is shown, even when all are equal.
    printAllSameValueRow = false;
}

CReportTopicGroup::~CReportTopicGroup() = default;

void CReportTopicGroup::classifyDocuments(DocumentConceptCategories&) {}

void CReportTopicGroup::createOutputAttribute(const kvr::NodeSetID&, const std::string&, const std::vector<float>&)
{
}

void CReportTopicGroup::parseParameters()
{
    CReportRankedEntity::parseParameters();
    using kvr::xml::Attribute;

    // The id sets are filled by insert, so without this reset a second parse would add to the ids
    // of the first.
    dataScript = velk::topic_group::DataScript();
    topicGroupNodeIds.clear();
    agentOfInterestIds.clear();

    const TiXmlElement* topicGroup = getParameter("topicGroup", true);
    topicGroupNodesetId = Attribute(topicGroup, "nodesetId", true);
    for (const TiXmlElement* node : tgrChildren(topicGroup, "node")) topicGroupNodeIds.insert(Attribute(node, "id", false));

    const TiXmlElement* agents = getParameter("agentNodeset", true);
    dataScript.agentNodeset = velk::xml::parseNodeSet(agents);
    // The value 0 stands for actions of the agents and 1 for actions done to them, as the labels
    // in printParameters show. Only "active", in any letter case, gives 0; other text gives 1.
    actionsDoneToAgents = velk::isEqualNoCase(Attribute(agents, "type", false), "active") ? 0 : 1;
    for (const TiXmlElement* node : tgrChildren(agents, "node")) agentOfInterestIds.insert(Attribute(node, "id", false));

    // The parameters from here on are optional. Without this one the document node set id stays
    // blank, and findDocumentNodeset returns null.
    if (const TiXmlElement* documents = getParameter("documentNodeset", false)) {
        dataScript.documentNodeset = velk::xml::parseNodeSet(documents);
        for (const TiXmlElement* property : tgrChildren(documents, "referenceIndicatorProperty"))
            dataScript.referenceIndicatorProperties.insert(AttributeInfo(Attribute(property, "id", false)));
    }
    if (const TiXmlElement* concepts = getParameter("conceptNodesets", false))
        for (const TiXmlElement* nodeset : tgrChildren(concepts, "nodeset"))
            dataScript.conceptNodesets.insert(velk::xml::parseNodeSet(nodeset));
    if (const TiXmlElement* authorship = getParameter("authorshipGraph", false))
        dataScript.authorshipGraph = tgrDataGraph(authorship);
    tgrGraphList(getParameter("documentConceptGraphs", false), dataScript.documentConceptGraphs);
    tgrGraphList(getParameter("documentAgentGraphs", false), dataScript.documentAgentGraphs);
    tgrGraphList(getParameter("documentDocumentGraphs", false), dataScript.documentDocumentGraphs);
    tgrGraphList(getParameter("agentConceptGraphs", false), dataScript.agentConceptGraphs);
    tgrGraphList(getParameter("agentInteractionGraphs", false), dataScript.agentInteractionGraphs);
}

kvr::NodeSetID CReportTopicGroup::topicGroupNodesetKey() const
{
    // The type is left blank, so the node set is looked up by its id text, whatever its type.
    return kvr::NodeSetID(kvr::NodeSetType(), topicGroupNodesetId);
}

// Returns null both when no document node set was given and when the network lacks it, so neither
// is an error. The pointer leads into the network and is valid only while that node set stays in
// place.
const CNodeSet* CReportTopicGroup::findDocumentNodeset(CNetCache& cache) const
{
    // An absent parameter leaves an id without text or type, which as a
    // pattern would match any node set.
    if (!dataScript.documentNodeset.checkValid(false)) return nullptr;
    const Network& network = cache.net();
    const auto found = network.getNodeSet(dataScript.documentNodeset, false);
    return found == network.nodeSets.end() ? nullptr : &*found;
}

// Never returns the end iterator: a blank id is treated as not found, and both cases throw.
// Callers can use the result without a test.
CReport::Network::NodeSetsConstIterator CReportTopicGroup::getAgentNodeset(CNetCache& cache) const
{
    const Network& network = cache.net();
    const auto found = dataScript.agentNodeset.checkValid(false) ? network.getNodeSet(dataScript.agentNodeset, false)
                                                                 : network.nodeSets.end();
    if (found == network.nodeSets.end()) throw kvr_exception("Topic group nodeset does not exist in the network.");
    return found;
}

CReport::Network::GraphsConstIterator CReportTopicGroup::getTopicGroupAgentGraph(CNetCache& cache) const
{
    // Rows are topic groups and columns are agents. The graph's own name is left blank, so it is
    // the pair of node sets that identifies it.
    return velk::utils::getGraph(cache.net(), kvr::GraphID(topicGroupNodesetKey(), dataScript.agentNodeset, ""),
                                 true);
}

CReport::Network::GraphsConstIterator CReportTopicGroup::getTopicGroupConceptGraph(CNetCache& cache,
                                                                                   const kvr::NodeSetID& concepts) const
{
    return velk::utils::getGraph(cache.net(), kvr::GraphID(topicGroupNodesetKey(), concepts, ""), true);
}

// Prepares the report for one network and rebuilds its results from scratch, so it can run again
// for the next. A missing topic group or agent node set throws, while missing documents only leave
// the categories empty.
void CReportTopicGroup::init(CNetCache& cache)
{
    CReportRankedEntity::init(cache);
    // The result is dropped; the call is made so that a missing topic group node set throws before
    // other work is done.
    velk::utils::getNodeset(cache.net(), topicGroupNodesetKey(), true);
    const auto agents = getAgentNodeset(cache);

    // Holds one flag per agent of this network. An id the network does not know has a negative
    // index and is skipped: agents a, b, c with the ids b and x give false, true, false.
    agentOfInterestMask.assign(agents->nodeIds.size(), false);
    for (const std::string& id : agentOfInterestIds) {
        const int index = agents->nodeIndex(id);
        if (index >= 0) agentOfInterestMask[static_cast<std::size_t>(index)] = true;
    }

    // The categories belong to this network's documents only.
    categories.clear();
    const CNodeSet* documents = findDocumentNodeset(cache);
    if (documents == nullptr) return;
    // Has to come before classifyDocuments, which receives vectors that already have one slot per
    // document.
    categories.resize(static_cast<unsigned>(documents->nodeIds.size()));
    classifyDocuments(categories);
    if (!createOutputAttributes) return;
    const kvr::NodeSetID& id = documents->id;
    createOutputAttribute(id, "Category-Absolutist", categories.absolutist);
    createOutputAttribute(id, "Category-Abusive", categories.abusive);
    createOutputAttribute(id, "Category-Exclusive", categories.exclusive);
    createOutputAttribute(id, "Category-Govt", categories.governmentActors);
    createOutputAttribute(id, "Category-Negation", categories.negation);
    createOutputAttribute(id, "Category-NewsMedia", categories.newsMedia);
    createOutputAttribute(id, "Category-Numbers", categories.numbers);
    createOutputAttribute(id, "Category-Pronouns", categories.pronouns);
}

// ---------------------------------------------------------------- pages

void CReportTopicGroup::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.setIndent(1);
    printParameters(cache, stream);
    printTopicGroupSummary(cache, stream);
    printTopicGroupNodeSummary(cache, stream);
    stream.setIndent(0);
    appendFooter(stream);
}

void CReportTopicGroup::printParameters(CNetCache&, OutStream& stream)
{
    velk::reports::start_section section("Parameters", stream);
    stream.columns("30 30");
    tgrRow(stream, "Author nodeset", dataScript.agentNodeset.toString());
    tgrRow(stream, "Document nodeset", dataScript.documentNodeset.toString());
    tgrRow(stream, "Concept nodesets", tgrList(dataScript.conceptNodesets));
    tgrRow(stream, "Topic group nodeset", topicGroupNodesetId);
    tgrRow(stream, "Topic group nodes", tgrList(topicGroupNodeIds));
    tgrRow(stream, "Document Authorship network:", dataScript.authorshipGraph.graphId.toString());
    tgrRow(stream, "Document x Concept Networks:", tgrList(dataScript.documentConceptGraphs));
    tgrRow(stream, "Author Interaction Networks:", tgrList(dataScript.agentInteractionGraphs));
    tgrRow(stream, "Agent x Document Networks:", tgrList(dataScript.documentAgentGraphs));
    tgrRow(stream, "Document x Document Networks:", tgrList(dataScript.documentDocumentGraphs));
    if (!agentOfInterestIds.empty())
        tgrRow(stream, actionsDoneToAgents == 1 ? "Analyzing actions done to agents:" : "Analyzing actions of agents:",
               tgrList(agentOfInterestIds));
}

void CReportTopicGroup::printTopicGroupSummary(CNetCache& cache, OutStream& stream)
{
    const auto topics = velk::utils::getNodeset(cache.net(), topicGroupNodesetKey(), true);
    // The two vectors run in step: index i means the same attribute in both.
    std::vector<std::string> names;
    std::vector<CRunningStatistics> statistics;
    for (const auto& attribute : topics->nodeAttributes) {
        names.push_back(attribute.first.name);
        // Added before the type test, so an attribute that is not numeric keeps its row, with N/A
        // for the extremes and 0 for the mean and deviation.
        statistics.emplace_back();
        const CNodeAttributeValues& values = attribute.second;
        if (values.type != CData::NUMBER) continue;
        const int nodes = static_cast<int>(topics->nodeIds.size());
        for (int node = 0; node < nodes; ++node) {
            float value = 0;
            // A node without a value is left out and not counted as 0. For 2, missing and 4 the
            // count is 2, the sum 6 and the sum of squares 20, so the mean is 3 and the deviation
            // the root of 20 / 2 - 9, which is 1.
            if (values.hasValue(node) && values.getNumberValue(node, value)) statistics.back() += value;
        }
    }

    {
        velk::reports::start_section section("Topic Group Summary", stream);
        stream.printParagraph(OutStream::Paragraph(
            80, "The table below shows summary statistics for the computed topic groups. This information is also "
                "available in the Topic Group nodeset in the input meta-network."));
        velk::reports::Table table(stream, "30 10 10 10 10", velk::reports::MEASURES_RANKED);
        // The mean comes before the extremes in this table, unlike in StatisticsTable, and the
        // cells below are written in that order.
        table.printTitles({"Statistic", "Mean", "Min", "Max", "Std.dev"});
        for (std::size_t i = 0; i < names.size(); ++i) {
            const CRunningStatistics& s = statistics[i];
            stream << names[i];
            const int n = static_cast<int>(s.count);
            const double mean = n == 0 ? 0.0 : s.sum / s.count;
            stream << mean;
            if (n == 0) {
                stream << "N/A" << "N/A";
            } else {
                stream << s.min << s.max;
            }
            const double variance = n == 0 ? 0.0 : s.sumOfSquares / n - mean * mean;
            stream << std::sqrt(variance > 0 ? variance : 0.0);
            stream.endOfLine();
        }
    }
    if (!topicGroupNodeIds.empty()) printSelectedTopicGroups(cache, stream);
}

void CReportTopicGroup::printSelectedTopicGroups(CNetCache& cache, OutStream& stream)
{
    const auto topics = velk::utils::getNodeset(cache.net(), topicGroupNodesetKey(), true);
    velk::reports::start_section section("Selected Topic Groups", stream);
    stream.printParagraph(OutStream::Paragraph(80, "The table below shows information for selected topic groups. "
                                                   "Click on a topic group name for a detailed analysis."));
    // Starts without columns because their number depends on the network: one for the group name
    // and one for each attribute of the node set.
    velk::reports::Table table(stream, "", velk::reports::MEASURES_RANKED);
    std::vector<std::string> titles{"Topic Group"};
    stream.addColumn(OutStream::Column("", 10));
    for (const auto& attribute : topics->nodeAttributes) {
        stream.addColumn(OutStream::Column("", 10));
        titles.push_back(attribute.first.name);
    }
    table.printTitles(titles);
    for (const std::string& id : topicGroupNodeIds) {
        const int node = topics->nodeIndex(id);
        // An id the network does not have gets neither a row nor a page.
        if (node < 0) continue;
        {
            // The block ends the page before the attribute cells are written, so the detailed
            // analysis goes to the page's own stream and the row to the main one. The network id
            // in the page name keeps the same group of two networks apart: network n1 and group 3
            // give n1-topic-group-3.
            velk::reports::child_page page(*this, "Topic Group " + id, cache.net().id + "-topic-group-" + id, stream);
            printTopicGroupAnalysis(cache, id, page.getStream());
        }
        for (const auto& attribute : topics->nodeAttributes) {
            const CNodeAttributeValues& values = attribute.second;
            float value = 0;
            // A missing or non-numeric value still takes up a cell, so the later ones stay under
            // their titles.
            if (values.type == CData::NUMBER && values.hasValue(node) && values.getNumberValue(node, value))
                stream.printDecimal(value);
            else
                stream << "";
        }
        stream.endOfLine();
    }
}

// Ranks the agents, and then the nodes of each concept node set, by their topic groups. The
// numbers are column sums computed beforehand and handed to printRankedMeasure as node values.
// Both kinds of graph have topic groups as rows, so there is one sum per agent or concept.
void CReportTopicGroup::printTopicGroupNodeSummary(CNetCache& cache, OutStream& stream)
{
    const auto membership = getTopicGroupAgentGraph(cache);
    const auto agents = getAgentNodeset(cache);
    {
        MeasureValue value(agents->id);
        value.nodeLevel = tgrColumnSums(*membership);
        // The key names the degree measure of this graph, but the ranked numbers are the column
        // sums set above.
        const MeasureKey key(velk::Measure("degree", membership->id));
        printRankedMeasure("Agents in the most Distinct Topic Groups",
                           "This lists the agents that are in the most distinct topic groups.", true, true, cache,
                           value, key, stream);
        stream.decrementIndent(1);
    }
    for (const kvr::NodeSetID& concepts : dataScript.conceptNodesets) {
        const auto graph = getTopicGroupConceptGraph(cache, concepts);
        // The node set is found through the graph's own target id and not the configured one, so
        // the sums are paired with the node set that the columns stand for.
        const auto nodeset = velk::utils::getNodeset(cache.net(), graph->id.type.target, true);
        MeasureValue value(nodeset->id);
        value.nodeLevel = tgrColumnSums(*graph);
        const MeasureKey key(velk::Measure("degree", graph->id));
        const std::string name = concepts.toString();
        printRankedMeasure(name + " in the most Distinct Topic Groups",
                           "This lists the " + name + " that are in the most distinct topic groups.", true, true, cache,
                           value, key, stream);
        stream.decrementIndent(1);
    }
}
