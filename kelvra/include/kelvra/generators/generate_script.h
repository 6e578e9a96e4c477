#pragma once
// The generation section of an analysis script: the "generate" element and
// its "matrix" children, each describing random graphs of one topology to
// generate and write to files before the rest of the script runs.
//
//   <generate>
//     <matrix sourceType="agent" targetType="agent" topology="uniform" quantity="3">
//       <parameters><parameter id="nodes" value="10"/>...</parameters>
//       <output><filename>out/net.xml</filename><format>dynetml</format></output>
//     </matrix>
//   </generate>
//
// Parse faults throw kvr_exception before anything is generated.

#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kelvra/file_types.h"
#include "kelvra/generators/random_graph.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/sparse_graph.h"

class TiXmlElement;

class CScript {
public:
    class Parameter {
    public:
        std::string id;
        std::string value;

        // Reads the "id" and "value" attributes (absent ones read as empty).
        void parse(const TiXmlElement* element);
        // True only for the exact values "true" and "yes".
        bool boolValue() const;
        // By id, byte by byte; a prefix orders first.
        bool operator<(const Parameter& other) const { return id < other.id; }
    };

    // Ordered by id; of two parameters with one id the first read stays.
    class Parameters : public std::set<Parameter> {
    public:
        // Empties the set and inserts every "parameter" child (at least one).
        void parse(const TiXmlElement* element);
        // True when the id exists; `position` then points at it.
        bool get(const std::string& id, const_iterator& position) const;
    };

    class InputOutput {
    public:
        std::string directory;
        std::string filename;
        kvr::EFileType format = kvr::DYNETML;

        // Resets, then reads "directory", "filename" (optional) and "format"
        // (required) children.
        void parse(const TiXmlElement* element);
    };

    class Matrix {
    public:
        // Topology of a matrix whose "topology" attribute is absent or empty.
        static constexpr int NO_TOPOLOGY = -1;

        InputOutput input;
        kvr::GraphType graphType{kvr::NodeSetType(), kvr::NodeSetType()};
        int topology = NO_TOPOLOGY;
        Parameters parameters;
        int quantity = 1;
        InputOutput output;

        void parse(const TiXmlElement* element);
    };

    class Matrices : public std::vector<Matrix> {
    public:
        // Empties the list and appends one Matrix per "matrix" child (at least one).
        void parse(const TiXmlElement* element);
    };

    virtual ~CScript();
    // Fills the matrix list from the "generate" element.
    virtual void parse(const TiXmlElement* element);

    Matrices matrices;
};

class CGenerateScript : public CScript {
public:
    ~CGenerateScript() override;
};

// Every parameter as a line "id = value", in id order.
std::ostream& operator<<(std::ostream& out, const CScript::Parameters& parameters);

// The graph type from "sourceType" and "targetType": both absent gives
// agent x agent, a missing source "rows", a missing target "cols".
kvr::GraphType parseMatrixType(const TiXmlElement* element);

namespace robust {

// The topology names by identifier.
extern const std::vector<std::string> TopologyNames;

// The identifier of a topology name (exact, case-sensitive); an unknown name
// throws "could not map topology named = <name>".
int mapTopology(const std::string& name);

}  // namespace robust

// The graph type the generation script generates and saves.
using GenerationGraph = CSparseGraphT<bool, float, SparseMatrixT<bool> >;

// A generator of the matrix's topology configured from its parameters.
// Throws "Could not create random matrix generator of the specified type."
// for a topology without a generator and "No nodes parameter given." without
// "nodes".
std::unique_ptr<CRandomGraphT<GenerationGraph> > createMatrixGenerator(const CScript::Matrix& matrix);

// Generates and saves every matrix's graphs in document order, reporting to
// `out`. A fault of one graph ("Failed: ...") ends that matrix only; faults of
// createMatrixGenerator end the run.
void runGeneration(const CScript& script, std::ostream& out);
void runGeneration(const CScript& script);
