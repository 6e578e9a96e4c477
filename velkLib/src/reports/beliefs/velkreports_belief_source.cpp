/*
 * Builds a report that cuts an interaction network and one propagation network per belief out of
 * each source network, then compares them side by side. init() fills the cut-outs for a cache and
 * keeps them, with any error text, under that cache's address until close() drops them. Page and
 * CSV both fetch them through cutOutsOf() and must look at the error before using the networks.
 * Both also call storeReachability() before reading measures, so that the reachability counts
 * computed here sit in the cut-outs' caches beside the other values. CSV output for the whole
 * source network is handed to a separate key-entity report that shares this report's streams and
 * settings.
 */
#include "velk/reports/beliefs/velkreports_belief_source.h"

#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/reachability.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/node_removal.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;
using velk::utils::endl;
using belief_propagation::algorithms::BeliefNode;
namespace reports = velk::reports;

const char* const REACHABILITY_MEASURE = "reachabilityCount";

namespace {

// Serves both as the name the graph is looked up by in the source network and as the id of its
// cut-out, so it also appears in column headings and picture names.
const char* const kInteractionNetwork = "Interaction network";

// Both node set types stay default-constructed, so the id carries a name and nothing about the
// node classes the graph joins.
kvr::GraphID namedGraph(const std::string& identifier)
{
    return kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), identifier);
}

}  // namespace

CReportBeliefSource::CReportBeliefSource(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportKeyEntity(measureScript_, velkScript_), beliefNetworks(measureScript_)
{
    // Nothing reads the period unions: the body is per network.
    computePeriodMeasures = false;
}

CReportBeliefSource::~CReportBeliefSource()
{
    cutOutsByNetwork.clear();
    errorText.clear();
    beliefNodes.clear();
}

// The base class is asked first, so its definition wins if it already knows the id. Otherwise only
// the reachability measure is described here.
bool CReportBeliefSource::getVelkMeasure(const std::string& id, velk::Measure& measure) const
{
    if (CReportKeyEntity::getVelkMeasure(id, measure)) return true;
    // Cleared because the return value is judged by this id: a value left by the caller or by the
    // failed base lookup would otherwise count as a hit.
    measure.id.clear();
    if (id == REACHABILITY_MEASURE) {
        measure = velk::Measure(REACHABILITY_MEASURE);
        measure.lastName = "Reachability Count";
        measure.description = "Computes the number of nodes that can be reached starting from this node.";
        measure.inputType = velk::Measure::square;
        measure.outputNodeset = kvr::NodeSetID(kvr::NodeSetType("row"));
        measure.outputLevel = velk::Measure::OutputLevel();
        measure.outputLevel.nodeLevel = true;
    }
    return !measure.id.empty();
}

// ---------------------------------------------------------------- parameters and set-up

void CReportBeliefSource::parseParameters()
{
    CReportKeyEntity::parseParameters();
    const TiXmlElement* parameter = getParameter("beliefNodes", false);
    if (parameter == nullptr) return;
    // Each belief element appends one node, in script order, which becomes the order of the
    // cut-outs after the interaction network. Without the parameter the list stays empty and
    // init() fills it from the network.
    for (const TiXmlElement* belief = parameter->FirstChildElement("belief"); belief != nullptr;
         belief = belief->NextSiblingElement("belief")) {
        const kvr::netalgs::Ego ego = velk::xml::parseEgo(belief);
        beliefNodes.emplace_back(ego.nodeset, ego.node);
    }
}

// Runs once per source network. The error text is reset first, so a failure in one network does
// not mark the next one as failed.
void CReportBeliefSource::init(CNetCache& cache)
{
    errorText.clear();
    CReportKeyEntity::init(cache);
    const Network& network = cache.net();
    // An empty list means that no beliefs were chosen, so every node of the belief class is taken.
    // A belief class without nodes is no error: the report then has the interaction network alone.
    if (beliefNodes.empty()) {
        const auto beliefs = network.getNodeSet(kvr::NodeSetID(kvr::Belief), false);
        if (beliefs == network.nodeSets.end()) {
            errorText = "There is no belief node class in the network.";
        } else {
            for (const auto& node : beliefs->nodeIds) beliefNodes.emplace_back(beliefs->id, node);
        }
    }
    if (errorText.empty()) populateBeliefPropagationNetCacheVec(cache);
    // beliefNetworks is a working list that the next init() empties and refills, so each cache
    // gets its own copies here. On an error the list is still created but left empty, which lets
    // cutOutsOf() dereference it without a null check.
    CutOuts& kept = cutOutsByNetwork[&cache];
    kept.networks = std::make_unique<MutableNetCacheVec>(measureScript);
    kept.errorText = errorText;
    if (errorText.empty())
        for (const CMutableNetCache& network_ : beliefNetworks) kept.networks->push_back(network_);
}

bool CReportBeliefSource::populateBeliefPropagationNetCacheVec(const CNetCache& cache)
{
    while (!beliefNetworks.empty()) beliefNetworks.erase(beliefNetworks.begin());
    const Network& network = cache.net();
    try {
        // The interaction network goes in first, so it leads the columns of the page and of the
        // CSV file whenever it has links.
        appendNetwork(beliefNetworks, network, namedGraph(kInteractionNetwork));
    } catch (const kvr_exception&) {
        errorText = "There is no interaction network.";
        return false;
    }
    // Stops at the first belief whose graph is missing. The networks added up to then stay in the
    // working list, but init() copies none of them once the error text is set.
    for (const BeliefNode& belief : beliefNodes) {
        try {
            appendNetwork(beliefNetworks, network, namedGraph(belief.node));
        } catch (const kvr_exception&) {
            errorText = "There is no propagation network for belief " + belief.node;
            return false;
        }
    }
    return true;
}

// Adds an empty cache to the list and builds the cut-out in place: one graph copied from the
// source, renamed, with isolated nodes removed. A graph that has no links left is taken out again,
// so the list can be shorter than the number of beliefs plus one. A missing graph ends in an
// exception that the caller turns into error text.
void CReportBeliefSource::appendNetwork(MutableNetCacheVec& caches, const Network& source, const kvr::GraphID& graph)
{
    auto added = caches.end_insert();
    const auto found = velk::utils::getGraph(source, graph, true);
    Network& copy = added->net();
    copy.addGraph(source, found->id);
    // All cut-outs give their graph the same id, and the network id set below tells them apart.
    // The lookup further down relies on this fixed name.
    for (Network::Graph& g : copy.graphs) g.id.id = "network";
    copy.id = graph.id;
    velk::utils::removeIsolates(copy);
    const auto left = copy.getGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "network"),
                                    false);
    std::int64_t edges = 0;
    std::int64_t selfLoops = 0;
    if (left == copy.graphs.end() || kvr::graphmeasures::edgeCount(*left, edges, selfLoops) == 0) caches.erase(added);
}

