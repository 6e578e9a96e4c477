#pragma once
// Node attributes that the social-media reports derive and store on the node
// sets of an imported social-media network (see data_schema_twitter.h for the
// node sets, graphs and attributes of the import itself).

#include "kelvra/data_schema_twitter.h"
#include "kelvra/model/attribute.h"

namespace velk {
namespace reports {
namespace twitter {
namespace DerivedAttributeId {
extern const velk::DerivedAttributeInfo SENDER_TWEET_COUNT;   // on Agent: "TWEET_COUNT"
extern const velk::DerivedAttributeInfo HASHTAG_USAGE_COUNT;  // on Hashtag: "USAGE_COUNT"
extern const velk::DerivedAttributeInfo URL_USAGE_COUNT;      // on Url: "USAGE_COUNT"
}  // namespace DerivedAttributeId
}  // namespace twitter
}  // namespace reports
}  // namespace velk
