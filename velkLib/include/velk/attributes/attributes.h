#pragma once
// Reading and writing attributes the way report and analysis code does:
// tests for a value, a value as text, number, double or list, counters kept
// in number attributes, whole columns as vectors, and the split of a node
// set's attribute names into categorical and continuous ones.
//
// Properties named n are the run of properties whose name equals n ignoring
// case, in stored order; a node set's column of a name is found ignoring case.
// The column kind errors of CNodeAttributeValues (a number read from a text
// column and the like) pass through unchanged.

#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/node_columns.h"
#include "kelvra/model/node_set.h"

class CNetCache;

namespace velk {
namespace attributes {

using Properties = CAttributeCollectionT<CAttribute>;

// Type 1 or 2 (categoryText, categoryNumber).
bool isCategorical(const AttributeInfo& attribute);
// Type 3 (number).
bool isContinuous(const AttributeInfo& attribute);

// --- Property collections.

// One of the properties named `name` holds `text`: a number property when its
// number equals kvr::util::toDouble(text), a text property byte for byte.
bool hasValue(const Properties& properties, const kvr::string_lowercase& name, const std::string& text);
// `out` becomes the texts of the properties named `name`; true when any.
bool getValues(const Properties& properties, const kvr::string_lowercase& name, std::vector<std::string>& out);
// Empties `out`; the first such property's text; false when there is none.
bool getValue(const Properties& properties, const kvr::string_lowercase& name, std::string& out);
// The first such property's number (a text property's text read as a
// number), or `fallback`.
double getDoubleValue(const Properties& properties, const kvr::string_lowercase& name, double fallback);
// The first such property when it is a number property; a new number
// property 0 when there is none; throws "Attribute <name> is not of type
// NUMBER." when the first one is of another type.
CAttribute& getOrCreateNumberAttribute(Properties& properties, const kvr::string_lowercase& name);
// Adds `delta` to the counter property (created at 0).
void incrementValue(Properties& properties, const kvr::string_lowercase& name, int delta);

// --- Node sets (node i, attribute `name`).

// The column exists and node i has a value.
bool hasValue(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name);
// ... and that value (a list's first element) equals `text`: a number when
// it equals kvr::util::toDouble(text), a text byte for byte.
bool hasValue(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, const std::string& text);
// The column exists and some node has a value.
bool hasAtLeastOneNode(const CNodeSet& nodeSet, const kvr::string_lowercase& name);
// False when the column is missing; otherwise the column's text read (throws
// on a number column).
bool getValue(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, std::string& out);
// False when the column is missing; otherwise the column's number read
// (throws on a text column).
bool getValue(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, float& out);
// Empties `out`, then the node's values as texts; true when any (a
// single-valued text column gives one, possibly empty, text for every node).
bool getValues(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, std::vector<std::string>& out);
// The node's number, or `fallback` when the column or the value is missing.
double getDoubleValue(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, double fallback);
// The column (a single-valued number column created when missing), node i
// set to 0 when it has no value. A text column of that name is returned as
// it is (and throws when node i has no value).
CNodeAttributeValues& getOrCreateNumberAttribute(CNodeSet& nodeSet, int i, const kvr::string_lowercase& name);
// Adds `delta` to node i's number (0 when it has none); a list becomes a
// one-element list.
void incrementValue(CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, int delta);

// One element per node, 0 (false) where a node has no value; the number of
// each value as float, as int (truncated toward zero) or as bool (not 0; NaN
// is true). False when the column is missing or no node has a value.
// T: float, int, bool.
template <class T>
bool getNodeValues(const CNodeSet& nodeSet, const kvr::string_lowercase& name, std::vector<T>& out);
// The same on the node set `id` of a network or a cache; false with `out`
// unchanged when the node set is missing. NET, T: (network, float),
// (CNetCache, float | int | bool).
template <class NET, class T>
bool getNodeValues(const NET& network, const kvr::NodeSetID& id, const kvr::string_lowercase& name,
                   std::vector<T>& out);

// Empties both, then files each column name (in name order) as continuous,
// categorical or neither. C: std::set or std::vector of kvr::string_lowercase.
template <class C>
void getAttributeIds(const CNodeSet& nodeSet, C& categorical, C& continuous);

// The values in set order without `last`, then `last` when the set holds it
// (a "no value" category goes to the end of a listing). C: vector of string.
template <class C>
void getCategoricalValuesVec(const std::set<std::string>& values, const std::string& last, C& out);

extern template bool getNodeValues<float>(const CNodeSet&, const kvr::string_lowercase&, std::vector<float>&);
extern template bool getNodeValues<int>(const CNodeSet&, const kvr::string_lowercase&, std::vector<int>&);
extern template bool getNodeValues<bool>(const CNodeSet&, const kvr::string_lowercase&, std::vector<bool>&);
extern template void getAttributeIds<std::set<kvr::string_lowercase> >(const CNodeSet&,
                                                                       std::set<kvr::string_lowercase>&,
                                                                       std::set<kvr::string_lowercase>&);
extern template void getAttributeIds<std::vector<kvr::string_lowercase> >(const CNodeSet&,
                                                                          std::vector<kvr::string_lowercase>&,
                                                                          std::vector<kvr::string_lowercase>&);
extern template void getCategoricalValuesVec<std::vector<std::string> >(const std::set<std::string>&,
                                                                        const std::string&,
                                                                        std::vector<std::string>&);

}  // namespace attributes
}  // namespace velk
