// The catalogue the suite ships must stay true to the computers: every id a
// computer stores a value under has exactly one entry (in the "measures"
// section for the main computer, in the report entry of the computer that
// serves it otherwise), no entry names an id that nothing serves, and the
// scheduling flags sit on exactly the measures they describe.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "velk/measures/measure_ids.h"
#include "velk/measures/measure_script.h"
#include "velk/measures/measure_strings.h"
#include "xml_test_support.h"

namespace ids = velk::measure_ids;

namespace {

using IdSet = std::set<std::string>;

// Merges any number of id tables into one set. Repeated ids collapse, within a table as well as
// across tables, which is what lets the size comparisons below expose duplicates.
template <class... Tables>
IdSet idsOf(const Tables&... tables)
{
    IdSet out;
    (out.insert(tables.begin(), tables.end()), ...);
    return out;
}

// Works on any range whose elements have an id. Only the id is kept, so measures that differ in
// other fields but share an id count once.
template <class S>
IdSet idsOfSet(const S& measures)
{
    IdSet out;
    for (const auto& m : measures) out.insert(m.id);
    return out;
}

// Lists the ids of a that b lacks, each with a leading space: {x, y} against {y} gives " x". An
// empty result means nothing is missing, so comparing with "" makes a failure print the offending
// ids. The order of the arguments matters.
std::string difference(const IdSet& a, const IdSet& b)
{
    std::string out;
    for (const auto& id : a)
        if (b.count(id) == 0) out += " " + id;
    return out;
}

// Ids the main computer recognises but that have no catalogue entry, each
// with the reason.
const std::map<std::string, std::string> EXCLUDED = {
    {"cognitiveLoad", "deprecated: the analysis script renames it to cognitiveDemand, which only works while the "
                      "catalogue lacks it"},
    {"incrementalClosenessCentrality", "recognised but never computed: no value is ever stored"},
    {"cognitiveSimilarity", "runs the row correlations but stores the values under the correlation ids only"},
    {"cognitiveResemblance", "as cognitiveSimilarity"},
    {"cognitiveDistinctiveness", "as cognitiveSimilarity"},
    {"cognitiveExpertise", "as cognitiveSimilarity"},
};

// Parses the shipped catalogue once and shares it read-only among the tests of the suite. The
// pointer is set only after a successful parse, and the suite owns it until teardown.
class ShippedCatalogue : public ::testing::Test {
protected:
    // Must return void, because the fatal assertions used here leave the function with a plain
    // return. Any failure before the last line leaves the shared pointer null.
    static void SetUpTestSuite()
    {
        // VELK_SOURCE_DIR has to be supplied by the build. The path leads to the data file in the
        // source tree, so an edit to the catalogue is seen without copying it anywhere.
        const std::string path = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(path.c_str())) << path << ": " << document.ErrorDesc();
        // Held in a local pointer while parsing, so that a half-parsed catalogue never becomes
        // visible to the tests.
        auto* catalogue = new CMeasureScript();
        try {
            catalogue->parse(document, CMeasureScript::ParseMask());
        } catch (const kvr_exception& e) {
            // Has to come before FAIL, which returns from the function and would leak the object.
            delete catalogue;
            FAIL() << velk_test::messages(e);
        }
        catalogue_ = catalogue;
    }
    static void TearDownTestSuite()
    {
        // Deleting is harmless when setup failed, since the pointer is then null.
        delete catalogue_;
        catalogue_ = nullptr;
    }

    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
    // catalogue without testing the pointer themselves.
    void SetUp() override { ASSERT_NE(catalogue_, nullptr) << "the shipped catalogue did not parse"; }

    // Dereferences without a check and relies on SetUp having seen a non-null pointer.
    static const CMeasureScript& catalogue() { return *catalogue_; }

    // Gives the ids of the measures an entry defines itself, as opposed to those it merely refers
    // to. Comparing the returned set for equality catches both a missing and a surplus definition.
    static IdSet reportDefinitions(const std::string& reportId)
    {
        return idsOfSet(catalogue().getReport(reportId, true)->measureDefinitions);
    }

