// Node sets: node edits keeping every per-node array aligned, the node title
// rule, attribute vectors, copying, the dump text and the helpers over node
// sets.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/model/node_set.h"

namespace {

using Strings = std::vector<std::string>;

// Plain text, so that comparisons count letter case.
std::string str(const std::string& text)
{
    return text;
}

std::string dumped(const CNodeSet& nodeSet)
{
    // A new stream for each call means default number formatting, so expected texts don't depend
    // on earlier output.
    std::ostringstream out;
    nodeSet.dump(out);
    return out.str();
}

// One node's data across all per-node arrays:
// id|number column|list column|text column|measure|sources.
std::string row(const CNodeSet& nodeSet, int node)
{
    // Each value ends in a semicolon, so one empty text (";") can be told from no value at all
    // (""). An empty node relies on this difference: its number and list columns write nothing
    // while its single text column writes ";".
    std::ostringstream out;
    out << str(nodeSet.nodeIds.at(static_cast<std::size_t>(node)));
    for (const auto& entry : nodeSet.nodeAttributes) {
        out << "|";
        for (const std::string& text : entry.second.getValuesAsStrings(node)) out << text << ";";
    }
    for (const auto& entry : nodeSet.nodeMeasures.measures)
        out << "|" << entry.second.at(static_cast<std::size_t>(node));
    out << "|";
    for (int source : nodeSet.nodeSources.get(node).indices) out << source << ";";
    return out.str();
}

// Returns one line per node, and checks on the way that all counts and lengths agree with the node
// list. A test that compares rows therefore checks alignment too, without saying so.
Strings rows(const CNodeSet& nodeSet)
{
    const int count = static_cast<int>(nodeSet.nodeIds.size());
    // Every per-node array covers exactly the node list.
    EXPECT_EQ(count, nodeSet.nodeAttributes.nodeCount);
    // The checks are EXPECT and not ASSERT because a fatal gtest assertion can't be used in a
    // function that returns a value. After a failure here the loop below still runs.
    for (const auto& entry : nodeSet.nodeAttributes) EXPECT_EQ(count, entry.second.nodeCount);
    EXPECT_EQ(static_cast<std::uint32_t>(count), nodeSet.nodeMeasures.nodeCount);
    for (const auto& entry : nodeSet.nodeMeasures.measures)
        EXPECT_EQ(static_cast<std::size_t>(count), entry.second.size());
    EXPECT_EQ(count, nodeSet.nodeSources.nodeCount);
    // The per-node source lists are compared with the node count only when they are allocated.
    // Otherwise nodeCount alone has to match.
    if (nodeSet.nodeSources.allocated) {
        EXPECT_EQ(static_cast<std::size_t>(count), nodeSet.nodeSources.nodeIndices.size());
    }

    Strings out;
    for (int node = 0; node < count; ++node) out.push_back(row(nodeSet, node));
    return out;
}

// The row of original node k (see `aligned`), and of a node added empty.
std::string original(const std::string& id, int k)
{
    std::ostringstream out;
    // For node c with k = 2 this gives "c|2.5;|t2a;t2b;|x2;|20|2;". The columns stand in name
    // order, num, tags, txt, so a new column in aligned() needs a new part here and in added().
    out << id << "|" << k << ".5;|t" << k << "a;t" << k << "b;|x" << k << ";|" << 10 * k << "|" << k << ";";
    return out.str();
}
std::string added(const std::string& id)
{
    // After the id come an empty number, an empty list, one empty text, measure 0 and no sources.
    // added("e") gives "e|||;|0|".
    return id + "|||;|0|";
}

// Nodes a, b, c, d, where node k holds k + 0.5 in "num", the list tk a, tk b
// in "tags", "xk" in "txt", 10 k as measure "deg" and source k.
CNodeSet aligned()
{
    // Every value is derived from k, so a row that mixes the data of two nodes after an edit can't
    // equal any expected row.
    CNodeSet nodeSet(kvr::NodeSetID(kvr::Agent, "people"), 0);
    for (const char* id : {"a", "b", "c", "d"}) nodeSet.append(kvr::string_lowercase(id));
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k);
        nodeSet.addNodeAttribute(k, CAttribute("num", AttributeType::NUMBER, true, CData(k + 0.5)));
        // This form of CAttribute makes a list column, so the second call adds a value to the
        // node. The columns built with true hold a single value per node.
        nodeSet.addNodeAttribute(k, CAttribute("tags", CData("t" + n + "a")));
        nodeSet.addNodeAttribute(k, CAttribute("tags", CData("t" + n + "b")));
        nodeSet.addNodeAttribute(k, CAttribute("txt", AttributeType::TEXT, true, CData("x" + n)));
        nodeSet.addNodeMeasure(k, CAttributeMeasure(CMeasureIdentity("deg"), CData(10 * k)));
        nodeSet.nodeSources.addSourceIndex(k, k);
    }
    return nodeSet;
}

