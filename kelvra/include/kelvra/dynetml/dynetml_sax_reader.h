#pragma once
// The streaming DyNetML reader: fills a meta-network from a DyNetML file in
// one pass, as the start and end tags arrive from the engine's XML parser.
// Every meta-network the engine loads from DyNetML goes through it.
//
// Use: build one reader per load, hand it the six load switches and the
// network (initialize), then call parse(file). The network should be empty
// (a "MetaNetwork" element clears it anyway, its measures excepted). On an
// error the network keeps what was read before it.
//
// Property identities are used only while reading; they are not stored.
//
// A link value, or a property value of a number type, that is not a number
// as a whole ("1,5", "abc") is read as its longest leading number (0 when
// there is none; a link of value 0 gives no edge), and the first such value
// of each kind is told as a notice (kvr/notices.h): "<file>, line L: the
// link value '1,5' is not a number; read as 1".
//
// Instances (defined in the library):
//   CDynetmlSaxReaderT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >
//   CDynetmlSaxReaderT<CNetworkT<CDenseGraphT<float, float> > >

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_columns.h"
#include "kelvra/model/node_id_case.h"
#include "kelvra/model/node_set.h"
#include "kelvra/xml/saxparser.h"

namespace kvr {
namespace dynetml {

// Node id to position in one node set, ids compared ignoring ASCII case; a
// repeated id keeps its first position. An open-addressing table whose slots
// hold a hash tag, the position and the id's first sixteen case-folded
// bytes: a large network costs two of these lookups per link, and an id of up
// to sixteen bytes is matched inside its slot without reading the node set.
class NodeIdTable {
public:
    // Indexes the node set's current nodes. The node set must outlive the
    // table's use; nodes appended later are not found.
    void build(const CNodeSet& nodeSet);
    // Forgets the node set and frees the table.
    void clear();
    // The node's position, or -1.
    int find(const std::string& nodeId) const;
    int find(const char* nodeId, std::size_t length) const;
    // For a node set being read: the position of `nodeId` when the node set
    // already holds it; otherwise -1, and the table takes it as the node set's
    // next node, which the caller appends right away.
    int findOrAdd(const std::string& nodeId);
    // A lookup in two steps: hash() starts the read of the id's slot, so
    // that other work can overlap it before find() looks.
    struct Key {
        std::uint64_t first;   // folded bytes 0-7, zero-padded
        std::uint64_t second;  // folded bytes 8-15, zero-padded
    };
    struct Hashed {
        std::uint64_t hash;
        Key key;
    };
    Hashed hash(const char* nodeId, std::size_t length) const;
    int find(const char* nodeId, std::size_t length, const Hashed& hashed) const;
    // Whether the table indexes this node set, and how many of its nodes
    // build() (or the last growth of a table of findOrAdd) took in.
    bool indexes(const CNodeSet& nodeSet) const { return nodeSet_ == &nodeSet; }
    std::size_t size() const { return indexed_; }

private:
    struct Slot {
        std::uint64_t head;  // hash tag, length byte, position + 1 in the low half; 0 = empty
        Key key;             // the first sixteen case-folded bytes
    };
    void index(std::size_t size);
    // The slot of `nodeId` and its hash; the slot is empty when the id is absent.
    std::size_t probe(const char* id, std::size_t length, std::uint64_t& head, Key& key) const;
    std::size_t probe(const char* id, std::size_t length, std::uint64_t hash, const Key& key,
                      std::uint64_t& head) const;

