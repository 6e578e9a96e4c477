// The generation script: parsing, generator configuration and the
// generation run writing DyNetML files, read back through the network loader.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <tinyxml.h>

#include "kelvra/generators/edo_random_graph.h"
#include "kelvra/generators/generate_script.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/random_init.h"
#include "test_support/whole_file.h"

namespace fs = std::filesystem;

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

// Turns the outcome of an action into text, so a test can compare a refusal with one EXPECT_EQ. An
// exception of another type is not caught here and fails the test as an unexpected exception.
std::string message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no exception)";
}

// Parses `<script><generate>` + body + `</generate></script>`.
CGenerateScript parseScript(const std::string& body)
{
    // The document is local and dies on return, while the script lives on in the caller, so what
    // the tests read later must not depend on the XML tree.
    TiXmlDocument doc;
    doc.Parse(("<script><generate>" + body + "</generate></script>").c_str());
    // A malformed body raises std::runtime_error, which message() does not catch. A typing error
    // in a test body therefore cannot pass for a refusal by the parser.
    if (doc.Error()) throw std::runtime_error(doc.ErrorDesc());
    CGenerateScript script;
    script.parse(doc.RootElement()->FirstChildElement("generate"));
    return script;
}

// Builds one matrix element. Attributes go in verbatim, so the caller writes the quotes;
// parameters are a list such as nodes=10;density=0.5, which becomes two parameter elements; output
// is a ready element or an empty string for none. Nothing is escaped, so values must be plain
// text.
std::string matrix(const std::string& attributes, const std::string& parameters, const std::string& output)
{
    std::string text = "<matrix " + attributes + "><parameters>";
    std::istringstream in(parameters);
    std::string pair;
    while (std::getline(in, pair, ';')) {
        // Splits at the first equals sign, so a value may contain further ones. For nodes=10, eq
        // is 5, the id is the first five characters and the value is 10.
        const auto eq = pair.find('=');
        text += "<parameter id=\"" + pair.substr(0, eq) + "\" value=\"" + pair.substr(eq + 1) + "\"/>";
    }
    return text + "</parameters>" + output + "</matrix>";
}

std::string output(const std::string& file)
{
    return "<output><filename>" + file + "</filename><format>dynetml</format></output>";
}

