/*
 * Counts the part-of-speech tags of the concepts in each semantic network and reports the counts
 * with density, entropy, concentration and a block model. init(cache) appends one Measure per
 * network, and close() appends the intersection and then the union; the printing methods find
 * their entries by that order. printForm picks a single, comparison or multi-network layout from
 * the number of networks and selected sources. On request, the tags are also turned into a node
 * set with graphs linking it to the other node sets.
 */
#include "velk/reports/text/velkreports_part_of_speech.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/value_statistics.h"
#include "kelvra/model/sparse_matrix_eigen.h"
#include "kelvra/netops/attribute_edge_partition.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/ranking.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/attributes/attributes.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/report_formatting.h"

using velk::utils::OutStream;

namespace {

void posParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

// The tag's count in one measure, 0 when it has none.
int posCount(const CReportPartOfSpeech::Measure& measure, const std::string& tag)
{
    // Uses find, since the measure is constant and a lookup must not add the tag.
    const auto found = measure.partOfSpeechCounts.find(tag);
    return found == measure.partOfSpeechCounts.end() ? 0 : found->second;
}

// Mean, population deviation, minimum and maximum of a list (all 0 for an
// empty one).
struct PosStatistics {
    double mean = 0;
    double deviation = 0;
    double minimum = 0;
    double maximum = 0;

    explicit PosStatistics(const std::vector<double>& values)
    {
        // Leaves all four values at 0 and avoids both front() on an empty list and a division by
        // zero.
        if (values.empty()) return;
        double sum = 0;
        double squares = 0;
        minimum = maximum = values.front();
        for (const double v : values) {
            sum += v;
            squares += v * v;
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        }
        const double n = static_cast<double>(values.size());
        mean = sum / n;
        // Divides by n, not n - 1: values 2, 4 and 6 give mean 4, mean of squares 18.67 and
        // deviation 1.63. The bound of 0 catches tiny negative differences caused by rounding.
        deviation = std::sqrt(std::max(0.0, squares / n - mean * mean));
    }
};

// Sparse product helpers over the engine's float store.
bool posMultiply(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b, SparseMatrixT<float>& out)
{
    matrix::EigenSparse<float> ea;
    matrix::EigenSparse<float> eb;
    matrix::EigenSparse<float> ec;
    sparse_matrix::toEigen(a, ea);
    sparse_matrix::toEigen(b, eb);
    if (!matrix::eigen_multiply(1.0f, ea, eb, ec)) return false;
    sparse_matrix::fromEigen(ec, out);
    return true;
}

// Like posMultiply, but with the first factor transposed, so the rows of a and b have to
// correspond.
bool posMultiplyTransposed(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b,
                           SparseMatrixT<float>& out)
{
    matrix::EigenSparse<float> ea;
    matrix::EigenSparse<float> eb;
    matrix::EigenSparse<float> ec;
    sparse_matrix::toEigen(a, ea);
    sparse_matrix::toEigen(b, eb);
    if (!matrix::eigen_multiply_transpose1(ea, eb, ec)) return false;
    sparse_matrix::fromEigen(ec, out);
    return true;
}

}  // namespace

namespace velk {
namespace reports {
namespace part_of_speech {

// Writes four cells and leaves the line open; the caller adds the intersection and union cells and
// ends the row.
void printPercentChange(const std::string& label, float a, float b, OutStream& stream)
{
    stream << label << a << b << velk::reports::getPercentChange<float>(a, b, false);
}

}  // namespace part_of_speech
}  // namespace reports
}  // namespace velk

// ---------------------------------------------------------------- ranked table data

int CReportPartOfSpeech::RankedTableData::getNumberOfRows() const
{
    // Columns can differ in length, so the longest one sets the number of table rows.
    std::size_t rows = 0;
    for (const auto& column : columns) rows = std::max(rows, column.second.size());
    return static_cast<int>(rows);
}

// Nodes are expected in rank order, best first, because the limit keeps the earliest ones and
// ignores the rest.
void CReportPartOfSpeech::RankedTableData::add(const std::string& tag, int node)
{
    std::vector<std::int32_t>& column = columns[tag];
    // The cast by way of an unsigned type turns a negative maxRows into a huge limit: -1 becomes
    // 4294967295, which in practice means no limit.
    if (column.size() < static_cast<std::size_t>(static_cast<std::uint32_t>(maxRows))) column.push_back(node);
}

// ---------------------------------------------------------------- construction

