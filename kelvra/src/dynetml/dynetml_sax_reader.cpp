#include "kelvra/dynetml/dynetml_sax_reader.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <random>
#include <locale.h>
#include <sstream>
#include <sys/mman.h>

#include "kelvra/dynetml/dynetml_format.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/self_loops.h"
#include "kelvra/notices.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/attribute_types.h"
#include "kelvra/xml/yes_no_words.h"

namespace dn = kvr::dynetml;

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// C strtod over the whole text, independent of the process locale.
bool parseWholeNumber(const std::string& text, double& value)
{
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    value = strtod_l(begin, &end, cLocale());
    return end != begin && end == begin + text.size();
}

// A link value, or a property value of a number type: the exact texts
// "true" and "false" are 1 and 0, anything else C strtod's longest leading
// number, 0 when there is none (stored files rely on it). `whole` tells
// whether that number was the whole text, blanks after it aside. `text` is
// zero-terminated at its end (and may hold a NUL before it).
double numberValue(std::string_view text, bool& whole)
{
    whole = true;
    if (text == "true") return 1.0;
    if (text == "false") return 0.0;
    char* end = nullptr;
    const double value = strtod_l(text.data(), &end, cLocale());
    const char* const last = text.data() + text.size();
    whole = end != text.data();
    for (; whole && end < last; ++end)
        whole = *end == ' ' || *end == '\t' || *end == '\n' || *end == '\r' || *end == '\v' || *end == '\f';
    return value;
}

// A value as a message shows it: on one line, and cut after 40 bytes (at
// the start of a character).
std::string shownValue(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    std::size_t length = text.size();
    if (length > kShown) {
        length = kShown;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::string shown(text.substr(0, length));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return length < text.size() ? shown + "..." : shown;
}

void storeCell(CSparseGraphT<float, float, SparseMatrixT<float> >& graph, int row, int column, float value)
{
    // Appends without a search when links come in row and column order.
    graph.setEdge(row, column, value);
}

void storeCell(CDenseGraphT<float, float>& graph, int row, int column, float value)
{
    graph.addEdge(row, column, value);
}

inline char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// A per-process seed of the node-id hash, so that a file cannot be crafted
// to pile its ids onto a few slots of the table.
std::uint64_t hashSeed()
{
    static const std::uint64_t seed = [] {
        std::uint64_t value = static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        try {
            std::random_device device;
            value ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
        } catch (...) {
            // The clock alone still varies between runs.
        }
        return value;
    }();
    return seed;
}

// Eight bytes with A-Z folded to a-z, all lanes at once: a lane is upper
// case when it is ASCII, at least 'A' and not above 'Z'.
inline std::uint64_t foldAscii8(std::uint64_t x)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t low7 = x & (0x7f * ones);
    const std::uint64_t aboveZ = low7 + (0x7f - 'Z') * ones;
    const std::uint64_t fromA = low7 + (0x80 - 'A') * ones;
    const std::uint64_t upper = ~x & (fromA ^ aboveZ) & (0x80 * ones);
    return x | (upper >> 2);
}

// Up to eight bytes of `text` from `at`, zero-padded, in memory order
// (little-endian lanes). Short tails are put together from two overlapping
// loads, which read no byte beyond the text and call no copy routine.
inline std::uint64_t loadChunk(const char* text, std::size_t length, std::size_t at)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text + at);
    const std::size_t n = std::min<std::size_t>(8, length - at);
    if (n == 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        return chunk;
    }
    if (n >= 4) {
        std::uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        return static_cast<std::uint64_t>(low) | (static_cast<std::uint64_t>(high) << (8 * (n - 4)));
    }
    if (n == 0) return 0;
    return static_cast<std::uint64_t>(p[0]) | (static_cast<std::uint64_t>(p[n / 2]) << (8 * (n / 2))) |
           (static_cast<std::uint64_t>(p[n - 1]) << (8 * (n - 1)));
}

inline std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 32;
    return h;
}

inline std::uint64_t noFold(std::uint64_t x)
{
    return x;
}

// A seeded hash of the bytes, eight at a time and folded by `Fold`,
// finished with a mix so that the slot (low bits) and the tag (high bits)
// both depend on every byte. `key` receives the first sixteen folded bytes.
template <std::uint64_t (*Fold)(std::uint64_t)>
std::uint64_t seededHash(const char* text, std::size_t length, kvr::dynetml::NodeIdTable::Key& key)
{
    std::uint64_t h = hashSeed() ^ (length * 0x9e3779b97f4a7c15ULL);
    key.first = Fold(loadChunk(text, length, 0));
    key.second = length > 8 ? Fold(loadChunk(text, length, 8)) : 0;
    constexpr std::uint64_t multiplier = 0x94d049bb133111ebULL;
    h = mix(h ^ key.first) * multiplier;
    if (length > 8) h = mix(h ^ key.second) * multiplier;
    for (std::size_t at = 16; at < length; at += 8)
        h = mix(h ^ Fold(loadChunk(text, length, at))) * multiplier;
    return mix(h);
}

std::uint64_t foldedHash(const char* text, std::size_t length, kvr::dynetml::NodeIdTable::Key& key)
{
    return seededHash<foldAscii8>(text, length, key);
}

std::uint64_t foldedHash(std::string_view text)
{
    kvr::dynetml::NodeIdTable::Key key{0, 0};
    return seededHash<foldAscii8>(text.data(), text.size(), key);
}

// Byte for byte, letter case included.
std::uint64_t exactHash(std::string_view text)
{
    kvr::dynetml::NodeIdTable::Key key{0, 0};
    return seededHash<noFold>(text.data(), text.size(), key);
}

inline bool sameKey(const kvr::dynetml::NodeIdTable::Key& a, const kvr::dynetml::NodeIdTable::Key& b)
{
    return a.first == b.first && a.second == b.second;
}

