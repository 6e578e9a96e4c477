/*
 * Builds networks from a text: it makes one node per distinct text of a concept, origin or
 * document, then links nodes that occur near each other or belong together. The nodes must exist
 * before edges are sought, because edges hold pointers to them and positions without a node are
 * skipped. Window edges come first, then origin edges, then document edges; within one ontology
 * the direction reported first is kept, so this order affects the result. The builder owns the
 * nodes, while origin and document nodes read their data through pointers to objects that must
 * outlive them.
 */
#include "tessarin/network/ts_net_builder.h"

#include <ostream>
#include <unordered_map>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/network/ts_network_printers.h"
#include "tessarin/network/ts_node_type.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/language/ts_text_entry.h"

namespace halvorn {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
// Marks a node seen only once, which has no second position; no index into a vector reaches this
// value.
constexpr std::size_t kNetBuilderNoPosition = static_cast<std::size_t>(-1);

TS_UString SpecificNodeType() {
    return TS_NodeType::ToString(TS_NodeType(TS_NodeType::SPECIFIC));
}

bool NonWord(const TS_TextEntry& entry) {
    return entry.Element()->HasFlag(TS_Element::PunctuationFlag | TS_Element::WhiteSpaceFlag);
}

}  // namespace

// ---- node classes ----

TS_OriginNode::TS_OriginNode(const TS_Origin& origin)
    : _origin(&origin), _id_lc(origin._origin_entry.Element()->LCText()) {}

const TS_UString& TS_OriginNode::NodeId() const { return _origin->_origin_entry.Element()->Text(); }
double TS_OriginNode::SentimentScore() const { return _origin->_sentiment.Mean(); }
double TS_OriginNode::Uncertainty() const { return _origin->_sentiment.Uncertainty(); }
TS_UString TS_OriginNode::NodeTypeString() const { return SpecificNodeType(); }
const TS_Ontology& TS_OriginNode::Ontology() const { return _origin->_ontology; }

const TS_UString& TS_DocumentNode::NodeId() const { return _document->_document_entry.Element()->Text(); }
const TS_UString& TS_DocumentNode::NodeIdLC() const { return _document->_document_entry.Element()->LCText(); }
double TS_DocumentNode::SentimentScore() const { return _document->SentimentScore(); }
double TS_DocumentNode::Uncertainty() const { return _document->Uncertainty(); }
TS_UString TS_DocumentNode::NodeTypeString() const { return SpecificNodeType(); }
const TS_Ontology& TS_DocumentNode::Ontology() const { return _document->_ontology; }

// ---- hashers ----

std::uint64_t TS_NodePtrHash::operator()(const TS_Node* node) const {
    return TS_UStringHash()(node->NodeId());
}

// Only the exact text counts, as in the hash above, and not the ontology: an origin spelled like a
// concept is equal to it here.
bool TS_NodePtrCompare::operator()(const TS_Node* a, const TS_Node* b) const {
    return a->NodeId() == b->NodeId();
}

// The ontology type is mixed in before the characters, so the same word under two types makes two
// keys. The comparison below tests the same two values, which keeps hash and equality in step.
std::uint64_t TS_TextEntryOntologyHash::operator()(const TS_TextEntry* entry) const {
    std::uint64_t h = (kFnvOffset ^ static_cast<std::uint64_t>(entry->Ontology().Type())) * kFnvPrime;
    const TS_UString& text = entry->Element()->Text();
    const int32_t n = text.length();
    for (int32_t i = 0; i < n; ++i) h = (h ^ static_cast<std::uint64_t>(text.charAt(i))) * kFnvPrime;
    return h;
}

bool TS_TextEntryOntologyCompare::operator()(const TS_TextEntry* a, const TS_TextEntry* b) const {
    return a->Ontology().Type() == b->Ontology().Type() && a->Element()->Text() == b->Element()->Text();
}

// ---- builder ----

TS_NetBuilder::TS_NetBuilder() = default;

TS_NetBuilder::~TS_NetBuilder() {
    for (TS_Node* node : _nodes) delete node;
    _nodes.clear();
}

// Decides whether an entry may create a node. This is stricter than ValidWindowConcept: a deleted
// entry creates no node, though it may still fill a place in a window.
bool TS_NetBuilder::ValidNodeConcept(const TS_TextEntry& entry) {
    if (NonWord(entry)) return false;
    if (entry.HasFlag(TS_TextEntry::RemovedOrDeletedFlags)) return false;
    return !entry.UniversalTranslationReplaceDelete();
}

