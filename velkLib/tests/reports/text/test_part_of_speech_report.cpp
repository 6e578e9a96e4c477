// The part-of-speech report over small text networks built here: the tag
// table, the splitting and counting of tags, the distribution measures
// (entropy against scipy, density against networkx, both at test time), the
// block model of a hand-worked graph, the returned networks (POS x POS
// against NumPy), the single, comparison and multi-network documents, the
// bar chart and pictures handed to the chart operations, and the CSV files.
// The report is driven as velk's large-scale road does: open, one append
// per network, close.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/io/graph_parser_text.h"
#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/text/velkreports_part_of_speech.h"

using namespace report_test;

namespace {

using PosView = CReportPartOfSpeech::SemanticNetwork;
using PosGraph = CReportPartOfSpeech::Graph;

// These ids and types must agree with the entries in kPosSemantic, which names Concept and Text
// with type knowledge. If one side changes alone, the script points at node sets that the built
// networks do not have.
const kvr::NodeSetID kPosConcept(kvr::NodeSetType("knowledge"), "Concept");
const kvr::NodeSetID kPosText(kvr::NodeSetType("knowledge"), "Text");
const kvr::NodeSetID kPosPeople(kvr::NodeSetType("agent"), "people");
// The type and id are the report's own defaults for its tag node set, as the first test checks on
// posNodesetId. The later tests use this id to find the node set the report adds, or to put one in
// its place beforehand.
const kvr::NodeSetID kPosNodes(kvr::NodeSetType("resource"), "POS");
// Goes in front of the other parameters in every parse call below. The graph id must stay equal to
// the one posNetwork gives its concept graph, since the view finds the semantic network through
// this script.
const std::string kPosSemantic =
    "<semanticAnalysis><conceptNodeset type='knowledge' id='Concept'/>"
    "<documentNodeset type='knowledge' id='Text'/>"
    "<semanticSharedDocumentGraph id='Semantic Network'/></semanticAnalysis>";

// One concept: its id, its values of "pos" and its frequency (none when
// negative).
struct PosConcept {
    std::string id;
    std::vector<std::string> pos;
    // Zero is a real frequency and is stored; a negative value alone leaves the attribute out. If
    // no concept of a network gives one, the network has no "frequency" attribute at all.
    int frequency = -1;
};

// A text network: the concepts with "pos" (a list column when a concept has
// several values), "frequency" where given, the directed semantic graph
// without self-loops, sources, and texts named after the sources.
Network posNetwork(const std::string& id, const std::vector<PosConcept>& concepts,
                   const std::vector<std::pair<int, int> >& links = {},
                   const std::vector<std::string>& sources = {})
{
    std::vector<std::string> ids;
    bool list = false;
    for (const PosConcept& c : concepts) {
        ids.push_back(c.id);
        // One concept with several values turns the column into a list for all concepts, because
        // the same flag goes with every value added below. With {"JJ", "nn_PRP$"} on one node, a
        // node with the single value "NN" is stored in list form too.
        list = list || c.pos.size() > 1;
    }
    Network network = makeNetwork(id, {{kPosConcept, ids}});
    auto nodes = network.getNodeSet(kPosConcept, true);
    for (std::size_t i = 0; i < concepts.size(); ++i) {
        // A concept with an empty pos gets no attribute here, which is how the tests build
        // untagged concepts.
        for (const std::string& value : concepts[i].pos)
            nodes->addNodeAttribute(static_cast<int>(i),
                                    CAttribute("pos", AttributeType::TEXT, !list, CData(value)));
        if (concepts[i].frequency >= 0)
            nodes->addNodeAttribute(static_cast<int>(i), CAttribute("frequency", AttributeType::NUMBER, true,
                                                                    CData(double(concepts[i].frequency))));
    }
    auto graph = network.addGraph(kvr::GraphID(kPosConcept, kPosConcept, "Semantic Network"));
    // The missing diagonal decides the density: two concepts with one link give 1 / (2 * 1) = 0.5,
    // as a later test expects, where counting self-loops as possible links would give 1 / 4.
    graph->matrixProperties.diagonal = false;
    for (const auto& link : links) graph->setEdge(link.first, link.second, 1.0f);
    // Networks without sources get neither the text node set nor a source entry. Where sources are
    // given, each one is entered twice under the same name, as a node of the text set and as a
    // source of the network, so the two lists match in order and number.
    if (!sources.empty()) {
        CNodeSet texts(kPosText, static_cast<int>(sources.size()));
        for (std::size_t i = 0; i < sources.size(); ++i) {
            texts.setNodeId(static_cast<int>(i), sources[i]);
            int index = 0;
            network.sources.add(CSource(sources[i]), index);
        }
        network.addNodeSet(texts);
    }
    return network;
}

// Keeps every picture the report asks for (its name and network).
class PosRecordingReport : public RecordingBarCharts<CReportPartOfSpeech> {
public:
    PosRecordingReport(const CMeasureScript& catalogue, const CVelkScript& script)
        : RecordingBarCharts<CReportPartOfSpeech>(catalogue, script)
    {
    }
    using CReport::createHtmlPicture;
    bool createHtmlPicture(const Network& network, const std::string& name,
                           velk::utils::OutStream& stream) override
    {
        // Recorded before the base class is asked, so the list shows what the report requested
        // whatever the drawing returns. The pair holds the network by value, so it can be examined
        // after the report has dropped its own.
        pictures.emplace_back(name, network);
        return CReportPartOfSpeech::createHtmlPicture(network, name, stream);
    }
    // Stands for a host that draws, unless told otherwise.
    bool drawsPictures() const override { return drawing; }
    // A test that sets this to false to imitate a host without drawing must set it back before it
    // expects pictures again from the same report.
    bool drawing = true;
    std::vector<std::pair<std::string, Network> > pictures;
};

// The fields of one CSV line (quoted fields unquoted), the trailing empty
// field after the last "," dropped.
std::vector<std::string> posCells(const std::string& line)
{
    // A small state machine over the characters: inside quotes a comma is text, outside it ends a
    // field. The line "a, b",1, gives the two fields a, b and 1.
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one, or the first of the pair
            // would end the field. The field "a,""b""" thus reads as a,"b", with the second quote
            // of each pair skipped by the extra step of i.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // Empty fields between commas are kept, so a cell keeps its column position. The
            // tables with padded columns are compared on that basis.
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    // Only what follows the last comma is dropped when empty: "a,b," gives two fields, while
    // "a,b,," gives three, the third of them empty. A last field without a closing comma is still
    // taken.
    if (!cell.empty()) cells.push_back(cell);
    return cells;
}

// The rows of CSV text whose first non-empty field is `head`.
std::vector<std::string> posRow(const std::string& csv, const std::string& head)
{
    // Stops at the first matching line and gives an empty vector when there is none, which the
    // tests use to show that a row is absent. The text is cut at line breaks before quotes are
    // looked at, so a quoted field must not contain one.
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells = posCells(line);
        const auto first =
            std::find_if(cells.begin(), cells.end(), [](const std::string& c) { return !c.empty(); });
        // Leading empty cells are cut off, so index 0 is the head itself. A header line whose
        // first cell is blank is therefore found by its first title, such as "Mean", and has one
        // cell fewer than the data rows under it.
        if (first != cells.end() && *first == head) return std::vector<std::string>(first, cells.end());
    }
    return {};
}

// Every stored entry of a graph.
std::map<std::pair<int, int>, float> posStoredCells(const PosGraph& graph)
{
    // Walks the stored entries instead of asking for values, so an entry stored with value 0 would
    // show up as a difference, where getEdgeValue could not tell it from a missing one.
    std::map<std::pair<int, int>, float> cells;
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it) cells[{r, it.alter()}] = it.value();
    return cells;
}

// A text stream whose indentation level can be read.
class PosIndentProbe : public velk::utils::OutStream {
public:
    using velk::utils::OutStream::OutStream;
    // The level is a member that only derived classes can reach, hence the subclass. A print
    // method that indents without undoing it leaves this above zero.
    int level() const { return indentLevel; }
};

