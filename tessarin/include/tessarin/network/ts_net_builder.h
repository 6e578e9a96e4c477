// The per-text network builder: one node per distinct concept text, origin
// and document of the text, and the edges between them (concepts within a
// window, each origin with its concepts and, for an origin the input names,
// its concepts with one another, each document with its concepts). Also the
// node classes of origins and documents and the hashers the builder and the
// sentiment step key on.
#ifndef TESSARIN_TS_NET_BUILDER_H
#define TESSARIN_TS_NET_BUILDER_H

#include <cstdint>
#include <vector>

#include "tessarin/common/ts_base.h"
#include "tessarin/network/ts_edge_set.h"
#include "tessarin/network/ts_node.h"
#include "tessarin/network/ts_ordered_set.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Document;
class TS_Engine;
class TS_Origin;
class TS_TextEntry;

// The node of one origin (author, sender, origin field).
class TS_OriginNode : public TS_Node {
public:
    // Keeps a lower-case copy of the origin's identifier as it is now.
    explicit TS_OriginNode(const TS_Origin& origin);
    ~TS_OriginNode() override = default;

    const TS_UString& NodeId() const override;
    const TS_UString& NodeIdLC() const override { return _id_lc; }
    double SentimentScore() const override;
    double Uncertainty() const override;
    TS_UString NodeTypeString() const override;
    bool HasValidAttributes() const override { return false; }
    const AttributeMap* Attributes() const override { return nullptr; }
    const TS_Ontology& Ontology() const override;
    bool UTEntry() const override { return true; }
    bool DTEntry() const override { return true; }
    const TS_ThesaurusEntry* ThesaurusEntry() const override { return nullptr; }

    const TS_Origin& Origin() const { return *_origin; }

private:
    const TS_Origin* _origin;  // not owned
    TS_UString _id_lc;
};

// The node of one document (an input file).
class TS_DocumentNode : public TS_Node {
public:
    explicit TS_DocumentNode(const TS_Document& document) : _document(&document) {}
    ~TS_DocumentNode() override = default;

    const TS_UString& NodeId() const override;
    const TS_UString& NodeIdLC() const override;
    double SentimentScore() const override;
    double Uncertainty() const override;
    TS_UString NodeTypeString() const override;
    bool HasValidAttributes() const override { return false; }
    const AttributeMap* Attributes() const override { return nullptr; }
    const TS_Ontology& Ontology() const override;
    bool UTEntry() const override { return true; }
    bool DTEntry() const override { return true; }
    const TS_ThesaurusEntry* ThesaurusEntry() const override { return nullptr; }

    const TS_Document& Document() const { return *_document; }

private:
    const TS_Document* _document;  // not owned
};

// FNV-1a of NodeId(): node identity is the identifier text alone, case
// included, whatever the node class.
struct TS_NodePtrHash {
    std::uint64_t operator()(const TS_Node* node) const;
};
struct TS_NodePtrCompare {
    bool operator()(const TS_Node* a, const TS_Node* b) const;
};

// Groups entries by node class number and current text (exact).
struct TS_TextEntryOntologyHash {
    std::uint64_t operator()(const TS_TextEntry* entry) const;
};
struct TS_TextEntryOntologyCompare {
    bool operator()(const TS_TextEntry* a, const TS_TextEntry* b) const;
};

// The builder's nodes, iterated in creation order.
using TS_NodeSet = TS_OrderedSet<TS_Node*, TS_NodePtrHash, TS_NodePtrCompare>;

class TS_NetBuilder : public TS_Base {
public:
    TS_NetBuilder();
    TS_NetBuilder(const TS_NetBuilder&) = delete;
    TS_NetBuilder& operator=(const TS_NetBuilder&) = delete;
    // Deletes every node; the entries, origins and documents stay.
    ~TS_NetBuilder() override;

    // Builds the nodes and all edges of the engine's current text from its
    // concept entries in text order. Call once per builder.
    void BuildNetworks(TS_Engine& engine, std::vector<TS_TextEntry*>& entries);
    // A node for every valid concept, named origin and document (first wins).
    void BuildNodeIDs(TS_Engine& engine, std::vector<TS_TextEntry*>& entries);
    // The node whose identifier is the entry's current text, or null.
    TS_Node* FindNode(const TS_TextEntry& entry) const;
    // The window edges of the entry at `index`, by the window kind.
    void FindEdges(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned index, const TS_Node& ego);
    void FindWordEdges(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned index, const TS_Node& ego);
    void FindSentenceEdges(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned index,
                           const TS_Node& ego);
    // Each origin with its concepts, and every two concepts of one origin
    // unless it is a document's placeholder origin.
    void FindOriginEdges(TS_Engine& engine);
    // Each document with its concepts.
    void FindDocumentEdges(TS_Engine& engine);

    // Not punctuation or white space, not removed or deleted, and not marked
    // for deletion by a translation thesaurus.
    static bool ValidNodeConcept(const TS_TextEntry& entry);
    // Not punctuation or white space, not removed, and not deleted while
    // deleted entries are ignored.
    static bool ValidWindowConcept(const TS_TextEntry& entry);

    // Read directly by the writers.
    TS_EdgeSet _edge_set;
    TS_NodeSet _nodes;  // owned

private:
    // Inserts `node` unless a node with its identifier is there (then
    // deletes it); true when it was inserted.
    bool InsertNode(TS_Node* node);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_NET_BUILDER_H