bool equalFolded(std::string_view a, const char* b, std::size_t length)
{
    if (a.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

constexpr std::uint64_t kPositionBits = 0xffffffffULL;
constexpr std::size_t kInlineKey = 16;  // ids this long or shorter match inside their slot

// The slot head of an id without its position: 24 bits of hash and the
// length (capped at 255).
inline std::uint64_t headOf(std::uint64_t hash, std::size_t length)
{
    return (hash & 0xffffff0000000000ULL) |
           (static_cast<std::uint64_t>(std::min<std::size_t>(length, 255)) << 32);
}

// An exact name against a constant: lengths first, then the bytes (every
// element's name is checked, twice for a self-closing one).
template <std::size_t N>
bool is(const std::string& name, const char (&constant)[N])
{
    return name.size() == N - 1 && std::memcmp(name.data(), constant, N - 1) == 0;
}

// A large table is read at random, a link at a time: in pages of 4 KiB
// nearly every read would also miss the address cache. Asked before the
// memory is first touched; the system may refuse.
void adviseHugePages(void* memory, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    if (bytes < 2 * kHuge) return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(memory) + 4095) & ~std::uintptr_t(4095);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) & ~std::uintptr_t(4095);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)bytes;
#endif
}

std::string graphText(const kvr::GraphID& id)
{
    std::ostringstream out;
    out << id;
    return out.str();
}

}  // namespace