// Fixture shared by the tests below. A test calls parse first, since the report is built from the
// parsed script, then either openReport, to call single methods on an opened report, or run, to
// get the finished files. Calling parse again followed by either one starts a second report with
// other parameters in the same test.
class PartOfSpeech : public ReportFixture {
protected:
    void parse(const std::string& parameters,
               const std::vector<std::string>& formats = {"html", "text", "csv"})
    {
        // The file name is the base of all outputs: the tests read pos.txt, pos.html and
        // pos_partOfSpeech.csv back from it. A second report in the same test writes to the same
        // names, so its files must be read after its own run.
        std::string xml = "<report id='partOfSpeech' filename='" + out("pos") + "'><formats>";
        for (const std::string& f : formats) xml += "<format>" + f + "</format>";
        parseScript(xml + "</formats><parameters>" + parameters + "</parameters></report>");
    }

    std::unique_ptr<PosRecordingReport> openReport(int networks)
    {
        // A test may open several reports one after another with the same file names, so each
        // starts with a cleared stream manager.
        manager.clear();
        // The report gets only a plain pointer to the loader, and the fixture owns it. Opening
        // another report destroys the previous loader, so an earlier report must not be driven any
        // further after that.
        loader = std::make_unique<CountingLoader>(catalogue, networks);
        auto report = std::make_unique<PosRecordingReport>(catalogue, *script);
        report->streamManager = &manager;
        report->scriptLoader = loader.get();
        report->reportAssetFolder = VELK_REPORT_ASSETS_DIR;
        report->open();
        return report;
    }

    // The large-scale road: open, one append per network, close.
    std::unique_ptr<PosRecordingReport> run(const std::vector<Network>& networks)
    {
        auto report = openReport(static_cast<int>(networks.size()));
        for (const Network& network : networks) {
            // The cache lives for one pass of the loop only, while tests read firstNetwork, the
            // measures and the pictures after run has returned. The report therefore cannot lean
            // on a cache it was handed in append.
            CNetCache cache(catalogue, network);
            report->append(cache);
        }
        // Closing comes after the last append because the intersection and the union, and with
        // them the choice between the single, comparison and multi-network forms, depend on all
        // networks. The files are read by the tests only after this.
        report->close();
        manager.clear();
        return report;
    }

    // The view the report makes of the network.
    static PosView view(const CReportPartOfSpeech& report, const Network& network)
    {
        // Tests may add node sets and graphs to the returned view: the network passed in stays as
        // it was, so a second view of it starts afresh. ReturnedNetworks relies on this when it
        // takes three views of one network.
        PosView v;
        v.set(report.extractionScript, network);
        return v;
    }

    // Lets a test look at one table by its cells, apart from the rest of the document. The
    // callable is given the stream and normally forwards it to a single print method of the
    // report.
    template <class Print>
    static std::string csvOf(Print print)
    {
        std::ostringstream text;
        velk::utils::OutCsvStream csv(text);
        print(csv);
        return text.str();
    }

    // Declared here and not local to openReport, because the report keeps using the loader after
    // that method has returned.
    std::unique_ptr<CountingLoader> loader;
};

// The order matters beyond this test: a tag's position is its column in every concept x tag graph
// and its node number in the node set the report creates. In byte order a tag comes before its
// longer forms, so prp stands before prp$ and wp before wp$.
TEST_F(PartOfSpeech, TagTableInByteOrderWithItsDescriptions)
{
    parse(kPosSemantic, {"text"});
    auto report = openReport(1);
    const std::pair<const char*, const char*> table[] = {
        {"cc", "Coordinating conjunction"},
        {"cd", "Cardinal number"},
        {"dt", "Determiner"},
        {"ex", "Existential there"},
        {"fw", "Foreign word"},
        {"in", "Preposition or subordinating conjunction"},
        {"jj", "Adjective"},
        {"jjr", "Adjective, comparative"},
        {"jjs", "Adjective, superlative"},
        {"ls", "List item marker"},
        {"md", "Modal"},
        {"nn", "Noun, singular or mass"},
        {"nnp", "Proper noun, singular"},
        {"nnps", "Proper noun, plural"},
        {"nns", "Noun, plural"},
        {"pdt", "Predeterminer"},
        {"pos", "Possessive ending"},
        {"prp", "Personal pronoun"},
        {"prp$", "Possessive pronoun"},
        {"rb", "Adverb"},
        {"rbr", "Adverb, comparative"},
        {"rbs", "Adverb, superlative"},
        {"rp", "Particle"},
        {"sym", "Symbol"},
        {"to", "to"},
        {"uh", "Interjection"},
        {"vb", "Verb, base form"},
        {"vbd", "Verb, past tense"},
        {"vbg", "Verb, gerund or present participle"},
        {"vbn", "Verb, past participle"},
        {"vbp", "Verb, non-3rd person singular present"},
        {"vbz", "Verb, 3rd person singular present"},
        {"wdt", "Wh-determiner"},
        {"wp", "Wh-pronoun"},
        {"wp$", "Possessive wh-pronoun"},
        {"wrb", "Wh-adverb"},
    };
    // Asserted, not just expected, because the loop below indexes both tables up to 35.
    ASSERT_EQ(report->partsOfSpeech.size(), 36u);
    for (std::size_t j = 0; j < 36; ++j) {
        EXPECT_EQ(report->partsOfSpeech[j], table[j].first) << j;
        EXPECT_EQ(report->getDescription(table[j].first), table[j].second) << j;
        EXPECT_EQ(report->indices.at(table[j].first), static_cast<int>(j)) << j;
    }
    // The lookup ignores letter case: upper-case NNP finds the lower-case entry at position 12.
    // The node values in these tests rely on it, since most of them are written in capitals.
    EXPECT_EQ(report->indices.at("NNP"), 12);
    // A tag outside the table is described by itself, so it can still be printed.
    EXPECT_EQ(report->getDescription("xyz"), "xyz");
    EXPECT_EQ(report->partOfSpeechAttribute, "pos");
    EXPECT_FALSE(report->returnPartsOfSpeechNetwork);
    EXPECT_EQ(std::string(report->posNodesetId.id), "POS");
    EXPECT_EQ(std::string(report->posNodesetId.type), "resource");
}

TEST_F(PartOfSpeech, TagsCountsAndConceptByTagGraph)
{
    parse(kPosSemantic, {"text"});
    auto report = openReport(1);
    // Each case gives both the raw split and the links that remain. The split keeps repeats,
    // unknown tags and the empty piece between the comma and the blank of "NN, VB"; the graph
    // keeps just the tags of the table, each once.
    const struct {
        PosConcept node;
        std::vector<std::string> tags;
        std::vector<std::string> edges;  // the known tags
    } cases[] = {
        {{"a", {"NN_VB"}}, {"nn", "vb"}, {"nn", "vb"}},
        {{"b", {"NN, VB"}}, {"nn", "", "vb"}, {"nn", "vb"}},
        {{"c", {"xyz"}}, {"xyz"}, {}},
        {{"d", {"nn nn"}}, {"nn", "nn"}, {"nn"}},
        {{"e", {}}, {}, {}},
        {{"f", {"JJ", "nn_PRP$"}}, {"jj", "nn", "prp$"}, {"jj", "nn", "prp$"}},
    };
    std::vector<PosConcept> concepts;
    for (const auto& c : cases) concepts.push_back(c.node);
    PosView v = view(*report, posNetwork("net1", concepts));
    // Refers into the view, so v has to stay alive and unchanged in its concepts while nodes is
    // used.
    const CNodeSet& nodes = *v.getConcepts();
    PosGraph graph;
    report->createConceptPosGraph(v, graph);
    ASSERT_EQ(graph.rows(), 6);
    ASSERT_EQ(graph.cols(), 36);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(report->getPartsOfSpeech(nodes, static_cast<int>(i)), cases[i].tags) << i;
        std::vector<std::string> row;
        // Columns are walked in table order, so the expected links are listed in that order, not
        // in the order of the node's own tags.
        for (int t = 0; t < 36; ++t) {
            const float value = graph.getEdgeValue(static_cast<int>(i), t);
            if (value != 0) row.push_back(report->partsOfSpeech[static_cast<std::size_t>(t)]);
            // "nn nn" must give 1 and not 2: the graph says whether a concept has a tag, while the
            // count of repeats belongs to the distribution measured below.
            EXPECT_TRUE(value == 0 || value == 1) << i << " " << t;
        }
        EXPECT_EQ(row, cases[i].edges) << i;
    }
    CReportPartOfSpeech::Measure measure;
    report->computeMeasurePartOfSpeechDistribution(nodes, measure);
    // Counted per tag and not per concept, with unknown and empty pieces included. For nn: one
    // each from a, b and f and two from d make 5; vb comes from a and b; the empty key is the gap
    // in "NN, VB".
    const std::map<std::string, std::int32_t> counts = {{"", 1},     {"jj", 1}, {"nn", 5},
                                                        {"prp$", 1}, {"vb", 2}, {"xyz", 1}};
    EXPECT_EQ(measure.partOfSpeechCounts, counts);

    // NN_VB in any letter case forms the one group NN_VB: no block-model
    // section.
    PosView same = view(*report, posNetwork("net2", {{"a", {"NN_VB"}}, {"b", {"nn_vb"}}}, {{0, 1}}));
    CReportPartOfSpeech::Measure grouped;
    report->computeMeasure(same, grouped);
    // The two concepts are linked on purpose: without a link there would be no block model, and
    // the single group could not be told from that case.
    ASSERT_EQ(grouped.blockModel.rowPartition.groups.size(), 1u);
    EXPECT_EQ(grouped.blockModel.rowPartition.groups.begin()->second.label, "NN_VB");
    // The block model groups by the whole value, but the counts still go by its pieces, so two
    // nodes with NN_VB give two nn and two vb.
    EXPECT_EQ(grouped.partOfSpeechCounts, (std::map<std::string, std::int32_t>{{"nn", 2}, {"vb", 2}}));
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    report->printBlockModel(grouped, stream);
    EXPECT_EQ(text.str().find("block model"), std::string::npos) << text.str();
    EXPECT_TRUE(report->pictures.empty());
}

