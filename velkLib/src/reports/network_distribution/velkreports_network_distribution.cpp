/*
 * Gathers the data of the network-distribution report in two passes over the networks and then
 * prints and outputs it. The first pass, init, feeds the union and the basic statistics and
 * measures each input against the one before it. Closing builds the specialty networks from that
 * union and reads the networks again to measure each input against them, and on request against
 * every other input. Both passes filter with isInputNetwork, so an input has the same position in
 * each. Printing comes after all computation, and the base class is closed last.
 */
#include "velk/reports/network_distribution/velkreports_network_distribution.h"

#include <tinyxml.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/union_network.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/unique_file_names.h"
#include "velk/script/velk_script_loader.h"

namespace {

using NdrNet = CReportNetworkDistribution::Net;

// A copy of `first` narrowed to what it shares with `second`, kept links
// summing their values.
NdrNet ndrIntersection(const NdrNet& first, const NdrNet& second)
{
    // The result starts as a full copy because compute narrows its second argument in place.
    NdrNet intersection = first;
    CIntersectNetworkT<NdrNet> intersect;
    intersect.unionMethod = kvr::graphalgs::UNION_SUM;
    intersect.compute(second, intersection);
    return intersection;
}

}  // namespace

// ---------------------------------------------------------------- nodeset intersections

void CReportNetworkDistribution::NodesetIntersectionEntry::compute(const Net& earlier, const Net& later)
{
    // Records how many nodes the two networks share in each node set. A node set missing from the
    // later network, or sharing no node, gets no entry, and getIntersectionSize reports both cases
    // as 0.
    _sizes.clear();
    for (const CNodeSet& nodeSet : earlier.nodeSets) {
        const auto match = later.getNodeSet(nodeSet.id, false);
        if (match == later.nodeSets.end()) continue;
        std::vector<int> keep;
        std::vector<int> positions;
        std::vector<int> order;
        kvr::netalgs::computeIntersection(nodeSet, *match, keep, positions, order);
        if (!keep.empty()) _sizes[nodeSet.id] = static_cast<int>(keep.size());
    }
}

int CReportNetworkDistribution::NodesetIntersectionEntry::getIntersectionSize(const kvr::NodeSetID& id) const
{
    const auto found = _sizes.find(id);
    return found == _sizes.end() ? 0 : found->second;
}

// ---------------------------------------------------------------- life cycle

CReportNetworkDistribution::CReportNetworkDistribution(const CMeasureScript& measureScript,
                                                       const CVelkScript& velkScript)
    : CReportRankedEntity(measureScript, velkScript)
{
    // The methods must be fixed before the first init call, since pairwise distances are already
    // computed there.
    _hammingDistances.setMethod(kvr::netalgs::distance::HAMMING);
    _euclideanDistances.setMethod(kvr::netalgs::distance::EUCLIDEAN);
    _pearsonDistances.setMethod(kvr::netalgs::distance::PEARSON);
}

CReportNetworkDistribution::~CReportNetworkDistribution() = default;

void CReportNetworkDistribution::parseParameters()
{
    CReportRankedEntity::parseParameters();
    // For these switches the presence of the element is what counts; its text is not looked at, so
    // an element containing "false" still turns the option on.
    const auto present = [this](const char* name) { return getParameter(name, false) != nullptr; };
    if (const TiXmlElement* anchor = getParameter("anchorNetwork", false)) {
        _includeInUnion = false;
        _anchorNetworkId = kvr::xml::Attribute(anchor, "id", true);
        // Lower-casing lets "Yes" or "TRUE" count as well; any other text, or none, keeps the
        // anchor out of the union.
        const std::string include = kvr::util::toLower(kvr::xml::Attribute(anchor, "includeInUnion", false));
        _includeInUnion = include == "true" || include == "yes";
    }
    _returnSymmetricDifferences = present("returnSymmetricDifferences");
    _saveSymmetricDifferences = present("saveSymmetricDifferences");
    const TiXmlElement* lossy = getParameter("lossyCount", false);
    _lossyCount = lossy != nullptr ? kvr::util::toInt(kvr::xml::Text(lossy)) : 0;
    _dynamicAnalysis = present("dynamicAnalysis");
    _computeAllPairsDistances = present("computeAllPairsDistances");
    _returnDistanceNetwork = present("returnDistanceNetwork");
    _returnSpecialtyNetworks = present("returnSpecialtyNetworks");
    _createNetworkPictures = present("createNetworkPictures");
}