    // Static because the suite-level setup and teardown are static and googletest creates a new
    // fixture object for each test.
    static CMeasureScript* catalogue_;
};

CMeasureScript* ShippedCatalogue::catalogue_ = nullptr;

}  // namespace

TEST(MeasureIdTables, StagesListEachIdOnce)
{
    // The set drops repeats, so its size falls below the table's size as soon as one id is listed
    // twice.
    EXPECT_EQ(idsOf(ids::GRAPH_LEVEL).size(), ids::GRAPH_LEVEL.size());
    EXPECT_EQ(idsOf(ids::NODE_LEVEL).size(), ids::NODE_LEVEL.size());
    EXPECT_EQ(idsOf(ids::MULTI_LEVEL).size(), ids::MULTI_LEVEL.size());
    EXPECT_EQ(idsOf(ids::GEODESIC_WORDS).size(), ids::GEODESIC_WORDS.size());
    EXPECT_EQ(idsOf(ids::TWITTER).size(), ids::TWITTER.size());
    // The correlation stage knows ten ids over its two modes.
    EXPECT_EQ(idsOf(ids::CORRELATION_NODE_MODE, ids::CORRELATION_DYAD_MODE).size(), 10u);
    // No id is served by two stages (a stage would shadow the later one).
    const std::size_t total = ids::MULTI_LEVEL.size() + idsOf(ids::CORRELATION_NODE_MODE, ids::CORRELATION_DYAD_MODE).size() +
                              ids::GEODESIC_WORDS.size() + ids::WORKPLACE_CONGRUENCE.size() + ids::INCREMENTAL.size() +
                              ids::GRAPH_LEVEL.size() + ids::NODE_LEVEL.size() + ids::DYAD_LEVEL.size() +
                              ids::TWITTER.size() + ids::PUBLIC_HEALTH.size();
    // The union is as large as the sum of the sizes only if no id occurs twice anywhere. This also
    // covers repeats inside the tables that have no check of their own above, such as the
    // dyad-level one. The two correlation modes enter the sum as one merged set, so an id they
    // share is allowed.
    EXPECT_EQ(idsOf(ids::MULTI_LEVEL, ids::CORRELATION_NODE_MODE, ids::CORRELATION_DYAD_MODE, ids::GEODESIC_WORDS,
                    ids::WORKPLACE_CONGRUENCE, ids::INCREMENTAL, ids::GRAPH_LEVEL, ids::NODE_LEVEL, ids::DYAD_LEVEL,
                    ids::TWITTER, ids::PUBLIC_HEALTH)
                  .size(),
              total);
}

TEST_F(ShippedCatalogue, MeasuresSectionHoldsEveryIdTheMainComputerStores)
{
    // The Twitter and public-health tables are left out on purpose: their ids belong to report
    // entries, which the next test checks. A new stage of the main computer has to be added here
    // as well as in the union above.
    IdSet expected = idsOf(ids::MULTI_LEVEL, ids::CORRELATION_NODE_MODE, ids::CORRELATION_DYAD_MODE,
                           ids::GEODESIC_WORDS, ids::WORKPLACE_CONGRUENCE, ids::INCREMENTAL, ids::GRAPH_LEVEL,
                           ids::NODE_LEVEL, ids::DYAD_LEVEL);
    for (const auto& excluded : EXCLUDED) {
        // erase returns how many ids it removed, so an exclusion that no longer matches an id in
        // the tables fails instead of lingering unnoticed.
        EXPECT_EQ(expected.erase(excluded.first), 1u) << excluded.first << " is no id of the main computer";
    }
    const IdSet section = idsOfSet(catalogue().sectionMeasures);
    // The two directions are compared separately so that the message tells a missing entry from a
    // surplus one.
    EXPECT_EQ(difference(expected, section), "") << "ids with a value but no entry";
    EXPECT_EQ(difference(section, expected), "") << "entries that nothing serves";
}