// ---------------------------------------------------------------- measures

void CReportBeliefSource::getNodeLevelMeasures(MeasureVec& vec) const
{
    CReportKeyEntity::getMeasureGroup("nodeLevel", vec);
}

void CReportBeliefSource::getNetworkLevelMeasures(MeasureVec& vec) const
{
    CReportKeyEntity::getMeasureGroup("graphLevel", vec);
}

// Tries the base class first and computes only the reachability measure itself, on the network's
// first graph. The result is stored in the cache and position is set to the stored entry; when
// false is returned, position must not be read.
bool CReportBeliefSource::getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position)
{
    if (CReportKeyEntity::getMeasure(cache, key, position)) return true;
    const Network& network = cache.net();
    if (key.id != REACHABILITY_MEASURE || network.graphs.empty()) return false;
    const Network::Graph& graph = network.graphs.front();
    // The value is tied to the graph's source node set. The CSV code later uses that id to match
    // each number to a node.
    MeasureValue value(graph.id.type.source);
    value.isNodeLevel = true;
    CReachabilityGraph reachability;
    // The reachability graph has a link for each node that can be reached, so counting links per
    // node gives the measure. If compute() fails, the value is cached without numbers and yields
    // no rows in the CSV file.
    if (reachability.compute(graph)) kvr::graphmeasures::edgeCount(reachability, value.nodeLevel);
    position = cache.cache(key, value);
    return true;
}

// ---------------------------------------------------------------- body

void CReportBeliefSource::printSingleReport(CNetCache&, OutStream&) {}
// The page is written per source network by appendText(), so these forms have nothing to print.
void CReportBeliefSource::printComparisonReport(CNetCache&, CNetCache&, OutStream&) {}
void CReportBeliefSource::printMultiReport(OutStream&) {}

// The map is keyed by address, so the entry has to go together with its cache. References obtained
// from cutOutsOf() for this cache are invalid afterwards.
void CReportBeliefSource::close(CNetCache& cache)
{
    cutOutsByNetwork.erase(&cache);
    CReportKeyEntity::close(cache);
}