namespace kvr {
namespace dynetml {

void NodeIdTable::clear()
{
    std::vector<Slot>().swap(slots_);
    mask_ = 0;
    nodeSet_ = nullptr;
    indexed_ = 0;
}

void NodeIdTable::build(const CNodeSet& nodeSet)
{
    nodeSet_ = &nodeSet;
    const std::size_t n = nodeSet.nodeIds.size();
    std::size_t size = 16;
    while (size < 2 * n) size *= 2;
    index(size);
}

void NodeIdTable::index(std::size_t size)
{
    const std::vector<kvr::string_lowercase>& ids = nodeSet_->nodeIds;
    const std::size_t n = ids.size();
    std::vector<Slot> table;
    table.reserve(size);
    adviseHugePages(table.data(), size * sizeof(Slot));
    table.assign(size, Slot{0, {0, 0}});
    table.swap(slots_);
    mask_ = size - 1;
    indexed_ = n;
    // Slots are taken at random: the reads of those a few ids on are
    // started early.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) hash(ids[i + kAhead].data(), ids[i + kAhead].size());
        const std::string& id = ids[i];
        std::uint64_t head = 0;
        Key key{0, 0};
        const std::size_t slot = probe(id.data(), id.size(), head, key);
        // A repeat keeps the first position.
        if (slots_[slot].head == 0) slots_[slot] = Slot{head | (static_cast<std::uint64_t>(i) + 1), key};
    }
}

std::size_t NodeIdTable::probe(const char* id, std::size_t length, std::uint64_t& head,
                               Key& key) const
{
    const std::uint64_t h = foldedHash(id, length, key);
    return probe(id, length, h, key, head);
}

NodeIdTable::Hashed NodeIdTable::hash(const char* nodeId, std::size_t length) const
{
    Hashed hashed{0, {0, 0}};
    hashed.hash = foldedHash(nodeId, length, hashed.key);
    if (!slots_.empty()) {
        const char* const slot = reinterpret_cast<const char*>(&slots_[hashed.hash & mask_]);
        __builtin_prefetch(slot);
        __builtin_prefetch(slot + sizeof(Slot) - 1);  // a slot may cross a cache line
    }
    return hashed;
}

int NodeIdTable::find(const char* nodeId, std::size_t length, const Hashed& hashed) const
{
    if (nodeSet_ == nullptr || slots_.empty()) return -1;
    std::uint64_t head = 0;
    const std::uint64_t entry = slots_[probe(nodeId, length, hashed.hash, hashed.key, head)].head;
    if (entry == 0) return -1;
    const std::size_t position = static_cast<std::size_t>(entry & kPositionBits) - 1;
    return position < nodeSet_->nodeIds.size() ? static_cast<int>(position) : -1;
}

std::size_t NodeIdTable::probe(const char* id, std::size_t length, std::uint64_t h, const Key& key,
                               std::uint64_t& head) const
{
    head = headOf(h, length);
    const std::vector<kvr::string_lowercase>& ids = nodeSet_->nodeIds;
    for (std::uint64_t slot = h & mask_;; slot = (slot + 1) & mask_) {
        const Slot& entry = slots_[slot];
        if (entry.head == 0) return static_cast<std::size_t>(slot);
        if ((entry.head & ~kPositionBits) != head || !sameKey(entry.key, key)) continue;
        if (length <= kInlineKey) return static_cast<std::size_t>(slot);
        const std::size_t position = static_cast<std::size_t>(entry.head & kPositionBits) - 1;
        if (position < ids.size() && equalFolded(ids[position], id, length))
            return static_cast<std::size_t>(slot);
    }
}

int NodeIdTable::findOrAdd(const std::string& nodeId)
{
    if (nodeSet_ == nullptr) throw kvr_exception("No node set to add the node to: " + nodeId);
    const std::vector<kvr::string_lowercase>& ids = nodeSet_->nodeIds;
    const std::size_t n = ids.size();
    // At most half full, so that probe runs stay short.
    if (2 * (n + 1) > slots_.size()) index(std::max<std::size_t>(16, 2 * slots_.size()));
    std::uint64_t head = 0;
    Key key{0, 0};
    const std::size_t slot = probe(nodeId.data(), nodeId.size(), head, key);
    const Slot entry = slots_[slot];
    if (entry.head != 0) {
        // Checked against the node set itself: a slot taken for an id that
        // was never appended must not answer for it.
        const std::size_t position = static_cast<std::size_t>(entry.head & kPositionBits) - 1;
        if (position < n && equalFolded(ids[position], nodeId.data(), nodeId.size()))
            return static_cast<int>(position);
        slots_[slot].head = head | (static_cast<std::uint64_t>(n) + 1);
        return -1;
    }
    slots_[slot] = Slot{head | (static_cast<std::uint64_t>(n) + 1), key};
    return -1;
}

int NodeIdTable::find(const std::string& nodeId) const
{
    return find(nodeId.data(), nodeId.size());
}

int NodeIdTable::find(const char* nodeId, std::size_t length) const
{
    if (nodeSet_ == nullptr || slots_.empty()) return -1;
    std::uint64_t head = 0;
    Key key{0, 0};
    const std::size_t slot = probe(nodeId, length, head, key);
    const std::uint64_t entry = slots_[slot].head;
    if (entry == 0) return -1;
    const std::size_t position = static_cast<std::size_t>(entry & kPositionBits) - 1;
    return position < nodeSet_->nodeIds.size() ? static_cast<int>(position) : -1;
}

std::size_t FoldedHash::operator()(std::string_view text) const
{
    return static_cast<std::size_t>(foldedHash(text));
}

bool FoldedEqual::operator()(std::string_view a, std::string_view b) const
{
    return equalFolded(a, b.data(), b.size());
}

const AttributeInfo* IdentityScope::find(const std::string& name) const
{
    const auto found = identities_.find(name);
    return found == identities_.end() ? nullptr : &found->second;
}

void IdentityScope::add(const AttributeInfo& identity)
{
    identities_.emplace(identity.name, identity);
}

void IdentityScope::clear()
{
    // A cleared table keeps its buckets, and clearing walks them all: a
    // scope emptied at each of many networks must not pay for the largest.
    if (!identities_.empty()) decltype(identities_)().swap(identities_);
}

PropertyLists::PropertyLists() : current_(0), entries_(0, EntryHash{this}, EntryEqual{this}) {}

PropertyLists::List& PropertyLists::list(std::size_t filled) const
{
    const Owner& owner = filled_[filled].owner;
    if (owner.sources == nullptr) return *owner.list;
    return owner.sources->sources[static_cast<std::size_t>(owner.source)].properties;
}

const CAttribute& PropertyLists::property(std::uint64_t entry, bool& number) const
{
    const std::uint64_t position = entry & kCandidate;
    if (position == kCandidate) {
        number = candidateNumber_;
        return *candidate_;
    }
    const CAttribute& stored = list(static_cast<std::size_t>(entry >> 32))[static_cast<std::size_t>(position)];
    number = stored.data.isNumber;
    return stored;
}

// Equal entries are those that CData's == (stored value on the left) finds
// equal: a stored number by its number, a stored text by its text. The
// candidate is looked up once as either.
std::size_t PropertyLists::EntryHash::operator()(std::uint64_t entry) const
{
    bool number = false;
    const CAttribute& p = lists->property(entry, number);
    std::uint64_t value = 0;
    if (number) {
        const double x = p.data.number == 0.0 ? 0.0 : p.data.number;  // -0 equals 0
        std::memcpy(&value, &x, sizeof value);
        value = mix(value ^ 0x5bd1e995ULL);
    } else {
        value = exactHash(p.data.text);
    }
    return static_cast<std::size_t>(mix(foldedHash(p.name) ^ mix(value + (entry >> 32))));
}

bool PropertyLists::EntryEqual::operator()(std::uint64_t a, std::uint64_t b) const
{
    if ((a >> 32) != (b >> 32)) return false;
    bool numberA = false, numberB = false;
    const CAttribute& x = lists->property(a, numberA);
    const CAttribute& y = lists->property(b, numberB);
    if (numberA != numberB || !equalFolded(x.name, y.name.data(), y.name.size())) return false;
    return numberA ? x.data.number == y.data.number : x.data.text == y.data.text;
}

namespace {

// An owner as filledOf_ knows it: a list in place by its address, a
// source's list by its sources and its number.
std::pair<const void*, int> ownerKey(const PropertyLists::Owner& owner)
{
    return owner.sources == nullptr ? std::make_pair(static_cast<const void*>(owner.list), -1)
                                    : std::make_pair(static_cast<const void*>(owner.sources), owner.source);
}

}  // namespace

std::size_t PropertyLists::fill(const Owner& owner)
{
    const std::pair<const void*, int> key = ownerKey(owner);
    const auto found = filledOf_.find(key);
    if (found != filledOf_.end()) return found->second;
    const std::size_t filled = filled_.size();
    if (filled >= kCandidate) throw kvr_exception("Too many property lists in one file.");
    filled_.push_back(Filled{owner, 0});
    filledOf_.emplace(key, filled);
    // What the list held before counts for the equal entries, and is in order.
    const std::size_t held = list(filled).size();
    filled_.back().sorted = held;
    for (std::size_t position = 0; position < held; ++position) index(filled, position);
    return filled;
}

void PropertyLists::index(std::size_t filled, std::size_t position)
{
    const CAttribute& stored = list(filled)[position];
    // A NaN equals nothing: no later entry is left out for it.
    if (stored.data.isNumber && stored.data.number != stored.data.number) return;
    entries_.insert((static_cast<std::uint64_t>(filled) << 32) | static_cast<std::uint64_t>(position));
}

void PropertyLists::add(const Owner& owner, const CAttribute& property)
{
    if (current_ >= filled_.size() || ownerKey(filled_[current_].owner) != ownerKey(owner)) current_ = fill(owner);
    const std::uint64_t candidate = (static_cast<std::uint64_t>(current_) << 32) | kCandidate;
    candidate_ = &property;
    candidateNumber_ = true;
    if (property.data.number == property.data.number && entries_.count(candidate) != 0) return;
    candidateNumber_ = false;
    if (entries_.count(candidate) != 0) return;

    List& target = list(current_);
    if (target.size() >= kCandidate) throw kvr_exception("Too many properties in one list: " + property.name);
    target.append(property);
    index(current_, target.size() - 1);
}

void PropertyLists::finish()
{
    for (std::size_t filled = 0; filled < filled_.size(); ++filled) list(filled).restoreOrder(filled_[filled].sorted);
    forget();
}

void PropertyLists::forget()
{
    filled_.clear();
    filledOf_.clear();
    current_ = 0;
    candidate_ = nullptr;
    if (!entries_.empty()) decltype(entries_)(0, EntryHash{this}, EntryEqual{this}).swap(entries_);
}

}  // namespace dynetml
}  // namespace kvr

template <class NET>
CDynetmlSaxReaderT<NET>::CDynetmlSaxReaderT()
{
    property_.type = AttributeType::UNKNOWN;
    property_.singleValued = false;
}

template <class NET>
void CDynetmlSaxReaderT<NET>::initialize(bool debug, bool sources, bool networks, bool links, bool properties,
                                         bool measures, NET& network)
{
    debugMode = debug;
    readSources = sources;
    readNetworks = networks;
    readLinks = links;
    readProperties = properties;
    readMeasures = measures;
    network_ = &network;
}

