/*
 * Keeps attribute values and source references per node, in columns indexed by node position. A
 * CNodeAttributeValues column holds its data in one of four vectors, picked by its type (number or
 * text) and multiplicity (single or list), and each accessor branches on that pair before touching
 * storage. CNodeAttributes applies every change in the node list to all its columns and to its own
 * nodeCount, from which later columns are sized. CNodeSourceIndices follows the same node changes
 * but allocates no per-node storage until the first index is added, while CSources holds the
 * sources themselves, looked up by name through an index.
 */
#include "kelvra/model/node_columns.h"

#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"

namespace {

const char* const kFloatToString = "Adding a float value to a string attribute.";
const char* const kStringToNumber = "Adding a string value to a number attribute.";
const char* const kNumbersAreStrings =
    "Cannot get node attribute values as a number vector since values are strings.";
const char* const kStringsAreNumbers =
    "Cannot get node attribute values as a string vector since values are numbers.";

// Converts without a range check, so callers must pass a position from 0 to one less than the node
// count; -1 would turn into the largest std::size_t.
std::size_t at(int node)
{
    return static_cast<std::size_t>(node);
}

}  // namespace

CNodeAttributeValues::CNodeAttributeValues(const AttributeInfo& info, int nodeCount)
{
    // Text is the starting kind, so dates and URIs are stored as strings and only the two number
    // types switch it. A single-valued NUMBER attribute ends up in numbers, a multi-valued DATE in
    // textLists.
    CData::Type kind = CData::STRING;
    Multiplicity many = info.singleValued ? SINGLE : MULTIPLE;
    switch (info.type) {
        case AttributeType::CATEGORY_NUMBER:
        case AttributeType::NUMBER:
            kind = CData::NUMBER;
            break;
        case AttributeType::TEXT:
        case AttributeType::CATEGORY_TEXT:
        case AttributeType::DATE:
        case AttributeType::URI:
            break;
        default:
            // Values of unknown kind are kept as lists of texts.
            many = MULTIPLE;
            break;
    }
    initialize(kind, many, nodeCount);
}

// Resets the column to count nodes without values. All four vectors are cleared first, so a column
// set up again with another kind keeps nothing of its old storage. A count of zero or less gives
// empty storage.
void CNodeAttributeValues::initialize(CData::Type kind, Multiplicity many, int count)
{
    numbers.clear();
    texts.clear();
    numberLists.clear();
    textLists.clear();
    type = kind;
    multiplicity = many;
    nodeCount = count;
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (type == CData::NUMBER) {
        // Numbers need an explicit fill with MISSING_NUMBER; the strings and lists made by resize
        // are empty, which already reads as no value.
        if (multiplicity == SINGLE)
            numbers.assign(n, MISSING_NUMBER);
        else
            numberLists.resize(n);
    } else {
        if (multiplicity == SINGLE)
            texts.resize(n);
        else
            textLists.resize(n);
    }
}

// Absence is encoded in the value itself: MISSING_NUMBER, an empty text or an empty list. Storing
// an empty string in a single text column therefore leaves the node without a value.
bool CNodeAttributeValues::hasValue(int node) const
{
    if (type == CData::NUMBER) {
        if (multiplicity == SINGLE) return numbers[at(node)] != MISSING_NUMBER;
        if (multiplicity == MULTIPLE) return !numberLists[at(node)].empty();
    } else if (type == CData::STRING) {
        if (multiplicity == SINGLE) return !texts[at(node)].empty();
        if (multiplicity == MULTIPLE) return !textLists[at(node)].empty();
    }
    return false;
}

// A single column overwrites the node's earlier value, a multiple one appends. Adding 2 and then 3
// leaves 3 in the first case and the list 2, 3 in the second.
void CNodeAttributeValues::addNumber(int node, float value)
{
    if (type != CData::NUMBER) throw kvr_exception(kFloatToString);
    if (multiplicity == SINGLE)
        numbers[at(node)] = value;
    else
        numberLists[at(node)].push_back(value);
}

void CNodeAttributeValues::addString(int node, const std::string& text)
{
    if (type != CData::STRING) throw kvr_exception(kStringToNumber);
    if (multiplicity == SINGLE)
        texts[at(node)] = text;
    else
        textLists[at(node)].push_back(text);
}

