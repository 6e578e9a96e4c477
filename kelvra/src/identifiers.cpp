/*
 * Defines how names and ids are compared, hashed, matched and printed, and then the fixed ids of
 * the Twitter schema. Text comparison ignores case, and the id types build on it. Matching with
 * isA is one-directional: the argument is a pattern whose id decides if it has one, and whose type
 * decides otherwise. Node-set ids form the two ends of a graph type, which together with a name
 * forms a graph id. The schema constants at the end are built from one another, so their order
 * matters.
 */
#include "kelvra/identifiers.h"

#include <ostream>

#include "kelvra/data_schema_twitter.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"

namespace kvr {

// Must fold case just as operator== does: "Tweet" and "TWEET" compare equal, so a hashed container
// needs the same hash for both.
std::size_t string_lowercase::hash() const noexcept
{
    // FNV-1a over the folded bytes: no copy of the text is made.
    std::uint64_t h = 14695981039346656037ULL;
    for (char c : *this) {
        // The cast keeps a byte of 0x80 or above from being sign-extended, which would flip the
        // upper bits of h where char is signed.
        h ^= static_cast<unsigned char>(util::toAsciiLower(c));
        h *= 1099511628211ULL;
    }
    return static_cast<std::size_t>(h);
}

// Texts of different length are settled by the size test without comparing characters.
bool operator==(const string_lowercase& a, const string_lowercase& b)
{
    return a.size() == b.size() && util::compareNoCase(a, b) == 0;
}
bool operator==(const string_lowercase& a, const std::string& b)
{
    return a.size() == b.size() && util::compareNoCase(a, b) == 0;
}
// The operands are swapped to reach the overload above; writing a == b here would make the
// function call itself.
bool operator==(const std::string& a, const string_lowercase& b)
{
    return b == a;
}
bool operator==(const string_lowercase& a, const char* b)
{
    return a == string_lowercase(b);
}
bool operator==(const char* a, const string_lowercase& b)
{
    return b == string_lowercase(a);
}
// This and the other forms of != negate the matching ==, so the two cannot drift apart.
bool operator!=(const string_lowercase& a, const string_lowercase& b)
{
    return !(a == b);
}
bool operator!=(const string_lowercase& a, const std::string& b)
{
    return !(a == b);
}
bool operator!=(const std::string& a, const string_lowercase& b)
{
    return !(b == a);
}
bool operator!=(const string_lowercase& a, const char* b)
{
    return !(a == b);
}
bool operator!=(const char* a, const string_lowercase& b)
{
    return !(b == a);
}
// Texts that differ only in case are neither less nor greater, which agrees with ==. An ordered
// container using this comparison treats them as one key.
bool operator<(const string_lowercase& a, const string_lowercase& b)
{
    return util::compareNoCase(a, b) < 0;
}
bool operator<(const string_lowercase& a, const std::string& b)
{
    return util::compareNoCase(a, b) < 0;
}
bool operator<(const std::string& a, const string_lowercase& b)
{
    return util::compareNoCase(a, b) < 0;
}
bool operator>(const string_lowercase& a, const string_lowercase& b)
{
    return util::compareNoCase(a, b) > 0;
}
bool operator<=(const string_lowercase& a, const string_lowercase& b)
{
    return util::compareNoCase(a, b) <= 0;
}
bool operator>=(const string_lowercase& a, const string_lowercase& b)
{
    return util::compareNoCase(a, b) >= 0;
}

// ---- NodeSetID ----

bool NodeSetID::isA(const NodeSetID& other) const
{
    // A pattern with an id is compared by id alone and its type is ignored. Without an id, a
    // pattern of type Agent accepts every node set of that type, whatever its id.
    if (!other.id.empty()) return id == other.id;
    return isA(other.type);
}

bool NodeSetID::isA(const NodeSetType& otherType) const
{
    // An empty type in the pattern is a wildcard, so a pattern with neither id nor type matches
    // everything.
    if (otherType.empty()) return true;
    return type == otherType;
}

// Needs both type and id, whereas checkValid accepts either. The type is tested first, so when
// both are empty the exception names the type.
bool NodeSetID::fullySpecified(bool throwIfNot) const
{
    if (type.empty()) {
        if (throwIfNot) throw kvr_exception("Nodeset has no type.");
        return false;
    }
    if (id.empty()) {
        if (throwIfNot) throw kvr_exception("Nodeset has an empty id.");
        return false;
    }
    return true;
}

bool NodeSetID::checkValid(bool throwIfInvalid) const
{
    if (!type.empty() || !id.empty()) return true;
    if (throwIfInvalid) throw kvr_exception("Nodeset has an empty type and id.");
    return false;
}

std::string NodeSetID::toString() const
{
    return id.empty() ? std::string(type) : std::string(id);
}

// The type counts only when neither side has an id. Two node sets with the same id but different
// types are therefore equivalent in this order, and those without an id sort before those with
// one.
bool NodeSetID::LexicographicCompare::less(const NodeSetID& a, const NodeSetID& b) const
{
    if (a.id.empty() && b.id.empty()) return a.type < b.type;
    return a.id < b.id;
}

std::ostream& operator<<(std::ostream& out, const NodeSetID& id)
{
    return out << id.toString();
}

// ---- GraphType ----

GraphType& GraphType::operator=(GraphType&& other) noexcept
{
    // Without this test, assigning an object to itself would end with the clears below emptying
    // it.
    if (this != &other) {
        source.id = std::move(other.source.id);
        source.type = std::move(other.source.type);
        target.id = std::move(other.target.id);
        target.type = std::move(other.target.type);
        // A moved-from string is valid but its content is unspecified; clearing makes other
        // reliably empty.
        other.source.id.clear();
        other.source.type.clear();
        other.target.id.clear();
        other.target.type.clear();
    }
    return *this;
}

// Matching has to hold both ways because isA is one-directional. A source with type Agent and id
// "Agent" matches a target that has only the type Agent, but not the reverse, so that pair is not
// square.
bool GraphType::isSquare() const
{
    return source.isA(target) && target.isA(source);
}

bool GraphType::isA(const GraphType& pattern) const
{
    // Testing the ends separately is not enough for a square pattern. Agent x Agent given by types
    // alone would also accept two different agent node sets, such as ids "Agent" and "Leaders";
    // this line refuses them.
    if (pattern.isSquare() && !isSquare()) return false;
    return source.isA(pattern.source) && target.isA(pattern.target);
}

// Looks at the ids only, so a graph type whose ends carry just types counts as empty and prints as
// an empty string.
bool GraphType::empty() const
{
    return source.id.empty() && target.id.empty();
}

std::string GraphType::toString() const
{
    if (empty()) return std::string();
    return source.toString() + " x " + target.toString();
}

// The target decides only when neither source is less than the other.
bool GraphType::LexicographicCompare::less(const GraphType& a, const GraphType& b) const
{
    if (a.source < b.source) return true;
    if (b.source < a.source) return false;
    return a.target < b.target;
}

// ---- GraphID ----

bool GraphID::isA(const GraphID& other) const
{
    // Follows the node-set rule: an id in the pattern settles the match, and the types of the ends
    // are not consulted.
    if (!other.id.empty()) return id == other.id;
    return type.isA(other.type);
}

bool GraphID::checkValid(bool throwIfInvalid) const
{
    // A name is enough on its own. Only a graph id without one needs both ends to have a type or
    // an id.
    if (!id.empty()) return true;
    // The source first, so that a throw names the first invalid node-set id.
    if (!type.source.checkValid(throwIfInvalid)) return false;
    return type.target.checkValid(throwIfInvalid);
}

std::string GraphID::toString() const
{
    return id.empty() ? type.toString() : std::string(id);
}

// Gives, for example, "[Agent x Tweet]Agent x Tweet - Sender". If neither end has an id, the type
// text is empty and the brackets are dropped.
std::string GraphID::toStringWithType() const
{
    std::string typeText = type.toString();
    if (typeText.empty()) return id;
    return "[" + typeText + "]" + id;
}

// Orders by name, using the type only when both names are empty, so graphs with equal names count
// as the same key even if their ends differ.
bool GraphID::LexicographicCompare::less(const GraphID& a, const GraphID& b) const
{
    if (a.id.empty() && b.id.empty()) return a.type < b.type;
    return a.id < b.id;
}

std::ostream& operator<<(std::ostream& out, const GraphID& id)
{
    return out << id.toString();
}

}  // namespace kvr