// Checks the edges where a division could go wrong or a lookup could find nothing: no concepts at
// all, and an attribute name that no node carries. Both must give plain zeros and empty tables.
TEST_F(PartOfSpeech, EmptyConceptsAndAnAttributeWithoutId)
{
    parse(kPosSemantic, {"text"});
    auto report = openReport(1);
    PosView empty = view(*report, posNetwork("net0", {}));
    CReportPartOfSpeech::Measure measure;
    report->computeMeasure(empty, measure);
    EXPECT_EQ(measure.numberOfConcepts, 0);
    EXPECT_TRUE(measure.partOfSpeechCounts.empty());
    EXPECT_TRUE(measure.blockModel.rowPartition.groups.empty());
    // With no counts there are no shares to sum, and the result must be exactly zero, not a value
    // that is not a number.
    EXPECT_EQ(measure.entropy, 0.0f);
    PosGraph graph;
    report->createConceptPosGraph(empty, graph);
    EXPECT_EQ(graph.rows(), 0);
    // The columns come from the tag table and not from the data, so they are there even when there
    // are no rows.
    EXPECT_EQ(graph.cols(), 36);

    // Without "id" the attribute name is empty: nothing is tagged.
    parse(kPosSemantic + "<partOfSpeechAttribute/>", {"text"});
    auto unnamed = openReport(1);
    EXPECT_EQ(unnamed->partOfSpeechAttribute, "");
    PosView tagged = view(*unnamed, posNetwork("net1", {{"a", {"NN"}}, {"b", {"VB"}}}, {{0, 1}, {1, 0}}));
    unnamed->computeMeasure(tagged, measure);
    EXPECT_EQ(measure.numberOfConcepts, 2);
    // The map is empty altogether: a concept without a value adds nothing, not even a count under
    // the empty tag as the gap in "NN, VB" does.
    EXPECT_TRUE(measure.partOfSpeechCounts.empty());
    EXPECT_TRUE(measure.blockModel.rowPartition.groups.empty());
    unnamed->createConceptPosGraph(tagged, graph);
    EXPECT_EQ(graph.rows(), 2);
    // The cast reaches the stored entries of the underlying sparse matrix, so this shows that
    // nothing was stored, not merely that all values read as zero.
    EXPECT_EQ(static_cast<SparseMatrixT<float>&>(graph).edges.nonZeros(), 0u);

    // Another attribute by its id.
    parse(kPosSemantic + "<partOfSpeechAttribute id='tag'/><returnPartsOfSpeechNetwork/>", {"text"});
    auto named = openReport(1);
    EXPECT_EQ(named->partOfSpeechAttribute, "tag");
    // The element needs no content or value: its presence alone turns the option on.
    EXPECT_TRUE(named->returnPartsOfSpeechNetwork);
}

TEST_F(PartOfSpeech, EntropyIndexAndDensityOfTheDistribution)
{
    parse(kPosSemantic, {"text"});
    auto report = openReport(1);
    // Counts nn 2, jj 1, vb 1: shares 1/2, 1/4, 1/4; entropy 1.5 bits; the
    // index (3/8 - 1/3) / (2/3) = 1/16.
    PosView small =
        view(*report, posNetwork("net1", {{"a", {"NN"}}, {"b", {"nn"}}, {"c", {"VB"}}, {"d", {"JJ"}}}));
    CReportPartOfSpeech::Measure measure;
    report->computeMeasure(small, measure);
    EXPECT_NEAR(measure.entropy, 1.5, 1e-6);
    EXPECT_NEAR(measure.herfindahlHirshmanIndex, 0.0625, 1e-6);
    EXPECT_EQ(measure.density, 0.0f);

    // Random tag counts against scipy's entropy and random directed graphs
    // without self-loops against networkx's density.
    std::mt19937 random(78);
    // At least two tags with at least one concept each give two or more concepts, so the number of
    // possible links n * (n - 1) is never zero. At most eight tags are used, the first ones of the
    // report's table.
    std::uniform_int_distribution<int> tags(2, 8);
    std::uniform_int_distribution<int> count(1, 6);
    std::bernoulli_distribution linked(0.3);
    struct Trial {
        std::vector<PosConcept> concepts;
        std::vector<std::pair<int, int> > links;
    };
    std::vector<Trial> trials(4);
    // All trials go into one script, so Python is started once. It prints one line per trial, in
    // the order in which the second loop reads them back.
    std::string script = "import scipy.stats, networkx as nx\n";
    for (Trial& trial : trials) {
        std::string counts;
        const int k = tags(random);
        for (int t = 0; t < k; ++t) {
            const int c = count(random);
            counts += std::to_string(c) + ",";
            for (int i = 0; i < c; ++i)
                trial.concepts.push_back(
                    {"c" + std::to_string(trial.concepts.size()), {report->partsOfSpeech[std::size_t(t)]}});
        }
        const int n = static_cast<int>(trial.concepts.size());
        std::string edges;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (i != j && linked(random)) {
                    // The same pair goes into the network and into the Python edge list, so both
                    // sides measure the same graph.
                    trial.links.emplace_back(i, j);
                    edges += "(" + std::to_string(i) + "," + std::to_string(j) + "),";
                }
        // The nodes are added by number before the edges, because networkx would otherwise know
        // only the linked ones. Concepts without links would then be missing from the count and
        // the reference density would come out too high.
        script += "g = nx.DiGraph()\ng.add_nodes_from(range(" + std::to_string(n) + "))\ng.add_edges_from([" +
                  edges + "])\nprint('%.12f %.12f' % (scipy.stats.entropy([" + counts +
                  "], base=2), nx.density(g)))\n";
    }
    std::istringstream reference(test_support::runPython(script));
    for (const Trial& trial : trials) {
        // Neither measure can be negative, so a line that is missing from the Python output leaves
        // the -1 in place and fails the comparison.
        double entropy = -1;
        double density = -1;
        reference >> entropy >> density;
        PosView v = view(*report, posNetwork("net", trial.concepts, trial.links));
        report->computeMeasure(v, measure);
        EXPECT_NEAR(measure.entropy, entropy, 1e-5);
        EXPECT_NEAR(measure.density, density, 1e-6);
        EXPECT_EQ(measure.numberOfConcepts, static_cast<int>(trial.concepts.size()));
    }
}