template <class NET>
void CDynetmlSaxReaderT<NET>::initialize(const typename NET::LoadOptions& options, NET& network)
{
    initialize(options.debug, options.loadSources, options.loadGraphs, options.loadEdges, options.loadProperties,
               options.loadMeasures, network);
}

template <class NET>
NET& CDynetmlSaxReaderT<NET>::network() const
{
    if (network_ == nullptr) throw kvr_exception("The DyNetML reader has no network to fill.");
    return *network_;
}

template <class NET>
typename CDynetmlSaxReaderT<NET>::ElementType CDynetmlSaxReaderT<NET>::parseElementType(const std::string& name)
{
    if (is(name, dn::LINK) || is(name, dn::EDGE)) return GraphEdgeElement;
    if (is(name, dn::NODE)) return NodeElement;
    if (is(name, dn::PROPERTY)) return PropertyElement;
    if (is(name, dn::META_NETWORK) || is(name, dn::META_MATRIX)) return MetaMatrixElement;
    if (is(name, dn::NODESET) || is(name, dn::NODECLASS)) return NodeSetElement;
    if (is(name, dn::GRAPH) || is(name, dn::NETWORK)) return GraphElement;
    if (is(name, dn::SOURCE) || is(name, dn::DOCUMENT)) return SourceElement;
    if (is(name, dn::SOURCES)) return SourcesElement;
    if (is(name, dn::PROPERTY_IDENTITY)) return PropertyIdentityElement;
    if (is(name, dn::PROPERTY_IDENTITIES)) return PropertyIdentitiesElement;
    if (is(name, dn::PROPERTIES)) return PropertiesElement;
    if (is(name, dn::MEASURE)) return MeasureElement;
    if (is(name, dn::INPUT)) return MeasureInputElement;
    return UnknownElement;
}

template <class NET>
typename CDynetmlSaxReaderT<NET>::ElementType CDynetmlSaxReaderT<NET>::owner(ElementType container) const
{
    const std::size_t n = stack_.size();
    if (n < 2) return UnknownElement;
    const ElementType parent = stack_[n - 2];
    if (parent != container) return parent;
    return n < 3 ? UnknownElement : stack_[n - 3];
}

template <class NET>
void CDynetmlSaxReaderT<NET>::parse(std::istream& in)
{
    // The network may have changed since an earlier parse: the tables that
    // point into it start afresh.
    forgetGraphs();
    rowMap_.clear();
    columnMap_.clear();
    metaNetworks_ = 0;
    mergedByCase_ = false;
    repeatedLinks_ = 0;
    stack_.clear();
    guardDepth_ = 1;
    guardSet_ = false;
    try {
        CSaxParser::parse(in);
    } catch (...) {
        // What was read before the error stays, so its lists must be in order.
        propertyLists_.finish();
        throw;
    }
    propertyLists_.finish();
    // The parser returns when the input runs out, also between two tags: a
    // file cut there would otherwise read as a smaller whole.
    if (getEndLine() > 0 && stack_.size() >= guardDepth_) refuseOpenElements();
    const std::string& file = getFileName();
    const std::string shown = file.empty() ? std::string("(stream)") : file;
    if (metaNetworks_ > 1)
        kvr::notice(shown + " holds " + std::to_string(metaNetworks_) + " MetaNetworks: only the last is read");
    if (repeatedLinks_ > 0)
        kvr::notice(shown + ": " + std::to_string(repeatedLinks_) +
                    (repeatedLinks_ == 1 ? " line repeats" : " lines repeat") +
                    " a link already read; the later value is kept");
}

template <class NET>
void CDynetmlSaxReaderT<NET>::pushOpened(const Element& element, ElementType kind)
{
    const std::size_t depth = stack_.size();
    if (opened_.size() < depth) opened_.resize(depth);
    OpenElement& slot = opened_[depth - 1];
    slot.line = getLineNumber();
    // Links are most of a file, carry no id and have one of two names: they
    // cost no copy.
    if (kind == GraphEdgeElement) {
        slot.link = element.name[0] == dn::EDGE[0] ? dn::EDGE : dn::LINK;
        return;
    }
    slot.link = nullptr;
    slot.name.assign(element.name);
    std::string_view id;
    if (element.findAttribute(dn::ATTR_ID, id) && !id.empty()) {
        slot.idAttribute = "id";
    } else if (element.findAttribute(dn::ATTR_NAME, id) && !id.empty()) {
        slot.idAttribute = "name";
    } else {
        slot.idAttribute = "";
        id = std::string_view();
    }
    slot.id.assign(id.data(), id.size());
    if (!guardSet_ && kind == MetaMatrixElement) {
        guardSet_ = true;
        guardDepth_ = depth > 1 ? depth - 1 : 1;
    }
}

template <class NET>
void CDynetmlSaxReaderT<NET>::refuseOpenElements() const
{
    const OpenElement& inner = opened_[stack_.size() - 1];
    const std::string& file = getFileName();
    std::string element = "<" + (inner.link != nullptr ? std::string(inner.link) : inner.name);
    if (inner.link == nullptr && *inner.idAttribute != '\0')
        element += " " + std::string(inner.idAttribute) + "=\"" + inner.id + "\"";
    element += ">";
    throw kvr_exception((file.empty() ? std::string("(stream)") : file) + ", line " + std::to_string(getEndLine()) +
                        ": the file ends inside " + element + " (opened at line " + std::to_string(inner.line) +
                        "): it is cut short");
}

template <class NET>
void CDynetmlSaxReaderT<NET>::forgetGraphs()
{
    // A new table rather than a cleared one: clearing walks every bucket,
    // and a file of many meta-networks would pay for its largest each time.
    if (!graphIndex_.empty()) decltype(graphIndex_)().swap(graphIndex_);
    graphIndexBuilt_ = false;
    if (!nodeSetIndex_.empty()) decltype(nodeSetIndex_)().swap(nodeSetIndex_);
    nodeSetIndexBuilt_ = false;
}