// Compares without regard to case, and is false for every id when no anchor was named.
bool CReportNetworkDistribution::isAnchorNetwork(const std::string& id) const
{
    return isAnchorNetwork() && velk::isEqualNoCase(id, _anchorNetworkId);
}

// Tells whether a network counts as an input. With anchor "base" and includeInUnion off, "Base" is
// refused and all others pass; without an anchor everything passes. Both passes must use this same
// test, because positions are counted over accepted networks.
bool CReportNetworkDistribution::isInputNetwork(const std::string& id) const
{
    return _includeInUnion || !(isAnchorNetwork() && isAnchorNetwork(id));
}

void CReportNetworkDistribution::init(CNetCache& cache)
{
    const Net& net = cache.net();
    // Comes before the input test, because an anchor kept out of the union is still needed as a
    // specialty network.
    if (isAnchorNetwork(net.id)) _specialtyNetworks[network_distribution::ANCHOR_SPECIALTY] = net;
    if (!isInputNetwork(net.id)) return;
    CReport::init(cache);
    _unionAlgorithm.compute(net);
    // Reads the entry for this network at the back of networkData, so CReport::init has to run
    // first. One network that is not binary makes the flag false for the rest of the run.
    _allBinary = _allBinary && networkData.back().isBinary();
    // Counts accepted networks from 1, this one included.
    const int position = getNumberOfNetworks();
    if (position == 1) _firstNetwork = net;
    if (position == 2) _secondNetwork = net;
    _basicStats.add(net);
    if (position >= 2) {
        _nodesetIntersections.emplace_back(_previousNetwork, net);
        _hammingDistances.addPairwiseNetworkDistance(_previousNetwork, net);
        _euclideanDistances.addPairwiseNetworkDistance(_previousNetwork, net);
        _pearsonDistances.addPairwiseNetworkDistance(_previousNetwork, net);
    }
    // Updated last, so that the block above still sees the preceding input. Networks A, B, C thus
    // give the pairs A-B and B-C.
    _previousNetwork = net;
}

// Order matters: the specialty networks are created from the finished union, and the second pass
// measures against them.
void CReportNetworkDistribution::closeComputations()
{
    _basicStats.close();
    if (getVelkScriptLoader().getNetworkCount() == 2) {
        _intersectionNetwork = ndrIntersection(_firstNetwork, _secondNetwork);
        _intersectionNetwork.id = "Intersection: " + _firstNetwork.id + " and " + _secondNetwork.id;
        if (_returnSymmetricDifferences) addOutputNetwork(_intersectionNetwork);
        computeAndSaveSymmetricDifference(_firstNetwork, _secondNetwork, _firstMinusSecond);
        computeAndSaveSymmetricDifference(_secondNetwork, _firstNetwork, _secondMinusFirst);
    }
    _specialtyNetworks.create(_unionAlgorithm, _lossyCount);
    computeMultiPassNetworkStatistics();
    _lossyStatistics.compute(_unionAlgorithm);
}

// Keeps what a has beyond b, so the result depends on the argument order and the caller asks for
// both directions. Returning the network and saving it are independent options. For a report file
// name "rep" and the plain ids A and B, the requested name is "repA_minus_B.xml"; the owner key is
// made from the unsanitised ids.
void CReportNetworkDistribution::computeAndSaveSymmetricDifference(const Net& a, const Net& b,
                                                                   network_distribution::Difference<Net>& out)
{
    out = a;
    out.subtract(b);
    out.id = "Symmetric difference: " + a.id + " - " + b.id;
    if (_returnSymmetricDifferences) addOutputNetwork(out);
    if (_saveSymmetricDifferences) {
        // The identifiers come from data: they must not lead the file out of
        // the report's folder.
        const std::string file = uniqueFileName(velk::reports::idOwner({"difference", a.id, b.id}),
                                                getReport().fileName + velk::sanitizeFileNamePart(a.id) +
                                                    "_minus_" + velk::sanitizeFileNamePart(b.id) + ".xml");
        out.save(file, kvr::DYNETML);
        noteFileWritten(kvr::DYNETML);
    }
}