// Follows the block model from the grouping by tag through the densities to the pictures, and
// checks the cases where no picture may be requested. The fourth concept is written in lower case
// to show that it joins the group VB.
TEST_F(PartOfSpeech, BlockModelOfTwoTagGroups)
{
    parse(kPosSemantic, {"text"});
    auto report = openReport(1);
    // a, b nouns; c, d verbs; a->b, b->a, a->c, c->d: density 4/12. Blocks:
    // NN-NN 2/2, NN-VB 1/4, VB-NN 0/4, VB-VB 1/2; above 1/3: NN-NN and VB-VB.
    const std::vector<PosConcept> concepts = {{"a", {"NN"}}, {"b", {"NN"}}, {"c", {"VB"}}, {"d", {"vb"}}};
    PosView v = view(*report, posNetwork("net1", concepts, {{0, 1}, {1, 0}, {0, 2}, {2, 3}}));
    CReportPartOfSpeech::Measure measure;
    report->computeMeasure(v, measure);
    const CBlockModel& model = measure.blockModel;
    ASSERT_EQ(model.rowPartition.groups.size(), 2u);
    EXPECT_EQ(model.rowPartition.groups.at(0).label, "NN");
    EXPECT_EQ(model.rowPartition.groups.at(1).label, "VB");
    // Gives the group number of each concept in node order: a and b in group 0, c and d in group
    // 1.
    EXPECT_EQ(model.columnPartition.groupOf, (std::vector<int>{0, 0, 1, 1}));
    const float weighted[2][2] = {{1.0f, 0.25f}, {0.0f, 0.5f}};
    // The cut is the density of the whole graph, 4/12: the 0.25 from nouns to verbs falls below it
    // and becomes 0, while the 0.5 among the verbs lies above it and becomes 1.
    const float binary[2][2] = {{1, 0}, {0, 1}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            EXPECT_NEAR(model.blockDensities.getEdgeValue(r, c), weighted[r][c], 1e-6) << r << c;
            EXPECT_EQ(model.binarizedDensities.getEdgeValue(r, c), binary[r][c]) << r << c;
        }

    {
        // The block models are pictures only: on a text page, or where
        // nothing draws, nothing is printed.
        std::ostringstream none;
        velk::utils::OutStream plain(none);
        report->printBlockModel(measure, plain);
        velk::utils::OutHtmlStream page(none);
        // Tests the second condition by itself: the stream is HTML this time, but the host does
        // not draw.
        report->drawing = false;
        report->printBlockModel(measure, page);
        report->drawing = true;
        EXPECT_EQ(none.str().find("block model"), std::string::npos) << none.str();
        // The recording report notes every request, so an empty list shows that the report decides
        // before it asks for a picture, not that the drawing failed.
        EXPECT_TRUE(report->pictures.empty());
    }
    std::ostringstream text;
    velk::utils::OutHtmlStream stream(text);
    report->printBlockModel(measure, stream);
    EXPECT_NE(text.str().find("Weighted block model - links between parts of speech"), std::string::npos);
    EXPECT_NE(text.str().find("Binary block model - links between parts of speech"), std::string::npos);
    // Asserted because the loop reads both entries. The weighted model comes first, and the
    // expected names and graph ids follow that order.
    ASSERT_EQ(report->pictures.size(), 2u);
    const char* names[] = {"weighted block model", "binary block model"};
    const char* graphs[] = {"Weighted Block Model", "Binary Block Model"};
    for (std::size_t p = 0; p < 2; ++p) {
        const Network& picture = report->pictures[p].second;
        EXPECT_EQ(report->pictures[p].first, names[p]);
        ASSERT_EQ(picture.nodeSets.size(), 1u);
        EXPECT_EQ(std::string(picture.nodeSets.front().id.id), "groups");
        EXPECT_EQ(std::string(picture.nodeSets.front().id.type), "agent");
        EXPECT_EQ(picture.nodeSets.front().nodeIds, (std::vector<kvr::string_lowercase>{"NN", "VB"}));
        ASSERT_EQ(picture.graphs.size(), 1u);
        EXPECT_EQ(std::string(picture.graphs.front().id.id), graphs[p]);
        // The cell from nouns to verbs tells the two pictures apart: 0.25 in the weighted model,
        // cut to 0 in the binary one.
        EXPECT_EQ(picture.graphs.front().getEdgeValue(0, 1), p == 0 ? 0.25f : 0.0f);
    }

    // Without links: no block model, no section.
    PosView unlinked = view(*report, posNetwork("net2", concepts));
    CReportPartOfSpeech::Measure none;
    report->computeMeasure(unlinked, none);
    EXPECT_TRUE(none.blockModel.rowPartition.groups.empty());
    std::ostringstream nothing;
    velk::utils::OutStream empty(nothing);
    report->printBlockModel(none, empty);
    EXPECT_EQ(nothing.str().find("block model"), std::string::npos);
    // Still the two pictures of the linked network: the printing above added none.
    EXPECT_EQ(report->pictures.size(), 2u);
}