CNodeSet named(const kvr::NodeSetID& id, const Strings& nodes)
{
    // The set starts with 0 nodes because a count given here would put that many nodes with empty
    // ids before the named ones.
    CNodeSet nodeSet(id, 0);
    for (const std::string& node : nodes) nodeSet.append(kvr::string_lowercase(node));
    return nodeSet;
}

const CAttribute titleProperty(const std::string& column)
{
    // The value of this property is not a title but the name of the column that titles are read
    // from.
    return CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                      CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.type, true, CData(column));
}

}  // namespace

TEST(CNodeSet, ConstructionAndLookup)
{
    const CNodeSet empty(kvr::NodeSetID(kvr::Agent), 3);
    // Nodes created by count have empty ids. They are ordinary ids to nodeIndex, so looking up ""
    // finds the first of the three.
    EXPECT_EQ(Strings(3, ""), Strings(empty.nodeIds.begin(), empty.nodeIds.end()));
    EXPECT_EQ(0, empty.nodeIndex(""));

    CNodeSet people = named(kvr::NodeSetID(kvr::Agent), {"alice", "bob", "Bob"});
    EXPECT_EQ(0, people.nodeIndex("ALICE"));
    EXPECT_EQ(1, people.nodeIndex("BOB"));  // the first of two matches
    EXPECT_EQ(-1, people.nodeIndex("carol"));
    // The new id must be found by the very next lookup, so anything that caches positions has to
    // follow setNodeId.
    people.setNodeId(2, "carol");
    EXPECT_EQ(2, people.nodeIndex("Carol"));
}

TEST(CNodeSet, AppendReturnsThePositionAndExtendsEveryColumn)
{
    CNodeSet nodeSet(kvr::NodeSetID(kvr::Agent), 0);
    EXPECT_EQ(0, nodeSet.append(kvr::string_lowercase("a")));
    nodeSet.addNodeAttribute(0, CAttribute("age", AttributeType::NUMBER, true, CData(40)));
    EXPECT_EQ(1, nodeSet.append(kvr::string_lowercase("b")));
    // The reference is kept across the next append on purpose: the column must grow in place, from
    // 2 to 4 nodes. Node b never got an age, and a missing number reads as -999.
    const CNodeAttributeValues& age = nodeSet.nodeAttributes.find("age")->second;
    EXPECT_EQ((std::vector<float>{40.0f, -999.0f}), age.getNumberValues());
    // Given a number, append adds that many empty nodes. Given an id, it adds one node and returns
    // its position.
    nodeSet.append(2);
    EXPECT_EQ(4u, nodeSet.nodeIds.size());
    EXPECT_EQ(4, age.nodeCount);
}

