// The "every report id" check: each identifier the report factory can
// create a report for runs through velk with allMeasures over the
// organisation example (both snapshots, conformed by union) and ends with
// status 0. With VELK_EVERY_REPORT_PAGES_DIR set (the CTest step
// every_report_id_pages_write) each run works in a subfolder of that folder
// named after the identifier, which the browser step then opens.
//
// The formats table of the report factory against what each identifier
// writes, asked for every format on inputs that suit it: the organisation
// example, or text networks, a citation, blog, video, social-media or
// topic-group network for the reports of such data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "topic_group_network.h"
#include "velk/reports/framework/report_factory.h"

namespace {

using namespace report_run;

// The identifiers whose row of the factory table makes a report.
std::vector<std::string> creatableIds()
{
    std::vector<std::string> ids;
    for (const auto* entry = velk::ReportFactory::entriesBegin(); entry != velk::ReportFactory::entriesEnd(); ++entry)
        if (entry->make != nullptr) ids.push_back(entry->id);
    return ids;
}

// What a report needs besides its formats: k-centrality takes its input
// graph and radii, the critical sets their graph and objective, the core
// network its graphs, the influence network is built from the agents, the
// ego networks are cut around one agent, the local patterns are searched
// around one agent and over its graph, the shortest path takes its two end
// nodes, the triad census its graph, the sub-group report its input graph
// and algorithms, the trails report its trail over the agents' graph.
std::string parameters(const std::string& id)
{
    if (id == "criticalSets")
        return "<parameters><graph id=\"communication\"/><algorithm type=\"fragmentation\" criticalSetSize=\"2\" "
               "iterations=\"5\"/></parameters>";
    if (id == "coreNetwork") return "<parameters><matrix id=\"communication\"/></parameters>";
    // The shortest path runs between two agents of both snapshots.
    if (id == "shortestPath")
        return "<parameters><source nodesetId=\"agent\" id=\"alice\"/><target nodesetId=\"agent\" id=\"priya\"/>"
               "<nodeset type=\"agent\"/></parameters>";
    if (id == "trails")
        return "<parameters><egos id=\"agent\"/><states id=\"agent\"/><trail id=\"walk\" stateGraphId=\"communication\" "
               "dimension=\"1\" restartInterval=\"0\"/></parameters>";
    if (id == "triadCensus") return "<parameters><matrix id=\"communication\"/></parameters>";
    if (id == "influenceNetwork") return "<parameters><createInfluenceNetwork/></parameters>";
    // The ego network of one agent in both snapshots.
    if (id == "egonet") return "<parameters><ego nodesetId=\"agent\" id=\"alice\"/></parameters>";
    // The local patterns around one agent and over the communication graph.
    if (id == "localPatterns")
        return "<parameters><graph id=\"communication\"/><patterns><clique/><hiddenClique/><cluster/><cycle/>"
               "<checkerboard/><star/><ballAndChain/><minimumSpanningTree/></patterns><findPatternsForEgos>"
               "<ego id=\"alice\"/></findPatternsForEgos><findEgosWithPattern/><returnPatternNetworks/></parameters>";
    if (id == "k-centrality")
        return "<parameters><input><matrix id=\"communication\"/></input><radiusValues><radius value=\"1\"/>"
               "<radius value=\"2\"/></radiusValues></parameters>";
    // Belief propagation names its belief nodes and interaction node sets;
    // the example holds no beliefs, so nothing is propagated.
    if (id == "beliefPropagation")
        return "<parameters><beliefNodes/><friedkin alpha=\"0.5\"><interactions><nodeset type=\"agent\" "
               "id=\"agent\"/></interactions></friedkin></parameters>";
    // The sub-group report groups the agents of one graph.
    if (id == "subGroup")
        return "<parameters><input><matrix id=\"communication\"/></input><louvain/><components/>"
               "<groupMembership/></parameters>";
    // The impact report removes one agent of both snapshots; the
    // missing-links report predicts links of the communication graph.
    if (id == "immediateImpact")
        return "<parameters><changeAnalysis><removeNode nodesetId=\"agent\" id=\"alice\"/></changeAnalysis>"
               "</parameters>";
    // The topic-group report reads the topic groups that the topic-group
    // engine writes into a network: a topic-group node set with its topic
    // group x agent graph. The example has none (its organizations are
    // linked the other way, agent x organization).
    if (id == "topicGroup")
        return "<parameters><topicGroup nodesetId=\"organization\"/><agentNodeset id=\"agent\" type=\"agent\"/>"
               "</parameters>";
    if (id == "missingLinks")
        return "<parameters><graph id=\"communication\"/><detectionSection/><algorithms><heidarianBalance/>"
               "<popularity/></algorithms></parameters>";
    // The distribution fit takes one node-level measure on one graph; the
    // monitoring report follows the density over the two snapshots with the
    // first as the in-control network.
    if (id == "statisticalDistribution")
        return "<parameters><measure id=\"totalDegreeCentrality\"/><graph id=\"communication\"/><distributions>"
               "<normal/><gamma/></distributions></parameters>";
    if (id == "statisticalNetworkMonitoring")
        return "<parameters><measures><measure id=\"density\"/></measures><matrix id=\"communication\"/>"
               "<shewhart riskLevel=\"0.05\" numberOfControlNetworks=\"1\"/></parameters>";
    // The geospatial assessment places the agents by the example's location
    // graph; its locations have no coordinates, so no distances are known.
    if (id == "geospatialAssessment")
        return "<parameters><locationNodeset type=\"location\" id=\"location\"/><graphs><graph id=\"basedAt\"/>"
               "</graphs></parameters>";
    // The spatial patterns of the agents placed by the example's location
    // graph: no coordinates and no "income", so no statistics. The tactical
    // insight report needs no parameters (with two snapshots it prints that
    // it needs three).
    if (id == "spatialPatterns")
        return "<parameters><locationNodeset type=\"location\" id=\"location\"/><targetNodeset type=\"agent\" "
               "id=\"agent\"/><agentLocationGraph id=\"basedAt\"/><targetAttribute id=\"income\"/></parameters>";
    // QAP: the communication of the first snapshot against that of every
    // other one; the optimizer searches communication graphs of the same
    // density.
    if (id == "qap")
        return "<parameters><graphType rowNodesetId=\"agent\" colNodesetId=\"agent\"/><dependent><extractFrom>"
               "<metaMatrix id=\"harbor_2025\"/></extractFrom><extract><matrix id=\"communication\" "
               "transform=\"NONE\"/></extract></dependent><independent><extractFrom><eachMetaMatrix/></extractFrom>"
               "<extract><matrix id=\"communication\" transform=\"NONE\"/></extract></independent><doCorrelation/>"
               "<doYPermutationRegression/><numberOfPermutations>20</numberOfPermutations></parameters>";
    // The socio-cultural map fits the communication graph once per grid cell.
    if (id == "socioCulturalMaps")
        return "<parameters><input modelType=\"Levine\" frequencyGraphId=\"communication\" dimensions=\"2\" "
               "minkowskiPowerValues=\"2\" attenuationValues=\"1\" cellRepetitions=\"1\" randomSeed=\"1\"/>"
               "</parameters>";
    if (id == "optimizer")
        return "<parameters><method type=\"monteCarlo\"><numExperiments>5</numExperiments></method><variables>"
               "<matrix id=\"communication\"/></variables><objective><measures><measure id=\"density\"><input>"
               "<matrix id=\"communication\"/></input><value>max</value></measure></measures></objective>"
               "</parameters>";
    // The public-health report splits the agents by an attribute the
    // example does not hold, so it prints the department alone.
    if (id == "publicHealth") return "<parameters><partitionAttribute id=\"division\"/></parameters>";
    return "";
}

class EveryReportId : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryReportId, RunsOverTheOrganisationExample)
{
    const std::string id = GetParam();
    // Reports that cannot run on the example by design end with status 8
    // and are left out of the browser step.
    const bool runs = id != "topicGroup";
    // The public-health contents link to the survey tables and the silo
    // analysis also where the network has neither (the example has no survey
    // graphs and no partition attribute), so its page is opened by its own
    // run's browser step (public_health_run_pages) instead.
    const bool linksComplete = id != "publicHealth";
    ReportRun run("velk_every_report");
    if (runs && linksComplete) run.keepInFolderOf("VELK_EVERY_REPORT_PAGES_DIR", id);
    for (const char* snapshot : {"harbor_2025", "harbor_2026"})
        run.write(std::string(snapshot) + ".xml",
                  readFile(fs::path(VELK_SOURCE_DIR) / "examples/organisation" / (std::string(snapshot) + ".xml")));
    const std::string report = "<report id=\"" + xmlAttribute(id) +
                               "\" filename=\"report\"><formats><format>html</format></formats>" +
                               parameters(id) + "</report>";
    const int status = run.velk({"harbor_2025", "harbor_2026"}, "<measures allMeasures=\"true\"/>", report, "union");
    // Nothing in velk supplies the trail meta-network that "trails" reads at
    // its close (only the Java host's subclass builds one), so its run ends
    // with the documented failure.
    if (id == "trails") {
        EXPECT_EQ(status, 8) << run.console;
        EXPECT_NE(run.console.find("The trails report needs a trail network from a Java host; velk cannot build one."),
                  std::string::npos)
            << run.console;
        // A report that fails writes none of its pages.
        for (const auto& entry : fs::directory_iterator(run.path)) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(name.rfind("report", 0) == 0 && name.size() > 5 &&
                         (name.compare(name.size() - 5, 5, ".html") == 0 ||
                          name.compare(name.size() - 4, 4, ".txt") == 0))
                << name << " is a page of the failed report";
        }
        return;
    }
    // The example has no topic groups, so "topicGroup" ends with status 8.
    if (!runs) {
        EXPECT_EQ(status, 8) << run.console;
        EXPECT_TRUE(contains(run.console, "does not contain the graph")) << run.console;
        return;
    }
    ASSERT_EQ(status, 0) << run.console;
    EXPECT_TRUE(run.exists("report.html")) << run.console;
    if (linksComplete)
        run.checkPages();
    else
        run.checkPages({"#"});
}

