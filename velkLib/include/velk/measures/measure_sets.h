#pragma once
// The containers of measures and measure values, keyed by measure id:
//  - CMeasureSetT<T>: at most one element per id (in T's own order);
//  - CMeasureMultiSetT<T>: several measures per id, told apart by input;
//  - CMeasureMultiMapT<K, V>: one value per measure, several per id.
// The multi-containers keep each id's elements in one contiguous run (the
// id's group), ordered byte-wise by id; within a group two inputs are
// interchangeable when either matches the other (velk::firstMatchesSecond).

#include <tinyxml.h>

#include <map>
#include <set>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/measures/measure.h"

namespace velk {

// Orders measures (anything with an `id` text) and plain id texts by id
// alone, byte-wise; transparent, so a group can be looked up by its id.
struct MeasureIdLess {
    using is_transparent = void;

    static const std::string& idOf(const std::string& id) { return id; }
    template <class M>
    static const std::string& idOf(const M& measure)
    {
        return measure.id;
    }

    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return idOf(a) < idOf(b);
    }
};

inline bool areInterchangeable(const Measure::Input& a, const Measure::Input& b)
{
    return firstMatchesSecond(a, b) || firstMatchesSecond(b, a);
}

}  // namespace velk

template <class T>
class CMeasureSetT : public std::set<T> {
public:
    using Base = std::set<T>;
    using Base::Base;

    // Each "measure" child in document order: the element, then a copy under
    // its non-empty "aliasId". Set semantics: the first element of an id
    // wins. Elements read before a failing one stay.
    void parse(const TiXmlElement* measures)
    {
        if (measures == nullptr) throw kvr_exception("NULL elemMeasures input parameter");
        for (const TiXmlElement* child = measures->FirstChildElement("measure"); child != nullptr;
             child = child->NextSiblingElement("measure")) {
            T measure(child);
            const std::string aliasId = kvr::xml::Attribute(child, "aliasId", false);
            if (!aliasId.empty()) {
                T alias(measure);
                alias.id = aliasId;
                this->insert(std::move(measure));
                this->insert(std::move(alias));
            } else {
                this->insert(std::move(measure));
            }
        }
    }
};

template <class T>
class CMeasureMultiSetT : public std::multiset<T, velk::MeasureIdLess> {
public:
    using Base = std::multiset<T, velk::MeasureIdLess>;
    using iterator = typename Base::iterator;
    using const_iterator = typename Base::const_iterator;
    using Base::begin;
    using Base::end;

    CMeasureMultiSetT() = default;
    CMeasureMultiSetT(const CMeasureMultiSetT&) = default;
    CMeasureMultiSetT(CMeasureMultiSetT&&) = default;
    CMeasureMultiSetT& operator=(const CMeasureMultiSetT&) = default;
    CMeasureMultiSetT& operator=(CMeasureMultiSetT&&) = default;
    virtual ~CMeasureMultiSetT() = default;

    // The id's group is [begin(id), end(id)).
    iterator begin(const std::string& id) { return this->lower_bound(id); }
    const_iterator begin(const std::string& id) const { return this->lower_bound(id); }
    iterator end(const std::string& id) { return this->upper_bound(id); }
    const_iterator end(const std::string& id) const { return this->upper_bound(id); }

    // Removes the first element of the group whose input is interchangeable
    // with value's, then adds value at the end of its group.
    iterator insert(const T& value)
    {
        for (auto it = begin(value.id), last = end(value.id); it != last; ++it) {
            if (velk::areInterchangeable(it->input, value.input)) {
                this->erase(it);
                break;
            }
        }
        return Base::insert(value);  // a multiset inserts after equal keys
    }

    template <class S>
    void insertMeasures(const S& other)
    {
        for (const auto& measure : other) insert(static_cast<const T&>(measure));
    }

    // Each "measure" child in document order, inserted with insert.
    virtual void parse(const TiXmlElement* measures)
    {
        if (measures == nullptr) throw kvr_exception("NULL elemMeasures input parameter");
        for (const TiXmlElement* child = measures->FirstChildElement("measure"); child != nullptr;
             child = child->NextSiblingElement("measure"))
            insert(T(child));
    }
};

template <class K, class V>
class CMeasureMultiMapT : public std::multimap<K, V, velk::MeasureIdLess> {
public:
    using Base = std::multimap<K, V, velk::MeasureIdLess>;
    using iterator = typename Base::iterator;
    using const_iterator = typename Base::const_iterator;
    using Base::begin;
    using Base::end;

    iterator begin(const std::string& id) { return this->lower_bound(id); }
    const_iterator begin(const std::string& id) const { return this->lower_bound(id); }
    iterator end(const std::string& id) { return this->upper_bound(id); }
    const_iterator end(const std::string& id) const { return this->upper_bound(id); }

    // The first entry of the group whose stored input matches `input` taken
    // as a pattern; end(id) when none does.
    iterator find(const std::string& id, const velk::Measure::Input& input)
    {
        auto last = end(id);
        for (auto it = begin(id); it != last; ++it)
            if (velk::firstMatchesSecond(it->first.input, input)) return it;
        return last;
    }
    const_iterator find(const std::string& id, const velk::Measure::Input& input) const
    {
        auto last = end(id);
        for (auto it = begin(id); it != last; ++it)
            if (velk::firstMatchesSecond(it->first.input, input)) return it;
        return last;
    }
    // As find; copies the value on success and leaves `value` alone otherwise.
    bool find(const std::string& id, const velk::Measure::Input& input, V& value) const
    {
        auto it = find(id, input);
        if (it == end(id)) return false;
        value = it->second;
        return true;
    }

    // Replaces the value of the first entry of the group whose input is
    // interchangeable with key's (the entry keeps its key and place), else
    // adds a new entry at the end of the group.
    iterator insert(const K& key, const V& value)
    {
        for (auto it = begin(key.id), last = end(key.id); it != last; ++it) {
            if (velk::areInterchangeable(it->first.input, key.input)) {
                it->second = value;
                return it;
            }
        }
        return Base::emplace(key, value);  // a multimap inserts after equal keys
    }
};