TEST(CNodeSet, NodeEditsKeepEveryArrayAligned)
{
    CNodeSet nodeSet = aligned();
    Strings expected = {original("a", 0), original("b", 1), original("c", 2), original("d", 3)};
    ASSERT_EQ(expected, rows(nodeSet));

    // Both positions count in the old list of four. Position 1 is before b, and 4, the old length,
    // means after d, even though the first insertion has already moved d.
    nodeSet.insert({1, 4});  // before b, and at the end
    expected = {original("a", 0), added(""), original("b", 1), original("c", 2), original("d", 3), added("")};
    EXPECT_EQ(expected, rows(nodeSet));

    // The list is now a, empty, b, c, d, empty, so positions 0 and 2 take out a and b.
    nodeSet.remove({0, 2});
    expected = {added(""), original("c", 2), original("d", 3), added("")};
    EXPECT_EQ(expected, rows(nodeSet));

    // subset keeps the listed positions and drops the others: of empty, c, d, empty it leaves c
    // and the last node.
    nodeSet.subset({1, 3});
    expected = {original("c", 2), added("")};
    EXPECT_EQ(expected, rows(nodeSet));

    nodeSet.append(kvr::string_lowercase("e"));
    nodeSet.append(1);
    // The list before this call is c, empty, e, empty. Removing position 0 drops c, the last node
    // with data, yet the columns stay: the expected rows still have all their separators.
    nodeSet.remove(0);
    expected = {added(""), added("e"), added("")};
    EXPECT_EQ(expected, rows(nodeSet));

    // A bad position list is refused before anything changes.
    EXPECT_THROW(nodeSet.remove({2, 1}), kvr_exception);
    // All rows are compared, so a half-done edit, with ids changed and columns not, would be seen.
    EXPECT_EQ(expected, rows(nodeSet));

    // A position listed twice counts once, and every count stays in step.
    CNodeSet repeated = aligned();
    // One node goes, not two. Code that subtracts the length of the list would arrive at a count
    // of 2 while the arrays hold 3, and rows() would report it.
    repeated.remove({1, 1});
    EXPECT_EQ((Strings{original("a", 0), original("c", 2), original("d", 3)}), rows(repeated));
    // Of a, c, d this keeps positions 0 and 2. The repeated 0 must not produce a second copy of a.
    repeated.subset({0, 0, 2});
    EXPECT_EQ((Strings{original("a", 0), original("d", 3)}), rows(repeated));
}

TEST(CNodeSet, ClearKeepsTheIdOnly)
{
    CNodeSet nodeSet = aligned();
    // aligned() fills only per-node data, so the data of the set itself is added here to give
    // clear something to remove.
    nodeSet.properties.add("p", CData(1));
    nodeSet.sourceIndices.indices.push_back(3);
    nodeSet.clear();
    EXPECT_EQ("people", str(nodeSet.id.id));
    EXPECT_TRUE(nodeSet.nodeIds.empty());
    EXPECT_TRUE(nodeSet.properties.empty());
    EXPECT_TRUE(nodeSet.sourceIndices.indices.empty());
    EXPECT_TRUE(nodeSet.nodeAttributes.attributes.empty());
    EXPECT_TRUE(nodeSet.nodeMeasures.measures.empty());
    // The row "z|" has no column or measure part, only the separator before the sources. The old
    // columns are gone and don't come back as empty ones when nodes are added.
    nodeSet.append(kvr::string_lowercase("z"));
    EXPECT_EQ(Strings{"z|"}, rows(nodeSet));
}