TEST_F(ShippedCatalogue, ReportEntriesDefineTheirComputersMeasures)
{
    // The social-media report serves three agent attributes as measures itself.
    const IdSet twitterAttributes = {"attribute-Is-Verified", "attribute-Is-NewsAgency",
                                     "attribute-Tweets-Sent-Count"};
    // The expected set is the computer's table plus the three attributes, which are not part of
    // that table.
    IdSet twitter = idsOf(ids::TWITTER);
    twitter.insert(twitterAttributes.begin(), twitterAttributes.end());
    EXPECT_EQ(reportDefinitions("twitter"), twitter);
    EXPECT_EQ(reportDefinitions("publicHealth"), idsOf(ids::PUBLIC_HEALTH));
    // The beliefs report computes these itself.
    const IdSet beliefs = {"beliefContention", "beliefStrength", "beliefEntropy", "beliefSum"};
    EXPECT_EQ(reportDefinitions("beliefs"), beliefs);
    // Defined once: the report entries, not the measures section, carry them.
    const IdSet section = idsOfSet(catalogue().sectionMeasures);
    // Together with the equality checks above, this pins ownership: an id defined by one of these
    // reports must not turn up in the measures section too.
    for (const auto& id : idsOf(ids::TWITTER, ids::PUBLIC_HEALTH, beliefs)) EXPECT_EQ(section.count(id), 0u) << id;
    for (const auto& id : twitterAttributes) EXPECT_EQ(section.count(id), 0u) << id;
    // The belief-source report serves its own reachability count.
    EXPECT_EQ(reportDefinitions("beliefSource"), IdSet{"reachabilityCount"});
    EXPECT_EQ(section.count("reachabilityCount"), 0u);
    // The immediate-impact and missing-links reports serve the same two
    // overall measures; both entries define them, counted once.
    const IdSet overall = {"overallFragmentation", "overallNodeCount"};
    EXPECT_EQ(reportDefinitions("immediateImpact"), overall);
    EXPECT_EQ(reportDefinitions("missingLinks"), overall);
    for (const auto& id : overall) EXPECT_EQ(section.count(id), 0u) << id;
    // The video-service report makes its words-per-comment measure itself.
    EXPECT_EQ(reportDefinitions("youTube"), IdSet{"commenterLengthOfComments"});
    EXPECT_EQ(section.count("commenterLengthOfComments"), 0u);
    // Accounts for the whole catalogue: the measures section, the Twitter and public-health
    // tables, and 12 more, namely 3 attributes, 4 beliefs, 1 for capabilities, 1 for youTube, the
    // literal 1 for reachabilityCount and 2 overall measures. A report that starts to define a
    // measure of its own breaks this sum until it is added here.
    EXPECT_EQ(catalogue().measures.size(), catalogue().sectionMeasures.size() + ids::TWITTER.size() +
                                               twitterAttributes.size() + ids::PUBLIC_HEALTH.size() + beliefs.size() +
                                               reportDefinitions("capabilities").size() +
                                               reportDefinitions("youTube").size() + 1 + overall.size());
    for (const auto& m : catalogue().getReport("twitter", true)->measureDefinitions) {
        EXPECT_TRUE(m.outputLevel.nodeLevel) << m.id;
        // The attribute measures must be node level like the rest, but are exempt from the check
        // that follows.
        if (twitterAttributes.count(m.id) != 0) continue;
        EXPECT_TRUE(velk::measure_script::requiresNodesetProperties(catalogue(), m.id)) << m.id;
    }
}

// The help text says what the computer sums: the mentions an agent makes
// (the columns of "Agent x Agent - Mentioned-By"), not those it receives.
TEST_F(ShippedCatalogue, AverageMentionsPerTweetSaysMentionsMade)
{
    const auto& definitions = catalogue().getReport("twitter", true)->measureDefinitions;
    // A measure built from the id alone is enough as a search key; the other fields of the
    // definition need not be repeated.
    const auto found = definitions.find(velk::Measure("twitter-averageMentionsPerTweet"));
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(found, definitions.end());
    EXPECT_EQ(found->description,
              "Mentions an agent makes (the mentions of other agents in the tweets it sent) divided by the number "
              "of tweets it sent; an agent that sent no tweet keeps its number of mentions.");
}

