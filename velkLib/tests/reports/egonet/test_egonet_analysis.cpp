// The ego-network measures on small ego networks built in code: attribute
// spreads and their display order, basic measures of whole networks and of
// a lone ego, the ego's centralization and structural holes (hand-worked on
// a star and a triangle), and the link analyses against NumPy and SciPy.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../../shipped_catalogue.h"
#include "kelvra/string_utils.h"
#include "test_support/python_runner.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/egonet/egonet_analysis.h"

namespace {

namespace ega = velk::egonet;
using EgaNet = ega::Net;

// Lookups pass an empty type and are still expected to find a set that was created with a type
// such as "organization", so the id alone has to tell the sets of one test apart.
kvr::NodeSetID egaSet(const std::string& id, const std::string& type)
{
    return kvr::NodeSetID(kvr::NodeSetType(type), kvr::string_lowercase(id));
}

// The position of a name in nodes becomes the node's index, and the tests use that index directly
// as a row or column number. Reordering a list therefore changes which node a link or a value
// belongs to.
void egaAddNodes(EgaNet& network, const std::string& id, const std::string& type,
                 const std::vector<std::string>& nodes)
{
    CNodeSet set(egaSet(id, type), static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) set.setNodeId(static_cast<int>(i), nodes[i]);
    network.addNodeSet(set);
}

// One text value per node ("" leaves the node without a value).
void egaAttribute(EgaNet& network, const std::string& set, const std::string& name,
                  const std::vector<std::string>& values, AttributeType type = AttributeType::CATEGORY_TEXT)
{
    // The node set must already have been added with egaAddNodes, because the result is
    // dereferenced without a check.
    auto nodeset = network.getNodeSet(egaSet(set, ""), true);
    auto column = nodeset->nodeAttributes.getOrCreate(AttributeInfo(kvr::string_lowercase(name), type, true));
    // Values are matched to nodes by position, and a list shorter than the node set leaves the
    // remaining nodes without a value. An alter left out this way is later counted under
    // "[Blank]".
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!values[i].empty()) column->second.addValue(static_cast<int>(i), CData(values[i]));
}

// Both node sets must be complete before this call, because the graph takes its row and column
// counts from them. The returned reference points to the graph handed back by addGraph, so links
// set through it later are seen when the network is measured.
EgaNet::Graph& egaGraph(EgaNet& network, const std::string& id, const std::string& source, const std::string& target,
                        bool undirected = false)
{
    const auto s = network.getNodeSet(egaSet(source, ""), true);
    const auto t = network.getNodeSet(egaSet(target, ""), true);
    auto graph = network.addGraph(kvr::GraphID(s->id, t->id, kvr::string_lowercase(id)),
                                  static_cast<int>(s->nodeIds.size()), static_cast<int>(t->nodeIds.size()));
    // This flag has to be set before the first link, because egaLink reads it to decide whether to
    // write the mirrored cell as well.
    graph->matrixProperties.symmetric = undirected;
    // An undirected graph here joins distinct nodes only.
    if (undirected) graph->matrixProperties.diagonal = false;
    return *graph;
}

// In an undirected graph one link fills two cells, (a, b) and (b, a), yet it is expected to count
// once: the path a - b - c has four filled cells and a linkCount of 2.
void egaLink(EgaNet::Graph& graph, int a, int b)
{
    graph.setEdge(a, b, 1);
    if (graph.matrixProperties.symmetric) graph.setEdge(b, a, 1);
}

// Builds an ego network of radius 1 without cutting anything out.
ega::ExtractedEgonet egaAround(const EgaNet& network, const std::string& set, const std::string& ego)
{
    ega::ExtractedEgonet egonet(network, kvr::netalgs::Ego(egaSet(set, ""), kvr::string_lowercase(ego), 1));
    // The whole network is assigned as it stands, so every node in it belongs to the ego network,
    // linked or not. That is why the colour test can have four alters without a single graph, and
    // why each test network has to be drawn as a finished ego network.
    egonet.network = network;
    return egonet;
}

