// The local pattern searches: the dense-group and neighbourhood primitives
// on the working graph, the search around chosen egos and the whole-network
// search.

#include "velk/reports/local_patterns/velkreports_local_patterns.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <set>

#include "kelvra/progress.h"

namespace {

using LpSF = CReportLocalPatterns::SF;

// The stored row of a node as an ascending index list walker.
template <class Visit>
void localPatternsForRow(const LpSF& graph, int node, Visit visit)
{
    // Visits what is stored, including a node's link to itself and any entry stored with the value
    // 0. Callers that care have to filter, as getEgo does for the self-link.
    const auto& row = graph.edges.row(node);
    for (std::size_t k = 0; k < row.size(); ++k) visit(row.index(k), row.value(k));
}

// Members of the ascending `set` found in the node's row (a merge).
int localPatternsRowIntersection(const LpSF& graph, int node, const std::vector<int>& set)
{
    // Both lists have to be ascending, otherwise the merge steps past matches without noticing.
    // Row {1, 3, 5} against set {3, 4, 5} skips 1, counts 3, skips 4 and counts 5, giving 2.
    // Entries are counted by presence whatever their value, and a stored self-link counts when the
    // node itself is in the set.
    const auto& row = graph.edges.row(node);
    std::size_t k = 0;
    std::size_t s = 0;
    int count = 0;
    while (k < row.size() && s < set.size()) {
        const int column = row.index(k);
        if (column < set[s]) {
            ++k;
        } else if (set[s] < column) {
            ++s;
        } else {
            ++count;
            ++k;
            ++s;
        }
    }
    return count;
}

// Inserts into an ascending list, keeping it ascending.
void localPatternsInsertSorted(std::vector<int>& set, int node)
{
    // An equal value would be inserted a second time, so callers add a node only once. The order
    // matters because the set is passed straight on to the row merge.
    set.insert(std::lower_bound(set.begin(), set.end(), node), node);
}

// A stored non-zero link a -> b (a binary search in a's row).
bool localPatternsLinked(const LpSF& graph, int a, int b)
{
    const auto& row = graph.edges.row(a);
    const std::ptrdiff_t position = row.find(b);
    // The position is negative when b isn't stored, so the sign must be tested before the cast to
    // an unsigned index.
    return position >= 0 && row.value(static_cast<std::size_t>(position)) != 0.0f;
}

// The percentage of a per-node step, computed in single precision.
int localPatternsPercent(int node, int count)
{
    // Guards the division for an empty graph. Otherwise the fraction is dropped: node 3 of 8 is
    // 37.5 and reports 37.
    if (count <= 0) return 0;
    return static_cast<int>(static_cast<float>(node) / static_cast<float>(count) * 100.0f);
}

// Wraps a bare row index in the Ego type that SizedEgo carries. The other arguments are the same
// for every node, so the index is what tells these egos apart.
kvr::netalgs::Ego localPatternsEgo(int node)
{
    return kvr::netalgs::Ego(kvr::NodeSetID(kvr::NodeSetType(), ""), node, 1);
}

}  // namespace

namespace local {

// Appends to the output and then sorts all of it, so the caller has to pass an empty list. No
// duplicates need removing: getCheckerboard takes each tile's members out of the pool before it
// looks for the next, and the centre is never part of a tile.
void createCheckerboardSubgraph(const std::vector<std::vector<int> >& tiles, int node, std::vector<int>& out)
{
    out.push_back(node);
    for (const std::vector<int>& tile : tiles) out.insert(out.end(), tile.begin(), tile.end());
    std::sort(out.begin(), out.end());
}

}  // namespace local

// ---- Records ---------------------------------------------------------------------------------

