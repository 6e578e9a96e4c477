/*
 * Turns an XML script into generated graph files. The parse methods fill a CScript with one Matrix
 * per element, holding its topology, quantity, parameters and output. runGeneration then builds a
 * generator for each matrix through createMatrixGenerator, generates the requested number of
 * graphs and saves them, reporting progress on the given stream. Parameters stay as text until a
 * ParameterReader converts them, so a bad number shows up when the generator is created and not
 * during parsing.
 */
#include "kelvra/generators/generate_script.h"

#include <cmath>
#include <iostream>
#include <string>

#include <tinyxml.h>

#include "generator_support.h"
#include "kelvra/generators/edo_random_graph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"

using kvr::generators::truncateToInt;

// ---- model -----------------------------------------------------------------------------

void CScript::Parameter::parse(const TiXmlElement* element)
{
    id = kvr::xml::Attribute(element, "id", false);
    value = kvr::xml::Attribute(element, "value", false);
}

// The comparison is exact, so "True", "1" and an empty value all count as false.
bool CScript::Parameter::boolValue() const
{
    return value == "true" || value == "yes";
}

void CScript::Parameters::parse(const TiXmlElement* element)
{
    // Clearing first means that parsing again replaces the earlier parameters instead of adding to
    // them.
    clear();
    for (const TiXmlElement* child = kvr::xml::FirstChildElement(element, "parameter", true); child != nullptr;
         child = child->NextSiblingElement("parameter")) {
        Parameter parameter;
        parameter.parse(child);
        insert(parameter);
    }
}

// The search key carries just an id, so the lookup relies on the ordering ignoring the value. On a
// miss position is end(), so callers must test the result before using it.
bool CScript::Parameters::get(const std::string& id, const_iterator& position) const
{
    Parameter key;
    key.id = id;
    position = find(key);
    return position != end();
}

void CScript::InputOutput::parse(const TiXmlElement* element)
{
    // Resets the fields first, so a reused object keeps nothing from an earlier parse if a later
    // step throws.
    format = kvr::DYNETML;
    directory.clear();
    filename.clear();
    // A missing child gives an empty string, so an absent directory or filename is not told apart
    // from an empty one.
    auto childText = [&](const char* name, bool required) {
        const TiXmlElement* child = kvr::xml::FirstChildElement(element, name, required);
        return child != nullptr ? kvr::xml::Text(child) : std::string();
    };
    directory = childText("directory", false);
    filename = childText("filename", false);
    format = kvr::filename::parseFormat(childText("format", true));
}

kvr::GraphType parseMatrixType(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elemMatrix as input parameter");
    std::string source = kvr::xml::Attribute(element, "sourceType", false);
    std::string target = kvr::xml::Attribute(element, "targetType", false);
    // The defaults depend on which side is missing. With neither given, both are "agent"; with
    // just a target of "task", the source becomes "rows"; with just a source, the target becomes
    // "cols".
    if (source.empty() && target.empty()) {
        source = "agent";
        target = "agent";
    } else if (source.empty()) {
        source = "rows";
    } else if (target.empty()) {
        target = "cols";
    }
    return kvr::GraphType(kvr::NodeSetID(kvr::NodeSetType(), source), kvr::NodeSetID(kvr::NodeSetType(), target));
}

void CScript::Matrix::parse(const TiXmlElement* element)
{
    graphType = parseMatrixType(element);

    const std::string topologyName = kvr::xml::Attribute(element, "topology", false);
    // An unknown name throws here, but a missing one is accepted and is rejected later, when
    // createGenerator finds no case for it.
    topology = topologyName.empty() ? NO_TOPOLOGY : robust::mapTopology(topologyName);

    const std::string quantityText = kvr::xml::Attribute(element, "quantity", false);
    // Without a quantity one graph is made. Zero or a negative number makes none, since the loop
    // in runGeneration starts at 1.
    quantity = quantityText.empty() ? 1 : kvr::util::toInt(quantityText);

    parameters.parse(kvr::xml::FirstChildElement(element, "parameters", true));

    // Both elements are optional; when one is absent, the member keeps the values it was
    // constructed with.
    if (const TiXmlElement* in = kvr::xml::FirstChildElement(element, "input", false)) input.parse(in);
    if (const TiXmlElement* out = kvr::xml::FirstChildElement(element, "output", false)) output.parse(out);
}

void CScript::Matrices::parse(const TiXmlElement* element)
{
    clear();
    for (const TiXmlElement* child = kvr::xml::FirstChildElement(element, "matrix", true); child != nullptr;
         child = child->NextSiblingElement("matrix")) {
        Matrix matrix;
        matrix.parse(child);
        push_back(std::move(matrix));
    }
}

CScript::~CScript() = default;

void CScript::parse(const TiXmlElement* element)
{
    matrices.parse(element);
}