TEST(CNodeSet, TitlesAreWrittenToNodeLabelAndReadThroughTheTitleProperty)
{
    CNodeSet nodeSet = named(kvr::NodeSetID(kvr::Agent), {"a1", "a2"});
    // An empty title without a "Node Label" column changes nothing.
    nodeSet.setNodeTitle(0, "");
    // A node without a title must not cause a column to be created, or merely clearing titles
    // would change the data of the set.
    EXPECT_TRUE(nodeSet.nodeAttributes.attributes.empty());

    nodeSet.setNodeTitle(0, "Alice");
    const auto label = nodeSet.nodeAttributes.find("Node Label");
    // A fatal check is needed because the next lines dereference the iterator.
    ASSERT_NE(nodeSet.nodeAttributes.end(), label);
    EXPECT_EQ(AttributeType::TEXT, label->first.type);
    EXPECT_TRUE(label->first.singleValued);
    // No "Node Title Property": the title is read from "Node Label", and no
    // property is added to the node set for it.
    EXPECT_EQ("", nodeSet.getNodeTitleAttributeId());
    EXPECT_EQ("Alice", nodeSet.getNodeTitle(0));
    EXPECT_EQ("Alice", nodeSet.getNodeName(0));
    // Reading a title must have no side effects: the fallback to "Node Label" is worked out at
    // each call and not written back as a property.
    EXPECT_TRUE(nodeSet.properties.empty());

    nodeSet.properties.add(titleProperty("Node Label"));
    EXPECT_EQ("Node Label", nodeSet.getNodeTitleAttributeId());
    EXPECT_EQ("Alice", nodeSet.getNodeTitle(0));
    EXPECT_EQ("Alice", nodeSet.getNodeName(0));
    EXPECT_EQ("a2", nodeSet.getNodeName(1));  // falls back to the id

    nodeSet.setNodeTitle(0, "Alice B.");  // replaces
    EXPECT_EQ("Alice B.", nodeSet.getNodeTitle(0));
    nodeSet.setNodeTitle(0, "");  // clears
    // With the title cleared, the name falls back to the id again, so an empty title counts as no
    // title.
    EXPECT_EQ("a1", nodeSet.getNodeName(0));

    // The property may name any column.
    nodeSet.addNodeAttribute(1, CAttribute("nick", AttributeType::TEXT, true, CData(std::string("Bee"))));
    CNodeSet other = named(kvr::NodeSetID(kvr::Agent), {"a2"});
    other.addNodeAttribute(0, CAttribute("nick", AttributeType::TEXT, true, CData(std::string("Bee"))));
    other.properties.add(titleProperty("nick"));
    EXPECT_EQ("Bee", other.getNodeName(0));
    // The old property goes first, so that only the one naming a column that doesn't exist is
    // left. Reading through it gives an empty title and does not throw.
    other.properties.clear();
    other.properties.add(titleProperty("missing"));
    EXPECT_EQ("", other.getNodeTitle(0));

    // A "Node Label" column of numbers refuses titles.
    CNodeSet numbers = named(kvr::NodeSetID(kvr::Agent), {"n"});
    // An integer vector makes "Node Label" a number column, which can't hold the text of a title.
    numbers.addAttributeVector<int>("Node Label", {1});
    try {
        numbers.setNodeTitle(0, "x");
        // Reached only if nothing was thrown. The exception is caught by hand, and not with
        // EXPECT_THROW, so that its text can be checked as well.
        ADD_FAILURE() << "expected a kvr_exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ("Adding a string value to a number attribute.", e.what());
    }
}

TEST(CNodeSet, AppendingNodesOfAnotherSetCopiesIdAndTitle)
{
    CNodeSet source = named(kvr::NodeSetID(kvr::Agent), {"a", "b"});
    source.properties.add(titleProperty("Node Label"));
    source.setNodeTitle(1, "Bea");
    // This column is here to be left behind: append takes over ids and titles, while copyAppend
    // also copies the attributes.
    source.addNodeAttribute(1, CAttribute("age", AttributeType::NUMBER, true, CData(7)));

    CNodeSet target = named(kvr::NodeSetID(kvr::Agent), {"z"});
    target.properties.add(titleProperty("Node Label"));
    target.append(source);
    EXPECT_EQ((Strings{"z", "a", "b"}), Strings(target.nodeIds.begin(), target.nodeIds.end()));
    // Node b was at position 1 in the source and is at 2 here, after z and a, so its title must be
    // written at the new position.
    EXPECT_EQ("Bea", target.getNodeTitle(2));
    EXPECT_EQ(target.nodeAttributes.end(), target.nodeAttributes.find("age"));  // nothing else copied

    // The source grows while it is being read, so the number of nodes to copy has to be fixed
    // before the first one is added. Three nodes become six, and the title at 2 appears again at
    // 5.
    target.append(target);  // appending itself doubles it once
    EXPECT_EQ(6u, target.nodeIds.size());
    EXPECT_EQ("Bea", target.getNodeTitle(5));
}

