#include "kelvra/model/data_schema_twitter_derived.h"

namespace velk {
namespace reports {
namespace twitter {
namespace DerivedAttributeId {

// Built from literal texts rather than from NodesetId::AGENT and its kin:
// those live in another translation unit and need not be initialised yet.
const velk::DerivedAttributeInfo SENDER_TWEET_COUNT(kvr::NodeSetID(kvr::NodeSetType("agent"), "Agent"),
                                                    "TWEET_COUNT", AttributeType::NUMBER, true);
const velk::DerivedAttributeInfo HASHTAG_USAGE_COUNT(kvr::NodeSetID(kvr::NodeSetType("knowledge"), "Hashtag"),
                                                     "USAGE_COUNT", AttributeType::NUMBER, true);
const velk::DerivedAttributeInfo URL_USAGE_COUNT(kvr::NodeSetID(kvr::NodeSetType("resource"), "Url"),
                                                 "USAGE_COUNT", AttributeType::NUMBER, true);

}  // namespace DerivedAttributeId
}  // namespace twitter
}  // namespace reports
}  // namespace velk