    std::vector<Slot> slots_;
    std::uint64_t mask_ = 0;
    const CNodeSet* nodeSet_ = nullptr;
    std::size_t indexed_ = 0;
};

// Texts equal ignoring ASCII letter case, hashed with a per-process seed: the
// keys of the reader's indexes of names that come from the file (identities,
// graph ids), so that a file cannot pile its names onto a few buckets.
struct FoldedHash {
    std::size_t operator()(std::string_view text) const;
};
struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const;
};

// The property identities of one scope (the meta-network's, or those of the
// nodes of a node set or the links of a network), by name ignoring ASCII
// case. They are used only while reading.
class IdentityScope {
public:
    // The identity of that name, or null.
    const AttributeInfo* find(const std::string& name) const;
    // Adds the identity of a name that has none yet.
    void add(const AttributeInfo& identity);
    // Forgets every identity (and the table's memory).
    void clear();

private:
    std::unordered_map<std::string, AttributeInfo, FoldedHash, FoldedEqual> identities_;
};

// The property lists that a read fills: those of the meta-network, its node
// sets, networks and sources. Kept in order one entry at a time, a list would
// shift its later entries at each new one; here each list takes its new
// entries at its end, an entry that is equal in name and value to one the
// list holds is left out at once (found through a hash of the entries), and
// finish() puts each list in order with one stable sort. The lists then hold
// what adding the entries one by one in file order (CAttributeCollectionT::add)
// would have left in them, in the same order. Until finish() the lists filled
// are out of order.
class PropertyLists {
public:
    using List = CAttributeCollectionT<CAttribute>;
    // A list that stays in place, or the list of the source `source` of
    // `sources` (sources move as others are added).
    struct Owner {
        List* list;
        CSources* sources;
        int source;
    };

    PropertyLists();
    PropertyLists(const PropertyLists&) = delete;
    PropertyLists& operator=(const PropertyLists&) = delete;

    // What the owner's list.add(property) would store, at the list's end.
    void add(const Owner& owner, const CAttribute& property);
    // Puts every list filled in order and forgets them.
    void finish();
    // Forgets the lists filled without touching them (they are gone).
    void forget();

private:
    // An entry of the hash: the list's number (in filled_) in the high half,
    // the entry's position in the list in the low half; kCandidate there
    // stands for the property being added.
    static constexpr std::uint64_t kCandidate = 0xffffffffULL;
    struct EntryHash {
        const PropertyLists* lists;
        std::size_t operator()(std::uint64_t entry) const;
    };
    struct EntryEqual {
        const PropertyLists* lists;
        bool operator()(std::uint64_t a, std::uint64_t b) const;
    };
    struct Filled {
        Owner owner;
        std::size_t sorted;  // the entries the list held before, in order
    };
    List& list(std::size_t filled) const;
    // The entry's property and whether it counts as a number (see CData ==).
    const CAttribute& property(std::uint64_t entry, bool& number) const;
    std::size_t fill(const Owner& owner);
    void index(std::size_t filled, std::size_t position);

    std::vector<Filled> filled_;
    std::map<std::pair<const void*, int>, std::size_t> filledOf_;  // owner -> position in filled_
    std::size_t current_;  // the list added to last, or filled_.size()
    std::unordered_set<std::uint64_t, EntryHash, EntryEqual> entries_;
    const CAttribute* candidate_ = nullptr;
    bool candidateNumber_ = false;
};

}  // namespace dynetml
}  // namespace kvr

template <class NET>
class CDynetmlSaxReaderT : public CSaxParser {
public:
    using Graph = typename NET::Graph;

    // The kind of an element, from its exact name.
    enum ElementType {
        MetaMatrixElement = 0,          // "MetaNetwork", "MetaMatrix"
        NodeSetElement = 1,             // "nodeset", "nodeclass"
        NodeElement = 2,                // "node"
        GraphElement = 3,               // "graph", "network"
        GraphEdgeElement = 4,           // "link", "edge"
        SourceElement = 5,              // "source", "document"
        SourcesElement = 6,             // "sources"
        PropertyIdentityElement = 7,    // "propertyIdentity"
        PropertyIdentitiesElement = 8,  // "propertyIdentities"
        PropertyElement = 9,            // "property"
        PropertiesElement = 10,         // "properties"
        MeasureElement = 11,            // "measure"
        MeasureInputElement = 12,       // "input"
        UnknownElement = 13             // any other name
    };

    // The load switches; a new reader reads everything, without debug output.
    bool debugMode = false;
    bool readSources = true;
    bool readNetworks = true;  // off: the parse stops at the first network element
    bool readLinks = true;
    bool readProperties = true;  // properties and property identities
    bool readMeasures = true;

