// The distinct concepts of the text being processed, each with the positions
// at which it was counted. A semantic concept is the lower-case text alone
// (class knowledge); a meta concept is the text as written with its node
// class. Frequencies are counts within one text.
#ifndef TESSARIN_TS_CONCEPT_STATS_H
#define TESSARIN_TS_CONCEPT_STATS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "tessarin/common/ts_base.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/network/ts_ordered_set.h"
#include "tessarin/thesauri/ts_sentiment_scores.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Engine;
class TS_Node;
class TS_TextEntry;

// The positions at which one concept was counted, in the order they were
// added. A frequent concept is counted at millions of positions, mostly a few
// apart: each is kept as its distance from the one before, in as few bytes
// as it needs (seven bits a byte).
class TS_PositionList {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = unsigned int;
        using difference_type = std::ptrdiff_t;
        using pointer = const unsigned int*;
        using reference = unsigned int;

        unsigned int operator*() const { return _value; }
        const_iterator& operator++() {
            _at = _next;
            Decode();
            return *this;
        }
        bool operator==(const const_iterator& other) const { return _at == other._at; }
        bool operator!=(const const_iterator& other) const { return _at != other._at; }

    private:
        friend class TS_PositionList;
        const_iterator(const std::uint8_t* at, const std::uint8_t* end, unsigned int before)
            : _at(at), _end(end), _value(before) {
            Decode();
        }
        void Decode() {
            if (_at == _end) return;
            std::uint64_t zigzag = 0;
            unsigned shift = 0;
            const std::uint8_t* p = _at;
            for (;;) {
                const std::uint8_t byte = *p++;
                zigzag |= static_cast<std::uint64_t>(byte & 0x7Fu) << shift;
                if ((byte & 0x80u) == 0) break;
                shift += 7;
            }
            const std::int64_t delta = static_cast<std::int64_t>(zigzag >> 1) ^ -static_cast<std::int64_t>(zigzag & 1);
            _value = static_cast<unsigned int>(static_cast<std::int64_t>(_value) + delta);
            _next = p;
        }
        const std::uint8_t* _at;
        const std::uint8_t* _end;
        const std::uint8_t* _next = nullptr;
        unsigned int _value;
    };
    using iterator = const_iterator;

    TS_PositionList() = default;
    TS_PositionList(const TS_PositionList& other) { *this = other; }
    TS_PositionList& operator=(const TS_PositionList& other) {
        if (this == &other) return *this;
        _size = 0;
        Reserve(other._size);
        std::copy(other.Data(), other.Data() + other._size, Data());
        _size = other._size;
        _last = other._last;
        _count = other._count;
        return *this;
    }

    void push_back(unsigned int position) {
        const std::int64_t delta = static_cast<std::int64_t>(position) - static_cast<std::int64_t>(_last);
        std::uint64_t zigzag = (static_cast<std::uint64_t>(delta) << 1) ^ static_cast<std::uint64_t>(delta >> 63);
        // A position takes at most ten bytes.
        if (_capacity - _size < 10) Reserve(std::max<std::size_t>(_size + 10, 2 * _capacity));
        std::uint8_t* bytes = Data();
        while (zigzag >= 0x80u) {
            bytes[_size++] = static_cast<std::uint8_t>(zigzag | 0x80u);
            zigzag >>= 7;
        }
        bytes[_size++] = static_cast<std::uint8_t>(zigzag);
        _last = position;
        ++_count;
    }
    std::size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    // The positions as a plain list.
    operator std::vector<unsigned int>() const { return std::vector<unsigned int>(begin(), end()); }
    bool operator==(const std::vector<unsigned int>& other) const {
        return _count == other.size() && std::equal(other.begin(), other.end(), begin());
    }
    const_iterator begin() const { return const_iterator(Data(), Data() + _size, 0); }
    const_iterator end() const { return const_iterator(Data() + _size, Data() + _size, 0); }

