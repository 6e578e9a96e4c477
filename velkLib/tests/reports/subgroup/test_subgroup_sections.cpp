// The sub-group report's algorithm sections, called directly: parameter
// lines, symmetry notes, failure lines, the k-core table, the
// Echo-Chamberness tables, the partition output's parts, the clustering
// diagram, the dendrogram and its join network, the motif pages and the
// spanning forest.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../framework/ranked_entity_support.h"
#include "kelvra/streams/out_html_stream.h"
#include "subgroup_test_support.h"

using namespace sgr;
namespace sgs = velk::reports::subgroup;

namespace {

bool sgcHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Two 5-cliques joined by 4-5 in "net1".
std::vector<SgrLink> sgcLinks()
{
    // Each pair is listed once with the lower node first: 10 links per clique and the bridge make
    // 21. The test with two networks relies on that order when it removes the link 0-1.
    std::vector<SgrLink> links;
    for (int base : {0, 5})
        for (int i = base; i < base + 5; ++i)
            for (int j = i + 1; j < base + 5; ++j) links.push_back({i, j, 1});
    links.push_back({4, 5, 1});
    return links;
}

// Builds one agent node set and one graph g, the id that the parameter documents name as input.
// The network name net1 matters too, because it becomes part of the picture and motif page file
// names that the tests expect.
Network sgcNetwork(int nodes, const std::vector<SgrLink>& links, bool undirected = true)
{
    Network network = report_test::makeNetwork("net1", {{sgrAgents(), sgrNames(nodes)}});
    sgrAddGraph(network, "g", links, undirected);
    return network;
}

// Answers true from the dendrogram hook and keeps what it was given, as a
// host that draws.
class SgcDendrogramReport : public SgrReport {
public:
    using SgrReport::SgrReport;
    // Together with the hook below this makes the report print its dendrogram section. The plain
    // test report leaves that section out.
    bool drawsPictures() const override { return true; }
    bool createDendrogramPicture(const Network& network, const std::string& joins,
                                 const std::string& picture) override
    {
        // Stored by value, so the test can examine the network after printDendrogram has returned.
        joinNetwork = network;
        joinsFile = joins;
        pictureFile = picture;
        return true;
    }
    bool createReportImage(const velk::reports::ReportImageParameters& parameters) override
    {
        // Keeps the request and claims success without drawing a file, so the tests can check the
        // name, id and size the report asked for.
        images.push_back(parameters);
        return true;
    }
    Network joinNetwork;
    std::string joinsFile;
    std::string pictureFile;
    std::vector<velk::reports::ReportImageParameters> images;
};

// Records which call wrote each text: 'p' for print, 'l' for printLine.
class SgcRecorder : public velk::utils::OutStream {
public:
    SgcRecorder() : velk::utils::OutStream(sink) {}
    OutStream& print(const std::string& text) override
    {
        // The text is noted before it is passed on, so the recorder still collects the full output
        // in sink while it remembers the kind of call.
        calls.emplace_back('p', text);
        return velk::utils::OutStream::print(text);
    }
    void printLine(const std::string& text) override
    {
        calls.emplace_back('l', text);
        velk::utils::OutStream::printLine(text);
    }
    // Matches the whole text of one call, not a part of it. A failure text written together with
    // other words, or through the other method, is therefore not found.
    bool wrote(char kind, const std::string& text) const
    {
        for (const auto& call : calls)
            if (call.first == kind && call.second == text) return true;
        return false;
    }
    std::ostringstream sink;
    std::vector<std::pair<char, std::string> > calls;
};

class SubGroupSections : public SubGroupFixture {
protected:
    // Calls one section through its member pointer with a plain text stream and returns all it
    // wrote. The section takes its data from the report, so a test can change the report's fields
    // between two calls.
    std::string sgcWrite(CReportSubGroup& report, CReportSubGroup::AppendFunction append)
    {
        std::ostringstream text;
        velk::utils::OutStream stream(text);
        (report.*append)(stream);
        return text.str();
    }
};

TEST_F(SubGroupSections, ParameterAndFailureLines)
{
    // Seven components: a 4-clique and six isolates.
    const Network seven = sgcNetwork(10, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {1, 2, 1}, {1, 3, 1}, {2, 3, 1}});
    // The lists present and absent are searched as parts of the output. The failure text must
    // instead be the whole text of one call, with failureKind telling which: p for print, l for
    // printLine. A case without such a check has 0 and a null pointer.
    struct Case {
        const char* name;
        std::string parameters;
        CReportSubGroup::AppendFunction append;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        char failureKind;
        const char* failure;
    };
    // Printed when the requested number is out of reach. Three merges turn the 4-clique into one
    // group and take ten groups down to seven; no links join the seven components, so five groups
    // cannot be had.
    const std::string note = "The algorithm could not find the number of groups requested.";
    // Most rows pass no parameters: the algorithm has not run, there is no success entry, and the
    // section falls back to its failure line. The first rows do run. Newman omits the line on the
    // number of groups when it is 0, while Johnson prints it, and Johnson also prints averagelink
    // as averageLink.
    const Case cases[] = {
        {"newman 0", "<newman numberOfGroups='0'/>", &CReportSubGroup::appendNewman,
         {"Newman algorithm requires a symmetric network"}, {"Number of groups is", note}, 0, nullptr},
        {"newman 5", "<newman numberOfGroups='5'/>", &CReportSubGroup::appendNewman, {"Number of groups is 5", note},
         {}, 0, nullptr},
        {"newman symmetrized", "<transform><symmetrize method='maximum'/></transform><newman/>",
         &CReportSubGroup::appendNewman, {}, {"requires a symmetric network"}, 0, nullptr},
        {"johnson failed", "<johnson relationshipType='dissimilarity' linkMethod='averagelink' numberOfGroups='0'/>",
         &CReportSubGroup::appendJohnson,
         {"Relationship type of the input data is dissimilarity", "Link method is averageLink",
          "Number of groups is 0"},
         {}, 0, nullptr},
        {"newman failed", "", &CReportSubGroup::appendNewman, {}, {}, 'p',
         "Could not compute Newman algorithm on the input network"},
        {"girvan-newman failed", "", &CReportSubGroup::appendGirvanNewman, {}, {}, 'p',
         "Could not compute Girvan-Newman algorithm on the input network"},
        {"louvain failed", "", &CReportSubGroup::appendLouvain, {}, {}, 'p',
         "Could not compute the Louvain algorithm on the input network"},
        {"concor failed", "", &CReportSubGroup::appendConcor,
         {"Rows included.", "Columns included.", "Diagonal included.", "Levels is 2"}, {}, 'l',
         "Could not run the CONCOR algorithm on the input network"},
        {"johnson failed line", "", &CReportSubGroup::appendJohnson, {}, {}, 'l',
         "Could not run Johnson's Hierarchical Clustering algorithm on the input network"},
        {"k-means failed", "", &CReportSubGroup::appendKMeans, {}, {}, 'l',
         "Could not run K-Means Clustering algorithm on the input network"},
        {"spectral failed", "", &CReportSubGroup::appendSpectralAnalysis, {}, {}, 'l',
         "Could not run Spectral Analysis Clustering algorithm on the input network"},
        {"components failed", "", &CReportSubGroup::appendComponents, {}, {}, 'l', "Components could not be computed."},
        {"kcores failed", "", &CReportSubGroup::appendKCores, {}, {}, 'l', "K-Cores could not be computed."},
        {"k-fog failed", "", &CReportSubGroup::appendKFog, {}, {}, 'p',
         "Could not compute the K-Fog algorithm on the input network"},
        {"alpha-fog failed", "", &CReportSubGroup::appendAlphaFog, {}, {}, 'p',
         "Could not compute the Alpha-Fog algorithm on the input network"},
        {"lsa failed", "", &CReportSubGroup::appendLSA, {"Latent Semantic Analysis (LSA) derives topics"}, {}, 'p',
         "LSA could not be computed."},
        {"lda failed", "", &CReportSubGroup::appendLDA, {}, {}, 'p', "LDA could not be computed."},
        {"dense failed", "", &CReportSubGroup::appendDenseSubgraphs, {"Number of threads used to compute joins: 1"}, {},
         'p', "Could not compute the dense subgraph extraction algorithm."},
        {"co-cluster failed", "", &CReportSubGroup::appendCoCluster, {}, {"Echo-Chamberness"}, 'p',
         "Could not compute the Co-Cluster algorithm on the input network"},
        {"nearest neighbour failed", "", &CReportSubGroup::appendNearestNeighbor,
         {"Nearest Neighbor Attribute Value Clustering"}, {}, 'p',
         "Could not compute the Nearest Neighbor algorithm on the input data."},
        {"attribute failed", "", &CReportSubGroup::appendAttribute, {}, {}, 'l', "No nodes had the attribute."},
        {"motifs failed", "", &CReportSubGroup::appendMotifs, {"Could not compute Motifs."}, {}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto report = sgrRun("<parameters><input><matrix id='g'/></input>" + c.parameters + "</parameters>", seven);
        // A new recorder per case, so that no text from an earlier section can satisfy a check.
        SgcRecorder stream;
        (report.get()->*c.append)(stream);
        const std::string text = stream.sink.str();
        for (const std::string& part : c.present) EXPECT_TRUE(sgcHas(text, part)) << part << "\n" << text;
        for (const std::string& part : c.absent) EXPECT_FALSE(sgcHas(text, part)) << part << "\n" << text;
        // The null test has to come first, because wrote takes a std::string, which must not be
        // built from a null pointer.
        if (c.failure != nullptr) {
            EXPECT_TRUE(stream.wrote(c.failureKind, c.failure)) << c.failure;
        }
    }
}

TEST_F(SubGroupSections, KMeansAndSpectralSettings)
{
    // No algorithm is asked for. The test sets the parameter fields directly and reads the
    // settings, which the sections print even when there is no result, followed by the failure
    // line.
    auto report = sgrRun("<parameters><input><matrix id='g'/></input></parameters>", sgcNetwork(10, sgcLinks()));
    const char* const inits[] = {"random data", "random cluster membership", "specific cluster membership",
                                 "k-means plus plus"};
    const char* const methods[] = {"Euclidean distance", "KL Divergence", "Angle Norm"};
    // Goes through the four initialization types and, by the remainder, the three methods. At i =
    // 3 the type is k-means plus plus and the method is back at 0, Euclidean distance.
    for (int i = 0; i < 4; ++i) {
        report->kmeansParameters.initializeType = i;
        report->kmeansParameters.clusterMethod = i % 3;
        const std::string text = sgcWrite(*report, &CReportSubGroup::appendKMeans);
        EXPECT_TRUE(sgcHas(text, std::string("Initialization type of the cluster centers is ") + inits[i])) << text;
        EXPECT_TRUE(sgcHas(text, std::string("Clustering method is ") + methods[i % 3]));
        EXPECT_TRUE(sgcHas(text, "Could not run K-Means Clustering algorithm on the input network"));
    }
    // A null line means that no fixed sentence is expected; the indirect case is covered by the
    // two general checks at the end of the loop.
    struct Usage {
        bool direct;
        bool indirect;
        const char* line;
    };
    for (const Usage& usage : {Usage{true, false, "The network data was used directly in the analysis."},
                               Usage{false, false, "No network link data was selected to use."},
                               Usage{false, true, nullptr}}) {
        report->kmeansParameters.directFeatureSet = usage.direct;
        report->kmeansParameters.indirectPearsonDistance = usage.indirect;
        report->kmeansParameters.attributeIds = {kvr::string_lowercase("age")};
        // The weight is a fraction and is printed as a percentage, so 0.3 must appear as 30%.
        report->kmeansParameters.weight = 0.3;
        const std::string text = sgcWrite(*report, &CReportSubGroup::appendKMeans);
        EXPECT_TRUE(sgcHas(text, "Network link input data:"));
        if (usage.line != nullptr) {
            EXPECT_TRUE(sgcHas(text, usage.line)) << text;
        }
        // The two conditions are opposites: with both flags false the section says that no link
        // data was selected, and with at least one flag set it prints the weight instead.
        EXPECT_EQ(sgcHas(text, "No network link data was selected to use."), !usage.direct && !usage.indirect);
        EXPECT_EQ(sgcHas(text, "The weight given to the affinity derived from networks is 30%"),
                  usage.direct || usage.indirect)
            << text;
    }

    // Set after the run, so no file is read here: the section just reports the name it finds in
    // the parameters.
    report->denseSubgraphParameters.joinFile = "joins.csv";
    EXPECT_TRUE(sgcHas(sgcWrite(*report, &CReportSubGroup::appendDenseSubgraphs),
                       "Joins were loaded from file: joins.csv"));

    // Without an affinity matrix the section must also leave out the link input settings. They
    // come back below once the flag is set.
    report->spectralParameters.useAffinityMatrix = false;
    std::string text = sgcWrite(*report, &CReportSubGroup::appendSpectralAnalysis);
    EXPECT_TRUE(sgcHas(text, "Affinity matrix not used (useAffinityMatrix is false or absent)."));
    EXPECT_FALSE(sgcHas(text, "Affinity matrix used"));
    EXPECT_TRUE(sgcHas(text, "Eigenvectors were computed directly on the network data without creating an affinity "
                             "matrix."));
    EXPECT_FALSE(sgcHas(text, "Network link input data:"));
    report->spectralParameters.useAffinityMatrix = true;
    // A matrix that is not fully dense is described by the number of similar values kept per node.
    // The 10 in the expected sentence is not set here, so it is what the parameters hold from the
    // start.
    report->spectralParameters.fullyDense = false;
    text = sgcWrite(*report, &CReportSubGroup::appendSpectralAnalysis);
    EXPECT_TRUE(sgcHas(text, "Affinity matrix used (useAffinityMatrix is true)."));
    EXPECT_FALSE(sgcHas(text, "Affinity matrix not used"));
    EXPECT_TRUE(sgcHas(text, "A sparse Affinity matrix was constructed using the 10 most similar values for each "
                             "node."));
    EXPECT_TRUE(sgcHas(text, "Network link input data:"));
}

TEST_F(SubGroupSections, KCoreTableCountsNestedCores)
{
    auto report = sgrRun("<parameters><input><matrix id='g'/></input></parameters>", sgcNetwork(10, sgcLinks()));
    struct Case {
        std::vector<int> cores;
        std::vector<std::vector<std::string> > rows;
    };
    // A row counts the nodes whose core is at least its level. In the first case all 10 nodes
    // reach 0, 8 reach 1 and 5 reach 3, which gives 100%, 80% and 50%. No node has core 2, so that
    // level gets no row. In the second case one level holds all the nodes.
    const Case cases[] = {
        {{0, 1, 1, 3, 3, 3, 3, 0, 1, 3}, {{"0", "10", "100%"}, {"1", "8", "80%"}, {"3", "5", "50%"}}},
        {std::vector<int>(10, 0), {{"0", "10", "100%"}}},
    };
    for (const Case& c : cases) {
        // The partition is replaced by hand-made core numbers.
        report->kcoresAlg.partition = kvr::graphalgs::Partition(c.cores);
        // Needed because k-cores was not asked for: without the success entry the section would
        // print its failure line and no table.
        report->successes[sgs::K_CORE] = true;
        ranked_test::Html html;
        report->appendKCores(html.out);
        std::vector<std::vector<std::string> > rows;
        // Data rows are told from the title row by the first cell, and from other tables by the
        // number of cells.
        for (const auto& row : html.rows())
            if (row.size() == 3 && row[0] != "K-Core") rows.push_back(row);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(SubGroupSections, EchoChambernessFollowsDensityAndReciprocity)
{
    // Directed: a full 5-clique (0-4), a one-way 4-ring (5-8) with one
    // reciprocated link, and a 3-chain (9-11).
    std::vector<SgrLink> links;
    // All ordered pairs of five nodes are linked: 20 links of 20 possible ones give density 1.
    // Each of the 10 pairs is mutual, so the reciprocity is 10 / (20 - 10) = 1 and the score is 1
    // too.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (i != j) links.push_back({i, j, 1});
    // Node 8 links back to 5 and closes the ring.
    for (int i = 5; i < 9; ++i) links.push_back({i, i == 8 ? 5 : i + 1, 1});
    // The ring now has 5 of 12 possible links, density 0.417. One pair is mutual, so the
    // reciprocity is 1 / (5 - 1) = 0.25, and the product of the two cube roots is about 0.47.
    links.push_back({6, 5, 1});
    links.push_back({9, 10, 1});
    links.push_back({10, 11, 1});
    Network network = sgcNetwork(12, links, false);
    // An agent never links to itself here.
    network.graphs.front().matrixProperties.diagonal = false;
    auto report = sgrRun("<parameters><input><matrix id='g'/></input></parameters>", network);
    // The groups are set by hand to match the three shapes, so the test covers the tables and not
    // the co-clustering. The chain has no mutual link, and the table is expected to hold the other
    // two groups and no row for it.
    report->coCluster.membership = {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
    report->successes[sgs::CO_CLUSTER] = true;
    ranked_test::Html html;
    report->appendCoCluster(html.out);
    std::string edges;
    for (const SgrLink& link : links) edges += std::to_string(link.from) + "-" + std::to_string(link.to) + " ";
    // The score is the cube root of the density times the cube root of the reciprocity.
    // Reciprocity counts mutual pairs against linked pairs: m mutual pairs use 2m links, so the
    // number of linked pairs is the number of links minus m.
    const std::string expected = test_support::runPython(
        "import sys\nimport networkx as nx\nG = nx.DiGraph()\n"
        "for e in sys.argv[1].split():\n    a, b = e.split('-')\n    G.add_edge(int(a), int(b))\n"
        "for group in ([0, 1, 2, 3, 4], [5, 6, 7, 8]):\n"
        "    S = G.subgraph(group)\n"
        "    d = nx.density(S)\n"
        "    m = sum(1 for a, b in S.edges() if S.has_edge(b, a)) / 2\n"
        "    r = m / (S.number_of_edges() - m)\n"
        "    print(d, r, d ** (1 / 3) * r ** (1 / 3))\n",
        {edges});
    std::istringstream values(expected);
    std::vector<std::vector<std::string> > rows;
    for (const auto& row : html.rows())
        if (row.size() == 5 && row[0] != "Group") rows.push_back(row);
    // Fatal, because the loop reads three oracle values per row. Rows and values are matched by
    // order, so the clique has to come before the ring in the table.
    ASSERT_EQ(rows.size(), 2u) << html.text();
    for (const auto& row : rows) {
        double density = 0;
        double reciprocity = 0;
        double echo = 0;
        values >> density >> reciprocity >> echo;
        EXPECT_NEAR(std::atof(row[2].c_str()), density, 1e-3);
        EXPECT_NEAR(std::atof(row[3].c_str()), reciprocity, 1e-3);
        EXPECT_NEAR(std::atof(row[4].c_str()), echo, 1e-3);
    }
    // One network examined: the averages equal the values.
    const std::string text = html.text();
    EXPECT_TRUE(sgcHas(text, "Average Echo-Chamberness"));
    EXPECT_TRUE(sgcHas(text, "Recriprocity"));
}

TEST_F(SubGroupSections, CoClusterOverAMissingGraphExaminesNothing)
{
    auto report = sgrRun("<parameters><input><matrix id='g'/></input></parameters>", sgcNetwork(10, sgcLinks()));
    // Membership and success are valid, which leaves the graph that cannot be found as the one
    // reason for the missing tables.
    report->coCluster.membership = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    report->successes[sgs::CO_CLUSTER] = true;
    // Replaced after the run, so the run itself still used g. The section looks for the graphs
    // named here and must then print neither a table for the network nor an average.
    report->metaMatrixParameters.graphs = {
        kvr::GraphID(sgrAgents(), sgrAgents(), "absent")};
    ranked_test::Html html;
    report->appendCoCluster(html.out);
    EXPECT_FALSE(sgcHas(html.text(), "Average Echo-Chamberness"));
    EXPECT_FALSE(sgcHas(html.text(), "Echo-Chamberness: Network"));
}

TEST_F(SubGroupSections, PartitionOutputPartsFollowTheParameters)
{
    const Network network = sgcNetwork(10, sgcLinks());
    {
        // The parameters ask for the block model but not for group membership, so the first must
        // appear, and the membership and E/I parts must not.
        auto report = sgrRun("<parameters><input><matrix id='g'/></input><blockModel/><louvain/></parameters>",
                             network);
        ranked_test::Html html;
        report->printPartitionOutput(report->getOutputPartition(sgs::LOUVAIN), html.out);
        const std::string text = html.text();
        EXPECT_FALSE(sgcHas(text, "Group Membership")) << text;
        EXPECT_FALSE(sgcHas(text, "Group E/I Statistics"));
        EXPECT_TRUE(sgcHas(text, "Block Model")) << text;
    }
    {
        auto report = sgrRun(
            "<parameters><input><matrix id='g'/></input><blockModel/><girvanNewman/><groupMembership/>"
            "<hierarchicalClusteringDiagram/><dendrogram/></parameters>",
            network);
        const kvr::graphalgs::Partition partition = report->getOutputPartition(sgs::GIRVAN_NEWMAN);
        std::ostringstream plain;
        velk::utils::OutStream stream(plain);
        // This overload also takes the hierarchical clusters, which the diagram is drawn from. The
        // same call is made on a plain stream and on an HTML stream, because the preformatted
        // block belongs to the HTML output alone.
        report->printPartitionOutput(report->girvanNewman.hierarchicalClusters, partition, stream);
        EXPECT_TRUE(sgcHas(plain.str(), "Hierarchical Clustering Diagram"));
        EXPECT_FALSE(sgcHas(plain.str(), "Dendrogram"));
        EXPECT_FALSE(sgcHas(plain.str(), "<pre>"));
        ranked_test::Html html;
        report->printPartitionOutput(report->girvanNewman.hierarchicalClusters, partition, html.out);
        const std::string text = html.text();
        // Only a host draws dendrograms: without one the section is left out.
        EXPECT_FALSE(sgcHas(text, "Dendrogram")) << text;
        EXPECT_FALSE(sgcHas(text, "Could not compute the dendrogram."));
        // The diagram is one preformatted block.
        const std::size_t diagram = text.find("Hierarchical Clustering Diagram");
        // Fatal, because taking a substring from npos would throw.
        ASSERT_NE(diagram, std::string::npos) << text;
        // Up to the next section's heading.
        const std::size_t next = text.find("<h", text.find("</h", diagram));
        // The search for the next heading starts at the end of the diagram's own heading. If no
        // heading follows, the rest of the text is taken.
        const std::string between = text.substr(diagram, next == std::string::npos ? next : next - diagram);
        EXPECT_NE(between.find("<pre>"), std::string::npos);
        // The first and the last match are at the same place, so there is exactly one such block.
        EXPECT_EQ(between.find("<pre>"), between.rfind("<pre>"));
    }
}

TEST_F(SubGroupSections, TheDendrogramHookGetsTheJoinNetwork)
{
    sgrScript("<parameters><input><matrix id='g'/></input><newman/><dendrogram/></parameters>");
    // Put together by hand because the test needs the subclass with the drawing hooks. The stream
    // manager and the listener are set before open and init, as those start to use the report.
    auto report = std::make_unique<SgcDendrogramReport>(catalogue, *script);
    report->streamManager = &manager;
    report->progressListener = &progress;
    report->open();
    // The cache is kept in the fixture, so it outlives the local report that was initialized with
    // it.
    cache = std::make_unique<CNetCache>(catalogue, sgcNetwork(4, {{0, 1, 1}, {2, 3, 1}}));
    report->init(*cache);
    // A copy, so the permutation can be replaced without changing the report's own result.
    kvr::graphalgs::HierarchicalClusters clusters = report->newman.hierarchicalClusters;
    // Lists the nodes in drawing order. Node 2 comes first, then 0, 3 and 1, so the one-based
    // positions of nodes 0 to 3 are 2, 4, 1 and 3, which is what the position column must hold.
    clusters.permutation = {2, 0, 3, 1};
    ranked_test::Html html;
    report->printDendrogram(clusters, "newman", html.out);
    const std::string drawn = html.text();
    EXPECT_TRUE(sgcHas(drawn, "Dendrogram")) << drawn;
    // The closing quote is part of the search text, so the name must end right there in the page.
    EXPECT_TRUE(sgcHas(drawn, "-net1-newman-dendrogram.png'")) << drawn;
    const std::string base = report->getReport().fileName;
    // Named by the network ("net1") too, so that networks keep their own pictures.
    EXPECT_EQ(report->joinsFile, base + "-net1-newman-joins.xml");
    EXPECT_EQ(report->pictureFile, base + "-net1-newman-dendrogram.png");
    ASSERT_EQ(report->joinNetwork.nodeSets.size(), 1u);
    const CNodeSet& nodes = report->joinNetwork.nodeSets.front();
    std::vector<std::string> positions;
    const auto column = nodes.nodeAttributes.find("position");
    // Fatal, because the iterator is dereferenced in the loop below.
    ASSERT_NE(column, nodes.nodeAttributes.end());
    for (int i = 0; i < 4; ++i) {
        positions.push_back(column->second.getValueAsString(i));
        // The titles stay in node order: the drawing order is carried by the position column and
        // not by reordering the nodes.
        EXPECT_EQ(nodes.getNodeTitle(i), "n" + std::to_string(i));
    }
    EXPECT_EQ(positions, (std::vector<std::string>{"2", "4", "1", "3"}));
    EXPECT_EQ(report->joinNetwork.graphs.size(), 1u);
    EXPECT_EQ(std::string(report->joinNetwork.graphs.front().id.id), "join graph");

    // The star picture lands in the parameter table's second cell.
    ranked_test::Html star;
    report->printPatternParameters(velk::reports::local_patterns::STAR, star.out);
    // The count covers the whole test, so this also shows that the dendrogram went through its own
    // hook and not through createReportImage.
    ASSERT_EQ(report->images.size(), 1u);
    EXPECT_EQ(report->images[0].fileName, base + "-patternStar-image.png");
    EXPECT_EQ(report->images[0].imageId, "patternStar");
    EXPECT_EQ(report->images[0].width, 300);
    EXPECT_EQ(report->images[0].height, 300);
}

TEST_F(SubGroupSections, MotifPagesAndTheSpanningForest)
{
    // Paths of 7, 2 and 4 nodes.
    std::vector<SgrLink> links;
    // Six links join nodes 0 to 6, one joins 7 and 8, and three join 9 to 12, which uses all 13
    // nodes.
    for (int i = 0; i < 6; ++i) links.push_back({i, i + 1, 1});
    links.push_back({7, 8, 1});
    for (int i = 9; i < 12; ++i) links.push_back({i, i + 1, 1});
    auto report = sgrRun("<parameters><input><matrix id='g'/></input><motifs/><patterns><clique/>"
                         "<minimumSpanningTree/></patterns></parameters>",
                         sgcNetwork(13, links));
    ranked_test::Html html;
    report->appendMinimumSpanningTree(html.out);
    std::vector<std::vector<std::string> > rows;
    for (const auto& row : html.rows())
        if (row.size() == 3 && row[0] != "Tree") rows.push_back(row);
    // Three trees exist but two rows are expected: the tree of two nodes is left out. The
    // numbering has no gap, so the tree of four nodes is number 2.
    ASSERT_EQ(rows.size(), 2u) << html.text();
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][1], "7");
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_EQ(rows[1][1], "4");
    EXPECT_TRUE(sgcHas(html.text(), "Total cost of minimum spanning tree: "));

    // A forest of isolates: the paragraph and the titles, no row.
    auto isolates = sgrRun("<parameters><input><matrix id='g'/></input><motifs/><patterns>"
                           "<minimumSpanningTree/></patterns></parameters>",
                           sgcNetwork(5, {}));
    ranked_test::Html empty;
    isolates->appendMinimumSpanningTree(empty.out);
    // Rows that are blank or made of dashes are not data, so they are filtered out together with
    // the titles before counting.
    int dataRows = 0;
    for (const auto& row : empty.rows())
        if (row.size() == 3 && row[0] != "Tree" && !row[0].empty() && row[0] != "-----") ++dataRows;
    EXPECT_EQ(dataRows, 0) << empty.text();
    EXPECT_TRUE(sgcHas(empty.text(), "Total cost of minimum spanning tree: 0"));

    // Clique motifs: the page named after the network and the key.
    auto cliques = sgrRun("<parameters><input><matrix id='g'/></input><motifs/><patterns><clique/></patterns>"
                          "<groupMembership/><blockModel/></parameters>",
                          sgcNetwork(10, sgcLinks()));
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    // The return value tells whether there was something to show. Cliques were asked for and
    // found; the star pattern was not asked for, so the call returns false.
    EXPECT_TRUE(cliques->appendMotif(sgs::MOTIF_CLIQUE, stream));
    EXPECT_FALSE(cliques->appendMotif(sgs::MOTIF_STAR, stream));
    // The page is a separate file written by appendMotif, so it can be read after that call and
    // not before. Had the file not been opened, page would stay empty and the title check would
    // fail.
    std::ifstream in(cliques->getReport().fileName + "_net1-motif-clique.txt");
    std::ostringstream page;
    page << in.rdbuf();
    EXPECT_TRUE(sgcHas(page.str(), "Clique Motif"));
    // The parameters ask for a block model, but a motif page must not contain one.
    EXPECT_FALSE(sgcHas(page.str(), "Block Model"));
    EXPECT_TRUE(sgcHas(text.str(), "Clique Motif"));
}

TEST_F(SubGroupSections, MotifCountsDecideTheInterstitialSection)
{
    // No clique of the minimum size among isolates.
    auto none = sgrRun("<parameters><input><matrix id='g'/></input><motifs/><patterns><clique/></patterns>"
                       "</parameters>",
                       sgcNetwork(5, {}));
    // Finding no motif is still a success. The message about missing motifs therefore differs from
    // the failure line, which is printed when motifs were not computed.
    ASSERT_TRUE(none->isSuccess(sgs::MOTIFS));
    std::string text = sgcWrite(*none, &CReportSubGroup::appendMotifs);
    EXPECT_TRUE(sgcHas(text, "No motifs were found.")) << text;
    EXPECT_FALSE(sgcHas(text, "Interstitial Nodes"));

    // Cliques alone: their page and nothing else.
    auto one = sgrRun("<parameters><input><matrix id='g'/></input><motifs/><patterns><clique/></patterns>"
                      "</parameters>",
                      sgcNetwork(10, sgcLinks()));
    // One kind of motif has nothing to be compared with, so the interstitial section is left out,
    // just as it is when there is no motif.
    text = sgcWrite(*one, &CReportSubGroup::appendMotifs);
    EXPECT_TRUE(sgcHas(text, "Clique Motif")) << text;
    EXPECT_FALSE(sgcHas(text, "Interstitial Nodes"));
    EXPECT_FALSE(sgcHas(text, "No motifs were found."));

    // Cliques and the spanning forest: two pages, then the interstitial
    // nodes over the totals.
    auto two = sgrRun("<parameters><input><matrix id='g'/></input><motifs/><patterns><clique/>"
                      "<minimumSpanningTree/></patterns></parameters>",
                      sgcNetwork(10, sgcLinks()));
    text = sgcWrite(*two, &CReportSubGroup::appendMotifs);
    EXPECT_TRUE(sgcHas(text, "Clique Motif")) << text;
    EXPECT_TRUE(sgcHas(text, "Minimum Spanning Tree"));
    EXPECT_TRUE(sgcHas(text, "Interstitial Nodes"));
    // appendMotifs writes a page for each motif as well, and the total cost is looked up in the
    // page of the spanning tree.
    std::ifstream in(two->getReport().fileName + "_net1-motif-mst.txt");
    std::ostringstream page;
    page << in.rdbuf();
    EXPECT_TRUE(sgcHas(page.str(), "Total cost of minimum spanning tree: ")) << page.str();
}

TEST_F(SubGroupSections, TheSubgraphDistributionKeepsDenseCandidatesOfTheMinimumSize)
{
    // A real run comes first, because it sets the success entry and the network sizes that the
    // densities are computed from. The candidates are replaced afterwards.
    auto report = sgrRun("<parameters><input><matrix id='g'/></input><denseSubgraphs minimumSize='3' "
                         "minimumDensity='0.5' printSubgraphDistribution='yes'/></parameters>",
                         sgcNetwork(10, sgcLinks()));
    ASSERT_TRUE(report->isSuccess(sgs::DENSE_SUBGRAPH));
    // A reference, so the assignment below changes the report's own tree.
    auto& tree = report->denseSubgraphs.tree;
    // One node set is involved, so each candidate needs exactly one count.
    ASSERT_EQ(tree.info.sizes.size(), 1u);
    // The highest possible number of links among 4 nodes, taken from the tree itself so that the
    // expected densities use the same denominator as the report.
    const double pairs = static_cast<double>(tree.info.maximumEdges({4}));
    ASSERT_GT(pairs, 0);
    // Two candidates of 4 nodes with 6 and 3 links, one of 5 without a
    // link (density 0) and one of 2 nodes (below the minimum size).
    const auto candidate = [](unsigned size, double links) {
        kvr::graphclusters::dense_subgraphs::TreeNode node;
        node.counts = {size};
        node.edgeTotal = links;
        return node;
    };
    // With a minimum size of 3, the candidate of 2 nodes is dropped, and the one of density 0 gets
    // no row. The two candidates of 4 nodes share one row: size 4, count 2 and the mean density,
    // 4.5 divided by pairs.
    tree.nodes = {candidate(4, 6), candidate(4, 3), candidate(5, 0), candidate(2, 1)};
    ranked_test::Html html;
    report->appendDenseSubgraphs(html.out);
    std::vector<std::vector<std::string> > rows;
    for (const auto& row : html.rows())
        if (row.size() == 3 && row[0] != "Size") rows.push_back(row);
    ASSERT_EQ(rows.size(), 1u) << html.text();
    EXPECT_EQ(rows[0][0], "4");
    EXPECT_EQ(rows[0][1], "2");
    EXPECT_NEAR(std::atof(rows[0][2].c_str()), (6 / pairs + 3 / pairs) / 2, 1e-4);
    EXPECT_TRUE(sgcHas(html.text(), "Subgraphs Distribution"));
}

TEST_F(SubGroupSections, TwoExaminedNetworksAverageEachRank)
{
    Network network = sgcNetwork(10, sgcLinks());
    // h: the first clique without the link 0-1, the second unchanged.
    std::vector<SgrLink> fewer;
    // Comparing one direction is enough, since sgcLinks lists each pair once with the lower node
    // first.
    for (const SgrLink& link : sgcLinks())
        if (!(link.from == 0 && link.to == 1)) fewer.push_back(link);
    sgrAddGraph(network, "h", fewer, true);
    // Without a diagonal five agents have 20 possible links and not 25, so a full clique reaches
    // density 1.
    for (auto& graph : network.graphs) graph.matrixProperties.diagonal = false;
    auto report = sgrRun("<parameters><input><matrix id='g'/><matrix id='h'/></input></parameters>", network);
    report->coCluster.membership = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    report->successes[sgs::CO_CLUSTER] = true;
    ranked_test::Html html;
    report->appendCoCluster(html.out);
    std::vector<std::vector<std::string> > tables;
    std::vector<std::vector<std::string> > averages;
    // Rows of five cells come from the tables of the single networks, rows of three from the table
    // of averages.
    for (const auto& row : html.rows()) {
        if (row.size() == 5 && row[0] != "Group") tables.push_back(row);
        if (row.size() == 3 && row[0] != "Group") averages.push_back(row);
    }
    // Two networks with two groups each give four rows, first those of g and then those of h. The
    // indexes below depend on that order.
    ASSERT_EQ(tables.size(), 4u) << html.text();
    ASSERT_EQ(averages.size(), 2u) << html.text();
    for (std::size_t rank = 0; rank < 2; ++rank) {
        // Ranks are averaged, not groups: row 0 goes with row 2 and row 1 with row 3. By the
        // formula of the echo test, the first clique in h has 18 of 20 links, density 0.9,
        // reciprocity 1 and a score of about 0.966, while the full cliques score 1.
        const double mean = (std::atof(tables[rank][4].c_str()) + std::atof(tables[rank + 2][4].c_str())) / 2;
        EXPECT_NEAR(std::atof(averages[rank][2].c_str()), mean, 1e-4);
    }
    // The group with the missing link is less of an echo chamber in h.
    EXPECT_LT(std::atof(tables[2][4].c_str()) + std::atof(tables[3][4].c_str()),
              std::atof(tables[0][4].c_str()) + std::atof(tables[1][4].c_str()));
}

TEST_F(SubGroupSections, TheParameterCellHoldsThePatternPrintout)
{
    auto report = sgrRun("<parameters><input><matrix id='g'/></input><motifs/><patterns><clique/></patterns>"
                         "</parameters>",
                         sgcNetwork(10, sgcLinks()));
    std::ostringstream buffer;
    // The expected text comes from the same printing function, called directly with the report's
    // own pattern parameters, so the test does not fix the wording.
    velk::utils::OutHtmlStream expected(buffer);
    velk::reports::local_patterns::printPatternParameters(velk::reports::local_patterns::CLIQUE,
                                                          report->patternParameters, expected);
    // An empty text would be found in any page, and the check below would then pass without
    // proving anything.
    ASSERT_FALSE(buffer.str().empty());
    ranked_test::Html html;
    report->printPatternParameters(velk::reports::local_patterns::CLIQUE, html.out);
    const std::string text = html.text();
    EXPECT_TRUE(sgcHas(text, buffer.str())) << text;
    // The base report draws no picture: the second cell stays empty.
    EXPECT_FALSE(sgcHas(text, "<img"));
}

}  // namespace