// Copies the counts into a standard map with plain string keys, so that they can be compared with
// the expected table in one EXPECT_EQ.
std::map<std::string, unsigned> egaCounts(const kvr::CountMap<kvr::string_lowercase>& counts)
{
    std::map<std::string, unsigned> plain;
    for (const auto& entry : counts) plain[entry.first] = entry.second;
    return plain;
}

// The ego's own value must stay out of the alter counts: "green" is held by the ego alone and
// appears in egoValues but in none of the counts.
TEST(EgonetAnalysis, CategoricalSpreadOfTheAlters)
{
    EgaNet network;
    network.id = "colors";
    egaAddNodes(network, "agent", "agent", {"ego", "a1", "a2", "a3", "a4"});
    egaAddNodes(network, "org", "organization", {"o1", "o2"});
    egaAttribute(network, "agent", "color", {"green", "red", "red", "blue", ""});
    egaAttribute(network, "agent", "shape", {"", "x", "x", "x", "x"});
    ega::AnalysisParameters parameters;
    for (const char* name : {"color", "shape"})
        parameters.categoricalAttributes[egaSet("agent", "")].insert(CAttribute(name, AttributeType::CATEGORY_TEXT, CData()));
    // The organisations lack "color"; there is no location node set at all.
    parameters.categoricalAttributes[egaSet("org", "")].insert(CAttribute("color", AttributeType::CATEGORY_TEXT, CData()));
    // A set that the network does not have is still expected to give an entry, with no counts,
    // diversity 1 and the ego's value, rather than being dropped.
    parameters.categoricalAttributes[egaSet("location", "")].insert(CAttribute("color", AttributeType::CATEGORY_TEXT, CData()));
    ega::AllMeasures all;
    ega::measureEgonet(egaAround(network, "agent", "ego"), parameters, all);
    ASSERT_EQ(all.egonetMeasures.size(), 1u);
    const auto& analyses = all.egonetMeasures[0].categoricalAnalyses;

    struct Case {
        std::string set;
        // Index within the analyses of one node set; "color" is expected before "shape".
        std::size_t position;
        std::string attribute;
        std::map<std::string, unsigned> counts;
        double diversity;  // hand-worked: 1 - (sum (c/T)^2 - 1/k) / (1 - 1/k)
        // Taken from the ego itself even when the analysed set is another one, so the org and
        // location rows expect "green" too. The list is empty when the ego has no value, as for
        // "shape".
        std::vector<std::string> egoValues;
    };
    // "[Blank]" is a category like the others, which makes k = 3 in the first row: the squared
    // shares are 1/16 + 1/16 + 4/16 = 0.375. With a single category 1 - 1/k is 0 and the formula
    // cannot be used; those rows, and the one without any nodes, expect exactly 1.
    const Case cases[] = {
        // k = 3, T = 4: (0.375 - 1/3) / (2/3) = 0.0625.
        {"agent", 0, "color", {{"[Blank]", 1}, {"blue", 1}, {"red", 2}}, 0.9375, {"green"}},
        {"agent", 1, "shape", {{"x", 4}}, 1.0, {}},
        {"org", 0, "color", {{"[Blank]", 2}}, 1.0, {"green"}},
        {"location", 0, "color", {}, 1.0, {"green"}},
    };
    for (const Case& c : cases) {
        const auto found = analyses.find(egaSet(c.set, ""));
        // Fatal checks here and on the next line, because found is dereferenced and indexed right
        // after them.
        ASSERT_NE(found, analyses.end()) << c.set;
        ASSERT_GT(found->second.size(), c.position) << c.set;
        const ega::EgonetCategoricalAnalysis& analysis = found->second[c.position];
        EXPECT_EQ(analysis.attributeId, c.attribute);
        EXPECT_EQ(egaCounts(analysis.alterValueCounts), c.counts) << c.set << " " << c.attribute;
        EXPECT_NEAR(analysis.diversity, c.diversity, 1e-12) << c.set << " " << c.attribute;
        EXPECT_EQ(analysis.egoValues, c.egoValues) << c.set << " " << c.attribute;
    }
    // The name is asked for in capitals although the attribute was added as "color", so the lookup
    // must ignore case.
    const auto diversity = all.egonetMeasures[0].getCategoricalAnalysisDiversity(egaSet("agent", ""), "COLOR");
    EXPECT_TRUE(diversity.present);
    EXPECT_NEAR(diversity.value, 0.9375, 1e-12);
    // An attribute that was not analysed is reported through present instead of through a special
    // value. The next line expects the same for "color" among the continuous analyses, since it
    // was only requested as categorical.
    EXPECT_FALSE(all.egonetMeasures[0].getCategoricalAnalysisDiversity(egaSet("agent", ""), "size").present);
    EXPECT_FALSE(all.egonetMeasures[0].getContinuousAnalysisDiversity(egaSet("agent", ""), "color").present);
}