private:
    // Most concepts are counted a few times in a text: their bytes stay
    // inside the list, and only a frequent concept's go to the heap. A text's
    // concepts are made and freed by the hundred thousand.
    static constexpr std::size_t kInline = 16;

    const std::uint8_t* Data() const { return _heap ? _heap.get() : _inline; }
    std::uint8_t* Data() { return _heap ? _heap.get() : _inline; }
    // Room for `capacity` bytes, keeping the ones there.
    void Reserve(std::size_t capacity) {
        if (capacity <= _capacity) return;
        std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[capacity]);
        std::copy(Data(), Data() + _size, grown.get());
        _heap = std::move(grown);
        _capacity = capacity;
    }

    std::unique_ptr<std::uint8_t[]> _heap;  // null while the bytes fit in _inline
    std::size_t _size = 0;
    std::size_t _capacity = kInline;
    unsigned int _last = 0;
    std::size_t _count = 0;
    std::uint8_t _inline[kInline];
};

class TS_UniqueConcept : public TS_Base {
public:
    // Remembers the entry (not owned); no positions, zero sentiment scores.
    explicit TS_UniqueConcept(const TS_TextEntry& entry) : _entry(&entry) {}
    ~TS_UniqueConcept() override = default;

    virtual const TS_UString& Text() const = 0;
    // The class number of the entry's node class.
    virtual TS_Ontology::Ontology_e Ontology() const;

    const TS_TextEntry& Entry() const { return *_entry; }
    // The frequency of the concept.
    unsigned int Frequency() const { return static_cast<unsigned int>(_positions.size()); }

    // The entry through which the concept was first counted.
    const TS_TextEntry* _entry;
    // Positions below the text's entry count index the entry list; higher
    // ones stand for origins and documents.
    TS_PositionList _positions;
    TS_SentimentScores _sentiment_scores;
};

// The lower-case text of the entry's element, always of class knowledge.
class TS_UniqueSemanticConcept : public TS_UniqueConcept {
public:
    explicit TS_UniqueSemanticConcept(const TS_TextEntry& entry) : TS_UniqueConcept(entry) {}
    const TS_UString& Text() const override;
    TS_Ontology::Ontology_e Ontology() const override { return TS_Ontology::KNOWLEDGE; }
};

// The entry's meta text with the entry's node class.
class TS_UniqueMetaConcept : public TS_UniqueConcept {
public:
    explicit TS_UniqueMetaConcept(const TS_TextEntry& entry) : TS_UniqueConcept(entry) {}
    const TS_UString& Text() const override;
};

// Combines the text hash with the hash of the class (by number alone).
struct TS_UniqueConceptHash {
    std::uint64_t operator()(const TS_UniqueConcept* concept) const;
};

// Same text (exact, case-sensitive) and the same class number.
struct TS_UniqueConceptCompare {
    bool operator()(const TS_UniqueConcept* a, const TS_UniqueConcept* b) const;
};

// Iterates in the order the concepts were first counted.
using TS_UniqueConceptSet =
    TS_OrderedSet<const TS_UniqueConcept*, TS_UniqueConceptHash, TS_UniqueConceptCompare>;

// The concepts of one kind that a set's holder makes for a text, freed all
// together. A text's concepts are made and freed by the hundred thousand:
// they are kept in blocks of growing size rather than in a heap block each.
// A concept stays where it was made until the pool is cleared.
template <typename Concept>
class TS_ConceptPool {
public:
    TS_ConceptPool() = default;
    TS_ConceptPool(const TS_ConceptPool&) = delete;
    TS_ConceptPool& operator=(const TS_ConceptPool&) = delete;

    // A new concept of `entry`.
    Concept* Make(const TS_TextEntry& entry) {
        if (_blocks.empty() || _blocks.back().size() == _blocks.back().capacity()) {
            const std::size_t room = _blocks.empty() ? kFirstBlock
                                                     : std::min(2 * _blocks.back().capacity(), kLargestBlock);
            _blocks.emplace_back();
            // A block is never filled past what it reserved, so its members never move.
            _blocks.back().reserve(room);
        }
        return &_blocks.back().emplace_back(entry);
    }
    // Frees the concept the last Make gave.
    void FreeLast() { _blocks.back().pop_back(); }
    // Frees every concept.
    void Clear() { _blocks.clear(); }

private:
    static constexpr std::size_t kFirstBlock = 32;
    static constexpr std::size_t kLargestBlock = 1024;
    std::vector<std::vector<Concept>> _blocks;
};

