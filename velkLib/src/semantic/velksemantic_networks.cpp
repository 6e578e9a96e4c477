/*
 * Builds a semantic view of a network, with concept, text and author node sets, a semantic graph
 * and two frequency graphs, and combines such views by union or intersection. A view is filled by
 * set, either from the network alone or through an ExtractionScript that names the input's node
 * sets and graphs. Both forms copy the metadata, create the node sets, fill them, create the
 * graphs, and then add the derived frequency columns, which the concept tallies read. The order
 * counts, because later steps look up by id what earlier ones made. A union reduces each network
 * to a view first and then merges a copy of it.
 */
#include "velk/semantic/velksemantic_networks.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/network_utils_impl.h"
#include "velk/attributes/attributes.h"

namespace velk {
namespace semantic {

// ---------------------------------------------------------------- frequencies

void ConceptFrequencies::sort()
{
    // The sort is stable, so concepts with equal values keep their earlier order. It also breaks
    // the match between row index and node index that createConceptTextGraph relies on, so sort
    // only after such use.
    if (mode == COUNT)
        std::stable_sort(frequencies.begin(), frequencies.end(), ConceptFrequency::lessCount);
    else
        std::stable_sort(frequencies.begin(), frequencies.end(), ConceptFrequency::lessSum);
}

int ConceptFrequencies::getFrequency(int index) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. With 3 rows, 0 to 2 are accepted and 3 throws.
    if (index < 0 || static_cast<std::size_t>(index) >= frequencies.size())
        throw std::out_of_range("ConceptFrequencies::getFrequency: index " + std::to_string(index) +
                                " is outside the " + std::to_string(frequencies.size()) + " rows");
    const ConceptFrequency& row = frequencies[static_cast<std::size_t>(index)];
    return mode == COUNT ? row.count : row.sum;
}

void ConceptFrequencies::getFrequencies(std::vector<double>& out) const
{
    out.clear();
    out.reserve(frequencies.size());
    for (const ConceptFrequency& row : frequencies) out.push_back(mode == COUNT ? row.count : row.sum);
}

void ConceptFrequencies::getFrequencies(std::vector<int>& out) const
{
    out.clear();
    out.reserve(frequencies.size());
    for (const ConceptFrequency& row : frequencies) out.push_back(mode == COUNT ? row.count : row.sum);
}

CStatisticsT<int> ConceptFrequencies::getFrequencyStats() const
{
    std::vector<int> values;
    getFrequencies(values);
    return CStatisticsT<int>(values);
}

// ---------------------------------------------------------------- extraction script

template <class Net>
bool ExtractionScript::copyNodesetIfExists(const kvr::NodeSetID& from, const Net& source,
                                           const kvr::NodeSetID& to, Net& target) const
{
    // False means that nothing was copied: an id is empty, the source lacks the node set, or the
    // target does not hold one under the new id yet. The target's node set must therefore be
    // created beforehand.
    if (from.id.empty() || to.id.empty()) return false;
    const auto input = source.getNodeSet(from, false);
    if (input == source.nodeSets.end()) return false;
    const auto output = target.getNodeSet(to, false);
    if (output == target.nodeSets.end()) return false;
    *output = *input;
    // The assignment above also brought the source's id along, so the target's own id is put back;
    // without it the view could no longer find the set under its own name.
    output->id.id = to.id;
    output->id.type = to.type;
    return true;
}

template <class Net>
bool ExtractionScript::copyGraphIfExists(const kvr::GraphID& from, const Net& source, const kvr::GraphID& to,
                                         bool transpose, Net& target) const
{
    // As with node sets, the target graph must already exist, and false leaves it as it was.
    if (from.id.empty() || to.id.empty()) return false;
    const auto input = source.getGraph(from, false);
    if (input == source.graphs.end()) return false;
    const auto output = target.getGraph(to, false);
    if (output == target.graphs.end()) return false;
    if (transpose)
        kvr::graphalgs::transpose(*input, *output);
    else
        *output = *input;
    // Whichever way the graph was filled, it has to answer to the view's id and not to the one it
    // had in the input.
    output->id = to;
    return true;
}

// ---------------------------------------------------------------- the view

template <class Net>
SemanticNetwork<Net>::SemanticNetwork()
{
    initializeIds();
    initializeNodesets();
    initializeGraphs();
}

template <class Net>
SemanticNetwork<Net>::SemanticNetwork(const Net& network)
{
    // The ids come first because set uses them for every lookup. The qualified call fixes which
    // set runs, whatever a derived class defines.
    initializeIds();
    SemanticNetwork<Net>::set(network);
}

template <class Net>
SemanticNetwork<Net>::SemanticNetwork(const ExtractionScript& script, const Net& network)
{
    initializeIds();
    SemanticNetwork<Net>::set(script, network);
}

template <class Net>
void SemanticNetwork<Net>::initializeIds()
{
    conceptNodesetId = CONCEPT_NODESET_ID;
    textNodesetId = TEXT_NODESET_ID;
    authorNodesetId = AUTHOR_NODESET_ID;
    semanticGraphId = SEMANTIC_GRAPH_ID;
    frequencyGraphId = FREQUENCY_GRAPH_ID;
    frequencyAuthorGraphId = FREQUENCY_AUTHOR_GRAPH_ID;
    frequencyAttributeId = "frequency";
    distinctFrequencyAttributeId = "frequency_distinct";
    isolateFrequencyAttributeId = "frequency_isolate";
}

template <class Net>
void SemanticNetwork<Net>::initializeNodesets()
{
    velk::utils::getOrCreateNodeset(conceptNodesetId, *this);
    velk::utils::getOrCreateNodeset(authorNodesetId, *this);
    velk::utils::getOrCreateNodeset(textNodesetId, *this);
}

template <class Net>
void SemanticNetwork<Net>::initializeGraphs()
{
    // Whether the graph exists has to be asked before getOrCreateGraph, after which the two cases
    // look alike; a graph that was already there keeps its diagonal setting.
    const bool created = this->getGraph(semanticGraphId, false) == this->graphs.end();
    const auto semantic = velk::utils::getOrCreateGraph(semanticGraphId, *this);
    // A new semantic graph holds no link, so none from a concept to itself;
    // a union of views then allows self-loops only when one of them does.
    if (created) semantic->matrixProperties.diagonal = false;
    velk::utils::getOrCreateGraph(frequencyGraphId, *this);
    velk::utils::getOrCreateGraph(frequencyAuthorGraphId, *this);
}

// Empties the view and takes over what describes the network, not its node sets or graphs. The
// sources matter later: createConceptTextGraph acts only when there is exactly one.
template <class Net>
void SemanticNetwork<Net>::copyNetworkData(const Net& network)
{
    Net& own = *this;
    own.clear();
    own.measures.clear();
    own.id = network.id;
    own.date = network.date;
    own.fileName = network.fileName;
    own.properties = network.properties;
    own.sources = network.sources;
}

template <class Net>
void SemanticNetwork<Net>::set(const Net& network)
{
    if (&network == static_cast<const Net*>(this)) {
        // Rebuilding from the view itself: work from a copy, since the
        // first step empties the view.
        const Net copy(network);
        SemanticNetwork<Net>::set(copy);
        return;
    }
    copyNetworkData(network);
    initializeNodesets();

    // The presence of the concept node set decides how the input is read: with it, the input is
    // already in semantic form and its concepts and semantic graph are taken over; without it, all
    // its graphs are merged into one.
    const auto inputConcepts = network.getNodeSet(conceptNodesetId, false);
    if (inputConcepts == network.nodeSets.end()) {
        // Every node of the input is a concept; the semantic graph joins
        // all its graphs over them, coinciding links added.
        Graph matrix;
        CNodeSet nodes(conceptNodesetId, 0);
        kvr::netalgs::createMetaMatrix(network, kvr::graphalgs::UNION_SUM, matrix, nodes);
        const auto concepts = getConcepts();
        *concepts = nodes;
        concepts->id = conceptNodesetId;
        initializeGraphs();
        const auto semantic = getSemanticNetwork();
        // Only the Store base is assigned, so what Graph adds on top of it keeps the values the
        // view's graph was created with.
        static_cast<typename Graph::Store&>(*semantic) = static_cast<const typename Graph::Store&>(matrix);
        // Only the input's one-mode graphs can put a link on the diagonal, so
        // the view allows self-loops when one of them does.
        bool loops = false;
        for (const auto& graph : network.graphs)
            if (graph.unimodal() && graph.matrixProperties.diagonal) loops = true;
        semantic->matrixProperties.diagonal = loops;
    } else {
        const auto concepts = getConcepts();
        *concepts = *inputConcepts;
        concepts->id = conceptNodesetId;
        initializeGraphs();
        const auto inputSemantic = network.getGraph(semanticGraphId, false);
        // An input without a semantic graph is accepted; the view then keeps the graph made by
        // initializeGraphs.
        if (inputSemantic != network.graphs.end()) {
            const auto semantic = getSemanticNetwork();
            const kvr::GraphID id = semantic->id;
            *semantic = *inputSemantic;
            semantic->id = id;
        }
    }
    // This runs after the concepts are in place, because it takes one frequency per concept from
    // them.
    createConceptTextGraph();
    for (CNodeSet& nodeSet : this->nodeSets) createUniqueFrequencyAttribute(nodeSet);
    createIsolateFrequencyAttribute(*getSemanticNetwork(), *getConcepts());
}

template <class Net>
void SemanticNetwork<Net>::set(const ExtractionScript& script, const Net& network)
{
    // As in the other set, a view given itself as input works from a copy, because copyNetworkData
    // would empty the input.
    if (&network == static_cast<const Net*>(this)) {
        const Net copy(network);
        SemanticNetwork<Net>::set(script, copy);
        return;
    }
    copyNetworkData(network);
    initializeNodesets();

    Net& own = *this;
    // Each copy may find nothing, and its result is ignored: a node set the script leaves unnamed
    // or the input lacks stays as initializeNodesets made it.
    script.copyNodesetIfExists<Net>(script.conceptNodesetId, network, conceptNodesetId, own);
    script.copyNodesetIfExists<Net>(script.textNodesetId, network, textNodesetId, own);
    script.copyNodesetIfExists<Net>(script.authorNodesetId, network, authorNodesetId, own);
    initializeGraphs();

    script.copyGraphIfExists<Net>(script.semanticGraphId, network, semanticGraphId, false, own);
    // A text x concept (author x concept) graph is turned to concept rows.
    // Its rows are told by the graph the data holds: a script naming the
    // graph by its id alone gives it no node sets.
    const auto rowsOf = [&network](const kvr::GraphID& id, const kvr::NodeSetID& rows) {
        const auto graph = id.id.empty() ? network.graphs.end() : network.getGraph(id, false);
        const kvr::GraphID& found = graph == network.graphs.end() ? id : graph->id;
        return found.type.source.id == rows.id;
    };
    // For example, a graph of 3 texts by 50 concepts has the text node set as its source, so
    // textRows is true and the view gets 50 rows by 3 columns. An empty graph id may also give
    // true, but copyGraphIfExists returns before it looks at the flag.
    const bool textRows = rowsOf(script.frequencyGraphId, script.textNodesetId);
    script.copyGraphIfExists<Net>(script.frequencyGraphId, network, frequencyGraphId, textRows, own);
    const bool authorRows = rowsOf(script.frequencyAuthorGraphId, script.authorNodesetId);
    script.copyGraphIfExists<Net>(script.frequencyAuthorGraphId, network, frequencyAuthorGraphId, authorRows,
                                  own);

    // Both settings must be in place before createConceptTextGraph, whose call to
    // getConceptFrequencies reads them.
    computeFromNetwork = script.computeFromNetwork;
    frequencyAttributeId = script.frequencyAttributeId;
    if (script.frequencyGraphId.id.empty()) createConceptTextGraph();
    for (CNodeSet& nodeSet : this->nodeSets) createUniqueFrequencyAttribute(nodeSet);
    createIsolateFrequencyAttribute(*getSemanticNetwork(), *getConcepts());
}

// Gives a network with a single source, and no text nodes yet, one text node named after that
// source, and fills that text's column of the frequency graph. With several sources there is no
// single text to credit the frequencies to, so nothing is done.
template <class Net>
void SemanticNetwork<Net>::createConceptTextGraph()
{
    if (this->sources.sources.size() != 1) return;
    const auto texts = getTexts();
    if (texts == this->nodeSets.end() || !texts->nodeIds.empty()) return;
    this->appendNodes(texts, 1);
    texts->setNodeId(0, this->sources.sources.front().name);

    ConceptFrequencies frequencies;
    getConceptFrequencies(frequencies);
    const auto graph = getFrequencyGraph();
    if (graph == this->graphs.end()) return;
    // Row i of the graph and row i of the tallies are the same concept, since the tallies come in
    // node order. Sums of 4, 0 and 2 put 4, 0 and 2 into column 0. The smaller of the two sizes
    // bounds the loop.
    const int rows = std::min(graph->rows(), static_cast<int>(frequencies.frequencies.size()));
    // The entry is stored even when the sum is 0.
    for (int i = 0; i < rows; ++i)
        graph->atWithInsertion(i, 0, 0.0f) =
            static_cast<float>(frequencies.frequencies[static_cast<std::size_t>(i)].sum);
}

template <class Net>
void SemanticNetwork<Net>::createUniqueFrequencyAttribute(CNodeSet& nodeSet)
{
    // A column that came with the input is kept, as it may hold real counts. Otherwise every node
    // gets 1, the same value getConceptFrequencies falls back on when there is none.
    if (!nodeSet.nodeIds.empty() &&
        nodeSet.nodeAttributes.find(distinctFrequencyAttributeId) != nodeSet.nodeAttributes.end())
        return;
    auto column = nodeSet.nodeAttributes.getOrCreate(
        AttributeInfo(distinctFrequencyAttributeId, AttributeType::NUMBER, true));
    for (int i = 0; i < static_cast<int>(nodeSet.nodeIds.size()); ++i) column->second.addNumber(i, 1.0f);
}

template <class Net>
void SemanticNetwork<Net>::createIsolateFrequencyAttribute(Graph& graph, CNodeSet& concepts)
{
    const int count = static_cast<int>(concepts.nodeIds.size());
    // Degrees are matched to concepts by index, so the graph must be one-mode with one row per
    // concept; otherwise no column is made.
    if (!graph.unimodal() || graph.rows() != count) return;
    if (count > 0 &&
        concepts.nodeAttributes.find(isolateFrequencyAttributeId) != concepts.nodeAttributes.end())
        return;
    std::vector<double> degrees;
    if (!kvr::graphmeasures::degree(graph, false, kvr::graphmeasures::DEGREE_TOTAL, degrees)) {
        // An undirected graph answers through its own degree type.
        if (!kvr::graphmeasures::degree(graph, false, kvr::graphmeasures::DEGREE_UNDIRECTED, degrees)) return;
    }
    auto column = concepts.nodeAttributes.getOrCreate(
        AttributeInfo(isolateFrequencyAttributeId, AttributeType::NUMBER, true));
    // Only isolates get a value: with degrees 2, 0 and 1, the concept at index 1 gets 1 and the
    // other two have no entry at all.
    for (int i = 0; i < count && i < static_cast<int>(degrees.size()); ++i)
        if (degrees[static_cast<std::size_t>(i)] == 0) column->second.addNumber(i, 1.0f);
}

// Tallies each concept either from its row of the frequency graph or, if computeFromNetwork is off
// or the graph is absent, from the node attributes. Rows come out in node order. Without a concept
// node set the result is empty but still carries the network id.
template <class Net>
void SemanticNetwork<Net>::getConceptFrequencies(ConceptFrequencies& out) const
{
    out.frequencies.clear();
    out.networkId = getNetworkId();
    const auto concepts = getConcepts();
    if (concepts == this->nodeSets.end()) return;
    const auto graph = getFrequencyGraph();
    if (!computeFromNetwork || graph == this->graphs.end()) {
        getConceptFrequencies(*concepts, out);
        return;
    }
    const int count = static_cast<int>(concepts->nodeIds.size());
    // A frequency graph of another height than the concept list cannot be
    // read row by row into the concepts' tallies.
    if (graph->rows() != count)
        throw kvr_exception("The concept frequency graph " + graph->id.toString() + " has " +
                            std::to_string(graph->rows()) + " rows, but the concept nodeset has " +
                            std::to_string(count) + " nodes.");
    std::vector<int> sums(static_cast<std::size_t>(count), 0);
    std::vector<int> counts(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        int& sum = sums[static_cast<std::size_t>(i)];
        int& number = counts[static_cast<std::size_t>(i)];
        // For entries 1.5 and 1.5 the sum goes 0, 1, 2 and not 3, because 1 + 1.5 is cut to 2. The
        // count rises for each entry visited, whatever its value, so a stored 0 counts too.
        for (auto it = graph->edgesBegin(i); it != graph->edgesEnd(i); ++it) {
            // The running total is truncated after every addition.
            sum = static_cast<int>(static_cast<double>(sum) + static_cast<double>(it.value()));
            ++number;
        }
    }
    out.frequencies.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out.frequencies.emplace_back(concepts->nodeIds[static_cast<std::size_t>(i)],
                                     counts[static_cast<std::size_t>(i)], sums[static_cast<std::size_t>(i)]);
}

template <class Net>
void SemanticNetwork<Net>::getConceptFrequencies(const CNodeSet& nodeSet, ConceptFrequencies& out) const
{
    out.frequencies.clear();
    out.networkId = getNetworkId();
    const int count = static_cast<int>(nodeSet.nodeIds.size());
    out.frequencies.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // A node without a value counts as 1 for both figures. Fractions are cut off by the casts
        // below, so 2.9 becomes 2.
        const double distinct =
            velk::attributes::getDoubleValue(nodeSet, i, distinctFrequencyAttributeId, 1.0);
        const double total = velk::attributes::getDoubleValue(nodeSet, i, frequencyAttributeId, 1.0);
        out.frequencies.emplace_back(nodeSet.nodeIds[static_cast<std::size_t>(i)], static_cast<int>(distinct),
                                     static_cast<int>(total));
    }
}