CReportPartOfSpeech::CReportPartOfSpeech(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportLorvane(measureScript_, velkScript_), posNodesetId(kvr::NodeSetType("resource"), "POS")
{
    // Descriptions, tag order and column indices are filled here, before any method can use them.
    initializePartOfSpeechMap();
}

CReportPartOfSpeech::~CReportPartOfSpeech() = default;

void CReportPartOfSpeech::initializePartOfSpeechMap()
{
    // The tags are in lower case because getPartsOfSpeech lowers the attribute values before they
    // are looked up here.
    static const std::pair<const char*, const char*> table[] = {
        {"cc", "Coordinating conjunction"},
        {"cd", "Cardinal number"},
        {"dt", "Determiner"},
        {"ex", "Existential there"},
        {"fw", "Foreign word"},
        {"in", "Preposition or subordinating conjunction"},
        {"jj", "Adjective"},
        {"jjr", "Adjective, comparative"},
        {"jjs", "Adjective, superlative"},
        {"ls", "List item marker"},
        {"md", "Modal"},
        {"nn", "Noun, singular or mass"},
        {"nnp", "Proper noun, singular"},
        {"nnps", "Proper noun, plural"},
        {"nns", "Noun, plural"},
        {"pdt", "Predeterminer"},
        {"pos", "Possessive ending"},
        {"prp", "Personal pronoun"},
        {"prp$", "Possessive pronoun"},
        {"rb", "Adverb"},
        {"rbr", "Adverb, comparative"},
        {"rbs", "Adverb, superlative"},
        {"rp", "Particle"},
        {"sym", "Symbol"},
        {"to", "to"},
        {"uh", "Interjection"},
        {"vb", "Verb, base form"},
        {"vbd", "Verb, past tense"},
        {"vbg", "Verb, gerund or present participle"},
        {"vbn", "Verb, past participle"},
        {"vbp", "Verb, non-3rd person singular present"},
        {"vbz", "Verb, 3rd person singular present"},
        {"wdt", "Wh-determiner"},
        {"wp", "Wh-pronoun"},
        {"wp$", "Possessive wh-pronoun"},
        {"wrb", "Wh-adverb"},
    };
    descriptions.clear();
    for (const auto& entry : table) descriptions[entry.first] = entry.second;
    // The map's byte order is the table order.
    partsOfSpeech.clear();
    indices.clear();
    // Gives each tag its position in partsOfSpeech, so cc is 0, cd is 1 and dt is 2. These
    // positions are the columns of the concept x POS graph and the nodes of a newly created POS
    // node set, so the two structures have to be filled together.
    for (const auto& entry : descriptions) {
        indices[entry.first] = static_cast<std::int32_t>(partsOfSpeech.size());
        partsOfSpeech.push_back(entry.first);
    }
}

// ---------------------------------------------------------------- parameters and life cycle

void CReportPartOfSpeech::parseParameters()
{
    CReportLorvane::parseParameters();
    if (const TiXmlElement* attribute = getParameter("partOfSpeechAttribute", false))
        partOfSpeechAttribute = kvr::xml::Attribute(attribute, "id", false);
    // The element only has to be present; no value is read from it.
    if (getParameter("returnPartsOfSpeechNetwork", false) != nullptr) returnPartsOfSpeechNetwork = true;
}

// Called once per network; the base call has to come first because it loads currentNetwork.
void CReportPartOfSpeech::init(CNetCache& cache)
{
    CReportLorvane::init(cache);
    Measure measure;
    computeMeasure(currentNetwork, measure);
    // Appended in order of arrival, so measures[i] belongs to network i until close() adds its two
    // entries.
    measures.push_back(std::move(measure));
    // Comes last because it adds node sets and graphs to currentNetwork. The measure above and the
    // union built by the base call have already been taken from the network without them.
    returnPartsOfSpeechNetworks(currentNetwork);
}

// With source analysis the selected texts found in the union are counted, otherwise the networks.
int CReportPartOfSpeech::getFormCount() const
{
    return sourceAnalysis ? getSourceAnalysisCount() : getNumberOfNetworks();
}

// Chooses the layout from two counts. Two selected texts in one network give count 2 and networks
// 1, hence the single form; the same two texts spread over five networks give the multi-network
// form, as does any count from 3 up.
void CReportPartOfSpeech::printForm(OutStream& stream)
{
    // The comparison form reads entries 0 to 3 as two networks, the
    // intersection and the union: it is printed only when exactly two
    // networks were appended, whatever the source count says.
    const int count = getFormCount();
    const int networks = getNumberOfNetworks();
    if (count >= 3 || (count == 2 && networks > 2))
        printMultiReport(stream);
    else if (count == 2 && networks == 2)
        printComparisonReport(stream);
    else
        printReport(stream);
}

void CReportPartOfSpeech::close()
{
    // Derives the frequency totals from the finished union and intersection networks before they
    // are measured here.
    CReportLorvane::close();
    // The order is fixed: with k networks, the intersection becomes entry k and the union entry k
    // + 1. The comparison and multi-network tables index measures that way.
    Measure intersection;
    computeMeasure(intersectNetwork, intersection);
    measures.push_back(std::move(intersection));
    Measure all;
    computeMeasure(unionNetwork, all);
    measures.push_back(std::move(all));

    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
            case kvr::TEXT:
                printForm(textStream);
                break;
            case kvr::HTML:
                printForm(htmlStream);
                break;
            case kvr::CSV:
                // Looks only at the form count. A count of 1 saves the concept x POS graph; any
                // other count, two networks included, writes the multi-network table.
                if (getFormCount() == 1)
                    printReportCsv();
                else
                    printMultiReportCsv();
                break;
            case kvr::DYNETML:
                addOutputNetwork(static_cast<const Network&>(unionNetwork));
                break;
            default:
                break;
        }
    }
    // CReportLorvane::close does not call this one, so it is called here, after all output has
    // been printed.
    CReport::close();
}

