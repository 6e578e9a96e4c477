/*
 * Checks how CTransformParameters turns an XML element or text into an ordered list of operation
 * codes plus one group of settings per kind of operation. Tests construct the object from a small
 * document and read its public fields directly; no network is involved and no operation is run.
 * Documents that must be rejected go through failure, which returns the exception text. The
 * largest test is a table that parses each child element twice, once from a DOM element and once
 * from a string.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/transform_parameters.h"

namespace {

using P = CTransformParameters;

// Parsing happens in the constructor, so building the object is enough to provoke the error. A
// document that is accepted gives "no failure", which shows up as an ordinary mismatch in the
// comparison.
std::string failure(const std::string& xml)
{
    try {
        P parameters(xml);
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "no failure";
}

}  // namespace

TEST(TransformParameters, ListInDocumentOrderWithMethodInCapitals)
{
    const P p("<transform><transpose/><symmetrize method=\"SUM\"/><transpose/></transform>");
    // Repeated elements are not merged: transpose is listed twice, in the positions where it was
    // written. The method word "SUM" is accepted in capitals, whereas element names are
    // case-sensitive, as the rejected "Transpose" below shows.
    EXPECT_EQ(p.operations, (std::vector<P::EOperation>{P::TRANSPOSE, P::SYMMETRIZE, P::TRANSPOSE}));
    EXPECT_EQ(p.symmetrizeMethod, kvr::graphalgs::SYMMETRIZE_SUM);
    EXPECT_EQ(static_cast<int>(p.symmetrizeMethod), 4);
}

TEST(TransformParameters, EmptyTransformAndDefaults)
{
    const P p("<transform/>");
    EXPECT_TRUE(p.operations.empty());
    // Without a subsetGraphs element the filter accepts any graph, so an empty script restricts
    // nothing.
    EXPECT_TRUE(p.subsetGraphs.contains(kvr::GraphID(kvr::Agent, kvr::Agent, "any")));
}

TEST(TransformParameters, RepeatedElementKeepsLaterScalarSettings)
{
    const P p("<transform><dichotomize criteria=\"greaterThan\" cutoff=\"1\"/>"
              "<dichotomize criteria=\"lessThan\" cutoff=\"2\"/></transform>");
    // The list has two entries but there is one cutoff and one criteria field, and the later
    // element overwrites them. Both dichotomize steps therefore carry "lessThan 2", and the first
    // element's "greaterThan 1" is lost.
    EXPECT_EQ(p.operations, (std::vector<P::EOperation>{P::DICHOTOMIZE, P::DICHOTOMIZE}));
    EXPECT_EQ(p.dichotomizeCutoff, 2.0f);
    EXPECT_EQ(p.dichotomizeCriteria, kvr::graphalgs::LESS_THAN);
}

TEST(TransformParameters, CutoffTakesTheNumericPrefix)
{
    // A malformed number is not an error: "abc" has no leading digits and gives 0, while "2.5x" is
    // read up to the x. A missing cutoff attribute, in contrast, is rejected.
    EXPECT_EQ(P("<t><dichotomize criteria=\"equals\" cutoff=\"abc\"/></t>").dichotomizeCutoff, 0.0f);
    EXPECT_EQ(P("<t><filterEdges criteria=\"equals\" cutoff=\"2.5x\"/></t>").filterCutoff, 2.5f);
}

TEST(TransformParameters, NodeSubsetsAccumulateGraphListsAreReplaced)
{
    const P p("<transform>"
              "<removeNodes><node nodesetId=\"agent\" id=\"a\"/></removeNodes>"
              "<removeNodes><node nodesetId=\"agent\" id=\"b\"/></removeNodes>"
              "<removeGraphs><graph id=\"x\"/><graph id=\"y\"/></removeGraphs>"
              "<removeGraphs><graph id=\"z\"/></removeGraphs>"
              "</transform>");
    // The nodes a and b from two elements end up in one set. Graph lists behave differently: the
    // second element replaces x and y, and z alone remains.
    EXPECT_EQ(p.removeNodes.nodes.size(), 2u);
    ASSERT_EQ(p.removeGraphs.size(), 1u);
    EXPECT_EQ(p.removeGraphs.begin()->id, "z");
    // removeGraphs leaves subsetGraphs accepting everything.
    EXPECT_TRUE(p.subsetGraphs.emptyMeansAll);
}

// One parse case per child element of <transform>.
TEST(TransformParameters, EveryChildElement)
{
    struct Case {
        const char* xml;
        P::EOperation code;
        // Left null for elements that carry no settings; then the operation code alone is
        // compared.
        std::function<void(const P&)> check;
    };
    const std::vector<Case> cases = {
        {"<conform method=\"Intersect\"><nodeset type=\"Agent\" id=\"A1\"/></conform>", P::CONFORM,
         [](const P& p) {
             // Conform shares the symmetrize constants, and "intersect" is its word for the
             // minimum.
             EXPECT_EQ(p.conformMethod, kvr::graphalgs::SYMMETRIZE_MINIMUM);
             ASSERT_EQ(p.conformNodes.nodeSets.size(), 1u);
             // Node set types are stored in lower case, so "Agent" in the script becomes "agent".
             EXPECT_EQ(p.conformNodes.nodeSets.begin()->type, "agent");
         }},
        {"<symmetrize method=\"average\"/>", P::SYMMETRIZE,
         [](const P& p) { EXPECT_EQ(p.symmetrizeMethod, kvr::graphalgs::SYMMETRIZE_AVERAGE); }},
        {"<dichotomize criteria=\"GreaterThanEquals\" cutoff=\"1.5\"/>", P::DICHOTOMIZE,
         [](const P& p) {
             EXPECT_EQ(p.dichotomizeCriteria, kvr::graphalgs::GREATER_THAN_EQUALS);
             EXPECT_EQ(p.dichotomizeCutoff, 1.5f);
         }},
        {"<binarize/>", P::BINARIZE, nullptr},
        {"<filterEdges criteria=\"lessThanEquals\" cutoff=\"-2\"/>", P::FILTER_EDGES,
         [](const P& p) {
             EXPECT_EQ(p.filterCriteria, kvr::graphalgs::LESS_THAN_EQUALS);
             EXPECT_EQ(p.filterCutoff, -2.0f);
         }},
        {"<transpose/>", P::TRANSPOSE, nullptr},
        {"<egoNodes><node nodesetId=\"agent\" id=\"a\" radius=\"2\"/></egoNodes>", P::EGO_NODES,
         [](const P& p) {
             ASSERT_EQ(p.egoNodes.nodes.size(), 1u);
             EXPECT_EQ(p.egoNodes.nodes.begin()->radius, 2);
         }},
        {"<removeNodes><nodeset type=\"task\"/></removeNodes>", P::REMOVE_NODES,
         [](const P& p) { EXPECT_EQ(p.removeNodes.nodeSets.size(), 1u); }},
        {"<subsetNodes><node nodesetId=\"agent\" id=\"a\"/></subsetNodes>", P::SUBSET_NODES,
         [](const P& p) {
             ASSERT_EQ(p.subsetNodes.nodes.size(), 1u);
             // A node without a radius attribute gets 0. For egoNodes this means that the node is
             // not an ego, since a radius of at least 1 is needed.
             EXPECT_EQ(p.subsetNodes.nodes.begin()->radius, 0);
         }},
        {"<removeGraphs><graph id=\"g1\"/></removeGraphs>", P::REMOVE_GRAPHS,
         [](const P& p) { EXPECT_EQ(p.removeGraphs.size(), 1u); }},
        {"<subsetGraphs/>", P::SUBSET_GRAPHS,
         [](const P& p) {
             // The mere presence of the element switches the filter from accepting everything to
             // accepting just what is listed, which here is nothing.
             EXPECT_FALSE(p.subsetGraphs.emptyMeansAll);
             EXPECT_FALSE(p.subsetGraphs.contains(kvr::GraphID(kvr::Agent, kvr::Agent, "any")));
         }},
        {"<removeIsolates graphId=\"friends\"/>", P::REMOVE_ISOLATES,
         [](const P& p) { EXPECT_EQ(p.isolatesGraphId, "friends"); }},
        {"<removePendants/>", P::REMOVE_PENDANTS, [](const P& p) { EXPECT_EQ(p.pendantsGraphId, ""); }},
        {"<removeSelfLoops/>", P::REMOVE_SELF_LOOPS, nullptr},
        {"<createUnionGraphs/>", P::CREATE_UNION_GRAPHS, nullptr},
        {"<createAttributePartitionGraphs attributeId=\"Color\"/>", P::CREATE_ATTRIBUTE_PARTITION_GRAPHS,
         [](const P& p) { EXPECT_EQ(p.partitionAttributeId, "Color"); }},
        {"<createMetaMatrix nodesetType=\"all\" nodesetId=\"Meta\"/>", P::CREATE_META_MATRIX,
         [](const P& p) {
             EXPECT_EQ(p.metaMatrixNodesetType, "all");
             // The capital in "Meta" survives, so this id is stored as written.
             EXPECT_EQ(p.metaMatrixNodesetId, "Meta");
         }},
        {"<coreComponent/>", P::CORE_COMPONENT, nullptr},
        {"<createImplicitLocationGraphs/>", P::CREATE_IMPLICIT_LOCATION_GRAPHS, nullptr},
        {"<transposeByNodesetOrder><nodeset type=\"Task\"/><other/><nodeset type=\"agent\" id=\"A\"/>"
         "</transposeByNodesetOrder>",
         P::TRANSPOSE_BY_NODESET_ORDER,
         [](const P& p) {
             // The unknown child "other" is skipped, not rejected, and the order of the remaining
             // two is preserved. The type is lower-cased, while the id "A" keeps its case.
             ASSERT_EQ(p.nodesetOrder.size(), 2u);
             EXPECT_EQ(std::string(p.nodesetOrder[0].type), "task");
             EXPECT_EQ(std::string(p.nodesetOrder[1].id), "A");
         }},
        {"<combineUnimodalGraphsByType method=\"Maximum\"/>", P::COMBINE_UNIMODAL_GRAPHS_BY_TYPE,
         [](const P& p) { EXPECT_EQ(p.unimodalUnionMethod, kvr::graphalgs::UNION_MAXIMUM); }},
        {"<combineBimodalGraphsByType method=\"binary\"/>", P::COMBINE_BIMODAL_GRAPHS_BY_TYPE,
         [](const P& p) { EXPECT_EQ(p.bimodalUnionMethod, kvr::graphalgs::UNION_BINARY); }},
        {"<transformNegativeEdges method=\"ABSOLUTEVALUE\"/>", P::TRANSFORM_NEGATIVE_EDGES,
         [](const P& p) { EXPECT_EQ(p.negativeEdgesMethod, velk::NEGATIVE_EDGES_ABSOLUTE_VALUE); }},
    };
    // Guards against losing a row: a new child element needs a case above and a higher count here.
    ASSERT_EQ(cases.size(), 23u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Parsing from a DOM element as well as from text, under any root name.
        TiXmlDocument document;
        document.Parse((std::string("<transform>") + c.xml + "</transform>").c_str());
        const P fromElement(document.RootElement());
        // The root is named "anything" here and "transform" above, and both must give the same
        // result, so the root's name is not checked.
        const P fromText(std::string("<anything>") + c.xml + "</anything>");
        for (const P* p : {&fromElement, &fromText}) {
            // This has to stop the test on a mismatch, because the next line reads the first
            // element of the list.
            ASSERT_EQ(p->operations.size(), 1u);
            EXPECT_EQ(p->operations[0], c.code);
            // Calling an empty std::function would throw, so rows without a check are skipped.
            if (c.check) c.check(*p);
        }
    }
}

TEST(TransformParameters, Failures)
{
    // Each pair holds a document and the exact message it must produce. A wrong child inside
    // egoNodes is reported as a child of subsetNodes, and text that is not XML yields no root
    // element and so ends in the message for a null element.
    const std::vector<std::pair<std::string, std::string> > cases = {
        {"<transform><Transpose/></transform>", "Unrecognized child element of <transform>: Transpose"},
        {"<transform><dichotomize criteria=\"greaterThan\"/></transform>", "<dichotomize> has no attribute: cutoff"},
        {"<transform><filterEdges cutoff=\"1\"/></transform>", "<filterEdges> has no attribute: criteria"},
        {"<transform><transposeByNodesetOrder/></transform>", "<transposeByNodesetOrder> has no <nodeset> child"},
        {"<transform><symmetrize/></transform>", "Symmetrize method  not recognized."},
        {"<transform><dichotomize criteria=\"bigger\" cutoff=\"1\"/></transform>",
         "Dichotomize method bigger not recognized."},
        {"<transform><combineUnimodalGraphsByType method=\"most\"/></transform>", "Unrecognized union string: most"},
        {"<transform><transformNegativeEdges method=\"abs\"/></transform>",
         "Unrecognized transform negative edges method: abs"},
        {"<transform><createMetaMatrix nodesetType=\"x\"/></transform>", "<createMetaMatrix> has no attribute: nodesetId"},
        {"<transform><createAttributePartitionGraphs/></transform>",
         "<createAttributePartitionGraphs> has no attribute: attributeId"},
        {"<transform><egoNodes><agent/></egoNodes></transform>", "Unrecognized child element of <subsetNodes>: agent"},
        {"no xml here", "NULL elemTransform input parameter."},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(c.first), c.second) << c.first;

    // The cast selects the constructor that takes an element pointer, which must throw on null.
    EXPECT_THROW(P(static_cast<const TiXmlElement*>(nullptr)), kvr_exception);
}

TEST(TransformParameters, OperationsReadBeforeAFailureStay)
{
    P p;
    EXPECT_THROW(p.parse(std::string("<transform><binarize/><transpose/><Transpose/></transform>")), kvr_exception);
    // A failed parse is not rolled back: the two operations read before the unknown element stay
    // in the list. Code that catches the exception and goes on using the object would work with a
    // partial script.
    EXPECT_EQ(p.operations, (std::vector<P::EOperation>{P::BINARIZE, P::TRANSPOSE}));
}

TEST(TransformParameters, NegativeEdgesMethodWords)
{
    // The four method words are matched regardless of case, shown here in mixed, lower and upper
    // case.
    EXPECT_EQ(velk::parseNegativeEdgesMethod("Remove"), velk::NEGATIVE_EDGES_REMOVE);
    EXPECT_EQ(velk::parseNegativeEdgesMethod("absolutevalue"), velk::NEGATIVE_EDGES_ABSOLUTE_VALUE);
    EXPECT_EQ(velk::parseNegativeEdgesMethod("SCALETOUNIT"), velk::NEGATIVE_EDGES_SCALE_TO_UNIT);
    EXPECT_EQ(velk::parseNegativeEdgesMethod("partition"), velk::NEGATIVE_EDGES_PARTITION);
}