// Returns the cut-outs kept for this cache and sets error to their error text, empty on success.
// For a cache without an entry it falls back to the working list and the current error text.
MutableNetCacheVec& CReportBeliefSource::cutOutsOf(CNetCache& cache, std::string& error)
{
    const auto kept = cutOutsByNetwork.find(&cache);
    error = kept != cutOutsByNetwork.end() ? kept->second.errorText : errorText;
    return kept != cutOutsByNetwork.end() ? *kept->second.networks : beliefNetworks;
}

// The report's own measure is not the caches' to compute: it goes into
// their stores first, where every later lookup finds it.
void CReportBeliefSource::storeReachability(MutableNetCacheVec& networks)
{
    MeasureVec measures;
    getNodeLevelMeasures(measures);
    for (CMutableNetCache& network : networks)
        for (const velk::Measure& measure : measures) {
            // If the script's node-level group does not list the reachability measure, nothing is
            // computed or stored.
            if (measure.id != REACHABILITY_MEASURE) continue;
            std::vector<MeasureKey> keys;
            getMatchingKeys(network, MeasureKey(measure), keys);
            for (const MeasureKey& key : keys) {
                INetCache::StorePosition position;
                // Called for its side effect of filling the cache; the returned position is not
                // needed.
                getMeasure(network, key, position);
            }
        }
}

void CReportBeliefSource::appendText(CNetCache& cache, OutStream& stream)
{
    std::string error;
    MutableNetCacheVec& networks = cutOutsOf(cache, error);

    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    // On an error the page still gets its title and footer, with the message in place of pictures
    // and tables.
    if (!error.empty()) {
        stream.printParagraph(OutStream::Paragraph(80, "There was an error: " + error));
        appendFooter(stream);
        return;
    }
    stream.printTitle(OutStream::Title("Network Pictures", 1));
    stream << endl;
    stream.incrementIndent(1);
    stream.clearColumns();
    for (const CMutableNetCache& network : networks)
        stream.addColumn(OutStream::Column(network.net().id, 50, OutStream::JUSTIFY_CENTER));
    // Several source networks would give every "Interaction network" one
    // picture file; the source network's id keeps them apart.
    const bool several = scriptLoader != nullptr && getVelkScriptLoader().getNetworkCount() > 1;
    for (const CMutableNetCache& network : networks) {
        // With several source networks, "net1" and belief "b" give "picture-net1-b"; with a single
        // one the text is "picture-b".
        const std::string text = several ? "picture-" + cache.net().id + "-" + network.net().id
                                         : "picture-" + network.net().id;
        createHtmlPicture(network.net(), text, stream);
    }
    stream << endl;
    stream.incrementIndent(-1);

    MeasureVec measures;
    getNodeLevelMeasures(measures);
    storeReachability(networks);
    // Every cut-out may have lost its links: then there is no node to rank
    // (the series form would read a first cache that is not there).
    if (networks.size() == 2)
        printKeyNodes("Node level comparison", measures, networks[0], networks[1], true, stream);
    else if (!networks.empty())
        printKeyNodes("Node level comparison", measures, static_cast<NetCacheVec&>(networks), true, stream);
    printNetworkLevelMeasures(networks, stream);
    appendFooter(stream);
}

// Derives the file names and drawing options from the network and hands over to the overload that
// takes parameters. Returns false without drawing when the user has cancelled or the network has
// more than 600 nodes.
bool CReportBeliefSource::createHtmlPicture(const Network& network, const std::string& text, OutStream& stream)
{
    if (progressListener != nullptr && progressListener->isCancelled()) return false;
    reports::ImageBuilderParameters parameters;
    std::string part = kvr::util::trim(network.id + " " + text);
    for (char& c : part) {
        // Where char is signed, bytes above 0x7F are negative and would pass the test for control
        // characters. The cast keeps multi-byte UTF-8 names from being replaced by underscores.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || std::string(" :<>?=/\\#").find(c) != std::string::npos) c = '_';
    }
    // For the id "Interaction network" and the text "picture-Interaction network", part is now
    // "Interaction_network_picture-Interaction_network". The XML input and the PNG output differ
    // only in their extension.
    const std::string base = getReport().fileName + "_" + part;
    parameters.inputFilename = base + ".xml";
    parameters.outputFilename = base + ".png";
    parameters.height = 500;
    parameters.width = 500;
    parameters.hideIsolates = true;
    parameters.showArrows = true;
    parameters.showEdgeWeights = true;
    std::size_t nodes = 0;
    for (const CNodeSet& nodeset : network.nodeSets) nodes += nodeset.nodeIds.size();
    // The limits add up: 75 nodes keep their labels, 76 lose them, and 401 to 600 also hide
    // recursive links. Nodes of all node sets are counted together.
    if (nodes > 600) return false;
    if (nodes > 400) parameters.hideRecursive = true;
    if (nodes > 75) parameters.showLabels = false;
    return createHtmlPicture(network, parameters, stream);
}