TEST_F(PartOfSpeech, ReturnedNetworks)
{
    parse(kPosSemantic + "<returnPartsOfSpeechNetwork/>", {"text"});
    auto report = openReport(1);
    // a NN, b VB, c NN_JJ, d xyz; a->b (2), b->c, c->a, a->d.
    Network network = posNetwork("net1", {{"a", {"NN"}}, {"b", {"VB"}}, {"c", {"NN_JJ"}}, {"d", {"xyz"}}},
                                 {{0, 1}, {1, 2}, {2, 0}, {0, 3}});
    // Must happen before the view is made below, since the view takes the network as it is at that
    // moment. The weight 2 shows that POS x POS carries link weights and does not just count
    // links.
    network.getGraph(kvr::GraphID(kPosConcept, kPosConcept, "Semantic Network"), true)->setEdge(0, 1, 2.0f);
    PosView v = view(*report, network);
    // Two people x concept graphs: p-a 1, p-b 2, q-c 1 and p-a 3, q-d 1, q-b 1.
    CNodeSet people(kPosPeople, 2);
    people.setNodeId(0, "p");
    people.setNodeId(1, "q");
    // Added to the view and not to the network, so that the second view further down can start
    // without people. The node set goes in before the graphs that refer to it, as those are added
    // without sizes.
    v.addNodeSet(people);
    auto g1 = v.addGraph(kvr::GraphID(kPosPeople, kPosConcept, "g1"));
    g1->setEdge(0, 0, 1.0f);
    g1->setEdge(0, 1, 2.0f);
    g1->setEdge(1, 2, 1.0f);
    auto g2 = v.addGraph(kvr::GraphID(kPosPeople, kPosConcept, "g2"));
    g2->setEdge(0, 0, 3.0f);
    // d has the unknown tag xyz, so this link must leave no trace in the people x POS graph.
    g2->setEdge(1, 3, 1.0f);
    g2->setEdge(1, 1, 1.0f);

    // One call does all that is checked below: it adds the tag node set, the concept x POS graph,
    // an X x POS graph for people, and the POS x POS graph, and then records the view among the
    // output networks.
    report->returnPartsOfSpeechNetworks(v);
    const auto pos = v.getNodeSet(kPosNodes, true);
    EXPECT_EQ(std::string(pos->id.type), "resource");
    ASSERT_EQ(pos->nodeIds.size(), 36u);
    CNodeAttributes::const_iterator titles;
    // Asserted because titles is used in the loop below, which compares the label of each tag node
    // with its description in the table.
    ASSERT_TRUE(pos->nodeAttributes.get(kvr::string_lowercase("Node Label"), titles));
    for (std::size_t j = 0; j < 36; ++j) {
        EXPECT_EQ(std::string(pos->nodeIds[j]), report->partsOfSpeech[j]);
        EXPECT_EQ(titles->second.getValueAsString(static_cast<int>(j)),
                  report->getDescription(report->partsOfSpeech[j]));
    }
    const int nn = report->indices.at("nn");
    const int vb = report->indices.at("vb");
    const int jj = report->indices.at("jj");
    const auto conceptPos = v.getGraph(kvr::GraphID(kPosConcept, kPosNodes, ""), true);
    // One entry each for a and b, two for c and none for d, whose tag is not in the table.
    EXPECT_EQ(static_cast<const SparseMatrixT<float>&>(*conceptPos).edges.nonZeros(), 4u);
    EXPECT_EQ(conceptPos->getEdgeValue(0, nn), 1.0f);
    EXPECT_EQ(conceptPos->getEdgeValue(1, vb), 1.0f);
    EXPECT_EQ(conceptPos->getEdgeValue(2, nn), 1.0f);
    EXPECT_EQ(conceptPos->getEdgeValue(2, jj), 1.0f);
    // The two graphs added cell by cell: p nn 1 + 3, p vb 2; q nn 1, q jj 1,
    // q vb 1 (d's tag is unknown).
    const auto peoplePos = v.getGraph(kvr::GraphID(kPosPeople, kPosNodes, ""), true);
    ASSERT_EQ(peoplePos->rows(), 2);
    ASSERT_EQ(peoplePos->cols(), 36);
    // Two entries for p and three for q. Counting them shows that nothing was stored beyond the
    // five cells checked below.
    EXPECT_EQ(static_cast<const SparseMatrixT<float>&>(*peoplePos).edges.nonZeros(), 5u);
    EXPECT_EQ(peoplePos->getEdgeValue(0, nn), 4.0f);
    EXPECT_EQ(peoplePos->getEdgeValue(0, vb), 2.0f);
    EXPECT_EQ(peoplePos->getEdgeValue(1, nn), 1.0f);
    EXPECT_EQ(peoplePos->getEdgeValue(1, jj), 1.0f);
    EXPECT_EQ(peoplePos->getEdgeValue(1, vb), 1.0f);

    // POS x POS = c^T S c, by NumPy.
    std::string c;
    std::string s;
    const auto semantic = v.getSemanticNetwork();
    for (int i = 0; i < 4; ++i) {
        c += "[";
        s += "[";
        // The tag matrix is read from the graph already checked by hand above, so this step tests
        // the product alone. Unlike the concept x POS links, the semantic links in s keep their
        // weights.
        for (int t = 0; t < 36; ++t) c += std::to_string(conceptPos->getEdgeValue(i, t)) + ",";
        for (int j = 0; j < 4; ++j) s += std::to_string(semantic->getEdgeValue(i, j)) + ",";
        c += "],";
        s += "],";
    }
    const std::string product =
        test_support::runPython("import numpy as np\nc = np.array([" + c + "])\ns = np.array([" + s +
                                "])\nm = c.T @ s @ c\n"
                                "for i in range(36):\n    print(' '.join('%g' % v for v in m[i]))\n");
    const auto posPos = v.getGraph(kvr::GraphID(kPosNodes, kPosNodes, ""), true);
    ASSERT_EQ(posPos->rows(), 36);
    ASSERT_EQ(posPos->cols(), 36);
    std::istringstream rows(product);
    double total = 0;
    for (int i = 0; i < 36; ++i)
        for (int j = 0; j < 36; ++j) {
            // Starts at 0, which is also the value of most cells, so missing Python output would
            // pass unnoticed for them. The sum checked after the loops closes that gap.
            double expected = 0;
            rows >> expected;
            total += expected;
            EXPECT_NEAR(posPos->getEdgeValue(i, j), expected, 1e-6) << i << " " << j;
        }
    // a->b 2 (nn-vb), b->c (vb-nn, vb-jj), c->a (nn-nn, jj-nn); a->d none.
    EXPECT_EQ(total, 6.0) << product;
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    EXPECT_TRUE(report->outputNetworks[0].getNodeSet(kPosNodes, false) !=
                report->outputNetworks[0].nodeSets.end());

    // A POS node set with nodes and a people x POS graph are kept as they
    // are; the concept x POS graph links a tag to the node of that id (node
    // 0, "VB", not the table's position of vb).
    PosView kept = view(*report, network);
    CNodeSet own(kPosNodes, 36);
    // The set has as many nodes as the table but other ids, so a link placed by table position
    // would land on node 26, the position of vb, and not on node 0.
    for (int j = 0; j < 36; ++j) own.setNodeId(j, j == 0 ? std::string("VB") : "tag" + std::to_string(j));
    kept.addNodeSet(own);
    kept.addNodeSet(people);
    // The 7 marks the graph that was there before. If the report computed people x POS anew, the
    // g1 link from q to b below would appear as a second entry at (1, 0).
    kept.addGraph(kvr::GraphID(kPosPeople, kPosNodes, ""))->setEdge(0, 0, 7.0f);
    kept.addGraph(kvr::GraphID(kPosPeople, kPosConcept, "g1"))->setEdge(1, 1, 1.0f);
    report->returnPartsOfSpeechNetworks(kept);
    EXPECT_EQ(std::string(kept.getNodeSet(kPosNodes, true)->nodeIds[11]), "tag11");
    const auto keptPeople = kept.getGraph(kvr::GraphID(kPosPeople, kPosNodes, ""), true);
    EXPECT_EQ(static_cast<const SparseMatrixT<float>&>(*keptPeople).edges.nonZeros(), 1u);
    EXPECT_EQ(keptPeople->getEdgeValue(0, 0), 7.0f);
    const auto keptConceptPos = kept.getGraph(kvr::GraphID(kPosConcept, kPosNodes, ""), true);
    // Only b keeps a link, as "VB" is the one node id that matches a tag in use; nn and jj have no
    // node in this set and are left out.
    EXPECT_EQ(static_cast<const SparseMatrixT<float>&>(*keptConceptPos).edges.nonZeros(), 1u);
    EXPECT_EQ(keptConceptPos->getEdgeValue(1, 0), 1.0f);

    // Only graphs that end in the concepts are turned into X x POS graphs.
    auto square = kept.addGraph(kvr::GraphID(kPosPeople, kPosPeople, "talk"));
    PosGraph cp;
    report->createConceptPosGraph(kept, cp);
    // The people x people graph has as many columns as there are people, not concepts, so it
    // cannot be multiplied with the concept x POS graph. The method refuses it with a message that
    // names the node set it needs.
    EXPECT_EQ(caught([&] { report->createPartOfSpeechGraph(kept, cp, square); }),
              "Input network must have Concept as its target nodeset.");

    // Not asked for: nothing is added.
    parse(kPosSemantic, {"text"});
    auto plain = openReport(1);
    PosView untouched = view(*plain, network);
    plain->returnPartsOfSpeechNetworks(untouched);
    // Compares with end() because a lookup with false gives that when the node set is absent. The
    // untagged copy comes from the same network, which also shows that the earlier views did not
    // alter it.
    EXPECT_TRUE(untouched.getNodeSet(kPosNodes, false) == untouched.nodeSets.end());
    EXPECT_TRUE(plain->outputNetworks.empty());
}

// A "POS" node set of another size than the table's is taken as given: the
// concept x POS graph has its nodes as columns, a tag links to the node of
// that id (ignoring case), and POS x POS is c^T S c over them. By hand: a NN,
// b VB (no node), c NN_JJ; a->b, b->c, c->a: only c->a links tagged
// concepts, nn and jj to nn.
TEST_F(PartOfSpeech, PosNodeSetOfAnotherSizeIsTakenAsGiven)
{
    parse(kPosSemantic + "<returnPartsOfSpeechNetwork/>", {"text"});
    auto report = openReport(1);
    PosView v = view(*report, posNetwork("net1", {{"a", {"NN"}}, {"b", {"VB"}}, {"c", {"NN_JJ"}}},
                                         {{0, 1}, {1, 2}, {2, 0}}));
    // Smaller than the table and in another order, with mixed letter case and a name that is no
    // known tag. It must come through with its three nodes unchanged.
    CNodeSet own(kPosNodes, 3);
    own.setNodeId(0, "NN");
    own.setNodeId(1, "xyz");
    own.setNodeId(2, "jj");
    v.addNodeSet(own);
    report->returnPartsOfSpeechNetworks(v);
    ASSERT_EQ(v.getNodeSet(kPosNodes, true)->nodeIds.size(), 3u);
    const auto conceptPos = v.getGraph(kvr::GraphID(kPosConcept, kPosNodes, ""), true);
    ASSERT_EQ(conceptPos->rows(), 3);
    ASSERT_EQ(conceptPos->cols(), 3);
    // a links to NN at column 0, c to NN and to jj at column 2. Row 1 is empty because VB has no
    // node, and column 1 because no concept carries xyz.
    EXPECT_EQ(posStoredCells(*conceptPos), (std::map<std::pair<int, int>, float>{{{0, 0}, 1}, {{2, 0}, 1}, {{2, 2}, 1}}));
    const auto posPos = v.getGraph(kvr::GraphID(kPosNodes, kPosNodes, ""), true);
    ASSERT_EQ(posPos->rows(), 3);
    ASSERT_EQ(posPos->cols(), 3);
    // Only c->a has tags at both ends: c stands for columns 0 and 2, a for column 0, which gives
    // the cells (0, 0) and (2, 0). The links a->b and b->c drop out with b's empty row.
    EXPECT_EQ(posStoredCells(*posPos), (std::map<std::pair<int, int>, float>{{{0, 0}, 1}, {{2, 0}, 1}}));
    EXPECT_EQ(report->outputNetworks.size(), 1u);
}

