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
#include <unordered_map>
#include <utility>
#include <vector>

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

namespace measure_index {
// Whether the input names something and gives every graph and node set by
// its id text. Of two such inputs, each matches the other exactly when their
// keys are equal, and an input that is not such matches none of them.
bool named(const Measure::Input& input);
// The measure id with the input's parameters (byte-wise) and its graph and
// node-set ids (ASCII case folded), each length-prefixed, in the input's order.
std::string key(const std::string& id, const Measure::Input& input);
}  // namespace measure_index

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

    CMeasureMultiMapT() = default;
    // The index holds positions in its own map, so a copy or a move builds
    // its own.
    CMeasureMultiMapT(const CMeasureMultiMapT& other) : Base(other) { reindex(); }
    CMeasureMultiMapT(CMeasureMultiMapT&& other) : Base(std::move(other))
    {
        reindex();
        other.reindex();
    }
    CMeasureMultiMapT& operator=(const CMeasureMultiMapT& other)
    {
        if (this != &other) {
            Base::operator=(other);
            reindex();
        }
        return *this;
    }
    CMeasureMultiMapT& operator=(CMeasureMultiMapT&& other)
    {
        if (this != &other) {
            Base::operator=(std::move(other));
            reindex();
            other.reindex();
        }
        return *this;
    }
    ~CMeasureMultiMapT() = default;

    iterator begin(const std::string& id) { return this->lower_bound(id); }
    const_iterator begin(const std::string& id) const { return this->lower_bound(id); }
    iterator end(const std::string& id) { return this->upper_bound(id); }
    const_iterator end(const std::string& id) const { return this->upper_bound(id); }

    // The first entry of the group whose stored input matches `input` taken
    // as a pattern; end(id) when none does.
    iterator find(const std::string& id, const velk::Measure::Input& input)
    {
        if (velk::measure_index::named(input)) {
            const auto found = named.find(velk::measure_index::key(id, input));
            return found == named.end() ? end(id) : found->second.front();
        }
        auto last = end(id);
        for (auto it = begin(id); it != last; ++it)
            if (velk::firstMatchesSecond(it->first.input, input)) return it;
        return last;
    }
    const_iterator find(const std::string& id, const velk::Measure::Input& input) const
    {
        return const_cast<CMeasureMultiMapT*>(this)->find(id, input);
    }
    // As find; copies the value on success and leaves `value` alone otherwise.
    bool find(const std::string& id, const velk::Measure::Input& input, V& value) const
    {
        auto it = find(id, input);
        if (it == end(id)) return false;
        value = it->second;
        return true;
    }
    // Every entry of the group whose stored input matches `input` taken as a
    // pattern, in the group's order.
    std::vector<const_iterator> matches(const std::string& id, const velk::Measure::Input& input) const
    {
        std::vector<const_iterator> out;
        if (velk::measure_index::named(input)) {
            const auto found = named.find(velk::measure_index::key(id, input));
            if (found != named.end()) out.assign(found->second.begin(), found->second.end());
            return out;
        }
        for (auto it = begin(id), last = end(id); it != last; ++it)
            if (velk::firstMatchesSecond(it->first.input, input)) out.push_back(it);
        return out;
    }

    // Replaces the value of the first entry of the group whose input is
    // interchangeable with key's (the entry keeps its key and place), else
    // adds a new entry at the end of the group.
    iterator insert(const K& key, const V& value)
    {
        if (velk::measure_index::named(key.input) && patterns.count(key.id) == 0) {
            // Named inputs are interchangeable exactly when their keys are
            // equal, and no entry of the group is a pattern that could take
            // the key in.
            const auto found = named.find(velk::measure_index::key(key.id, key.input));
            if (found != named.end()) {
                found->second.front()->second = value;
                return found->second.front();
            }
        } else {
            for (auto it = begin(key.id), last = end(key.id); it != last; ++it) {
                if (velk::areInterchangeable(it->first.input, key.input)) {
                    it->second = value;
                    return it;
                }
            }
        }
        const iterator added = Base::emplace(key, value);  // a multimap inserts after equal keys
        follow(added);
        return added;
    }

    iterator erase(const_iterator position)
    {
        forget(position);
        return Base::erase(position);
    }
    iterator erase(iterator position) { return erase(const_iterator(position)); }
    iterator erase(const_iterator first, const_iterator last)
    {
        for (auto it = first; it != last; ++it) forget(it);
        return Base::erase(first, last);
    }
    void clear() noexcept
    {
        Base::clear();
        named.clear();
        patterns.clear();
    }
    // Entries are added and removed only through the members above, which
    // keep the index.
    template <class... A>
    iterator emplace(A&&...) = delete;
    template <class... A>
    iterator emplace_hint(A&&...) = delete;
    void swap(CMeasureMultiMapT&) = delete;

private:
    void follow(iterator it)
    {
        if (velk::measure_index::named(it->first.input))
            named[velk::measure_index::key(it->first.id, it->first.input)].push_back(it);
        else
            ++patterns[it->first.id];
    }
    void forget(const_iterator position)
    {
        if (velk::measure_index::named(position->first.input)) {
            const auto found = named.find(velk::measure_index::key(position->first.id, position->first.input));
            if (found == named.end()) return;
            std::vector<iterator>& list = found->second;
            for (auto k = list.begin(); k != list.end(); ++k) {
                if (const_iterator(*k) == position) {
                    list.erase(k);
                    break;
                }
            }
            if (list.empty()) named.erase(found);
        } else {
            const auto found = patterns.find(position->first.id);
            if (found != patterns.end() && --found->second == 0) patterns.erase(found);
        }
    }
    void reindex()
    {
        named.clear();
        patterns.clear();
        for (auto it = Base::begin(); it != Base::end(); ++it) follow(it);
    }
    // Entries whose input names every graph and node set, by id and input
    // (velk::measure_index::key), in the group's order: such an input is
    // matched only by inputs with the same key, so a lookup need not walk
    // the group.
    std::unordered_map<std::string, std::vector<iterator> > named;
    // Per id, the number of entries whose input is a pattern (a graph or
    // node set given by its type, or no input at all).
    std::unordered_map<std::string, int> patterns;
};

