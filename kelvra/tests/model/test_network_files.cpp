// Meta-network files: whole-network saves read back graph by graph,
// single-graph saves, and networks built from network scripts.

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/io/graph_parser_ucinet.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/net_script.h"
#include "kelvra/model/network.h"

namespace {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
namespace fs = std::filesystem;

const kvr::NodeSetID agents(kvr::Agent, "agent");
const kvr::NodeSetID orgs(kvr::Organization, "org");

// A fresh, empty folder for one test's files.
std::string freshDir(const std::string& name)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("network_files_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

// Three agents, two organizations; two agent x agent graphs (one binary)
// and one agent x org graph.
Net sampleNetwork()
{
    Net net;
    net.id = "sample";
    net.addNodeSet(agents, 3);
    net.addNodeSet(orgs, 2);
    auto g1 = net.addGraph(kvr::GraphID(agents, agents, "talks"), 3, 3);
    g1->setEdge(0, 1, 2.5f);
    g1->setEdge(2, 0, 4.0f);
    auto g2 = net.addGraph(kvr::GraphID(agents, orgs, "member"), 3, 2);
    g2->setEdge(0, 1, 1.0f);
    g2->setEdge(2, 0, 3.0f);
    auto g3 = net.addGraph(kvr::GraphID(agents, agents, "knows"), 3, 3);
    g3->setEdge(1, 2, 1.0f);
    g3->setEdge(1, 1, 1.0f);
    return net;
}

void expectSameCells(const Net::Graph& expected, const Net::Graph& actual)
{
    ASSERT_EQ(actual.rows(), expected.rows());
    ASSERT_EQ(actual.cols(), expected.cols());
    for (int r = 0; r < expected.rows(); ++r)
        for (int c = 0; c < expected.cols(); ++c)
            EXPECT_EQ(actual(r, c), expected(r, c)) << expected.id.id << " (" << r << ", " << c << ")";
}

std::string fileProperty(const Net::Graph& graph)
{
    const auto it = graph.properties.find(kvr::string_lowercase("file"));
    if (it == graph.properties.end(kvr::string_lowercase("file"))) return "<none>";
    return it->data.text;
}

std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Whole network as DL / UCINET: one file per graph type, read back per file.
TEST(NetworkFiles, PerTypeFilesComeBackGraphByGraph)
{
    struct Case {
        kvr::EFileType type;
        std::string base;
        std::vector<std::string> files;    // expected folder contents
        std::string agentFile, memberFile;  // what addGraph reads
    };
    const std::vector<Case> cases = {
        {kvr::DL, "net.dl", {"net-agent-agent.dl", "net-agent-org.dl"}, "net-agent-agent.dl", "net-agent-org.dl"},
        {kvr::UCINET,
         "net",
         {"net-agent-agent.##d", "net-agent-agent.##h", "net-agent-org.##d", "net-agent-org.##h"},
         "net-agent-agent.##h",
         "net-agent-org.##h"},
    };
    const Net net = sampleNetwork();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const std::string dir = freshDir("pertype" + std::to_string(c.type));
        net.save(dir + c.base, c.type);
        EXPECT_EQ(filesIn(dir), c.files);

        Net back;
        // Both agent x agent graphs sit in one file; the reader adds both and
        // returns the first, and all added graphs carry the file name.
        auto first = back.addGraph(kvr::GraphID(agents, agents, ""), dir + c.agentFile, c.type);
        ASSERT_NE(first, back.graphs.end());
        auto member = back.addGraph(kvr::GraphID(agents, orgs, "member"), dir + c.memberFile, c.type);
        ASSERT_NE(member, back.graphs.end());
        ASSERT_EQ(back.graphs.size(), 3u);
        EXPECT_EQ(back.nodeSets.size(), 2u);
        for (const auto& graph : back.graphs) {
            // A single UCINET matrix carries no label, so the network names it
            // "source x target": match it by its type.
            const std::string type = graph.id.type.toString();
            const bool unlabelled = std::string(graph.id.id) == type;
            const Net::Graph* original = nullptr;
            for (const auto& candidate : net.graphs)
                if (candidate.id.type.toString() == type && (unlabelled || candidate.id.id == graph.id.id))
                    original = &candidate;
            ASSERT_NE(original, nullptr) << graph.id.toStringWithType();
            expectSameCells(*original, graph);
        }
        EXPECT_EQ(fileProperty(back.graphs.front()), dir + c.agentFile);
        EXPECT_EQ(fileProperty(*std::next(back.graphs.begin())), dir + c.agentFile);
        EXPECT_EQ(fileProperty(*member), dir + c.memberFile);
        EXPECT_EQ(back.getNodeSet(agents, true)->nodeIds.size(), 3u);
    }
}

// The VNA layout, worked by hand: node data, node properties with the
// agent colour and the node names, ties with the value under "all" and
// under its own graph.
TEST(NetworkFiles, SavesVna)
{
    Net net;
    net.addNodeSet(agents, 2);
    net.addGraph(kvr::GraphID(agents, agents, "a b"), 2, 2)->setEdge(0, 1, 2.5f);
    net.addGraph(kvr::GraphID(agents, agents, "c"), 2, 2)->setEdge(1, 0, 1.0f);
    const std::string file = freshDir("vna") + "net.vna";
    net.save(file, kvr::VNA);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "*node data\n"
              "id nodeSets\n"
              "agent1 agent\n"
              "agent2 agent\n"
              "*node properties\n"
              "id color shortlabel\n"
              "agent1 255 1\n"
              "agent2 255 2\n"
              "*tie data\n"
              "from to all \"a b\" c \n"
              "agent1 agent2 2.5 2.5 0 \n"
              "agent2 agent1 1 0 1 \n");
}

