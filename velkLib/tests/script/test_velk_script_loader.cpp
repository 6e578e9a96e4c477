// The analysis-script loader: networks built from the script's meta-matrices
// (DyNetML files and per-matrix files), transforms in their order, the
// keep-all and one-at-a-time walks, failures with their context, and the
// node-id collection for conforming over the loaded networks.

#include <gtest/gtest.h>

#include <tinyxml.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure_script.h"
#include "velk/netops/network_conform_loader.h"
#include "velk/script/velk_script_loader.h"

#include "../shipped_catalogue.h"
#include "test_support/process_runner.h"

namespace fs = std::filesystem;

namespace {

using Network = CVelkScriptLoader::Network;

// Test files live in a scratch folder removed afterwards.
class TempDir : public test_support::ScratchDirectory {
public:
    TempDir() : ScratchDirectory("velk_loader") {}
};

// One agent node set and one agent graph "g" with the given links.
std::string dynetml(const std::string& id, const std::string& nodes, const std::string& links,
                    const std::string& graphProperty = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
           "<DynamicNetwork><MetaNetwork id=\"" + id + "\"><nodes>"
           "<nodeclass type=\"agent\" id=\"agent\">" + nodes + "</nodeclass></nodes><networks>"
           "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"g\">" +
           graphProperty + links + "</network></networks></MetaNetwork></DynamicNetwork>\n";
}

std::string link(const std::string& from, const std::string& to, const std::string& value)
{
    return "<link source=\"" + from + "\" target=\"" + to + "\" value=\"" + value + "\"/>";
}

std::string node(const std::string& id) { return "<node id=\"" + id + "\"/>"; }

// Two DyNetML files in a temporary folder and a script over them.
struct Fixture {
    Fixture()
    {
        // a: a->b = 3, b->a = 1 and an isolate c; b: B->d = 3, d->B = 1, to be
        // treated as binary.
        dir.write("a.xml", dynetml("netA", node("a") + node("b") + node("c"), link("a", "b", "3") + link("b", "a", "1")));
        // The capital B and a.xml's b count as one node when the conform test collects ids. With
        // the property, the stored values 3 and 1 both read as 1.
        dir.write("b.xml", dynetml("netB", node("B") + node("d"), link("B", "d", "3") + link("d", "B", "1"),
                                   "<property id=\"treatAsBinary\" type=\"text\" value=\"yes\"/>"));
        dir.write("m.csv", ",x,y\nx,0,1\ny,1,0\n");
    }

    void parse(const std::string& input)
    {
        // ASSERT_FALSE leaves only this helper, so after malformed XML the test is marked as
        // failed but still goes on, with a script that was not parsed.
        TiXmlDocument document;
        document.Parse(("<script>" + input + "<output/></script>").c_str());
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        // Standard output goes to console while the script is parsed. Both ways out put the old
        // buffer back: console belongs to this fixture, and std::cout would otherwise go on
        // writing into a destroyed stream after the test.
        std::streambuf* old = std::cout.rdbuf(console.rdbuf());
        try {
            script.parse(document);
        } catch (...) {
            std::cout.rdbuf(old);
            throw;
        }
        std::cout.rdbuf(old);
    }

    std::string metaMatrix(const std::string& id, const std::string& file, const std::string& body = "") const
    {
        return "<metaMatrix id=\"" + id + "\" filename=\"" + dir.file(file) + "\">" + body + "</metaMatrix>";
    }

    TempDir dir;
    const CMeasureScript& catalogue = velk_test::shippedCatalogue();
    std::ostringstream text;
    velk::utils::OutStream log{text};
    std::ostringstream console;
    // script is built over log and log over text, so the three must stay declared in this order:
    // members are constructed from top to bottom and destroyed in reverse.
    CVelkScript script{log};
};

const CVelkScript::Graph& graphOf(const CNetCache& cache, const std::string& id)
{
    // Both node set types are left default-built, yet the agent x agent graphs are found, so the
    // lookup rests on the lower-cased graph id. The result refers into the cache's network and
    // must not be kept once the loader moves on.
    kvr::GraphID graphId{kvr::GraphType{kvr::NodeSetType(), kvr::NodeSetType()}, kvr::string_lowercase(id)};
    return *cache.net().getGraph(graphId, true);
}

float edge(const CNetCache& cache, int row, int column) { return graphOf(cache, "g").getEdgeValue(row, column); }

// Stored nonzero cells of a square graph of n nodes.
int links(const CVelkScript::Graph& graph, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) count += graph.getEdgeValue(i, j) != 0.0f ? 1 : 0;
    return count;
}