template <class NET>
void CDynetmlSaxReaderT<NET>::openElement(const Element& element)
{
    const ElementType kind = parseElementType(element.name);
    sawElement_ = true;
    stack_.push_back(kind);
    pushOpened(element, kind);
    switch (kind) {
    case MetaMatrixElement: openMetaMatrixElement(element); break;
    case NodeSetElement: openNodeSetElement(element); break;
    case NodeElement: openNodeElement(element); break;
    case GraphElement: openGraphElement(element); break;
    case GraphEdgeElement:
        try {
            openGraphEdgeElement(element);
        } catch (kvr_exception& e) {
            if (inGraph_) e += "Could not parse an edge of graph: " + graphText(graph_->id);
            throw;
        }
        break;
    case SourceElement: openSourceElement(element); break;
    case PropertyIdentityElement: openPropertyIdentityElement(element); break;
    case PropertyElement: openPropertyElement(element); break;
    case MeasureElement: openMeasureElement(element); break;
    case MeasureInputElement: openMeasureInputElement(element); break;
    default: break;
    }
}

template <class NET>
void CDynetmlSaxReaderT<NET>::closeElement(const std::string& name)
{
    const ElementType kind = parseElementType(name);
    if (stack_.empty())
        throw kvr_exception("Stack is unexpectedly empty when trying to close the element: " + name);
    if (stack_.back() != kind) throw kvr_exception("Invalid stack: closing " + name + ", but expected something else.");

    switch (kind) {
    case NodeElement:
        propertyScope_ = &outer_;
        nodeIndex_ = -1;
        break;
    case GraphEdgeElement: propertyScope_ = &outer_; break;
    case NodeSetElement:
        inNodeSet_ = false;
        nodeIds_.clear();  // only a node set being read adds nodes
        caseMerges_.finish();
        break;
    case GraphElement: inGraph_ = false; break;
    case MeasureElement:
        if (readMeasures && stack_.size() >= 3) {
            switch (stack_[stack_.size() - 3]) {
            case MetaMatrixElement: network().measures.add(measure_); break;
            case GraphElement:
                if (readNetworks && inGraph_) graph_->measures.add(measure_);
                break;
            case NodeElement:
                if (inNodeSet_ && nodeIndex_ >= 0) nodeSet_->addNodeMeasure(nodeIndex_, measure_);
                break;
            default: break;
            }
        }
        break;
    default: break;
    }
    stack_.pop_back();
}

template <class NET>
std::string CDynetmlSaxReaderT<NET>::parseId(const Element& element, bool required) const
{
    std::string id;
    if (element.getAttribute(dn::ATTR_ID, id, false)) return id;
    if (element.getAttribute(dn::ATTR_NAME, id, false)) return id;
    if (required) throw kvr_exception("Element <" + element.name + "> does not contain an ID attribute.");
    return id;
}

template <class NET>
std::string CDynetmlSaxReaderT<NET>::parseNodeId(const Element& element, const std::string& attribute,
                                                 bool required) const
{
    std::string id;
    element.getAttribute(attribute, id, false);
    kvr::util::trim(id);
    if (id.empty() && required)
        throw kvr_exception("Element <" + element.name + "> does not contain a " + attribute + " attribute.");
    return id;
}

template <class NET>
kvr::GraphID CDynetmlSaxReaderT<NET>::parseGraphId(const Element& element) const
{
    std::string sourceType, source, targetType, target;
    element.getAttribute(dn::ATTR_SOURCE_TYPE, sourceType, false);
    element.getAttribute(dn::ATTR_SOURCE, source, false);
    element.getAttribute(dn::ATTR_TARGET_TYPE, targetType, false);
    element.getAttribute(dn::ATTR_TARGET, target, false);
    const std::string id = parseId(element, true);
    return kvr::GraphID(kvr::NodeSetID(sourceType, source), kvr::NodeSetID(targetType, target), id);
}

template <class NET>
bool CDynetmlSaxReaderT<NET>::getSourceIndex(const std::string& nodeId, int& index) const
{
    const int found = rowMap_.find(nodeId);
    if (found < 0) return false;
    index = found;
    return true;
}

template <class NET>
bool CDynetmlSaxReaderT<NET>::getTargetIndex(const std::string& nodeId, int& index) const
{
    const int found = (columnsAreRows_ ? rowMap_ : columnMap_).find(nodeId);
    if (found < 0) return false;
    index = found;
    return true;
}

template <class NET>
void CDynetmlSaxReaderT<NET>::openMetaMatrixElement(const Element& element)
{
    NET& net = network();
    declarationTarget_ = &outer_;
    propertyScope_ = &outer_;

    std::string id = parseId(element, false);
    std::string date;
    if (!element.getAttribute(dn::ATTR_TIME_PERIOD, date, false)) element.getAttribute(dn::ATTR_DATE, date, false);
    if (id.empty()) id = date;

    net.id = id;
    net.date = date;
    propertyLists_.forget();
    forgetGraphs();
    net.clear();
    // Only the last MetaNetwork is read: an earlier one's measures go too.
    if (metaNetworks_++ == 0)
        measuresBefore_ = net.measures;
    else
        net.measures = measuresBefore_;

    // Everything that pointed into the cleared network is gone.
    inNodeSet_ = false;
    inGraph_ = false;
    nodeIndex_ = -1;
    sourceIndex_ = -1;
    nodeIds_.clear();
    rowMap_.clear();
    lastSourceRow_ = -1;
    columnMap_.clear();
    columnsAreRows_ = false;
    caseMerges_.finish();
}

template <class NET>
void CDynetmlSaxReaderT<NET>::openNodeSetElement(const Element& element)
{
    NET& net = network();
    std::string id = parseId(element, false);
    std::string type;
    element.getAttribute(dn::ATTR_TYPE, type, false);
    if (id.empty()) id = type;

    const kvr::NodeSetID nodeSetId{kvr::NodeSetType(type), kvr::string_lowercase(id)};
    if (id.empty()) {
        // No id text to index by: the network's lookup, which takes such an
        // id as a pattern, and its checks decide.
        if (net.getNodeSet(nodeSetId, false) != net.nodeSets.end())
            throw kvr_exception("Found a duplicate nodeset: " + nodeSetId.toString());
        nodeSet_ = net.addNodeSet(nodeSetId, 0);
    } else {
        if (!nodeSetIndexBuilt_) {
            for (const CNodeSet& existing : net.nodeSets) nodeSetIndex_.insert(existing.id.id);
            nodeSetIndexBuilt_ = true;
        }
        if (!nodeSetIndex_.insert(id).second)
            throw kvr_exception("Found a duplicate nodeset: " + nodeSetId.toString());
        nodeSet_ = net.addNewNodeSet(nodeSetId, 0);
    }
    inNodeSet_ = true;
    nodeSetInUse_ = false;
    nodeIds_.build(*nodeSet_);
    caseMerges_.start(nodeSet_->id);
    inner_.clear();
    declarationTarget_ = &inner_;
}

