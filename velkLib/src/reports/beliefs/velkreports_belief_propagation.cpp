/*
 * Runs the Friedkin belief propagation, plain and extended, on one network at a time and writes
 * the outcome as output networks, CSV and HTML pages. The script is parsed once into settings that
 * are kept as a snapshot; init restores that snapshot, picks the belief nodes, runs the algorithms
 * and builds the output networks. The algorithms report to listener objects held in a results
 * holder per algorithm, and the append methods read only those holders, so init has to come before
 * them. A kvr_exception thrown while running is kept in one string shared by both algorithms, and
 * the page text and CSV then show an error instead of results.
 */
#include "velk/reports/beliefs/velkreports_belief_propagation.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <type_traits>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/value_statistics.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/sub_network.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"
#include "velk/script/velk_script_loader.h"

using belief_propagation::algorithms::Friedkin;
using belief_propagation::algorithms::FriedkinExtended;
using velk::utils::endl;
using velk::utils::OutStream;

namespace {

using BpSlice = belief_propagation::utils::Slice;
using BpSparseGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

// This id ties three places together: the key under which the influence table stores its values,
// the key it prints from, and the test in getMeasure.
const char* const bpGeneralInfluenceId = "generalInfluence";

// A table's header: the columns, one title per header, a line of dashes.
void bpTableHeader(OutStream& stream, const std::string& widths, const std::vector<std::string>& headers)
{
    stream.columns(widths);
    for (const std::string& header : headers) stream.printTitle(OutStream::Title(header, 1));
    stream << endl;
    stream.printUnderlines('-');
}

void bpParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

// An integer attribute; absent or empty keeps the value.
void bpIntegerAttribute(const TiXmlElement* element, const char* name, int& value)
{
    // TinyXML's Attribute returns null when the attribute is absent, so the pointer is tested
    // before it is read.
    const char* text = element->Attribute(name);
    if (text == nullptr || *text == '\0') return;
    const std::string s(text);
    int parsed = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // The end pointer must reach the end of the text, so "12x" is refused although 12 was read.
    // from_chars also takes no leading blank or plus sign, and a number too large for int sets ec.
    // Negative numbers pass, as no range is checked here. On failure value is left as it was.
    if (result.ec != std::errc() || result.ptr != s.data() + s.size())
        throw kvr_exception("<" + element->ValueStr() + "> has an invalid " + name + ": " + s);
    value = parsed;
}

// The value of cell (r, c) of a sparse or dense graph.
template <class G>
float bpCell(const G& graph, int r, int c)
{
    return static_cast<float>(graph(r, c));
}

// One node set holding the nodes of every interaction node set, in order.
template <class Net>
CNodeSet bpAllNodes(const Friedkin<Net>& algorithm, const CReport::Network& network)
{
    // The set starts empty and grows in the order of interactionNodesets. Callers use a position
    // in it as an index into the algorithm's belief vectors, so changing this order would put
    // values beside the wrong node names.
    CNodeSet all(kvr::NodeSetID(kvr::NodeSetType("interaction"), "interaction"), 0);
    // The titles the nodes bring along are read back as titles.
    all.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                  CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
    for (const kvr::NodeSetID& id : algorithm.interactionNodesets)
        all.append(*velk::utils::getNodeset(network, id, true));
    return all;
}

float bpMean(const std::vector<float>& values)
{
    // An empty list gives 0 here, as the division below would otherwise be 0 by 0. The sum is kept
    // in double so that many small floats do not lose digits before the mean is cast back.
    if (values.empty()) return 0;
    double sum = 0;
    for (float v : values) sum += v;
    return static_cast<float>(sum / static_cast<double>(values.size()));
}

// The one contention measure of this report: it ranks the belief nodes during automatic selection
// and fills the Contention row of the statistics table. The two numbers can differ for one belief,
// since the selection looks at all rows of the initial beliefs graph and the table at a single
// node set.
double bpGini(const std::vector<float>& values)
{
    return kvr::measures::giniMeansDifference(values.begin(), values.end());
}

}  // namespace

// Builds one string and sends it in a single output, so id and title share a cell: id "a1" with
// title "Ann" gives "a1 (Ann)", and without a title just "a1". The index is not checked and must
// be a valid position in the node set.
void printNode(const CNodeSet& nodeset, int index, OutStream& stream)
{
    std::string text = nodeset.nodeIds[static_cast<std::size_t>(index)];
    const std::string title = nodeset.getNodeTitle(index);
    if (!title.empty()) text += " (" + title + ")";
    stream << text;
}

// ---------------------------------------------------------------- results holder

template <class Net>
void CReportBeliefPropagation::FriedkinResults<Net>::addListeners(
    belief_propagation::algorithms::EventSource<Net>& source)
{
    // The source receives raw addresses of this holder's members, so the holder must stay where it
    // is while the algorithm runs. Calling this twice without clearing the source's listeners
    // would register each analysis twice, which is why resetForNetwork empties the lists.
    source.listeners.push_back(&whoKnowsWhatWhen);
    source.listeners.push_back(&whoIsInfluentialInGeneral);
    source.listeners.push_back(&whoChangedWhoseOpinion);
    source.listeners.push_back(&averageInfluence);
}

// The holder points at the report's own algorithm object, and init sets that pointer just before
// the run. Asking for it earlier, or for an algorithm that was not requested, ends in an exception
// instead of a null dereference.
template <class Net>
Friedkin<Net>& CReportBeliefPropagation::FriedkinResults<Net>::algorithm() const
{
    if (friedkin == nullptr) throw kvr_exception("Attempt to dereference a null pointer of type Friedkin");
    return *friedkin;
}

// ---------------------------------------------------------------- construction

CReportBeliefPropagation::CReportBeliefPropagation(const CMeasureScript& measureScript_,
                                                   const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
}

CReportBeliefPropagation::~CReportBeliefPropagation() = default;

std::string CReportBeliefPropagation::getReportName() const { return "beliefPropagation"; }

// The base class is asked first, and then the one measure this report adds is looked up. It is
// read from the cache and not computed here: the influence table puts the values into its own
// caches before it prints, so a cache without them has nothing to offer for this key.
bool CReportBeliefPropagation::getMeasure(CNetCache& cache, const MeasureKey& key,
                                          INetCache::StorePosition& position)
{
    if (CReportRankedEntity::getMeasure(cache, key, position)) return true;
    if (key.id != bpGeneralInfluenceId) return false;
    return cache.get(key, position);
}

// ---------------------------------------------------------------- parameters