TEST(CNodeSet, CopyingNodesSkipsColumnsOfAnotherKind)
{
    CNodeSet source = named(kvr::NodeSetID(kvr::Agent), {"a", "b"});
    source.addNodeAttribute(1, CAttribute("x", AttributeType::TEXT, true, CData(std::string("text"))));
    source.addNodeAttribute(1, CAttribute("y", AttributeType::NUMBER, true, CData(2)));
    source.addNodeAttribute(1, CAttribute("w", CData(std::string("u"))));
    source.addNodeMeasure(1, CAttributeMeasure(CMeasureIdentity("deg"), 5.0));

    CNodeSet target = named(kvr::NodeSetID(kvr::Agent), {"t"});
    // This "x" holds numbers while the source's "x" holds text. Adding the text would throw, so
    // the copy has to pass over this column and go on with "y" and "w".
    target.addNodeAttribute(0, CAttribute("x", AttributeType::NUMBER, true, CData(1)));
    // The target node comes first, then the source set and its node. Columns the target lacks are
    // created.
    target.copyNodeAttributes(0, source, 1);
    EXPECT_EQ("1", target.nodeAttributes.find("x")->second.getValueAsString(0));  // kept
    EXPECT_EQ("2", target.nodeAttributes.find("y")->second.getValueAsString(0));
    EXPECT_EQ((Strings{"u"}), target.nodeAttributes.find("w")->second.getValuesAsStrings(0));

    // Nodes are added in the order of the list and not in source order: b lands at 1 and a at 2.
    // Node a has no "y", so its value there stays empty.
    target.copyAppend(source, {1, 0});
    EXPECT_EQ((Strings{"t", "b", "a"}), Strings(target.nodeIds.begin(), target.nodeIds.end()));
    EXPECT_EQ("2", target.nodeAttributes.find("y")->second.getValueAsString(1));
    EXPECT_EQ("", target.nodeAttributes.find("y")->second.getValueAsString(2));
    EXPECT_TRUE(target.nodeMeasures.measures.empty());  // measures are not copied

    // The source has nodes 0 and 1 and the target 0 to 2, so the calls below test the first index
    // outside each end. Each of them must leave the target as it is.
    const Strings before = rows(target);
    for (int sourceNode : {-1, 2}) target.copyNode(0, source, sourceNode);
    for (int targetNode : {-1, 3}) target.copyNode(targetNode, source, 0);
    target.copyNodeAttributes(-1, source, 0);
    EXPECT_EQ(before, rows(target));
}

TEST(CNodeSet, SingleNodeValuesOutsideTheRangeAreIgnored)
{
    CNodeSet nodeSet = named(kvr::NodeSetID(kvr::Agent), {"a", "b"});
    nodeSet.addNodeAttribute(-1, CAttribute("age", AttributeType::NUMBER, true, CData(1)));
    EXPECT_TRUE(nodeSet.nodeAttributes.attributes.empty());
    // The two ends differ: an index of -1 creates no column, while one past the last node creates
    // the column but stores no value.
    nodeSet.addNodeAttribute(2, CAttribute("age", AttributeType::NUMBER, true, CData(1)));
    EXPECT_EQ((std::vector<float>{-999.0f, -999.0f}),
              nodeSet.nodeAttributes.find("age")->second.getNumberValues());
    // Unlike a bad index, a value of the wrong kind is not ignored: a text list added to the
    // number column throws.
    EXPECT_THROW(nodeSet.addNodeAttribute(0, CAttribute("age", CData(std::string("old")))), kvr_exception);

    nodeSet.addNodeMeasure(-1, CAttributeMeasure(CMeasureIdentity("deg"), 3.0));
    EXPECT_TRUE(nodeSet.nodeMeasures.measures.empty());
    nodeSet.addNodeMeasure(2, CAttributeMeasure(CMeasureIdentity("deg"), 3.0));
    // "DEG" and "deg" share one entry. Its vector ends as 0 and 3, so the value given for node 2
    // was dropped and did not make the vector longer.
    nodeSet.addNodeMeasure(1, CAttributeMeasure(CMeasureIdentity("DEG"), 3.0));
    EXPECT_EQ((std::vector<float>{0.0f, 3.0f}), nodeSet.nodeMeasures.measures.begin()->second);
}

