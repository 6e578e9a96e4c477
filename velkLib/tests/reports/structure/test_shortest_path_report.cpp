// The shortest path report inside the library: the path length, path count
// and shortest-path network of a random meta-network against NetworkX
// (computed at test time), and the hand-worked cases: degrees, no path,
// several networks, unknown end nodes, node-set reduction, the text output,
// spheres of influence and weighted links.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "../framework/ranked_entity_support.h"
#include "../framework/report_test_support.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/structure/velkreports_shortest_path.h"

using namespace report_test;

namespace {

using Graph = CReport::Network::Graph;

// Keeps every picture it is asked for (name and network) and draws none.
class SptRecordingReport : public CReportShortestPath {
public:
    using CReportShortestPath::CReportShortestPath;
    using CReportShortestPath::createHtmlPicture;
    // Writes a short marker into the page in place of a drawing and answers true, as a host that
    // managed to draw would. The using declaration above keeps the other createHtmlPicture
    // overloads of the base visible, since this override would otherwise hide them.
    bool createHtmlPicture(const Network& network, const std::string& name, velk::utils::OutStream& stream) override
    {
        // The network is copied, so a test can still inspect it after the run, when the cache it
        // came from is gone.
        pictures.emplace_back(name, network);
        stream << std::string("picture " + name);
        return true;
    }
    // Stands for a host that draws, unless told otherwise.
    bool drawsPictures() const override { return drawing; }
    // Must be set before run(), because the report asks drawsPictures() while it writes the page.
    bool drawing = true;
    // Kept in the order of the requests. Several tests rely on that order: the path picture comes
    // first when there is a path, then the source's sphere, then the target's.
    std::vector<std::pair<std::string, Network> > pictures;
};

// The values go into the XML as they are, so a caller whose node name holds markup characters has
// to escape them first, as the spheres test does with &lt; and &gt;.
std::string sptEgo(const std::string& element, const std::string& nodeset, const std::string& node)
{
    return "<" + element + " nodesetId='" + nodeset + "' id='" + node + "'/>";
}

class ShortestPathReport : public ReportFixture {
protected:
    // Builds the script, parses it and wires a report to the fixture's stream manager and loader.
    // R lets a test ask for the recording subclass. The report gets a plain pointer to the loader,
    // and the next make() destroys that loader, so an earlier report must not be used after a
    // second call.
    template <class R = CReportShortestPath>
    std::unique_ptr<R> make(const std::string& parameters, const std::vector<std::string>& formats = {"text"})
    {
        std::string xml = "<report id='shortestPath' filename='" + out("sp") + "'><formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        xml += "</formats><parameters>" + parameters + "</parameters></report>";
        // Parsing comes before construction, because the report's constructor is handed *script.
        parseScript(xml);
        loader = std::make_unique<CountingLoader>(catalogue, 1);
        auto report = std::make_unique<R>(catalogue, *script);
        report->streamManager = &manager;
        // The fixture keeps ownership of the loader; the report merely borrows it and has to be
        // finished while the fixture still holds it.
        report->scriptLoader = loader.get();
        return report;
    }

    // The pages of the run: the text page, else the HTML page.
    std::string run(CReport& report, const std::vector<Network>& networks, const std::string& page = "sp.txt")
    {
        // The order is open, one append per network, close. The manager is cleared before the file
        // is read, so the page is complete on disk by then. The page asked for must belong to a
        // format given to make(): "sp.txt" suits the default, and tests with "html" alone pass
        // "sp.html".
        report.open();
        for (const Network& network : networks) {
            // The cache lives for one turn of the loop. Results that tests read from the report
            // after run() must therefore be held by the report itself.
            CNetCache cache(catalogue, network);
            report.append(cache);
        }
        report.close();
        manager.clear();
        return readFile(out(page));
    }