void CReportBeliefSource::printNetworkLevelMeasures(NetCacheVec& networks, OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Network Level Statistics", 1));
    stream << endl;
    stream.incrementIndent(1);
    // Only a pair of networks gets the difference column. Columns are then 35, 15, 15 and 15 wide,
    // and the headings below must be printed in the same order and number as the columns added
    // here.
    const bool two = networks.size() == 2;
    stream.addColumn(OutStream::Column("", 35));
    for (std::size_t i = 0; i < networks.size(); ++i) stream.addColumn(OutStream::Column("", 15));
    if (two) stream.addColumn(OutStream::Column("", 15));
    stream.printTitle(OutStream::Title("Measure", 1));
    for (const CNetCache& network : networks) stream.printTitle(OutStream::Title(network.net().id, 1));
    if (two) stream.printTitle(OutStream::Title("%Difference", 1));
    stream << endl;
    stream.printUnderlines('-');
    MeasureVec measures;
    getNetworkLevelMeasures(measures);
    NetCachePointerVecT<CNetCache> view(networks);
    for (const velk::Measure& measure : measures) {
        // Left out here and in printCutOutsCsv(); change both together so that page and file list
        // the same measures.
        if (measure.id == "rowCount") continue;
        printPerformanceMeasure(getMeasureName(measure), getMeasureDescription(measure), MeasureKey(measure), view,
                                stream);
    }
    stream.incrementIndent(-1);
}

// ---------------------------------------------------------------- CSV

CReportKeyEntity& CReportBeliefSource::keyEntityCsv()
{
    // Created on first use and then reused, so the listener and loader are those set at that
    // moment. The report id has to be in place before parseParameters(), which reads the script
    // entry.
    if (!keyEntityFiles) {
        keyEntityFiles = std::make_unique<CReportKeyEntity>(measureScript, velkScript);
        // The same script entry: its parameters, file name and formats.
        keyEntityFiles->setReportId(getReportId().empty() ? getReportName() : getReportId());
        // Through this report's manager, so that its files are this report's:
        // held until it is complete, dropped with it.
        keyEntityFiles->streamManager = &getStreamManager();
        keyEntityFiles->progressListener = progressListener;
        keyEntityFiles->scriptLoader = scriptLoader;
        keyEntityFiles->parseParameters();
    }
    return *keyEntityFiles;
}

void CReportBeliefSource::appendCsv(CNetCache& cache)
{
    // The key-entity measures of the network, which every later CSV form
    // (two networks, a series) reads from the cache as well.
    keyEntityCsv().computeMeasures(cache);
    // The base class writes the files for the source network; the cut-outs then get one file of
    // their own.
    CReportKeyEntity::appendCsv(cache);
    printCutOutsCsv(cache);
}

void CReportBeliefSource::printSingleReportCsv(CNetCache& cache, const std::string& name)
{
    // Delegated to the same object whose measures appendCsv() computed for this cache.
    keyEntityCsv().printSingleReportCsv(cache, name);
}

namespace {

// One cell of the cut-outs' file: empty where the cut-out has no value.
struct BsCell {
    // Separates a missing value, written as an empty field, from a real zero.
    bool has = false;
    float value = 0;
};
using BsCells = std::vector<BsCell>;

}  // namespace