TEST_F(ShippedCatalogue, ContentAnalysisEntry)
{
    // Every network is taken in as it comes and the pages are printed at
    // the end, so the report runs on the large-scale road; it needs no
    // measures of the catalogue.
    const auto entry = catalogue().getReport("contentAnalysis", true);
    EXPECT_EQ(entry->name, "Content Analysis");
    EXPECT_FALSE(entry->description.empty());
    EXPECT_TRUE(entry->isLargeScale);
    EXPECT_FALSE(entry->hasComparisonFormat);
    EXPECT_FALSE(entry->hasMultiFormat);
    // measureDefinitions holds what the entry defines itself, measures what it refers to. Both
    // have to be empty for the report to be independent of the catalogue's measures.
    EXPECT_TRUE(entry->measureDefinitions.empty());
    EXPECT_TRUE(entry->measures.empty());
}

TEST_F(ShippedCatalogue, CapabilitiesEntry)
{
    // The report computes this one itself; the entry defines it so that key
    // completion and the key-node tables find it.
    EXPECT_EQ(reportDefinitions("capabilities"), IdSet{"implicitCapability"});
    const auto entry = catalogue().getReport("capabilities", true);
    EXPECT_TRUE(entry->hasComparisonFormat);
    EXPECT_TRUE(entry->hasMultiFormat);
    EXPECT_FALSE(entry->isLargeScale);
    // The entry defines a single measure, as checked above, so the first element is
    // implicitCapability.
    const velk::Measure& implicit = *entry->measureDefinitions.begin();
    EXPECT_EQ(implicit.inputType, velk::Measure::rectangle);
    EXPECT_TRUE(implicit.outputLevel.nodeLevel);
    EXPECT_FALSE(implicit.outputLevel.graphLevel);
    EXPECT_EQ(implicit.description,
              "Computes the capability of each organization as the average value of the agents in the organization.");
    // Every measure the report requests is defined.
    for (const char* id : {"capability", "implicitCapability", "communicationCongruence", "resourceCongruence",
                           "knowledgeCongruence", "socialTechnicalCongruence", "congruenceOrgAgentKnowledgeNeeds",
                           "congruenceOrgAgentKnowledgeWaste", "congruenceOrgAgentResourceNeeds",
                           "congruenceOrgAgentResourceWaste", "congruenceOrgTaskKnowledgeNeeds",
                           "congruenceOrgTaskResourceNeeds", "congruenceOrgTaskKnowledgeWaste",
                           "congruenceOrgTaskResourceWaste"})
        EXPECT_NE(catalogue().measures.find(velk::Measure(id)), catalogue().measures.end()) << id;
}

TEST_F(ShippedCatalogue, ParallelAndGeodesicFlags)
{
    // Measures whose computation spreads over the worker threads itself;
    // everything else runs one key per thread. brokerage comes out of the
    // same parallel clustering pass as clusteringCoefficient.
    IdSet parallel = idsOf(ids::GEODESIC_WORDS, ids::CORRELATION_DYAD_MODE);
    // These are listed by hand because they come from tables whose other measures are not flagged.
    // When a computation starts or stops spreading over threads itself, this list and the flag in
    // the catalogue have to change together.
    parallel.insert({"egoBetweennessCentrality", "clusteringCoefficient", "brokerage", "performanceAsAccuracy",
                     "twitter-potentialReach", "twitter-potentialConnectors", "twitter-topicLocalConnectors"});
    // The geodesic ids are also part of the parallel set above, so a geodesic measure must carry
    // both flags.
    const IdSet geodesic = idsOf(ids::GEODESIC_WORDS);

    IdSet flaggedParallel, flaggedGeodesic;
    // Walks the complete collection, including measures defined by report entries; the twitter-
    // ids could not be found in the measures section.
    for (const auto& m : catalogue().measures) {
        if (m.parallel) flaggedParallel.insert(m.id);
        if (m.geodesic) flaggedGeodesic.insert(m.id);
    }
    EXPECT_EQ(flaggedParallel, parallel);
    EXPECT_EQ(flaggedGeodesic, geodesic);
    // The expected set is partly built from the id tables, so adding one of these ids to such a
    // table and flagging it would still satisfy the equality above. These two checks would catch
    // that.
    EXPECT_EQ(flaggedParallel.count("distance"), 0u);
    EXPECT_EQ(flaggedParallel.count("edgeBetweennessCentrality"), 0u);
}