    std::unique_ptr<CountingLoader> loader;
};

// Agents a..d: a -> b, a -> c, c -> a, b -> c, c -> d.
Network sptAgents(const std::string& id = "n1")
{
    // The edge triples are row, column and value, with rows and columns counted from 0 in node
    // order: {2, 3, 1} is c -> d with value 1. Node d has no outgoing link, which the degree table
    // test needs.
    Network net = ranked_test::network(id, {{"agent", "agent", {"a", "b", "c", "d"}}});
    ranked_test::addGraph(net, "agent", "agent", "g", {{0, 1, 1}, {0, 2, 1}, {2, 0, 1}, {1, 2, 1}, {2, 3, 1}});
    return net;
}

// The usual question of these tests: from a to d through the agent node set. Other tests write the
// nodeset element with a type and no id, which matches by class.
const std::string kSptAgentsParameters = sptEgo("source", "agent", "a") + sptEgo("target", "agent", "d") +
                                         "<nodeset type='agent' id='agent'/>";

TEST_F(ShortestPathReport, FactoryCreatesTheReport)
{
    // The script names no formats or parameters, since creating the report does not run it.
    parseScript("<report id='shortestPath' filename='" + out("sp") + "'/>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    // The name is passed in lower case while the script says shortestPath, so the lookup must not
    // depend on case. The dynamic_cast below gives null both for a wrong type and for no report at
    // all.
    std::unique_ptr<CReport> report(factory.create("shortestpath"));
    ASSERT_NE(dynamic_cast<CReportShortestPath*>(report.get()), nullptr);
}

TEST_F(ShortestPathReport, LengthCountAndPathNetworkAgainstNetworkX)
{
    // Agents, knowledge and resources; the path runs from knowledge k0 to
    // resource r0 through the agents (the listed node set).
    const int agents = 12, knowledge = 6, resources = 5;
    // Each id is one letter and an index. The check further down cuts off exactly one character to
    // get the index back, so longer prefixes would break it.
    std::vector<std::string> a, k, r;
    for (int i = 0; i < agents; ++i) a.push_back("a" + std::to_string(i));
    for (int i = 0; i < knowledge; ++i) k.push_back("k" + std::to_string(i));
    for (int i = 0; i < resources; ++i) r.push_back("r" + std::to_string(i));
    Network net = ranked_test::network("n1", {{"agent", "agent", a}, {"knowledge", "knowledge", k},
                                               {"resource", "resource", r}});
    // The fixed seed makes the run repeatable with one standard library. Another library may draw
    // other links from bernoulli_distribution, which does no harm because the expected values are
    // computed from the same links at test time.
    std::mt19937 random(31);
    std::bernoulli_distribution link(0.18);
    struct Spec {
        std::string id, source, target;
        int rows, cols;
    };
    // The ids aa, ak, ar and kr are also tested in the loop below to pick the forced and banned
    // cells, so renaming one here changes which links are made.
    const std::vector<Spec> specs = {{"aa", "agent", "agent", agents, agents},
                                     {"ak", "agent", "knowledge", agents, knowledge},
                                     {"ar", "agent", "resource", agents, resources},
                                     {"kr", "knowledge", "resource", knowledge, resources}};
    std::ostringstream list;
    for (const Spec& spec : specs) {
        std::vector<std::tuple<int, int, float> > edges;
        for (int i = 0; i < spec.rows; ++i)
            for (int j = 0; j < spec.cols; ++j) {
                // The forced links a7 - k0 and a2 - r0 give each end node a neighbour among the
                // agents, and the banned k0 - r0 link rules out a path of length 1. The stretch
                // from a7 to a2 is still left to the random agent links.
                const bool forced = (spec.id == "ak" && i == 7 && j == 0) || (spec.id == "ar" && i == 2 && j == 0);
                const bool banned = spec.id == "kr" && i == 0 && j == 0;
                // The order of the tests decides how many random numbers are used: a forced cell
                // draws none, while a diagonal or banned cell draws one and is then dropped.
                // Reordering them gives a different network for the same seed.
                if ((forced || (link(random) && !(spec.id == "aa" && i == j))) && !banned) {
                    edges.emplace_back(i, j, 1.0f);
                    // NetworkX gets the same links as the report, one "type:row,type:column;" item
                    // each. The last semicolon leaves an empty item, which the script filters out.
                    list << spec.source << ":" << i << "," << spec.target << ":" << j << ";";
                }
            }
        ranked_test::addGraph(net, spec.source, spec.target, spec.id, edges);
    }
    // Both formats are needed: run() reads the text page for the sentences, and the HTML page is
    // what makes the report ask for pictures.
    auto report = make<SptRecordingReport>(sptEgo("source", "knowledge", "k0") + sptEgo("target", "resource", "r0") +
                                               "<nodeset type='agent' id='agent'/>",
                                           {"html", "text"});
    const std::string text = flatText(run(*report, {net}));

    // The reduced network: all agents, k0 and r0; every graph among them,
    // symmetrised by maximum.
    const std::string oracle = test_support::runPython(R"PY(
import sys
import networkx as nx
G = nx.Graph()
keep = lambda node: node.startswith("agent:") or node in ("knowledge:0", "resource:0")
for i in range(int(sys.argv[1])):
    G.add_node("agent:%d" % i)
G.add_node("knowledge:0")
G.add_node("resource:0")
for item in filter(None, sys.argv[2].split(";")):
    u, v = item.split(",")
    if keep(u) and keep(v) and u != v:
        G.add_edge(u, v)
s, t = "knowledge:0", "resource:0"
d = nx.shortest_path_length(G, s, t)
print("length", d)
print("count", len(list(nx.all_shortest_paths(G, s, t))))
ds = nx.single_source_shortest_path_length(G, s)
dt = nx.single_source_shortest_path_length(G, t)
for v in sorted(G.nodes):
    if v in ds and v in dt and ds[v] + dt[v] == d:
        print("node", v, ds[v], dt[v])
)PY",
                                                       {std::to_string(agents), list.str()});
    // For each node on a shortest path, its distance from k0 and its distance to r0. The script
    // prints a node when the two add up to the length, so with length 3 a node may carry (1, 2)
    // but not (2, 2).
    std::map<std::string, std::pair<int, int> > nodes;
    int length = -1;
    long long count = -1;
    std::istringstream lines(oracle);
    // Each line starts with a word that says what follows. If the script printed nothing, length
    // stays -1 and the ASSERT_GE below stops the test and shows the script's output.
    for (std::string kind; lines >> kind;) {
        if (kind == "length") lines >> length;
        if (kind == "count") lines >> count;
        if (kind == "node") {
            std::string name;
            int fromSource = 0, toTarget = 0;
            lines >> name >> fromSource >> toTarget;
            nodes[name] = {fromSource, toTarget};
        }
    }
    ASSERT_GE(length, 2) << oracle;
    // The full stop is part of the searched text, so an expected 2 cannot match a printed 25.
    EXPECT_NE(text.find("The shortest path length is " + std::to_string(length) + "."), std::string::npos) << text;
    EXPECT_NE(text.find("The number of shortest paths is " + std::to_string(count) + "."), std::string::npos) << text;

    // The picture network: exactly the nodes on shortest paths, and no link
    // between two nodes of equal distance pairs.
    const Network* picture = nullptr;
    for (const auto& entry : report->pictures)
        if (entry.first == "shortest-path") picture = &entry.second;
    ASSERT_NE(picture, nullptr);
    std::set<std::string> pictured;
    // Maps a node set id and a position in it to the script's node name. Positions are those of
    // the picture's own, smaller node sets, so they cannot be taken as the original indices.
    std::map<std::pair<std::string, int>, std::string> key;
    for (const CNodeSet& nodeset : picture->nodeSets)
        for (std::size_t i = 0; i < nodeset.nodeIds.size(); ++i) {
            const std::string type = nodeset.id.type;
            const std::string id = nodeset.nodeIds[i];
            // For example type agent and id "a7" give "agent:7", the form the script prints.
            const std::string name = type + ":" + id.substr(1);
            pictured.insert(name);
            key[{std::string(nodeset.id.id), static_cast<int>(i)}] = name;
        }
    std::set<std::string> expected;
    for (const auto& node : nodes) expected.insert(node.first);
    EXPECT_EQ(pictured, expected) << oracle;
    int links = 0;
    for (const Graph& graph : picture->graphs)
        for (int row = 0; row < graph.rows(); ++row)
            for (auto it = graph.edgesBegin(row); it != graph.edgesEnd(row); ++it) {
                // A row counts in the graph's source node set and alter() in its target node set.
                // An unknown position would give an empty name here, and nodes.at() would then
                // throw and fail the test.
                const std::string u = key[{std::string(graph.id.type.source.id), row}];
                const std::string v = key[{std::string(graph.id.type.target.id), it.alter()}];
                // Linked nodes differ by at most one step in distance. As both lie on shortest
                // paths, unequal pairs mean neighbouring layers, such as (1, 2) and (2, 1), so the
                // link itself is part of a shortest path.
                EXPECT_NE(nodes.at(u), nodes.at(v)) << u << " " << v;
                ++links;
            }
    // Without this the loop above would also pass on a picture that has no links.
    EXPECT_GT(links, 0);
}

TEST_F(ShortestPathReport, DegreeTableOfTheEndNodes)
{
    auto report = make(kSptAgentsParameters);
    const std::string text = run(*report, {sptAgents()});
    // Hand-counted: a has in 1 (c -> a), out 2; d in 1, out 0.
    const std::vector<std::string> rows = {"In-Degree\\s+1\\s+1", "Out-Degree\\s+2\\s+0", "Total-Degree\\s+3\\s+1"};
    for (const std::string& row : rows) EXPECT_TRUE(std::regex_search(text, std::regex(row))) << row << "\n" << text;
    // a -> c -> d in the symmetrised graph: two links, one path.
    const std::string flat = flatText(text);
    EXPECT_NE(flat.find("The shortest path length is 2."), std::string::npos) << flat;
    EXPECT_NE(flat.find("The number of shortest paths is 1."), std::string::npos) << flat;
    EXPECT_NE(flat.find("Shortest path from agent a to agent d"), std::string::npos) << flat;
    EXPECT_NE(flat.find("These nodesets are used in the shortest path computation: agent"), std::string::npos);
    // Text output: no sphere lines.
    EXPECT_EQ(flat.find("Sphere of"), std::string::npos);
    EXPECT_EQ(flat.find("sphere of influence"), std::string::npos);
}

TEST_F(ShortestPathReport, NoPathStillRunsTheSpheres)
{
    // Two ways to have no path: the source and target are the same node, and the target exists but
    // has no links. Neither is an error, unlike a node that is not in the network.
    const std::vector<std::pair<std::string, Network> > cases = {
        {sptEgo("source", "agent", "a") + sptEgo("target", "agent", "a") + "<nodeset type='agent'/>", sptAgents()},
        {sptEgo("source", "agent", "a") + sptEgo("target", "agent", "e") + "<nodeset type='agent'/>", [] {
             Network net = ranked_test::network("n1", {{"agent", "agent", {"a", "b", "e"}}});
             ranked_test::addGraph(net, "agent", "agent", "g", {{0, 1, 1}});
             return net;
         }()}};
    for (const auto& c : cases) {
        auto report = make<SptRecordingReport>(c.first, {"html"});
        const std::string html = flatText(run(*report, {c.second}, "sp.html"));
        EXPECT_NE(html.find("There is no path between the source and target nodes."), std::string::npos) << html;
        EXPECT_EQ(html.find("The shortest path length"), std::string::npos);
        // The path network is left without graphs, not filled with the end nodes' own links.
        EXPECT_TRUE(report->getShortestPathNetwork().graphs.empty());
        std::vector<std::string> names;
        for (const auto& picture : report->pictures) names.push_back(picture.first);
        // The two sphere pictures are still requested, source first, and no "shortest-path"
        // picture comes before them.
        EXPECT_EQ(names, (std::vector<std::string>{"source", "target"})) << c.first;
    }
}

TEST_F(ShortestPathReport, EachNetworkShowsItsOwnResult)
{
    // The network with a path goes first on purpose: a length or path network left over from n1
    // would then show up in the part for n2.
    auto report = make(kSptAgentsParameters);
    Network without = ranked_test::network("n2", {{"agent", "agent", {"a", "b", "c", "d"}}});
    ranked_test::addGraph(without, "agent", "agent", "g", {{0, 1, 1}});
    const std::string text = flatText(run(*report, {sptAgents(), without}));
    // Splits the page at the heading of the second network, so each sentence is sought in the part
    // it belongs to.
    const std::size_t second = text.find("Input data: n2");
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_NE(text.substr(0, second).find("The shortest path length is 2."), std::string::npos) << text;
    EXPECT_NE(text.substr(second).find("There is no path between the source and target nodes."), std::string::npos);
    EXPECT_EQ(text.substr(second).find("The shortest path length"), std::string::npos) << text;
    // After the run the getter answers for the last network appended, here n2, where d has no
    // link.
    EXPECT_TRUE(report->getShortestPathNetwork().graphs.empty());
}

TEST_F(ShortestPathReport, UnknownEndNodes)
{
    // The first case has a known node set but an unknown node, the second an unknown node set.
    // Both are reported in the same form, node set and then node.
    const std::vector<std::pair<std::string, std::string> > cases = {
        {sptEgo("source", "agent", "zed") + sptEgo("target", "agent", "d"),
         "The shortest path source node does not exist: agent zed"},
        {sptEgo("source", "agent", "a") + sptEgo("target", "people", "d"),
         "The shortest path target node does not exist: people d"},
    };
    for (const auto& c : cases) {
        auto report = make(c.first + "<nodeset type='agent'/>");
        // The parameters are complete, so open() passes; whether the nodes exist can only be seen
        // once append() has a network.
        report->open();
        CNetCache cache(catalogue, sptAgents());
        EXPECT_EQ(caught([&] { report->append(cache); }), c.second);
        // append() threw, so there is no close() here. The manager is cleared instead, before the
        // next turn opens the same file name.
        manager.clear();
    }
    // With no target element the parameters themselves are incomplete, and open() already throws.
    // The message is left open; the test asks just that there is one.
    auto missing = make(sptEgo("source", "agent", "a"));
    EXPECT_NE(caught([&] { missing->open(); }), "(no exception)");
}

TEST_F(ShortestPathReport, NodeSetReduction)
{
    // Two node sets of class agent, a knowledge node set and a task node set.
    Network net = ranked_test::network("n1", {{"people", "agent", {"a", "b", "c"}},
                                               {"staff", "agent", {"s1", "s2"}},
                                               {"knowledge", "knowledge", {"k1", "k2", "k3"}},
                                               {"task", "task", {"t1", "t2"}}});
    // The chain k1 - k2 - k3 is the sole way from k1 to k3. The graph pk joins a to k2 alone, so
    // keeping the agents gives no detour around k2.
    ranked_test::addGraph(net, "knowledge", "knowledge", "kk", {{0, 1, 1}, {1, 2, 1}});
    ranked_test::addGraph(net, "people", "knowledge", "pk", {{0, 1, 1}});
    {
        // A class-only node set matches both agent node sets; the source's
        // and target's node set keeps those nodes; tasks go.
        auto report = make(sptEgo("source", "knowledge", "k1") + sptEgo("target", "knowledge", "k3") +
                           "<nodeset type='agent'/>");
        run(*report, {net});
        std::map<std::string, std::size_t> sizes;
        for (const CNodeSet& nodeset : report->getReducedCache().net().nodeSets)
            sizes[nodeset.id.id] = nodeset.nodeIds.size();
        // knowledge was not listed, so it shrinks from three nodes to the two end nodes, while
        // both agent node sets stay whole, staff too, which has no links.
        EXPECT_EQ(sizes, (std::map<std::string, std::size_t>{{"people", 3}, {"staff", 2}, {"knowledge", 2}}));
        // k2, the only link between k1 and k3, is gone: no path.
        EXPECT_TRUE(report->getShortestPathNetwork().graphs.empty());
    }
    {
        // Listing the knowledge node set keeps k2 and so the path.
        auto report = make(sptEgo("source", "knowledge", "k1") + sptEgo("target", "knowledge", "k3") +
                           "<nodeset type='knowledge' id='knowledge'/>");
        const std::string text = flatText(run(*report, {net}));
        EXPECT_NE(text.find("The shortest path length is 2."), std::string::npos) << text;
        // The source and target already lie in the listed node set, so they add nothing, and
        // people, staff and task all go.
        EXPECT_EQ(report->getReducedCache().net().nodeSets.size(), 1u);
    }
}

TEST_F(ShortestPathReport, SpheresOfInfluence)
{
    // The source's node set keeps no graph: its sphere is empty.
    Network net = ranked_test::network("n1", {{"agent", "agent", {"a", "b<i>x</i>"}},
                                               {"knowledge", "knowledge", {"k1", "k2"}}});
    // This gives a one-link path between the agents, and the knowledge graph below lies outside
    // the first two blocks' question.
    ranked_test::addGraph(net, "agent", "agent", "g", {{0, 1, 1}});
    ranked_test::addGraph(net, "knowledge", "knowledge", "kk", {{0, 1, 1}});
    {
        // The script is XML, so the name is written escaped. Parsing turns it back into b<i>x</i>,
        // which has to equal the node id in the network.
        auto report = make<SptRecordingReport>(sptEgo("source", "agent", "a") + sptEgo("target", "agent", "b&lt;i&gt;x&lt;/i&gt;") +
                                                   "<nodeset type='agent'/>",
                                               {"html"});
        // The page is searched as raw HTML, because the point is that the node name arrives
        // escaped and never as live markup.
        const std::string html = run(*report, {net}, "sp.html");
        // The two headings differ in one capital: "influence" for the source and "Influence" for
        // the target. The third block relies on this to tell them apart.
        EXPECT_NE(html.find("Sphere of influence for a"), std::string::npos) << html;
        EXPECT_NE(html.find("Sphere of Influence for b&lt;i&gt;x&lt;/i&gt;"), std::string::npos) << html;
        EXPECT_EQ(html.find("<i>x</i>"), std::string::npos);
        std::vector<std::string> names;
        for (const auto& picture : report->pictures) names.push_back(picture.first);
        EXPECT_EQ(names, (std::vector<std::string>{"shortest-path", "source", "target"}));
        // Entry 1 is the source's sphere; it carries the id of the input network.
        EXPECT_EQ(report->pictures[1].second.id, "n1");
    }
    {
        // Where nothing draws, no sphere heading stands over a missing picture.
        auto report = make<SptRecordingReport>(sptEgo("source", "agent", "a") + sptEgo("target", "agent", "b&lt;i&gt;x&lt;/i&gt;") +
                                                   "<nodeset type='agent'/>",
                                               {"html"});
        report->drawing = false;
        const std::string html = run(*report, {net}, "sp.html");
        // The shorter "Sphere of" covers both spellings of the heading.
        EXPECT_EQ(html.find("Sphere of"), std::string::npos) << html;
    }
    {
        auto report = make<SptRecordingReport>(sptEgo("source", "knowledge", "k1") + sptEgo("target", "agent", "a") +
                                                   "<nodeset type='agent'/>",
                                               {"html"});
        // The graph is removed from a copy, which leaves k1 without links. The agent graph stays,
        // so the target a still has a sphere to show.
        Network cut = net;
        cut.removeGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "kk"));
        // The sentence searched for holds an apostrophe, which the page may carry in escaped form,
        // so the page is unescaped first.
        const std::string html = ranked_test::unescape(flatText(run(*report, {cut}, "sp.html")));
        EXPECT_NE(html.find("The source node's sphere of influence network is empty."), std::string::npos) << html;
        EXPECT_EQ(html.find("Sphere of influence for"), std::string::npos) << html;
        EXPECT_NE(html.find("Sphere of Influence for a"), std::string::npos) << html;
    }
}