std::string failure(const std::function<void()>& action)
{
    // The result is the context stack as dumpStack prints it, so a test can check the outermost
    // context as well as the cause. If nothing is thrown, the returned text matches no expected
    // message; an exception of another type passes through and fails the test.
    try {
        action();
    } catch (const kvr_exception& e) {
        std::ostringstream out;
        e.dumpStack(out);
        return out.str();
    }
    return "(no exception)";
}

// On a.xml the links 3 and 1 are binarized to 1 and 1, then summed to 2 both ways, although the
// meta-matrix transform stands first in the text. The file has no graph called absent, and that
// transform is passed over without an error.
const char* kTransforms =
    "<transform><symmetrize method=\"sum\"/></transform>"
    "<matrix id=\"g\"><transform><binarize/></transform></matrix>"
    "<matrix id=\"absent\"><transform><transpose/></transform></matrix>";
// Only graph (binarize), meta-matrix (sum both ways), input (drop values
// below 1.5) in this order leaves 2 both ways on a; any other order leaves
// 1 or nothing.
const char* kInputTransform = "<transform><filterEdges criteria=\"lessThan\" cutoff=\"1.5\"/></transform>";

}  // namespace

TEST(VelkScriptLoader, LoadKeepsOneTransformedNetworkPerMetaMatrixInScriptOrder)
{
    Fixture f;
    // b's graph transform sums both ways: after the graph's own binary wish
    // it gives 2, which the input filter keeps; before it, 1 (filtered).
    f.parse("<input>" + std::string(kInputTransform) + f.metaMatrix("a", "a.xml", kTransforms) +
            f.metaMatrix("b", "b.xml", "<matrix id=\"g\"><transform><symmetrize method=\"sum\"/></transform></matrix>") +
            "</input>");
    CVelkScriptLoader loader(f.catalogue, f.script);
    EXPECT_EQ(loader.getNetworkCount(), 2);
    EXPECT_TRUE(loader.netCaches.empty());
    loader.load();
    ASSERT_EQ(loader.netCaches.size(), 2u);
    EXPECT_EQ(loader.netCaches[0].net().id, "a");
    EXPECT_EQ(loader.netCaches[1].net().id, "b");

    ASSERT_EQ(loader.netCaches[0].net().nodeSets.front().nodeIds.size(), 3u);
    EXPECT_EQ(links(graphOf(loader.netCaches[0], "g"), 3), 2);
    EXPECT_FLOAT_EQ(edge(loader.netCaches[0], 0, 1), 2.0f);
    // Both cells of b read 1 under treatAsBinary and sum to 1 + 1 = 2; taken at their stored
    // values they would give 3 + 1 = 4.
    EXPECT_FLOAT_EQ(edge(loader.netCaches[1], 0, 1), 2.0f);
    EXPECT_FLOAT_EQ(edge(loader.netCaches[0], 1, 0), 2.0f);
    EXPECT_FLOAT_EQ(edge(loader.netCaches[1], 0, 1), 2.0f);
    EXPECT_FLOAT_EQ(edge(loader.netCaches[1], 1, 0), 2.0f);

    // A second load starts again and does not transform twice.
    loader.load();
    // Two and not four: load replaces the kept networks instead of adding to them.
    ASSERT_EQ(loader.netCaches.size(), 2u);
    EXPECT_FLOAT_EQ(edge(loader.netCaches[0], 0, 1), 2.0f);

    // getFirst discards the kept networks and holds one at a time.
    CNetCache* first = loader.getFirst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loader.netCaches.size(), 1u);
    EXPECT_EQ(first->net().id, "a");
    // The walk holds one network, so this call discards the one that first refers to. Whatever is
    // needed from a network has to be read before the next getNext.
    CNetCache* second = loader.getNext();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(loader.netCaches.size(), 1u);
    EXPECT_EQ(second->net().id, "b");
    EXPECT_FLOAT_EQ(edge(*second, 1, 0), 2.0f);
    // Asking again after the end gives null again, and the last network is released too, which
    // leaves netCaches empty.
    EXPECT_EQ(loader.getNext(), nullptr);
    EXPECT_EQ(loader.getNext(), nullptr);
    EXPECT_TRUE(loader.netCaches.empty());
}