TEST_F(ShippedCatalogue, EntriesAreComplete)
{
    for (const auto& m : catalogue().measures) {
        // The belief-source report and the overall node count of the
        // impact reports name their measures by the last part only.
        if (m.id != "reachabilityCount" && m.id != "overallNodeCount") {
            EXPECT_FALSE(m.firstName.empty()) << m.id;
        }
        EXPECT_FALSE(m.description.empty()) << m.id;
        // Fails when the display name falls back to the bare id, meaning that neither a name nor a
        // first or last part is given. An explicit name that happens to equal the id is accepted.
        EXPECT_FALSE(m.name.empty() && velk::getMeasureName(m) == m.id) << m.id;
        // Node-level values need a node set to belong to, so the entry has to state its type.
        // Measures without node-level output are not held to this.
        if (m.outputLevel.nodeLevel) {
            EXPECT_FALSE(m.outputNodeset.type.empty()) << m.id;
        }
        // A measure over the whole network takes no single graph, so its input must be marked as
        // the meta-matrix.
        if (m.inputType == velk::Measure::overall) {
            EXPECT_TRUE(m.input.metaMatrix) << m.id;
        }
    }
    // One known measure of each shape checks the lookup by id.
    EXPECT_TRUE(catalogue().isSquareMeasure("betweennessCentrality"));
    EXPECT_TRUE(catalogue().isRectangularMeasure("density"));
}

TEST_F(ShippedCatalogue, ReportEntriesNameOnlyDefinedMeasures)
{
    // References can sit directly in a report or inside one of its groups, and both places are
    // searched. A mistyped id in either would otherwise name a measure that the catalogue does not
    // define.
    for (const auto& report : catalogue().reports) {
        for (const auto& m : report.measures)
            EXPECT_NE(catalogue().measures.find(m), catalogue().measures.end()) << report.id << ": " << m.id;
        for (const auto& group : report.groups)
            for (const auto& m : group.measures)
                EXPECT_NE(catalogue().measures.find(m), catalogue().measures.end())
                    << report.id << "/" << group.id << ": " << m.id;
    }
    const auto keyEntity = catalogue().getReport("keyEntity", true);
    EXPECT_TRUE(keyEntity->isLargeScale);
    EXPECT_FALSE(keyEntity->hasComparisonFormat);
    EXPECT_FALSE(keyEntity->hasMultiFormat);
    const auto beliefsEntry = catalogue().getReport("beliefs", true);
    EXPECT_FALSE(beliefsEntry->isLargeScale);
    EXPECT_TRUE(beliefsEntry->hasComparisonFormat);
    EXPECT_TRUE(beliefsEntry->hasMultiFormat);
    for (const auto& m : beliefsEntry->measureDefinitions) {
        // Belief measures give one value per node and nothing else, so the other two levels must
        // be off as well.
        EXPECT_TRUE(m.outputLevel.nodeLevel && !m.outputLevel.graphLevel && !m.outputLevel.dyadLevel) << m.id;
        EXPECT_EQ(m.inputType, velk::Measure::rectangle) << m.id;
        // The last part comes first in a display name, so the belief measures read "Belief, ..."
        // unless an entry sets an explicit name.
        EXPECT_EQ(m.lastName, "Belief") << m.id;
    }
    for (const char* group : {"agentLevel", "organizationLevel", "knowledgeLevel", "resourceLevel", "locationLevel",
                              "taskLevel", "eventLevel", "defaultUnimodal", "performanceLevel"}) {
        const auto found = keyEntity->getMeasureGroup(group);
        // Fatal, since the group is dereferenced on the next line; the first missing group
        // therefore ends the test.
        ASSERT_NE(found, keyEntity->groups.end()) << group;
        EXPECT_FALSE(found->measures.empty()) << group;
    }
}