template <class Net>
void SemanticNetwork<Net>::getConceptFrequenciesMap(ConceptFrequenciesMap& out) const
{
    out.frequencies.clear();
    out.networkId = getNetworkId();
    const kvr::NodeSetID concepts = getConceptId();
    for (const CNodeSet& nodeSet : this->nodeSets) {
        // Node sets are told apart by the id string alone, without their type. The remaining ones
        // are each tallied from their attributes, an empty set giving an entry with no rows.
        if (nodeSet.id.id == concepts.id || nodeSet.id.id == textNodesetId.id) continue;
        getConceptFrequencies(nodeSet, out.frequencies[nodeSet.id]);
    }
}

// ---------------------------------------------------------------- union

template <class Net>
int SemanticNetworkUnion<Net>::getNumberOfNetworks() const
{
    return CUnionNetworkT<Net>::getUnionCount(*this);
}

// Tells a view that already joins several texts from that of a single one, by its union count or
// by its number of sources. computeUnion needs this to decide whether link weights are kept.
template <class Net>
bool SemanticNetworkUnion<Net>::isConceptUnionNetwork(const SemanticNetwork<Net>& other)
{
    if (other.getNodeSet(this->conceptNodesetId, false) == other.nodeSets.end()) return false;
    return CUnionNetworkT<Net>::getUnionCount(other) > 1 || other.sources.sources.size() > 1;
}

