/*
 * Reads, converts and changes attribute values held in two kinds of store: a Properties list,
 * where one name may have several entries, and a CNodeSet, where an attribute is a column indexed
 * by node position. The reads treat a missing name or value as an ordinary case and answer with
 * false, an empty result or the caller's fallback, while the number helpers create what is missing
 * before they change it. The bulk reads turn a whole column into a vector parallel to the node ids
 * and can reach the node set by id through a network or a cache.
 */
#include "velk/attributes/attributes.h"

#include <cmath>
#include <limits>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/string_utils.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace attributes {

namespace {

// The value as a number; a text value is read as a number.
double numberOf(const CData& data)
{
    return data.isNumber ? data.number : kvr::util::toDouble(data.text);
}

// The type of the stored value decides the comparison: a number is compared by value, so a stored
// 1 matches both "1" and "1.0", while a text must match character for character.
bool equalsText(const CData& data, const std::string& text)
{
    return data.isNumber ? data.number == kvr::util::toDouble(text) : data.text == text;
}

// The pointer refers to the entry inside nodeSet.nodeAttributes, so it must not outlive the node
// set. Null means that the whole attribute is missing, not that some node lacks a value.
const CNodeAttributeValues* findColumn(const CNodeSet& nodeSet, const kvr::string_lowercase& name)
{
    auto it = nodeSet.nodeAttributes.find(name);
    return it == nodeSet.nodeAttributes.end() ? nullptr : &it->second;
}

template <class T>
T convert(double number);
template <>
float convert<float>(double number)
{
    return static_cast<float>(number);
}
template <>
int convert<int>(double number)
{
    // Truncated toward zero; NaN and values beyond int's range cannot be
    // converted, so they are held at 0 and at the range's ends.
    if (std::isnan(number)) return 0;
    // A cast from a double outside int's range is undefined in C++, so the range tests come before
    // it. With a 32-bit int, -2.7 becomes -2 and 3e9 becomes 2147483647.
    const double t = std::trunc(number);
    if (t <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (t >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(t);
}
template <>
bool convert<bool>(double number)
{
    return number != 0;  // NaN is not 0
}

const CNodeSet* nodeSetOf(const INetCache::Network& network, const kvr::NodeSetID& id)
{
    auto it = network.getNodeSet(id, false);
    return it == network.nodeSets.end() ? nullptr : &*it;
}
const CNodeSet* nodeSetOf(const CNetCache& cache, const kvr::NodeSetID& id)
{
    auto it = cache.getNodeSet(id);
    return it == cache.endNodeSets() ? nullptr : &*it;
}

}  // namespace

bool isCategorical(const AttributeInfo& attribute)
{
    return attribute.type == AttributeType::CATEGORY_TEXT || attribute.type == AttributeType::CATEGORY_NUMBER;
}

bool isContinuous(const AttributeInfo& attribute)
{
    return attribute.type == AttributeType::NUMBER;
}

bool hasValue(const Properties& properties, const kvr::string_lowercase& name, const std::string& text)
{
    for (auto it = properties.begin(name); it != properties.end(name); ++it)
        if (equalsText(it->data, text)) return true;
    return false;
}

bool getValues(const Properties& properties, const kvr::string_lowercase& name, std::vector<std::string>& out)
{
    out.clear();
    for (auto it = properties.begin(name); it != properties.end(name); ++it) out.push_back(it->data.text);
    return !out.empty();
}

bool getValue(const Properties& properties, const kvr::string_lowercase& name, std::string& out)
{
    out.clear();
    auto it = properties.begin(name);
    if (it == properties.end(name)) return false;
    out = it->data.text;
    return true;
}

double getDoubleValue(const Properties& properties, const kvr::string_lowercase& name, double fallback)
{
    auto it = properties.begin(name);
    return it == properties.end(name) ? fallback : numberOf(it->data);
}

// Writes through the returned reference change the stored attribute. An existing entry of another
// type raises an exception and is not converted, which keeps a counter from overwriting text.
CAttribute& getOrCreateNumberAttribute(Properties& properties, const kvr::string_lowercase& name)
{
    auto it = properties.begin(name);
    if (it == properties.end(name)) {
        it = properties.add(name, CData(0.0));
        it->type = AttributeType::NUMBER;
        return *it;
    }
    if (it->type != AttributeType::NUMBER) throw kvr_exception("Attribute " + name + " is not of type NUMBER.");
    return *it;
}

// A missing counter starts from the 0 that getOrCreateNumberAttribute adds, so a first call with
// delta 2 stores 2 and a second one stores 4.
void incrementValue(Properties& properties, const kvr::string_lowercase& name, int delta)
{
    CAttribute& counter = getOrCreateNumberAttribute(properties, name);
    counter.data.set(counter.data.number + delta);
}

bool hasValue(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name)
{
    const CNodeAttributeValues* column = findColumn(nodeSet, name);
    return column != nullptr && column->hasValue(i);
}

bool hasValue(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, const std::string& text)
{
    const CNodeAttributeValues* column = findColumn(nodeSet, name);
    CData value;
    return column != nullptr && column->getValue(i, value) && equalsText(value, text);
}

// A column can exist without a value at any node, so finding it is not enough. The scan stops at
// the first node that has one; an empty node set gives false.
bool hasAtLeastOneNode(const CNodeSet& nodeSet, const kvr::string_lowercase& name)
{
    const CNodeAttributeValues* column = findColumn(nodeSet, name);
    if (column == nullptr) return false;
    const int n = static_cast<int>(nodeSet.nodeIds.size());
    for (int i = 0; i < n; ++i)
        if (column->hasValue(i)) return true;
    return false;
}

bool getValue(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, std::string& out)
{
    const CNodeAttributeValues* column = findColumn(nodeSet, name);
    return column != nullptr && column->getStringValue(i, out);
}

bool getValue(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, float& out)
{
    const CNodeAttributeValues* column = findColumn(nodeSet, name);
    return column != nullptr && column->getNumberValue(i, out);
}

bool getValues(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, std::vector<std::string>& out)
{
    out.clear();
    const CNodeAttributeValues* column = findColumn(nodeSet, name);
    if (column != nullptr) out = column->getValuesAsStrings(i);
    return !out.empty();
}

// The number passes through a float, so the result has float precision only: 16777217 would come
// back as 16777216. hasValue is asked first so that a node without a value gets the fallback and
// not the initial 0.
double getDoubleValue(const CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, double fallback)
{
    const CNodeAttributeValues* column = findColumn(nodeSet, name);
    if (column == nullptr || !column->hasValue(i)) return fallback;
    float value = 0;
    column->getNumberValue(i, value);
    return value;
}

CNodeAttributeValues& getOrCreateNumberAttribute(CNodeSet& nodeSet, int i, const kvr::string_lowercase& name)
{
    CNodeAttributeValues& column =
        nodeSet.nodeAttributes.getOrCreate(AttributeInfo(name, AttributeType::NUMBER, true))->second;
    if (!column.hasValue(i)) column.addNumber(i, 0.0f);
    return column;
}

void incrementValue(CNodeSet& nodeSet, int i, const kvr::string_lowercase& name, int delta)
{
    CNodeAttributeValues& column = getOrCreateNumberAttribute(nodeSet, i, name);
    float value = static_cast<float>(delta);
    float current = 0;
    // A column can hold a list for one node, so the old value is removed before the sum goes in.
    // With 3 stored and a delta of 2, value grows from 2 to 5, the 3 is cleared and 5 is added.
    if (column.getNumberValue(i, current)) {
        value += current;
        column.clearValue(i);
    }
    column.addNumber(i, value);
}

// out gets one element per node id, 0 or false where there is no value, so out[i] belongs to node
// i even when the column is missing. The result is true only if some node had a value, which tells
// a column of stored zeros from an empty one.
template <class T>
bool getNodeValues(const CNodeSet& nodeSet, const kvr::string_lowercase& name, std::vector<T>& out)
{
    const int n = static_cast<int>(nodeSet.nodeIds.size());
    out.assign(static_cast<std::size_t>(n), T(0));
    const CNodeAttributeValues* column = findColumn(nodeSet, name);
    if (column == nullptr) return false;
    bool any = false;
    CData value;
    for (int i = 0; i < n; ++i) {
        if (!column->getValue(i, value)) continue;
        out[static_cast<std::size_t>(i)] = convert<T>(numberOf(value));
        any = true;
    }
    return any;
}

// A missing node set returns false before out is touched, so out keeps its former content. A
// missing attribute in an existing node set resets it to zeros.
template <class NET, class T>
bool getNodeValues(const NET& network, const kvr::NodeSetID& id, const kvr::string_lowercase& name,
                   std::vector<T>& out)
{
    const CNodeSet* nodeSet = nodeSetOf(network, id);
    return nodeSet != nullptr && getNodeValues<T>(*nodeSet, name, out);
}

// Inserting at the end position works for sets and vectors alike: a set sorts the names, a vector
// keeps the order of nodeAttributes. An attribute that is neither continuous nor categorical goes
// to neither result.
template <class C>
void getAttributeIds(const CNodeSet& nodeSet, C& categorical, C& continuous)
{
    categorical.clear();
    continuous.clear();
    for (const auto& column : nodeSet.nodeAttributes) {
        if (isContinuous(column.first))
            continuous.insert(continuous.end(), column.first.name);
        else if (isCategorical(column.first))
            categorical.insert(categorical.end(), column.first.name);
    }
}

// Keeps the sorted order of the set but moves one value to the end: {a, b, c} with last b gives a,
// c, b. If last is not among the values, it is not added.
template <class C>
void getCategoricalValuesVec(const std::set<std::string>& values, const std::string& last, C& out)
{
    out.clear();
    for (const auto& v : values)
        if (v != last) out.push_back(v);
    if (values.count(last) != 0) out.push_back(last);
}

// The template bodies stand in this source file, so other sources depend on the combinations
// instantiated here. A new element type, network type or container needs a line of its own.
template bool getNodeValues<float>(const CNodeSet&, const kvr::string_lowercase&, std::vector<float>&);
template bool getNodeValues<int>(const CNodeSet&, const kvr::string_lowercase&, std::vector<int>&);
template bool getNodeValues<bool>(const CNodeSet&, const kvr::string_lowercase&, std::vector<bool>&);
template bool getNodeValues<INetCache::Network, float>(const INetCache::Network&, const kvr::NodeSetID&,
                                                       const kvr::string_lowercase&, std::vector<float>&);
template bool getNodeValues<CNetCache, float>(const CNetCache&, const kvr::NodeSetID&, const kvr::string_lowercase&,
                                              std::vector<float>&);
template bool getNodeValues<CNetCache, int>(const CNetCache&, const kvr::NodeSetID&, const kvr::string_lowercase&,
                                            std::vector<int>&);
template bool getNodeValues<CNetCache, bool>(const CNetCache&, const kvr::NodeSetID&, const kvr::string_lowercase&,
                                             std::vector<bool>&);
template void getAttributeIds<std::set<kvr::string_lowercase> >(const CNodeSet&, std::set<kvr::string_lowercase>&,
                                                                std::set<kvr::string_lowercase>&);
template void getAttributeIds<std::vector<kvr::string_lowercase> >(const CNodeSet&,
                                                                   std::vector<kvr::string_lowercase>&,
                                                                   std::vector<kvr::string_lowercase>&);
template void getCategoricalValuesVec<std::vector<std::string> >(const std::set<std::string>&, const std::string&,
                                                                 std::vector<std::string>&);

}  // namespace attributes
}  // namespace velk