TEST(VelkScriptLoader, WithoutTransformsTheFileIsReadAsItIs)
{
    Fixture f;
    f.parse("<input>" + f.metaMatrix("a", "a.xml") + "</input>");
    CVelkScriptLoader loader(f.catalogue, f.script);
    CNetCache* a = loader.getFirst();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(edge(*a, 0, 1), 3.0f);
    EXPECT_FLOAT_EQ(edge(*a, 1, 0), 1.0f);
    EXPECT_FLOAT_EQ(edge(*a, 0, 2), 0.0f);
}

TEST(VelkScriptLoader, PerMatrixFilesWithFormatAndProperties)
{
    Fixture f;
    f.parse("<input><metaMatrix id=\"c\"><matrix id=\"m\" sourceType=\"agent\" source=\"agent\" targetType=\"agent\" "
            "target=\"agent\"><filename>" + f.dir.file("m.csv") + "</filename><format>csv</format>"
            "<properties sparse=\"no\" diagonal=\"no\"/></matrix></metaMatrix></input>");
    CVelkScriptLoader loader(f.catalogue, f.script);
    loader.load();
    ASSERT_EQ(loader.netCaches.size(), 1u);
    const CVelkScript::Graph& m = graphOf(loader.netCaches[0], "m");
    // The script's flags, then those the graph's own values decide.
    EXPECT_FALSE(m.matrixProperties.sparse);
    // m.csv holds 1 for both x-y and y-x and 0 on the diagonal. The cells are mirrored and hold
    // nothing but 0 and 1, so both flags are set although the script names neither.
    EXPECT_TRUE(m.matrixProperties.symmetric);
    EXPECT_TRUE(m.matrixProperties.binary);
    EXPECT_FLOAT_EQ(m.getEdgeValue(0, 1), 1.0f);
    EXPECT_FLOAT_EQ(m.getEdgeValue(1, 0), 1.0f);
    EXPECT_EQ(links(m, 2), 2);
}

TEST(VelkScriptLoader, NoMetaMatricesNoNetworks)
{
    Fixture f;
    f.parse("<input/>");
    CVelkScriptLoader loader(f.catalogue, f.script);
    EXPECT_EQ(loader.getNetworkCount(), 0);
    EXPECT_EQ(loader.getFirst(), nullptr);
    EXPECT_EQ(loader.getNext(), nullptr);
    loader.load();
    EXPECT_TRUE(loader.netCaches.empty());
}

TEST(VelkScriptLoader, WithoutAScriptEveryScriptOperationFails)
{
    CMeasureScript catalogue;
    // Building a loader without a script succeeds; the failure comes when a call needs the script.
    // The comparison is with the whole dump, so these calls add no context lines of their own.
    CVelkScriptLoader loader(catalogue);
    const std::string expected = "Attempt to dereference a null pointer of type VelkScript\n";
    EXPECT_EQ(failure([&] { loader.getVelkScript(); }), expected);
    EXPECT_EQ(failure([&] { loader.load(); }), expected);
    EXPECT_EQ(failure([&] { loader.getNext(); }), expected);
    EXPECT_EQ(failure([&] { loader.getNetworkCount(); }), expected);
}

TEST(VelkScriptLoader, AMissingFileFailsNamingTheMetaMatrix)
{
    const std::string missingFirst = "Could not load the network with id: gone";
    const std::string missingLater = "Could not parse the meta-matrix: gone";
    struct Case {
        bool firstMissing;
        bool keepAll;
        std::string context;
    };
    // The context depends on the position of the missing file and not on the way of loading: a
    // first meta-matrix fails with one text and a later one with the other, whether load or the
    // getFirst and getNext walk meets it.
    for (const Case& c : {Case{true, true, missingFirst}, Case{true, false, missingFirst},
                          Case{false, true, missingLater}, Case{false, false, missingLater}}) {
        Fixture f;
        const std::string gone = f.metaMatrix("gone", "missing.xml");
        const std::string present = f.metaMatrix("a", "a.xml");
        f.parse("<input>" + (c.firstMissing ? gone + present : present + gone) + "</input>");
        CVelkScriptLoader loader(f.catalogue, f.script);
        const std::string message = failure([&] {
            if (c.keepAll)
                loader.load();
            else
                for (CNetCache* cache = loader.getFirst(); cache != nullptr; cache = loader.getNext()) {
                }
        });
        SCOPED_TRACE(message);
        EXPECT_EQ(message.rfind(c.context + "\n", 0), 0u);
        EXPECT_NE(message.find("missing.xml"), std::string::npos);
        // Only whole networks stay.
        for (const CMutableNetCache& cache : loader.netCaches) EXPECT_EQ(cache.net().id, "a");
    }
}