// ---------------------------------------------------------------- tags

void CReportPartOfSpeech::getPartsOfSpeech(const std::string& value, std::vector<std::string>& out) const
{
    std::vector<std::string> parts;
    kvr::graphparse::tokenize(kvr::util::toLower(value), "_ ,", parts);
    out.insert(out.end(), parts.begin(), parts.end());
}

// Collects the tags from all values of the attribute on concept i. A concept without the attribute
// gives an empty list.
std::vector<std::string> CReportPartOfSpeech::getPartsOfSpeech(const CNodeSet& concepts, int i) const
{
    std::vector<std::string> tags;
    std::vector<std::string> values;
    if (!velk::attributes::getValues(concepts, i, partOfSpeechAttribute, values)) return tags;
    for (const std::string& value : values) getPartsOfSpeech(value, tags);
    return tags;
}

// A tag that is not in the table is shown as itself, so unknown tags remain readable in the
// report.
std::string CReportPartOfSpeech::getDescription(const std::string& tag) const
{
    const auto found = descriptions.find(tag);
    return found == descriptions.end() ? tag : found->second;
}

// ---------------------------------------------------------------- measures

void CReportPartOfSpeech::computeMeasurePartOfSpeechDistribution(const CNodeSet& concepts,
                                                                 Measure& measure) const
{
    // Every tag of a concept is counted, so a concept tagged nn and vb raises both counts, and the
    // counts can add up to more than the number of concepts. Tags outside the table are counted
    // too.
    measure.partOfSpeechCounts.clear();
    const int count = static_cast<int>(concepts.nodeIds.size());
    for (int i = 0; i < count; ++i)
        for (const std::string& tag : getPartsOfSpeech(concepts, i)) ++measure.partOfSpeechCounts[tag];
}

// Groups the concepts by their part-of-speech attribute and measures how densely the groups are
// linked. On each early return the block model stays as the caller left it, which is why
// computeMeasure resets it beforehand.
void CReportPartOfSpeech::computeMeasureBlockModel(SemanticNetwork& view, Measure& measure) const
{
    if (partOfSpeechAttribute.empty()) return;
    const auto graph = view.getSemanticNetwork();
    std::int64_t edges = 0;
    std::int64_t selfLoops = 0;
    // edgeCount also fills the two variables, but only its result is used: a network without links
    // has no block model.
    if (kvr::graphmeasures::edgeCount(*graph, edges, selfLoops) == 0) return;
    const auto concepts = view.getConcepts();
    kvr::graphalgs::Partition partition;
    velk::utils::AttributeEdgePartition<Network>().createAttributePartition(*concepts, partOfSpeechAttribute,
                                                                            partition);
    if (concepts->nodeIds.empty()) return;
    measure.blockModel.name = partition.name;
    // Rows and columns use the same partition, so each block describes the links from one group to
    // another or within one group. Both have to be set before compute runs.
    measure.blockModel.rowPartition = partition;
    measure.blockModel.columnPartition = partition;
    measure.blockModel.compute(*graph);
}

// Fills all fields of the measure for one network; the view needs a concept node set and a
// semantic network. The tag counts come before the entropy and the index, which are both derived
// from them.
void CReportPartOfSpeech::computeMeasure(SemanticNetwork& view, Measure& measure) const
{
    const auto concepts = view.getConcepts();
    measure.numberOfConcepts = static_cast<std::int32_t>(concepts->nodeIds.size());
    double edges = 0;
    double maximum = 0;
    measure.density =
        static_cast<float>(kvr::graphmeasures::density(*view.getSemanticNetwork(), edges, maximum));
    computeMeasurePartOfSpeechDistribution(*concepts, measure);
    // A measure filled before keeps no block model of another network.
    measure.blockModel = CBlockModel();
    // Counts 2, 1 and 1 scale to 0.5, 0.25 and 0.25. The entropy is then 1.5 bits and the index,
    // the sum of the squares, is 0.375. Evenly spread tags raise the entropy and lower the index.
    std::vector<float> distribution;
    for (const auto& entry : measure.partOfSpeechCounts)
        distribution.push_back(static_cast<float>(entry.second));
    kvr::measures::utils::createProbabilityDistribution(distribution);
    measure.entropy =
        static_cast<float>(kvr::measures::shannonEntropy(distribution.begin(), distribution.end()));
    measure.herfindahlHirshmanIndex =
        static_cast<float>(kvr::measures::herfindahlHirshmanIndex(distribution.begin(), distribution.end()));
    computeMeasureBlockModel(view, measure);
}

// ---------------------------------------------------------------- networks