std::vector<int> CReportLocalPatterns::BallAndChain::getAllNodes() const
{
    // The parts overlap by design, since each ball contains the chain end it was built around.
    // Ball {4, 1, 2} with chain {4, 7, 9} and no second ball gives {1, 2, 4, 7, 9}, with node 4
    // listed once.
    std::vector<int> nodes(ball1);
    nodes.insert(nodes.end(), chain.begin(), chain.end());
    nodes.insert(nodes.end(), ball2.begin(), ball2.end());
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

// The three class lists are copies of entries in the full list, so all four are emptied together
// to keep them in step.
void CReportLocalPatterns::BallAndChains::clear()
{
    all.clear();
    twoBalls.clear();
    oneBall.clear();
    noBall.clear();
}

// Sorts its own copy, so callers may pass nodes in search order. The size is given separately
// because it needn't describe the ego's whole pattern: for hidden links it is the number of
// partners, and the ego itself isn't in the list.
CReportLocalPatterns::SizedEgo::SizedEgo(const kvr::netalgs::Ego& ego_, int size_, const std::vector<int>& nodes_)
    : ego(ego_), size(size_), nodes(nodes_)
{
    std::sort(nodes.begin(), nodes.end());
}

// ---- Hidden links and the clique callback ----------------------------------------------------

void CReportLocalPatterns::HiddenLinkProcessor::addHiddenLinkPattern(int, int, const std::vector<int>&) {}

// Splits two ascending lists into the shared nodes and those found on one side only, in a single
// merge; the results are ascending too. {1, 2, 3, 4} and {1, 2, 3, 5} give common {1, 2, 3}, then
// {4} and {5}. The outputs are cleared first, so they must not be the same vectors as the inputs.
void CReportLocalPatterns::HiddenLinkProcessor::compareCliques(const std::vector<int>& first,
                                                               const std::vector<int>& second,
                                                               std::vector<int>& common, std::vector<int>& onlyFirst,
                                                               std::vector<int>& onlySecond)
{
    common.clear();
    onlyFirst.clear();
    onlySecond.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < first.size() && j < second.size()) {
        if (first[i] < second[j]) {
            onlyFirst.push_back(first[i++]);
        } else if (second[j] < first[i]) {
            onlySecond.push_back(second[j++]);
        } else {
            common.push_back(first[i]);
            ++i;
            ++j;
        }
    }
    // The loop ends when one list runs out, so at most one of these two tails holds anything, and
    // its nodes belong to that side alone.
    onlyFirst.insert(onlyFirst.end(), first.begin() + static_cast<std::ptrdiff_t>(i), first.end());
    onlySecond.insert(onlySecond.end(), second.begin() + static_cast<std::ptrdiff_t>(j), second.end());
}

// Compares each clique with the one reported just before it, so the outcome depends on the order
// of the enumeration. With a minimum of 3, {1, 2, 3, 4} followed by {1, 2, 3, 5} yields the hidden
// link 4-5 with {1, 2, 3} in common. The clique must arrive sorted. The first call finds nothing,
// because an empty previous clique has no node of its own to offer.
void CReportLocalPatterns::HiddenLinkProcessor::detectHiddenLink(const std::vector<int>& clique)
{
    std::vector<int> common;
    std::vector<int> onlyPrevious;
    std::vector<int> onlyCurrent;
    compareCliques(previousClique, clique, common, onlyPrevious, onlyCurrent);
    if (static_cast<int>(common.size()) >= minSize && onlyPrevious.size() == 1 && onlyCurrent.size() == 1) {
        addHiddenLink(onlyPrevious.front(), onlyCurrent.front());
        addHiddenLinkPattern(onlyPrevious.front(), onlyCurrent.front(), common);
    }
    // Stored whether or not a link was found, since the next clique must be compared with this
    // one.
    previousClique = clique;
}

// A negative count would turn into a huge size when cast to unsigned, hence the floor at 0 for the
// table.
CReportLocalPatterns::AllCliqueCallBack::AllCliqueCallBack(int nodeCount_)
    : nodeCount(nodeCount_), hiddenLinks(static_cast<std::size_t>(std::max(nodeCount_, 0)))
{
}

// The reported clique is read-only and in no assumed order, so a sorted copy is made for the
// merge. Cliques below the minimum aren't stored but still go on to detectHiddenLink, which keeps
// its idea of the previous clique in step with the enumeration.
void CReportLocalPatterns::AllCliqueCallBack::operator()(const std::vector<int>& reported)
{
    std::vector<int> clique(reported);
    std::sort(clique.begin(), clique.end());
    if (static_cast<int>(clique.size()) >= minCliqueSize) cliques.push_back(clique);
    detectHiddenLink(clique);
}

// The link is entered under both ends so that it can be looked up from either node. The sets
// absorb a link that is found more than once. Indices outside the table are ignored.
void CReportLocalPatterns::AllCliqueCallBack::addHiddenLink(int a, int b)
{
    if (a < 0 || b < 0 || a >= nodeCount || b >= nodeCount) return;
    hiddenLinks[static_cast<std::size_t>(a)].insert(b);
    hiddenLinks[static_cast<std::size_t>(b)].insert(a);
}

// Both ends come from outside the common part, so the pattern has exactly two nodes more than it
// and no repeats.
void CReportLocalPatterns::AllCliqueCallBack::addHiddenLinkPattern(int a, int b, const std::vector<int>& common)
{
    std::vector<int> pattern(common);
    pattern.push_back(a);
    pattern.push_back(b);
    std::sort(pattern.begin(), pattern.end());
    hiddenCliques.push_back(pattern);
}