CGenerateScript::~CGenerateScript() = default;

std::ostream& operator<<(std::ostream& out, const CScript::Parameters& parameters)
{
    for (const CScript::Parameter& parameter : parameters) out << parameter.id << " = " << parameter.value << "\n";
    return out;
}

// ---- topologies ------------------------------------------------------------------------

namespace robust {

// The position in this list is the topology number, so "edoLattice" maps to 6. The order must
// agree with the TOPOLOGY_ constants that createGenerator switches on; inserting a name in the
// middle would shift all those after it.
const std::vector<std::string> TopologyNames = {
    "uniform",       "uniformUpper", "tree",          "cellular",         "corePeriphery", "edoUniform",
    "edoLattice",    "edoSmallWorld", "edoCellular",  "edoCorePeriphery", "edoScaleFree",
};

// Matching is case-sensitive, unlike the format names read by parseFormat.
int mapTopology(const std::string& name)
{
    for (std::size_t i = 0; i < TopologyNames.size(); ++i)
        if (TopologyNames[i] == name) return static_cast<int>(i);
    throw kvr_exception("could not map topology named = " + name);
}

}  // namespace robust

// ---- generator creation ----------------------------------------------------------------

namespace {

// Reads of one matrix's parameters; an absent parameter leaves the target as it is.
class ParameterReader {
public:
    explicit ParameterReader(const CScript::Parameters& parameters) : parameters_(parameters) {}

    bool has(const std::string& id) const
    {
        CScript::Parameters::const_iterator position;
        return parameters_.get(id, position);
    }
    // The pointer refers to the text inside the parameter set, so it holds as long as that entry
    // does. Null means the parameter is absent, which differs from an empty value.
    const std::string* text(const std::string& id) const
    {
        CScript::Parameters::const_iterator position;
        return parameters_.get(id, position) ? &position->value : nullptr;
    }
    void integer(const std::string& id, int& target) const
    {
        if (const std::string* value = text(id)) target = kvr::util::toInt(*value);
    }
    // Numbers are kept at single precision, as the script's values always were.
    void number(const std::string& id, double& target) const
    {
        // Going through float changes most fractions slightly: "0.1" becomes about 0.1000000015.
        // Comparisons with a double literal should allow for that.
        if (const std::string* value = text(id))
            target = static_cast<double>(static_cast<float>(kvr::util::toDouble(*value)));
    }
    void truncatedNumber(const std::string& id, int& target) const
    {
        double value = 0.0;
        // The test is needed because value starts at 0: without it, an absent parameter would
        // overwrite the target's default.
        if (has(id)) {
            number(id, value);
            target = truncateToInt(value);
        }
    }
    void flag(const std::string& id, bool& target) const
    {
        CScript::Parameters::const_iterator position;
        if (parameters_.get(id, position)) target = position->boolValue();
    }

private:
    // A reference, so the parameters must outlive the reader. In createMatrixGenerator they belong
    // to the matrix passed in.
    const CScript::Parameters& parameters_;
};

using Generator = CRandomGraphT<GenerationGraph>;

// Sets just the parameters that belong to one topology; whatever the script leaves out keeps the
// generator's default. Settings common to all topologies are filled in afterwards by
// createMatrixGenerator.
std::unique_ptr<Generator> createGenerator(int topology, const ParameterReader& read)
{
    switch (topology) {
        case TOPOLOGY_UNIFORM:
            return std::make_unique<CUniformGraphT<GenerationGraph> >();
        case TOPOLOGY_CELLULAR: {
            auto g = std::make_unique<CCellularGraphT<GenerationGraph> >();
            read.truncatedNumber("meanCellSize", g->meanCellSize);
            read.number("stddevCellSize", g->stddevCellSize);
            read.truncatedNumber("minCellSize", g->minCellSize);
            read.number("cellDensity", g->cellDensity);
            return g;
        }
        case TOPOLOGY_CORE_PERIPHERY: {
            auto g = std::make_unique<CCorePeripheryGraphT<GenerationGraph> >();
            read.number("alpha", g->alpha);
            // The sign is dropped, so "-2.5" and "2.5" give the same generator.
            g->alpha = std::fabs(g->alpha);
            return g;
        }
        case TOPOLOGY_EDO_UNIFORM:
            return std::make_unique<CEdoUniformGraphT<GenerationGraph> >();
        case TOPOLOGY_EDO_LATTICE: {
            auto g = std::make_unique<CEdoLatticeGraphT<GenerationGraph> >();
            read.integer("neighbors", g->neighbors);
            return g;
        }
        case TOPOLOGY_EDO_SMALL_WORLD: {
            auto g = std::make_unique<CEdoSmallWorldGraphT<GenerationGraph> >();
            read.integer("neighbors", g->neighbors);
            read.number("powerLawExponent", g->powerLawExponent);
            read.number("probRemoveCloseNeighbor", g->probRemoveCloseNeighbor);
            read.number("probAddFarNeighbor", g->probAddFarNeighbor);
            return g;
        }
        case TOPOLOGY_EDO_CELLULAR: {
            auto g = std::make_unique<CEdoCellularGraphT<GenerationGraph> >();
            read.integer("cells", g->cells);
            read.number("innerDensity", g->innerDensity);
            read.number("outerDensity", g->outerDensity);
            return g;
        }
        case TOPOLOGY_EDO_CORE_PERIPHERY: {
            auto g = std::make_unique<CEdoCorePeripheryGraphT<GenerationGraph> >();
            read.number("proportionCoreNodes", g->proportionCoreNodes);
            read.number("densityCoreNodes", g->densityCoreNodes);
            return g;
        }
        case TOPOLOGY_EDO_SCALE_FREE: {
            auto g = std::make_unique<CEdoScaleFreeGraphT<GenerationGraph> >();
            read.integer("initialNodes", g->initialNodes);
            read.number("initialDensity", g->initialDensity);
            return g;
        }
        default:
            // "uniformUpper", "tree" and a matrix without a topology have no generator.
            throw kvr_exception("Could not create random matrix generator of the specified type.");
    }
}

}  // namespace