TEST(EgonetAnalysis, DisplayOrderNumbersAndContinuousValues)
{
    // "[Blank]" comes first, then numbers by value, then text. Sorted as text, "10" would come
    // before "9" and the first row would fail.
    const struct {
        std::vector<std::string> keys;
        std::vector<std::string> shown;
    } orders[] = {
        {{"10", "9", "[Blank]"}, {"[Blank]", "9", "10"}},
        {{"b", "A", "10"}, {"10", "A", "b"}},
        {{"2.5", "-1", "[Blank]", "12abc"}, {"[Blank]", "-1", "2.5", "12abc"}},
    };
    for (const auto& order : orders) {
        kvr::CountMap<kvr::string_lowercase> counts;
        for (const std::string& key : order.keys) counts.add(key);
        std::vector<std::string> shown;
        // The function returns iterators into counts, so counts has to stay alive and unchanged
        // while they are read.
        for (const auto& it : ega::getSortedHistogramIters(counts)) shown.push_back(it->first);
        EXPECT_EQ(shown, order.shown);
    }
    const struct {
        const char* text;
        bool number;
    } numbers[] = {{"12abc", true}, {" 7", true}, {"-0.5e2", true}, {"abc", false}, {"", false}, {"1e39", false}};
    // A leading number is enough, as in "12abc", and a leading space or an exponent is accepted.
    // "1e39" is refused although a double could hold it: it lies above the largest float, about
    // 3.4e38.
    for (const auto& n : numbers) EXPECT_EQ(ega::isNumber(n.text), n.number) << n.text;

    EgaNet network;
    egaAddNodes(network, "agent", "agent", {"a", "b", "c", "d"});
    // The column holds text, so each value is converted first: "x" is no number and counts as 0,
    // and "true" counts as 1. The 0 from "x" is also what makes the minimum 0.
    egaAttribute(network, "agent", "age", {"3", "x", "true", ""}, AttributeType::TEXT);
    const CRunningStatistics statistics = ega::computeAttributeValueStatistics(network, egaSet("agent", ""), "age");
    EXPECT_EQ(statistics.count, 3);  // the node without a value adds nothing
    EXPECT_EQ(statistics.sum, 4);    // 3 + 0 + 1
    EXPECT_EQ(statistics.min, 0);
    EXPECT_EQ(statistics.max, 3);
    // An unknown node set gives empty statistics, not an error.
    EXPECT_EQ(ega::computeAttributeValueStatistics(network, egaSet("none", ""), "age").count, 0);
}