bool TS_NetBuilder::ValidWindowConcept(const TS_TextEntry& entry) {
    if (NonWord(entry)) return false;
    if (entry.HasFlag(TS_TextEntry::RemovedFlags)) return false;
    // Deleted entries keep their place in the window unless _ignore_deleted is set. With a width
    // of 2, a deleted word between two others then uses up one of the two places.
    return !(TS_NetParser::_ignore_deleted && entry.HasFlag(TS_TextEntry::DeletedFlags));
}

// Takes ownership either way: a node whose key is already present is deleted here, so the caller
// must not use the pointer after a false result.
bool TS_NetBuilder::InsertNode(TS_Node* node) {
    if (_nodes.insert(node).second) return true;
    delete node;
    return false;
}

TS_Node* TS_NetBuilder::FindNode(const TS_TextEntry& entry) const {
    const TS_TextEntryNode probe(entry);
    // The cast only satisfies the set's key type. The probe lives on the stack and must never be
    // inserted.
    const auto it = _nodes.find(const_cast<TS_TextEntryNode*>(&probe));
    return it == _nodes.end() ? nullptr : *it;
}

void TS_NetBuilder::BuildNetworks(TS_Engine& engine, std::vector<TS_TextEntry*>& entries) {
    BuildNodeIDs(engine, entries);
    const unsigned n = static_cast<unsigned>(entries.size());
    for (unsigned i = 0; i < n; ++i) {
        // Any position whose text names a node is an ego, valid or not.
        const TS_Node* ego = FindNode(*entries[i]);
        if (ego != nullptr) FindEdges(engine, entries, i, *ego);
    }
    HV_LogLine() << "Finding origin edges" << std::endl;
    FindOriginEdges(engine);
    HV_LogLine() << "Finding document edges" << std::endl;
    FindDocumentEdges(engine);
}

void TS_NetBuilder::BuildNodeIDs(TS_Engine& engine, std::vector<TS_TextEntry*>& entries) {
    HV_LogLine log;
    log << "Building Node IDs" << std::endl;
    for (const TS_TextEntry* entry : entries)
        if (ValidNodeConcept(*entry)) InsertNode(new TS_TextEntryNode(*entry));
    // Concepts go in first, so an origin with the same text is refused and the concept's node
    // stands for both.
    for (const TS_Origin* origin : engine._origins)
        if (!origin->_origin_entry.Element()->Text().isEmpty()) InsertNode(new TS_OriginNode(*origin));
    // A refused document is only logged: an earlier node carries the same text, and
    // FindDocumentEdges will reach that one instead.
    for (const TS_Document* document : engine._documents)
        if (!InsertNode(new TS_DocumentNode(*document)))
            log << "A duplicate origin found for:" << document->_document_entry.Element()->Text() << std::endl;
    log << "Node IDs built" << std::endl;
}

void TS_NetBuilder::FindEdges(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned index,
                              const TS_Node& ego) {
    switch (TS_NetParser::_search_type) {
        case TS_NetParser::WORD_SEARCH:
            FindWordEdges(engine, entries, index, ego);
            break;
        case TS_NetParser::SENTENCE_SEARCH:
            FindSentenceEdges(engine, entries, index, ego);
            break;
        case TS_NetParser::PARAGRAPH_SEARCH:
            throw TS_Exception(__LINE__, __FILE__, "Paragraph windowing is not yet implemented\n");
        default:
            break;
    }
}

void TS_NetBuilder::FindWordEdges(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned index,
                                  const TS_Node& ego) {
    const std::uint32_t width = TS_NetParser::_width;
    // The width is tested after the link is made, so without this return a width of 0 would still
    // link the first concept.
    if (width == 0) return;
    std::uint32_t counted = 0;
    // The window looks forward only, since an earlier concept reports the pair when it is the ego
    // itself. With a width of 2 and valid entries a, b, c, d that all have nodes, a links to b and
    // c but not to d. A word repeated inside the window links its node to itself.
    for (std::size_t j = static_cast<std::size_t>(index) + 1; j < entries.size(); ++j) {
        const TS_TextEntry& entry = *entries[j];
        if (!ValidWindowConcept(entry)) continue;
        // A window concept without a node still takes its place in the window.
        ++counted;
        if (const TS_Node* alter = FindNode(entry)) _edge_set.AddEdge(engine, ego, *alter);
        if (counted >= width) break;
    }
}