void CReportNetworkDistribution::computeMultiPassNetworkStatistics()
{
    const int n = getNumberOfNetworks();
    // Also replays the pairwise distances collected in init, so the second pass adds to them.
    for (Wrapper* wrapper : {&_hammingDistances, &_euclideanDistances, &_pearsonDistances})
        wrapper->initialize(n, _specialtyNetworks);

    std::vector<SpecialtyIndex> baselineIndices = {network_distribution::UNION_SPECIALTY,
                                                   network_distribution::INTERSECTION_SPECIALTY,
                                                   network_distribution::LOSSY_SPECIALTY};
    // The anchor serves as a baseline just when one was named; the mean network is not used as
    // one.
    if (isAnchorNetwork()) baselineIndices.push_back(network_distribution::ANCHOR_SPECIALTY);
    _baselines.clear();
    // Piecewise construction builds each entry inside the map from its two arguments, with no
    // temporary to copy or move.
    for (SpecialtyIndex index : baselineIndices)
        _baselines.emplace(std::piecewise_construct, std::forward_as_tuple(index),
                           std::forward_as_tuple(_unionAlgorithm, _specialtyNetworks[index]));

    CVelkScriptLoader& loader = getVelkScriptLoader();
    // Whole percent per network: 3 networks give 33, so the last message shows 99, and with more
    // than 100 networks the step is 0. The test avoids dividing by zero.
    const int step = n > 0 ? 100 / n : 0;
    // Advances for accepted networks alone, which keeps k equal to the position the network had in
    // the first pass.
    int k = 0;
    for (CNetCache* cache = loader.getFirst(); cache != nullptr; cache = loader.getNext()) {
        const Net& net = cache->net();
        if (!isInputNetwork(net.id)) continue;
        progress("Computing network distances...", (k + 1) * step);
        for (Wrapper* wrapper : {&_hammingDistances, &_euclideanDistances, &_pearsonDistances})
            wrapper->computeSpecialtyDistances(_specialtyNetworks, k, net);
        for (auto& baseline : _baselines) baseline.second.computeFractionNodesAndEdges(k, net);
        initSecondPass(*cache);
        if (_computeAllPairsDistances) {
            // The inner loop needs a loader of its own, as getFirst and getNext on the shared one
            // would move the outer loop's position.
            std::unique_ptr<CVelkScriptLoader> clone(loader.clone());
            int j = 0;
            // Stopping at j < k measures each pair once: for k = 2 the partners are 0 and 1. Like
            // k, j skips networks that are not inputs, so both are valid node offsets.
            for (CNetCache* other = clone->getFirst(); other != nullptr && j < k; other = clone->getNext()) {
                if (!isInputNetwork(other->net().id)) continue;
                for (Wrapper* wrapper : {&_hammingDistances, &_euclideanDistances, &_pearsonDistances})
                    wrapper->setDistance(network_distribution::SPECIALTY_COUNT + k, net,
                                         network_distribution::SPECIALTY_COUNT + j, other->net());
                ++j;
            }
        }
        ++k;
    }
    if (progressListener != nullptr) progressListener->setIndeterminate("Generating report...", true);
}

// Adds one set of difference statistics per input compared with the anchor, so _anchorStats can
// hold fewer entries than there are inputs.
void CReportNetworkDistribution::initSecondPass(CNetCache& cache)
{
    const Net& net = cache.net();
    // Exact comparison here: an anchor named in another case is compared
    // with itself.
    if (!isAnchorNetwork() || net.id == _anchorNetworkId) return;
    const Net& anchor = _specialtyNetworks[network_distribution::ANCHOR_SPECIALTY];
    const Net intersection = ndrIntersection(net, anchor);
    network_distribution::SymmetricDifferenceNetworkStats stats;
    // Takes the anchor first and the input second, with their intersection last.
    stats.compute(anchor, net, intersection);
    _anchorStats.push_back(stats);
}