TEST(EgonetAnalysis, WholeNetworkAndLoneEgo)
{
    // A path a - b - c, undirected: b lies on the one path between a and c,
    // so its normalised betweenness is 1 and the others' 0; centralization
    // ((1 - 0) + (1 - 1) + (1 - 0)) / (3 - 1) = 1.
    EgaNet path;
    path.id = "path";
    egaAddNodes(path, "agent", "agent", {"a", "b", "c"});
    EgaNet::Graph& g = egaGraph(path, "g", "agent", "agent", true);
    egaLink(g, 0, 1);
    egaLink(g, 1, 2);
    ega::AnalysisParameters parameters;
    // An attribute and an existing graph are requested on purpose. Both kinds of analysis compare
    // alters with an ego, so without one the two result maps must stay empty despite the request.
    parameters.categoricalAttributes[egaSet("agent", "")].insert(CAttribute("x", AttributeType::CATEGORY_TEXT, CData()));
    parameters.graphs.insert(kvr::GraphID(egaSet("agent", ""), egaSet("agent", ""), "g"));
    CNetCache cache(velk_test::shippedCatalogue(), path);
    // Building from a cache, with no ego given, selects the whole network: wholeNetwork is set,
    // the identity carries the network's id and the ego's node stays empty.
    const ega::ExtractedEgonet whole(cache);
    EXPECT_TRUE(whole.wholeNetwork);
    EXPECT_EQ(whole.identity.networkId, "path");
    EXPECT_TRUE(whole.identity.ego.node.empty());
    ega::AllMeasures all;
    ega::measureEgonet(whole, parameters, all);
    ASSERT_EQ(all.egonetMeasures.size(), 1u);
    const ega::EgonetMeasure& m = all.egonetMeasures[0];
    EXPECT_EQ(m.nodeCount, 3u);
    EXPECT_EQ(m.linkCount, 2u);
    EXPECT_NEAR(m.density, 2.0 / 3.0, 1e-9);  // 2 of 3 possible undirected links
    EXPECT_NEAR(m.betweennessCentralization, 1.0, 1e-6);
    // Structural holes describe the position of the ego, so they keep their zeros when there is
    // none.
    EXPECT_EQ(m.structuralHoles.degree, 0);
    EXPECT_EQ(m.structuralHoles.constraint, 0);
    EXPECT_TRUE(m.categoricalAnalyses.empty());
    EXPECT_TRUE(m.linkAnalyses.empty());
    // With no ego to take out, the alter network is the same as the whole network.
    const ega::AlternetMeasure& a = all.alternetMeasures[0];
    EXPECT_EQ(a.nodeCount, 3u);
    EXPECT_EQ(a.linkCount, 2u);
    EXPECT_EQ(a.componentCount, 1u);
    EXPECT_EQ(all.egonetSummary.nodeCount.count, 1);

    // An ego alone (radius 0): nothing is left of the alter network.
    EgaNet lone;
    lone.id = "e";
    egaAddNodes(lone, "agent", "agent", {"e"});
    egaGraph(lone, "g", "agent", "agent", true);
    // The results go into the same AllMeasures as before, so this ego network becomes entry 1 and
    // the summary covers both: 3 nodes + 1 node gives the sum of 4 checked below.
    ega::measureEgonet(egaAround(lone, "agent", "e"), ega::AnalysisParameters(), all);
    ASSERT_EQ(all.egonetMeasures.size(), 2u);
    EXPECT_EQ(all.alternetMeasures[1].nodeCount, 0u);
    // An empty alter network has no component at all, not one empty component.
    EXPECT_EQ(all.alternetMeasures[1].componentCount, 0u);
    // With one node the divisor n - 1 of the centralization is 0, so the result has to be set to 0
    // instead of being divided.
    EXPECT_EQ(all.egonetMeasures[1].betweennessCentralization, 0);
    EXPECT_EQ(all.egonetSummary.nodeCount.count, 2);
    EXPECT_EQ(all.egonetSummary.nodeCount.sum, 4);
}

