#pragma once
// The names of meta-network objects: case-insensitive texts, node classes,
// node-set ids, graph types and graph ids, and the node classes and
// graph-type patterns every part of the engine selects by.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>

namespace kvr {

// Keeps the characters it was given; equality, order and hash ignore ASCII case.
class string_lowercase : public std::string {
public:
    string_lowercase() = default;
    string_lowercase(const char* text) : std::string(text != nullptr ? text : "") {}
    string_lowercase(const std::string& text) : std::string(text) {}
    string_lowercase(std::string&& text) : std::string(std::move(text)) {}
    string_lowercase(const string_lowercase&) = default;
    string_lowercase(string_lowercase&&) = default;
    string_lowercase& operator=(const string_lowercase&) = default;
    string_lowercase& operator=(string_lowercase&&) = default;

    // Hash over the text with A-Z folded, so equal values hash equal.
    std::size_t hash() const noexcept;
};

// Overloads for plain strings too, so that comparing with a literal or a
// std::string never silently falls back to the case-sensitive comparison.
bool operator==(const string_lowercase& a, const string_lowercase& b);
bool operator==(const string_lowercase& a, const std::string& b);
bool operator==(const std::string& a, const string_lowercase& b);
bool operator==(const string_lowercase& a, const char* b);
bool operator==(const char* a, const string_lowercase& b);
bool operator!=(const string_lowercase& a, const string_lowercase& b);
bool operator!=(const string_lowercase& a, const std::string& b);
bool operator!=(const std::string& a, const string_lowercase& b);
bool operator!=(const string_lowercase& a, const char* b);
bool operator!=(const char* a, const string_lowercase& b);
bool operator<(const string_lowercase& a, const string_lowercase& b);
bool operator<(const string_lowercase& a, const std::string& b);
bool operator<(const std::string& a, const string_lowercase& b);
bool operator>(const string_lowercase& a, const string_lowercase& b);
bool operator<=(const string_lowercase& a, const string_lowercase& b);
bool operator>=(const string_lowercase& a, const string_lowercase& b);

// Names a node class ("agent", "organization", ...).
class NodeSetType : public string_lowercase {
public:
    using string_lowercase::string_lowercase;
    NodeSetType() = default;
    NodeSetType(const string_lowercase& text) : string_lowercase(text) {}
};

class NodeSetID {
public:
    struct LexicographicCompare {
        bool less(const NodeSetID& a, const NodeSetID& b) const;
        bool operator()(const NodeSetID& a, const NodeSetID& b) const { return less(a, b); }
    };

    NodeSetID(const NodeSetType& type) : type(type) {}
    NodeSetID(const NodeSetType& type, const string_lowercase& id) : id(id), type(type) {}
    NodeSetID(const NodeSetID&) = default;
    NodeSetID(NodeSetID&&) = default;
    NodeSetID& operator=(const NodeSetID&) = default;
    NodeSetID& operator=(NodeSetID&&) = default;

    // With an id in `other`: the ids match; without: the types match.
    bool isA(const NodeSetID& other) const;
    // An empty type matches every node set.
    bool isA(const NodeSetType& otherType) const;
    bool fullySpecified(bool throwIfNot) const;
    bool checkValid(bool throwIfInvalid) const;
    // The id, or the type when the id is empty.
    std::string toString() const;

    bool operator<(const NodeSetID& other) const { return compare.less(*this, other); }

    string_lowercase id;
    LexicographicCompare compare;
    NodeSetType type;
};

std::ostream& operator<<(std::ostream& out, const NodeSetID& id);

class GraphType {
public:
    struct LexicographicCompare {
        bool less(const GraphType& a, const GraphType& b) const;
        bool operator()(const GraphType& a, const GraphType& b) const { return less(a, b); }
    };

    GraphType(const NodeSetType& sourceType, const NodeSetType& targetType)
        : source(sourceType), target(targetType)
    {
    }
    GraphType(const NodeSetID& source, const NodeSetID& target) : source(source), target(target) {}
    GraphType(const GraphType&) = default;
    GraphType(GraphType&&) = default;
    GraphType& operator=(const GraphType&) = default;
    // Leaves `other` with four empty texts.
    GraphType& operator=(GraphType&& other) noexcept;