// The members a text of `count` entries may add to a concept set, as far as
// it is worth making room for them at once: a short text's set then never
// grows, and a long text's, whose concepts repeat, grows as it needs to.
inline std::size_t TS_ConceptRoom(std::size_t count) {
    return std::min<std::size_t>(count, 1024);
}

// Appends `position` to the member of `set` equal to the Concept
// (TS_UniqueMetaConcept or TS_UniqueSemanticConcept) of `entry`, adding a new
// one, made in `pool`, when there is none.
template <typename Concept>
void TS_CountConcept(TS_UniqueConceptSet& set, TS_ConceptPool<Concept>& pool, const TS_TextEntry& entry,
                     unsigned int position);

class TS_ConceptStats : public TS_Base {
public:
    TS_ConceptStats();
    TS_ConceptStats(const TS_ConceptStats&) = delete;
    TS_ConceptStats& operator=(const TS_ConceptStats&) = delete;
    ~TS_ConceptStats() override;

    // Deletes every concept of both sets.
    void ClearStats();

    // Counts every valid concept of the text at its position in `entries`,
    // then (when asked) each origin's and each document's identifier at the
    // positions after the entries' (n + 1, n + 2, ...): origins in the
    // engine's order first, then documents.
    void Initialize(TS_Engine& engine, const std::vector<TS_TextEntry*>& entries, bool countOrigins,
                    bool countDocuments);

    // Counts the entry at `position` under its meta (text and class) or its
    // semantic (lower-case text) concept.
    void AddMetaConcept(const TS_TextEntry& entry, unsigned int position);
    void AddSemanticConcept(const TS_TextEntry& entry, unsigned int position);

    // The frequency of the node's lower-case identifier (class ignored).
    unsigned int SemanticFrequency(const TS_Node& node) const;
    // The frequency of the node's identifier as written with its class.
    unsigned int MetaFrequency(const TS_Node& node) const;
    // The frequency of the entry's own meta concept.
    unsigned int MetaFrequency(const TS_TextEntry& entry) const;
    // The position count of the member equal to `probe`; logs
    // "Failed to find frequency for:" and throws TS_Exception when there is none.
    unsigned int Frequency(const TS_UniqueConceptSet& set, const TS_UniqueConcept& probe) const;

    // Members made in the pools below; read directly by the sentiment stage and the writers.
    TS_UniqueConceptSet _semantic_concepts;
    TS_UniqueConceptSet _meta_concepts;

private:
    TS_ConceptPool<TS_UniqueSemanticConcept> _semantic_pool;
    TS_ConceptPool<TS_UniqueMetaConcept> _meta_pool;
};

// Identifies a network node by the one text entry it stands for.
class TS_TextEntryNodeID {
public:
    explicit TS_TextEntryNodeID(const TS_TextEntry& entry) : _entry(&entry) {}
    const TS_TextEntry& Entry() const { return *_entry; }
    // The element's current text when a thesaurus replaced the entry, else
    // its lower-case text.
    const TS_UString& KeyText() const;

private:
    const TS_TextEntry* _entry;
};

// FNV-1a over the key text.
struct TS_TextEntryNodeIDHash {
    std::uint64_t operator()(const TS_TextEntryNodeID* id) const;
};
// Equal key texts (exact).
struct TS_TextEntryNodeIDCompare {
    bool operator()(const TS_TextEntryNodeID* a, const TS_TextEntryNodeID* b) const;
};
// The class number, then FNV steps over the class's ID() and the element's
// current text.
struct TS_TextEntryNodeIDOntologyHash {
    std::uint64_t operator()(const TS_TextEntryNodeID* id) const;
};
// Equal class numbers, equal class ID() texts and equal current texts.
struct TS_TextEntryNodeIDOntologyCompare {
    bool operator()(const TS_TextEntryNodeID* a, const TS_TextEntryNodeID* b) const;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_CONCEPT_STATS_H