INSTANTIATE_TEST_SUITE_P(Creatable, EveryReportId, ::testing::ValuesIn(creatableIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (const char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// ---------------------------------------------------------------------------
// The formats table

// Two text networks as the text reports read them: concepts with their
// frequencies and parts of speech, the semantic network from the first
// concept to the others, an author who uses every concept, the texts the
// concepts occur in, and one source with its text statistics.
std::string textNetwork(const std::string& id, const std::vector<std::string>& concepts)
{
    NodeClass conceptClass{"knowledge", concepts, "Concept"};
    NodeAttribute frequency{"frequency", "number"};
    NodeAttribute distinct{"frequency_distinct", "number"};
    NodeAttribute pos{"pos", "text"};
    std::vector<std::pair<std::string, std::string> > links;
    std::vector<std::pair<std::string, std::string> > authorship;
    std::vector<std::pair<std::string, std::string> > occurrences;
    const std::vector<std::string> texts = {id + "-a", id + "-b"};
    for (std::size_t i = 0; i < concepts.size(); ++i) {
        frequency.values.push_back({concepts[i], {std::to_string(concepts.size() - i)}});
        distinct.values.push_back({concepts[i], {"1"}});
        pos.values.push_back({concepts[i], {i % 2 == 0 ? "NN" : "VB"}});
        if (i > 0) links.emplace_back(concepts[0], concepts[i]);
        authorship.emplace_back(concepts[i], "writer-" + id);
        occurrences.emplace_back(concepts[i], texts[i % 2]);
    }
    conceptClass.attributes = {frequency, distinct, pos};
    NetworkExtras extras;
    extras.sources = {id + ".txt"};
    extras.sourceProperties[id + ".txt"] = {{"Number of Words", "number", "120"},
                                            {"Number of Sentences", "number", "8"},
                                            {"Number of Characters", "number", "640"},
                                            {"Number of Clauses", "number", "11"},
                                            {"Average Words per Sentence", "number", "15"},
                                            {"Language", "text", "English"},
                                            {"Stemming", "text", "off"}};
    return dynetmlXml(id, {conceptClass, {"agent", {"writer-" + id}, "Author"}, {"resource", texts, "Text"}},
                      {{"Semantic Network", "Concept", "Concept", links},
                       {"Concept x Author", "Concept", "Author", authorship},
                       {"Concept x Text", "Concept", "Text", occurrences}},
                      extras);
}

// Articles with their authors, topics, venues and citations.
std::string citationNetwork()
{
    NodeClass articles{"task", {"a1", "a2", "a3"}, "Article"};
    articles.attributes = {{"Date", "text", true, {{"a1", {"2001"}}, {"a2", {"1999"}}, {"a3", {"2002"}}}}};
    NodeClass venues{"location", {"J1", "C1"}, "Publication Venue"};
    venues.attributes = {{"Type", "categoryText", true, {{"J1", {"journal"}}, {"C1", {"conference"}}}}};
    return dynetmlXml(
        "citnet", {articles, {"agent", {"ann", "bob"}, "Author"}, {"knowledge", {"graphs"}, "Topic"}, venues},
        {{"Article x Author", "Article", "Author", {{"a1", "ann"}, {"a2", "bob"}, {"a3", "ann"}}},
         {"Article x Topic", "Article", "Topic", {{"a1", "graphs"}, {"a3", "graphs"}}},
         {"Article x Publication Venue",
          "Article",
          "Publication Venue",
          {{"a1", "J1"}, {"a2", "C1"}, {"a3", "J1"}}},
         {"Article x Article", "Article", "Article", {{"a3", "a1"}, {"a3", "a2"}}}});
}

// Bloggers, two blog sites and their posts.
std::string blogNetwork()
{
    NodeClass posts{"event", {"p1", "p2", "p3"}, "Post"};
    posts.attributes = {
        {"language", "text", true, {{"p1", {"en"}}, {"p2", {"fr"}}, {"p3", {"en"}}}},
        {"date", "date", true, {{"p1", {"2014-03-01"}}, {"p2", {"2015-01-01"}}, {"p3", {"2016-02-02"}}}}};
    return dynetmlXml(
        "blognet",
        {{"agent", {"alice", "bob"}, "Blogger"}, {"organization", {"SiteA", "SiteB"}, "BlogSite"}, posts},
        {{"Post x BlogSite", "Post", "BlogSite", {{"p1", "SiteA"}, {"p2", "SiteA"}, {"p3", "SiteB"}}},
         {"Blogger x BlogSite", "Blogger", "BlogSite", {{"alice", "SiteA"}, {"bob", "SiteB"}}},
         {"Blogger x Post", "Blogger", "Post", {{"alice", "p1"}, {"bob", "p2"}, {"alice", "p3"}}}});
}

// Tweeters, their tweets, one retweeted twice, and mentions.
std::string socialMediaNetwork()
{
    return dynetmlXml("tweets",
                      {{"agent", {"alice", "bob", "carol"}, "Agent"},
                       {"event", {"t0", "t1", "r0", "r1"}, "Tweet"},
                       {"knowledge", {"#news"}, "Hashtag"}},
                      {{"Agent x Tweet - Sender",
                        "Agent",
                        "Tweet",
                        {{"alice", "t0"}, {"bob", "t1"}, {"bob", "r0"}, {"carol", "r1"}}},
                       {"Tweet x Tweet - Retweeted-By", "Tweet", "Tweet", {{"t0", "r0"}, {"t0", "r1"}}},
                       {"Tweet x Agent - Mentions", "Tweet", "Agent", {{"t1", "alice"}, {"r1", "bob"}}},
                       {"Tweet x Hashtag", "Tweet", "Hashtag", {{"t0", "#news"}, {"r0", "#news"}}}});
}

const char* const kSemanticAnalysis =
    "<semanticAnalysis><conceptNodeset type=\"knowledge\" id=\"Concept\"/><authorNodeset type=\"agent\" "
    "id=\"Author\"/><semanticSharedDocumentGraph id=\"Semantic Network\"/>"
    "<conceptByAuthorGraph id=\"Concept x Author\"/></semanticAnalysis>";

// The inputs of a report's runs and how its runs end (trails fails at its
// close: it needs a trail network that only a Java host builds).
struct FormatInputs {
    std::vector<std::pair<std::string, std::string> > files;  // name, content
    std::vector<std::string> networks;
    std::string conform;
    std::string parameters;
    int status = 0;
    // The whole report element for the formats, when the id's own is not
    // built from `parameters`.
    std::function<std::string(const std::string&)> element;
};

FormatInputs formatInputs(const std::string& id)
{
    FormatInputs in;
    const auto text = [&](const std::string& parameters) {
        in.files = {{"t1.xml", textNetwork("t1", {"ship", "harbor", "storm", "wave"})},
                    {"t2.xml", textNetwork("t2", {"ship", "storm", "tide"})}};
        in.networks = {"t1", "t2"};
        in.parameters = "<parameters>" + parameters + "</parameters>";
    };
    if (id == "contentAnalysis" || id == "partOfSpeech") {
        text(kSemanticAnalysis);
    } else if (id == "communicativePower") {
        text(std::string(kSemanticAnalysis) + "<tailMethod method=\"percentile\" value=\"25\"/>");
    } else if (id == "semanticNetwork") {
        text("<semanticAnalysis><conceptNodeset type=\"knowledge\" id=\"Concept\"/>"
             "<semanticSharedDocumentGraph id=\"Semantic Network\"/></semanticAnalysis>"
             "<centralGraphs><centralGraph value=\"50\"/></centralGraphs><computeHammingDistances/>");
    } else if (id == "topicAnalysis") {
        text("<lsa numberOfTopics=\"2\"/>");
    } else if (id == "citation") {
        in.files = {{"citnet.xml", citationNetwork()}};
        in.networks = {"citnet"};
    } else if (id == "blog") {
        in.files = {{"blognet.xml", blogNetwork()}};
        in.networks = {"blognet"};
        in.parameters =
            "<parameters><blogsites><site id=\"SiteA\"/><site id=\"SiteB\"/></blogsites></parameters>";
    } else if (id == "youtube") {
        in.files = {{"videos.xml", readFile(fs::path(VELK_TESTDATA_DIR) / "youtube" / "videos.xml")}};
        in.networks = {"videos"};
    } else if (id == "twitter") {
        in.files = {{"tweets.xml", socialMediaNetwork()}};
        in.networks = {"tweets"};
    } else if (id == "topicGroup") {
        in.files = {{"groups.xml", ""}};
        in.networks = {"groups"};
        in.element = [](const std::string& formats) {
            std::string element = topic_group_network::tgrReportXml("topicGroup", formats);
            const std::string from = "filename=\"tg\"";
            return element.replace(element.find(from), from.size(), "filename=\"report\"");
        };
    } else {
        for (const char* snapshot : {"harbor_2025", "harbor_2026"})
            in.files.emplace_back(std::string(snapshot) + ".xml",
                                  readFile(fs::path(VELK_SOURCE_DIR) / "examples/organisation" /
                                           (std::string(snapshot) + ".xml")));
        in.networks = {"harbor_2025", "harbor_2026"};
        in.conform = "union";
        in.parameters = parameters(id);
        if (id == "trails") in.status = 8;
    }
    return in;
}

// The parameters of a run that leaves out a format the table says some runs
// write; a format absent here (the CSV of the measures a report is asked
// for) is left out by a run without measures.
std::string parametersWithout(const std::string& id, kvr::EFileType format)
{
    if (id == "semanticNetwork" && format == kvr::DYNETML)
        return std::string(
                   "<parameters><semanticAnalysis><conceptNodeset type=\"knowledge\" id=\"Concept\"/>") +
               "<semanticSharedDocumentGraph id=\"Semantic Network\"/></semanticAnalysis></parameters>";
    return "";
}

// The formats of the files a run wrote besides its inputs, by their
// extensions and, for ".xml", their content: a DyNetML network, or the
// report's XML document, which counts only when it holds more than its
// empty element. Unknown files are listed in `unknown`.
std::set<kvr::EFileType> writtenFormats(const fs::path& folder, const std::set<std::string>& inputs,
                                        std::vector<std::string>& unknown)
{
    std::set<kvr::EFileType> formats;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;  // the page assets' folders
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (inputs.count(name) != 0 || name == "script.xml" || name == "velk_log.txt") continue;
        if (extension == ".html")
            formats.insert(kvr::HTML);
        else if (extension == ".txt")
            formats.insert(kvr::TEXT);
        else if (extension == ".csv")
            formats.insert(kvr::CSV);
        else if (extension == ".json")
            formats.insert(kvr::JSON);
        else if (extension == ".xml") {
            const std::string content = readFile(entry.path());
            if (contains(content, "<DynamicNetwork") || contains(content, "<DynamicMetaNetwork"))
                formats.insert(kvr::DYNETML);
            else if (std::count(content.begin(), content.end(), '<') > 2)
                formats.insert(kvr::XML);
        } else if (extension != ".js" && extension != ".css" && extension != ".png") {
            unknown.push_back(name);
        }
    }
    return formats;
}

std::string formatWords(const std::set<kvr::EFileType>& formats)
{
    std::string words;
    for (const kvr::EFileType format : velk::ReportFactory::reportFormats())
        if (formats.count(format) != 0)
            words += (words.empty() ? "" : " ") + kvr::filename::formatWord(format);
    return words;
}

class ReportFormats : public ::testing::TestWithParam<std::string> {};

// Asked for every format with measures (allMeasures and two by id), a
// report writes the formats the table gives it and says of each other one
// that it writes none; without measures, and with parameters that ask for
// no such file, it leaves out the formats the table writes only for some
// runs and says which; the status stays what the run's other outputs make
// it. The formats it writes on every run, "html, text and csv", end the
// line of a format it does not write.
TEST_P(ReportFormats, TheTableSaysWhatEachReportWrites)
{
    const std::string id = GetParam();
    const velk::ReportFactory::Formats* table = velk::ReportFactory::findFormats(id);
    ASSERT_NE(table, nullptr) << id << " has no row in the formats table";
    const FormatInputs in = formatInputs(id);
    const std::set<kvr::EFileType> always(table->written.begin(), table->written.end());
    std::set<kvr::EFileType> conditional;
    for (const auto& each : table->conditional) conditional.insert(each.format);

    std::string formats;
    for (const kvr::EFileType format : velk::ReportFactory::reportFormats())
        formats += "<format>" + kvr::filename::formatWord(format) + "</format>";
    struct Variant {
        std::string name;
        std::string measures;
        std::string parameters;
        std::set<kvr::EFileType> expected;
        std::set<kvr::EFileType> unsaid;  // left out with the table's sentence
    };
    std::vector<Variant> variants;
    std::set<kvr::EFileType> everything = always;
    everything.insert(conditional.begin(), conditional.end());
    variants.push_back({"asked",
                        "<measures allMeasures=\"true\"><measure id=\"density\"/><measure "
                        "id=\"totalDegreeCentrality\"/></measures>",
                        in.parameters,
                        everything,
                        {}});
    Variant none{"without measures", "", in.parameters, always, {}};
    for (const kvr::EFileType format : conditional) {
        const std::string other = parametersWithout(id, format);
        if (other.empty()) {
            none.unsaid.insert(format);
            continue;
        }
        none.expected.insert(format);
        std::set<kvr::EFileType> expected = everything;
        expected.erase(format);
        variants.push_back({"other parameters",
                            "<measures allMeasures=\"true\"><measure id=\"density\"/></measures>",
                            other,
                            expected,
                            {format}});
    }
    variants.push_back(none);

    std::vector<std::unique_ptr<ReportRun> > runs;
    std::vector<test_support::ProcessSpec> specs;
    for (const Variant& variant : variants) {
        runs.push_back(std::make_unique<ReportRun>("velk_report_formats"));
        ReportRun& run = *runs.back();
        for (const auto& [name, content] : in.files) {
            if (id == "topicGroup")
                topic_group_network::tgrWriteNetwork((run.path / name).string());
            else
                run.write(name, content);
        }
        const std::string report = in.element ? in.element(formats)
                                              : "<report id=\"" + xmlAttribute(id) +
                                                    "\" filename=\"report\"><formats>" + formats +
                                                    "</formats>" + variant.parameters + "</report>";
        run.write("script.xml", ReportRun::script(in.networks, variant.measures, report, in.conform));
        specs.push_back({VELK_EXECUTABLE,
                         {"-m", catalogue(), "-s", "script.xml", "-l", "velk_log.txt"},
                         run.path.string()});
    }
    const std::vector<test_support::ProcessRun> results = test_support::runProcesses(specs, 2);
    std::set<std::string> inputs;
    for (const auto& file : in.files) inputs.insert(file.first);
    for (std::size_t v = 0; v < variants.size(); ++v) {
        const Variant& variant = variants[v];
        const test_support::ProcessRun& result = results[v];
        SCOPED_TRACE(variant.name);
        EXPECT_EQ(result.status, in.status) << result.output << result.errors;
        std::vector<std::string> unknown;
        const std::set<kvr::EFileType> written = writtenFormats(runs[v]->path, inputs, unknown);
        // A report that fails (trails, whose trail network only a Java host
        // builds) writes none of its files.
        EXPECT_EQ(formatWords(written), in.status == 0 ? formatWords(variant.expected) : "") << result.output;
        EXPECT_TRUE(unknown.empty()) << "files of no known format: " << ::testing::PrintToString(unknown);
        // One line per format the run did not write, and none for the
        // report's XML document, which every report writes.
        std::string writtenText;
        for (std::size_t i = 0; i < table->written.size(); ++i)
            writtenText += (i == 0                           ? ""
                            : i + 1 == table->written.size() ? " and "
                                                             : ", ") +
                           kvr::filename::formatWord(table->written[i]);
        for (const kvr::EFileType format : velk::ReportFactory::reportFormats()) {
            const std::string head = id + " (report): " + kvr::filename::formatWord(format) + ": ";
            std::string said;
            for (const std::string& line : result.lines())
                if (line.rfind(head, 0) == 0) said = line.substr(head.size());
            // A report that fails (trails) is named as failed, and keeps the
            // lines of the formats it never writes; one it writes for some
            // parameters might have been written, and is not said.
            const bool failed = in.status != 0;
            if (variant.unsaid.count(format) != 0 && !failed)
                EXPECT_EQ(said, table->condition(format)->unlessWritten) << head;
            else if (variant.expected.count(format) != 0 || format == kvr::XML || (failed && table->writes(format)))
                EXPECT_EQ(said, "") << head;
            else
                EXPECT_EQ(said, "this report writes no " + kvr::filename::formatWord(format) +
                                    " file; it writes " + writtenText)
                    << head;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Creatable, ReportFormats, ::testing::ValuesIn(creatableIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (const char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });


// The manual prints the same table (docs/reports.md, between its "report
// formats" markers): a row per report class, in the table's order, with
// the formats every run writes, the formats written only for some
// parameters, and the line a run prints when such a file was not written.
// A change to the table that the page does not follow fails here.
std::string reportsPage()
{
    std::ifstream in(std::string(VELK_SOURCE_DIR) + "/docs/reports.md");
    std::stringstream page;
    page << in.rdbuf();
    return page.str();
}

TEST(ReportFormatsPage, ThePageHoldsTheTable)
{
    const std::string text = reportsPage();
    ASSERT_FALSE(text.empty()) << "docs/reports.md cannot be read";
    const std::string begin = "<!-- report formats: begin -->", end = "<!-- report formats: end -->";
    const std::size_t from = text.find(begin), to = text.find(end);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << "the page has no markers";
    std::istringstream lines(text.substr(from, to - from));
    // Each row: | `id` | aliases | formats written | conditions |
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream cellStream(line.substr(1));
        for (std::string cell; std::getline(cellStream, cell, '|');) {
            const std::size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        }
        ASSERT_GE(cells.size(), 4u) << line;
        rows.push_back(cells);
    }
    const std::vector<velk::ReportFactory::Formats>& table = velk::ReportFactory::formatsTable();
    ASSERT_EQ(rows.size(), table.size()) << "one row per report class";
    const std::regex word("^(html|text|csv|json|dynetml|xml)\\b");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const velk::ReportFactory::Formats& formats = table[i];
        const std::vector<std::string>& row = rows[i];
        SCOPED_TRACE(row[0]);
        // The row names the class by an id the factory maps to it.
        const std::string id = row[0].substr(1, row[0].find('`', 1) - 1);
        EXPECT_EQ(velk::ReportFactory::canonicalReportName(id), formats.reportName);
        // The formats of every run, before any remark in brackets.
        std::string written = row[2].substr(0, row[2].find(" ("));
        std::string expected;
        for (const kvr::EFileType format : formats.written)
            expected += (expected.empty() ? "" : ", ") + kvr::filename::formatWord(format);
        EXPECT_EQ(written, expected);
        // Each condition starts with its format and quotes the run's line.
        if (formats.conditional.empty()) {
            EXPECT_EQ(row[3], "—");
            continue;
        }
        ASSERT_EQ(formats.conditional.size(), 1u) << "the page gives one condition a row";
        std::smatch found;
        ASSERT_TRUE(std::regex_search(row[3], found, word)) << row[3];
        EXPECT_EQ(found[1].str(), kvr::filename::formatWord(formats.conditional[0].format));
        EXPECT_NE(row[3].find("\"" + std::string(formats.conditional[0].unlessWritten) + "\""), std::string::npos)
            << "the row quotes: " << formats.conditional[0].unlessWritten;
    }
}

// Each report's entry on the page ("#### `id`: Title" and the text up to
// the next heading) says "CSV: none" exactly when the table gives the report
// no csv file, on every run or on some.
TEST(ReportFormatsPage, EachEntrySaysWhetherTheReportWritesCsv)
{
    const std::string text = reportsPage();
    ASSERT_FALSE(text.empty()) << "docs/reports.md cannot be read";
    std::map<std::string, std::string> entries;  // report name -> entry text
    std::istringstream lines(text);
    std::string* entry = nullptr;
    const std::regex heading("^#### ([^:]*):");
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_search(line, found, heading)) {
            const std::string ids = found[1].str();
            const std::size_t a = ids.find('`'), b = ids.find('`', a + 1);
            entry = a == std::string::npos || b == std::string::npos
                        ? nullptr
                        : &entries[velk::ReportFactory::canonicalReportName(ids.substr(a + 1, b - a - 1))];
        } else if (line.rfind('#', 0) == 0) {
            entry = nullptr;
        } else if (entry != nullptr) {
            *entry += line + "\n";
        }
    }
    for (const velk::ReportFactory::Formats& formats : velk::ReportFactory::formatsTable()) {
        SCOPED_TRACE(formats.reportName);
        const auto found = entries.find(formats.reportName);
        ASSERT_NE(found, entries.end()) << "the page has no entry for the report";
        const std::string flat = std::regex_replace(found->second, std::regex("\\s+"), " ");
        EXPECT_EQ(flat.find("CSV: none") == std::string::npos, formats.writes(kvr::CSV)) << flat;
    }
}

}  // namespace