template <class NET>
void CDynetmlSaxReaderT<NET>::openNodeElement(const Element& element)
{
    if (!inNodeSet_) throw kvr_exception("Element <" + element.name + "> is not inside a <nodeclass> element.");
    propertyScope_ = &inner_;

    const std::string id = parseNodeId(element, dn::ATTR_ID, true);
    nodeIndex_ = -1;
    const int earlier = nodeIds_.findOrAdd(id);
    if (earlier >= 0) {
        // A repeat: its contents are dropped. One that differs in letter
        // case is another node to the file's author, so the merge is told.
        const std::string& kept = nodeSet_->nodeIds[static_cast<std::size_t>(earlier)];
        if (kept != id) caseMerges_.add(kept, id);
        return;
    }
    if (nodeSetInUse_)
        throw kvr_exception("Could not add the node " + id + " because a network already uses the nodeset " +
                            nodeSet_->id.toString());

    nodeIndex_ = nodeSet_->append(kvr::string_lowercase(id));
    std::string title;
    if (element.getAttribute(dn::ATTR_TITLE, title, false)) nodeSet_->setNodeTitle(nodeIndex_, title);
}

template <class NET>
void CDynetmlSaxReaderT<NET>::openGraphElement(const Element& element)
{
    if (!readNetworks) {
        setStop(true);
        return;
    }
    NET& net = network();
    const kvr::GraphID id = parseGraphId(element);

    const auto source = net.getNodeSet(id.type.source, false);
    if (source == net.nodeSets.end())
        throw kvr_exception("Network does not contain the nodeset: " + id.type.source.toString());
    const auto target = net.getNodeSet(id.type.target, false);
    if (target == net.nodeSets.end())
        throw kvr_exception("Network does not contain the nodeset: " + id.type.target.toString());

    if (inNodeSet_ && (source == nodeSet_ || target == nodeSet_)) nodeSetInUse_ = true;
    // Many networks over the same node sets share their tables: a node set
    // that a network has used takes no further node.
    if (!rowMap_.indexes(*source) || rowMap_.size() != source->nodeIds.size()) rowMap_.build(*source);
    lastSourceRow_ = -1;
    // A network within one node set looks both ends up in one table.
    columnsAreRows_ = source == target;
    if (!columnsAreRows_ && (!columnMap_.indexes(*target) || columnMap_.size() != target->nodeIds.size()))
        columnMap_.build(*target);
    const int rows = static_cast<int>(source->nodeIds.size());
    const int columns = static_cast<int>(target->nodeIds.size());

    // The network's lookup by id (ids equal ignoring ASCII case), through an
    // index of the graphs.
    if (!graphIndexBuilt_) {
        for (auto graph = net.graphs.begin(); graph != net.graphs.end(); ++graph)
            graphIndex_.emplace(graph->id.id, graph);  // the first of an id stays
        graphIndexBuilt_ = true;
    }
    const kvr::GraphID fullId(source->id, target->id, id.id);
    const auto indexed = graphIndex_.find(fullId.id);
    const auto existing = indexed == graphIndex_.end() ? net.graphs.end() : indexed->second;
    if (existing != net.graphs.end()) {
        // Its links are meant for the earlier graph: only the same node sets,
        // of the same size, can address it.
        if (existing->id.type.source.id != source->id.id || existing->id.type.target.id != target->id.id ||
            existing->rows() != rows || existing->cols() != columns)
            throw kvr_exception("Found a duplicate network with other nodesets: " + std::string(id.id));
        graph_ = existing;
        // One graph for two ids the reader does not tell apart: the user
        // learns which, and of the links both give.
        mergedByCase_ = std::string(existing->id.id) != std::string(fullId.id);
        if (mergedByCase_) {
            const std::string& file = getFileName();
            kvr::notice((file.empty() ? std::string("(stream)") : file) + ", line " +
                        std::to_string(getLineNumber()) + ": the network \"" + std::string(fullId.id) +
                        "\" is merged into \"" + std::string(existing->id.id) +
                        "\", whose id differs from it only in letter case");
        }
    } else {
        mergedByCase_ = false;
        graph_ = net.addNewGraph(fullId, rows, columns);
        graphIndex_.emplace(graph_->id.id, graph_);
        bool value = false;
        if (element.getBinaryAttribute(dn::ATTR_IS_DIRECTED, value, false)) graph_->matrixProperties.symmetric = !value;
        if (element.getBinaryAttribute(dn::ATTR_ALLOW_SELF_LOOPS, value, false))
            graph_->matrixProperties.diagonal = value;
        if (element.getBinaryAttribute(dn::ATTR_IS_BINARY, value, false)) graph_->matrixProperties.binary = value;
        kvr::model::settleSelfLoopFlag(*graph_);
    }
    inGraph_ = true;
    inner_.clear();
    declarationTarget_ = &inner_;
}

