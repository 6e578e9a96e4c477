#pragma once
// Per-node data of a node set beside its ids: one column of values per node
// attribute, the set of columns, the data sources of a meta-network and the
// source lists of node sets, graphs and single nodes. Every column and every
// per-node list has one entry per node; the node edits (append, insert,
// remove, subset) keep them aligned with the node list.
//
// Node positions are 0-based and are not checked against the node count: the
// owning node set passes valid positions.

#include <map>
#include <string>
#include <vector>

#include "kelvra/containers.h"
#include "kelvra/model/attribute.h"

// The values of one attribute for all nodes of a node set. Only the storage
// of the column's kind and multiplicity is used; the other three stay empty.
class CNodeAttributeValues {
public:
    enum Multiplicity { SINGLE = 0, MULTIPLE = 1 };

    // The number that marks a missing value in a single-valued number column;
    // a stored -999 therefore reads back as missing.
    static constexpr float MISSING_NUMBER = -999.0f;

    CData::Type type = CData::STRING;
    Multiplicity multiplicity = MULTIPLE;
    int nodeCount = 0;
    std::vector<float> numbers;                       // NUMBER, SINGLE
    std::vector<std::string> texts;                   // STRING, SINGLE; empty = missing
    std::vector<std::vector<float>> numberLists;      // NUMBER, MULTIPLE; empty = missing
    std::vector<std::vector<std::string>> textLists;  // STRING, MULTIPLE; empty = missing

    // Text kinds give STRING, numeric kinds NUMBER, single or multiple as the
    // descriptor says; an untyped (UNKNOWN) descriptor always gives a list of
    // texts. Starts with nodeCount missing entries.
    CNodeAttributeValues(const AttributeInfo& info, int nodeCount);

    // Empties all storage, then fills the storage of the kind with nodeCount
    // missing entries.
    void initialize(CData::Type type, Multiplicity multiplicity, int nodeCount);

    bool hasValue(int node) const;

    // Single-valued columns replace the node's value, list columns append.
    // Throws "Adding a float value to a string attribute." on a text column.
    void addNumber(int node, float value);
    // Throws "Adding a string value to a number attribute." on a number column.
    void addString(int node, const std::string& text);
    // The value's kind must match the column, else throws
    // "CData type dos not match the attribute type.".
    void addValue(int node, const CData& value);
    // Makes the node's entry missing.
    void clearValue(int node);

    // False (and `out` unchanged) when the node has no value; otherwise the
    // node's value, the first of its list for list columns.
    bool getValue(int node, CData& out) const;
    // Throws on a text column.
    bool getNumberValue(int node, float& out) const;
    // Throws on a number column.
    bool getStringValue(int node, std::string& out) const;

    // The node's numbers (empty when missing). Throws on a text column.
    std::vector<float> getNumberValues(int node) const;
    // The whole single-valued number storage, -999 where missing. Throws on a
    // text column and on a list column.
    const std::vector<float>& getNumberValues() const;

    // The node's values as texts. A single text gives one text even when it
    // is empty; a missing single number gives none.
    std::vector<std::string> getValuesAsStrings(int node) const;
    // The first of getValuesAsStrings(node), or the empty text.
    std::string getValueAsString(int node) const;

    // Copies the whole entry of `fromNode` in `from` onto `node`. Throws when
    // the kinds differ, then when the multiplicities differ.
    void copyValues(int node, const CNodeAttributeValues& from, int fromNode);

    // Node edits with ascending positions; new entries are missing.
    void appendNodes(int n);
    void insertNodes(const std::vector<int>& positions);
    void removeNodes(const std::vector<int>& positions);
    void subsetNodes(const std::vector<int>& positions);
};

// The attribute columns of a node set, one per name (names ignoring case).
// Each key keeps the descriptor the column was created with.
class CNodeAttributes {
public:
    using Map = std::map<AttributeInfo, CNodeAttributeValues>;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    Map attributes;
    int nodeCount = 0;  // the size of new columns

    iterator begin() { return attributes.begin(); }
    iterator end() { return attributes.end(); }
    const_iterator begin() const { return attributes.begin(); }
    const_iterator end() const { return attributes.end(); }

    iterator find(const kvr::string_lowercase& name);
    const_iterator find(const kvr::string_lowercase& name) const;
    bool get(const kvr::string_lowercase& name, iterator& out);
    bool get(const kvr::string_lowercase& name, const_iterator& out) const;

    // The column of info.name whatever its kind (so asking for a number
    // column may give a text column of that name); created when missing.
    iterator getOrCreate(const AttributeInfo& info);

    // True when a column of that name was erased.
    bool remove(const kvr::string_lowercase& name);

    void appendNodes(int n);
    void insertNodes(const std::vector<int>& positions);
    void removeNodes(const std::vector<int>& positions);
    void subsetNodes(const std::vector<int>& positions);
};

// One data source of a meta-network.
class CSource {
public:
    std::string name;
    CAttributeCollectionT<CAttribute> properties;

    CSource() = default;
    explicit CSource(const std::string& name) : name(name) {}
};

// The data sources of a meta-network in the order added; names are unique
// and matched exactly (case counts).
class CSources {
public:
    std::vector<CSource> sources;
    kvr::IndexMap<std::string> index;  // name -> position in `sources`

    // Sets `index` to the source's position. True when the source was new;
    // an existing name keeps its first source (the new properties are
    // dropped).
    bool add(const CSource& source, int& index);

    // Throws "Invalid source index." unless 0 <= i < number of sources.
    void check_valid(int i) const;

    void clear();
};

// Positions in the owning network's CSources, in the order recorded.
class CSourceIndices {
public:
    std::vector<int> indices;
};

// The sources of each node of a node set. The per-node lists cost nothing
// until the first source index is recorded.
class CNodeSourceIndices {
public:
    std::vector<CSourceIndices> nodeIndices;  // one per node once allocated
    bool allocated = false;
    int nodeCount = 0;
    CSourceIndices noIndices;  // always empty; every node's list while not allocated

    // Allocates the per-node lists on first use, then appends to the node's
    // list (duplicates allowed).
    void addSourceIndex(int node, int sourceIndex);

    // The node's source list.
    const CSourceIndices& get(int node) const;

    void appendNodes(unsigned n);
    void insertNodes(const std::vector<int>& positions);
    void removeNodes(const std::vector<int>& positions);
    void subsetNodes(const std::vector<int>& positions);

    // Empties the lists; `allocated` stays as it is.
    void clear();
};
