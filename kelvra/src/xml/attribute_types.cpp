/*
 * Translates attribute types and combine methods between their names in text and their enum
 * values, and checks that attributes sharing a name agree in type and in being single valued.
 * Parsing goes through two name tables, while printing uses switches of its own, so a new enum
 * value needs an entry in both places. equalsOrAddIdentity builds on the throwing comparison to
 * keep one agreed definition per attribute in a collection.
 */
#include "kelvra/xml/attribute_types.h"

#include <utility>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"

namespace kvr {
namespace xml {

namespace {

// Several names may lead to one type, such as double and int to NUMBER.
struct TypeName {
    const char* name;
    AttributeType type;
};

// Tried top to bottom; the first name of each type is the printed one.
constexpr TypeName TYPE_NAMES[] = {
    {"text", AttributeType::TEXT},
    {"string", AttributeType::TEXT},
    {"categoryText", AttributeType::CATEGORY_TEXT},
    {"category_text", AttributeType::CATEGORY_TEXT},
    {"categoryNumber", AttributeType::CATEGORY_NUMBER},
    {"category_number", AttributeType::CATEGORY_NUMBER},
    {"number", AttributeType::NUMBER},
    {"double", AttributeType::NUMBER},
    {"float", AttributeType::NUMBER},
    {"coordinate", AttributeType::NUMBER},
    {"integer", AttributeType::NUMBER},
    {"int", AttributeType::NUMBER},
    {"date", AttributeType::DATE},
    {"uri", AttributeType::URI},
};

// These names have to be written in lower case: the parser lowers its input and then compares
// exactly, so an entry with a capital letter would never match.
struct MethodName {
    const char* name;
    EAttributeCombineMethod method;
};

constexpr MethodName METHOD_NAMES[] = {
    {"sum", EAttributeCombineMethod::sum},         {"minimum", EAttributeCombineMethod::min},
    {"min", EAttributeCombineMethod::min},         {"maximum", EAttributeCombineMethod::max},
    {"max", EAttributeCombineMethod::max},         {"average", EAttributeCombineMethod::average},
    {"avg", EAttributeCombineMethod::average},     {"replace", EAttributeCombineMethod::replace},
    {"all", EAttributeCombineMethod::keepAll},     {"first", EAttributeCombineMethod::keepFirst},
};

const char* boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

AttributeType parseAttributeType(const std::string& name)
{
    // The comparison ignores case on both sides, which is why this table may hold mixed-case names
    // such as categoryText.
    for (const TypeName& entry : TYPE_NAMES)
        if (kvr::util::equalsNoCase(name, entry.name)) return entry.type;
    // An unlisted name is no error here, unlike in parseAttributeCombineMethod; callers have to
    // deal with UNKNOWN themselves.
    return AttributeType::UNKNOWN;
}

std::string getAttributeTypeString(const AttributeType& type)
{
    switch (type) {
    case AttributeType::TEXT: return "text";
    case AttributeType::CATEGORY_TEXT: return "categoryText";
    case AttributeType::CATEGORY_NUMBER: return "categoryNumber";
    case AttributeType::NUMBER: return "number";
    case AttributeType::DATE: return "date";
    // The capitals differ from the table's entry, but parsing ignores case, so the printed name
    // reads back as URI.
    case AttributeType::URI: return "URI";
    default: return "unknown";
    }
}

EAttributeCombineMethod parseAttributeCombineMethod(const std::string& name)
{
    const std::string lower = kvr::util::toLower(name);
    for (const MethodName& entry : METHOD_NAMES)
        if (lower == entry.name) return entry.method;
    // The message shows the name as it was passed in, not the lowered copy.
    throw kvr_exception("Unrecognized attribute combine method: " + name);
}

std::string getAttributeCombineString(const EAttributeCombineMethod& method)
{
    switch (method) {
    case EAttributeCombineMethod::replace: return "replace";
    case EAttributeCombineMethod::keepAll: return "keepAll";
    case EAttributeCombineMethod::keepFirst: return "keepFirst";
    case EAttributeCombineMethod::sum: return "sum";
    case EAttributeCombineMethod::max: return "max";
    case EAttributeCombineMethod::min: return "min";
    case EAttributeCombineMethod::average: return "average";
    }
    // Reached only by a value outside the listed enumerators. With no default label, a compiler
    // can warn when a new enumerator has no case.
    return std::string();
}

int equalAttributeIdentity(const AttributeInfo& a, const AttributeInfo& b)
{
    // 0 means equal, so the result must not be read as a truth value. This test comes first:
    // attributes that differ in both respects give 2, not 1. Names are not compared.
    if (a.singleValued != b.singleValued) return 2;
    if (a.type != b.type) return 1;
    return 0;
}

void equalAttributeIdentityException(const AttributeInfo& first, const AttributeInfo& then)
{
    // Different names mean the caller paired the wrong attributes, which is reported before any
    // property is compared. Case does not count.
    if (kvr::util::compareNoCase(first.name, then.name) != 0)
        throw kvr_exception("Attribute identity cannot be compared because the attributes have different IDs.");
    // Same order of tests as in equalAttributeIdentity, so when both properties differ only
    // singleValued is reported.
    if (first.singleValued != then.singleValued)
        throw kvr_exception("Attribute " + static_cast<const std::string&>(first.name) + " first has singleValued = " +
                            boolText(first.singleValued) + ", but then singleValued = " + boolText(then.singleValued));
    if (first.type != then.type)
        throw kvr_exception("Attribute " + static_cast<const std::string&>(first.name) +
                            " first has type = " + getAttributeTypeString(first.type) +
                            ", but then type = " + getAttributeTypeString(then.type));
}

CAttributeCollectionT<CAttribute>::iterator equalsOrAddIdentity(const CAttribute& attribute,
                                                               CAttributeCollectionT<CAttribute>& identities)
{
    CAttributeCollectionT<CAttribute>::iterator found;
    if (identities.get(attribute.name, found)) {
        // The stored definition goes first, so the message names it as the earlier one and the new
        // attribute as the later. On a conflict this throws and the collection stays as it was.
        equalAttributeIdentityException(*found, attribute);
        return found;
    }
    return identities.add(attribute);
}

}  // namespace xml
}  // namespace kvr