TEST(NetworkFiles, WholeNetworkTypeErrors)
{
    const std::string dir = freshDir("errors");
    Net net = sampleNetwork();
    for (kvr::EFileType type : {kvr::TEXT, kvr::CSV, kvr::PAJEK}) {
        try {
            net.save(dir + "x", type);
            ADD_FAILURE() << type;
        } catch (const kvr_exception& e) {
            EXPECT_STREQ(e.what(), "Invalid file format.");
        }
    }
    EXPECT_TRUE(filesIn(dir).empty());
    net.save(dir + "net.dl", kvr::DL);
    net.measures.add(CAttributeMeasure(CMeasureIdentity("kept"), CData(1.0)));
    for (kvr::EFileType type : {kvr::DL, kvr::CSV, kvr::VNA}) {
        try {
            net.load(dir + "net-agent-agent.dl", type);
            ADD_FAILURE() << type;
        } catch (const kvr_exception& e) {
            EXPECT_STREQ(e.what(), "Unknown file type.");
        }
        EXPECT_TRUE(net.graphs.empty());
        EXPECT_TRUE(net.nodeSets.empty());
        EXPECT_EQ(net.measures.size(), 1u);
    }
}

// One graph saved in each single-graph format and added back.
TEST(NetworkFiles, SingleGraphRoundTrip)
{
    const Net net = sampleNetwork();
    const kvr::GraphID member(agents, orgs, "member");
    const std::string dir = freshDir("single");
    for (kvr::EFileType type : {kvr::CSV, kvr::DL, kvr::UCINET, kvr::DYNETML}) {
        SCOPED_TRACE(type);
        const std::string file = dir + "member" + std::to_string(type) + (type == kvr::UCINET ? ".##h" : ".txt");
        EXPECT_TRUE(net.save(member, file, type));
        Net back;
        back.textOptions.rowLabels = 1;  // node names "1", "2", ... are labels, not cells
        back.textOptions.columnLabels = 1;
        auto added = back.addGraph(member, file, type);
        ASSERT_NE(added, back.graphs.end());
        ASSERT_EQ(back.graphs.size(), 1u);
        EXPECT_EQ(added->id.type.toString(), "agent x org");
        expectSameCells(*net.getGraph(member, true), *added);
        EXPECT_EQ(fileProperty(*added), file);
        EXPECT_EQ(back.getNodeSet(orgs, true)->nodeIds, net.getNodeSet(orgs, true)->nodeIds);
    }
    // A missing graph writes nothing, and the save says so; so does a UCINET
    // save of an id without node sets, which selects no graph.
    const kvr::GraphID absent(agents, orgs, "absent");
    for (kvr::EFileType type : {kvr::CSV, kvr::DL, kvr::UCINET, kvr::DYNETML, kvr::TEXT})
        EXPECT_FALSE(net.save(absent, dir + "absent" + std::to_string(type), type)) << type;
    EXPECT_FALSE(net.save(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), "member"),
                          dir + "absent-untyped.##h", kvr::UCINET));
    for (const std::string& name : filesIn(dir)) EXPECT_EQ(name.find("absent"), std::string::npos) << name;
}