template <class Net>
void CReportBeliefPropagation::parseFriedkinParameters(const TiXmlElement* element, Friedkin<Net>& algorithm)
{
    // Absent attributes fall back in different ways: this flag to false, while the iteration
    // count, alpha graph and alpha scalar keep what the algorithm object already held.
    algorithm.deriveInitialBeliefs = kvr::xml::getBinaryAttribute(element, "deriveInitialBeliefs", false);
    bpIntegerAttribute(element, "maxIterations", algorithm.maxIterations);
    const char* alphaGraph = element->Attribute("alphaGraphId");
    if (alphaGraph != nullptr && *alphaGraph != '\0')
        algorithm.alphaGraphId = kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), alphaGraph);
    // The scalar and the graph id can both be given, and both are then stored. The parameter table
    // shows the graph whenever its id is not empty, and the scalar otherwise.
    const char* alpha = element->Attribute("alpha");
    if (alpha != nullptr && *alpha != '\0')
        algorithm.alphaScalar = static_cast<float>(kvr::xml::NumberAttribute(element, "alpha"));
    const TiXmlElement* interactions = kvr::xml::FirstChildElement(element, "interactions", true);
    kvr::xml::FirstChildElement(interactions, "nodeset", true);
    // Node sets are appended in script order, and that order carries through to the joined node
    // list, the page sections and the output networks. Only the id is lowercased; the type is
    // passed on as written, or as empty text when the attribute is missing.
    for (const TiXmlElement* nodeset = interactions->FirstChildElement("nodeset"); nodeset != nullptr;
         nodeset = nodeset->NextSiblingElement("nodeset")) {
        const char* type = nodeset->Attribute("type");
        const char* id = nodeset->Attribute("id");
        algorithm.interactionNodesets.emplace_back(kvr::NodeSetType(type != nullptr ? type : ""),
                                                   kvr::string_lowercase(id != nullptr ? id : ""));
    }
}

// Reads the script once, before any network is seen. The base class parses first, then the belief
// nodes, then the settings of each algorithm, whose element being present is what requests it. The
// copies taken at the end are what every later network starts from.
void CReportBeliefPropagation::parseParameters()
{
    CReportRankedEntity::parseParameters();
    const TiXmlElement* beliefs = getParameter("beliefNodes", true);
    const TiXmlElement* parameters = getParametersElement(true);
    for (const TiXmlElement* belief = beliefs->FirstChildElement("belief"); belief != nullptr;
         belief = belief->NextSiblingElement("belief"))
        beliefNodes.emplace_back(velk::xml::parseEgo(belief));
    // Explicit belief elements were already collected above, but with automatic selection they are
    // replaced as soon as computeTopBeliefNodes runs for a requested algorithm.
    if (const TiXmlElement* automaticElement = beliefs->FirstChildElement("automatic")) {
        automatic = true;
        const TiXmlElement* set = kvr::xml::FirstChildElement(automaticElement, "beliefNodeset", true);
        const char* type = set->Attribute("type");
        const char* id = set->Attribute("id");
        automaticBeliefNodeset = kvr::NodeSetID(kvr::NodeSetType(type != nullptr ? type : ""),
                                                kvr::string_lowercase(id != nullptr ? id : ""));
        // The text is trimmed because from_chars does not skip blanks, and an element written over
        // several lines would otherwise be refused.
        const std::string count =
            kvr::util::trim(kvr::xml::Text(kvr::xml::FirstChildElement(automaticElement, "numberOfNodes", true)));
        int parsed = 0;
        const auto result = std::from_chars(count.data(), count.data() + count.size(), parsed);
        // The whole text must be a number and at least 1, so "5 nodes", "2.5" and "0" all throw.
        // The later cut to numberOfNodes relies on this when it casts the value to an unsigned
        // size.
        if (result.ec != std::errc() || result.ptr != count.data() + count.size() || parsed < 1)
            throw kvr_exception("<numberOfNodes> must be a whole number of at least 1");
        numberOfNodes = parsed;
    }
    if (const TiXmlElement* element = parameters->FirstChildElement("friedkin")) {
        friedkinRequested = true;
        parseFriedkinParameters(element, friedkin);
    }
    if (const TiXmlElement* element = parameters->FirstChildElement("friedkinExtended")) {
        extendedRequested = true;
        parseFriedkinParameters(element, friedkinExtended);
        friedkinExtended.useKnowledge = kvr::xml::getBinaryAttribute(element, "useKnowledge", false);
        friedkinExtended.useBeliefs = kvr::xml::getBinaryAttribute(element, "useBeliefs", false);
    }
    // Snapshots of the parsed state. init changes the belief list and the derive flag for each
    // network, so resetForNetwork needs these untouched copies. They have to be taken last, after
    // every setting has been read.
    parsedBeliefNodes = beliefNodes;
    parsedFriedkin = friedkin;
    parsedExtended = friedkinExtended;
}

// ---------------------------------------------------------------- run

void CReportBeliefPropagation::resetForNetwork()
{
    // The list returns to what the script asked for, so nodes selected for the previous network
    // are not carried into this one.
    beliefNodes = parsedBeliefNodes;
    automaticScores.clear();
    runError.clear();
    friedkin = parsedFriedkin;
    friedkinExtended = parsedExtended;
    // The lists are emptied so that addListeners in init registers each analysis once for this
    // network.
    friedkin.listeners.clear();
    friedkinExtended.listeners.clear();
    // A new value is assigned into the same holder, which drops the earlier history and the
    // algorithm pointer while the addresses of the holder's members stay the same.
    friedkinResults = FriedkinResults<SparseNet>();
    extendedResults = FriedkinResults<DenseNet>();
    // Output networks of earlier inputs stay in the list. This mark tells appendDynetml where
    // those of the current network begin, so older ones are not saved again under the current
    // network's name.
    firstOutputNetwork = outputNetworks.size();
}

// Decides whether names must carry the network id. Without a script loader the answer is no, the
// same as for a single network.
bool CReportBeliefPropagation::severalNetworks() const
{
    return scriptLoader != nullptr && scriptLoader->getNetworkCount() > 1;
}

// With several networks, "friedkin" for network "n1" becomes "friedkin n1", which keeps the pages
// and CSV files of different networks apart. With one network the name stays plain.
std::string CReportBeliefPropagation::perNetworkName(const std::string& name, const CNetCache& cache) const
{
    return severalNetworks() ? name + " " + cache.net().id : name;
}

// The common start of chart file names: "out" alone, or "out-n1" when several networks are
// reported. The id is sanitized because it becomes part of a file name.
std::string CReportBeliefPropagation::chartBase(const CNetCache& cache) const
{
    std::string base = getReport().fileName;
    if (severalNetworks()) base += "-" + velk::sanitizeFileNamePart(cache.net().id);
    return base;
}

// Switches the algorithm to derived initial beliefs if the belief nodes are selected automatically
// and no interaction node set has a graph to the belief node set. A single such graph is enough to
// leave the flag alone, and a flag set in the script is kept. It must run before
// computeTopBeliefNodes, so that the algorithm carries the final flag when it computes the initial
// beliefs.
template <class Net>
void CReportBeliefPropagation::automaticDeriveInitialBeliefs(Friedkin<Net>& algorithm, const Net& network) const
{
    if (algorithm.deriveInitialBeliefs || !automatic) return;
    const auto beliefs = velk::utils::getNodeset(network, automaticBeliefNodeset, true);
    // Derived beliefs only when no interaction node set holds direct ones.
    for (const kvr::NodeSetID& id : algorithm.interactionNodesets)
        if (network.getGraph(kvr::GraphID(kvr::GraphType(id, beliefs->id), ""), false) != network.graphs.end())
            return;
    algorithm.deriveInitialBeliefs = true;
}