void CNodeAttributeValues::addValue(int node, const CData& value)
{
    // Both sides are booleans, so a number offered to a text column and a text offered to a number
    // column are refused alike, before anything is stored.
    if (value.isNumber != (type == CData::NUMBER))
        throw kvr_exception("CData type dos not match the attribute type.");
    // Numbers are narrowed from double to float, so 16777217 is stored as 16777216 and getValue
    // later returns the rounded number.
    if (value.isNumber)
        addNumber(node, static_cast<float>(value.number));
    else
        addString(node, value.text);
}

void CNodeAttributeValues::clearValue(int node)
{
    if (type == CData::NUMBER) {
        if (multiplicity == SINGLE)
            numbers[at(node)] = MISSING_NUMBER;
        else
            numberLists[at(node)].clear();
    } else {
        if (multiplicity == SINGLE)
            texts[at(node)].clear();
        else
            textLists[at(node)].clear();
    }
}

// For a list only the first value is returned. When the node has none, the result is false and out
// keeps its former content.
bool CNodeAttributeValues::getValue(int node, CData& out) const
{
    if (!hasValue(node)) return false;
    if (type == CData::STRING)
        out = CData(multiplicity == SINGLE ? texts[at(node)] : textLists[at(node)].front());
    else
        out.set(
            static_cast<double>(multiplicity == SINGLE ? numbers[at(node)] : numberLists[at(node)].front()));
    return true;
}

bool CNodeAttributeValues::getNumberValue(int node, float& out) const
{
    // The type is checked before the value, so asking a text column for a number throws even for a
    // node that has no value.
    if (type == CData::STRING) throw kvr_exception(kNumbersAreStrings);
    if (!hasValue(node)) return false;
    out = multiplicity == SINGLE ? numbers[at(node)] : numberLists[at(node)].front();
    return true;
}

bool CNodeAttributeValues::getStringValue(int node, std::string& out) const
{
    if (type == CData::NUMBER) throw kvr_exception(kStringsAreNumbers);
    if (!hasValue(node)) return false;
    out = multiplicity == SINGLE ? texts[at(node)] : textLists[at(node)].front();
    return true;
}

// Returns a copy in which a missing single number becomes an empty vector, so callers never meet
// MISSING_NUMBER here.
std::vector<float> CNodeAttributeValues::getNumberValues(int node) const
{
    if (type == CData::STRING) throw kvr_exception(kNumbersAreStrings);
    if (multiplicity == MULTIPLE) return numberLists[at(node)];
    if (numbers[at(node)] == MISSING_NUMBER) return {};
    return {numbers[at(node)]};
}

// Hands out the column's own storage, one element per node, with MISSING_NUMBER still in place for
// nodes without a value. Adding or removing nodes can invalidate the elements a caller is reading
// through this reference.
const std::vector<float>& CNodeAttributeValues::getNumberValues() const
{
    if (type == CData::STRING) throw kvr_exception(kNumbersAreStrings);
    if (multiplicity == MULTIPLE)
        throw kvr_exception(
            "Cannot get node attribute values as a number vector since values can be multiple.");
    return numbers;
}

std::vector<std::string> CNodeAttributeValues::getValuesAsStrings(int node) const
{
    std::vector<std::string> out;
    if (type == CData::NUMBER) {
        if (multiplicity == MULTIPLE) {
            const std::vector<float>& list = numberLists[at(node)];
            out.reserve(list.size());
            for (float value : list) out.push_back(kvr::util::toString<float>(value));
        } else if (numbers[at(node)] != MISSING_NUMBER) {
            out.push_back(kvr::util::toString<float>(numbers[at(node)]));
        }
    } else {
        if (multiplicity == MULTIPLE)
            out = textLists[at(node)];
        else
            out.push_back(texts[at(node)]);
    }
    return out;
}

// Gives the first value of a list, and an empty string for a node without a value; callers that
// need to tell the two apart must ask hasValue.
std::string CNodeAttributeValues::getValueAsString(int node) const
{
    if (type == CData::NUMBER) {
        if (multiplicity == MULTIPLE) {
            const std::vector<float>& list = numberLists[at(node)];
            return list.empty() ? std::string() : kvr::util::toString<float>(list.front());
        }
        const float value = numbers[at(node)];
        return value == MISSING_NUMBER ? std::string() : kvr::util::toString<float>(value);
    }
    if (multiplicity == MULTIPLE) {
        const std::vector<std::string>& list = textLists[at(node)];
        return list.empty() ? std::string() : list.front();
    }
    return texts[at(node)];
}

