// The sub-group report's parameters as its script element gives them, and
// the topic-algorithm settings with their two per-topic printers.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <sstream>

#include "kelvra/model/dense_matrix.h"
#include "kelvra/streams/out_stream.h"
#include "subgroup_test_support.h"
#include "velk/reports/topic_analysis/velkreports_topic_analysis.h"

using namespace sgr;
using report_test::caught;

namespace {

// Checks how the XML of a parameters element ends up in the report's parameter structures, then
// the topic settings and topic printers by themselves. Most fixture tests put a fragment into a
// script, let parseParameters read it and look at the report's fields, so no algorithm runs.
// Failing scripts are compared by the exact text of the error. The last tests need no fixture:
// they parse a bare element or print a small matrix into a string stream and compare the words of
// each line.
class SubGroupParameters : public SubGroupFixture {
protected:
    // The report after parseParameters over the given parameters element.
    std::unique_ptr<SgrReport> sgrParsed(const std::string& parameters)
    {
        // The fragment follows the input element as a sibling, so it may hold one element, several
        // in a row, or nothing at all. The script has to be in place before the report is made and
        // parsed.
        sgrScript("<parameters><input><metaMatrix/></input>" + parameters + "</parameters>");
        auto report = sgrReport();
        report->parseParameters();
        // The caller owns the report. It has been parsed but neither opened nor initialised, so
        // only its parameter fields are of use here.
        return report;
    }
};

TEST_F(SubGroupParameters, NoAlgorithmElementKeepsTheDefaults)
{
    // An empty fragment leaves just the input element, so the values below are those the report
    // starts with.
    const auto report = sgrParsed("");
    const CReportSubGroup& r = *report;
    EXPECT_TRUE(r.transformParameters.operations.empty());
    EXPECT_EQ(r.concorParameters.levels, 2);
    // These start as true, but a concor element that omits them turns both to false, as the next
    // test shows. A default therefore holds only while the whole element is absent.
    EXPECT_TRUE(r.concorParameters.useRows && r.concorParameters.useCols);
    EXPECT_EQ(r.girvanNewmanParameters.numberOfGroups, 0);
    EXPECT_EQ(r.newmanParameters.numberOfGroups, 0);
    EXPECT_FALSE(r.louvainParameters.examineNodesInRandomOrder);
    EXPECT_EQ(r.johnsonParameters.relationshipType, 0);
    EXPECT_EQ(r.johnsonParameters.linkMethod, 0);
    EXPECT_EQ(r.johnsonParameters.numberOfGroups, 1);
    // Both structures are viewed through their common k-means type, so one loop body checks the
    // two. The casts give the braced list a single element type, without which the range-for could
    // not deduce one.
    for (const velk::reports::subgroup::KMeansParameters* k :
         {static_cast<const velk::reports::subgroup::KMeansParameters*>(&r.kmeansParameters),
          static_cast<const velk::reports::subgroup::KMeansParameters*>(&r.spectralParameters)}) {
        // This is the same value that initializeType='PlusPlus' produces.
        EXPECT_EQ(k->initializeType, 3);
        EXPECT_EQ(k->clusterMethod, 0);
        EXPECT_EQ(k->numberOfGroups, 3);
        EXPECT_FALSE(k->directFeatureSet || k->indirectPearsonDistance || k->computeOnMetaMatrix);
        EXPECT_EQ(k->weight, 1.0);
        EXPECT_TRUE(k->fullyDense);
        EXPECT_EQ(k->nearestNeighborCount, 10);
        EXPECT_TRUE(k->attributeIds.empty() && k->measures.empty());
    }
    EXPECT_EQ(r.spectralParameters.numberOfEigenvectors, 1);
    EXPECT_TRUE(r.spectralParameters.useAffinityMatrix);
    EXPECT_TRUE(r.attributeParameters.id.empty());
    EXPECT_FALSE(r.componentsParameters.combineIsolates);
    // The two fog structures share these fields and must start out equal, hence the same cast to a
    // common type as above.
    for (const CReportSubGroup::FogParameters* fog :
         {static_cast<const CReportSubGroup::FogParameters*>(&r.kFogParameters),
          static_cast<const CReportSubGroup::FogParameters*>(&r.alphaFogParameters)}) {
        EXPECT_TRUE(fog->clusterSourceNodes);
        EXPECT_EQ(fog->treesPerNode, 4);
        EXPECT_EQ(fog->treeSize, 4);
        EXPECT_EQ(fog->iterations, 100);
        EXPECT_EQ(fog->alpha, 0.5f);
        EXPECT_EQ(fog->numberOfGroups, 0);
    }
    // No cast is needed, since both fields have the same type. Their starting alpha and beta are
    // also the ones sgrTopicParse passes to the constructor further down.
    for (const auto* topics : {&r.lsaParameters, &r.ldaParameters}) {
        EXPECT_FALSE(topics->enabled);
        EXPECT_EQ(topics->numberOfTopics, 0);
        EXPECT_EQ(topics->iterations, 0);
        EXPECT_EQ(topics->stepSize, 0);
        EXPECT_EQ(topics->alpha, 50.0f);
        EXPECT_EQ(topics->beta, 1.0f);
    }
    const CReportSubGroup::DenseSubgraphParameters& dense = r.denseSubgraphParameters;
    EXPECT_FALSE(dense.useWeightedDensity || dense.printSubgraphDistribution || dense.printJoins ||
                 dense.computeOnlyJoins);
    EXPECT_EQ(dense.minimumSize, 4);
    // 0.75 has an exact binary form, so comparing with plain equality is reliable. The same goes
    // for the 0.5 and 0.25 values used in these tests.
    EXPECT_EQ(dense.minimumDensity, 0.75);
    EXPECT_TRUE(dense.joinFile.empty());
    EXPECT_EQ(dense.joinThreadCount, 1);
    EXPECT_FALSE(r.coClusterParameters.examineNodesInRandomOrder);
    EXPECT_TRUE(r.nearestNeighborParameters.similarityGraph.id.empty());
    EXPECT_TRUE(r.nearestNeighborParameters.attributes.continuous.empty());
    EXPECT_FALSE(r.blockModelParameters.present);
    // The method starts at 1, yet a blockModel element without a method attribute yields 0. The
    // present flag tells the two situations apart.
    EXPECT_EQ(r.blockModelParameters.method, 1);
    EXPECT_FALSE(r.hierarchicalDiagramFile.present || r.groupMembershipFile.present ||
                 r.dendrogramFile.present);
    EXPECT_FALSE(r.newmanModularity || r.dunnIndex || r.daviesBouldinIndex);
    EXPECT_FALSE(r.measureValueDistribution || r.attributeValueDistribution);
    EXPECT_TRUE(r.distributionAttributeIds.empty());
    EXPECT_FALSE(r.addSubgroupAttributeToInputNetwork || r.addSubgroupsToInputNetwork ||
                 r.returnSubgroupNetwork);
}

// Elements that parse, each with what it must set.
TEST_F(SubGroupParameters, ElementsSetTheirFields)
{
    // With fullyDense='yes' the network element may leave out nearestNeighborCount. Without it the
    // count is required, as the failing cases of the next test show.
    const std::string network = "<network usage='none' fullyDense='yes'/>";
    // Each entry pairs a fragment with the check to run on the parsed report. std::function lets
    // lambdas, each of a type of its own, share one vector.
    const std::vector<std::pair<std::string, std::function<void(const CReportSubGroup&)> > > cases = {
        {"<concor levels='3'/>",
         [](const CReportSubGroup& r) {
             // Only levels is written, so both flags drop from their default true to false.
             EXPECT_EQ(r.concorParameters.levels, 3);
             EXPECT_FALSE(r.concorParameters.useRows);
             EXPECT_FALSE(r.concorParameters.useCols);
         }},
        {"<concor useCols='yes'><levels>4</levels><useRows>No</useRows></concor>",
         [](const CReportSubGroup& r) {
             // A value may be an attribute or a child element, and one element may mix the two
             // forms. A useRows that was never read would be false here as well, so the following
             // case gives it as a child with yes to prove that children are read.
             EXPECT_EQ(r.concorParameters.levels, 4);
             EXPECT_FALSE(r.concorParameters.useRows);
             EXPECT_TRUE(r.concorParameters.useCols);
         }},
        {"<concor><useRows>yes</useRows></concor>",
         [](const CReportSubGroup& r) { EXPECT_TRUE(r.concorParameters.useRows); }},
        {"<kmeans initializeType='PlusPlus'>" + network + "</kmeans>",
         [](const CReportSubGroup& r) {
             // The count stays at 10 although the attribute is absent, because a fully dense
             // network does not ask for it. An absent boolean behaves differently and is set to
             // false.
             EXPECT_EQ(r.kmeansParameters.initializeType, 3);
             EXPECT_EQ(r.kmeansParameters.nearestNeighborCount, 10);
         }},
        {"<kmeans initializeType='randomData' clusterMethod='angleNorm' numberOfGroups='5'>"
         "<network usage='directFeatureSet' nearestNeighborCount='4' weight='0.25'/>"
         "<measures computeOnMetaMatrix='true'><measure id='totalDegreeCentrality'/></measures>"
         "<attribute id='age'/><attribute/></kmeans>",
         [](const CReportSubGroup& r) {
             // The attributes of the nested network and measures elements land in the same k-means
             // structure as those of the kmeans element. The absent fullyDense reads as false,
             // which is why this network has to give a neighbour count.
             const auto& k = r.kmeansParameters;
             EXPECT_EQ(k.initializeType, 0);
             EXPECT_EQ(k.clusterMethod, 2);
             EXPECT_EQ(k.numberOfGroups, 5);
             EXPECT_TRUE(k.directFeatureSet);
             EXPECT_FALSE(k.fullyDense);
             EXPECT_EQ(k.nearestNeighborCount, 4);
             EXPECT_EQ(k.weight, 0.25);
             EXPECT_TRUE(k.computeOnMetaMatrix);
             // The assertion stops before begin() is dereferenced on an empty container. It leaves
             // only this lambda, so the remaining cases still run.
             ASSERT_EQ(k.measures.size(), 1u);
             EXPECT_EQ(k.measures.begin()->id, "totalDegreeCentrality");
             // An attribute element without an id is kept as an empty id and not skipped, so two
             // elements give two entries.
             EXPECT_EQ(k.attributeIds, (std::vector<kvr::string_lowercase>{"age", ""}));
         }},
        {"<spectralAnalysis numberOfEigenvectors='2'>" + network + "</spectralAnalysis>",
         [](const CReportSubGroup& r) {
             EXPECT_EQ(r.spectralParameters.numberOfEigenvectors, 2);
             // An absent boolean attribute reads as false.
             EXPECT_FALSE(r.spectralParameters.useAffinityMatrix);
         }},
        {"<johnson relationshipType='DisSimilarity' linkMethod='averageLink' numberOfGroups='2'/>",
         [](const CReportSubGroup& r) {
             // All three values differ from the defaults 0, 0 and 1, so a field that was not read
             // would show.
             EXPECT_EQ(r.johnsonParameters.relationshipType, 1);
             EXPECT_EQ(r.johnsonParameters.linkMethod, 2);
             EXPECT_EQ(r.johnsonParameters.numberOfGroups, 2);
         }},
        {"<nearestNeighbor><similarityGraph id='sim'/><attributes nodesetId='agent'>"
         "<attribute type='categoryText' id='a' weight='2'/><attribute type='date' id='b' "
         "includeMissing='yes'/>"
         "<attribute type='categoryNumber' id='c' weight='1.5'/><attribute type='int' id='d' weight='3'/>"
         "</attributes></nearestNeighbor>",
         [](const CReportSubGroup& r) {
             const auto& n = r.nearestNeighborParameters;
             EXPECT_EQ(n.similarityGraph.id, "sim");
             EXPECT_EQ(n.attributes.nodesetId.id, "agent");
             // The type attribute picks the list: categoryText and date both go to the strings,
             // categoryNumber to the numbers and int to the continuous ones. The four attributes
             // thus split 2, 1 and 1, and those sharing a list keep their order in the script.
             ASSERT_EQ(n.attributes.categoricalStrings.size(), 2u);
             EXPECT_EQ(n.attributes.categoricalStrings[0].name, "a");
             EXPECT_EQ(n.attributes.categoricalStrings[0].weight, 2.0);
             EXPECT_FALSE(n.attributes.categoricalStrings[0].includeMissing);
             EXPECT_EQ(n.attributes.categoricalStrings[1].name, "b");
             // A missing weight reads as 0, not as 1.
             EXPECT_EQ(n.attributes.categoricalStrings[1].weight, 0.0);
             EXPECT_TRUE(n.attributes.categoricalStrings[1].includeMissing);
             ASSERT_EQ(n.attributes.categoricalNumbers.size(), 1u);
             EXPECT_EQ(n.attributes.categoricalNumbers[0].weight, 1.5);
             ASSERT_EQ(n.attributes.continuous.size(), 1u);
             EXPECT_EQ(n.attributes.continuous[0].name, "d");
         }},
        {"<lda numberOfTopics='4' iterations='20'/>",
         [](const CReportSubGroup& r) {
             // The presence of the element is enough to enable the algorithm. Alpha and beta are
             // absent and so become 0, while the lsa settings, whose element is missing, keep 50
             // and 1.
             EXPECT_TRUE(r.ldaParameters.enabled);
             EXPECT_EQ(r.ldaParameters.numberOfTopics, 4);
             EXPECT_EQ(r.ldaParameters.iterations, 20);
             EXPECT_EQ(r.ldaParameters.alpha, 0.0f);
             EXPECT_EQ(r.ldaParameters.beta, 0.0f);
             EXPECT_FALSE(r.lsaParameters.enabled);
             EXPECT_EQ(r.lsaParameters.alpha, 50.0f);
             EXPECT_EQ(r.lsaParameters.beta, 1.0f);
         }},
        {"<denseSubgraphs minimumSize='3' minimumDensity='0.5' printJoins='yes' joinFile='j.txt' "
         "joinThreadCount='2'/>",
         [](const CReportSubGroup& r) {
             // The minimum size is given because this element is refused without it.
             const auto& d = r.denseSubgraphParameters;
             EXPECT_EQ(d.minimumSize, 3);
             EXPECT_EQ(d.minimumDensity, 0.5);
             EXPECT_TRUE(d.printJoins);
             EXPECT_EQ(d.joinFile, "j.txt");
             EXPECT_EQ(d.joinThreadCount, 2);
         }},
        {"<blockModel filename='out/bm.txt'/><groupMembership><filename>g.txt</filename><format>csv</format>"
         "</groupMembership>",
         [](const CReportSubGroup& r) {
             // Two sibling elements are parsed in one go. The file name comes from an attribute in
             // the first and from a child element in the second.
             EXPECT_TRUE(r.blockModelParameters.present);
             EXPECT_EQ(r.blockModelParameters.file, "out/bm.txt");
             EXPECT_EQ(r.blockModelParameters.method, 0);
             EXPECT_TRUE(r.groupMembershipFile.present);
             EXPECT_EQ(r.groupMembershipFile.file, "g.txt");
             EXPECT_EQ(r.groupMembershipFile.format, kvr::CSV);
         }},
        {"<attributeValueDistribution><a "
         "id='age'/><b/></attributeValueDistribution><measureValueDistribution/>"
         "<groupQualityMetrics dunnIndex='true'/><returnSubgroupNetwork/>",
         [](const CReportSubGroup& r) {
             // The tag names a and b do not matter: each child of the distribution element adds
             // one id, which is empty where the attribute is missing.
             EXPECT_TRUE(r.attributeValueDistribution);
             EXPECT_EQ(r.distributionAttributeIds, (std::vector<kvr::string_lowercase>{"age", ""}));
             EXPECT_TRUE(r.measureValueDistribution);
             EXPECT_TRUE(r.dunnIndex);
             EXPECT_FALSE(r.newmanModularity);
             // An empty element switches this option on by its mere presence, whereas the quality
             // metrics above need a true value each.
             EXPECT_TRUE(r.returnSubgroupNetwork);
             EXPECT_FALSE(r.addSubgroupsToInputNetwork);
         }},
        {"<alphaFog iterations='7' alpha='0.25' treeSize='6'/><kFog numberOfGroups='3'/>",
         [](const CReportSubGroup& r) {
             // Each fog element fills its own structure. The missing clusterSourceNodes again
             // turns a default of true into false.
             EXPECT_EQ(r.alphaFogParameters.iterations, 7);
             EXPECT_EQ(r.alphaFogParameters.alpha, 0.25f);
             EXPECT_EQ(r.alphaFogParameters.treeSize, 6);
             EXPECT_FALSE(r.alphaFogParameters.clusterSourceNodes);
             EXPECT_EQ(r.kFogParameters.numberOfGroups, 3);
         }},
    };
    for (const auto& entry : cases) {
        // Failures inside the lambda name only its own lines, so the trace adds the fragment that
        // was parsed.
        SCOPED_TRACE(entry.first);
        // A new report for each case keeps settings from leaking into the next one.
        const auto report = sgrParsed(entry.first);
        entry.second(*report);
    }
}

// The exact messages also pin down which rule is checked first when several are broken, and that
// some values are echoed in lower case: Manhattan comes back as manhattan and Centroid as
// centroid.
TEST_F(SubGroupParameters, BadElementsFailWithTheirMessages)
{
    const std::vector<std::pair<std::string, std::string> > cases = {
        {"<kmeans/>", "<kmeans> has no <network> child"},
        {"<kmeans><network usage='none'/></kmeans>", "<network> has no attribute: nearestNeighborCount"},
        {"<kmeans initializeType='bad'><network usage='none' fullyDense='yes'/></kmeans>",
         "Invalid KMeans initialize type = bad"},
        {"<kmeans clusterMethod='Manhattan'><network usage='none' fullyDense='yes'/></kmeans>",
         "Invalid KMeans cluster method = manhattan"},
        {"<spectralAnalysis><network usage='none' fullyDense='yes'/></spectralAnalysis>",
         "<spectralAnalysis> has no attribute: numberOfEigenvectors"},
        // The k-means rules come first.
        {"<spectralAnalysis/>", "<spectralAnalysis> has no <network> child"},
        {"<johnson relationshipType='x'/>", "Invalid Johnson type = x"},
        {"<johnson linkMethod='Centroid'/>", "Invalid Johnson mode = centroid"},
        {"<nearestNeighbor><attributes nodesetId='agent'><attribute type='text' id='a'/></attributes>"
         "</nearestNeighbor>",
         "Nearest Neighbor Parameter: unrecognized input attribute type: text"},
        {"<denseSubgraphs minimumDensity='0.5'/>", "<denseSubgraphs> has no attribute: minimumSize"},
    };
    for (const auto& entry : cases) {
        sgrScript("<parameters><input><metaMatrix/></input>" + entry.first + "</parameters>");
        const auto report = sgrReport();
        // Only parseParameters runs inside the callable, so an error raised while the script is
        // set or the report is made cannot pass for the expected one.
        EXPECT_EQ(caught([&] { report->parseParameters(); }), entry.second) << entry.first;
    }
}

// The format decides the extension, whatever the name itself ends in.
TEST_F(SubGroupParameters, FileNamesTakeTheFormatsExtension)
{
    CReportSubGroup::FileParameters file;
    file.file = "out/groups.txt";
    file.format = kvr::CSV;
    // The folder and stem are kept and txt is replaced by csv. The default name is not used,
    // because the file has a name of its own.
    EXPECT_EQ(file.getFilename("default.txt"), "out/groups.csv");
    file.file.clear();
    file.format = kvr::DYNETML;
    // With an empty name the default is taken, and its extension is replaced in the same way, here
    // by xml.
    EXPECT_EQ(file.getFilename("dir/base.txt"), "dir/base.xml");
}

// The missing input is reported by init, so open has to succeed first on the same script.
TEST_F(SubGroupParameters, TheInputElementIsRequired)
{
    const Network network = sgrNetwork(3, {{0, 1, 1}}, true);
    CNetCache netCache(catalogue, network);

    // An algorithm element is present, which shows that it does not make up for a missing input.
    sgrScript("<parameters><components/></parameters>");
    auto noInput = sgrReport();
    noInput->open();
    EXPECT_EQ(caught([&] { noInput->init(netCache); }), "<parameters> has no <input> child");

    // With no parameters element at all the message stays the same, so callers cannot tell the two
    // situations apart by it.
    sgrScript("");
    auto noParameters = sgrReport();
    noParameters->open();
    EXPECT_EQ(caught([&] { noParameters->init(netCache); }), "<parameters> has no <input> child");
}

// ---- Topic-algorithm settings and printers --------------------------------------------------

velk::reports::topic_analysis::AlgorithmParameters sgrTopicParse(const std::string& xml)
{
    // The document owns the elements, so it must outlive the call to parse. The settings are
    // returned by value and do not depend on it.
    TiXmlDocument document;
    document.Parse(xml.c_str());
    // Alpha and beta start away from zero, so a test can see whether parse overwrote them.
    velk::reports::topic_analysis::AlgorithmParameters parameters(false, 0, 0, 0, 50.0f, 1.0f);
    parameters.parse(document.RootElement());
    return parameters;
}

TEST(SubGroupTopicParameters, ParseReadsEveryFieldOfAPresentElement)
{
    auto absent = velk::reports::topic_analysis::AlgorithmParameters(false, 0, 0, 0, 50.0f, 1.0f);
    // A null pointer stands for an absent element: nothing is changed and the settings stay
    // disabled.
    absent.parse(nullptr);
    EXPECT_FALSE(absent.enabled);
    EXPECT_EQ(absent.alpha, 50.0f);
    EXPECT_EQ(absent.beta, 1.0f);

    const auto full =
        sgrTopicParse("<lsa numberOfTopics='3' iterations='10' stepSize='2' alpha='0.5' beta='0.1'/>");
    EXPECT_TRUE(full.enabled);
    EXPECT_EQ(full.numberOfTopics, 3);
    EXPECT_EQ(full.iterations, 10);
    EXPECT_EQ(full.stepSize, 2);
    EXPECT_EQ(full.alpha, 0.5f);
    // Beta is held as a float, so the expected value must be 0.1f; the double 0.1 would not
    // compare equal to it.
    EXPECT_EQ(full.beta, 0.1f);

    // Unusual text raises no error: abc reads as 0 and true reads as 1. The missing alpha and beta
    // are overwritten with 0 and do not keep 50 and 1.
    const auto odd = sgrTopicParse("<lda stepSize='abc' iterations='true'/>");
    EXPECT_TRUE(odd.enabled);
    EXPECT_EQ(odd.stepSize, 0);
    EXPECT_EQ(odd.iterations, 1);
    EXPECT_EQ(odd.alpha, 0.0f);
    EXPECT_EQ(odd.beta, 0.0f);
}

// The printed cells of a text stream, line by line with blanks collapsed.
std::vector<std::string> sgrTopicLines(const std::string& text)
{
    // Column widths are left out of the comparison, so the tests depend on the printed words and
    // their order alone.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string collapsed;
        // A space goes before every word but the first, so cells padded with several blanks end up
        // one blank apart.
        for (std::string word; words >> word;) collapsed += (collapsed.empty() ? "" : " ") + word;
        // Blank lines are dropped, so an index into the result counts printed lines only.
        if (!collapsed.empty()) lines.push_back(collapsed);
    }
    return lines;
}