void TS_NetBuilder::FindSentenceEdges(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned index,
                                      const TS_Node& ego) {
    const std::uint32_t width = TS_NetParser::_width;
    if (width == 0) return;
    std::uint32_t ends = 0;
    for (std::size_t j = static_cast<std::size_t>(index) + 1; j < entries.size(); ++j) {
        const TS_TextEntry& entry = *entries[j];
        // The end is counted before the link and tested after it, so a valid entry that carries
        // the flag is still linked. With a width of 1 and the entries a, b, full stop, c, where
        // the full stop has the flag, a links to b and stops before c.
        if (entry.Element()->HasFlag(TS_Element::EndOfSentenceFlag)) ++ends;
        if (ValidWindowConcept(entry))
            if (const TS_Node* alter = FindNode(entry)) _edge_set.AddEdge(engine, ego, *alter);
        if (ends >= width) break;
    }
}

void TS_NetBuilder::FindOriginEdges(TS_Engine& engine) {
    for (const TS_Origin* origin : engine._origins) {
        const TS_Node* node = FindNode(origin->_origin_entry);
        if (node == nullptr) {
            HV_LogLine() << "Origin:" << *origin << " had no node" << std::endl;
            throw TS_Exception(__LINE__, __FILE__, "Origin had no node!");
        }
        const std::vector<TS_TextEntry*>& own = origin->Entries();
        if (origin->_placeholder) {
            // A document's placeholder origin links to its concepts only
            // (a repeated link adds nothing); the window links them to one
            // another.
            for (const TS_TextEntry* entry : own)
                if (const TS_Node* found = FindNode(*entry)) _edge_set.AddEdge(engine, *node, *found);
            continue;
        }
        // An origin the input names links to each of its entries' nodes and
        // every two of them to each other, the pairs in the order of the
        // entries (the first report of a pair decides its direction). Only
        // the first report of a pair adds anything, so each node is paired
        // from its first position only: a repeated node would report again
        // pairs already reported, in one direction or the other. A node's
        // link to itself is first reported at its second position, and is
        // added there in the same order.
        std::vector<const TS_Node*> distinct;
        std::vector<std::size_t> firstAt;
        std::vector<std::size_t> secondAt;
        // Comparing pointers is enough, because FindNode returns the same node for the same text.
        std::unordered_map<const TS_Node*, std::size_t> seen;
        for (std::size_t k = 0; k < own.size(); ++k) {
            const TS_Node* found = FindNode(*own[k]);
            if (found == nullptr) continue;
            const auto known = seen.emplace(found, distinct.size());
            if (known.second) {
                distinct.push_back(found);
                firstAt.push_back(k);
                secondAt.push_back(kNetBuilderNoPosition);
            } else if (secondAt[known.first->second] == kNetBuilderNoPosition) {
                secondAt[known.first->second] = k;
            }
        }
        // For the entries A B A C, distinct is A, B, C, firstAt is 0, 1, 3 and A's secondAt is 2.
        // A is linked to B; C first occurs at 3, after A's second position, so A to A is added
        // before A to C. B then links to C. For A B A no later node triggers the self-link, so it
        // is added after the inner loop.
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            const TS_Node& ego = *distinct[i];
            _edge_set.AddEdge(engine, *node, ego);
            bool selfPending = secondAt[i] != kNetBuilderNoPosition;
            for (std::size_t j = i + 1; j < distinct.size(); ++j) {
                if (selfPending && firstAt[j] > secondAt[i]) {
                    _edge_set.AddEdge(engine, ego, ego);
                    selfPending = false;
                }
                _edge_set.AddEdge(engine, ego, *distinct[j]);
            }
            if (selfPending) _edge_set.AddEdge(engine, ego, ego);
        }
    }
}

void TS_NetBuilder::FindDocumentEdges(TS_Engine& engine) {
    for (const TS_Document* document : engine._documents) {
        const TS_Node* node = FindNode(document->_document_entry);
        if (node == nullptr) {
            HV_LogLine() << "Document:" << document->_document_entry.Element()->Text() << " had no node"
                                << std::endl;
            throw TS_Exception(__LINE__, __FILE__, "Document had no node!");
        }
        // Repeated concepts need no filter, since the edge set drops pairs it already has. The
        // entries are linked to the document here, not to one another.
        for (const TS_TextEntry* entry : document->Entries())
            if (const TS_Node* concept = FindNode(*entry)) _edge_set.AddEdge(engine, *node, *concept);
    }
}

}  // namespace halvorn