// Scratch directory that lives as long as the object. Pass it by reference, since the destructor
// of a copy would remove the directory as well.
class TempDir {
public:
    TempDir()
    {
        // Must be a modifiable string: mkdtemp overwrites the six X characters in place with the
        // unique name it created.
        std::string pattern = (fs::temp_directory_path() / "kvr-generate-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        // Set after mkdtemp has succeeded. If the constructor throws, the destructor does not run,
        // so remove_all is not reached with an unset path.
        path_ = pattern;
    }
    ~TempDir() { fs::remove_all(path_); }
    // Builds a path and creates nothing. A name with a subdirectory, such as out/net.xml, needs
    // that directory made by the test first.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

std::string readFile(const std::string& name) { return test_support::readWholeFile(name); }

// ---- parse -----------------------------------------------------------------------------

TEST(GenerateScript, TopologyNames)
{
    // The position in this array is the expected id, from uniform at 0 to edoScaleFree at 10, so
    // the order matters and the loop bound must follow the length.
    const char* names[] = {"uniform",    "uniformUpper",  "tree",        "cellular",         "corePeriphery",
                           "edoUniform", "edoLattice",    "edoSmallWorld", "edoCellular",    "edoCorePeriphery",
                           "edoScaleFree"};
    for (int id = 0; id <= 10; ++id) EXPECT_EQ(robust::mapTopology(names[id]), id);
    // Names are matched with case: a capital U is enough to make the name unknown.
    EXPECT_EQ(message([] { robust::mapTopology("Uniform"); }), "could not map topology named = Uniform");
}

// The three matrices differ in which node types they name. With neither given both ends become
// agent; with one given, the other falls back to cols for a target or rows for a source.
TEST(GenerateScript, ParsesMatricesWithDefaults)
{
    const CGenerateScript script = parseScript(
        matrix("topology=\"uniform\"", "nodes=10;density=0.5;density=0.9;alpha=1", output("out/net.xml")) +
        matrix("sourceType=\"agent\" topology=\"edoLattice\" quantity=\"3\"", "nodes=4", "") +
        matrix("targetType=\"task\"", "nodes=4", ""));
    // Stops the test here on a wrong count, because the lines below index the vector up to 2.
    ASSERT_EQ(script.matrices.size(), 3u);

    const CScript::Matrix& first = script.matrices[0];
    EXPECT_EQ(std::string(first.graphType.source.id), "agent");
    EXPECT_EQ(std::string(first.graphType.target.id), "agent");
    EXPECT_TRUE(first.graphType.source.type.empty());
    EXPECT_EQ(first.topology, 0);
    EXPECT_EQ(first.quantity, 1);
    EXPECT_EQ(first.output.filename, "out/net.xml");
    EXPECT_EQ(first.output.format, kvr::DYNETML);
    // The first of two equal ids stays; printing is in id order.
    std::ostringstream printed;
    printed << first.parameters;
    EXPECT_EQ(printed.str(), "alpha = 1\ndensity = 0.5\nnodes = 10\n");

    EXPECT_EQ(std::string(script.matrices[1].graphType.target.id), "cols");
    EXPECT_EQ(script.matrices[1].quantity, 3);
    EXPECT_EQ(std::string(script.matrices[2].graphType.source.id), "rows");
    EXPECT_EQ(std::string(script.matrices[2].graphType.target.id), "task");
    // A missing topology is accepted by the parser and marked with this value, whereas an unknown
    // name throws while parsing.
    EXPECT_EQ(script.matrices[2].topology, CScript::Matrix::NO_TOPOLOGY);
}

TEST(GenerateScript, ParseFaults)
{
    struct Case {
        std::string body;
        const char* expected;
    };
    // Each body carries one fault. The reported format comes back in lower case, foo for Foo,
    // while the reported topology keeps its spelling. The two output cases name no topology, which
    // is no fault at this stage.
    const Case cases[] = {
        {"", "<generate> has no <matrix> child"},
        {"<matrix topology=\"uniform\"/>", "<matrix> has no <parameters> child"},
        {"<matrix><parameters/></matrix>", "<parameters> has no <parameter> child"},
        {matrix("", "nodes=3", "<output><filename>x</filename></output>"), "<output> has no <format> child"},
        {matrix("", "nodes=3", "<output><format>Foo</format></output>"), "Format not recognized: foo"},
        {matrix("topology=\"Uniform\"", "nodes=3", ""), "could not map topology named = Uniform"},
    };
    for (const Case& c : cases) EXPECT_EQ(message([&] { parseScript(c.body); }), c.expected) << c.body;
    EXPECT_EQ(message([] { parseMatrixType(nullptr); }), "NULL elemMatrix as input parameter");
}

TEST(GenerateScript, ConfiguresGenerators)
{
    struct Case {
        std::string parameters;
        bool symmetric;
        double density;
    };
    // A degree is turned into a density as nodes x degree over the possible ties: 10 x 3 = 30 over
    // 90 directed ties, or over 45 when symmetric. Of the spellings tried, yes switches symmetry
    // on, while True and 1 leave it off. With neither degree nor density the result is 0.
    const Case cases[] = {
        {"nodes=10;degree=3", false, 30.0 / 90.0},
        {"nodes=10;degree=3;symmetric=yes", true, 30.0 / 45.0},
        {"nodes=10;symmetric=True", false, 0.0},
        {"nodes=10;symmetric=1;density=0.1", false, static_cast<double>(0.1f)},  // single precision
    };
    for (const Case& c : cases) {
        const auto script = parseScript(matrix("topology=\"uniform\"", c.parameters, ""));
        const auto generator = createMatrixGenerator(script.matrices[0]);
        EXPECT_EQ(generator->rows, 10);
        EXPECT_EQ(generator->columns, 10);
        EXPECT_EQ(generator->symmetric, c.symmetric) << c.parameters;
        // Compared exactly, so the expected values must be computed in the same precision as the
        // generator's: a density of 0.1 from the script arrives as the float nearest to 0.1,
        // widened to double.
        EXPECT_EQ(generator->density, c.density) << c.parameters;
    }

    const auto small = parseScript(matrix("topology=\"edoSmallWorld\"",
                                          "nodes=8;neighbors=2;probAddFarNeighbor=0.25;powerLawExponent=1.5", ""));
    const auto generator = createMatrixGenerator(small.matrices[0]);
    // The factory returns a base pointer; the cast proves the concrete type and gives access to
    // the fields that belong to this topology.
    const auto* world = dynamic_cast<const CEdoSmallWorldGraphT<GenerationGraph>*>(generator.get());
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->neighbors, 2);
    // 0.25 and 1.5 are exact in binary, so equality holds whether or not the value passed through
    // single precision.
    EXPECT_EQ(world->probAddFarNeighbor, 0.25);
    EXPECT_EQ(world->powerLawExponent, 1.5);
    EXPECT_EQ(world->probRemoveCloseNeighbor, 0.0);

    // Both names are known to the parser, so the script parses and the refusal comes when the
    // generator is created.
    for (const char* name : {"uniformUpper", "tree"}) {
        const auto s = parseScript(matrix(std::string("topology=\"") + name + "\"", "nodes=3", ""));
        EXPECT_EQ(message([&] { createMatrixGenerator(s.matrices[0]); }),
                  "Could not create random matrix generator of the specified type.");
    }
    const auto noNodes = parseScript(matrix("topology=\"uniform\"", "density=0.1", ""));
    EXPECT_EQ(message([&] { createMatrixGenerator(noNodes.matrices[0]); }), "No nodes parameter given.");
}

// ---- run -------------------------------------------------------------------------------

// One matrix per topology with a generator, 30 nodes each.
std::string allTopologies(const TempDir& dir)
{
    // The nodes=30 prefix is added in the loop below. The cellular density has to cover the ties
    // inside the cells: six complete cells of 5 hold 6 x 5 x 4 = 120 ties, and 870 x 0.16 gives a
    // budget of 139.
    const struct {
        const char* topology;
        const char* parameters;
    } rows[] = {
        {"uniform", "density=0.1"},
        {"cellular", "density=0.16;meanCellSize=5;minCellSize=3;stddevCellSize=0;cellDensity=1"},
        {"corePeriphery", "density=0.1;alpha=1.5"},
        {"edoUniform", "density=0.1"},
        {"edoLattice", "neighbors=4"},
        {"edoSmallWorld", "neighbors=4;probRemoveCloseNeighbor=0.1;probAddFarNeighbor=0.1;powerLawExponent=1"},
        {"edoCellular", "cells=3;innerDensity=0.5;outerDensity=0.2"},
        {"edoCorePeriphery", "proportionCoreNodes=0.2;densityCoreNodes=0.5"},
        {"edoScaleFree", "initialNodes=5;initialDensity=0.5;density=0.1"},
    };
    std::string body;
    for (const auto& row : rows)
        body += matrix(std::string("topology=\"") + row.topology + "\"", std::string("nodes=30;") + row.parameters,
                       output(dir.file(std::string(row.topology) + ".xml")));
    return body;
}

TEST(GenerateScript, EveryTopologyGeneratesReproduciblyAndLoadsBack)
{
    TempDir first, second;
    std::string firstLog, secondLog;
    for (auto* run : {&first, &second}) {
        const CGenerateScript script = parseScript(allTopologies(*run));
        // Reseeding inside the loop, right before the run, gives both runs the same sequence of
        // draws. Seeding once before the loop would let the second run continue where the first
        // stopped.
        CRandomInit::RandomReseed(2024);
        std::ostringstream log;
        runGeneration(script, log);
        (run == &first ? firstLog : secondLog) = log.str();
    }
    EXPECT_EQ(firstLog.find("Failed"), std::string::npos) << firstLog;
    // The two runs write to different directories, so equal logs also mean that the log does not
    // contain the output paths.
    EXPECT_EQ(firstLog, secondLog);
    // rfind with position 0 tests for a prefix. The parameters are logged in id order, so density
    // comes before nodes although the script lists nodes first.
    EXPECT_EQ(firstLog.rfind("Generating: uniform\n\ndensity = 0.1\nnodes = 30\n\n", 0), 0u) << firstLog;

    for (const char* topology : {"uniform", "cellular", "corePeriphery", "edoUniform", "edoLattice", "edoSmallWorld",
                                 "edoCellular", "edoCorePeriphery", "edoScaleFree"}) {
        const std::string a = first.file(std::string(topology) + ".xml");
        const std::string b = second.file(std::string(topology) + ".xml");
        ASSERT_TRUE(fs::exists(a)) << topology;
        // Compares whole file contents, so anything that varies between runs, such as a time
        // stamp, would break this.
        EXPECT_EQ(readFile(a), readFile(b)) << topology;

        CNetworkT<SF> network;
        network.load(a, kvr::DYNETML);
        ASSERT_EQ(network.graphs.size(), 1u) << topology;
        const SF& graph = network.graphs.front();
        EXPECT_EQ(graph.rows(), 30);
        EXPECT_EQ(graph.cols(), 30);
        EXPECT_EQ(std::string(graph.id.type.source.id), "agent");
        std::int64_t stored = 0;
        for (int r = 0; r < 30; ++r) stored += static_cast<std::int64_t>(graph.edgeCount(r));
        EXPECT_GT(stored, 0) << topology;
    }
    // The lattice is not random: 4 ties per node.
    CNetworkT<SF> lattice;
    lattice.load(first.file("edoLattice.xml"), kvr::DYNETML);
    for (int r = 0; r < 30; ++r) EXPECT_EQ(lattice.graphs.front().edgeCount(r), 4.0);
}

TEST(GenerateScript, QuantityNumbersFilesAndFailuresStayPerMatrix)
{
    TempDir dir;
    // Made up front for the net files of the first matrix, whose names contain this subdirectory.
    fs::create_directory(dir.file("out"));
    const std::string body =
        matrix("topology=\"edoUniform\" quantity=\"3\"", "nodes=5;density=0.5", output(dir.file("out/net.xml"))) +
        // refused per graph: the run goes on with the next matrix
        matrix("topology=\"edoCorePeriphery\" quantity=\"2\"", "nodes=5", output(dir.file("cp.xml"))) +
        matrix("topology=\"edoCorePeriphery\"", "nodes=0;proportionCoreNodes=0.5", output(dir.file("empty.xml"))) +
        matrix("topology=\"edoLattice\"", "nodes=5;neighbors=2", output(dir.file("single.xml")));
    const CGenerateScript script = parseScript(body);
    CRandomInit::RandomReseed(7);
    std::ostringstream log;
    runGeneration(script, log);

    for (const char* name : {"out/net1.xml", "out/net2.xml", "out/net3.xml", "single.xml"})
        EXPECT_TRUE(fs::exists(dir.file(name))) << name;
    // With a quantity of 3 the number goes before the extension and the plain name is not written;
    // with the default of 1, as for single.xml, the name is used unchanged.
    EXPECT_FALSE(fs::exists(dir.file("out/net.xml")));
    EXPECT_FALSE(fs::exists(dir.file("cp1.xml")));
    EXPECT_FALSE(fs::exists(dir.file("empty.xml")));
    // The parameter is absent from the second matrix and so stays 0, which the generator refuses
    // with an exception that the run logs before it goes on.
    EXPECT_NE(log.str().find("Failed: proportionCoreNodes must be greater than zero\n"), std::string::npos)
        << log.str();
    EXPECT_EQ(log.str().find("Failed: ", log.str().find("Failed: ") + 1), std::string::npos);  // once, not per graph
    // Comes from the matrix with 0 nodes, where generate returns false instead of throwing. The
    // text has no colon after Failed, so the search above does not count it.
    EXPECT_NE(log.str().find("Failed to generate the graph.\n"), std::string::npos);

    // Topologies without a generator end the run.
    const CGenerateScript tree = parseScript(matrix("topology=\"tree\"", "nodes=5", output(dir.file("t.xml"))));
    // Here the exception leaves runGeneration and reaches the caller, unlike a refusal by an
    // existing generator, which ends as a line in the log.
    EXPECT_EQ(message([&] { runGeneration(tree, log); }),
              "Could not create random matrix generator of the specified type.");
}

}  // namespace