// Writes one file per source network, with a column per cut-out. Node-level rows come first,
// followed by network-level rows whose Node field is empty.
void CReportBeliefSource::printCutOutsCsv(CNetCache& cache)
{
    std::string error;
    MutableNetCacheVec& networks = cutOutsOf(cache, error);
    // A network without its cut-outs has the error on its page and no file.
    if (!error.empty()) return;
    storeReachability(networks);

    const std::string part =
        velk::reports::replace(kvr::util::trim(cache.net().id + "-cut-outs.csv"), " :<>?=/\\#", '_');
    velk::reports::auto_csv_stream csv(
        *this, uniqueFileName(velk::reports::idOwner({"cut-outs", cache.net().id}),
                              getReport().fileName + "-" + velk::sanitizeFileNamePart(part)));
    csv << std::string("Measure") << std::string("Node");
    for (const CMutableNetCache& network : networks) csv << network.net().id;
    csv.endOfLine();

    // The value of the measure in a cut-out, as the page's lookup finds it.
    const auto lookup = [&](CMutableNetCache& network, const velk::Measure& measure) -> const MeasureValue* {
        std::vector<MeasureKey> keys;
        // Only the first matching key is used. The pointer returned refers to the entry in the
        // cut-out's cache, not to a copy, so it must not outlive that cache.
        if (!getMatchingKeys(network, MeasureKey(measure), keys) || keys.empty()) return nullptr;
        INetCache::StorePosition position;
        if (!getMeasure(network, keys.front(), position)) return nullptr;
        return &position->second;
    };
    const auto row = [&](const std::string& name, const std::string& node, const BsCells& cells) {
        csv << name << node;
        for (const BsCell& cell : cells) {
            if (cell.has)
                csv.printDecimal(cell.value);
            else
                csv << std::string();
        }
        csv.endOfLine();
    };
    // Scaled as on the page; as computed too where a cut-out scales them.
    const auto rows = [&](const std::string& name, const std::string& node, const BsCells& raw,
                          const std::vector<float>& scales, bool unscaled) {
        // Works on a copy, so the same raw cells can be printed twice. A raw 6 with scale 3 prints
        // as 2, and as 6 in the "[Unscaled]" row. Scale 0 stands for no scaling and also guards
        // the division.
        BsCells cells = raw;
        for (std::size_t n = 0; n < cells.size(); ++n)
            if (!unscaled && cells[n].has && scales[n] != 0) cells[n].value /= scales[n];
        row(unscaled ? name + " [Unscaled]" : name, node, cells);
    };

    // Node-level: a row per node of any cut-out, in the order the cut-outs
    // first hold them.
    MeasureVec measures;
    getNodeLevelMeasures(measures);
    for (const velk::Measure& measure : measures) {
        std::vector<const MeasureValue*> values;
        std::vector<float> scales;
        bool scaled = false;
        for (CMutableNetCache& network : networks) {
            const MeasureValue* value = lookup(network, measure);
            // A value that is not node-level counts as missing. Its scale is then 0 and its column
            // stays empty.
            if (value != nullptr && !value->isNodeLevel) value = nullptr;
            values.push_back(value);
            scales.push_back(value != nullptr ? value->nodeLevelScale : 0.0f);
            scaled = scaled || scales.back() != 0;
        }
        // The map is sorted by node id, so the order of first appearance is kept separately. If
        // the first cut-out holds b, a and the second a, c, the rows are b, a, c, and c has an
        // empty first cell.
        std::vector<std::string> ids;
        std::map<std::string, BsCells> byNode;
        for (std::size_t n = 0; n < networks.size(); ++n) {
            if (values[n] == nullptr) continue;
            const auto nodeset = networks[n].net().getNodeSet(values[n]->nodeset, false);
            if (nodeset == networks[n].net().nodeSets.end()) continue;
            // Bounded by both lengths, so a value with fewer numbers than the node set has nodes
            // simply gives fewer rows.
            for (std::size_t i = 0; i < nodeset->nodeIds.size() && i < values[n]->nodeLevel.size(); ++i) {
                const std::string id = nodeset->nodeIds[i];
                auto found = byNode.find(id);
                if (found == byNode.end()) {
                    ids.push_back(id);
                    // Starts with an empty cell for every cut-out; only those that hold the node
                    // are filled in.
                    found = byNode.emplace(id, BsCells(networks.size())).first;
                }
                found->second[n] = {true, values[n]->nodeLevel[i]};
            }
        }
        const std::string name = getMeasureName(measure);
        for (const std::string& id : ids) rows(name, id, byNode[id], scales, false);
        // One scaled cut-out is enough to repeat all nodes as a second block, in which cut-outs
        // without a scale show the same numbers again.
        if (scaled)
            for (const std::string& id : ids) rows(name, id, byNode[id], scales, true);
    }

    // Network-level, as the page's table lists them.
    getNetworkLevelMeasures(measures);
    for (const velk::Measure& measure : measures) {
        if (measure.id == "rowCount") continue;
        BsCells cells(networks.size());
        std::vector<float> scales(networks.size(), 0.0f);
        bool any = false;
        bool scaled = false;
        for (std::size_t n = 0; n < networks.size(); ++n) {
            const MeasureValue* value = lookup(networks[n], measure);
            if (value == nullptr || !value->hasGraphLevel()) continue;
            cells[n] = {true, value->graphLevel};
            scales[n] = value->graphLevelScale;
            any = true;
            scaled = scaled || scales[n] != 0;
        }
        // A measure that no cut-out has a network-level value for gets no row at all, while a
        // value in just one of them gives a row with empty cells for the others.
        if (!any) continue;
        const std::string name = getMeasureName(measure);
        rows(name, "", cells, scales, false);
        if (scaled) rows(name, "", cells, scales, true);
    }
}