TEST(VelkScriptLoader, CloneCopiesTheLoadedNetworksAndTheScript)
{
    Fixture f;
    f.parse("<input>" + f.metaMatrix("a", "a.xml") + f.metaMatrix("b", "b.xml") + "</input>");
    CVelkScriptLoader loader(f.catalogue, f.script);
    // With edges switched off here, the clone's loadEdges of true shows that the options are not
    // copied but start at their defaults. Its getFirst then reads the file again, this time with
    // edges.
    loader.loadOptions.loadEdges = false;
    loader.load();
    // clone hands over ownership of the new loader, hence the unique_ptr. The script is shared by
    // pointer and not copied, so it has to outlive both loaders.
    std::unique_ptr<CVelkScriptLoader> copy(loader.clone());
    EXPECT_EQ(copy->getVelkScript(), &f.script);
    EXPECT_TRUE(copy->loadOptions.loadEdges);
    ASSERT_EQ(copy->netCaches.size(), 2u);
    EXPECT_NE(&copy->netCaches[0], &loader.netCaches[0]);
    EXPECT_EQ(copy->netCaches[1].net().id, "b");
    // The walk's position is copied as well. After two networks were loaded it stands at 2, past
    // the last one, and getFirst starts again from the front.
    EXPECT_EQ(copy->current, 2u);
    CNetCache* first = copy->getFirst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(copy->netCaches.size(), 1u);
    EXPECT_FLOAT_EQ(edge(*first, 0, 1), 3.0f);
    // The original keeps its own networks (read without edges).
    ASSERT_EQ(loader.netCaches.size(), 2u);
    EXPECT_EQ(links(graphOf(loader.netCaches[0], "g"), 3), 0);
}

TEST(VelkScriptLoader, ConformNodesByUnionOrIntersectionAcrossTheLoadedNetworks)
{
    Fixture f;
    f.parse("<input>" + f.metaMatrix("a", "a.xml") + f.metaMatrix("b", "b.xml") + "</input>");
    CVelkScriptLoader loader(f.catalogue, f.script);
    loader.loadOptions.loadMeasures = false;
    const kvr::NodeSetID agent(kvr::NodeSetType("agent"), kvr::string_lowercase("agent"));

    velk::NetworkConform conform;
    conform.addNodeSet(agent);
    // The ids come from the networks the loader walks through: a, b, c from the first and B, d
    // from the second, four in all since B and b are one.
    velk::computeConformNodes(conform, loader);
    using Ids = velk::NetworkConform::NodeIdSet;
    EXPECT_EQ(conform.conformNodes.at(agent), (Ids{"a", "b", "c", "d"}));
    // The loader's own switches are back.
    EXPECT_FALSE(loader.loadOptions.loadMeasures);
    EXPECT_TRUE(loader.loadOptions.loadGraphs);

    // Conforming each network as it is handed out: b gains a and c after its own nodes.
    CNetCache* a = loader.getFirst();
    ASSERT_NE(a, nullptr);
    // compute changes the network in place, for which the base type returned by getFirst is not
    // enough. The cast is valid because the loader stores its networks as CMutableNetCache.
    conform.compute(static_cast<CMutableNetCache&>(*a).net());
    EXPECT_EQ(a->net().nodeSets.front().nodeIds, (std::vector<kvr::string_lowercase>{"a", "b", "c", "d"}));
    CNetCache* b = loader.getNext();
    ASSERT_NE(b, nullptr);
    conform.compute(static_cast<CMutableNetCache&>(*b).net());
    // Existing nodes keep their positions and new ones are appended, so the stored links still
    // fit: B->d is found at (0, 1) as before.
    EXPECT_EQ(b->net().nodeSets.front().nodeIds, (std::vector<kvr::string_lowercase>{"B", "d", "a", "c"}));
    EXPECT_FLOAT_EQ(edge(*b, 0, 1), 1.0f);  // binary by its own wish
    // The graph has grown with its node set: row 2 and column 3 are the added a and c, which have
    // no link.
    EXPECT_EQ(graphOf(*b, "g").getEdgeValue(2, 3), 0.0f);

    // conform is used again, and the new collection replaces the earlier ids. {a, b, c} and {b, d}
    // share b alone.
    conform.unionMode = false;
    velk::computeConformNodes(conform, loader);
    EXPECT_EQ(conform.conformNodes.at(agent), (Ids{"b"}));
}