TEST(EgonetAnalysis, StarAndTriangleByHand)
{
    // Star around e with leaves 1, 2, 3: e's normalised betweenness is 1,
    // the leaves' 0, so the centralization is 3 x 1 / 3 = 1. Burt: 3 alters,
    // no redundancy, effective size 3, efficiency 1, constraint 3 x (1/3)^2.
    EgaNet star;
    // The ego sits at index 1 and not at 0, so a measure that took the first row for the ego would
    // give a leaf's values and fail.
    egaAddNodes(star, "agent", "agent", {"l1", "e", "l2", "l3"});
    EgaNet::Graph& s = egaGraph(star, "g", "agent", "agent", true);
    for (int leaf : {0, 2, 3}) egaLink(s, 1, leaf);
    // Triangle: each tie is redundant through the third node once
    // (1/2 x 1 twice), effective size 1, efficiency 1/2, constraint
    // 2 x (1/2 + 1/2 x 1/2)^2 = 1.125.
    EgaNet triangle;
    // Each pair is linked directly, so no shortest path passes through a third node: all
    // betweenness values are 0 and so is the centralization.
    egaAddNodes(triangle, "agent", "agent", {"t0", "t1", "t2"});
    EgaNet::Graph& t = egaGraph(triangle, "g", "agent", "agent", true);
    egaLink(t, 0, 1);
    egaLink(t, 1, 2);
    egaLink(t, 2, 0);
    const struct {
        const EgaNet* network;
        const char* ego;
        double centralization;
        double holes[5];  // actual size, redundancy, effective size, efficiency, constraint
    } cases[] = {
        {&star, "e", 1.0, {3, 0, 3, 1, 1.0 / 3.0}},
        {&triangle, "t1", 0.0, {2, 1, 1, 0.5, 1.125}},
    };
    for (const auto& c : cases) {
        // Created anew for each case, because measureEgonet appends and at(0) must be the network
        // just measured.
        ega::AllMeasures all;
        // The parameters are left empty: centralization and structural holes are computed from the
        // network's graphs even when none is requested.
        ega::measureEgonet(egaAround(*c.network, "agent", c.ego), ega::AnalysisParameters(), all);
        const ega::EgonetMeasure& m = all.egonetMeasures.at(0);
        EXPECT_NEAR(m.betweennessCentralization, c.centralization, 1e-6) << c.ego;
        const auto& h = m.structuralHoles;
        // The order has to match the holes column of the table above, as the values are compared
        // by index.
        const double got[5] = {h.degree, h.redundancy, h.effectiveSize, h.efficiency, h.constraint};
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(got[i], c.holes[i], 1e-6) << c.ego << " value " << i;
    }
    EXPECT_EQ(egaAround(star, "agent", "e").getEgoGraphIndex(), 1);
}

// The statistics of one analysis as "name count sum min max" lines.
void egaStatisticsLine(std::ostream& out, const std::string& name, const CRunningStatistics& s)
{
    out << name << ' ' << s.count << ' ' << s.sum;
    // Empty statistics have no smallest or largest value, so the line ends after count and sum.
    // The Python reference does the same, which lets egaExpectSame compare the number of values
    // per name.
    if (s.count > 0) out << ' ' << s.min << ' ' << s.max;
    out << '\n';
}