void CReportPartOfSpeech::createConceptPosGraph(SemanticNetwork& view, Graph& graph) const
{
    const auto concepts = view.getConcepts();
    const int count = static_cast<int>(concepts->nodeIds.size());
    // A "POS" node set the network brings is taken as it is: its nodes are
    // the columns, and a tag links to the node of that id, so that the graph
    // fits the node set whatever its size. Otherwise the table's tags.
    const std::map<kvr::string_lowercase, std::int32_t>* columns = &indices;
    std::map<kvr::string_lowercase, std::int32_t> given;
    int width = static_cast<int>(partsOfSpeech.size());
    const auto posNodes = view.getNodeSet(posNodesetId, false);
    if (posNodes != view.nodeSets.end() && !posNodes->nodeIds.empty()) {
        width = static_cast<int>(posNodes->nodeIds.size());
        // If an id occurs twice, emplace keeps the first position.
        for (int j = 0; j < width; ++j) given.emplace(posNodes->nodeIds[static_cast<std::size_t>(j)], j);
        columns = &given;
    }
    graph.resize(count, width, 0.0);
    graph.clearEdges();
    for (int i = 0; i < count; ++i)
        for (const std::string& tag : getPartsOfSpeech(*concepts, i)) {
            const auto found = columns->find(tag);
            // A tag without a column is left out. The weight is set, not added up, so a tag
            // repeated on one concept still gives 1.
            if (found != columns->end()) graph.setEdge(i, found->second, 1.0f);
        }
}

// Returns a POS node set that already has nodes unchanged, in line with createConceptPosGraph,
// which then takes its columns from those nodes.
CReportPartOfSpeech::NodeSetsIterator CReportPartOfSpeech::getOrCreatePartOfSpeechNodeset(
    SemanticNetwork& view) const
{
    const NodeSetsIterator nodes = velk::utils::getOrCreateNodeset(posNodesetId, view);
    if (!nodes->nodeIds.empty()) return nodes;
    view.appendNodes(nodes, static_cast<int>(partsOfSpeech.size()));
    for (std::size_t j = 0; j < partsOfSpeech.size(); ++j) {
        // Nodes follow the order of partsOfSpeech, so node j matches column j of the concept x POS
        // graph. The id is the tag and the title its description.
        nodes->setNodeId(static_cast<int>(j), partsOfSpeech[j]);
        nodes->setNodeTitle(static_cast<int>(j), getDescription(partsOfSpeech[j]));
    }
    return nodes;
}

// Multiplies an X x concept graph by the concept x POS graph to get X x POS. Each cell sums the
// weights over the concepts with that tag: an author linked with 3 and 2 to two concepts tagged vb
// gets 5 for vb.
CReportPartOfSpeech::GraphsIterator CReportPartOfSpeech::createPartOfSpeechGraph(SemanticNetwork& view,
                                                                                 const Graph& conceptPos,
                                                                                 GraphsIterator graph) const
{
    // The columns of the graph have to be concepts, or the product would pair them with the wrong
    // rows of conceptPos.
    if (graph->id.type.target.id != view.getConceptId().id)
        throw kvr_exception("Input network must have Concept as its target nodeset.");
    getOrCreatePartOfSpeechNodeset(view);
    const kvr::GraphID id(graph->id.type.source, posNodesetId, "");
    const GraphsIterator target = velk::utils::getOrCreateGraph(id, view);
    SparseMatrixT<float>& store = *target;
    // A target that already has links receives the product on top of them, so several X x concept
    // graphs for the same X add up in one graph. If the multiplication fails, the earlier links
    // stay as they are.
    if (store.edges.nonZeros() > 0) {
        Graph product;
        if (posMultiply(*graph, conceptPos, product))
            kvr::graphalgs::unionGraph(product, kvr::graphalgs::UNION_SUM, *target);
    } else {
        posMultiply(*graph, conceptPos, store);
    }
    return target;
}

// Returns an existing nodeset x POS graph untouched. Otherwise it folds every graph from this node
// set to the concepts into one new graph, and returns end() if there is none.
CReportPartOfSpeech::GraphsIterator CReportPartOfSpeech::getOrCreatePartOfSpeechGraph(
    SemanticNetwork& view, const Graph& conceptPos, const kvr::NodeSetID& nodeset) const
{
    const GraphsIterator existing = view.getGraph(kvr::GraphID(nodeset, posNodesetId, ""), false);
    if (existing != view.graphs.end()) return existing;
    const kvr::GraphType pattern(nodeset, view.getConceptId());
    GraphsIterator last = view.graphs.end();
    // Graphs added on the way go to the end of the list and are of type
    // X x POS, so the walk never takes them.
    for (GraphsIterator graph = view.graphs.begin(); graph != view.graphs.end(); ++graph)
        if (graph->id.type.isA(pattern)) last = createPartOfSpeechGraph(view, conceptPos, graph);
    return last;
}