namespace {

// A text network's frequencies are properties read without a declared
// identity, so they arrive as number lists; the union appends each combined
// value to such a list, where readers take the first value, the first text's
// count. As one value per node they add up over the texts.
void makeFrequencyColumnsSingle(CNodeSet& nodeSet, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const auto column = nodeSet.nodeAttributes.find(name);
        if (column == nodeSet.nodeAttributes.end() || column->first.singleValued ||
            column->second.type != CData::NUMBER)
            continue;
        // Values and description are copied before remove takes away the column they are read
        // from. A node with no value in the old column gets none in the new one.
        const CNodeAttributeValues list = column->second;
        AttributeInfo info = column->first;
        info.singleValued = true;
        nodeSet.nodeAttributes.remove(name);
        CNodeAttributeValues& single = nodeSet.nodeAttributes.getOrCreate(info)->second;
        float value = 0.0f;
        for (int i = 0; i < list.nodeCount; ++i)
            if (list.getNumberValue(i, value)) single.addNumber(i, value);
    }
}

}  // namespace

template <class Net>
void SemanticNetworkUnion<Net>::computeUnion(const SemanticNetwork<Net>& other)
{
    Net& own = *this;
    // Taking the view as a plain Net copies its network part, so the changes to columns and flags
    // below do not reach the caller's view. The column names come from the view, since a script
    // can rename the frequency attribute.
    Net copy(other);
    for (CNodeSet& nodeSet : copy.nodeSets)
        makeFrequencyColumnsSingle(nodeSet, {other.frequencyAttributeId, other.distinctFrequencyAttributeId});
    if (!isConceptUnionNetwork(other)) {
        // A single view's links count once each: its semantic graph is
        // merged as binary (on the copy, so the view keeps its own flag).
        const auto semantic = copy.getGraph(other.semanticGraphId, false);
        if (semantic != copy.graphs.end()) semantic->matrixProperties.binary = true;
    }
    unionOperator.compute(copy, own);
}