namespace velk {

// The schema ids below are built from the node classes, which the header
// defines inline, so they are initialised first.

namespace reports {
namespace twitter {

namespace NodesetId {
// Objects in one source file are initialised from top to bottom, so these must stay above the
// graph ids that take them as arguments.
const kvr::NodeSetID TWEET(kvr::Event, "Tweet");
const kvr::NodeSetID AGENT(kvr::Agent, "Agent");
// Hashtag and Word share the class Knowledge, so only their ids tell them apart; a pattern giving
// just that type matches both.
const kvr::NodeSetID HASHTAG(kvr::Knowledge, "Hashtag");
const kvr::NodeSetID WORD(kvr::Knowledge, "Word");
const kvr::NodeSetID URL(kvr::Resource, "Url");
const kvr::NodeSetID LOCATION(kvr::Location, "Location");
}  // namespace NodesetId

namespace GraphId {
const kvr::GraphID SENDER_TWEET(NodesetId::AGENT, NodesetId::TWEET, "Agent x Tweet - Sender");
const kvr::GraphID TWEET_HASHTAG(NodesetId::TWEET, NodesetId::HASHTAG, "Tweet x Hashtag");
const kvr::GraphID TWEET_WORD(NodesetId::TWEET, NodesetId::WORD, "Tweet x Word");
const kvr::GraphID TWEET_URL(NodesetId::TWEET, NodesetId::URL, "Tweet x Url");
const kvr::GraphID TWEET_MENTIONS(NodesetId::TWEET, NodesetId::AGENT, "Tweet x Agent - Mentions");
// The tweet-to-tweet graphs have identical ends and differ by name alone. As names also decide isA
// and the sort order, each text must stay unique even when case is ignored.
const kvr::GraphID TWEET_RETWEETED_BY(NodesetId::TWEET, NodesetId::TWEET, "Tweet x Tweet - Retweeted-By");
const kvr::GraphID TWEET_QUOTED_BY(NodesetId::TWEET, NodesetId::TWEET, "Tweet x Tweet - Quoted-By");
const kvr::GraphID TWEET_LOCATION(NodesetId::TWEET, NodesetId::LOCATION, "Tweet x Location");
const kvr::GraphID TWEET_REPLIED_BY(NodesetId::TWEET, NodesetId::TWEET, "Tweet x Tweet - Replied-By");
}  // namespace GraphId

namespace AttributeId {
// Comparisons with these names ignore case, so a column called "message" also matches.
const kvr::string_lowercase MESSAGE("MESSAGE");
const kvr::string_lowercase NUMBER_FOLLOWERS("NUMBER_FOLLOWERS");
const kvr::string_lowercase IS_RETWEET("IS_RETWEET");
const kvr::string_lowercase RETWEET_COUNT("RETWEET_COUNT");
const kvr::string_lowercase IS_VERIFIED("IS_VERIFIED");
const kvr::string_lowercase IS_NEWS_AGENCY("IS_NEWS_AGENCY");
// Shares its name with the node set LOCATION; the separate namespaces keep the two apart.
const kvr::string_lowercase LOCATION("LOCATION");
const kvr::string_lowercase DATE("DATE");
const kvr::string_lowercase HAS_URL("HAS_URL");
const kvr::string_lowercase IS_GEOTAGGED("IS_GEOTAGGED");
const kvr::string_lowercase LANGUAGE("LANGUAGE");
}  // namespace AttributeId

namespace MetaDataAttributeId {
const kvr::string_lowercase IMPORT_FILES("importFile");
const kvr::string_lowercase IMPORT_FILE_FORMAT("importFileFormat");
const kvr::string_lowercase IMPORT_FIRST_TWEET_DATE("importFirstTweetDate");
const kvr::string_lowercase IMPORT_LAST_TWEET_DATE("importLastTweetDate");
const kvr::string_lowercase IMPORT_AGGREGATION_PERIOD("importAggregationPeriod");
const kvr::string_lowercase FIRST_TWEET_DATE("firstTweetDate");
const kvr::string_lowercase LAST_TWEET_DATE("lastTweetDate");
}  // namespace MetaDataAttributeId

namespace DerivedGraphId {
using namespace NodesetId;
// The ends come from NodesetId through the using directive. Graphs with the same node set at both
// ends are square under isSquare, while those such as Agent x Location are not.
const kvr::GraphID AL_SENDER_LOCATION(AGENT, LOCATION, "Agent x Location - Sender Location");
const kvr::GraphID AA_RETWEETED_BY(AGENT, AGENT, "Agent x Agent - Retweeted-By");
const kvr::GraphID AA_QUOTED_BY(AGENT, AGENT, "Agent x Agent - Quoted-By");
const kvr::GraphID AA_MENTIONED_BY(AGENT, AGENT, "Agent x Agent - Mentioned-By");
const kvr::GraphID AA_RECIPROCAL(AGENT, AGENT, "Agent x Agent - Reciprocal");
const kvr::GraphID AA_REPLIED_BY(AGENT, AGENT, "Agent x Agent - Replied-By");
const kvr::GraphID AA_ALL_COMMUNICATION(AGENT, AGENT, "Agent x Agent - All Communication");
const kvr::GraphID TT_ALL_COMMUNICATION(TWEET, TWEET, "Tweet x Tweet - All Communication");
const kvr::GraphID AA_COMMON_HASHTAG(AGENT, AGENT, "Agent x Agent - Common Hashtags");
const kvr::GraphID AA_COMMON_WORD(AGENT, AGENT, "Agent x Agent - Common Words");
const kvr::GraphID AK_AGENT_HASHTAG(AGENT, HASHTAG, "Agent x Hashtag");
const kvr::GraphID AK_AGENT_WORD(AGENT, WORD, "Agent x Word");
const kvr::GraphID AK_AGENT_URL(AGENT, URL, "Agent x Url");
const kvr::GraphID HASHTAG_CO_OCCURRENCE(HASHTAG, HASHTAG, "Hashtag x Hashtag - Co-Occurrence");
const kvr::GraphID WORD_CO_OCCURRENCE(WORD, WORD, "Word x Word - Co-Occurrence");
const kvr::GraphID HASHTAG_LOCATION(HASHTAG, LOCATION, "Hashtag x Location");
const kvr::GraphID WORD_LOCATION(WORD, LOCATION, "Word x Location");
}  // namespace DerivedGraphId

}  // namespace twitter
}  // namespace reports
}  // namespace velk