// Replaces the node's value or whole list, and carries over a missing value as missing. Type and
// multiplicity must both match, because the same vector is then used on both sides.
void CNodeAttributeValues::copyValues(int node, const CNodeAttributeValues& from, int fromNode)
{
    if (type != from.type) throw kvr_exception("Cannot copy node attribute values of different types.");
    if (multiplicity != from.multiplicity)
        throw kvr_exception("Cannot copy node attribute values of different multiplicity.");
    if (type == CData::NUMBER) {
        if (multiplicity == SINGLE)
            numbers[at(node)] = from.numbers[at(fromNode)];
        else
            numberLists[at(node)] = from.numberLists[at(fromNode)];
    } else {
        if (multiplicity == SINGLE)
            texts[at(node)] = from.texts[at(fromNode)];
        else
            textLists[at(node)] = from.textLists[at(fromNode)];
    }
}

// New nodes go at the end and start without a value. With 3 nodes and n = 2, positions 3 and 4 are
// added and nodeCount becomes 5.
void CNodeAttributeValues::appendNodes(int n)
{
    if (n <= 0) return;
    const std::size_t count = static_cast<std::size_t>(n);
    if (type == CData::NUMBER) {
        if (multiplicity == SINGLE)
            numbers.insert(numbers.end(), count, MISSING_NUMBER);
        else
            numberLists.resize(numberLists.size() + count);
    } else {
        if (multiplicity == SINGLE)
            texts.resize(texts.size() + count);
        else
            textLists.resize(textLists.size() + count);
    }
    nodeCount += n;
}

void CNodeAttributeValues::insertNodes(const std::vector<int>& positions)
{
    if (type == CData::NUMBER) {
        if (multiplicity == SINGLE)
            kvr::util::insertPositions(positions, MISSING_NUMBER, numbers);
        else
            kvr::util::insertPositions(positions, std::vector<float>(), numberLists);
    } else {
        if (multiplicity == SINGLE)
            kvr::util::insertPositions(positions, std::string(), texts);
        else
            kvr::util::insertPositions(positions, std::vector<std::string>(), textLists);
    }
    nodeCount += static_cast<int>(positions.size());
}

// The count falls by the length of positions, so each entry has to stand for one removed element:
// 5 nodes with positions 1 and 3 leave 3.
void CNodeAttributeValues::removeNodes(const std::vector<int>& positions)
{
    if (type == CData::NUMBER) {
        if (multiplicity == SINGLE)
            kvr::util::removePositions(positions, numbers);
        else
            kvr::util::removePositions(positions, numberLists);
    } else {
        if (multiplicity == SINGLE)
            kvr::util::removePositions(positions, texts);
        else
            kvr::util::removePositions(positions, textLists);
    }
    nodeCount -= static_cast<int>(positions.size());
}

// The count is replaced, not adjusted, since the column afterwards holds one element for each
// listed position.
void CNodeAttributeValues::subsetNodes(const std::vector<int>& positions)
{
    if (type == CData::NUMBER) {
        if (multiplicity == SINGLE)
            kvr::util::subsetPositions(positions, numbers);
        else
            kvr::util::subsetPositions(positions, numberLists);
    } else {
        if (multiplicity == SINGLE)
            kvr::util::subsetPositions(positions, texts);
        else
            kvr::util::subsetPositions(positions, textLists);
    }
    nodeCount = static_cast<int>(positions.size());
}

// The key is an AttributeInfo built from the name alone; a name that is not found gives the end
// iterator.
CNodeAttributes::iterator CNodeAttributes::find(const kvr::string_lowercase& name)
{
    return attributes.find(AttributeInfo(name));
}

CNodeAttributes::const_iterator CNodeAttributes::find(const kvr::string_lowercase& name) const
{
    return attributes.find(AttributeInfo(name));
}