// Writes an analysis in the form the Python reference prints: a name followed by its numbers. The
// names must be spelled as in the script, since the two texts are matched by name.
std::string egaDescribe(const ega::EgonetLinkAnalysis& a)
{
    std::ostringstream out;
    // Ten digits keep the rounding of the printed text far below the tolerance used in
    // egaExpectSame.
    out.precision(10);
    out << "alters " << a.alterCount << "\ntargets " << a.targetCount << "\nallNodes "
        << a.egoAlter.altersConnectedToAllNodes << "\nallAlters " << a.egoAlter.nodesConnectedToAllAlters << '\n';
    egaStatisticsLine(out, "common", a.egoAlter.commonNodes);
    egaStatisticsLine(out, "commonPercent", a.egoAlter.commonNodesPercent);
    egaStatisticsLine(out, "cosine", a.egoAlter.cosineSimilarity);
    egaStatisticsLine(out, "euclidean", a.egoAlter.euclideanDistance);
    egaStatisticsLine(out, "hamming", a.egoAlter.hammingDistance);
    egaStatisticsLine(out, "hammingNormalized", a.egoAlter.hammingDistanceNormalized);
    egaStatisticsLine(out, "alterCosine", a.alterCosineSimilarity);
    egaStatisticsLine(out, "alterPearson", a.alterPearsonCorrelation);
    egaStatisticsLine(out, "alterEuclidean", a.alterEuclideanDistance);
    egaStatisticsLine(out, "alterHamming", a.alterHammingDistance);
    egaStatisticsLine(out, "alterHammingNormalized", a.alterHammingDistanceNormalized);
    return out.str();
}

// Recomputes the analysis of a value matrix (rows: ego side, ego row given)
// with NumPy and SciPy.
const char* const kEgaLinkReference = R"PY(
import sys, math, warnings, numpy as np
warnings.simplefilter("ignore")
from scipy.spatial import distance
rows, cols, ego = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
v = np.zeros((rows, cols))
for cell in filter(None, sys.argv[4].split(";")):
    i, j, x = cell.split(",")
    v[int(i), int(j)] = float(x)
b = (v != 0).astype(int)
stats = {}
def add(name, x):
    stats.setdefault(name, []).append(x)
names = ["common", "commonPercent", "cosine", "euclidean", "hamming", "hammingNormalized", "alterCosine",
         "alterPearson", "alterEuclidean", "alterHamming", "alterHammingNormalized"]
def cosine(i, j):
    c = int((b[i] & b[j]).sum())
    return 0.0 if c == 0 else c / math.sqrt(b[i].sum() * b[j].sum())
for r in range(rows):
    if r == ego: continue
    c = int((b[r] & b[ego]).sum())
    h = int((b[r] ^ b[ego]).sum())
    add("common", c); add("cosine", cosine(r, ego)); add("euclidean", distance.euclidean(v[r], v[ego]))
    add("hamming", h)
    if cols > 0:
        add("commonPercent", c / cols * 100); add("hammingNormalized", h / cols)
for i in range(rows):
    for j in range(i):
        if ego in (i, j): continue
        h = int((b[i] ^ b[j]).sum())
        p = float("nan")
        if cols > 0:
            with np.errstate(all="ignore"):
                p = np.corrcoef(v[i], v[j])[0, 1]
        # Without target columns there is no correlation (no value); a row
        # of equal values gives 0 where NumPy gives nan.
        p = 0.0 if np.isnan(p) else p
        add("alterCosine", cosine(i, j))
        if cols > 0: add("alterPearson", p)
        add("alterEuclidean", distance.euclidean(v[i], v[j])); add("alterHamming", h)
        if cols > 0: add("alterHammingNormalized", h / cols)
print("alters", rows - 1)
print("targets", cols)
print("allNodes", sum(1 for r in range(rows) if r != ego and b[r].sum() == b[ego].sum()))
print("allAlters", sum(1 for c in range(cols) if b[:, c].sum() == rows))
for name in names:
    x = stats.get(name, [])
    print(name, len(x), repr(float(sum(x))), *([repr(float(min(x))), repr(float(max(x)))] if x else []))
)PY";

