#pragma once
// Named values of the meta-network model: the dual number/text value CData,
// attribute descriptors and kinds, named attributes, stored measure values,
// descriptors of derived node attributes, and the sorted multi-valued
// collections that hold the properties and stored measures of networks,
// graphs, node sets and sources.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/node_measures.h"

// The kind of an attribute. TEXT, CATEGORY_TEXT, DATE, URI and UNKNOWN hold
// text; CATEGORY_NUMBER and NUMBER hold numbers. UNKNOWN is the kind of every
// attribute built from a name and a value alone.
enum class AttributeType : int {
    TEXT = 0,
    CATEGORY_TEXT = 1,
    CATEGORY_NUMBER = 2,
    NUMBER = 3,
    DATE = 4,
    URI = 5,
    UNKNOWN = 6
};

// One attribute value that always carries both a number and a text; isNumber
// says which of the two is the value.
class CData {
public:
    // The two storage kinds of node attribute columns.
    enum Type { NUMBER = 0, STRING = 1 };

    bool isNumber = true;
    double number = 0.0;
    std::string text;  // a default value has an empty text, not "0"

    CData() = default;
    // A text value; `number` is the text read as a number (never fails).
    CData(const std::string& s);
    CData(double d);
    CData(int i);
    CData(const CData&) = default;
    CData(CData&&) = default;
    CData& operator=(const CData&) = default;
    CData& operator=(CData&&) = default;

    // Makes this a number value with its decimal text.
    void set(double d);
    void set(int i);

    // Deliberately asymmetric: a number value compares numbers (whatever the
    // other holds; NaN equals nothing), a text value compares texts byte for
    // byte.
    bool operator==(const CData& other) const;
};

// A number is written with the stream's formatting of a double, a text as is.
std::ostream& operator<<(std::ostream& out, const CData& data);

// The descriptor of an attribute. Ordered by name alone, ignoring case, so two
// descriptors with equal names and different kinds are one key.
class AttributeInfo {
public:
    kvr::string_lowercase name;
    AttributeType type = AttributeType::UNKNOWN;
    bool singleValued = false;

    AttributeInfo() = default;
    explicit AttributeInfo(const kvr::string_lowercase& name);
    AttributeInfo(const kvr::string_lowercase& name, AttributeType type, bool singleValued);

    bool operator<(const AttributeInfo& other) const { return name < other.name; }
};

// A named, typed value; usable wherever its descriptor is expected.
class CAttribute : public AttributeInfo {
public:
    CData data;

    CAttribute() = default;
    CAttribute(const kvr::string_lowercase& name, const CData& data);
    CAttribute(const kvr::string_lowercase& name, AttributeType type, const CData& data);
    CAttribute(const kvr::string_lowercase& name, AttributeType type, bool singleValued, const CData& data);
    CAttribute(const CAttribute&) = default;
    CAttribute(CAttribute&&) = default;
    CAttribute& operator=(const CAttribute&) = default;
    CAttribute& operator=(CAttribute&&) = default;

    // Sets the value from a text according to the kind: numeric kinds store
    // the number (and its decimal text), text kinds keep the text as given.
    // A kind outside the enumeration leaves the value unchanged.
    void setData(const std::string& s);

    // name=text, no line end.
    std::ostream& dump(std::ostream& out) const;
};

// A stored measure value: the measure's identity and its value.
class CAttributeMeasure {
public:
    CMeasureIdentity identity;
    CData data;

    CAttributeMeasure() = default;
    CAttributeMeasure(const CMeasureIdentity& identity, const CData& data);
    CAttributeMeasure(const CAttributeMeasure&) = default;
    CAttributeMeasure(CAttributeMeasure&&) = default;
    CAttributeMeasure& operator=(const CAttributeMeasure&) = default;
    CAttributeMeasure& operator=(CAttributeMeasure&&) = default;
    virtual ~CAttributeMeasure() = default;

    bool operator<(const CAttributeMeasure& other) const { return identity < other.identity; }

    // name[graph,graph]=value; the bracket lists the input graphs only and is
    // written whenever the input is not empty.
    std::ostream& dump(std::ostream& out) const;
};

namespace velk {

// An attribute that report code derives and stores on a node set.
class DerivedAttributeInfo : public AttributeInfo {
public:
    kvr::NodeSetID nodeSetId;