TEST_F(ShippedCatalogue, ManagementAndBeliefSourceEntries)
{
    // One row per report, with the groups that must exist. Further groups in the catalogue are
    // tolerated, because the number of groups is not compared here.
    const struct {
        const char* report;
        std::vector<std::string> groups;
    } entries[] = {
        {"management",
         {"agentLevel", "knowledgeLevel", "resourceLevel", "taskLevel", "defaultUnimodal", "performanceLevel",
          "potentialProblems"}},
        {"beliefSource", {"nodeLevel", "graphLevel"}},
    };
    for (const auto& e : entries) {
        const auto entry = catalogue().getReport(e.report, true);
        EXPECT_FALSE(entry->description.empty()) << e.report;
        EXPECT_TRUE(entry->isLargeScale) << e.report;
        EXPECT_FALSE(entry->hasComparisonFormat) << e.report;
        EXPECT_FALSE(entry->hasMultiFormat) << e.report;
        for (const std::string& group : e.groups) {
            const auto found = entry->getMeasureGroup(group);
            ASSERT_NE(found, entry->groups.end()) << e.report << "/" << group;
            EXPECT_FALSE(found->measures.empty()) << e.report << "/" << group;
            // Every measure named in a listed group must resolve to a definition somewhere in the
            // catalogue, be it in the measures section or in a report entry.
            for (const auto& m : found->measures)
                EXPECT_NE(catalogue().measures.find(m), catalogue().measures.end()) << e.report << "/" << m.id;
        }
    }
    // This definition lives in the beliefSource entry, yet it has to be found in the overall
    // collection, which shows that parsing merges the reports' definitions into it.
    const auto reachability = catalogue().measures.find(velk::Measure("reachabilityCount"));
    ASSERT_NE(reachability, catalogue().measures.end());
    EXPECT_EQ(velk::getMeasureName(*reachability), "Reachability Count");
    EXPECT_EQ(reachability->inputType, velk::Measure::square);
    EXPECT_TRUE(reachability->outputLevel.nodeLevel);
    EXPECT_FALSE(reachability->outputLevel.graphLevel);
    EXPECT_EQ(reachability->outputNodeset.type, "row");
    const auto nodeLevel = catalogue().getReport("beliefSource", true)->getMeasureGroup("nodeLevel");
    // The order inside a group is kept, and this measure has to come first.
    EXPECT_EQ(nodeLevel->measures.front().id, "reachabilityCount");
}