TEST_F(PartOfSpeech, ConceptsWithoutTagsGiveOnlyTheGeneralStatistics)
{
    parse(kPosSemantic);
    // The concepts have frequencies but no tags, so the missing frequency table below is due to
    // the tags alone.
    auto report = run({posNetwork("net1", {{"a", {}, 3}, {"b", {}, 1}}, {{0, 1}})});
    const std::string text = flatText(readFile(out("pos.txt")));
    EXPECT_NE(text.find("General Statistics Number of concepts 2 Density 0.5"), std::string::npos) << text;
    EXPECT_NE(text.find("No parts of speech were found for any concepts."), std::string::npos);
    for (const char* absent : {"Part of Speech Distribution", "Most frequent parts of speech", "Rank",
                               "centrality for parts of speech", "block model"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_TRUE(report->charts.empty());
    EXPECT_NE(text.find("Produced by VELK"), std::string::npos);
    // The section leaves the indentation where it found it.
    std::ostringstream sink;
    PosIndentProbe probe(sink);
    // Printed once more on a separate stream: the branch without tags leaves early, and it too
    // must undo every indent it made.
    report->printMeasures(probe);
    EXPECT_EQ(probe.level(), 0);

    // Closed without any network: the intersection's empty view.
    parse(kPosSemantic, {"text"});
    // Open followed directly by close, with no append between them, must still write a document.
    run({});
    const std::string none = flatText(readFile(out("pos.txt")));
    EXPECT_NE(none.find("Number of concepts 0"), std::string::npos) << none;
    EXPECT_NE(none.find("No parts of speech were found for any concepts."), std::string::npos);
}

TEST_F(PartOfSpeech, SingleNetworkDocumentWithChartAndRankedTables)
{
    // The limit of two ranks leaves n3, the third noun, out of the frequency table.
    parse(kPosSemantic + "<rankedEntities maxRank='2'/>");
    // Used as a concept id so that one run shows both sides: the HTML page must escape it, while
    // the CSV tables give it back unchanged.
    const std::string markup = "<b>x</b>";
    // Three nouns, one verb and one adjective give the counts 1, 3, 1. Mean 5/3 and deviation
    // sqrt(11/3 - 25/9) = 0.9428; the squared shares sum to 0.36 + 0.04 + 0.04 = 0.44, so the
    // index is (0.44 - 1/3) / (2/3) = 0.16.
    auto report = run({posNetwork(
        "net1",
        {{"n1", {"NN"}, 5}, {"n2", {"NN"}, 4}, {"n3", {"NN"}, 1}, {markup, {"VB"}, 3}, {"j1", {"JJ"}, 2}},
        {{0, 1}, {0, 2}, {0, 3}, {3, 4}})});
    const std::string text = flatText(readFile(out("pos.txt")));
    for (const char* part :
         {"The attribute used to determine concept frequency is: frequency",
          "The attribute used to determine concept part of speech is: pos",
          "Given a semantic network output from Lorvane, this analyzes the parts of speech for concepts.",
          // Text cells longer than their columns are written whole.
          "Part of Speech Distribution Adjective 1 Noun, singular or mass 3 Verb, base form 1",
          "Distribution Statistics Minimum 1 Maximum 3 Mean 1.6667 Stddev 0.9428 Entropy 1.3710 "
          "Herfindahl-Hirshman Index 0.1600",
          "Most frequent parts of speech",
          "The concepts that appeared the most often in the text are listed according to part of speech.",
          "Total degree centrality for parts of speech", "Betweenness centrality for parts of speech"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // The block models are pictures: a text page has none.
    EXPECT_EQ(text.find("block model"), std::string::npos) << text;
    // The search heeds letter case: this is the heading that goes with the chart, not the table
    // title "Part of Speech Distribution", which the text page does have.
    EXPECT_EQ(text.find("Part of speech distribution"), std::string::npos);

    // One chart, on the page only.
    ASSERT_EQ(report->charts.size(), 1u);
    const auto& chart = report->charts[0];
    EXPECT_EQ(chart.parameters.fileName, out("pos") + "-part-of-speech-bar-chart.png");
    EXPECT_EQ(chart.parameters.title, "");
    EXPECT_EQ(chart.parameters.xAxisTitle, "Part of speech");
    EXPECT_EQ(chart.parameters.yAxisTitle, "Number of concepts");
    EXPECT_EQ(chart.parameters.width, 800);
    EXPECT_EQ(chart.parameters.height, 400);
    // The bars are labelled with the descriptions but stand in the order of the tags, jj, nn, vb,
    // and only tags that occur get a bar.
    EXPECT_EQ(chart.dataset.rowKeys,
              (std::vector<std::string>{"Adjective", "Noun, singular or mass", "Verb, base form"}));
    EXPECT_EQ(chart.dataset.values, (std::vector<std::vector<float> >{{1, 3, 1}}));
    const std::string html = readFile(out("pos.html"));
    EXPECT_NE(html.find("Part of speech distribution"), std::string::npos);
    EXPECT_NE(html.find("Herfindahl-Hirshman Index"), std::string::npos);
    EXPECT_EQ(html.find(markup), std::string::npos);
    EXPECT_NE(html.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);
    // Both block-model pictures, on the page only.
    EXPECT_EQ(report->pictures.size(), 2u);

    // Frequencies: at most two concepts per tag; shorter columns padded.
    const std::string table = csvOf(
        [&](velk::utils::OutStream& s) { report->printMostFrequentConceptsTable(report->firstNetwork, s); });
    // After the rank come two cells per tag, concept and frequency, with the tags in table order:
    // j1 for jj, n1 for nn and the markup id for vb.
    EXPECT_EQ(posRow(table, "1"), (std::vector<std::string>{"1", "j1", "2", "n1", "5", markup, "3"}))
        << table;
    // Only the nouns have a second concept. The other tags fill their two cells with blanks, which
    // keeps n2 under n1.
    EXPECT_EQ(posRow(table, "2"), (std::vector<std::string>{"2", "", "", "n2", "4", "", ""})) << table;
    EXPECT_TRUE(posRow(table, "3").empty()) << table;
    EXPECT_EQ(table.find("n3"), std::string::npos);

    // A measure the cache cannot compute leaves the title and paragraph.
    std::ostringstream missing;
    velk::utils::OutStream plain(missing);
    report->printMeasureTable(report->firstNetwork,
                              velk::Measure("noSuchMeasure", report->firstNetwork.getSemanticNetworkId()),
                              "Title X", "Paragraph Y", plain);
    EXPECT_NE(missing.str().find("Title X"), std::string::npos);
    EXPECT_NE(missing.str().find("Paragraph Y"), std::string::npos);
    EXPECT_EQ(missing.str().find("Rank"), std::string::npos) << missing.str();
    // Degree ranks n1 first among the nouns, markup first among the verbs.
    const std::string degree = csvOf([&](velk::utils::OutStream& s) {
        report->printMeasureTable(
            report->firstNetwork,
            velk::Measure("totalDegreeCentrality", report->firstNetwork.getSemanticNetworkId()), "Degree",
            "text", s);
    });
    const std::vector<std::string> first = posRow(degree, "1");
    // One rank cell and two cells for each of three tags. The indices below depend on this layout:
    // 3 and 4 are the noun and its value, 5 is the verb.
    ASSERT_EQ(first.size(), 7u) << degree;
    EXPECT_EQ(first[3], "n1");
    EXPECT_EQ(first[5], markup);
    // n1 takes part in three links and the other nouns in one each, so the comparison holds
    // whatever scaling the measure uses.
    EXPECT_GT(std::stod(first[4]), std::stod(posRow(degree, "2")[4]));
}

// The concepts are built without a frequency, so no such attribute exists. The table is printed
// all the same, with 0 for each concept, and the tie between the nouns a and c comes out in
// concept order.
TEST_F(PartOfSpeech, FrequencyTableWithoutTheAttributeRanksEveryConceptAtZero)
{
    parse(kPosSemantic, {"text"});
    auto report = run({posNetwork("net1", {{"a", {"NN"}}, {"b", {"VB"}}, {"c", {"NN"}}})});
    const std::string table = csvOf(
        [&](velk::utils::OutStream& s) { report->printMostFrequentConceptsTable(report->firstNetwork, s); });
    EXPECT_EQ(posRow(table, "1"), (std::vector<std::string>{"1", "a", "0", "b", "0"})) << table;
    EXPECT_EQ(posRow(table, "2"), (std::vector<std::string>{"2", "c", "0", "", ""})) << table;
}

TEST_F(PartOfSpeech, ComparisonOfTwoNetworksInTextAndTheMultiTableInCsv)
{
    parse(kPosSemantic, {"text", "csv"});
    auto report = run({posNetwork("net1", {{"a", {"NN"}}, {"b", {"VB"}}, {"c", {"JJ"}}}, {{0, 1}}),
                       posNetwork("net2", {{"a", {"NN"}}, {"d", {"NN"}}, {"e", {"RB"}}}, {{0, 1}, {1, 2}})});
    // Two networks plus the intersection and the union.
    ASSERT_EQ(report->measures.size(), 4u);
    const std::string text = flatText(readFile(out("pos.txt")));
    EXPECT_NE(text.find("net1 net2 Percentage Difference Intersect Union"), std::string::npos) << text;
    EXPECT_EQ(text.find("Std Dev"), std::string::npos);

    const std::string table = csvOf([&](velk::utils::OutStream& s) { report->printMeasuresComparison(s); });
    // After the label come the two networks, the percent change, the intersection and the union.
    // Both networks have 3 concepts, only a is in both, and a to e together make 5.
    EXPECT_EQ(posRow(table, "Number of concepts"),
              (std::vector<std::string>{"Number of concepts", "3", "3", "+0%", "1", "5"}))
        << table;
    // net1 has the noun a, net2 has a and d: from 1 to 2 is +100%, with a alone in the
    // intersection and both in the union.
    EXPECT_EQ(posRow(table, "Noun, singular or mass"),
              (std::vector<std::string>{"Noun, singular or mass", "1", "2", "+100%", "1", "2"}));
    EXPECT_EQ(posRow(table, "Adjective"),
              (std::vector<std::string>{"Adjective", "1", "0", "-100%", "0", "1"}));
    // A first value of 0 has no percent change.
    EXPECT_EQ(posRow(table, "Adverb"), (std::vector<std::string>{"Adverb", "0", "1", "N/A", "0", "1"}));
    // A tag gets a row if it occurs in at least one network, as Adverb above does with net2 only;
    // a tag found in none is left out.
    EXPECT_TRUE(posRow(table, "Coordinating conjunction").empty());
    EXPECT_EQ(posRow(table, "Entropy").size(), 6u);
    EXPECT_EQ(posRow(table, "Herfindahl-Hirschman index").size(), 6u);
    // Densities 1/6 and 2/6; intersection a alone.
    const std::vector<std::string> density = posRow(table, "Density");
    ASSERT_EQ(density.size(), 6u);
    EXPECT_NEAR(std::stod(density[1]), 1.0 / 6, 1e-5);
    EXPECT_NEAR(std::stod(density[2]), 2.0 / 6, 1e-5);
    // The change is that of the unrounded densities, from 1/6 to 2/6. Each network has 3 * 2 = 6
    // possible links, with one and two present.
    EXPECT_EQ(density[3], "+100%");

    const std::string csv = readFile(out("pos_partOfSpeech.csv"));
    // The CSV file does not hold the comparison table of the text page but the statistics table,
    // even for two networks. Its header has a blank first cell, which posRow skips, so six titles
    // remain.
    EXPECT_EQ(posRow(csv, "Mean"),
              (std::vector<std::string>{"Mean", "Std Dev", "Min", "Max", "Intersect", "Union"}))
        << csv;
    EXPECT_EQ(posRow(csv, "Number of concepts"),
              (std::vector<std::string>{"Number of concepts", "3", "0", "3", "3", "1", "5"}));
}

TEST_F(PartOfSpeech, MultiNetworkStatisticsUseTheNetworksAppended)
{
    // net2 has two sources: the union counts four, the networks are three.
    parse(kPosSemantic, {"text", "csv"});
    auto report =
        run({posNetwork("net1", {{"a", {"NN"}}, {"b", {"VB"}}}, {}, {"s1"}),
             posNetwork("net2", {{"a", {"NN"}}, {"b", {"VB"}}, {"c", {"JJ"}}}, {}, {"s2", "s3"}),
             posNetwork("net3", {{"a", {"NN"}}, {"c", {"JJ"}}, {"d", {"NN"}}, {"e", {"NN"}}}, {}, {"s4"})});
    ASSERT_EQ(report->measures.size(), 5u);
    // The union counts sources, 1 + 2 + 1, and so must not serve as the divisor for the
    // statistics. The concept counts 2, 3 and 4 sum to 9, which gives the mean 3 over three
    // networks but 2.25 over four.
    EXPECT_EQ(report->unionNetwork.getNumberOfNetworks(), 4);
    const std::string csv = readFile(out("pos_partOfSpeech.csv"));
    // Concepts 2, 3, 4: mean 3, deviation sqrt(2/3); intersection {a},
    // union {a, b, c, d, e}.
    const struct {
        // Expected values by hand, with the deviation taken over the number of networks and not
        // one less: for 2, 3, 4 it is sqrt((1 + 0 + 1) / 3). Tags missing from a network count as
        // 0 there, so vb is 1, 1, 0 and has minimum 0.
        const char* row;
        double mean, deviation, minimum, maximum;
        const char* intersection;
        const char* all;
    } rows[] = {
        {"Number of concepts", 3, std::sqrt(2.0 / 3), 2, 4, "1", "5"},
        // nn 1, 1, 3: mean 5/3, deviation sqrt(11/3 - 25/9).
        {"Noun, singular or mass", 5.0 / 3, std::sqrt(11.0 / 3 - 25.0 / 9), 1, 3, "1", "3"},
        {"Verb, base form", 2.0 / 3, std::sqrt(2.0 / 3 - 4.0 / 9), 0, 1, "0", "1"},
        {"Adjective", 2.0 / 3, std::sqrt(2.0 / 3 - 4.0 / 9), 0, 1, "0", "1"},
    };
    for (const auto& r : rows) {
        const std::vector<std::string> cells = posRow(csv, r.row);
        // Asserted because the cells are indexed up to 6 below: label, mean, deviation, minimum,
        // maximum, intersection, union.
        ASSERT_EQ(cells.size(), 7u) << r.row << "\n" << csv;
        EXPECT_NEAR(std::stod(cells[1]), r.mean, 1e-4) << r.row;
        EXPECT_NEAR(std::stod(cells[2]), r.deviation, 1e-4) << r.row;
        EXPECT_NEAR(std::stod(cells[3]), r.minimum, 1e-6) << r.row;
        EXPECT_NEAR(std::stod(cells[4]), r.maximum, 1e-6) << r.row;
        EXPECT_EQ(cells[5], r.intersection) << r.row;
        EXPECT_EQ(cells[6], r.all) << r.row;
    }
    EXPECT_TRUE(posRow(csv, "Adverb").empty());
    EXPECT_EQ(posRow(csv, "Herfindahl-Hirshman Index").size(), 7u);
    const std::string text = flatText(readFile(out("pos.txt")));
    EXPECT_NE(text.find("net1, net2, net3"), std::string::npos) << text;
    EXPECT_NE(text.find("Mean Std Dev Min Max Intersect Union"), std::string::npos);

    // Eleven networks: the count in the title.
    std::vector<Network> many;
    // The title lists the three names above but gives just the number here, so that it does not
    // grow with the count of networks.
    for (int i = 1; i <= 11; ++i) many.push_back(posNetwork("n" + std::to_string(i), {{"a", {"NN"}}}));
    parse(kPosSemantic, {"text"});
    run(many);
    EXPECT_NE(readFile(out("pos.txt")).find("11 networks"), std::string::npos);
}

TEST_F(PartOfSpeech, FormsUnderSourceAnalysis)
{
    // Lists two sources whatever number of networks the cases below append, so the two numbers can
    // be told apart in what the report does.
    const std::string listed =
        kPosSemantic + "<sourceAnalysis><source id='d1'/><source id='d2'/></sourceAnalysis>";
    const auto network = [](const std::string& id, const std::vector<std::string>& sources) {
        return posNetwork(id, {{"a", {"NN"}}, {"b", {"VB"}}}, {{0, 1}}, sources);
    };
    // The text page takes its form from the number of networks appended: single for one,
    // comparison for two, statistics for three. The last case also has a source, d3, that the
    // script does not list.
    const struct {
        std::vector<Network> networks;
        const char* form;  // a text only that form prints
    } cases[] = {
        {{network("net1", {"d1", "d2"})}, "General Statistics"},
        {{network("net1", {"d1"}), network("net2", {"d2"})}, "Percentage Diff"},
        {{network("net1", {"d1"}), network("net2", {"d2"}), network("net3", {"d3"})}, "Std Dev"},
    };
    for (const auto& c : cases) {
        parse(listed, {"text", "csv"});
        auto report = run(c.networks);
        EXPECT_EQ(report->getSourceAnalysisCount(), 2);
        const std::string text = readFile(out("pos.txt"));
        for (const char* form : {"General Statistics", "Percentage Diff", "Std Dev"})
            EXPECT_EQ(text.find(form) != std::string::npos, std::string(form) == c.form)
                << c.form << " " << form;
        // Two sources: the CSV file is the multi-network table.
        EXPECT_FALSE(posRow(readFile(out("pos_partOfSpeech.csv")), "Mean").empty()) << c.form;
    }
}

TEST_F(PartOfSpeech, CsvOfOneNetworkIsTheConceptByTagGraph)
{
    parse(kPosSemantic, {"csv"});
    const std::string comma = "a, b";
    run({posNetwork("net1", {{"x", {"NN"}}, {comma, {"VB_NN"}}, {"z", {"xyz"}}}, {{0, 1}})});
    // Python's csv module serves as an independent reader. For each row the script prints the
    // concept and the heads of the columns whose cell is neither blank nor 0.
    const std::string cells = test_support::runPython(
        "import csv, sys\nrows = list(csv.reader(open(sys.argv[1], newline='')))\n"
        "head = rows[0]\nprint(len(rows), len(head), repr(head[1]), repr(head[-1]))\n"
        "for row in rows[1:]:\n"
        "    print(repr(row[0]), [head[k] for k in range(1, len(row)) if row[k].strip() not in ('', '0')])\n",
        {out("pos_partOfSpeech.csv")});
    // Four lines are the header and three concepts; 37 columns are the concept id and the 36 tags,
    // from cc to wrb.
    EXPECT_NE(cells.find("4 37 'cc' 'wrb'"), std::string::npos) << cells;
    EXPECT_NE(cells.find("'x' ['nn']"), std::string::npos) << cells;
    // The tags come out in column order although the node has VB_NN, and the comma in the id has
    // not split the row.
    EXPECT_NE(cells.find("'a, b' ['nn', 'vb']"), std::string::npos) << cells;
    // The concept with an unknown tag keeps its row, with no cell set.
    EXPECT_NE(cells.find("'z' []"), std::string::npos) << cells;

    // A concept id holding a comma and double quotes is quoted with its
    // quotes doubled, and the file reads back: by Python's csv and by the
    // engine's delimited-text reader.
    parse(kPosSemantic, {"csv"});
    const std::string quoted = "a,\"b\"";
    run({posNetwork("net1", {{quoted, {"NN"}}, {"y", {"VB"}}})});
    const std::string file = out("pos_partOfSpeech.csv");
    const std::string back = test_support::runPython(
        "import csv, sys\nrows = list(csv.reader(open(sys.argv[1], newline='')))\n"
        "for row in rows[1:]:\n"
        "    print(repr(row[0]), [rows[0][k] for k in range(1, len(row)) if row[k].strip() not in ('', '0')])\n",
        {file});
    EXPECT_EQ(back, "'a,\"b\"' ['nn']\n'y' ['vb']\n");
    // Looks at the raw bytes as well, because a reader that forgives bad quoting could hide a
    // mistake in the writing.
    EXPECT_NE(readFile(file).find("\"a,\"\"b\"\"\","), std::string::npos) << readFile(file);
    CGraphParserCSV<PosGraph> reader;
    reader.rowLabelMode = 1;
    // With both modes at 1 the reader takes the concept ids and the tags as labels and not as
    // data, so the graph read back is 2 x 36 without the header line and the first column.
    reader.columnLabelMode = 1;
    PosGraph graph;
    std::ifstream in(file);
    reader.read(in, graph);
    EXPECT_EQ(reader.rowLabels, (std::vector<std::string>{quoted, "y"}));
    ASSERT_EQ(graph.rows(), 2);
    ASSERT_EQ(graph.cols(), 36);
    // Never opened: the tag table and its index are already there after construction, and this one
    // serves only to translate a tag into its column.
    CReportPartOfSpeech probe(catalogue, *script);
    EXPECT_EQ(graph.getEdgeValue(0, probe.indices.at("nn")), 1.0f);
    EXPECT_EQ(graph.getEdgeValue(1, probe.indices.at("vb")), 1.0f);
}

TEST_F(PartOfSpeech, OutputNetworksOfTheViewsAndTheUnion)
{
    parse(kPosSemantic + "<returnPartsOfSpeechNetwork/>", {"dynetml"});
    auto report = run({posNetwork("net1", {{"a", {"NN"}}}), posNetwork("net2", {{"b", {"VB"}}})});
    // One network per view, in the order appended, with the union last; the intersection is not
    // returned.
    ASSERT_EQ(report->outputNetworks.size(), 3u);
    EXPECT_EQ(report->outputNetworks[0].id, "net1");
    EXPECT_EQ(report->outputNetworks[1].id, "net2");
    EXPECT_EQ(report->outputNetworks[2].id, "Union Semantic Network");
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(report->outputNetworks[i].getNodeSet(kPosNodes, true)->nodeIds.size(), 36u);
    parse(kPosSemantic, {"dynetml"});
    // The option decides only whether the tag node set and graphs are added. Without it the view
    // of the single network is still returned, and with one network there is no union.
    EXPECT_EQ(run({posNetwork("net1", {{"a", {"NN"}}})})->outputNetworks.size(), 1u);
}

TEST_F(PartOfSpeech, CatalogueEntryAndFactory)
{
    const auto entry = catalogue.getReport("partOfSpeech", true);
    EXPECT_FALSE(entry->name.empty());
    EXPECT_FALSE(entry->description.empty());
    // A large-scale report is fed one network at a time, which is the open, append, close sequence
    // that run follows.
    EXPECT_TRUE(entry->isLargeScale);
    // Both flags are off although the report prints comparisons and statistics over many networks:
    // it chooses the form itself from the networks it was given.
    EXPECT_FALSE(entry->hasComparisonFormat);
    EXPECT_FALSE(entry->hasMultiFormat);
    EXPECT_TRUE(entry->measures.empty());
    parse(kPosSemantic, {"text"});
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    // The id is given in capitals to show that the factory ignores letter case; the report still
    // gives its name in the catalogue's spelling.
    std::unique_ptr<CReport> report(factory.create("PARTOFSPEECH"));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->getReportName(), "partOfSpeech");
    // The cast tells this class from a general report that merely carries the right name.
    EXPECT_NE(dynamic_cast<CReportPartOfSpeech*>(report.get()), nullptr);
}

}  // namespace