// Gives each node the size of the largest stored clique it belongs to, or 0 if it is in none. For
// six nodes with cliques {0, 1, 2} and {1, 2, 3, 4} the sizes are 3, 4, 4, 4, 4, 0.
void CReportLocalPatterns::AllCliqueCallBack::getLargestCliqueSizeMembership(std::vector<int>& sizes) const
{
    sizes.assign(static_cast<std::size_t>(std::max(nodeCount, 0)), 0);
    for (const std::vector<int>& clique : cliques) {
        const int size = static_cast<int>(clique.size());
        for (int node : clique)
            if (node >= 0 && node < nodeCount)
                sizes[static_cast<std::size_t>(node)] = std::max(sizes[static_cast<std::size_t>(node)], size);
    }
}

CReportLocalPatterns::EgoCliqueCallBack::EgoCliqueCallBack(const kvr::netalgs::Ego& ego_, EgoPatterns& found_)
    : ego(ego_), found(found_), egoIndex(ego_.getIndex())
{
}

void CReportLocalPatterns::EgoCliqueCallBack::operator()(const std::vector<int>& reported)
{
    std::vector<int> clique(reported);
    std::sort(clique.begin(), clique.end());
    // Must run before the membership test below. In a hidden link the ego is in just one of the
    // two cliques, so leaving early for cliques without it would lose the other half of the pair.
    detectHiddenLink(clique);
    if (!std::binary_search(clique.begin(), clique.end(), egoIndex)) return;
    found.cliqueSizes.push_back(static_cast<int>(clique.size()));
    std::vector<std::vector<int> >& largest = found.largestCliques;
    // Keeps every clique tied for the largest size. If the ego's cliques arrive with sizes 3, 4
    // and 4, the first is dropped when the second comes and two remain, while cliqueSizes still
    // lists all three.
    if (!largest.empty() && clique.size() < largest.front().size()) return;
    if (!largest.empty() && clique.size() > largest.front().size()) largest.clear();
    largest.push_back(clique);
}

// Only links with the ego at one end are kept, and the node stored is the partner at the other
// end.
void CReportLocalPatterns::EgoCliqueCallBack::addHiddenLink(int a, int b)
{
    if (a == egoIndex) found.hiddenLinkNodes.insert(b);
    else if (b == egoIndex) found.hiddenLinkNodes.insert(a);
}

void CReportLocalPatterns::ChainsCallback::operator()(const kvr::graphpatterns::Chain& chain) const
{
    // The operator can be const because it changes the list behind the pointer, not the callback
    // itself. With a null pointer the chains are simply discarded.
    if (chains != nullptr) chains->emplace_back(chain.nodes);
}

// ---- The report --------------------------------------------------------------------------------

CReportLocalPatterns::CReportLocalPatterns(const CMeasureScript& measureScript, const CVelkScript& velkScript)
    : CReport(measureScript, velkScript)
{
}

CReportLocalPatterns::~CReportLocalPatterns() = default;

void CReportLocalPatterns::indeterminateProgress(const std::string& message)
{
    // The search also runs for callers without a listener (a library
    // caller, the sub-group report in a test); they get no progress.
    if (progressListener != nullptr) progressListener->setIndeterminate(message, true);
}

// ---- Primitives ----------------------------------------------------------------------------------

void CReportLocalPatterns::getEgo(const SF& graph, std::vector<int>& ego, int node) const
{
    // The node goes first and its neighbours follow in ascending order. Its self-link is skipped
    // so that it appears once; the dense-group searches rely on the centre standing at position 0.
    ego.clear();
    ego.push_back(node);
    localPatternsForRow(graph, node, [&](int column, float) {
        if (column != node) ego.push_back(column);
    });
}

int CReportLocalPatterns::edgeCount(const SF& graph, int node, const std::vector<int>& set) const
{
    return localPatternsRowIntersection(graph, node, set);
}

// Counts the members of the set that both a and b link to, by walking three ascending lists at
// once. Every list standing at the lowest value moves on. Rows {1, 2, 5} and {2, 3, 5} with set
// {2, 4, 5} match at 2 and 5, giving 2.
int CReportLocalPatterns::dotProduct(const SF& graph, const std::vector<int>& set, int a, int b) const
{
    const auto& rowA = graph.edges.row(a);
    const auto& rowB = graph.edges.row(b);
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t s = 0;
    int count = 0;
    while (i < rowA.size() && j < rowB.size() && s < set.size()) {
        const int x = rowA.index(i);
        const int y = rowB.index(j);
        const int z = set[s];
        const int low = std::min(x, std::min(y, z));
        if (x == y && y == z) {
            ++count;
            ++i;
            ++j;
            ++s;
            continue;
        }
        if (x == low) ++i;
        if (y == low) ++j;
        if (z == low) ++s;
    }
    return count;
}