namespace {

TEST_F(ShippedCatalogue, BlogCommunicatorsAssessmentAndGroupTalkEntries)
{
    // Unlike the table of the previous test, the group lists here are complete, because their
    // length is compared with the entry's. A group added to the catalogue must be added here too.
    const struct {
        const char* report;
        bool largeScale;
        bool comparison;
        std::vector<std::string> groups;
    } entries[] = {
        {"blog", true, false, {"keyEntities"}},
        {"communicators", false, true, {"nodeLevel", "graphLevel"}},
        {"communicationAssessment", true, false, {"failure", "reliabilityInjected", "reliablilityRelaying"}},
        {"groupTalk", true, false, {}},
        {"youTube",
         true,
         false,
         {"videoAnalysis", "commenterAnalysis", "categoryAnalysis", "channelAnalysis", "socialMediaAnalysis",
          "coCommenter"}},
    };
    for (const auto& e : entries) {
        const auto entry = catalogue().getReport(e.report, true);
        EXPECT_FALSE(entry->name.empty()) << e.report;
        EXPECT_FALSE(entry->description.empty()) << e.report;
        EXPECT_EQ(entry->isLargeScale, e.largeScale) << e.report;
        EXPECT_EQ(entry->hasComparisonFormat, e.comparison) << e.report;
        EXPECT_FALSE(entry->hasMultiFormat) << e.report;
        // Not fatal, so the per-group checks still run and show which of the expected groups is
        // absent.
        EXPECT_EQ(entry->groups.size(), e.groups.size()) << e.report;
        for (const std::string& group : e.groups) {
            const auto found = entry->getMeasureGroup(group);
            ASSERT_NE(found, entry->groups.end()) << e.report << "/" << group;
            // Groups of these reports need a title, which the management and beliefSource test
            // does not ask for.
            EXPECT_FALSE(found->title.empty()) << e.report << "/" << group;
            EXPECT_FALSE(found->measures.empty()) << e.report << "/" << group;
            for (const auto& m : found->measures)
                EXPECT_NE(catalogue().measures.find(m), catalogue().measures.end()) << e.report << "/" << m.id;
        }
        // Only the group-talk entry names no measure at all.
        EXPECT_EQ(entry->measures.empty(), e.groups.empty()) << e.report;
    }
    // The reliability tables are titled by their groups' descriptions.
    const auto assessment = catalogue().getReport("communicationAssessment", true);
    // The groups are dereferenced without a check, since the loop above has already ended the test
    // if either of them is absent.
    for (const char* group : {"reliabilityInjected", "reliablilityRelaying"})
        EXPECT_FALSE(assessment->getMeasureGroup(group)->description.empty()) << group;
}

}  // namespace

namespace {

TEST_F(ShippedCatalogue, StructuralReportEntries)
{
    const struct {
        const char* report;
        const char* name;
        // Pairs a group id with its measure ids in the expected order. An empty list means that
        // the entry must have no groups at all.
        std::vector<std::pair<std::string, std::vector<std::string> > > groups;
    } entries[] = {
        {"triadCensus", "Triad Census", {}},
        {"simmelianTies",
         "Simmelian Ties",
         {{"graphLevel", {"edgeCount", "density", "weakComponentCount"}},
          {"nodeLevel", {"totalDegreeCentrality", "betweennessCentrality", "clusteringCoefficient"}}}},
        {"shortestPath", "Shortest Path", {}},
        {"potentialErrors", "Potential Errors", {}},
        {"qap", "QAP", {}},
        {"optimizer", "Optimizer", {}},
    };
    for (const auto& e : entries) {
        const auto entry = catalogue().getReport(e.report, true);
        EXPECT_EQ(entry->name, e.name) << e.report;
        EXPECT_FALSE(entry->description.empty()) << e.report;
        EXPECT_TRUE(entry->isLargeScale) << e.report;
        EXPECT_FALSE(entry->hasComparisonFormat) << e.report;
        EXPECT_FALSE(entry->hasMultiFormat) << e.report;
        // Fatal, so a report with a surplus or missing group stops the test before its groups are
        // compared.
        ASSERT_EQ(entry->groups.size(), e.groups.size()) << e.report;
        for (const auto& group : e.groups) {
            const auto found = entry->getMeasureGroup(group.first);
            ASSERT_NE(found, entry->groups.end()) << e.report << "/" << group.first;
            // Inside this loop the name hides the namespace alias ids, so the id tables cannot be
            // reached through it here.
            std::vector<std::string> ids;
            for (const auto& m : found->measures) ids.push_back(m.id);
            // Compares two sequences, so order and repeats count: density listed before edgeCount
            // in the simmelianTies graph group would fail.
            EXPECT_EQ(ids, group.second) << e.report << "/" << group.first;
        }
    }
    // The report entry and the measure of the same name live side by side.
    EXPECT_NE(catalogue().measures.find(velk::Measure("simmelianTies")), catalogue().measures.end());
}

}  // namespace