    CDynetmlSaxReaderT();

    // Sets the six switches (in the network's order) and the network to fill.
    void initialize(bool debug, bool sources, bool networks, bool links, bool properties, bool measures,
                    NET& network);
    void initialize(const typename NET::LoadOptions& options, NET& network);
    void setNetwork(NET& network) { network_ = &network; }

    bool getDebugMode() const override { return debugMode; }
    void setDebugMode(bool debug) override { debugMode = debug; }

    // Parses the input; the property lists filled are put in order before
    // the call returns or throws. An input that ends while an element is
    // still open is a file cut short and is refused, naming the innermost
    // open element and the line it opened on: "<file>, line 16: the file
    // ends inside <network id="g"> (opened at line 14): it is cut short". A
    // parse stopped on purpose (readNetworks off) is not refused.
    using CSaxParser::parse;
    void parse(std::istream& in) override;

    void openElement(const Element& element) override;
    void closeElement(const std::string& name) override;
    void completeElement(const Element& element) override;
    // Whether the input held any element: a file without one is no XML.
    bool sawElement() const { return sawElement_; }

    static ElementType parseElementType(const std::string& name);

protected:
    void openMetaMatrixElement(const Element& element);
    void openNodeSetElement(const Element& element);
    void openNodeElement(const Element& element);
    void openGraphElement(const Element& element);
    void openGraphEdgeElement(const Element& element);
    void openSourceElement(const Element& element);
    void openPropertyIdentityElement(const Element& element);
    void openPropertyElement(const Element& element);
    void openMeasureElement(const Element& element);
    void openMeasureInputElement(const Element& element);

    // "id", or "name" when that is absent or empty.
    std::string parseId(const Element& element, bool required) const;
    // The attribute trimmed of bytes up to 32 at both ends.
    std::string parseNodeId(const Element& element, const std::string& attribute, bool required) const;
    // Source and target node-set parts, then the graph's own (required) id.
    kvr::GraphID parseGraphId(const Element& element) const;

    // Lookups in the node maps of the current graph.
    bool getSourceIndex(const std::string& nodeId, int& index) const;
    bool getTargetIndex(const std::string& nodeId, int& index) const;

private:
    struct TrimmedId {
        const char* text;
        std::size_t length;
    };
    // The attribute's value without blanks at either end, in place; an absent
    // or blank one throws as parseNodeId does for a required id.
    TrimmedId trimmedId(const Element& element, const std::string& attribute) const;
    // The kind of the element's parent; `container` (a "properties" or
    // "sources" wrapper) is skipped. UnknownElement when there is none.
    ElementType owner(ElementType container) const;
    NET& network() const;
    // Empties graphIndex_ and nodeSetIndex_, to be built again from the
    // network when next used.
    void forgetGraphs();
    void storeEdge(int row, int column, float value);
    // Tells once per parse and kind ("link", "property") of a value that is
    // not a number as a whole, and what it was read as (kvr::notice).
    void noteValue(bool& noted, const char* kind, std::string_view text, double value);
    // Looks up the target of `pendingLink_` and stores the link; `element`
    // is the link's, for the message of an unknown target.
    void storeLink(const Element& element);
    // Starts the reads of the slots of the next few links' targets, found
    // in the input buffered beyond the current link (a hint only).
    void prefetchTargetsAhead(const kvr::dynetml::NodeIdTable& columns);

    NET* network_ = nullptr;
    std::vector<ElementType> stack_;
    // Beside each entry of stack_ (by position): the element as the file
    // wrote it, for the refusal of a file that ends inside it. Slots stay
    // when an element closes, so that their texts keep their memory.
    struct OpenElement {
        const char* link = nullptr;  // a link's name ("link", "edge"); else null, and:
        std::string name;
        const char* idAttribute = "";  // "id", "name" or ""
        std::string id;
        int line = 0;
    };
    std::vector<OpenElement> opened_;
    // The depth from which an element still open at the end of the input
    // makes the file cut short: that of the element holding the first
    // MetaNetwork (the document's root), or the MetaNetwork's own when it is
    // the root; 1 before any MetaNetwork. Elements below it can only be
    // ones the parser made of a comment's text after a ">" inside the
    // comment, which the document closes nowhere.
    std::size_t guardDepth_ = 1;
    bool guardSet_ = false;
    void pushOpened(const Element& element, ElementType kind);
    // Refuses an input that ended while elements were open: a file cut short.
    void refuseOpenElements() const;