TEST(CNodeSet, AttributeVectorsCheckTheirLength)
{
    CNodeSet nodeSet = named(kvr::NodeSetID(kvr::Agent), {"a", "b", "c"});
    nodeSet.addAttributeVector("score", Strings{"high", "low", ""});
    EXPECT_EQ(CData::STRING, nodeSet.nodeAttributes.find("score")->second.type);
    // A text vector is a categorical column, one the attribute analyses read.
    EXPECT_EQ(AttributeType::CATEGORY_TEXT, nodeSet.nodeAttributes.find("score")->first.type);

    struct Case {
        // The calls use different template arguments, so they are wrapped in functions without
        // parameters. They capture the set by reference and all act on the same one, which is
        // examined after the loop.
        std::function<bool()> call;
        bool accepted;
    };
    const Case cases[] = {
        {[&] {
             // The set has three nodes, and the three calls pass 2, 1 and 4 values, so both too
             // short and too long are covered.
             return nodeSet.addAttributeVector<int>("score", {1, 2});
         },
         false},
        {[&] { return nodeSet.addAttributeVector("score", Strings{"a"}); }, false},
        {[&] {
             return nodeSet.addAttributeMeasureVector<float>(CMeasureIdentity("m"), {1, 2, 3, 4});
         },
         false},
    };
    for (const Case& c : cases) {
        // A refusal shows in two ways, a false result and a message on standard output. The
        // message has no line break, and the comparison is exact.
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.accepted, c.call());
        EXPECT_EQ("Cannot assign attribute vector: wrong size", testing::internal::GetCapturedStdout());
    }
    // The text column is untouched and no measure was stored.
    EXPECT_EQ("high", nodeSet.nodeAttributes.find("score")->second.getValueAsString(0));
    EXPECT_TRUE(nodeSet.nodeMeasures.measures.empty());

    // The right length replaces the text column by a number column.
    EXPECT_TRUE(nodeSet.addAttributeVector<int>("SCORE", {1, -999, 3}));
    // The column is looked up again because the vector stored under "SCORE" replaced it. The
    // lower-case name still finds it.
    const auto score = nodeSet.nodeAttributes.find("score");
    EXPECT_EQ(CData::NUMBER, score->second.type);
    EXPECT_EQ(AttributeType::NUMBER, score->first.type);
    EXPECT_EQ((std::vector<float>{1, -999, 3}), score->second.getNumberValues());
    EXPECT_TRUE(nodeSet.addAttributeVector<double>("d", {0.5, 1.5, 2.5}));
    EXPECT_TRUE(nodeSet.addAttributeVector<unsigned int>("u", {1u, 2u, 3u}));
    EXPECT_TRUE(nodeSet.addAttributeVector<float>("f", {1.f, 2.f, 3.f}));
    EXPECT_EQ("1.5", nodeSet.nodeAttributes.find("d")->second.getValueAsString(1));

    EXPECT_TRUE(nodeSet.addAttributeMeasureVector<float>(CMeasureIdentity("m"), {1, 2, 3}));
    EXPECT_TRUE(nodeSet.addAttributeMeasureVector<float>(CMeasureIdentity("M"), {4, 5, 6}));
    // "m" and "M" are one measure, so the second vector took the place of the first.
    ASSERT_EQ(1u, nodeSet.nodeMeasures.measures.size());
    EXPECT_EQ((std::vector<float>{4, 5, 6}), nodeSet.nodeMeasures.measures.begin()->second);
}

