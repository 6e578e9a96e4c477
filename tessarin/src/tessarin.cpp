/*
 * Fills the attribute registry from a fixed table: each row ties a thesaurus field to a type, a
 * name and a list of values. The rows go one by one to CreateAttributeProfile, which makes them
 * available to TS_AttributeProfile::Profile. This has to run before attributes are loaded, because
 * looking up a field with no profile throws.
 */
#include "tessarin/tessarin.h"

#include <vector>

#include "tessarin/ts_attribute.h"
#include "tessarin/ts_unicode_constants.h"

namespace halvorn {

void Tessarin::InitializeAttributeProfiles() {
    using F = TS_ThesaurusFields;
    using P = TS_AttributeProfile;
    // An empty list: the rows that use it register no valid values of their own.
    const std::vector<TS_UString> any;
    struct Row {
        P::TS_ATTRIBUTE_TYPE type;
        const char* name;
        F::TS_ThesaurusField field;
        std::vector<TS_UString> values;
    };
    const std::vector<Row> rows = {
        {P::TEXT, "type", F::TF_NODE_TYPE, {g_uc_node_type_generic, g_uc_node_type_specific}},
        {P::TEXT, "category", F::TF_CATEGORY, any},
        {P::TEXT, "country", F::TF_COUNTRY, any},
        {P::TEXT, "first_name", F::TF_FIRST_NAME, any},
        {P::TEXT, "last_name", F::TF_LAST_NAME, any},
        {P::TEXT, "gender", F::TF_GENDER, any},
        {P::TEXT, "honorific", F::TF_HONORIFIC, any},
        {P::TEXT, "verified", F::TF_VERIFIED, {"", "1", "2", "3", "4", "5", "6"}},
        {P::TEXT, "language", F::TF_LANGUAGE, any},
        {P::TEXT, "acronym", F::TF_ACRONYM, {"yes", "no", "true", "false"}},
        {P::TEXT, "valence", F::TF_VALENCE, {"positive", "negative", "unknown", "uncertain", "neutral"}},
        {P::NUMERIC, "evaluation", F::TF_EVALUATION, any},
        {P::NUMERIC, "potency", F::TF_POTENCY, any},
        {P::NUMERIC, "activity", F::TF_ACTIVITY, any},
        {P::NUMERIC, "affect mean", F::TF_AFFECT_MEAN, any},
        {P::TEXT, "suffix", F::TF_SUFFIX, any},
        {P::TEXT, "political role", F::TF_POLITICAL_ROLE, any},
        {P::TEXT, "military role", F::TF_MILITARY_ROLE, any},
        {P::TEXT, "religious role", F::TF_RELIGIOUS_ROLE, any},
    };
    // A field should have one row, and this should run once: the registry keeps the first profile
    // entered for a field, so a later one would not replace it.
    for (const Row& row : rows) P::CreateAttributeProfile(row.type, TS_UString(row.name), row.field, row.values);
}

}  // namespace halvorn
