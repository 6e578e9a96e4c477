/*
 * Feeds small XML fragments to the subset parsers and checks which node set and graph ids the
 * resulting filters accept, including empty, duplicate and rejected input.
 */
#include <gtest/gtest.h>

#include <string>
#include <tinyxml.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/subsets.h"

namespace {

TiXmlElement parseElement(const char* xml)
{
    TiXmlDocument doc;
    doc.Parse(xml);
    EXPECT_FALSE(doc.Error()) << xml;
    // Returned by value because the document owns its root and frees it when this function ends; a
    // pointer would dangle.
    return *doc.RootElement();
}

}  // namespace

TEST(SubsetNodes, ParseAndContains)
{
    CSubsetNodes empty;
    EXPECT_TRUE(empty.contains(kvr::NodeSetID(kvr::Agent, "anything")));

    const TiXmlElement e = parseElement(
        "<subsetNodes><node nodesetId='Agents' id='x' radius='2'/><node nodesetId='agents' id='X' radius='2'/>"
        "<NodeSet type='Task'/></subsetNodes>");
    CSubsetNodes subset;
    subset.parse(&e);
    // The two nodes differ just in letter case, so they collapse into one entry; the NodeSet
    // element is not counted here.
    ASSERT_EQ(subset.nodes.size(), 1u);
    EXPECT_EQ(subset.nodes.begin()->radius, 2);
    EXPECT_TRUE(subset.contains(kvr::NodeSetID(kvr::Agent, "agents")));
    // Matches through the NodeSet element, which gives a type but no id, so "jobs" passes.
    // Resource appears in neither element and fails.
    EXPECT_TRUE(subset.contains(kvr::NodeSetID(kvr::Task, "jobs")));
    EXPECT_FALSE(subset.contains(kvr::NodeSetID(kvr::Resource, "tools")));

    const TiXmlElement bad = parseElement("<subsetNodes><graph id='g'/></subsetNodes>");
    try {
        subset.parse(&bad);
        FAIL();
    } catch (const kvr_exception& ex) {
        EXPECT_STREQ(ex.what(), "Unrecognized child element of <subsetNodes>: graph");
    }
    // This node has neither nodesetId nor radius.
    const TiXmlElement missing = parseElement("<subsetNodes><node id='x'/></subsetNodes>");
    EXPECT_THROW(subset.parse(&missing), kvr_exception);
}

TEST(SubsetGraphs, EmptyMeansAllAndSiblingNames)
{
    const TiXmlElement none = parseElement("<subsetGraphs/>");
    CSubsetGraphs subset;
    // Must be cleared explicitly: removal below keeps the default and accepts a graph after the
    // same empty parse.
    subset.emptyMeansAll = false;
    subset.parse(&none);
    EXPECT_FALSE(subset.contains(kvr::GraphID(kvr::Agent, kvr::Agent, "g")));
    CSubsetGraphs removal;
    removal.parse(&none);
    EXPECT_TRUE(removal.contains(kvr::GraphID(kvr::Agent, kvr::Agent, "g")));

    const TiXmlElement mixed = parseElement(
        "<subsetGraphs><graph id='g1'/><graph id='g2'/><matrix id='m'/><graph id='G3'/></subsetGraphs>");
    subset.parse(&mixed);
    // The matrix sibling is skipped without ending the scan, so G3 after it still counts: g1, g2,
    // G3.
    EXPECT_EQ(subset.graphs.size(), 3u);
    EXPECT_TRUE(subset.contains(kvr::GraphID(kvr::Agent, kvr::Agent, "g3")));
    EXPECT_FALSE(subset.contains(kvr::GraphID(kvr::Agent, kvr::Agent, "m")));
}