// A greedy search for one large clique around nodes[0], not an exhaustive one. It reorders the
// list so that the first data.size entries are the clique, with the centre still in front. Every
// other node must be a neighbour of the centre, since the second member is taken without a link
// test. An empty list leaves the data untouched.
void CReportLocalPatterns::getMaxDense(const SF& graph, std::vector<int>& nodes, PatternData& data) const
{
    if (nodes.empty()) return;
    data.size = 1;
    if (nodes.size() == 1) return;

    // The list itself is reordered below and can't serve the row merges, which need ascending
    // input.
    std::vector<int> all(nodes);
    std::sort(all.begin(), all.end());

    // The neighbour with the most links into the whole neighbourhood first.
    std::size_t best = 1;
    // Starting at -1 lets the first neighbour win even with no links to count. The strict
    // comparison leaves ties with the earliest neighbour.
    int bestCount = -1;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const int count = edgeCount(graph, nodes[i], all);
        if (count > bestCount) {
            bestCount = count;
            best = i;
        }
    }
    std::swap(nodes[1], nodes[best]);

    // Grow the clique by the candidate linked to all its members that shares
    // the most neighbours with the node added last.
    int size = 1;
    while (true) {
        // At this point the first size entries form the clique. For centre 0 with neighbours 1, 2
        // and 3, where only 1 and 2 are linked, the size goes to 2 with node 1, node 2 joins and
        // makes it 3, and node 3 fails the link test, so the result is 3.
        ++size;
        if (static_cast<std::size_t>(size) >= nodes.size()) break;
        std::vector<int> prefix(nodes.begin(), nodes.begin() + size);
        std::sort(prefix.begin(), prefix.end());
        const int last = nodes[static_cast<std::size_t>(size - 1)];
        std::size_t chosen = 0;
        int chosenCount = -1;
        for (std::size_t j = static_cast<std::size_t>(size); j < nodes.size(); ++j) {
            if (edgeCount(graph, nodes[j], prefix) != size) continue;
            const int shared = dotProduct(graph, all, nodes[j], last);
            if (shared > chosenCount) {
                chosenCount = shared;
                chosen = j;
            }
        }
        // Still -1 means no remaining node is linked to the whole clique, so it can't grow
        // further.
        if (chosenCount < 0) break;
        std::swap(nodes[static_cast<std::size_t>(size)], nodes[chosen]);
    }
    data.size = std::min(size, static_cast<int>(nodes.size()));
}

namespace {

// The fewest ordered links of n nodes whose density reaches `density`: the
// product rounded up. A density read from decimal text carries a relative
// error near 1e-16, so a product within 1e-12 of a whole number is that
// number (0.3 x 10 is 3.0000000000000004, and 3 links reach 0.3).
long long localPatternsLinksNeeded(long long n, double density)
{
    // Links are counted in both directions, so n nodes have n(n - 1) of them. Four nodes at
    // density 0.9 give 10.8 and need 11; five give 18 and need exactly 18, which the rounding
    // below protects from becoming 19.
    const double product = static_cast<double>(n) * static_cast<double>(n - 1) * density;
    const double nearest = std::round(product);
    if (std::fabs(product - nearest) <= 1e-12 * std::max(1.0, std::fabs(product)))
        return static_cast<long long>(nearest);
    return static_cast<long long>(std::ceil(product));
}

}  // namespace

// Extends the clique left by getMaxDense, which must have run on the same list and data, because
// data.size says how much of the front is already a clique. The nodes behind it are reordered,
// then the prefix that meets the density is chosen and its length stored in partialSize.
void CReportLocalPatterns::getPartialDense(const SF& graph, std::vector<int>& nodes, double density,
                                           PatternData& data) const
{
    const int length = static_cast<int>(nodes.size());
    const int s = std::max(0, std::min(data.size, length));

    // Order the rest by their links into the growing set: in pass k a node
    // joins when it misses exactly k of the set's members.
    std::vector<int> set(nodes.begin(), nodes.begin() + s);
    std::sort(set.begin(), set.end());
    int i = s;
    // Each pass either places a node or brings every remaining node one
    // link closer to its turn, so 2n + 2 passes always suffice.
    for (int k = 0; i < length && k <= 2 * length + 2; ++k) {
        for (int j = i; j < length; ++j) {
            // The target is recomputed as the set grows. With 4 members in pass 1 a node needs 3
            // links; once it joins, the next one in the same pass needs 4.
            if (edgeCount(graph, nodes[static_cast<std::size_t>(j)], set) != i - k) continue;
            std::swap(nodes[static_cast<std::size_t>(j)], nodes[static_cast<std::size_t>(i)]);
            localPatternsInsertSorted(set, nodes[static_cast<std::size_t>(i)]);
            ++i;
        }
    }

    // The longest prefix whose link count passes the density.
    data.partialSize = s;
    // Ordering has filled the set with every placed node, so it goes back to the clique and the
    // prefixes are counted again from there.
    set.assign(nodes.begin(), nodes.begin() + s);
    std::sort(set.begin(), set.end());
    // A clique of s nodes has all its ordered links, 6 for s = 3.
    long long links = static_cast<long long>(s) * (s - 1);
    for (int j = s; j < length; ++j) {
        const long long m = static_cast<long long>(set.size());
        const int count = edgeCount(graph, nodes[static_cast<std::size_t>(j)], set);
        localPatternsInsertSorted(set, nodes[static_cast<std::size_t>(j)]);
        links += 2LL * count;
        // A prefix that fails doesn't end the loop, because a longer one may reach the density
        // again; the last one to pass wins. From a clique of 3, a fourth node with 2 links brings
        // the count from 6 to 10. That passes at density 0.8, which needs 10, but not at 0.9,
        // which needs 11.
        if (links >= localPatternsLinksNeeded(m + 1, density)) data.partialSize = static_cast<int>(m + 1);
    }
}