TEST_F(ShortestPathReport, WeightedLinks)
{
    // a - d directly with weight 5; a - b - d with 1.5 and 1.2. By links the
    // path is the direct one; by weight a - b - d, 2.7, printed as 2.
    Network net = ranked_test::network("n1", {{"agent", "agent", {"a", "b", "c", "d"}}});
    // In row and column terms: a -> d is {0, 3, 5}, a -> b is {0, 1, 1.5} and b -> d is {1, 3,
    // 1.2}. Node c has no links.
    ranked_test::addGraph(net, "agent", "agent", "g", {{0, 3, 5}, {0, 1, 1.5f}, {1, 3, 1.2f}});
    auto report = make<SptRecordingReport>(kSptAgentsParameters, {"html"});
    const std::string html = flatText(run(*report, {net}, "sp.html"));
    // The sum 1.5 + 1.2 = 2.7 is cut to 2; rounding would give 3, and the direct link alone would
    // give 5 by weight or 1 by links.
    EXPECT_NE(html.find("The shortest path length is 2."), std::string::npos) << html;
    EXPECT_NE(html.find("The number of shortest paths is 1."), std::string::npos) << html;
    ASSERT_FALSE(report->pictures.empty());
    const Network& path = report->pictures.front().second;
    ASSERT_EQ(path.nodeSets.size(), 1u);
    // The pictured path goes by the number of links, so b is not in it although the printed length
    // runs through b.
    EXPECT_EQ(path.nodeSets.front().nodeIds, (std::vector<kvr::string_lowercase>{"a", "d"}));
    ASSERT_EQ(path.graphs.size(), 1u);
    // Positions are renumbered in the path network: d was 3 in the input and is 1 here. The link
    // keeps its weight of 5.
    EXPECT_EQ(path.graphs.front().getEdgeValue(0, 1), 5.0f);
}

}  // namespace
