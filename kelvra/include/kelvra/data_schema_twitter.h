/*
 * Declares the shared identifier constants, sorted into one nested namespace per kind of key, and
 * holds no logic. Every entry is an extern const object, so including the header creates no
 * copies: one definition elsewhere supplies the value, and code that uses a constant without that
 * definition linked in fails at link time. If a definition needs run-time initialisation, its
 * order relative to globals in other source files is not fixed, so another global's initialiser
 * must not rely on reading these.
 */
#pragma once
// Names under which imported social-media networks store their node sets,
// graphs and attributes.

#include "kelvra/identifiers.h"

namespace velk {
namespace reports {
namespace twitter {

namespace NodesetId {
extern const kvr::NodeSetID TWEET;
extern const kvr::NodeSetID AGENT;
extern const kvr::NodeSetID HASHTAG;
extern const kvr::NodeSetID WORD;
extern const kvr::NodeSetID URL;
// AttributeId declares a LOCATION too; with using-directives for both namespaces in effect, the
// bare name is ambiguous, so qualify it.
extern const kvr::NodeSetID LOCATION;
}  // namespace NodesetId

namespace GraphId {
extern const kvr::GraphID SENDER_TWEET;
extern const kvr::GraphID TWEET_HASHTAG;
extern const kvr::GraphID TWEET_WORD;
extern const kvr::GraphID TWEET_URL;
extern const kvr::GraphID TWEET_MENTIONS;
extern const kvr::GraphID TWEET_RETWEETED_BY;
extern const kvr::GraphID TWEET_QUOTED_BY;
extern const kvr::GraphID TWEET_LOCATION;
extern const kvr::GraphID TWEET_REPLIED_BY;
}  // namespace GraphId

namespace AttributeId {
extern const kvr::string_lowercase MESSAGE;
extern const kvr::string_lowercase NUMBER_FOLLOWERS;
extern const kvr::string_lowercase IS_RETWEET;
extern const kvr::string_lowercase RETWEET_COUNT;
extern const kvr::string_lowercase IS_VERIFIED;
extern const kvr::string_lowercase IS_NEWS_AGENCY;
extern const kvr::string_lowercase LOCATION;
extern const kvr::string_lowercase DATE;
extern const kvr::string_lowercase HAS_URL;
extern const kvr::string_lowercase IS_GEOTAGGED;
extern const kvr::string_lowercase LANGUAGE;
}  // namespace AttributeId

// Properties of the network itself.
namespace MetaDataAttributeId {
// Same type as the AttributeId keys, so the compiler cannot catch a network property key passed
// where a node attribute key is meant.
extern const kvr::string_lowercase IMPORT_FILES;
extern const kvr::string_lowercase IMPORT_FILE_FORMAT;
extern const kvr::string_lowercase IMPORT_FIRST_TWEET_DATE;
extern const kvr::string_lowercase IMPORT_LAST_TWEET_DATE;
extern const kvr::string_lowercase IMPORT_AGGREGATION_PERIOD;
// A separate object from IMPORT_FIRST_TWEET_DATE; mixing up the two still compiles.
extern const kvr::string_lowercase FIRST_TWEET_DATE;
extern const kvr::string_lowercase LAST_TWEET_DATE;
}  // namespace MetaDataAttributeId

namespace DerivedGraphId {
// Same type as the GraphId entries; only the namespace tells the two groups apart.
extern const kvr::GraphID AL_SENDER_LOCATION;
extern const kvr::GraphID AA_RETWEETED_BY;
extern const kvr::GraphID AA_QUOTED_BY;
extern const kvr::GraphID AA_MENTIONED_BY;
extern const kvr::GraphID AA_RECIPROCAL;
extern const kvr::GraphID AA_REPLIED_BY;
extern const kvr::GraphID AA_ALL_COMMUNICATION;
extern const kvr::GraphID TT_ALL_COMMUNICATION;
extern const kvr::GraphID AA_COMMON_HASHTAG;
extern const kvr::GraphID AA_COMMON_WORD;
extern const kvr::GraphID AK_AGENT_HASHTAG;
extern const kvr::GraphID AK_AGENT_WORD;
extern const kvr::GraphID AK_AGENT_URL;
extern const kvr::GraphID HASHTAG_CO_OCCURRENCE;
extern const kvr::GraphID WORD_CO_OCCURRENCE;
extern const kvr::GraphID HASHTAG_LOCATION;
extern const kvr::GraphID WORD_LOCATION;
}  // namespace DerivedGraphId

}  // namespace twitter
}  // namespace reports
}  // namespace velk