// Adds the POS node set and its graphs to the view and hands the result over as an output network.
// The view is changed in place, so anything that has to see it without these graphs must be
// computed before.
void CReportPartOfSpeech::returnPartsOfSpeechNetworks(SemanticNetwork& view)
{
    if (!returnPartsOfSpeechNetwork) return;
    // Created before the matrix, so that the columns are taken from the node set that the graphs
    // will refer to.
    getOrCreatePartOfSpeechNodeset(view);
    Graph conceptPos;
    createConceptPosGraph(view, conceptPos);
    const kvr::GraphID conceptPosId(view.getConceptId(), posNodesetId, "");
    // A concept x POS graph that the network already has is kept; the products below still use the
    // freshly built matrix.
    if (view.getGraph(conceptPosId, false) == view.graphs.end()) view.addGraph(conceptPosId, conceptPos);

    // The ids are copied first, so that the loop adding graphs does not walk the node sets of a
    // view it is changing.
    std::vector<kvr::NodeSetID> others;
    for (const CNodeSet& nodes : view.nodeSets)
        if (nodes.id.id != view.getConceptId().id) others.push_back(nodes.id);
    for (const kvr::NodeSetID& other : others) getOrCreatePartOfSpeechGraph(view, conceptPos, other);

    const GraphsIterator posPos =
        velk::utils::getOrCreateGraph(kvr::GraphID(posNodesetId, posNodesetId, ""), view);
    Graph semanticByPos;
    // Computes the transposed tag matrix times the semantic network times the tag matrix. A link
    // of weight 2 from a concept tagged jj to one tagged nn adds 2 to the cell jj, nn. A concept
    // with several tags contributes to each of them.
    if (posMultiply(*view.getSemanticNetwork(), conceptPos, semanticByPos))
        posMultiplyTransposed(conceptPos, semanticByPos, *posPos);
    addOutputNetwork(static_cast<const Network&>(view));
}

// ---------------------------------------------------------------- single form

