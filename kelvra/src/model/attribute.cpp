/*
 * Implements attribute values, the attributes that give them a name, and the sorted collection
 * that stores them. A CData carries a number and a text side by side, and isNumber tells which one
 * leads. The collection keeps its elements ordered by key and allows repeated keys, so a lookup is
 * a binary search and begin(key) and end(key) bound the run of one key. This depends on the order
 * being intact: add preserves it, while elements appended directly need restoreOrder before the
 * next lookup.
 */
#include "kelvra/model/attribute.h"

#include <algorithm>

#include "kelvra/string_utils.h"

// Text stays text even if it reads as a number: "7" leaves isNumber false, with the converted
// value kept beside it.
CData::CData(const std::string& s) : isNumber(false), number(kvr::util::toDouble(s)), text(s) {}

CData::CData(double d)
{
    set(d);
}

CData::CData(int i)
{
    set(i);
}

// Sets all three fields together, so that text stays the written form of number.
void CData::set(double d)
{
    isNumber = true;
    number = d;
    text = kvr::util::toString(d);
}

void CData::set(int i)
{
    isNumber = true;
    number = i;
    text = kvr::util::toString(i);
}

bool CData::operator==(const CData& other) const
{
    if (isNumber) return number == other.number;
    return text == other.text;
}

// A number is written with the stream's own formatting, so it can look different from the stored
// text.
std::ostream& operator<<(std::ostream& out, const CData& data)
{
    if (data.isNumber)
        out << data.number;
    else
        out << data.text;
    return out;
}

AttributeInfo::AttributeInfo(const kvr::string_lowercase& name) : name(name) {}

AttributeInfo::AttributeInfo(const kvr::string_lowercase& name, AttributeType type, bool singleValued)
    : name(name), type(type), singleValued(singleValued)
{
}

CAttribute::CAttribute(const kvr::string_lowercase& name, const CData& data) : AttributeInfo(name), data(data)
{
}

// Without an explicit flag the attribute is marked as not single valued.
CAttribute::CAttribute(const kvr::string_lowercase& name, AttributeType type, const CData& data)
    : AttributeInfo(name, type, false), data(data)
{
}

CAttribute::CAttribute(const kvr::string_lowercase& name, AttributeType type, bool singleValued,
                       const CData& data)
    : AttributeInfo(name, type, singleValued), data(data)
{
}

// The attribute's type decides how s is stored. Number kinds convert it and rebuild the text from
// the number, so the original spelling can be lost; the other listed kinds keep s unchanged. The
// type itself does not change.
void CAttribute::setData(const std::string& s)
{
    switch (type) {
        case AttributeType::CATEGORY_NUMBER:
        case AttributeType::NUMBER:
            data.set(kvr::util::toDouble(s));
            break;
        case AttributeType::TEXT:
        case AttributeType::CATEGORY_TEXT:
        case AttributeType::DATE:
        case AttributeType::URI:
        case AttributeType::UNKNOWN:
            // The fields are set one by one because data.set would turn isNumber on and replace
            // the text.
            data.isNumber = false;
            data.number = kvr::util::toDouble(s);
            data.text = s;
            break;
        default:
            break;  // not a kind: keep the value
    }
}

std::ostream& CAttribute::dump(std::ostream& out) const
{
    out << static_cast<const std::string&>(name) << "=" << data.text;
    return out;
}

CAttributeMeasure::CAttributeMeasure(const CMeasureIdentity& identity, const CData& data)
    : identity(identity), data(data)
{
}

std::ostream& CAttributeMeasure::dump(std::ostream& out) const
{
    out << static_cast<const std::string&>(identity.name);
    const CMeasureInput& input = identity.input;
    if (!input.graphs.empty() || !input.nodesets.empty() || !input.parameters.empty()) {
        out << "[";
        bool first = true;
        for (const kvr::GraphID& graph : input.graphs) {
            if (!first) out << ",";
            first = false;
            out << graph;
        }
        out << "]";
    }
    // Goes through the CData output operator, so numbers follow the stream's formatting, whereas
    // CAttribute::dump prints the stored text.
    out << "=" << data;
    return out;
}

namespace velk {

DerivedAttributeInfo::DerivedAttributeInfo(const kvr::NodeSetID& nodeSet, const kvr::string_lowercase& name,
                                           const AttributeType& type, bool singleValued)
    : AttributeInfo(name, type, singleValued), nodeSetId(nodeSet)
{
}

// Identity is the id of the node set plus the attribute name; the attribute type, singleValued and
// the node set's own type play no part.
bool DerivedAttributeInfo::operator==(const DerivedAttributeInfo& other) const
{
    return nodeSetId.id == other.nodeSetId.id && name == other.name;
}

}  // namespace velk