bool CNodeAttributes::get(const kvr::string_lowercase& name, iterator& out)
{
    out = find(name);
    return out != attributes.end();
}

bool CNodeAttributes::get(const kvr::string_lowercase& name, const_iterator& out) const
{
    out = find(name);
    return out != attributes.end();
}

CNodeAttributes::iterator CNodeAttributes::getOrCreate(const AttributeInfo& info)
{
    // lower_bound finds the first entry not ordered before info, so if info is not ordered before
    // that entry either, the two are equal and the existing column is returned with its values
    // untouched. Otherwise the same position serves as the insertion hint, which saves a second
    // search.
    auto found = attributes.lower_bound(info);
    if (found != attributes.end() && !(info < found->first)) return found;
    return attributes.emplace_hint(found, info, CNodeAttributeValues(info, nodeCount));
}

bool CNodeAttributes::remove(const kvr::string_lowercase& name)
{
    return attributes.erase(AttributeInfo(name)) > 0;
}

// The guard matches the one in each column, so a zero or negative n changes neither their counts
// nor this one. Were this nodeCount to drift, getOrCreate would size new columns differently from
// the existing ones.
void CNodeAttributes::appendNodes(int n)
{
    if (n <= 0) return;
    for (auto& entry : attributes) entry.second.appendNodes(n);
    nodeCount += n;
}

void CNodeAttributes::insertNodes(const std::vector<int>& positions)
{
    for (auto& entry : attributes) entry.second.insertNodes(positions);
    nodeCount += static_cast<int>(positions.size());
}

void CNodeAttributes::removeNodes(const std::vector<int>& positions)
{
    for (auto& entry : attributes) entry.second.removeNodes(positions);
    nodeCount -= static_cast<int>(positions.size());
}

void CNodeAttributes::subsetNodes(const std::vector<int>& positions)
{
    for (auto& entry : attributes) entry.second.subsetNodes(positions);
    nodeCount = static_cast<int>(positions.size());
}

// The source is stored only when the index accepts its name, which keeps the list and the index in
// step; a refused name leaves the list unchanged.
bool CSources::add(const CSource& source, int& position)
{
    if (!index.add(source.name, position)) return false;
    sources.push_back(source);
    return true;
}

void CSources::check_valid(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= sources.size()) throw kvr_exception("Invalid source index.");
}

void CSources::clear()
{
    sources.clear();
    index.clear();
}

// The first call allocates an entry for every node counted so far: 4 initial nodes and 2 appended
// ones give 6 entries. Repeated indices are kept, as each call appends.
void CNodeSourceIndices::addSourceIndex(int node, int sourceIndex)
{
    if (!allocated) {
        nodeIndices.assign(static_cast<std::size_t>(nodeCount > 0 ? nodeCount : 0), CSourceIndices());
        allocated = true;
    }
    nodeIndices[at(node)].indices.push_back(sourceIndex);
}

// Before any allocation every node shares the one noIndices object, so reading never triggers the
// allocation.
const CSourceIndices& CNodeSourceIndices::get(int node) const
{
    return allocated ? nodeIndices[at(node)] : noIndices;
}

// The count advances even without storage, because the first addSourceIndex relies on it for the
// size.
void CNodeSourceIndices::appendNodes(unsigned n)
{
    if (allocated) nodeIndices.resize(nodeIndices.size() + n);
    nodeCount += static_cast<int>(n);
}

void CNodeSourceIndices::insertNodes(const std::vector<int>& positions)
{
    if (allocated) kvr::util::insertPositions(positions, CSourceIndices(), nodeIndices);
    nodeCount += static_cast<int>(positions.size());
}

void CNodeSourceIndices::removeNodes(const std::vector<int>& positions)
{
    if (allocated) kvr::util::removePositions(positions, nodeIndices);
    nodeCount -= static_cast<int>(positions.size());
}

void CNodeSourceIndices::subsetNodes(const std::vector<int>& positions)
{
    if (allocated) kvr::util::subsetPositions(positions, nodeIndices);
    nodeCount = static_cast<int>(positions.size());
}

// The allocated flag keeps its value: an empty vector agrees with a count of zero, and a later
// appendNodes grows both together.
void CNodeSourceIndices::clear()
{
    nodeIndices.clear();
    nodeCount = 0;
}
