// The sub-group report's motif search: the local pattern search run on the
// meta-matrix, and the groups each motif kind yields.

#include "kelvra/algorithms/graph_operators.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

namespace {

using SgMotifGroup = kvr::graphalgs::Partition::Group;

}  // namespace

// ---- The search ----------------------------------------------------------------------------

LocalPatternsReport::LocalPatternsReport(CReport& owner_)
    : CReportLocalPatterns(owner_.getMeasureScript(), owner_.getVelkScript()), owner(owner_)
{
    // The search reports its progress through the owner's listener.
    progressListener = owner_.progressListener;
}

LocalPatternsReport::~LocalPatternsReport() = default;

// Charts are passed to the owning report, so the owner must outlive this object.
bool LocalPatternsReport::createHtmlBarChart(const velk::reports::CategoryDataset& dataset,
                                             const velk::reports::BarChartParameters& parameters,
                                             velk::utils::OutStream& stream)
{
    return owner.createHtmlBarChart(dataset, parameters, stream);
}

// Prepares a working copy and leaves the given graph as it is. Taking the maximum of both
// directions makes links mutual, and turning nonzero weights into 1 removes their size: a single
// link 0 to 1 of weight 3 becomes 3 both ways and then 1 both ways. Finally each node gets a link
// to itself before the search starts.
void LocalPatternsReport::compute(const SF& graph)
{
    SF working;
    kvr::graphalgs::symmetrize(graph, working, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    kvr::graphalgs::dichotomize(working, kvr::graphalgs::NOT_EQUALS, 0.0f);
    working.matrixProperties.diagonal = true;
    working.matrixProperties.binary = true;
    // Testing both dimensions keeps the self links inside the matrix even if it is not square.
    for (int node = 0; node < working.rows() && node < working.cols(); ++node) working.setEdge(node, node, 1.0f);
    findPatterns(working);
}

// Needs the same nodes on both sides, so other meta-matrices return false and leave the stored
// patterns unchanged. A result of true means the search ran, not that it found something.
bool CReportSubGroup::computeMotifs()
{
    if (!metaMatrix.unimodal()) return false;
    LocalPatternsReport search(*this);
    search.patternParameters = patternParameters;
    search.compute(metaMatrix);
    // The search object is local, so its results are copied into the report, where getOutputGroups
    // reads them.
    patterns = search.patterns;
    return true;
}

// ---- Motif groups ----------------------------------------------------------------------------

bool CReportSubGroup::getOutputGroups(const AlgorithmInfo& info, std::map<int, SgMotifGroup>& groups) const
{
    using namespace velk::reports::subgroup;
    // Clearing first means that an algorithm that is no motif, or a motif without matches, leaves
    // an empty map and returns false rather than showing groups from an earlier call. The pattern
    // lists have three shapes, plain node lists, sized egos and ball-and-chains, and each branch
    // picks the converter for its shape.
    groups.clear();
    if (info == MOTIF_CHECKBERBOARD)
        local::getSizedEgosGroups(patterns.butterflies, groups);
    else if (info == MOTIF_HIDDEN_CLIQUE)
        local::getGroupsFromPatterns(patterns.hiddenCliques, groups);
    else if (info == MOTIF_STAR)
        local::getSizedEgosGroups(patterns.stars, groups);
    else if (info == MOTIF_CYCLE)
        local::getGroupsFromPatterns(patterns.cycles, groups);
    else if (info == MOTIF_BARBELL)
        local::getBallAndChainGroups(patterns.ballAndChains.twoBalls, groups);
    else if (info == MOTIF_CLUB)
        local::getBallAndChainGroups(patterns.ballAndChains.oneBall, groups);
    else if (info == MOTIF_CHAIN)
        local::getBallAndChainGroups(patterns.ballAndChains.noBall, groups);
    else if (info == MOTIF_CLIQUE)
        local::getGroupsFromPatterns(patterns.cliques, groups);
    return !groups.empty();
}

namespace local {

// Translates the report's motif kinds by comparison. A new kind needs a line here and a branch in
// getOutputGroups.
velk::reports::local_patterns::EPattern toLocalPatternEnum(const velk::reports::subgroup::AlgorithmInfo& info)
{
    using namespace velk::reports::subgroup;
    using namespace velk::reports::local_patterns;
    if (info == MOTIF_CLIQUE) return CLIQUE;
    if (info == MOTIF_HIDDEN_CLIQUE) return HIDDEN_CLIQUE;
    if (info == MOTIF_CYCLE) return CYCLE;
    if (info == MOTIF_STAR) return STAR;
    if (info == MOTIF_BARBELL) return BARBELL;
    if (info == MOTIF_CHAIN) return CHAIN;
    if (info == MOTIF_CLUB) return CLUB;
    if (info == MOTIF_CHECKBERBOARD) return CHECKERBOARD;
    // Reached by an algorithm that matches none of the tests above; it gets this value instead of
    // an exception.
    return static_cast<EPattern>(8);
}

// Turns each node list into a group with an empty first argument. The map's keys are left to
// createGroupsSortedBySize, so a group's key need not be its position in the pattern list.
void getGroupsFromPatterns(const std::vector<std::vector<int> >& patterns, std::map<int, SgMotifGroup>& groups)
{
    std::vector<SgMotifGroup> list;
    list.reserve(patterns.size());
    for (const std::vector<int>& pattern : patterns) list.emplace_back("", pattern);
    createGroupsSortedBySize(list, groups);
}

// Differs from the plain converter in asking the pattern for its nodes through getAllNodes, so the
// parts of a ball-and-chain end up in one group.
void getBallAndChainGroups(const std::vector<CReportLocalPatterns::BallAndChain>& patterns,
                           std::map<int, SgMotifGroup>& groups)
{
    std::vector<SgMotifGroup> list;
    list.reserve(patterns.size());
    for (const CReportLocalPatterns::BallAndChain& pattern : patterns) list.emplace_back("", pattern.getAllNodes());
    createGroupsSortedBySize(list, groups);
}

// Takes the nodes member of each pattern as the group, and no other part of the pattern is carried
// over.
void getSizedEgosGroups(const std::vector<CReportLocalPatterns::SizedEgo>& patterns, std::map<int, SgMotifGroup>& groups)
{
    std::vector<SgMotifGroup> list;
    list.reserve(patterns.size());
    for (const CReportLocalPatterns::SizedEgo& pattern : patterns) list.emplace_back("", pattern.nodes);
    createGroupsSortedBySize(list, groups);
}

}  // namespace local