namespace {

// Both argument orders are needed: std::lower_bound compares element with key, std::upper_bound
// compares key with element.
template <class T>
struct KeyLess {
    using Key = typename AttributeCollectionKey<T>::type;
    bool operator()(const T& element, const Key& key) const
    {
        return AttributeCollectionKey<T>::of(element) < key;
    }
    bool operator()(const Key& key, const T& element) const
    {
        return key < AttributeCollectionKey<T>::of(element);
    }
};

}  // namespace

// Gives the first element whose key is not below key. For an absent key this equals end(key), the
// place where it would be inserted.
template <class T>
typename CAttributeCollectionT<T>::iterator CAttributeCollectionT<T>::begin(const key_type& key)
{
    return std::lower_bound(this->elements_.begin(), this->elements_.end(), key, KeyLess<T>());
}

template <class T>
typename CAttributeCollectionT<T>::const_iterator CAttributeCollectionT<T>::begin(const key_type& key) const
{
    return std::lower_bound(this->elements_.begin(), this->elements_.end(), key, KeyLess<T>());
}

template <class T>
typename CAttributeCollectionT<T>::iterator CAttributeCollectionT<T>::end(const key_type& key)
{
    return std::upper_bound(this->elements_.begin(), this->elements_.end(), key, KeyLess<T>());
}

template <class T>
typename CAttributeCollectionT<T>::const_iterator CAttributeCollectionT<T>::end(const key_type& key) const
{
    return std::upper_bound(this->elements_.begin(), this->elements_.end(), key, KeyLess<T>());
}

// Sets out in both cases; on a miss it is the insertion place, which may be the end, so test the
// result before using it.
template <class T>
bool CAttributeCollectionT<T>::get(const key_type& key, iterator& out)
{
    out = begin(key);
    // The lower bound is already known not to be below key, so one more comparison the other way
    // proves equality with operator< alone.
    return out != this->elements_.end() && !(key < AttributeCollectionKey<T>::of(*out));
}

template <class T>
bool CAttributeCollectionT<T>::get(const key_type& key, const_iterator& out) const
{
    out = begin(key);
    return out != this->elements_.end() && !(key < AttributeCollectionKey<T>::of(*out));
}

// An element with the same key and equal data is not stored twice; the existing one is returned,
// even if its other fields differ. Otherwise the new element goes behind the run of its key, so
// equal keys keep their order of insertion. Inserting may invalidate iterators obtained earlier.
template <class T>
typename CAttributeCollectionT<T>::iterator CAttributeCollectionT<T>::add(const T& element)
{
    const key_type& key = AttributeCollectionKey<T>::of(element);
    const auto runEnd = end(key);
    for (auto it = begin(key); it != runEnd; ++it)
        if (it->data == element.data) return it;
    return this->elements_.insert(runEnd, element);
}

template <class T>
typename CAttributeCollectionT<T>::iterator CAttributeCollectionT<T>::add(const key_type& key,
                                                                          const CData& data)
{
    return add(T(key, data));
}

// Expects the first sorted elements to be in order and sorts in the rest. With keys a, c, d, b, a
// and sorted = 3, the tail becomes a, b and the merge gives a, a, b, c, d. Elements with equal
// data are not removed here, unlike in add.
template <class T>
void CAttributeCollectionT<T>::restoreOrder(typename SortedMultiVector<T>::size_type sorted)
{
    std::vector<T>& elements = this->elements_;
    if (sorted >= elements.size()) return;
    const auto byKey = [](const T& a, const T& b) {
        return AttributeCollectionKey<T>::of(a) < AttributeCollectionKey<T>::of(b);
    };
    const auto middle = elements.begin() + static_cast<std::ptrdiff_t>(sorted);
    // Both are stable: equivalent elements keep their order, the earlier
    // ones before the appended ones.
    std::stable_sort(middle, elements.end(), byKey);
    std::inplace_merge(elements.begin(), middle, elements.end(), byKey);
}

template <class T>
std::ostream& CAttributeCollectionT<T>::dump(std::ostream& out) const
{
    bool first = true;
    for (const T& element : this->elements_) {
        if (!first) out << ", ";
        first = false;
        element.dump(out);
    }
    return out;
}

// The member definitions are in this file, so a collection of another element type needs its own
// lines here.
template class SortedMultiVector<CAttribute>;
template class SortedMultiVector<CAttributeMeasure>;
template class CAttributeCollectionT<CAttribute>;
template class CAttributeCollectionT<CAttributeMeasure>;