TEST(CNodeSet, DumpText)
{
    // This set is built from a type alone and its id is then the type's name, so the Id and Type
    // lines of the dump agree.
    CNodeSet single = named(kvr::NodeSetID(kvr::Agent), {"bob"});
    single.addNodeAttribute(0, CAttribute("c", AttributeType::TEXT, true, CData(std::string("v"))));
    EXPECT_EQ("Id   : agent\nType : agent\nSize : 1\nNodes:\n   1: id=bob\tattributes: c = v\n",
              dumped(single));

    CNodeSet people = named(kvr::NodeSetID(kvr::Agent, "people"), {"bob", "ann"});
    // With this property the dump writes a title part for a node that has a title. bob has none,
    // so his line goes from the id straight to the attributes.
    people.properties.add(titleProperty("Node Label"));
    people.setNodeTitle(1, "Ann Smith");
    people.addNodeAttribute(0, CAttribute("c", AttributeType::TEXT, true, CData(std::string("v"))));
    people.addNodeAttribute(0, CAttribute("age", AttributeType::NUMBER, true, CData(30)));
    people.addNodeAttribute(1, CAttribute("tags", CData(std::string("x"))));
    people.addNodeAttribute(1, CAttribute("tags", CData(std::string("y"))));
    // The measure is set to show that dump leaves measures out: "deg" is nowhere in the expected
    // text.
    people.addNodeMeasure(0, CAttributeMeasure(CMeasureIdentity("deg"), 1.0));
    // Columns in name order; a single text column always writes its entry,
    // even when empty; missing numbers and empty lists write nothing.
    EXPECT_EQ(
        "Id   : people\n"
        "Type : agent\n"
        "Size : 2\n"
        "Nodes:\n"
        "   1: id=bob\tattributes: age = 30c = vNode Label = \n"
        "   2: id=ann, title=Ann Smith\tattributes: c = Node Label = Ann Smithtags = xtags = y\n",
        dumped(people));

    // With an explicit id the Id and Type lines differ, and a set without nodes still writes the
    // "Nodes:" line.
    EXPECT_EQ("Id   : people\nType : organization\nSize : 0\nNodes:\n",
              dumped(CNodeSet(kvr::NodeSetID(kvr::Organization, "people"), 0)));
}