// A graph over one node set saved as DyNetML holds that node set once;
// adding it back by a class pattern copies the matching graphs, and only
// the one returned (the last) is tagged.
TEST(NetworkFiles, DynetmlGraphOverOneNodeSet)
{
    const Net net = sampleNetwork();
    const std::string dir = freshDir("dynetml_single");
    net.save(kvr::GraphID(agents, agents, "talks"), dir + "talks.xml", kvr::DYNETML);
    Net single;
    single.load(dir + "talks.xml", kvr::DYNETML);
    EXPECT_EQ(single.nodeSets.size(), 1u);
    ASSERT_EQ(single.graphs.size(), 1u);

    net.save(dir + "all.xml", kvr::DYNETML);
    Net back;
    auto last = back.addGraph(kvr::GraphID(kvr::Agent, kvr::Agent, ""), dir + "all.xml", kvr::DYNETML);
    ASSERT_EQ(back.graphs.size(), 2u);  // the agent x org graph is not square
    EXPECT_EQ(back.nodeSets.size(), 1u);
    EXPECT_EQ(&*last, &back.graphs.back());
    EXPECT_EQ(std::string(last->id.id), "knows");
    EXPECT_EQ(fileProperty(back.graphs.front()), "<none>");
    EXPECT_EQ(fileProperty(back.graphs.back()), dir + "all.xml");
    auto none = back.addGraph(kvr::GraphID(agents, orgs, "nothing"), dir + "all.xml", kvr::DYNETML);
    EXPECT_EQ(none, back.graphs.end());
}

namespace {

// Counts the opens of one file while alive (inotify: an open and a close
// event per reading, so repeated readings are never merged).
class OpenCounter {
public:
    explicit OpenCounter(const std::string& file)
    {
        fd_ = inotify_init1(IN_NONBLOCK);
        if (fd_ >= 0) watch_ = inotify_add_watch(fd_, file.c_str(), IN_OPEN | IN_CLOSE_NOWRITE | IN_CLOSE_WRITE);
    }
    ~OpenCounter()
    {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0 && watch_ >= 0; }
    int opens()
    {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN) ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int fd_ = -1;
    int watch_ = -1;
};

}  // namespace

TEST(NetworkFiles, ScriptReadsSharedDynetmlFileOnce)
{
    Net net = sampleNetwork();
    net.properties.add(kvr::string_lowercase("origin"), CData(std::string("from file")));
    const std::string file = freshDir("script_shared") + "net.xml";
    net.save(file, kvr::DYNETML);

    NetScript script;
    script.id = "";  // an empty script id still replaces the file's
    script.date = "2024-01-02";
    NetScript::Source talks;
    talks.fileName = file;
    talks.fileType = kvr::DYNETML;
    talks.properties = matrix::Properties{true, false, true, true};
    NetScript::Source member = talks;
    member.properties = matrix::Properties{false, true, false, false};
    script.graphSources.emplace(kvr::GraphID(agents, agents, "talks"), talks);
    script.graphSources.emplace(kvr::GraphID(agents, orgs, "member"), member);

    OpenCounter counter(file);
    ASSERT_TRUE(counter.ok()) << errno;
    Net built(script);
    EXPECT_EQ(counter.opens(), 1);

    EXPECT_EQ(built.id, "");
    EXPECT_EQ(built.date, "2024-01-02");
    ASSERT_EQ(built.graphs.size(), 2u);
    EXPECT_EQ(built.properties.size(), 1u);  // the file's network properties
    const auto t = built.getGraph(kvr::GraphID(agents, agents, "talks"), true);
    const auto m = built.getGraph(kvr::GraphID(agents, orgs, "member"), true);
    expectSameCells(*net.getGraph(t->id, true), *t);
    expectSameCells(*net.getGraph(m->id, true), *m);
    EXPECT_EQ(fileProperty(*t), file);
    EXPECT_EQ(fileProperty(*m), file);
    EXPECT_TRUE(t->matrixProperties.symmetric && !t->matrixProperties.diagonal && t->matrixProperties.binary);
    EXPECT_FALSE(m->matrixProperties.symmetric || !m->matrixProperties.diagonal || m->matrixProperties.sparse);
}