void CReportPartOfSpeech::printReport(OutStream& stream)
{
    const std::vector<std::string>& ids = unionNetwork.networkIds;
    appendTitle(velk::utils::createCommaSeparatedString(ids.cbegin(), ids.cend(), 10), stream);
    stream.incrementIndent(1);
    printParameters(stream);
    printMeasures(stream);
    if (!measures.empty()) printBlockModel(measures.front(), stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

// Shared by all three report forms, which print it right after the title.
void CReportPartOfSpeech::printParameters(OutStream& stream)
{
    posParagraph(stream, "The attribute used to determine concept frequency is: " + frequencyAttributeId);
    stream.endOfLine();
    posParagraph(stream,
                 "The attribute used to determine concept part of speech is: " + partOfSpeechAttribute);
    stream.endOfLine();
    posParagraph(
        stream,
        "Given a semantic network output from Lorvane, this analyzes the parts of speech for concepts.");
    stream.endOfLine();
}

void CReportPartOfSpeech::printMeasures(OutStream& stream)
{
    if (measures.empty()) return;
    const Measure& measure = measures.front();
    stream.clearColumns();
    stream.printTitle(OutStream::Title("General Statistics", 1));
    stream.endOfLine();
    stream.incrementIndent(1);
    stream.columns("20 20");
    stream << "Number of concepts" << static_cast<int>(measure.numberOfConcepts) << velk::utils::endl;
    stream << "Density" << measure.density << velk::utils::endl;
    // With no tags, the distribution, the chart and the ranked tables would all be empty, so the
    // method stops here after restoring the indent.
    if (measure.partOfSpeechCounts.empty()) {
        stream.endOfLine();
        stream.clearColumns();
        posParagraph(stream, "No parts of speech were found for any concepts.");
        stream.endOfLine();
        stream.decrementIndent(1);
        return;
    }
    stream.printTitle(OutStream::Title("Part of Speech Distribution", 2));
    stream.endOfLine();
    std::vector<double> counts;
    for (const auto& entry : measure.partOfSpeechCounts) {
        stream << getDescription(entry.first) << static_cast<int>(entry.second) << velk::utils::endl;
        counts.push_back(static_cast<double>(entry.second));
    }
    // The statistics run over the tags that occur, not over the whole table, so the minimum is at
    // least 1. With nn 6 and vb 2 the minimum is 2, the maximum 6, the mean 4 and the deviation 2.
    const PosStatistics statistics(counts);
    stream.endOfLine();
    stream.printTitle(OutStream::Title("Distribution Statistics", 2));
    stream.endOfLine();
    stream << "Minimum" << static_cast<int>(statistics.minimum) << velk::utils::endl;
    stream << "Maximum" << static_cast<int>(statistics.maximum) << velk::utils::endl;
    stream << "Mean" << statistics.mean << velk::utils::endl;
    stream << "Stddev" << statistics.deviation << velk::utils::endl;
    stream << "Entropy" << measure.entropy << velk::utils::endl;
    stream << "Herfindahl-Hirshman Index" << measure.herfindahlHirshmanIndex << velk::utils::endl;
    stream.decrementIndent(1);

    printPartOfSpeechFrequencyDistribution(measure, stream);
    // The three tables rank the concepts of firstNetwork, the network that measures.front() was
    // computed from.
    printMostFrequentConceptsTable(firstNetwork, stream);
    printMeasureTable(
        firstNetwork, velk::Measure("totalDegreeCentrality", firstNetwork.getSemanticNetworkId()),
        "Total degree centrality for parts of speech",
        "The concepts that have the highest degree centrality are listed according to part of speech.",
        stream);
    printMeasureTable(
        firstNetwork, velk::Measure("betweennessCentrality", firstNetwork.getSemanticNetworkId()),
        "Betweenness centrality for parts of speech",
        "The concepts that have the highest betweenness centrality are listed according to part of "
        "speech.",
        stream);
}

void CReportPartOfSpeech::printPartOfSpeechFrequencyDistribution(const Measure& measure, OutStream& stream)
{
    std::vector<std::string> names;
    std::vector<float> values;
    // Names and values are filled side by side, so position i of both describes the same bar.
    for (const auto& entry : measure.partOfSpeechCounts) {
        names.push_back(getDescription(entry.first));
        values.push_back(static_cast<float>(entry.second));
    }
    stream.clearColumns();
    // The chart is for HTML only; other streams get just the line end, as the counts were already
    // printed as text.
    if (stream.isHtml()) {
        stream.printTitle(OutStream::Title("Part of speech distribution", 1));
        stream.endOfLine();
        velk::reports::BarChartParameters parameters;
        parameters.xAxisTitle = "Part of speech";
        parameters.yAxisTitle = "Number of concepts";
        parameters.width = 800;
        parameters.height = 400;
        parameters.fileName = getReport().fileName + "-part-of-speech-bar-chart.png";
        createHtmlBarChart(velk::reports::CategoryDataset(names, values), parameters, stream);
    }
    stream.endOfLine();
}

// ---------------------------------------------------------------- ranked tables

void CReportPartOfSpeech::printMostFrequentConceptsTable(const SemanticNetwork& view, OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Most frequent parts of speech", 1));
    stream.endOfLine();
    posParagraph(
        stream,
        "The concepts that appeared the most often in the text are listed according to part of speech.");
    RankedTableData table;
    // Sorts by the frequency attribute stored on the concepts, not by a value computed here.
    createFrequencyTableColumnData(view.getConcepts(), table);
    printRankedTable(view.getConcepts(), table, stream);
}

void CReportPartOfSpeech::createFrequencyTableColumnData(NodeSetsConstIterator concepts,
                                                         RankedTableData& table) const
{
    const std::size_t count = concepts->nodeIds.size();
    // One value per concept, starting at 0: without the attribute or without a number a concept
    // keeps 0 and is ranked below those with a positive frequency.
    std::vector<float> values(count, 0.0f);
    CNodeAttributes::const_iterator column;
    if (concepts->nodeAttributes.get(kvr::string_lowercase(frequencyAttributeId), column)) {
        for (std::size_t i = 0; i < count; ++i) {
            float value = 0;
            if (column->second.getNumberValue(static_cast<int>(i), value)) values[i] = value;
        }
    }
    createTableData(concepts, values, table);
}

// Walks through the concepts from the highest value down and gives each one to the column of every
// tag it has. With maxRank 2 and nn concepts of value 9, 7 and 4, the nn column keeps 9 and 7. A
// concept with two tags appears in two columns.
void CReportPartOfSpeech::createTableData(NodeSetsConstIterator concepts, const std::vector<float>& values,
                                          RankedTableData& table) const
{
    table.columns.clear();
    // Has to be set before the loop, because add checks it for each node.
    table.maxRows = maxRank;
    table.values = values;
    const int count = static_cast<int>(concepts->nodeIds.size());
    for (const int node : kvr::rank::getRankedIndices(values, kvr::rank::TOP)) {
        // The ranking covers all values, and that list may be longer than the node set, so
        // positions without a concept are passed over.
        if (node < 0 || node >= count) continue;
        for (const std::string& tag : getPartsOfSpeech(*concepts, node)) table.add(tag, node);
    }
}

void CReportPartOfSpeech::printRankedTable(NodeSetsConstIterator concepts, const RankedTableData& table,
                                           OutStream& stream) const
{
    // One column for the rank, then a pair for each tag: the concept name and its value. Each
    // title below therefore spans two columns.
    stream.addColumn(OutStream::Column("", 8));
    for (std::size_t k = 0; k < table.columns.size(); ++k) {
        stream.addColumn(OutStream::Column("", 15));
        stream.addColumn(OutStream::Column("", 8));
    }
    if (!table.columns.empty()) {
        stream.printTitle(OutStream::Title("Rank", 1));
        for (const auto& column : table.columns)
            stream.printTitle(OutStream::Title(getDescription(column.first), 2));
    }
    stream.endOfLine();
    stream.printUnderlines('-');
    const int rows = table.getNumberOfRows();
    for (int r = 1; r <= rows; ++r) {
        stream << r;
        for (const auto& column : table.columns) {
            // Ranks are shown from 1 while the columns are indexed from 0.
            const std::size_t row = static_cast<std::size_t>(r - 1);
            if (row < column.second.size()) {
                const int node = column.second[row];
                const float value = static_cast<std::size_t>(node) < table.values.size()
                                        ? table.values[static_cast<std::size_t>(node)]
                                        : 0.0f;
                stream << concepts->getNodeName(node) << value;
            } else {
                // A shorter column is padded with two empty cells, so that the columns to its
                // right stay in line.
                stream << std::string() << std::string();
            }
        }
        stream.endOfLine();
    }
}

// Prints the title and the text, then computes the measure on the view and ranks the concepts by
// it. If the cache cannot provide the measure, no table follows the text.
void CReportPartOfSpeech::printMeasureTable(const SemanticNetwork& view, const velk::Measure& measure,
                                            const std::string& title, const std::string& text,
                                            OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
    posParagraph(stream, text);
    CNetCache cache(measureScript, static_cast<const Network&>(view));
    INetCache::StorePosition position;
    if (!cache.set(MeasureKey(measure), position)) return;
    // The node values are normalized with the scale stored beside them, so the table shows scaled
    // values.
    const std::vector<float> values =
        kvr::graphmeasures::utils::normalize(position->second.nodeLevel, position->second.nodeLevelScale);
    RankedTableData table;
    createTableData(view.getConcepts(), values, table);
    printRankedTable(view.getConcepts(), table, stream);
}

// ---------------------------------------------------------------- block model

void CReportPartOfSpeech::printBlockModel(const Measure& measure, OutStream& stream)
{
    stream.clearColumns();
    const kvr::graphalgs::Partition& partition = measure.blockModel.rowPartition;
    const int groups = static_cast<int>(partition.groups.size());
    const kvr::NodeSetID groupsId(kvr::NodeSetType("agent"), "groups");
    CNodeSet nodes(groupsId, groups);
    // The block models are pictures only: nothing to show on a text page or
    // where no host draws them.
    if (groups <= 1 || !stream.isHtml() || !drawsPictures()) return;
    int j = 0;
    // Labels are assigned in the order of the partition's groups, which has to be the row order of
    // the two density matrices.
    for (const auto& group : partition.groups) nodes.setNodeId(j++, group.second.label);
    Network network;
    network.addNodeSet(nodes);

    stream.printTitle(OutStream::Title("Weighted block model - links between parts of speech", 1));
    stream.endOfLine();
    const kvr::GraphID weighted(groupsId, groupsId, "Weighted Block Model");
    network.addGraph(weighted, measure.blockModel.blockDensities);
    createHtmlPicture(network, "weighted block model", stream);

    // Removed before the binary graph is added, so that the second picture shows one graph only.
    network.removeGraph(weighted);
    stream.printTitle(OutStream::Title("Binary block model - links between parts of speech", 1));
    stream.endOfLine();
    const kvr::GraphID binary(groupsId, groupsId, "Binary Block Model");
    network.addGraph(binary, measure.blockModel.binarizedDensities);
    createHtmlPicture(network, "binary block model", stream);
}

// ---------------------------------------------------------------- two networks

void CReportPartOfSpeech::printComparisonReport(OutStream& stream)
{
    const std::vector<std::string>& ids = unionNetwork.networkIds;
    appendTitle(velk::utils::createCommaSeparatedString(ids.cbegin(), ids.cend(), 10), stream);
    stream.incrementIndent(1);
    printParameters(stream);
    printMeasuresComparison(stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

// Expects two networks, which with the intersection and the union make exactly the entries 0 to 3;
// with fewer entries nothing is printed.
void CReportPartOfSpeech::printMeasuresComparison(OutStream& stream)
{
    if (measures.size() < 4) return;
    const Measure& first = measures[0];
    const Measure& second = measures[1];
    const Measure& intersection = measures[2];
    const Measure& all = measures[3];
    stream.clearColumns();
    stream.columns("20 20 20 20 20 20");
    stream.printTitle(OutStream::Title("", 1));
    for (const std::string& title :
         {firstNetwork.getNetworkId(), currentNetwork.getNetworkId(), std::string("Percentage Difference"),
          std::string("Intersect"), std::string("Union")})
        stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
    stream.printUnderlines('-');

    // Fills the first four of the six columns: label, both values and the percentage difference.
    // Each call is followed by the intersection and union cells and the line end.
    const auto change = [&stream](const std::string& label, float a, float b) {
        velk::reports::part_of_speech::printPercentChange(label, a, b, stream);
    };
    change("Number of concepts", static_cast<float>(first.numberOfConcepts),
           static_cast<float>(second.numberOfConcepts));
    stream << static_cast<int>(intersection.numberOfConcepts) << static_cast<int>(all.numberOfConcepts)
           << velk::utils::endl;
    change("Density", first.density, second.density);
    stream << intersection.density << all.density << velk::utils::endl;
    // Follows the tag table, so rows come in tag order, and a tag outside the table gets no row
    // although it counts in the entropy.
    for (const std::string& tag : partsOfSpeech) {
        const int a = posCount(first, tag);
        const int b = posCount(second, tag);
        // Tags that neither network uses are left out, which keeps the table short.
        if (a <= 0 && b <= 0) continue;
        change(getDescription(tag), static_cast<float>(a), static_cast<float>(b));
        stream << posCount(intersection, tag) << posCount(all, tag) << velk::utils::endl;
    }
    change("Entropy", first.entropy, second.entropy);
    stream << intersection.entropy << all.entropy << velk::utils::endl;
    change("Herfindahl-Hirschman index", first.herfindahlHirshmanIndex, second.herfindahlHirshmanIndex);
    stream << intersection.herfindahlHirshmanIndex << all.herfindahlHirshmanIndex << velk::utils::endl;
}

// ---------------------------------------------------------------- many networks

void CReportPartOfSpeech::printMultiReport(OutStream& stream)
{
    const std::vector<std::string>& ids = unionNetwork.networkIds;
    const int networks = getNumberOfNetworks();
    // Up to ten networks are named one by one; eleven give "11 networks".
    appendTitle(networks < 11 ? velk::utils::createCommaSeparatedString(ids.cbegin(), ids.cend(), 10)
                              : std::to_string(networks) + " networks",
                stream);
    stream.incrementIndent(1);
    printParameters(stream);
    printMeasuresMulti(stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportPartOfSpeech::printMeasuresMulti(OutStream& stream)
{
    // Entries 0 to k - 1 are the networks appended, k the intersection and
    // k + 1 the union.
    const int k = getNumberOfNetworks();
    // Both extra entries have to exist before they are indexed, so this prints nothing until
    // close() has added them.
    if (k < 0 || measures.size() < static_cast<std::size_t>(k) + 2) return;
    const Measure& intersection = measures[static_cast<std::size_t>(k)];
    const Measure& all = measures[static_cast<std::size_t>(k) + 1];
    // Writes mean, deviation, minimum and maximum of one field over the k networks. The
    // intersection and the union are kept out of these figures and get their own two cells. The
    // field is passed as a plain function pointer, so the lambdas given to it cannot capture
    // anything.
    const auto statistics = [&](double (*field)(const Measure&)) {
        std::vector<double> values;
        for (int i = 0; i < k; ++i) values.push_back(field(measures[static_cast<std::size_t>(i)]));
        const PosStatistics s(values);
        stream << s.mean << s.deviation << s.minimum << s.maximum;
    };

    stream.clearColumns();
    stream.columns("20 10 10 10 10 10 10");
    stream.printTitle(OutStream::Title("", 1));
    for (const char* title : {"Mean", "Std Dev", "Min", "Max", "Intersect", "Union"})
        stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
    stream.printUnderlines('-');

    stream << "Number of concepts";
    statistics([](const Measure& m) { return static_cast<double>(m.numberOfConcepts); });
    stream << static_cast<int>(intersection.numberOfConcepts) << static_cast<int>(all.numberOfConcepts)
           << velk::utils::endl;
    stream << "Density";
    statistics([](const Measure& m) { return static_cast<double>(m.density); });
    stream << intersection.density << all.density << velk::utils::endl;
    // Each call prints a complete row or, for a tag that no network uses, nothing.
    for (const std::string& tag : partsOfSpeech) printPartOfSpeechStatistics(tag, stream);
    stream << "Entropy";
    statistics([](const Measure& m) { return static_cast<double>(m.entropy); });
    stream << intersection.entropy << all.entropy << velk::utils::endl;
    stream << "Herfindahl-Hirshman Index";
    statistics([](const Measure& m) { return static_cast<double>(m.herfindahlHirshmanIndex); });
    stream << intersection.herfindahlHirshmanIndex << all.herfindahlHirshmanIndex << velk::utils::endl;
}

// Prints one tag's row in the seven columns that printMeasuresMulti has set up, so it depends on
// being called from there.
void CReportPartOfSpeech::printPartOfSpeechStatistics(const std::string& tag, OutStream& stream)
{
    const int j = getNumberOfNetworks();
    if (j < 1 || measures.size() < static_cast<std::size_t>(j) + 2) return;
    std::vector<double> counts;
    double sum = 0;
    for (int i = 0; i < j; ++i) {
        // A network without the tag contributes 0 and is not skipped: counts 3, 0 and 3 give mean
        // 2, deviation 1.41, minimum 0 and maximum 3.
        counts.push_back(posCount(measures[static_cast<std::size_t>(i)], tag));
        sum += counts.back();
    }
    if (!(sum > 0)) return;
    const PosStatistics s(counts);
    // Entry j is the intersection and entry j + 1 the union, the order in which close() appends
    // them.
    stream << getDescription(tag) << s.mean << s.deviation << s.minimum << s.maximum
           << posCount(measures[static_cast<std::size_t>(j)], tag)
           << posCount(measures[static_cast<std::size_t>(j) + 1], tag) << velk::utils::endl;
}

// ---------------------------------------------------------------- CSV

void CReportPartOfSpeech::printReportCsv()
{
    getOrCreatePartOfSpeechNodeset(firstNetwork);
    const kvr::GraphID id(firstNetwork.getConceptId(), posNodesetId, "");
    if (firstNetwork.getGraph(id, false) == firstNetwork.graphs.end()) {
        Graph conceptPos;
        createConceptPosGraph(firstNetwork, conceptPos);
        firstNetwork.addGraph(id, conceptPos);
    }
    const velk::IStreamManager::StreamId stream = getCsvStreamId();
    firstNetwork.save(id, stream.name, stream.type);
    // The network writes this file itself and not through a report stream, so the file is recorded
    // here separately.
    noteFileWritten(stream.type);
}

// Writes the same table as the multi-network text form, without title or parameters. The stream is
// owned here and closed explicitly before the pointer releases it.
void CReportPartOfSpeech::printMultiReportCsv()
{
    std::unique_ptr<OutStream> stream(allocateStream(getCsvStreamId()));
    printMeasuresMulti(*stream);
    stream->close();
}