template <class NET>
void CDynetmlSaxReaderT<NET>::openGraphEdgeElement(const Element& element)
{
    // The scope switches even when links are skipped, so that the link's
    // properties are never checked against the meta-network's identities.
    propertyScope_ = &inner_;
    if (!inGraph_) throw kvr_exception("Element <" + element.name + "> is not inside a <network> element.");
    if (!readLinks) return;

    // Every link comes through here: its ids are looked up where they stand
    // in the element, trimmed but not copied.
    static const std::string sourceName(dn::ATTR_SOURCE), targetName(dn::ATTR_TARGET),
        valueName(dn::ATTR_VALUE);
    // Links come grouped by their source: a source written as the one
    // before is that row again.
    const TrimmedId source = trimmedId(element, sourceName);
    int row = lastSourceRow_;
    if (row < 0 || lastSource_.size() != source.length ||
        std::memcmp(lastSource_.data(), source.text, source.length) != 0) {
        if ((row = rowMap_.find(source.text, source.length)) < 0 || row >= graph_->rows())
            throw kvr_exception("Invalid source attribute for the link: " + element.getAttribute(sourceName));
        lastSource_.assign(source.text, source.length);
        lastSourceRow_ = row;
    }
    const TrimmedId target = trimmedId(element, targetName);
    const dn::NodeIdTable& columns = columnsAreRows_ ? rowMap_ : columnMap_;
    // The target's slot is far in memory: its read is started before the
    // value (which cannot fail) is parsed, and looked at after.
    const dn::NodeIdTable::Hashed targetHash = columns.hash(target.text, target.length);
    // One link ahead is too close for a read from main memory to arrive.
    if (parsing()) prefetchTargetsAhead(columns);
    double value = dn::DEFAULT_LINK_VALUE;
    std::string_view valueText;
    if (element.findAttribute(valueName, valueText) && !valueText.empty()) {
        bool whole = true;
        value = numberValue(valueText, whole);
        if (!whole) noteValue(linkValueNoted_, "link", valueText, value);
    }
    pendingLink_ = PendingLink{target.text, target.length, targetHash, row, value};
    // During a parse the target is looked up once the next tag is scanned
    // (completeElement), by when its slot has arrived; the element and the
    // tables are unchanged until then.
    if (parsing()) {
        linkPending_ = true;
        return;
    }
    storeLink(element);
}

template <class NET>
void CDynetmlSaxReaderT<NET>::storeLink(const Element& element)
{
    static const std::string targetName(dn::ATTR_TARGET);
    const PendingLink link = pendingLink_;
    const int column = (columnsAreRows_ ? rowMap_ : columnMap_).find(link.target, link.targetLength, link.hash);
    if (column < 0 || column >= graph_->cols())
        throw kvr_exception("Invalid target attribute for the link: " + element.getAttribute(targetName));
    if (link.value == 0.0) return;

    const float cell = static_cast<float>(link.value);
    const bool both = graph_->matrixProperties.symmetric && graph_->unimodal();
    if (mergedByCase_ && (graph_->isEdge(link.row, column) || (both && graph_->isEdge(column, link.row))))
        ++repeatedLinks_;
    storeEdge(link.row, column, cell);
    if (both) storeEdge(column, link.row, cell);
}

template <class NET>
void CDynetmlSaxReaderT<NET>::prefetchTargetsAhead(const dn::NodeIdTable& columns)
{
    constexpr int kAhead = 4;
    static constexpr char kTarget[] = " target=\"";
    constexpr std::size_t kTargetLength = sizeof(kTarget) - 1;
    if (aheadCount_ > 0) --aheadCount_;  // the current link was one of them
    const std::string_view input = bufferedInput();
    const char* const start = input.data();
    const char* const end = start + input.size();
    // Within one filling of the buffer its start only moves on.
    if (start == nullptr || start < aheadStart_ || aheadCursor_ < start || aheadCursor_ > end) {
        aheadCursor_ = start;
        aheadCount_ = 0;
    }
    aheadStart_ = start;
    if (start == nullptr) return;
    while (aheadCount_ < kAhead) {
        // The name is found from its "=", the one byte of it that is rare.
        const char* found = nullptr;
        const std::ptrdiff_t before = static_cast<std::ptrdiff_t>(kTargetLength - 2);  // bytes before "="
        for (const char* from = end - aheadCursor_ > before ? aheadCursor_ + before : end; from < end;) {
            const char* equals =
                static_cast<const char*>(std::memchr(from, '=', static_cast<std::size_t>(end - from)));
            if (equals == nullptr) break;
            const char* name = equals - before;
            if (equals + 1 < end && equals[1] == '"' && std::memcmp(name, kTarget, static_cast<std::size_t>(before)) == 0) {
                found = name;
                break;
            }
            from = equals + 1;
        }
        if (found == nullptr) {
            // A name cut off by the end of the buffer is looked for again.
            aheadCursor_ = std::max(aheadCursor_, end - std::min<std::ptrdiff_t>(end - aheadCursor_, kTargetLength));
            return;
        }
        const char* id = found + kTargetLength;
        const void* close = std::memchr(id, '"', static_cast<std::size_t>(end - id));
        if (close == nullptr) {
            aheadCursor_ = static_cast<const char*>(found);
            return;
        }
        const char* last = static_cast<const char*>(close);
        aheadCursor_ = last + 1;
        ++aheadCount_;
        while (id < last && static_cast<unsigned char>(*id) <= 32) ++id;
        while (last > id && static_cast<unsigned char>(last[-1]) <= 32) --last;
        const std::size_t length = static_cast<std::size_t>(last - id);
        // A reference would be decoded first: no guess at its slot.
        if (length > 0 && std::memchr(id, '&', length) == nullptr) columns.hash(id, length);
    }
}

template <class NET>
void CDynetmlSaxReaderT<NET>::completeElement(const Element& element)
{
    if (!linkPending_) return;
    linkPending_ = false;
    try {
        storeLink(element);
    } catch (kvr_exception& e) {
        // As openElement tells an error of a link.
        if (inGraph_) e += "Could not parse an edge of graph: " + graphText(graph_->id);
        throw;
    }
}

template <class NET>
typename CDynetmlSaxReaderT<NET>::TrimmedId CDynetmlSaxReaderT<NET>::trimmedId(
    const Element& element, const std::string& attribute) const
{
    TrimmedId id{"", 0};
    std::string_view text;
    if (element.findAttribute(attribute, text)) {
        // Bytes up to 32 are blanks at either end, as in parseNodeId.
        std::size_t first = 0, last = text.size();
        while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
        while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
        id = TrimmedId{text.data() + first, last - first};
    }
    if (id.length == 0)
        throw kvr_exception("Element <" + element.name + "> does not contain a " + attribute + " attribute.");
    return id;
}

template <class NET>
void CDynetmlSaxReaderT<NET>::noteValue(bool& noted, const char* kind, std::string_view text, double value)
{
    if (noted) return;
    noted = true;
    const std::string& file = getFileName();
    kvr::notice((file.empty() ? std::string("(stream)") : file) + ", line " + std::to_string(getLineNumber()) +
                ": the " + kind + " value '" + shownValue(text) + "' is not a number; read as " +
                kvr::util::toString(value));
}