// The whole network from one DyNetML file: binary for every graph, symmetric
// and the script's "no self-loops" only for the unimodal ones (the diagonal
// of the agent x organisation graph is data).
TEST(NetworkFiles, ScriptMetaSource)
{
    const std::string file = freshDir("script_meta") + "net.xml";
    sampleNetwork().save(file, kvr::DYNETML);
    NetScript script;
    script.id = "scripted";
    script.hasMetaSource = true;
    script.metaSource.fileName = file;
    script.metaSource.fileType = kvr::DYNETML;
    script.metaSource.properties = matrix::Properties{true, false, true, true};
    // Ignored beside a meta-network file.
    script.graphSources.emplace(kvr::GraphID(agents, agents, "x"), NetScript::Source());
    Net built(script);
    EXPECT_EQ(built.id, "scripted");
    ASSERT_EQ(built.graphs.size(), 3u);
    for (const auto& graph : built.graphs) {
        EXPECT_TRUE(graph.matrixProperties.binary);
        EXPECT_EQ(graph.matrixProperties.diagonal, !graph.unimodal()) << graph.id.id;
        EXPECT_EQ(graph.matrixProperties.symmetric, graph.unimodal()) << graph.id.id;
    }
}

// save(script) writes every entry; a network built from that script reads
// them back; a failing entry keeps what came before it and stacks context.
TEST(NetworkFiles, ScriptSaveBuildAndErrors)
{
    const Net net = sampleNetwork();
    const std::string dir = freshDir("script_entries");
    NetScript script;
    script.id = "entries";
    NetScript::Source dl;
    dl.fileName = dir + "member.dl";
    dl.fileType = kvr::DL;
    dl.properties.binary = true;
    NetScript::Source talksSource;
    talksSource.fileName = dir + "talks.dl";
    talksSource.fileType = kvr::DL;
    script.graphSources.emplace(kvr::GraphID(agents, orgs, "member"), dl);
    script.graphSources.emplace(kvr::GraphID(agents, agents, "talks"), talksSource);
    const NetScript::Saved all = net.save(script);
    EXPECT_TRUE(all.unwrittenGraphs.empty());
    EXPECT_EQ(all.graphsWritten, 2u);
    EXPECT_FALSE(all.metaSourceWritten);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"member.dl", "talks.dl"}));

    // Entries that write nothing are answered in graph-id order; the others
    // are written.
    const std::string skipDir = freshDir("script_entries_skipped");
    NetScript skipping;
    NetScript::Source csv;
    csv.fileName = skipDir + "absent.csv";
    csv.fileType = kvr::CSV;
    NetScript::Source ucinet;
    ucinet.fileName = skipDir + "talks.##h";
    ucinet.fileType = kvr::UCINET;
    skipping.graphSources.emplace(kvr::GraphID(agents, agents, "absent"), csv);
    skipping.graphSources.emplace(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), "talks"), ucinet);
    dl.fileName = skipDir + "member.dl";
    skipping.graphSources.emplace(kvr::GraphID(agents, orgs, "member"), dl);
    const std::vector<kvr::GraphID> skipped = net.save(skipping).unwrittenGraphs;
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0].id, "absent");
    EXPECT_EQ(skipped[1].id, "talks");
    EXPECT_EQ(filesIn(skipDir), (std::vector<std::string>{"member.dl"}));

    const Net built(script);
    EXPECT_EQ(built.id, "entries");
    ASSERT_EQ(built.graphs.size(), 2u);
    for (const auto& graph : built.graphs) expectSameCells(*net.getGraph(graph.id, true), graph);
    EXPECT_TRUE(built.getGraph(kvr::GraphID(agents, orgs, "member"), true)->matrixProperties.binary);
    EXPECT_EQ(fileProperty(*built.getGraph(kvr::GraphID(agents, agents, "talks"), true)), talksSource.fileName);

    // An entry whose file is missing fails after the entries before it.
    NetScript broken = script;
    broken.graphSources.emplace(kvr::GraphID(orgs, orgs, "zzz"), NetScript::Source{dir + "missing.dl", kvr::DL, {false, true, false, true}, {}});
    Net partial;
    try {
        partial.create(broken);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Could not add the graph to the network: zzz");
        EXPECT_FALSE(e.context().empty());
    }
    EXPECT_EQ(partial.graphs.size(), 2u);
    try {
        Net failed(broken);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Could not create the network from the NetScript");
        ASSERT_GE(e.context().size(), 2u);
        EXPECT_EQ(e.context()[0], "Could not add the graph to the network: zzz");
    }

    // A meta-network file of another format than DyNetML.
    NetScript meta;
    meta.hasMetaSource = true;
    meta.metaSource.fileName = dir + "member.dl";
    meta.metaSource.fileType = kvr::DL;
    try {
        Net failed(meta);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Could not create the network from the NetScript");
        ASSERT_EQ(e.context().size(), 1u);
        EXPECT_EQ(e.context()[0], "Unknown file type.");
    }
}