// Computes once, then prints the same results to each requested format that has a stream here;
// other formats are passed over. A run over exactly two networks gets the comparison layout, any
// other count the multi-network one.
void CReportNetworkDistribution::close()
{
    closeComputations();
    const bool comparison = getVelkScriptLoader().getNetworkCount() == 2;
    for (kvr::EFileType format : getReport().formats) {
        OutStream* stream = nullptr;
        if (format == kvr::HTML)
            stream = &htmlStream;
        else if (format == kvr::TEXT)
            stream = &textStream;
        if (stream == nullptr) continue;
        if (comparison)
            printComparisonReport(*stream);
        else
            printMultiReport(*stream);
    }
    if (_returnDistanceNetwork) {
        addOutputDistanceNetwork(_hammingDistances);
        // Mirrors shownWrappers in part: when all networks are binary the Euclidean and Pearson
        // networks are withheld. The Hamming network is output in either case.
        if (!_allBinary) {
            addOutputDistanceNetwork(_euclideanDistances);
            addOutputDistanceNetwork(_pearsonDistances);
        }
    }
    if (_returnSpecialtyNetworks) {
        for (SpecialtyIndex index : {network_distribution::INTERSECTION_SPECIALTY,
                                     network_distribution::UNION_SPECIALTY, network_distribution::MEAN_SPECIALTY,
                                     network_distribution::LOSSY_SPECIALTY})
            addOutputNetwork(_specialtyNetworks[index]);
    }
    CReportRankedEntity::close();
}

// Sets the ids before output so that the networks can be told apart, for example "Hamming Distance
// - Union Method". This is why the wrapper is taken by non-const reference.
void CReportNetworkDistribution::addOutputDistanceNetwork(Wrapper& wrapper)
{
    const std::string method = network_distribution::toString(wrapper._method);
    wrapper._unionFactory._distanceNetwork.id = method + " - Union Method";
    addOutputNetwork(wrapper._unionFactory._distanceNetwork);
    wrapper._intersectFactory._distanceNetwork.id = method + " - Intersect Method";
    addOutputNetwork(wrapper._intersectFactory._distanceNetwork);
}

// Expresses the lossy count as a share of the inputs, rounded up: 1 of 3 gives 100 / 3 = 33 with a
// remainder, hence "34%". The wide type keeps the multiplication by 100 from overflowing an int.
std::string CReportNetworkDistribution::getLossyPercentageString() const
{
    const long long n = getNumberOfNetworks();
    if (n <= 0) return "0%";
    const long long scaled = 100LL * _lossyCount;
    // Integer ceiling, also for a negative count.
    long long percent = scaled / n;
    // Division truncates towards zero, which already is the ceiling for negative values, so just
    // positive ones need the extra step.
    if (scaled % n != 0 && scaled > 0) ++percent;
    return std::to_string(percent) + "%";
}

// The owner key holds the raw name and suffix, while the file name itself uses their sanitised
// forms.
std::string CReportNetworkDistribution::chartFileName(const std::string& name, const std::string& suffix) const
{
    return uniqueFileName(
        velk::reports::idOwner({"chart", name, suffix}),
        getReport().fileName + "-" + velk::sanitizeChartNamePart(name) + velk::sanitizeChartNamePart(suffix));
}

// Chooses the methods worth printing: Hamming alone while all networks are binary, otherwise
// Euclidean and Pearson without Hamming. The pointers refer to members of this report and must not
// outlive it.
std::vector<const CReportNetworkDistribution::Wrapper*> CReportNetworkDistribution::shownWrappers() const
{
    if (_allBinary) return {&_hammingDistances};
    return {&_euclideanDistances, &_pearsonDistances};
}