// Unlike set on a plain view, this adds to what is already there, so calling it for each of
// several networks builds up their union.
template <class Net>
void SemanticNetworkUnion<Net>::set(const Net& network)
{
    const SemanticNetwork<Net> view(network);
    computeUnion(view);
    // The id is recorded only after the merge, so a network whose merge throws is not listed.
    networkIds.push_back(network.id);
}

template <class Net>
void SemanticNetworkUnion<Net>::set(const ExtractionScript& script, const Net& network)
{
    const SemanticNetwork<Net> view(script, network);
    computeUnion(view);
    networkIds.push_back(network.id);
}

// ---------------------------------------------------------------- intersection

template <class Net>
void SemanticNetworkIntersect<Net>::add(const SemanticNetwork<Net>& other)
{
    // The first network is taken over as it is, since an empty view would have nothing in common
    // with it. Later ones narrow the result. Count and id follow only once that step has
    // succeeded.
    if (getNumberOfNetworks() == 0)
        SemanticNetwork<Net>::set(static_cast<const Net&>(other));
    else
        intersectOperator.compute(other, *this);
    ++numberOfNetworks;
    networkIds.push_back(other.getNetworkId());
}

// ---------------------------------------------------------------- instances

template bool ExtractionScript::copyNodesetIfExists<SemanticNet>(const kvr::NodeSetID&, const SemanticNet&,
                                                                 const kvr::NodeSetID&, SemanticNet&) const;
template bool ExtractionScript::copyGraphIfExists<SemanticNet>(const kvr::GraphID&, const SemanticNet&,
                                                               const kvr::GraphID&, bool, SemanticNet&) const;
// The member templates are defined in this source file, so a view over another network type needs
// its own instantiation lines here.
template class SemanticNetwork<SemanticNet>;
template class SemanticNetworkUnion<SemanticNet>;
template class SemanticNetworkIntersect<SemanticNet>;

}  // namespace semantic

namespace utils {
// The get-or-create lookups over the views.
using SemanticView = velk::semantic::SemanticNetwork<velk::semantic::SemanticNet>;
template SemanticView::GraphsIterator getOrCreateGraph(const kvr::GraphID&, SemanticView&);
template SemanticView::NodeSetsIterator getOrCreateNodeset(const kvr::NodeSetID&, SemanticView&);
}  // namespace utils
}  // namespace velk