    bool isSquare() const;
    // A square pattern only matches square graph types.
    bool isA(const GraphType& pattern) const;
    // True when both id texts are empty; the types are not consulted.
    bool empty() const;
    // "" when empty(), else "<source> x <target>".
    std::string toString() const;

    bool operator<(const GraphType& other) const { return LexicographicCompare().less(*this, other); }

    NodeSetID source;
    NodeSetID target;
};

class GraphID {
public:
    struct LexicographicCompare {
        bool less(const GraphID& a, const GraphID& b) const;
        bool operator()(const GraphID& a, const GraphID& b) const { return less(a, b); }
    };

    GraphID(const NodeSetID& source, const NodeSetID& target, const string_lowercase& id)
        : id(id), type(source, target)
    {
    }
    GraphID(const NodeSetType& sourceType, const NodeSetType& targetType, const string_lowercase& id)
        : id(id), type(sourceType, targetType)
    {
    }
    GraphID(const GraphType& type, const string_lowercase& id) : id(id), type(type) {}
    GraphID(const GraphID&) = default;
    GraphID(GraphID&&) = default;
    GraphID& operator=(const GraphID&) = default;
    GraphID& operator=(GraphID&&) = default;

    // With an id in `other`: the ids match; without: the types match.
    bool isA(const GraphID& other) const;
    bool checkValid(bool throwIfInvalid) const;
    // The id, or the type's text when the id is empty.
    std::string toString() const;
    // "[<type>]<id>", or the id alone when the type's text is empty.
    std::string toStringWithType() const;

    bool operator<(const GraphID& other) const { return compare.less(*this, other); }

    string_lowercase id;
    LexicographicCompare compare;
    GraphType type;
};

std::ostream& operator<<(std::ostream& out, const GraphID& id);

// Node classes. The shared constants are inline so that an object at
// namespace scope in any other file that is built from them (a schema id, a
// test fixture) finds them initialised: an inline constant defined earlier in
// a file is initialised before that file's own objects.
inline const NodeSetType Agent{"agent"};
inline const NodeSetType Knowledge{"knowledge"};
inline const NodeSetType Resource{"resource"};
inline const NodeSetType Task{"task"};
inline const NodeSetType Organization{"organization"};
inline const NodeSetType Event{"event"};
inline const NodeSetType Action{"action"};
inline const NodeSetType Role{"role"};
inline const NodeSetType Location{"location"};
inline const NodeSetType Belief{"belief"};
inline const NodeSetType Unknown{"unknown"};

// Graph-type patterns (empty id texts; used with isA).
inline const GraphType MMP{Agent, Agent};
inline const GraphType MMK{Knowledge, Knowledge};
inline const GraphType MMR{Resource, Resource};
inline const GraphType MMT{Task, Task};
inline const GraphType MMO{Organization, Organization};
inline const GraphType MME{Event, Event};
inline const GraphType MMALL{NodeSetType("metaMatrix"), NodeSetType("metaMatrix")};
inline const GraphType MMSQUARE{NodeSetType("square"), NodeSetType("square")};
inline const GraphType MMPK{Agent, Knowledge};
inline const GraphType MMPR{Agent, Resource};
inline const GraphType MMPT{Agent, Task};
inline const GraphType MMPL{Agent, Location};
inline const GraphType MMKR{Knowledge, Resource};
inline const GraphType MMKT{Knowledge, Task};
inline const GraphType MMRT{Resource, Task};

}  // namespace kvr

namespace std {
template <>
struct hash<kvr::string_lowercase> {
    std::size_t operator()(const kvr::string_lowercase& text) const noexcept { return text.hash(); }
};
template <>
struct hash<kvr::NodeSetType> {
    std::size_t operator()(const kvr::NodeSetType& text) const noexcept { return text.hash(); }
};
}  // namespace std

namespace velk {

// Column captions of report and CSV output.
inline const std::string NODE_ID = "Node ID";
inline const std::string NODE_IDS = "Node IDs";
inline const std::string NODE_TITLE = "Node Label";
inline const std::string NODESET_ID = "Nodeset ID";
inline const std::string NODESET_TYPE = "Nodeset Class";
inline const std::string ATTRIBUTE_ID = "Attribute ID";

// The engine's version text.
inline const std::string version = "3.0.9.9.84";

}  // namespace velk
