#pragma once
// Attribute types and combine methods by name, and the checks that keep one
// identity (name, type, single-valued flag) per attribute name. Used by the
// DyNetML reader and writer, the attribute validator and the network union.

#include <string>

#include "kelvra/model/attribute.h"

namespace kvr {
namespace xml {

// How two values of one attribute are combined (see ValidateDynetmlAttributes).
enum class EAttributeCombineMethod : int {
    replace = 0,
    keepAll = 1,
    keepFirst = 2,
    sum = 3,
    max = 4,
    min = 5,
    average = 6
};

// Whole-text match ignoring ASCII case against the accepted names of each
// type; any other text, the empty one included, gives AttributeType::UNKNOWN.
AttributeType parseAttributeType(const std::string& name);

// "text", "categoryText", "categoryNumber", "number", "date", "URI"; "unknown"
// for UNKNOWN and for any value outside the enumeration.
std::string getAttributeTypeString(const AttributeType& type);

// Accepts (after lower-casing) "sum", "minimum", "min", "maximum", "max",
// "average", "avg", "replace", "all", "first". Throws
// "Unrecognized attribute combine method: <name as given>" otherwise; blanks
// are not trimmed.
EAttributeCombineMethod parseAttributeCombineMethod(const std::string& name);

// The printed name ("replace", "keepAll", "keepFirst", "sum", "max", "min",
// "average"); the empty text for a value outside the enumeration. Note that
// "keepAll" and "keepFirst" do not parse back.
std::string getAttributeCombineString(const EAttributeCombineMethod& method);

// 2 when the single-valued flags differ, else 1 when the types differ, else 0.
// Names are not compared.
int equalAttributeIdentity(const AttributeInfo& a, const AttributeInfo& b);

// Returns when `first` (the identity seen first) and `then` (the one met
// later) agree; throws otherwise, reporting names, then the single-valued
// flag, then the type.
void equalAttributeIdentityException(const AttributeInfo& first, const AttributeInfo& then);

// Makes sure `identities` holds an identity for the attribute's name equal to
// the attribute's identity: returns the entry found (after checking it, which
// may throw before anything changes) or the entry just added, value included.
CAttributeCollectionT<CAttribute>::iterator equalsOrAddIdentity(const CAttribute& attribute,
                                                               CAttributeCollectionT<CAttribute>& identities);

}  // namespace xml
}  // namespace kvr