// A graph entry of a script that adds no graph fails the build with the file
// and the graph id: a DyNetML file without the graph, a UCINET file of no
// matrices. A load of the nodes alone (graphs switched off) expects none.
TEST(NetworkFiles, ScriptEntryThatAddsNoGraphFails)
{
    const std::string dir = freshDir("script_no_graph");
    const Net net = sampleNetwork();
    net.save(dir + "sample.xml", kvr::DYNETML);
    CGraphParserUcinet<Net::Graph>::Header empty;
    empty.dimensionCount = 3;
    empty.rowCount = 3;
    empty.columnCount = 3;
    empty.matrixCount = 0;
    CGraphParserUcinet<Net::Graph>().writeHeader(dir + "empty.##h", empty);

    struct Case {
        std::string file;
        kvr::EFileType type;
        kvr::GraphID id;
        std::vector<std::string> messages;  // outermost first
    };
    const std::vector<Case> cases = {
        {dir + "sample.xml", kvr::DYNETML, kvr::GraphID(agents, agents, "absent"),
         {dir + "sample.xml holds no graph absent"}},
        {dir + "sample.xml", kvr::DYNETML, kvr::GraphID(orgs, orgs, ""),
         {dir + "sample.xml holds no graph org x org"}},
        {dir + "empty.##h", kvr::UCINET, kvr::GraphID(agents, agents, "g"),
         {"Could not add the graph to the network: g", dir + "empty.##h holds no graph g"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages.back());
        NetScript script;
        script.id = "s";
        script.graphSources.emplace(c.id, NetScript::Source{c.file, c.type, {false, true, false, true}, {}});
        Net built;
        try {
            built.create(script);
            ADD_FAILURE() << "no error";
        } catch (const kvr_exception& e) {
            std::vector<std::string> messages{e.what()};
            messages.insert(messages.end(), e.context().begin(), e.context().end());
            EXPECT_EQ(messages, c.messages);
        }
        Net nodesOnly;
        nodesOnly.loadOptions.loadGraphs = false;
        EXPECT_NO_THROW(nodesOnly.create(script));
        EXPECT_TRUE(nodesOnly.graphs.empty());
    }
}

// A whole network without graphs gives no DL or UCINET file, and says so;
// DyNetML writes its nodes.
TEST(NetworkFiles, WholeNetworkWithoutGraphsWritesNoDlOrUcinetFile)
{
    const std::string dir = freshDir("no_graphs");
    Net net;
    net.addNodeSet(agents, 2);
    EXPECT_FALSE(net.save(dir + "n.dl", kvr::DL));
    EXPECT_FALSE(net.save(dir + "n", kvr::UCINET));
    EXPECT_TRUE(filesIn(dir).empty());
    NetScript script;
    script.hasMetaSource = true;
    script.metaSource.fileName = dir + "n.dl";
    script.metaSource.fileType = kvr::DL;
    const NetScript::Saved saved = net.save(script);
    EXPECT_FALSE(saved.metaSourceWritten);
    EXPECT_FALSE(saved.wroteAny());
    script.metaSource.fileName = dir + "n.xml";
    script.metaSource.fileType = kvr::DYNETML;
    EXPECT_TRUE(net.save(script).wroteAny());
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"n.xml"}));
}