// Throws when the topology has no generator or when "nodes" is missing. The returned generator is
// ready to run and holds its own settings for as many graphs as needed.
std::unique_ptr<CRandomGraphT<GenerationGraph> > createMatrixGenerator(const CScript::Matrix& matrix)
{
    const ParameterReader read(matrix.parameters);
    std::unique_ptr<Generator> generator = createGenerator(matrix.topology, read);

    generator->sourceNodeSet = matrix.graphType.source;
    generator->targetNodeSet = matrix.graphType.target;

    read.flag("symmetric", generator->symmetric);

    if (!read.has("nodes")) throw kvr_exception("No nodes parameter given.");
    int nodes = 0;
    read.integer("nodes", nodes);
    // One count sets both sides, so script matrices are square, as the generators that call
    // checkSquare require.
    generator->rows = nodes;
    generator->columns = nodes;

    // An explicit density wins over a degree. With neither, the generator keeps its default
    // density.
    if (read.has("density")) {
        read.number("density", generator->density);
    } else if (read.has("degree")) {
        int degree = 0;
        read.integer("degree", degree);
        // Turns ties per node into a share of the possible ties: 100 nodes of degree 5 make 500
        // ties, and if maxEdges() gives 9900 the density is about 0.0505. maxEdges() takes no
        // arguments, so the generator's size and flags are set before this call. The cast keeps
        // the product from overflowing int.
        generator->density = static_cast<double>(nodes) * degree / generator->maxEdges();
    }
    return generator;
}

// ---- generation ------------------------------------------------------------------------

void runGeneration(const CScript& script, std::ostream& out)
{
    for (const CScript::Matrix& matrix : script.matrices) {
        // Stands outside the try block, so a matrix that can't be set up ends the whole run with
        // an exception and later matrices are not reached.
        const std::unique_ptr<Generator> generator = createMatrixGenerator(matrix);

        out << "Generating: " << generator->topologyName() << "\n\n" << matrix.parameters << "\n";

        // These start empty because getFilenameParts leaves a part untouched when the name lacks
        // it.
        std::string path, base, extension;
        kvr::filename::getFilenameParts(matrix.output.filename, path, base, extension);

        // A kvr_exception from generating or saving drops the remaining copies of this matrix, and
        // the run goes on with the next one. Other exception types pass through to the caller.
        try {
            for (int i = 1; i <= matrix.quantity; ++i) {
                // Each copy starts from a new graph of size 0 by 0, so no ties carry over;
                // generate gives it its real size.
                GenerationGraph graph(kvr::GraphID(matrix.graphType, ""), 0, 0);
                if (!generator->generate(graph)) {
                    out << "Failed to generate the graph." << std::endl;
                    // Only this copy is skipped. Its number is not reused, so if copy 2 of 3
                    // fails, files 1 and 3 are written.
                    continue;
                }
                // A single graph uses the name as given. With quantity 3, "out/net.xml" becomes
                // "out/net1.xml", "out/net2.xml" and "out/net3.xml", so the copies don't overwrite
                // each other.
                const std::string fileName =
                    matrix.quantity == 1 ? matrix.output.filename : path + base + std::to_string(i) + extension;
                generator->save(graph, fileName, matrix.output.format);
            }
        } catch (const kvr_exception& e) {
            out << "Failed: ";
            e.dumpStack(out);
        }
    }
}

void runGeneration(const CScript& script)
{
    runGeneration(script, std::cout);
}