// Equal sizes together with finding each reference name in mine prove that both texts have the
// same names. A fatal failure leaves only this function, so the calling test goes on with its next
// graph.
void egaExpectSame(const std::string& mine, const std::string& reference, const std::string& label)
{
    const auto a = test_support::parseKeyedNumbers(mine);
    const auto b = test_support::parseKeyedNumbers(reference);
    ASSERT_EQ(a.size(), b.size()) << label << "\n" << mine << "\n" << reference;
    for (const auto& entry : b) {
        const auto found = a.find(entry.first);
        ASSERT_NE(found, a.end()) << label << " " << entry.first;
        ASSERT_EQ(found->second.size(), entry.second.size()) << label << " " << entry.first << "\n" << mine;
        // The tolerance is absolute near zero and relative for large values: 1e-4 for an expected
        // 0, about 0.01 for an expected 100.
        for (std::size_t i = 0; i < entry.second.size(); ++i)
            EXPECT_NEAR(found->second[i], entry.second[i], 1e-4 * (1 + std::fabs(entry.second[i])))
                << label << " " << entry.first << " value " << i;
    }
}

// Lists the links as "row,column,value;" with the ego's side always as the row, which is what the
// Python script expects. For a graph that runs towards the ego the indices are swapped: a link
// from know 0 to agent 1 with value 3 becomes "1,0,3;". A graph without links gives an empty
// string, which the script accepts.
std::string egaCells(const EgaNet::Graph& graph, bool transposed)
{
    std::ostringstream cells;
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it)
            cells << (transposed ? it.alter() : r) << "," << (transposed ? r : it.alter()) << "," << it.value()
                  << ";";
    return cells.str();
}