    DerivedAttributeInfo(const kvr::NodeSetID& nodeSet, const kvr::string_lowercase& name,
                         const AttributeType& type, bool singleValued);

    // Same node-set id text and same name, both ignoring case; node-set types,
    // kinds and flags are not compared.
    bool operator==(const DerivedAttributeInfo& other) const;
};

}  // namespace velk

// A vector kept in ascending order of T's operator<; equivalent elements keep
// the order in which they were inserted (older first).
template <class T>
class SortedMultiVector {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using size_type = typename std::vector<T>::size_type;

    iterator begin() { return elements_.begin(); }
    iterator end() { return elements_.end(); }
    const_iterator begin() const { return elements_.begin(); }
    const_iterator end() const { return elements_.end(); }
    size_type size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    const T& operator[](size_type i) const { return elements_[i]; }
    const std::vector<T>& elements() const { return elements_; }

    void clear() { elements_.clear(); }

    // Inserts after every element equivalent to `element`.
    iterator insert(const T& element)
    {
        return elements_.insert(std::upper_bound(elements_.begin(), elements_.end(), element), element);
    }

protected:
    std::vector<T> elements_;
};

// The key by which a collection orders and finds its elements.
template <class T>
struct AttributeCollectionKey;

template <>
struct AttributeCollectionKey<CAttribute> {
    using type = kvr::string_lowercase;
    static const type& of(const CAttribute& a) { return a.name; }
};

template <>
struct AttributeCollectionKey<CAttributeMeasure> {
    using type = CMeasureIdentity;
    static const type& of(const CAttributeMeasure& m) { return m.identity; }
};

// Named values, several per key, sorted by key (properties by name ignoring
// case, stored measures by identity). A run of one key holds no two values
// that compare equal. Instances: CAttribute and CAttributeMeasure.
template <class T>
class CAttributeCollectionT : public SortedMultiVector<T> {
public:
    using key_type = typename AttributeCollectionKey<T>::type;
    using iterator = typename SortedMultiVector<T>::iterator;
    using const_iterator = typename SortedMultiVector<T>::const_iterator;
    using SortedMultiVector<T>::begin;
    using SortedMultiVector<T>::end;

    CAttributeCollectionT() = default;
    CAttributeCollectionT(const CAttributeCollectionT&) = default;
    CAttributeCollectionT(CAttributeCollectionT&&) = default;
    CAttributeCollectionT& operator=(const CAttributeCollectionT&) = default;
    CAttributeCollectionT& operator=(CAttributeCollectionT&&) = default;

    // [begin(key), end(key)) is the run of elements with that key.
    iterator begin(const key_type& key);
    const_iterator begin(const key_type& key) const;
    iterator end(const key_type& key);
    const_iterator end(const key_type& key) const;

    // The same position as begin(key); a match only when it differs from
    // end(key).
    iterator find(const key_type& key) { return begin(key); }
    const_iterator find(const key_type& key) const { return begin(key); }

    // Sets `out` to begin(key); true when the key has at least one element.
    bool get(const key_type& key, iterator& out);
    bool get(const key_type& key, const_iterator& out) const;

    // Returns the first element of the key's run whose value the new one
    // equals (stored value on the left of ==); otherwise appends the element
    // at the end of its run and returns it.
    iterator add(const T& element);
    // add(T(key, data)); a property added this way is untyped.
    iterator add(const key_type& key, const CData& data);

    // For filling a collection in bulk, where add would shift the elements
    // after each new one. append puts the element at the end, out of order
    // and without looking for an equal one; restoreOrder(sorted), the first
    // `sorted` elements being in order, then sorts the others stably by key
    // and merges them in after the equivalent earlier ones. That is the order
    // adding them one by one would have given, when the caller has left out
    // every element that add would have found equal.
    void append(const T& element) { this->elements_.push_back(element); }
    void restoreOrder(typename SortedMultiVector<T>::size_type sorted);

    // The elements' dumps joined by ", ", no line end.
    std::ostream& dump(std::ostream& out) const;
};

extern template class SortedMultiVector<CAttribute>;
extern template class SortedMultiVector<CAttributeMeasure>;
extern template class CAttributeCollectionT<CAttribute>;
extern template class CAttributeCollectionT<CAttributeMeasure>;