// Collects the nodes that miss the clique by a single link: next to a clique of 4, those with 3
// links into it. It needs the order and size set by getMaxDense, and it appends to the list
// without clearing it.
void CReportLocalPatterns::getNearDense(const SF& graph, std::vector<int>& nodes, PatternData& data) const
{
    const int s = std::max(0, std::min(data.size, static_cast<int>(nodes.size())));
    std::vector<int> prefix(nodes.begin(), nodes.begin() + s);
    std::sort(prefix.begin(), prefix.end());
    for (std::size_t j = static_cast<std::size_t>(s); j < nodes.size(); ++j)
        if (edgeCount(graph, nodes[j], prefix) == s - 1) data.nearDense.push_back(nodes[j]);
}

// Returns a position in the list, not a node index. The list doubles as the set for the row merge
// and so has to be ascending. Ties go to the first position, and an empty list also returns 0, so
// the caller must rule that out before using the result.
int CReportLocalPatterns::bestEdgeCountIndex(const SF& graph, const std::vector<int>& nodes, bool most) const
{
    int best = 0;
    int bestCount = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int count = edgeCount(graph, nodes[i], nodes);
        if (i == 0 || (most ? count > bestCount : count < bestCount)) {
            best = static_cast<int>(i);
            bestCount = count;
        }
    }
    return best;
}

// Builds the ball around a node: its neighbours, then the greedy clique, then the looser extension
// if the density allows one. The list is cut to the chosen length, which works because both steps
// move their members to the front. The node itself counts, so one without neighbours gives a ball
// of 1.
int CReportLocalPatterns::getNeighborhood(const SF& graph, int node, double density, std::vector<int>& ball) const
{
    getEgo(graph, ball, node);
    PatternData data;
    getMaxDense(graph, ball, data);
    int length = data.size;
    if (density < 1.0) {
        getPartialDense(graph, ball, density, data);
        length = data.partialSize;
    }
    ball.resize(static_cast<std::size_t>(std::max(0, std::min(length, static_cast<int>(ball.size())))));
    return static_cast<int>(ball.size());
}

// Keeps the neighbours that have no link to another neighbour. With ego 0 and neighbours 1, 2 and
// 3, where 1 and 2 are linked, the star is {0, 3}. The ego is left out of the neighbour set, or
// its link to each of them would raise every count. An ego without neighbours leaves the data as
// it was.
void CReportLocalPatterns::getStar(const SF& graph, const std::vector<int>& ego, PatternData& data) const
{
    if (ego.size() < 2) return;
    std::vector<int> neighbours(ego.begin() + 1, ego.end());
    std::sort(neighbours.begin(), neighbours.end());
    data.starNodes.clear();
    data.starNodes.push_back(ego.front());
    // A count of 1 is the neighbour's own self-link: no other neighbour.
    for (std::size_t i = 1; i < ego.size(); ++i)
        if (edgeCount(graph, ego[i], neighbours) == 1) data.starNodes.push_back(ego[i]);
}