TEST(NodeSetHelpers, EqualNodeIds)
{
    const CNodeSet base = named(kvr::NodeSetID(kvr::Agent, "people"), {"a", "b"});
    struct Case {
        CNodeSet other;
        bool equal;
    };
    const Case cases[] = {
        {named(kvr::NodeSetID(kvr::Knowledge, "PEOPLE"), {"A", "B"}), true},  // types and case ignored
        {named(kvr::NodeSetID(kvr::Agent, "people"), {"b", "a"}), false},     // order counts
        {named(kvr::NodeSetID(kvr::Agent, "people"), {"a"}), false},
        {named(kvr::NodeSetID(kvr::Agent, "others"), {"a", "b"}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.equal, kvr::nodeset::equal_node_ids(base, c.other));
    // With no nodes to compare, the set ids alone decide, again ignoring case and type.
    EXPECT_TRUE(kvr::nodeset::equal_node_ids(CNodeSet(kvr::NodeSetID(kvr::Agent, "e"), 0),
                                             CNodeSet(kvr::NodeSetID(kvr::Task, "E"), 0)));
}

TEST(NodeSetHelpers, IndexMapAndIdSet)
{
    const CNodeSet nodeSet = named(kvr::NodeSetID(kvr::Agent), {"a", "B", "b", "c"});
    // The four nodes give three keys, since "B" and "b" are the same id. The map keeps position 1
    // for it, not 2, in agreement with nodeIndex, which also returns the first match.
    const kvr::NodeIndexMap index(nodeSet);
    EXPECT_EQ(3u, index.size());
    EXPECT_EQ(1, index.at("b"));  // the first position of a repeated id
    EXPECT_EQ(3, index.at("C"));

    const kvr::UnorderedNodeIdSet ids(nodeSet);
    EXPECT_EQ(3u, ids.size());
    EXPECT_EQ(1u, ids.count("A"));
    EXPECT_EQ(0u, ids.count("d"));
    // The id set can also be built from plain texts, with the same rule that case doesn't count.
    const kvr::UnorderedNodeIdSet fromTexts(Strings{"x", "X", "y"});
    EXPECT_EQ(2u, fromTexts.size());
}

TEST(NodesetVector, GlobalPositions)
{
    // A global position counts the nodes of all sets in order: "first" has 0 and 1, "empty" has
    // none and "third" has 2 to 4.
    kvr::NodesetVector sets;
    sets.push_back(named(kvr::NodeSetID(kvr::Agent, "first"), {"a", "b"}));
    sets.push_back(CNodeSet(kvr::NodeSetID(kvr::Agent, "empty"), 0));
    sets.push_back(named(kvr::NodeSetID(kvr::Task, "third"), {"c", "d", "e"}));

    // Position 2 is the first one after "first". The empty set owns no position, so the search
    // must step over it.
    EXPECT_EQ("third", sets.getNodesetId(2).toString());
    EXPECT_EQ("first", sets.getNodesetId(1).toString());
    // There are five nodes, so 5 is the first position past the end.
    for (int bad : {5, -1}) {
        try {
            sets.getNodesetId(bad);
            ADD_FAILURE() << bad;
        } catch (const kvr_exception& e) {
            EXPECT_EQ("Node index is out of bounds: " + std::to_string(bad), e.what());
        }
    }

    const auto third = sets.getNodeSet(kvr::NodeSetID(kvr::Agent, "THIRD"));  // types not compared
    EXPECT_EQ(2, third.first - sets.begin());
    // The second part of the result is the global position of the set's first node, here 0 + 2 + 0
    // = 2. For an unknown set it is the total number of nodes, 5.
    EXPECT_EQ(2, third.second);
    const auto none = sets.getNodeSet(kvr::NodeSetID(kvr::Agent, "none"));
    EXPECT_EQ(sets.end(), none.first);
    EXPECT_EQ(5, none.second);

    std::map<kvr::NodeSetID, std::vector<int>> split;
    // Each position is turned into one local to its set: 1 stays 1 in "first", while 2 and 4
    // become 0 and 2 in "third". Position 7 belongs to no set and is skipped without an error,
    // unlike in getNodesetId.
    sets.getNodeSetMap({1, 2, 4, 7}, split);
    ASSERT_EQ(2u, split.size());
    EXPECT_EQ(std::vector<int>{1}, split.at(kvr::NodeSetID(kvr::Agent, "first")));
    EXPECT_EQ((std::vector<int>{0, 2}), split.at(kvr::NodeSetID(kvr::Agent, "third")));

    kvr::NodesetVector copy = sets;
    EXPECT_TRUE(copy == sets);
    // A single changed node id in one set is enough to make the vectors unequal.
    copy[2].setNodeId(0, "x");
    EXPECT_FALSE(copy == sets);

    // Positions 0 and 1 are a and b, and 3 is d, the second node of "third". Sets left without
    // nodes are dropped from the vector, so "third" moves to index 0.
    sets.removeNodes({0, 1, 3});
    ASSERT_EQ(1u, sets.size());  // the first is emptied, the second was empty
    EXPECT_EQ("third", sets[0].id.toString());
    EXPECT_EQ((Strings{"c", "e"}), Strings(sets[0].nodeIds.begin(), sets[0].nodeIds.end()));
}
