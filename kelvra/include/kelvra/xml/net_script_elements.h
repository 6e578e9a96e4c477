#pragma once
// Readers of the elements that recur in the engine's XML scripts: graph and
// node-set references, matrix types, egos, matrix properties and
// parameters, whole meta-matrix descriptions (NetScript), file formats and
// the words of the dichotomize and symmetrize operations. Free functions
// without state over TinyXML elements; failures are kvr_exceptions.

#include <map>
#include <set>
#include <string>

#include "kelvra/algorithms/ego.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/file_types.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/matrix_properties.h"
#include "kelvra/model/net_script.h"

class TiXmlElement;

namespace velk {
namespace xml {

// A graph reference: the id from "id", else the element's text, else
// "name" (case kept); the type as parseMatrixType of the element.
kvr::GraphID parseMatrix(const TiXmlElement* element);

// The graph type from "sourceType"/"source" and "targetType"/"target"
// (lower-cased) when both types are given, else from the code in "type",
// else the empty type.
kvr::GraphType parseMatrixType(const TiXmlElement* element);
// "square", "AA", "AK", "AR", "AT", "KK", "KR", "KT", "RR", "RT", "TT", "OO"
// (exact case); any other text throws "Matrix type not recognized: <code>".
kvr::GraphType parseMatrixType(const std::string& code);

// Clears the set, then reads `first` and its following siblings of the same
// name; a null `first` leaves the set empty.
void parseGraphIds(const TiXmlElement* first, std::set<kvr::GraphID>& ids);

// A node-set reference: "type" lower-cased and "id" as written (not
// defaulted to the type).
kvr::NodeSetID parseNodeSet(const TiXmlElement* element);
// As parseGraphIds, for node-set references.
void parseNodesetIds(const TiXmlElement* first, std::set<kvr::NodeSetID>& ids);

// An ego from "nodesetType", "nodesetId", "index", "id"/"nodeId" and
// "radius" (default 1).
kvr::netalgs::Ego parseEgo(const TiXmlElement* element);

// Symmetric no, diagonal yes, binary no, sparse yes; with a "properties"
// child every flag is that child's yes/no attribute of the same name
// (absent reads as no).
void parseMatrixProperties(const TiXmlElement* element, matrix::Properties& properties);

// Clears the map, then one entry per "parameter" child of the "parameters"
// child: the mandatory "key" and "value"; a repeated key keeps the later value.
void parseMatrixParameters(const TiXmlElement* element, std::map<std::string, std::string>& parameters);

// Fills the script from a meta-matrix element: the mandatory "id", then the
// whole-network file ("filename" attribute, or "format" and "filename"
// children) and one graph source per "matrix" child. Nothing is cleared.
void parseMetaMatrix(const TiXmlElement* element, NetScript& script);

// The file type named by the element's text, or by the name (any case).
kvr::EFileType parseMatrixFormat(const TiXmlElement* element);
kvr::EFileType parseMatrixFormat(const std::string& name);

// "lessThan", "lessThanEquals", "equals", "notEquals", "greaterThanEquals",
// "greaterThan", ignoring case.
kvr::graphalgs::EOperator parseDichotomize(const std::string& word);
// "union"/"maximum", "intersect"/"minimum", "average", "sum", ignoring case.
kvr::graphalgs::ESymmetrize parseSymmetrizeMethod(const std::string& word);

// The file name and format texts, each from its attribute or else from the
// child element of that name; a null element gives two empty texts.
void parseFileElement(const TiXmlElement* element, std::string& fileName, std::string& format);

}  // namespace xml
}  // namespace velk