// Peels tiles off one at a time: the dense group around the centre becomes a tile, then its
// members and every node they link to leave the pool. Later tiles therefore have no link from an
// earlier one. With centre 0 and linked pairs 1-2 and 3-4, a minimum tile size of 2 gives tiles
// {1, 2} and {3, 4}, then stops with only the centre left.
void CReportLocalPatterns::getCheckerboard(const SF& graph, const std::vector<int>& ego,
                                           const velk::reports::local_patterns::CheckerboardParameters& parameters,
                                           PatternData& data) const
{
    if (ego.empty()) return;
    std::vector<int> rest(ego);
    int found = 0;
    while (found < parameters.maxTiles) {
        // Each round starts with fresh data, because sizes from the previous tile would no longer
        // fit the smaller pool.
        PatternData group;
        getMaxDense(graph, rest, group);
        int length = group.size;
        if (parameters.minTileDensity != 1.0) {
            getPartialDense(graph, rest, parameters.minTileDensity, group);
            length = group.partialSize;
        }
        // The group counts the centre.
        if (length <= parameters.minTileSize) break;

        const std::vector<int> tile(rest.begin() + 1, rest.begin() + length);
        data.tiles.push_back(tile);
        ++found;

        std::vector<int> kept;
        // The centre goes back in front, where getMaxDense expects it in the next round.
        kept.push_back(rest.front());
        for (std::size_t j = static_cast<std::size_t>(length); j < rest.size(); ++j) {
            const int node = rest[j];
            bool linked = false;
            for (int member : tile) {
                if (localPatternsLinked(graph, member, node)) {
                    linked = true;
                    break;
                }
            }
            if (!linked) kept.push_back(node);
        }
        rest.swap(kept);
    }
}

// Sorts the chains by how many of their ends sit in a large enough ball, and drops from the full
// list those that fit no class. Afterwards the full list holds exactly the entries of the three
// class lists, in its former order.
void CReportLocalPatterns::classifyChains(const SF& graph,
                                          const velk::reports::local_patterns::BallAndChainParameters& parameters,
                                          BallAndChains& chains) const
{
    chains.twoBalls.clear();
    chains.oneBall.clear();
    chains.noBall.clear();
    std::vector<BallAndChain> kept;
    // Taken by value: the balls are filled in on the copy, and the original list stays unchanged
    // until the swap at the end.
    for (BallAndChain pattern : chains.all) {
        if (pattern.chain.empty()) continue;
        // Length is in links, so a chain of 4 nodes has length 3.
        const int links = static_cast<int>(pattern.chain.size()) - 1;
        if (links < parameters.minChainLength) continue;
        // Both balls are filled even when they turn out too small, which is why the branches below
        // clear the one that doesn't count. The first ball belongs to the front of the chain and
        // the second to its back; the single-ball case keeps that side.
        const int first = getNeighborhood(graph, pattern.chain.front(), parameters.minBallDensity, pattern.ball1);
        const int last = getNeighborhood(graph, pattern.chain.back(), parameters.minBallDensity, pattern.ball2);
        const bool firstBall = first >= parameters.minBallSize;
        const bool lastBall = last >= parameters.minBallSize;
        if (firstBall && lastBall) {
            chains.twoBalls.push_back(pattern);
        } else if (firstBall) {
            pattern.ball2.clear();
            chains.oneBall.push_back(pattern);
        } else if (lastBall) {
            pattern.ball1.clear();
            chains.oneBall.push_back(pattern);
        } else {
            // Without a ball at either end, two nodes are just one link and have no interior node,
            // so they aren't kept as a chain.
            if (pattern.chain.size() < 3) continue;
            pattern.ball1.clear();
            pattern.ball2.clear();
            chains.noBall.push_back(pattern);
        }
        kept.push_back(pattern);
    }
    chains.all.swap(kept);
}

// ---- Per-ego search ----------------------------------------------------------------------------

namespace {

// Hands every clique of one enumeration to each ego's callback in turn.
class LocalPatternsEgoCliqueFanOut : public CClusterCliqueT<LpSF>::ICallBack {
public:
    explicit LocalPatternsEgoCliqueFanOut(const std::vector<CReportLocalPatterns::EgoCliqueCallBack*>& callbacks_)
        : callbacks(callbacks_)
    {
    }
    // Every callback sees every clique in the same order, including those without its ego, which
    // its hidden link comparison depends on.
    void operator()(const std::vector<int>& clique) override
    {
        for (CReportLocalPatterns::EgoCliqueCallBack* callback : callbacks) (*callback)(clique);
    }

    // A reference, not a copy: the list passed to the constructor has to outlive this object, as
    // it does in computeEgoCliques.
    const std::vector<CReportLocalPatterns::EgoCliqueCallBack*>& callbacks;
};

}  // namespace

// Runs one clique enumeration for all the egos together, since the cliques of the graph are the
// same whichever ego is asked about. Nothing runs when there is no callback or when both clique
// patterns are off.
void CReportLocalPatterns::computeEgoCliques(const SF& graph, const std::vector<EgoCliqueCallBack*>& callbacks)
{
    const PatternParameters& parameters = patternParameters;
    if (callbacks.empty() || (!parameters.clique.enabled && !parameters.hiddenClique.enabled)) return;
    progress("Computing cliques...", 20);
    for (EgoCliqueCallBack* callback : callbacks) callback->minSize = parameters.hiddenClique.minSize;
    // Both thresholds count, even that of a pattern switched off.
    LocalPatternsEgoCliqueFanOut fanOut(callbacks);
    CClusterCliqueT<SF> enumeration;
    enumeration.callBack = &fanOut;
    // The lower of the two minimums is passed on, so sizes 5 and 3 enumerate from 3.
    enumeration.minCliqueSize = std::min(parameters.clique.minSize, parameters.hiddenClique.minSize);
    enumeration.maxCliques = 0;
    enumeration.storeCliques = false;
    enumeration.compute(graph);
}