TEST(SubGroupTopicPrinters, PrimaryConceptsListTheNonZeroOnesAndTheirMean)
{
    // Rows are topics and columns are concepts. The second row is never set and the test relies on
    // it reading as zero.
    DenseMatrixT<double> matrix(2, 5);
    matrix(0, 1) = 0.5;
    matrix(0, 3) = 0.2;
    matrix(0, 4) = 0.1;
    const std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    // The limit of 10 exceeds the three non-zero concepts, so nothing is cut off. The values fall
    // from left to right, so b, d, e is both the column order and the order by size.
    velk::reports::topic_analysis::printPrimaryConceptsPerTopic(matrix, "Concepts", names, 10, stream);
    // Mean over the 3 non-zero concepts, summed in single precision.
    float sum = 0;
    // Each partial sum is rounded to float, because rounding once at the end could give different
    // last digits. The sum is about 0.8 and the mean about 0.267.
    for (double v : {0.5, 0.2, 0.1}) sum = static_cast<float>(sum + v);
    std::ostringstream mean;
    velk::utils::OutStream meanStream(mean);
    // The mean goes through the same kind of stream as the report, so the expected text gets the
    // same number formatting without spelling out digits here.
    meanStream << sum / 3.0f;
    // Topics are numbered from 1. The all-zero second topic still gets its row, but with neither
    // concepts nor a mean.
    EXPECT_EQ(sgrTopicLines(text.str()),
              (std::vector<std::string>{"Topic Concepts Avg Value",
                                        "1 b, d, e " + sgrTopicLines(mean.str()).at(0), "2"}));

    std::ostringstream none;
    velk::utils::OutStream noneStream(none);
    velk::reports::topic_analysis::printPrimaryConceptsPerTopic(matrix, "Concepts", names, 0, noneStream);
    // With a limit of 0 not even the heading is printed.
    EXPECT_EQ(none.str(), "");
}

TEST(SubGroupTopicPrinters, MaximumConceptIsTheLowerColumnOfEqualMaxima)
{
    DenseMatrixT<double> matrix(2, 4);
    // The higher column is filled first, so the order of writing cannot be what makes column 1 win
    // the tie.
    matrix(1, 3) = 0.75;
    matrix(1, 1) = 0.75;
    matrix(1, 0) = 0.25;
    const std::vector<std::string> names = {"w", "x", "y", "z"};
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    velk::reports::topic_analysis::printMaximumConceptPerTopic(matrix, "Concept", names, stream);
    // Columns 1 and 3 both hold 0.75 and the lower one, x, is printed. The first topic has no
    // non-zero value, so its row shows just the number.
    EXPECT_EQ(sgrTopicLines(text.str()), (std::vector<std::string>{"Topic Concept Value", "1", "2 x 0.75"}));
}

}  // namespace