// Replaces the belief list with the most contested beliefs. Each column of the initial beliefs
// graph is one belief, and its score is the Gini value over all rows. With scores 0.1, 0.4, 0.4, 0
// and numberOfNodes 2, the order is 1, 2, 0, 3 and beliefs 1 and 2 are kept.
template <class Net>
void CReportBeliefPropagation::computeTopBeliefNodes(Friedkin<Net>& algorithm, const Net& network)
{
    if (!automatic) return;
    // The list is replaced, not extended, and both algorithms share it. When both are requested,
    // the list made by the later call is the one the runs and the tables use.
    beliefNodes.clear();
    const auto beliefs = velk::utils::getNodeset(network, automaticBeliefNodeset, true);
    typename Net::Graph B0;
    algorithm.computeInitialBeliefsGraph(network, beliefs->id, B0);
    std::vector<float> scores(static_cast<std::size_t>(B0.cols()), 0.0f);
    // One buffer serves all columns; every row is rewritten for each column, so nothing is left
    // over from the one before.
    std::vector<float> column(static_cast<std::size_t>(B0.rows()));
    for (int c = 0; c < B0.cols(); ++c) {
        for (int r = 0; r < B0.rows(); ++r) column[static_cast<std::size_t>(r)] = bpCell(B0, r, c);
        scores[static_cast<std::size_t>(c)] = static_cast<float>(bpGini(column));
    }
    // Highest score first, equal scores by index.
    std::vector<int> order(scores.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // The stable sort keeps equal scores in index order, which makes the cut below repeatable from
    // run to run.
    std::stable_sort(order.begin(), order.end(), [&scores](int a, int b) {
        return scores[static_cast<std::size_t>(a)] > scores[static_cast<std::size_t>(b)];
    });
    if (order.size() > static_cast<std::size_t>(numberOfNodes)) order.resize(static_cast<std::size_t>(numberOfNodes));
    for (int index : order) {
        const float score = scores[static_cast<std::size_t>(index)];
        // A score of zero means no variation in the belief, so such a node is not propagated even
        // if there is room for it. The list can therefore be shorter than numberOfNodes, or empty.
        if (!(score > 0)) continue;
        const BeliefNode node(beliefs->id, beliefs->nodeIds[static_cast<std::size_t>(index)]);
        beliefNodes.push_back(node);
        automaticScores[node] = score;
    }
}

// Does all the computing for one network; the append methods afterwards only format. The order
// matters: reset, settle the derive flag, select beliefs, run, average, build networks. Selection
// stands before the try block, so an exception from it leaves init, whereas one from a run is
// recorded and the report goes on.
void CReportBeliefPropagation::init(CNetCache& cache)
{
    CReportRankedEntity::init(cache);
    resetForNetwork();
    const Network& net = cache.net();
    if (friedkinRequested) {
        automaticDeriveInitialBeliefs(friedkin, net);
        computeTopBeliefNodes(friedkin, net);
    }
    // The extended algorithm works on a dense copy of the network, which lives only until init
    // returns. Node sets are added before the graphs, because the graph ids refer to them. If the
    // extended algorithm was not requested, the copy stays empty and unused.
    DenseNet dense;
    if (extendedRequested) {
        dense.id = net.id;
        for (const CNodeSet& nodeset : net.nodeSets) dense.addNodeSet(nodeset);
        for (const auto& graph : net.graphs) dense.addGraph(graph.id, graph);
        automaticDeriveInitialBeliefs(friedkinExtended, dense);
        computeTopBeliefNodes(friedkinExtended, dense);
    }
    try {
        if (friedkinRequested) {
            friedkinResults.friedkin = &friedkin;
            friedkinResults.addListeners(friedkin);
            // The plain algorithm is run once per belief, while the extended one below takes the
            // whole list and is run once. Averages are computed after the loop, when the listener
            // has seen every belief.
            for (const BeliefNode& belief : beliefNodes) friedkin.run(net, belief);
            friedkinResults.averageInfluence.computeAverages();
        }
        if (extendedRequested) {
            extendedResults.friedkin = &friedkinExtended;
            extendedResults.addListeners(friedkinExtended);
            // front() needs at least one element, and automatic selection can leave the list
            // empty. The extended run takes its belief node set from the first belief of the list.
            if (!beliefNodes.empty()) {
                friedkinExtended.setBeliefsToReport(beliefNodes);
                friedkinExtended.run(dense, beliefNodes.front().nodeset);
            }
            extendedResults.averageInfluence.computeAverages();
        }
        // Networks are built only once both runs have finished. If either throws, control is
        // already in the handler, and this input gets no output network from the other algorithm
        // either.
        if (friedkinRequested) {
            createAverageInfluenceReturnNetworks(friedkin, friedkinResults.averageInfluence, cache);
            // The final period network is made for the plain algorithm; the extended one
            // contributes average influence networks only.
            Network finalPeriod;
            createFinalPeriodReturnNetworks(friedkin, friedkinResults.whoKnowsWhatWhen, net, finalPeriod);
            addOutputNetwork(finalPeriod);
        }
        if (extendedRequested)
            createAverageInfluenceReturnNetworks(friedkinExtended, extendedResults.averageInfluence, cache);
    } catch (const kvr_exception& error) {
        // One message covers both algorithms: a failure in the extended run also makes the CSV and
        // the pages of the plain one show the error.
        runError = error.what();
        recordFailure(runError);
    }
}

// ---------------------------------------------------------------- output networks

template <class Net>
std::vector<int> CReportBeliefPropagation::createPosition(const Friedkin<Net>& algorithm, const CNetCache& cache,
                                                          const kvr::NodeSetID& nodeset)
{
    // The slice is the half-open range that the node set occupies in the algorithm's matrices and
    // belief vectors. A slice from 3 to 5 gives the positions 3 and 4.
    const BpSlice slice = algorithm.getNodesetSlice(*velk::utils::getNodeset(cache.net(), nodeset, true));
    std::vector<int> positions;
    for (int i = slice.begin; i < slice.end; ++i) positions.push_back(i);
    return positions;
}

// Adds one network per interaction node set, each holding that set's own part of the interaction
// matrix and of the influence averages.
template <class Net>
void CReportBeliefPropagation::createAverageInfluenceReturnNetworks(
    Friedkin<Net>& algorithm, belief_propagation::analysis::AverageInfluence<Net>& listener, const CNetCache& cache)
{
    // Without a run W holds no term and there is nothing to cut from.
    if (algorithm.W.termCount < 1) return;
    for (const kvr::NodeSetID& id : algorithm.interactionNodesets) {
        Network out;
        createAverageInfluenceNetwork(algorithm, listener, cache, id, beliefNodes, out);
        addOutputNetwork(out);
    }
}

// Fills out with the node set, the interaction network cut to it, a node set of the beliefs, and
// one influence graph per belief that was run. Positions refer to the algorithm's joined node
// order, while the new graphs are numbered from 0 within the node set.
template <class Net>
void CReportBeliefPropagation::createAverageInfluenceNetwork(
    const Friedkin<Net>& algorithm, belief_propagation::analysis::AverageInfluence<Net>& listener,
    const CNetCache& cache, const kvr::NodeSetID& nodeset, const std::vector<BeliefNode>& beliefs, Network& out)
{
    const auto S = velk::utils::getNodeset(cache.net(), nodeset, true);
    out.id = velk::reports::capitalize(algorithm.getAlgorithmName()) + " Average Influence for " +
             velk::reports::capitalize(S->id.id);
    out.addNodeSet(*S);
    const std::vector<int> positions = createPosition(algorithm, cache, nodeset);
    const int n = static_cast<int>(positions.size());
    auto interaction = out.addGraph(kvr::GraphID(S->id, S->id, "Interaction network"), n, n);
    BpSparseGraph cut;
    // The same positions serve as rows and columns, so the cut is the square block on the
    // diagonal. For positions 3 and 4 it is 2 by 2, and edges to nodes of other interaction node
    // sets are left out. The cast hands subgraph the plain graph part of W.
    kvr::graphalgs::subgraph(static_cast<const typename Net::Graph&>(algorithm.W), positions, positions, cut);
    interaction->setEdges(cut);
    const kvr::NodeSetID beliefId(kvr::Belief, "belief");
    auto beliefSet = out.addNodeSet(beliefId, static_cast<int>(beliefs.size()));
    for (std::size_t i = 0; i < beliefs.size(); ++i) beliefSet->setNodeId(static_cast<int>(i), beliefs[i].node);
    for (const BeliefNode& belief : beliefs) {
        auto& entry = listener.results[belief];
        // A belief without iterations has no influence to cut. It keeps its node in the belief set
        // but gets no graph.
        if (entry.iterationCount == 0) continue;
        BpSparseGraph influence;
        kvr::graphalgs::subgraph(entry.influence, positions, positions, influence);
        kvr::graphalgs::filterEdges(influence, kvr::graphalgs::LESS_THAN, 0.0001f);
        auto graph = out.addGraph(kvr::GraphID(S->id, S->id, belief.node), n, n);
        graph->setEdges(influence);
    }
}

// Copies the input network and overwrites the belief values with those of the last iteration. The
// input itself is not changed. Whatever is missing, be it a node set, a history or a belief node,
// is skipped without an error, so in the simplest case the result is the input under a new id.
template <class Net>
void CReportBeliefPropagation::createFinalPeriodReturnNetworks(
    Friedkin<Net>& algorithm, belief_propagation::analysis::WhoKnowsWhatWhen<Net>& listener, const Network& input,
    Network& out)
{
    out = input;
    out.id = input.id + " - " + velk::reports::capitalize(algorithm.getAlgorithmName()) + " Final Period";
    if (beliefNodes.empty()) return;
    const auto beliefSet = out.getNodeSet(beliefNodes.front().nodeset, false);
    if (beliefSet == out.nodeSets.end()) return;
    const kvr::NodeIndexMap indices(*beliefSet);
    for (const kvr::NodeSetID& id : algorithm.interactionNodesets) {
        const auto S = out.getNodeSet(id, false);
        if (S == out.nodeSets.end()) continue;
        for (const BeliefNode& belief : beliefNodes) {
            const auto target = out.getNodeSet(belief.nodeset, false);
            if (target == out.nodeSets.end()) continue;
            // A graph already joining the two node sets is reused, so its cells for the propagated
            // beliefs are replaced and its other cells stay. Otherwise a new one is added, named
            // after both sets, such as "agent x belief".
            auto graph = out.getGraph(kvr::GraphID(kvr::GraphType(S->id, target->id), ""), false);
            if (graph == out.graphs.end())
                graph = out.addGraph(kvr::GraphID(S->id, target->id, std::string(S->id.id) + " x " +
                                                                      std::string(target->id.id)));
            const auto history = listener.history.find(belief);
            if (history == listener.history.end() || history->second.empty()) continue;
            const auto column = indices.find(belief.node);
            if (column == indices.end()) continue;
            std::vector<float> final;
            // getBeliefs takes the part belonging to S out of the full vector, so entry j belongs
            // to row j of the graph. The loop below stops at the shorter of the two and cannot
            // read past either.
            algorithm.getBeliefs(*S, history->second.back(), final);
            for (int j = 0; j < graph->rows() && static_cast<std::size_t>(j) < final.size(); ++j)
                graph->setEdge(j, column->second, final[static_cast<std::size_t>(j)]);
        }
    }
}

// Saves the networks that init added for the current input, starting at the mark set by
// resetForNetwork.
void CReportBeliefPropagation::appendDynetml(CNetCache& cache)
{
    for (std::size_t i = firstOutputNetwork; i < outputNetworks.size(); ++i) {
        const Network& network = outputNetworks[i];
        // An average-influence network's identifier does not name the input
        // network; with several networks the file name does.
        const bool named = network.id.rfind(cache.net().id + " - ", 0) == 0;
        const std::string suffix = severalNetworks() && !named ? cache.net().id + " - " + network.id : network.id;
        network.save(getStreamId(kvr::DYNETML, suffix).name, kvr::DYNETML);
        noteFileWritten(kvr::DYNETML);
    }
}

// ---------------------------------------------------------------- CSV

void CReportBeliefPropagation::print(const std::string& title, const CNodeSet& rows, const CNodeSet& columns,
                                     const std::vector<std::vector<float> >& values, OutStream& stream)
{
    // Writes a matrix stored by column: values[c] belongs to column c, and its entry r to row r.
    // values must therefore have the same length and order as the node ids of columns. Old column
    // settings are cleared first, since these rows have a varying number of cells.
    stream.clearColumns();
    stream << title << endl;
    // An empty cell above the row names keeps the column titles over their values.
    stream << "";
    for (int c = 0; c < static_cast<int>(columns.nodeIds.size()); ++c) printNode(columns, c, stream);
    stream << endl;
    for (int r = 0; r < static_cast<int>(rows.nodeIds.size()); ++r) {
        printNode(rows, r, stream);
        // A column shorter than the row list is filled up with 0, so each row has the same number
        // of cells.
        for (const std::vector<float>& column : values)
            stream.printDecimal(static_cast<std::size_t>(r) < column.size() ? column[static_cast<std::size_t>(r)]
                                                                             : 0.0f);
        stream << endl;
    }
}

// Prints one row per belief and one column per iteration. Beliefs can stop after different numbers
// of iterations, so the header follows the longest row, and shorter rows end early instead of
// being padded. "Iteration 1" is the first stored vector, which holds the initial beliefs.
void CReportBeliefPropagation::printAverageBelief(const CNodeSet& names, const std::vector<std::vector<float> >& means,
                                                  OutStream& stream)
{
    stream.clearColumns();
    stream << "Average Belief Value per Iteration" << endl;
    stream << "";
    if (!names.nodeIds.empty()) {
        std::size_t n = 0;
        for (const auto& row : means) n = std::max(n, row.size());
        for (std::size_t i = 0; i < n; ++i) stream << "Iteration " + std::to_string(i + 1);
    }
    stream << endl;
    for (int i = 0; i < static_cast<int>(names.nodeIds.size()); ++i) {
        printNode(names, i, stream);
        if (static_cast<std::size_t>(i) < means.size())
            for (float mean : means[static_cast<std::size_t>(i)]) stream.printDecimal(mean);
        stream << endl;
    }
}

template <class Net>
void CReportBeliefPropagation::printFriedkinResultsCsv(FriedkinResults<Net>& results, const CNetCache& cache,
                                                       OutStream& stream)
{
    // After a failed run the holders may be partly filled, so the error line is written in place
    // of any table.
    if (!runError.empty()) {
        stream << "The algorithm had an error and was not computed." << endl;
        return;
    }
    CNodeSet names(kvr::NodeSetID(kvr::Belief, "belief"), 0);
    std::vector<std::vector<float> > initial;
    std::vector<std::vector<float> > final;
    std::vector<std::vector<float> > means;
    // The four lists grow together, so position i means the same belief in all of them. A belief
    // without history is left out of every list, not added as zeros.
    for (const BeliefNode& belief : beliefNodes) {
        const auto entry = results.whoKnowsWhatWhen.history.find(belief);
        if (entry == results.whoKnowsWhatWhen.history.end() || entry->second.empty()) continue;
        names.append(belief.node);
        initial.push_back(entry->second.front());
        final.push_back(entry->second.back());
        std::vector<float> row;
        // Each stored vector covers all interaction nodes, so this mean is over all of them, not
        // over one node set as on the pages.
        for (const std::vector<float>& vector : entry->second) {
            const CStatisticsT<float> statistics(vector);
            row.push_back(static_cast<float>(statistics.mean));
        }
        means.push_back(row);
    }
    // The rows must be in the order of the algorithm's vectors, which is what bpAllNodes gives. If
    // the holder has no algorithm, an empty set is used and the tables have no rows.
    const CNodeSet all = results.friedkin != nullptr ? bpAllNodes(*results.friedkin, cache.net())
                                                     : CNodeSet(kvr::NodeSetID(kvr::Agent, "interaction"), 0);
    print("Initial Beliefs", all, names, initial, stream);
    stream << endl;
    print("Final Beliefs", all, names, final, stream);
    stream << endl;
    printAverageBelief(names, means, stream);
}

void CReportBeliefPropagation::appendCsv(CNetCache& cache)
{
    // The parameter is auto because the two holders have different types, one for sparse and one
    // for dense networks. The unique_ptr owns the allocated stream and frees it also when printing
    // throws.
    const auto write = [this, &cache](const std::string& name, auto& results) {
        std::unique_ptr<OutStream> stream(allocateStream(getStreamId(kvr::CSV, perNetworkName(name, cache))));
        printFriedkinResultsCsv(results, cache, *stream);
        stream->close();
    };
    if (friedkinRequested) write("friedkin", friedkinResults);
    if (extendedRequested) write("friedkinExtended", extendedResults);
}

// ---------------------------------------------------------------- pages

std::string CReportBeliefPropagation::getBeliefTitle(const CNetCache& cache, const kvr::NodeSetID& nodeset,
                                                     const BeliefNode& belief, bool) const
{
    return velk::reports::capitalize(kvr::netalgs::getEgoNodeName(cache.net(), belief)) + " (propagated for " +
           velk::reports::capitalize(nodeset.id) + ")";
}

// Used both for the link in the table of contents and for the anchor before the section, so the
// two agree. A change made in one of those places alone would break the links. Belief "b1" of set
// "belief" propagated for set "agent" gives "belief-b1-agent".
std::string CReportBeliefPropagation::getBeliefAnchor(const kvr::NodeSetID& nodeset, const BeliefNode& belief)
{
    return std::string(belief.nodeset.id) + "-" + std::string(belief.node) + "-" + std::string(nodeset.id);
}

// Writes the main page for one network and puts each requested algorithm on a child page. The
// table of selected beliefs comes before the error test, so it is shown even when the run failed.
void CReportBeliefPropagation::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    printAutomaticBeliefNodesTable(cache, stream);
    stream.clearColumns();
    if (!runError.empty()) {
        bpParagraph(stream, "There was an error: " + runError);
    } else {
        if (friedkinRequested) {
            // The braces limit the life of the child page: it is finished before the next one is
            // opened and before the footer goes to the parent stream.
            velk::reports::child_page page(*this, "Friedkin Results", perNetworkName("friedkin", cache), stream);
            stream << endl;
            appendFriedkin(cache, page.getStream());
        }
        if (extendedRequested) {
            velk::reports::child_page page(*this, "Friedkin Extended Results",
                                           perNetworkName("friedkinExtended", cache), stream);
            stream << endl;
            appendFriedkinExtended(cache, page.getStream());
        }
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportBeliefPropagation::printAutomaticBeliefNodesTable(const CNetCache& cache, OutStream& stream)
{
    if (!automatic) return;
    bpParagraph(stream,
                "The belief nodes to propagate were automatically selected as those for which there is much "
                "contention (variation in belief). The following table shows the automatically computed beliefs and "
                "their contention scores.");
    stream.clearColumns();
    bpTableHeader(stream, "20 50", {"Belief Node", "Initial Contention Score"});
    for (const BeliefNode& belief : beliefNodes) {
        // Scores exist only for nodes that were picked by computeTopBeliefNodes. If neither
        // algorithm was requested, the list still holds the nodes from the script, and they are
        // shown with 0.
        const auto score = automaticScores.find(belief);
        stream << kvr::netalgs::getEgoNodeName(cache.net(), belief);
        stream.printDecimal(score != automaticScores.end() ? score->second : 0.0f);
        stream << endl;
    }
}

namespace {

// Shared by both algorithm pages. The plain page passes null for extended; the extended page
// passes the same object twice, once as the base type for the common rows and once for its two
// extra flags.
template <class Net>
void bpParameterTable(const Friedkin<Net>& algorithm, const FriedkinExtended<belief_propagation::DenseNetwork>* extended,
                      OutStream& stream)
{
    bpTableHeader(stream, "15 10 60", {"Parameter", "Value", "Description"});
    if (!algorithm.alphaGraphId.id.empty()) {
        stream << "Alpha" << "Network: " + std::string(algorithm.alphaGraphId.id)
               << "The degree to which each node's beliefs are determined by its neighbor's beliefs. These values are "
                  "in the range [0,1], and are taken from the network."
               << endl;
    } else {
        stream << "Alpha";
        stream.printDecimal(algorithm.alphaScalar);
        stream << "The degree to which each node's beliefs are determined by its neighbor's beliefs. This value is in "
                  "the range [0,1] and is the same for all nodes."
               << endl;
    }
    stream << "Max Iterations" << algorithm.maxIterations
           << "The maximum number of iterations that the algorithm can take. The algorithm can terminate in fewer "
              "iterations."
           << endl;
    stream << "Interactions"
           << velk::utils::createCommaSeparatedString(algorithm.interactionNodesets.begin(),
                                                    algorithm.interactionNodesets.end(), 10)
           << "The interaction network, which defines how nodes influence each other, consists of networks based on "
              "these nodesets."
           << endl;
    if (extended != nullptr) {
        stream << "Knowledge interactions" << (extended->useKnowledge ? "Yes" : "No")
               << "The interaction network uses AK and KK networks (if they exist)." << endl;
        stream << "Belief interactions" << (extended->useBeliefs ? "Yes" : "No")
               << "The interaction network uses AB and BB networks (if they exist)." << endl;
    }
    if (algorithm.deriveInitialBeliefs) {
        // This row has no value of its own, so its name spans the first two of the three columns
        // and the description still lands in the third.
        stream.printSpan(2, "Derived Initial Beliefs", OutStream::JUSTIFY_LEFT);
        stream << "The initial beliefs for the nodes were computed using Agent x Knowledge and Knowledge x Belief "
                  "networks, rather than directly from an Agent x Belief network."
               << endl;
    }
}

}  // namespace

// Lays out the page in fixed steps: title, parameters, table of contents, then one section per
// belief and interaction node set. The columns are cleared after the parameter table so that its
// widths do not shape what follows.
void CReportBeliefPropagation::appendFriedkin(CNetCache& cache, OutStream& stream)
{
    appendTitle("Friedkin Analysis", cache.net().id, stream);
    stream.incrementIndent(1);
    velk::reports::printReferenceToParent(*this, stream);
    bpParagraph(stream,
                "Propagates beliefs for individuals and organizations based on their initial beliefs and the beliefs "
                "of those to which they are connected.");
    stream << endl;
    bpParameterTable(friedkin, nullptr, stream);
    stream.clearColumns();
    printTableOfContents(friedkinResults, cache, stream);
    printFriedkinResults(friedkinResults, cache, stream);
    stream.decrementIndent(1);
}

// Same layout as the plain page, but it reads the results gathered on the dense copy of the
// network and adds the two interaction flags to the parameters.
void CReportBeliefPropagation::appendFriedkinExtended(CNetCache& cache, OutStream& stream)
{
    appendTitle("Friedkin Extended Analysis", cache.net().id, stream);
    stream.incrementIndent(1);
    velk::reports::printReferenceToParent(*this, stream);
    bpParagraph(stream,
                "Propagates beliefs for individuals and organizations based on their initial beliefs and the beliefs "
                "of those to which they are connected.");
    stream << endl;
    bpParameterTable(friedkinExtended, &friedkinExtended, stream);
    stream.clearColumns();
    printTableOfContents(extendedResults, cache, stream);
    printFriedkinResults(extendedResults, cache, stream);
    stream.decrementIndent(1);
}

// Lists a link for each pair of belief and interaction node set, in the same nesting as the
// sections below. With fewer than two beliefs nothing is printed, even if there are several node
// sets.
template <class Net>
void CReportBeliefPropagation::printTableOfContents(FriedkinResults<Net>& results, CNetCache& cache, OutStream& stream)
{
    stream.clearColumns();
    if (beliefNodes.size() < 2) return;
    for (const BeliefNode& belief : beliefNodes)
        for (const kvr::NodeSetID& id : results.algorithm().interactionNodesets) {
            stream.printReference(
                OutStream::Reference(getBeliefTitle(cache, id, belief, false), "#" + getBeliefAnchor(id, belief), false));
            stream << endl;
        }
}

template <class Net>
void CReportBeliefPropagation::printFriedkinResults(FriedkinResults<Net>& results, const CNetCache& cache,
                                                    OutStream& stream)
{
    stream.clearColumns();
    // W has no terms when no interaction network was found, or when no belief was run. There are
    // then no sections to print and the message stands in for them.
    if (results.algorithm().W.termCount < 1) {
        velk::reports::Style bold(stream, "font-weight", "bold");
        bpParagraph(stream,
                    "No interaction networks (e.g. Agent x Agent, Agent x Organization, Organization x Organization) "
                    "networks exist. Beliefs could not be propagated.");
        stream << endl;
        return;
    }
    for (const BeliefNode& belief : beliefNodes) printFriedkinResults(results, cache, belief, stream);
}

// Prints the section of one belief, repeated for every interaction node set. The slice chosen for
// a node set decides which part of the full result vectors its tables show.
template <class Net>
void CReportBeliefPropagation::printFriedkinResults(FriedkinResults<Net>& results, const CNetCache& cache,
                                                    const BeliefNode& belief, OutStream& stream)
{
    Friedkin<Net>& algorithm = results.algorithm();
    const CNodeSet all = bpAllNodes(algorithm, cache.net());
    // Context for printBeliefStatisticsTable, which builds a chart file name from the network,
    // algorithm and node set but gets none of them as arguments. These members, and currentNodeset
    // in the loop, must be set before the tables are printed. The pointer refers to the caller's
    // cache and does not own it.
    currentCache = &cache;
    currentAlgorithmName = algorithm.getAlgorithmName();
    for (const kvr::NodeSetID& id : algorithm.interactionNodesets) {
        const CNodeSet& S = *velk::utils::getNodeset(cache.net(), id, true);
        stream.printAnchor(OutStream::Anchor(getBeliefAnchor(id, belief)));
        stream.clearColumns();
        stream.printTitle(OutStream::Title(getBeliefTitle(cache, id, belief, false)));
        stream << endl;
        stream.incrementIndent(1);
        const BpSlice slice = algorithm.getNodesetSlice(S);
        currentNodeset = S.id;
        printWhoKnowsWhatWhen(results, slice, S, belief, stream);
        printWhoIsInfluentialInGeneralTable(results.whoIsInfluentialInGeneral, slice, S, belief, stream);
        // This table receives the joined node set, because a change can be caused by a node from
        // another interaction node set, and its numbers count over all of them.
        printWhoChangedWhoseOpinionTable(results.whoChangedWhoseOpinion, slice, all, belief, stream);
        stream.clearColumns();
        stream.printReference(OutStream::Reference("Return to top", "#top", false));
        stream << endl;
        stream.decrementIndent(1);
    }
}

// Cuts the stored vectors down to one node set, then prints the statistics, the ranking by final
// value and the chart. After the cut, index i is node i of the node set, and the rest of the
// method and the chart depend on that.
template <class Net>
void CReportBeliefPropagation::printWhoKnowsWhatWhen(FriedkinResults<Net>& results, const BpSlice& slice,
                                                     const CNodeSet& nodeset, const BeliefNode& belief,
                                                     OutStream& stream)
{
    const auto entry = results.whoKnowsWhatWhen.history.find(belief);
    if (entry == results.whoKnowsWhatWhen.history.end() || entry->second.empty()) return;
    std::vector<std::vector<float> > vectors;
    for (const std::vector<float>& vector : entry->second) {
        std::vector<float> cut;
        for (int i = slice.begin; i < slice.end && static_cast<std::size_t>(i) < vector.size(); ++i)
            cut.push_back(vector[static_cast<std::size_t>(i)]);
        vectors.push_back(cut);
    }
    // These are references into vectors, which must not grow or be changed while they are in use.
    const std::vector<float>& initial = vectors.front();
    const std::vector<float>& final = vectors.back();
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Who Knows What When"));
    stream << endl;
    stream.incrementIndent(1);
    bool allZero = true;
    for (float v : initial)
        if (v != 0) allZero = false;
    // If every initial value in this node set is 0, the section ends with a message and has no
    // statistics, ranking or chart. The indent is taken back before returning so that later
    // sections start at the right depth.
    if (allZero) {
        bpParagraph(stream, "No nodes hold this belief.");
        stream.decrementIndent(1);
        return;
    }
    printBeliefStatisticsTable(belief, initial, final, stream);
    stream << endl;
    stream.clearColumns();
    bpParagraph(stream,
                "The nodes in the table below are ranked by their final belief value, e.g. the value that results "
                "from the propagation.");
    bpTableHeader(stream, "8 30 10 10 13",
                  {"Rank", velk::reports::capitalize(nodeset.id.id), "Initial", "Final", "Percent Change"});
    // Largest final value first, equal values by display name.
    std::vector<int> order(final.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Names settle equal values, which makes the order independent of how the nodes are stored.
    // Both operands come from the same list of floats, so the exact comparison is enough to detect
    // a tie.
    std::stable_sort(order.begin(), order.end(), [&final, &nodeset](int a, int b) {
        const float va = final[static_cast<std::size_t>(a)];
        const float vb = final[static_cast<std::size_t>(b)];
        if (va != vb) return va > vb;
        return nodeset.getNodeName(a) < nodeset.getNodeName(b);
    });
    if (order.size() > static_cast<std::size_t>(std::max(maxRank, 0))) order.resize(static_cast<std::size_t>(maxRank));
    std::vector<int> visited;
    int rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int node = order[k];
        if (k > 0) {
            // Ties are found against the previous row, which works because the rows are sorted by
            // this value. Final values 0.9, 0.9, 0.5 get ranks 1, 1, 2; with rankTies equal to 1
            // each row moves on, giving 1, 2, 3. rank counts from 0 and is printed plus one.
            const bool tie = final[static_cast<std::size_t>(node)] == final[static_cast<std::size_t>(order[k - 1])];
            if (rankTies == 1 || !tie) ++rank;
        }
        visited.push_back(node);
        const float a = initial[static_cast<std::size_t>(node)];
        const float b = final[static_cast<std::size_t>(node)];
        if (a == 0 && b == 0) break;
        stream << rank + 1 << nodeset.getNodeName(node);
        stream.printDecimal(a);
        stream.printDecimal(b);
        stream << velk::reports::getPercentChange(a, b, false) << endl;
    }
    stream.decrementIndent(1);
    // The chart gets the cut vectors and the visited nodes, so its lines follow the order of the
    // table. It comes after the indent has been taken back.
    printFriedkinChart(results.algorithm(), vectors, belief, nodeset, visited, stream);
}

// Compares the first and last distribution of one belief within one node set, first as a table and
// then as a spider chart of both periods. Both lists are expected to have the same node order,
// since gamma compares them pair by pair.
void CReportBeliefPropagation::printBeliefStatisticsTable(const BeliefNode& belief, const std::vector<float>& initial,
                                                          const std::vector<float>& final, OutStream& stream)
{
    stream.clearColumns();
    bpParagraph(stream, "These are statistics of the belief distribution at the initial and final time periods.");
    stream << endl;
    bpTableHeader(stream, "30 10 10 13 50", {"Measure", "Initial", "Final", "Percent Change", "Description"});
    const float giniA = static_cast<float>(bpGini(initial));
    const float giniB = static_cast<float>(bpGini(final));
    stream << "Contention";
    stream.printDecimal(giniA);
    stream.printDecimal(giniB);
    stream << velk::reports::getPercentChange(giniA, giniB, false) << "A measure of variance in belief values." << endl;
    const float meanA = bpMean(initial);
    const float meanB = bpMean(final);
    // The row titled Dispersion holds the plain mean, not a measure of spread; variation is
    // covered by the Contention row. Positive and negative beliefs cancel here, so -0.5 and 0.5
    // give 0.
    stream << "Dispersion";
    stream.printDecimal(meanA);
    stream.printDecimal(meanB);
    stream << velk::reports::getPercentChange(meanA, meanB, false) << "The average belief value." << endl;
    stream << "Gamma";
    // Gamma runs from 1 for the same order to -1 for the reversed order, and this turns it into a
    // degree of change: 1 gives 0, 0 gives 0.5 and -1 gives 1. It is one number for both periods,
    // so it spans the Initial, Final and Percent Change columns.
    stream.printSpan(3, kvr::util::toString((1 - kvr::measures::gammaStatistic(initial, final)) * 0.5),
                     OutStream::JUSTIFY_LEFT);
    stream << "A measure of the degree of change in the relative order of values: 0 means no change, 1 means "
              "complete change"
           << endl;

    // Average size of the beliefs without regard to sign: -0.5 and 0.5 give 0.5 here, while their
    // mean is 0. Both return statements must yield float, as the lambda's return type is deduced
    // from them.
    const auto strength = [](const std::vector<float>& values) {
        if (values.empty()) return 0.0f;
        double sum = 0;
        for (float v : values) sum += std::fabs(v);
        return static_cast<float>(sum / static_cast<double>(values.size()));
    };
    // The share of nodes with a value strictly above 0; zero and negative beliefs do not count.
    // For -0.5, 0, 0.2 and 0.8 the result is 2 of 4, or 0.5.
    const auto share = [](const std::vector<float>& values) {
        if (values.empty()) return 0.0f;
        std::size_t positive = 0;
        for (float v : values)
            if (v > 0) ++positive;
        return static_cast<float>(positive) / static_cast<float>(values.size());
    };
    velk::reports::CategoryDataset dataset;
    // The values in the two add calls below follow the order of these four keys, so a new key
    // needs a value at the same place in both.
    dataset.columnKeys = {"Contention", "Dispersion", "Average Strength", "Fraction Who Share Belief"};
    dataset.add("Initial", {giniA, meanA, strength(initial), share(initial)});
    dataset.add("Final", {giniB, meanB, strength(final), share(final)});
    velk::reports::SpiderWebChartParameters parameters;
    parameters.width = 500;
    parameters.height = 500;
    parameters.maxValue = 1.0f;
    const std::string base = currentCache != nullptr ? chartBase(*currentCache) : getReport().fileName;
    // The long file name is needed when the same belief gets more than one chart: with both
    // algorithms requested, or when the current algorithm has more than one interaction node set.
    // In the remaining case the belief's name is enough. The owner key is built from the raw ids,
    // the file name from sanitized ones.
    const bool distinguish = (friedkinRequested && extendedRequested) ||
                             (currentAlgorithmName == "friedkinExtended" ? friedkinExtended.interactionNodesets.size()
                                                                         : friedkin.interactionNodesets.size()) > 1;
    const std::string network = currentCache != nullptr ? currentCache->net().id : std::string();
    if (distinguish)
        parameters.fileName = uniqueFileName(
            velk::reports::idOwner({"spider", network, currentAlgorithmName, belief.nodeset.toString(),
                                    belief.node, currentNodeset.toString()}),
            base + "-" + currentAlgorithmName + "-" + velk::sanitizeFileNamePart(belief.nodeset.toString()) +
                "-" + velk::sanitizeFileNamePart(belief.node) + "-" +
                velk::sanitizeFileNamePart(currentNodeset.toString()) +
                "-initial-final-belief-spider-chart.png");
    else
        parameters.fileName = uniqueFileName(
            velk::reports::idOwner({"spider", network, belief.node}),
            base + "-" + velk::sanitizeFileNamePart(belief.node) + "-initial-final-belief-spider-chart.png");
    stream.clearColumns();
    createHtmlSpiderWebChart(dataset, parameters, stream);
}

// Draws one line per visited node over the iterations. The node numbers and the vectors must both
// be local to the node set, as printWhoKnowsWhatWhen passes them.
template <class Net>
void CReportBeliefPropagation::printFriedkinChart(const Friedkin<Net>& algorithm,
                                                  const std::vector<std::vector<float> >& vectors,
                                                  const BeliefNode& belief, const CNodeSet& nodeset,
                                                  const std::vector<int>& visited, OutStream& stream)
{
    stream.clearColumns();
    velk::reports::LineChartParameters parameters;
    parameters.title = "Propagation of " + std::string(belief.node);
    parameters.xAxisTitle = "Iteration";
    parameters.yAxisTitle = "Belief Value";
    parameters.width = 800;
    parameters.height = 500;
    const std::string base = currentCache != nullptr ? chartBase(*currentCache) : getReport().fileName;
    parameters.fileName = uniqueFileName(
        velk::reports::idOwner(
            {"propagation", currentCache != nullptr ? currentCache->net().id : std::string(),
             algorithm.getAlgorithmName(), belief.nodeset.toString(), belief.node, nodeset.id.toString()}),
        base + "-" + algorithm.getAlgorithmName() + "-" +
            velk::sanitizeFileNamePart(belief.nodeset.toString()) + "-" +
            velk::sanitizeFileNamePart(belief.node) + "-" +
            velk::sanitizeFileNamePart(nodeset.id.toString()) + ".png");
    velk::reports::CategoryDataset dataset;
    // Points are labelled from 1, and point 1 is the vector of initial beliefs. Three stored
    // vectors therefore show two steps of change.
    for (std::size_t i = 0; i < vectors.size(); ++i) dataset.columnKeys.push_back(std::to_string(i + 1));
    for (int node : visited) {
        std::vector<float> row;
        for (const std::vector<float>& vector : vectors)
            row.push_back(static_cast<std::size_t>(node) < vector.size() ? vector[static_cast<std::size_t>(node)] : 0);
        dataset.add(nodeset.getNodeName(node), row);
    }
    // A line needs at least two points, so a history with just the initial vector gives no chart,
    // and neither does an empty list of nodes.
    if (!dataset.rowKeys.empty() && dataset.columnKeys.size() >= 2) createHtmlLineChart(dataset, parameters, stream);
}

// Shows the influence of each node per iteration through the ranked table of the base class. That
// table compares networks, so each iteration is dressed up as a small network of its own, with its
// values stored in its cache as a ready measure.
template <class Net>
void CReportBeliefPropagation::printWhoIsInfluentialInGeneralTable(
    belief_propagation::analysis::WhoIsInfluentialInGeneral<Net>& listener, const BpSlice& slice,
    const CNodeSet& nodeset, const BeliefNode& belief, OutStream& stream)
{
    const auto entry = listener.influence.find(belief);
    // The same key is used for storing and for printing. If the two differed, the ranked table
    // would not find the values.
    const MeasureKey key(velk::Measure(bpGeneralInfluenceId, kvr::GraphID(nodeset.id, nodeset.id, "")));
    NetCacheVec caches(measureScript);
    double total = 0;
    if (entry != listener.influence.end()) {
        for (std::size_t k = 0; k < entry->second.size(); ++k) {
            Network network;
            network.id = "Iteration " + std::to_string(k + 1);
            // The small network needs just the node set, since the measure is stored as finished
            // values and not computed from graphs. The slice is copied in order, so value i
            // belongs to node i of that set.
            network.addNodeSet(nodeset);
            CNetCache& cache = *caches.end_insert(network);
            MeasureValue value(nodeset.id);
            value.isNodeLevel = true;
            for (int i = slice.begin; i < slice.end && static_cast<std::size_t>(i) < entry->second[k].size(); ++i) {
                value.nodeLevel.push_back(entry->second[k][static_cast<std::size_t>(i)]);
                // Absolute values are summed so that positive and negative influences cannot
                // cancel to 0 and hide a table that has content.
                total += std::fabs(entry->second[k][static_cast<std::size_t>(i)]);
            }
            cache.cache(key, value);
        }
    }
    if (total > 0) {
        // Made after the loop, when caches holds every iteration. The caches keep the data and
        // must outlive this list during printing.
        NetCachePointerVecT<CNetCache> pointers(caches);
        printRankedMeasure("Who is Influential in General", "Describes who was most influenced by each agent each time "
                           "period.", true, true, pointers, key, stream);
    } else {
        stream.clearColumns();
        stream.printTitle(OutStream::Title("Who is Influential in General"));
        stream << endl;
        stream.incrementIndent(1);
        stream << "There were no influences across iterations." << endl;
    }
    stream.decrementIndent(1);
}

template <class Net>
void CReportBeliefPropagation::printChangeType(const typename AllChanges<Net>::Change& change, OutStream& stream)
{
    static const char* const kTypes[] = {"Positive to negative", "Negative to positive", "Strong positive",
                                         "Strong negative"};
    // The type is an index into the table above, so the order of the texts is bound to the numbers
    // stored in the change. A number outside 0 to 3 prints an empty cell, which keeps the cause in
    // its own column.
    stream << (change.type >= 0 && change.type < 4 ? kTypes[change.type] : "");
}

// Lists the opinion changes of one belief over all iterations, with the nodes that caused them.
// Node numbers in the changes and causes are looked up in allNodes, so they count over all
// interaction node sets. A belief without results gets no section at all, while one with results
// but no changes gets a message.
template <class Net>
void CReportBeliefPropagation::printWhoChangedWhoseOpinionTable(
    belief_propagation::analysis::WhoChangedWhoseOpinion<Net>& listener, const BpSlice&, const CNodeSet& allNodes,
    const BeliefNode& belief, OutStream& stream)
{
    using Change = typename belief_propagation::analysis::WhoChangedWhoseOpinion<Net>::Change;
    const auto entry = listener.results.find(belief);
    if (entry == listener.results.end() || entry->second.empty()) return;
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Who Changed Whose Opinion When"));
    stream << endl;
    stream.incrementIndent(1);
    AllChanges<Net> all;
    // Gathers the four kinds of change of every iteration into one list, so that a single table
    // can show them. The iteration is stored from 0 and printed from 1.
    for (std::size_t t = 0; t < entry->second.size(); ++t) {
        const auto& result = entry->second[t];
        const int iteration = static_cast<int>(t);
        all.add(iteration, result.negativeToPositive);
        all.add(iteration, result.positiveToNegative);
        all.add(iteration, result.strongPositive);
        all.add(iteration, result.strongNegative);
    }
    if (all.changes.empty()) {
        bpParagraph(stream, "There were no changes across iterations.");
    } else {
        for (int k = 0; k < 4; ++k) stream.addColumn(OutStream::Column("", 25));
        for (const char* header : {"When (iteration)", "Who changed", "Type of change", "Cause of change"})
            stream.printTitle(OutStream::Title(header, 1));
        stream << endl;
        stream.printUnderlines('-');
        for (const auto& when : all.changes) {
            const Change& change = when.change;
            stream << when.iteration + 1;
            printNodeName(allNodes, change.node, stream);
            printChangeType<Net>(change, stream);
            std::string causes;
            // All causes go into one cell, joined with commas, for example "a1 (60%), a2 (40%)".
            // With no causes the cell is empty but still written, so the row has its four cells.
            for (const auto& cause : change.causes) {
                if (!causes.empty()) causes += ", ";
                causes += allNodes.getNodeName(cause.node) + " (" + std::to_string(cause.percent) + "%)";
            }
            stream << causes << endl;
        }
    }
    stream.decrementIndent(1);
}

// The member templates are defined in this source file, so code elsewhere can link only to the
// versions instantiated here. A further network type would need its own lines.
template class CReportBeliefPropagation::FriedkinResults<CReportBeliefPropagation::SparseNet>;
template class CReportBeliefPropagation::FriedkinResults<CReportBeliefPropagation::DenseNet>;
// Instantiated by name for both network types, which makes this method callable from other sources
// without going through init.
template void CReportBeliefPropagation::createAverageInfluenceNetwork<CReportBeliefPropagation::SparseNet>(
    const Friedkin<SparseNet>&, belief_propagation::analysis::AverageInfluence<SparseNet>&, const CNetCache&,
    const kvr::NodeSetID&, const std::vector<BeliefNode>&, Network&);
template void CReportBeliefPropagation::createAverageInfluenceNetwork<CReportBeliefPropagation::DenseNet>(
    const Friedkin<DenseNet>&, belief_propagation::analysis::AverageInfluence<DenseNet>&, const CNetCache&,
    const kvr::NodeSetID&, const std::vector<BeliefNode>&, Network&);