// Searches the patterns that depend only on the surroundings of one ego. The star and checkerboard
// searches share one ego list, which neither changes. Results are written only when they reach
// their threshold; otherwise the fields of the found record keep what they held.
void CReportLocalPatterns::computeEgoNeighbourhood(const SF& graph, int egoIndex, EgoPatterns& found)
{
    const PatternParameters& parameters = patternParameters;
    std::vector<int> ego;
    getEgo(graph, ego, egoIndex);

    if (parameters.star.enabled) {
        progress("Computing star pattern...", 40);
        PatternData data;
        getStar(graph, ego, data);
        if (static_cast<int>(data.starNodes.size()) >= parameters.star.minSize) {
            found.starNodes = data.starNodes;
            std::sort(found.starNodes.begin(), found.starNodes.end());
        }
    }

    if (parameters.checkerboard.enabled) {
        progress("Computing checkerboard pattern...", 60);
        PatternData data;
        getCheckerboard(graph, ego, parameters.checkerboard, data);
        if (static_cast<int>(data.tiles.size()) >= parameters.checkerboard.minTiles) {
            found.tileCount = static_cast<unsigned int>(data.tiles.size());
            // Cleared because createCheckerboardSubgraph appends to its output.
            found.checkerboardNodes.clear();
            local::createCheckerboardSubgraph(data.tiles, egoIndex, found.checkerboardNodes);
        }
    }

    if (parameters.ballAndChain.enabled) {
        // The chains around the ego are classified but not kept: no page
        // shows them.
        progress("Computing ball and chain pattern...", 80);
        BallAndChains chains;
        kvr::graphpatterns::findChains(graph, egoIndex, ChainsCallback(&chains.all));
        classifyChains(graph, parameters.ballAndChain, chains);
    }
}

void CReportLocalPatterns::computePatterns(const SF& graph, const kvr::netalgs::Ego& ego, EgoPatterns& found)
{
    EgoCliqueCallBack callback(ego, found);
    computeEgoCliques(graph, {&callback});
    computeEgoNeighbourhood(graph, ego.getIndex(), found);
}

void CReportLocalPatterns::computePatterns(const SF& graph, const std::vector<kvr::netalgs::Ego>& egoList,
                                           const std::vector<EgoPatterns*>& found)
{
    // The lists are matched by position, and entries beyond the shorter one are ignored.
    const std::size_t count = std::min(egoList.size(), found.size());
    std::vector<std::unique_ptr<EgoCliqueCallBack> > owned;
    std::vector<EgoCliqueCallBack*> callbacks;
    for (std::size_t i = 0; i < count; ++i) {
        // Each callback is allocated on its own so that its address stays fixed. When the owning
        // vector grows it moves only the smart pointers, and the raw pointers collected beside it
        // stay valid.
        owned.push_back(std::make_unique<EgoCliqueCallBack>(egoList[i], *found[i]));
        callbacks.push_back(owned.back().get());
    }
    computeEgoCliques(graph, callbacks);
    for (std::size_t i = 0; i < count; ++i) computeEgoNeighbourhood(graph, egoList[i].getIndex(), *found[i]);
}

// ---- Searches ----------------------------------------------------------------------------------

void CReportLocalPatterns::findButterflyPattern(
    const SF& graph, const velk::reports::local_patterns::CheckerboardParameters& parameters,
    std::vector<SizedEgo>& butterflies)
{
    butterflies.clear();
    const int n = graph.rows();
    std::vector<int> ego;
    for (int node = 0; node < n; ++node) {
        progress("Finding checkerboard patterns...", localPatternsPercent(node, n));
        getEgo(graph, ego, node);
        PatternData data;
        getCheckerboard(graph, ego, parameters, data);
        if (static_cast<int>(data.tiles.size()) < parameters.minTiles) continue;
        std::vector<int> nodes;
        local::createCheckerboardSubgraph(data.tiles, node, nodes);
        // The size counts the centre, so two tiles of 2 nodes make a butterfly of 5.
        butterflies.emplace_back(localPatternsEgo(node), static_cast<int>(nodes.size()), nodes);
    }
}