    // Positions in the network's lists, valid only while the flags are set:
    // between the open and close tags of the node-set / network element.
    typename NET::NodeSetsIterator nodeSet_;
    bool inNodeSet_ = false;
    // A network over the current node set was read inside its element: its
    // size is fixed, so the node set takes no further node.
    bool nodeSetInUse_ = false;
    typename NET::GraphsIterator graph_;
    bool inGraph_ = false;
    bool sawElement_ = false;
    bool linkValueNoted_ = false;
    bool propertyValueNoted_ = false;

    kvr::dynetml::NodeIdTable nodeIds_;                  // of the current node set
    kvr::NodeIdCaseLog caseMerges_{kvr::NodeIdCaseLog::MERGED};  // ids of the current node set merged
    int nodeIndex_ = -1;                                 // -1: the node element added no node
    kvr::dynetml::NodeIdTable rowMap_;                   // source node set of the current graph
    kvr::dynetml::NodeIdTable columnMap_;                // target node set of the current graph ...
    bool columnsAreRows_ = false;                        // ... unless it is the source node set
    struct PendingLink {
        const char* target;  // in the link element's attribute
        std::size_t targetLength;
        kvr::dynetml::NodeIdTable::Hashed hash;
        int row;
        double value;
    };
    PendingLink pendingLink_{"", 0, {0, {0, 0}}, -1, 0.0};
    bool linkPending_ = false;  // a link waits for completeElement
    std::string lastSource_;                             // the source id of the link before ...
    int lastSourceRow_ = -1;                             // ... and its row (-1: none)
    // The look-ahead of prefetchTargetsAhead: where its search goes on in
    // the buffered input, that input's start when last seen (a refill of
    // the buffer starts it afresh), and how many targets ahead of the
    // current link it has prefetched.
    const char* aheadCursor_ = nullptr;
    const char* aheadStart_ = nullptr;
    int aheadCount_ = 0;

    // Identity scopes: `outer_` for the meta-network level, `inner_` for the
    // nodes of a node set or the links of a network.
    kvr::dynetml::IdentityScope outer_;
    kvr::dynetml::IdentityScope inner_;
    kvr::dynetml::IdentityScope* declarationTarget_ = nullptr;
    kvr::dynetml::IdentityScope* propertyScope_ = nullptr;

    // The graphs of the network by id text, ignoring ASCII case, as the
    // network's lookup compares them; the first of an id when several have
    // it. Built from the network at the first network element.
    std::unordered_map<std::string, typename NET::GraphsIterator, kvr::dynetml::FoldedHash,
                       kvr::dynetml::FoldedEqual>
        graphIndex_;
    bool graphIndexBuilt_ = false;
    // The node sets' id texts, ignoring ASCII case, as the network's lookup
    // compares them, for the check that a node class is new; built from the
    // network at the first node class, with graphIndex_'s lifetime.
    std::unordered_set<std::string, kvr::dynetml::FoldedHash, kvr::dynetml::FoldedEqual> nodeSetIndex_;
    bool nodeSetIndexBuilt_ = false;
    kvr::dynetml::PropertyLists propertyLists_;

    CAttribute property_;
    CAttributeMeasure measure_;
    int sourceIndex_ = -1;  // the source declared last

    // MetaNetwork elements read, and the network's measures before the
    // first: a later one starts again from those.
    int metaNetworks_ = 0;
    CAttributeCollectionT<CAttributeMeasure> measuresBefore_;
    // The current network was merged into a graph whose id differs from its
    // own only in letter case; links of it that the graph already held.
    bool mergedByCase_ = false;
    long long repeatedLinks_ = 0;
};