template <class NET>
void CDynetmlSaxReaderT<NET>::storeEdge(int row, int column, float value)
{
    storeCell(*graph_, row, column, value);
}

template <class NET>
void CDynetmlSaxReaderT<NET>::openSourceElement(const Element& element)
{
    if (!readSources) return;
    NET& net = network();
    const std::string name = parseId(element, true);

    const ElementType kind = owner(SourcesElement);
    if (kind == MetaMatrixElement) {
        net.sources.add(CSource(name), sourceIndex_);
        return;
    }
    const auto found = net.sources.index.find(name);  // exact names, case included
    if (found == net.sources.index.end()) return;
    const int index = found->second;
    switch (kind) {
    case NodeSetElement:
        if (inNodeSet_) nodeSet_->sourceIndices.indices.push_back(index);
        break;
    case NodeElement:
        if (inNodeSet_ && nodeIndex_ >= 0) nodeSet_->nodeSources.addSourceIndex(nodeIndex_, index);
        break;
    case GraphElement:
        if (inGraph_) graph_->sources.indices.push_back(index);
        break;
    default: break;
    }
}

template <class NET>
void CDynetmlSaxReaderT<NET>::openPropertyIdentityElement(const Element& element)
{
    if (!readProperties) return;
    CAttribute identity;
    identity.name = parseId(element, true);
    const std::string& typeText = element.getAttribute(dn::ATTR_TYPE);
    identity.type = kvr::xml::parseAttributeType(typeText);
    // The engine writes untyped attributes as "unknown"; its files must load.
    if (identity.type == AttributeType::UNKNOWN &&
        !kvr::util::equalsNoCase(typeText, kvr::xml::getAttributeTypeString(AttributeType::UNKNOWN)))
        throw kvr_exception("property identity has an unknown type: " + typeText);

    std::string single;
    identity.singleValued = element.getAttribute(dn::ATTR_SINGLE_VALUED, single, false) &&
                            kvr::xml::getBinaryValue(single);

    if (declarationTarget_ == nullptr) throw kvr_exception("CurrentAttributeIdentities is null");
    // The first identity of a name stands; a later one must agree with it.
    if (const AttributeInfo* earlier = declarationTarget_->find(identity.name))
        kvr::xml::equalAttributeIdentityException(*earlier, identity);
    else
        declarationTarget_->add(identity);
}

template <class NET>
void CDynetmlSaxReaderT<NET>::openPropertyElement(const Element& element)
{
    if (!readProperties) return;
    if (propertyScope_ == nullptr)
        throw kvr_exception("Element <" + element.name + "> is not inside a <MetaNetwork> element.");

    property_.name = parseId(element, true);
    std::string typeText;
    element.getAttribute(dn::ATTR_TYPE, typeText, false);
    property_.type = kvr::xml::parseAttributeType(typeText);

    if (const AttributeInfo* identity = propertyScope_->find(property_.name)) {
        // A property never states its flag: it is the identity's.
        property_.singleValued = identity->singleValued;
        if (property_.type == AttributeType::UNKNOWN)
            property_.type = identity->type;
        else
            kvr::xml::equalAttributeIdentityException(*identity, property_);
    } else {
        if (property_.type == AttributeType::UNKNOWN)
            throw kvr_exception("Attribute does not contain a type and is not already identified: " +
                                std::string(property_.name));
        property_.singleValued = false;
        propertyScope_->add(property_);
    }

    std::string value;
    if (!element.getAttribute(dn::ATTR_VALUE, value, false)) return;
    property_.setData(value);
    if (property_.type == AttributeType::NUMBER || property_.type == AttributeType::CATEGORY_NUMBER) {
        bool whole = true;
        const double number = numberValue(value, whole);
        if (!whole) noteValue(propertyValueNoted_, "property", value, number);
    }

    // The lists of the meta-network, node sets, networks and sources are
    // put in order once the parse ends (propertyLists_).
    switch (owner(PropertiesElement)) {
    case MetaMatrixElement: propertyLists_.add({&network().properties, nullptr, -1}, property_); break;
    case NodeSetElement:
        if (inNodeSet_) propertyLists_.add({&nodeSet_->properties, nullptr, -1}, property_);
        break;
    case NodeElement:
        if (inNodeSet_ && nodeIndex_ >= 0) nodeSet_->addNodeAttribute(nodeIndex_, property_);
        break;
    case GraphElement:
        if (inGraph_) propertyLists_.add({&graph_->properties, nullptr, -1}, property_);
        break;
    case SourceElement:
        if (sourceIndex_ >= 0) {
            NET& net = network();
            net.sources.check_valid(sourceIndex_);
            propertyLists_.add({nullptr, &net.sources, sourceIndex_}, property_);
        }
        break;
    default: break;
    }
}

template <class NET>
void CDynetmlSaxReaderT<NET>::openMeasureElement(const Element& element)
{
    if (!readMeasures) return;
    std::string name;
    element.getAttribute(dn::ATTR_NAME, name, true);

    // The engine writes text measures with type "string"; they keep their
    // text, an empty one included.
    std::string type;
    element.getAttribute(dn::ATTR_TYPE, type, false);
    const bool textMeasure = kvr::util::equalsNoCase(type, dn::MEASURE_TYPE_STRING);

    std::string value;
    element.getAttribute(dn::ATTR_VALUE, value, !textMeasure);
    double number = 0.0;
    if (parseWholeNumber(value, number))
        measure_.data.set(number);
    else if (textMeasure)
        measure_.data = CData(value);
    else
        throw kvr_exception("could not parse the measure value: " + value);

    measure_.identity.name = name;
    measure_.identity.input.clear();
}

template <class NET>
void CDynetmlSaxReaderT<NET>::openMeasureInputElement(const Element& element)
{
    if (!readMeasures) return;
    if (stack_.size() < 2 || stack_[stack_.size() - 2] != MeasureElement)
        throw kvr_exception("encountered an <input> element outside of a <measure> element.");
    measure_.identity.input.graphs.insert(parseGraphId(element));
}

template class CDynetmlSaxReaderT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
template class CDynetmlSaxReaderT<CNetworkT<CDenseGraphT<float, float> > >;