TEST(EgonetAnalysis, LinkAnalysesMatchNumPyAndSciPy)
{
    // The seed is fixed so that a run can be repeated. The expected values do not depend on the
    // numbers drawn, because the reference is computed from the same cells.
    std::mt19937 generator(8917);
    std::uniform_int_distribution<int> value(1, 5);
    // The sizes include the edge cases: one alter leaves no pair of alters to compare, and zero
    // targets leaves rows without any columns.
    for (const int alters : {1, 2, 5, 8}) {
        for (const int targets : {0, 1, 6}) {
            std::bernoulli_distribution draw(0.55);
            EgaNet network;
            network.id = "links";
            std::vector<std::string> agents;
            std::vector<std::string> items;
            // Runs to alters inclusive, because the ego is one of the agents. The ego is p1, so
            // even the smallest network has both it and the alter p0.
            for (int i = 0; i <= alters; ++i) agents.push_back("p" + std::to_string(i));
            for (int i = 0; i < targets; ++i) items.push_back("k" + std::to_string(i));
            egaAddNodes(network, "agent", "agent", agents);
            egaAddNodes(network, "know", "knowledge", items);
            egaAddNodes(network, "res", "resource", {"r0", "r1"});
            // The three graphs cover the possible positions of the ego's set: as source (its links
            // form a row), as target (its links form a column) and on neither side.
            EgaNet::Graph& forward = egaGraph(network, "ak", "agent", "know");
            EgaNet::Graph& backward = egaGraph(network, "ka", "know", "agent");
            EgaNet::Graph& other = egaGraph(network, "kr", "know", "res");
            // Agent 1 and knowledge 1 are different nodes that happen to share an index, so a cell
            // with equal indices is an ordinary link here, and the reference counts it like the
            // others.
            forward.matrixProperties.diagonal = true;
            backward.matrixProperties.diagonal = true;
            // Row 2 (an alter) links exactly as the ego (row 1) does.
            for (int i = 0; i <= alters; ++i)
                for (int j = 0; j < targets; ++j) {
                    // Row 1 must be filled before row 2 is copied from it, which the rising i
                    // ensures. Only the pattern of links is copied, with the value 2 throughout:
                    // the Hamming distance to the ego is 0, while the Euclidean distance can still
                    // differ from 0.
                    if (i == 2) {
                        if (forward.isEdge(1, j)) forward.setEdge(2, j, 2.0f);
                    } else if (draw(generator)) {
                        forward.setEdge(i, j, static_cast<float>(value(generator)));
                    }
                    if (draw(generator)) backward.setEdge(j, i, static_cast<float>(value(generator)));
                }
            // Without targets the know set is empty, and this graph has no row 0 to write to.
            if (targets > 0) other.setEdge(0, 1, 1);

            ega::AnalysisParameters parameters;
            // The node set ids are left empty, so the graphs are requested by their id alone. A
            // requested graph that does not exist is expected to be skipped without an error.
            for (const char* id : {"ak", "ka", "kr", "missing"})
                parameters.graphs.insert(kvr::GraphID(kvr::NodeSetType(""), kvr::NodeSetType(""), id));
            ega::AllMeasures all;
            ega::measureEgonet(egaAround(network, "agent", "p1"), parameters, all);
            const auto& analyses = all.egonetMeasures.at(0).linkAnalyses;
            ASSERT_EQ(analyses.size(), 2u) << "kr touches neither side, missing is absent";
            const std::string label = std::to_string(alters) + " alters, " + std::to_string(targets) + " targets";
            for (const auto& entry : analyses) {
                const bool transposed = entry.first.id == "ka";
                const ega::EgonetLinkAnalysis& analysis = entry.second;
                EXPECT_EQ(analysis.egoIsTarget, transposed) << label;
                EXPECT_EQ(analysis.getEgoNodesetId().id, "agent") << label;
                // Target here means the side away from the ego, not the target of the graph: for
                // "ka" the graph runs from know to agent, and know is still expected.
                EXPECT_EQ(analysis.getTargetNodesetId().id, "know") << label;
                const EgaNet::Graph& graph = transposed ? backward : forward;
                // The script gets the number of rows with the ego included, the number of columns,
                // the ego's row and the cells. It runs once for each analysed graph of every size
                // combination.
                const std::string reference = test_support::runPython(
                    kEgaLinkReference, {std::to_string(alters + 1), std::to_string(targets), "1",
                                        egaCells(graph, transposed)});
                egaExpectSame(egaDescribe(analysis), reference, label + " " + entry.first.id);
                // Each unordered pair of alters counts once: 1, 2, 5 and 8 alters give 0, 1, 10
                // and 28 pairs. This holds without targets too, where each pair adds a similarity
                // of 0.
                EXPECT_EQ(analysis.alterCosineSimilarity.count, alters * (alters - 1) / 2) << label;
                if (targets == 0) {
                    // Nothing to take a share of: the shares stay empty.
                    EXPECT_EQ(analysis.egoAlter.commonNodesPercent.count, 0) << label;
                    EXPECT_EQ(analysis.egoAlter.hammingDistanceNormalized.count, 0) << label;
                    EXPECT_EQ(analysis.alterHammingDistanceNormalized.count, 0) << label;
                    EXPECT_EQ(analysis.alterPearsonCorrelation.count, 0) << label;
                    // Plain counts need no division by the number of targets, so each alter still
                    // adds a value, here 0.
                    EXPECT_EQ(analysis.egoAlter.commonNodes.count, alters) << label;
                }
            }
        }
    }
}

TEST(EgonetAnalysis, TwoRowsWithoutLinks)
{
    EgaNet network;
    egaAddNodes(network, "agent", "agent", {"a", "b"});
    egaAddNodes(network, "know", "knowledge", {"k"});
    const EgaNet::Graph& graph = egaGraph(network, "ak", "agent", "know");
    // Both rows are empty, so the usual quotient would be 0 / 0; the result must be 0 and not NaN.
    // In both calls the last argument equals the number of columns the two rows have in common.
    EXPECT_EQ(ega::correlationCosineSimilarity(graph, 0, 1, 0), 0.0);
    // The reference above is const, so the links are set on a copy.
    EgaNet::Graph copy = graph;
    copy.setEdge(0, 0, 1);
    // Both rows now link to the only column. Their values 1 and 3 differ, but the rows point in
    // the same direction, so the similarity is 1.
    copy.setEdge(1, 0, 3);
    EXPECT_NEAR(ega::correlationCosineSimilarity(copy, 0, 1, 1), 1.0, 1e-12);
}

}  // namespace