// Tries every node as a centre, with fresh data each time, because getStar returns early for a
// node without neighbours and would otherwise leave the previous star in place.
void CReportLocalPatterns::findStarPattern(const SF& graph,
                                           const velk::reports::local_patterns::StarParameters& parameters,
                                           std::vector<SizedEgo>& stars)
{
    stars.clear();
    const int n = graph.rows();
    std::vector<int> ego;
    for (int node = 0; node < n; ++node) {
        progress("Finding star patterns...", localPatternsPercent(node, n));
        getEgo(graph, ego, node);
        PatternData data;
        getStar(graph, ego, data);
        const int size = static_cast<int>(data.starNodes.size());
        if (size > parameters.minSize) stars.emplace_back(localPatternsEgo(node), size, data.starNodes);
    }
}

void CReportLocalPatterns::findCliquePatterns(const SF& graph, const PatternParameters& parameters)
{
    // With clique size 5 and hidden clique size 3, the enumeration starts at 3 when both patterns
    // are on, at 5 for cliques alone and at 3 for hidden cliques alone.
    int minimum = parameters.clique.minSize;
    if (parameters.clique.enabled && parameters.hiddenClique.enabled)
        minimum = std::min(parameters.clique.minSize, parameters.hiddenClique.minSize);
    else if (parameters.hiddenClique.enabled)
        minimum = parameters.hiddenClique.minSize;

    const int n = graph.rows();
    AllCliqueCallBack callback(n);
    callback.minCliqueSize = minimum;
    callback.minSize = parameters.hiddenClique.minSize;
    CClusterCliqueT<SF> enumeration;
    enumeration.callBack = &callback;
    enumeration.minCliqueSize = minimum;
    enumeration.maxCliques = 0;
    enumeration.storeCliques = false;
    enumeration.compute(graph);

    patterns.cliques = callback.cliques;
    patterns.hiddenLinkEgos.clear();
    for (int node = 0; node < n; ++node) {
        // Each hidden link appears under both its ends. Links 4-5 and 4-9 give node 4 the size 2
        // and partners {5, 9}, while nodes 5 and 9 each get size 1 and partner 4. Nodes without a
        // hidden link have no entry.
        const std::set<int>& partners = callback.hiddenLinks[static_cast<std::size_t>(node)];
        if (partners.empty()) continue;
        patterns.hiddenLinkEgos.emplace_back(localPatternsEgo(node), static_cast<int>(partners.size()),
                                             std::vector<int>(partners.begin(), partners.end()));
    }
    patterns.hiddenCliques = callback.hiddenCliques;
}

void CReportLocalPatterns::findCyclePattern(const SF& graph, const velk::reports::local_patterns::CycleParameters&,
                                            std::vector<std::vector<int> >& cycles)
{
    kvr::graphpatterns::CycleAlgorithm<SF> search;
    search.run(graph);
    cycles = search.cycles;
    // Sorting turns each cycle into an ascending node set; the order in which the nodes follow one
    // another around the cycle is gone afterwards.
    for (std::vector<int>& cycle : cycles) std::sort(cycle.begin(), cycle.end());
}

// Collects the raw chains only. The thresholds are applied by classifyChains, which has to run
// next; until then the three class lists are empty.
void CReportLocalPatterns::findBallAndChainPattern(const SF& graph,
                                                   const velk::reports::local_patterns::BallAndChainParameters&,
                                                   BallAndChains& chains)
{
    chains.clear();
    kvr::graphpatterns::findAllChains(graph, ChainsCallback(&chains.all));
}

// Runs each enabled search on the same graph and stores the results in the shared patterns record;
// a disabled pattern's part isn't touched. Cliques and hidden cliques share one search because
// both come from a single enumeration. The checkerboard and star searches report a percentage per
// node, while the others have no such count here and show indeterminate progress.
void CReportLocalPatterns::findPatterns(const SF& graph)
{
    const PatternParameters& parameters = patternParameters;
    if (parameters.checkerboard.enabled) findButterflyPattern(graph, parameters.checkerboard, patterns.butterflies);
    if (parameters.star.enabled) findStarPattern(graph, parameters.star, patterns.stars);
    if (parameters.clique.enabled || parameters.hiddenClique.enabled) {
        indeterminateProgress("Finding cliques...");
        findCliquePatterns(graph, parameters);
    }
    if (parameters.cycle.enabled) {
        indeterminateProgress("Finding cycles...");
        findCyclePattern(graph, parameters.cycle, patterns.cycles);
    }
    if (parameters.ballAndChain.enabled) {
        indeterminateProgress("Finding balls-and-chains...");
        findBallAndChainPattern(graph, parameters.ballAndChain, patterns.ballAndChains);
        classifyChains(graph, parameters.ballAndChain, patterns.ballAndChains);
    }
    if (parameters.minimumSpanningTree.enabled) {
        indeterminateProgress("Computing minimum spanning tree...");
        patterns.spanningForest.compute(graph);
    }
}
