/*
 * Reads children, text and attributes from TinyXML elements with one set of rules for missing
 * data. A null element throws, and a missing item throws if it is required and otherwise yields
 * null, an empty string or a given default. The typed readers at the end build on Attribute, so
 * they share its checks. Returned element pointers still belong to the document and are valid only
 * while it keeps them.
 */
#include "kelvra/xml/element_accessors.h"

#include <tinyxml.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/yes_no_words.h"

namespace kvr {
namespace xml {

namespace {

void checkParent(const TiXmlElement* parent)
{
    if (parent == nullptr) throw kvr_exception("NULL parent input param");
}

void checkElement(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elem input param");
}

}  // namespace

const TiXmlElement* FirstChildElement(const TiXmlElement* parent, const std::string& name, bool required)
{
    checkParent(parent);
    const TiXmlElement* child = parent->FirstChildElement(name);
    if (child == nullptr && required)
        throw kvr_exception("<" + parent->ValueStr() + "> has no <" + name + "> child");
    return child;
}

const TiXmlElement* FirstChildByAttribute(const TiXmlElement* parent, const std::string& name,
                                          const std::string& attribute, const std::string& value,
                                          bool required)
{
    checkParent(parent);
    // Passing required on means that a parent with no child of this name throws here already; the
    // error after the loop is for children that exist but do not match.
    for (const TiXmlElement* child = FirstChildElement(parent, name, required); child != nullptr;
         child = child->NextSiblingElement(name)) {
        const std::string* found = child->Attribute(attribute);
        // The value must match exactly, including case, and a child without the attribute is
        // passed over.
        if (found != nullptr && *found == value) return child;
    }
    if (required)
        throw kvr_exception("<" + parent->ValueStr() + "> has no <" + name + "> child with attribute '" +
                            attribute + "'=" + value);
    return nullptr;
}

std::string FirstChildValue(const TiXmlElement* parent, const std::string& name, bool required)
{
    checkParent(parent);
    const TiXmlElement* child = FirstChildElement(parent, name, required);
    return child != nullptr ? Text(child) : std::string();
}

std::string Text(const TiXmlElement* element)
{
    checkElement(element);
    // Only the first child node counts: text x, then a nested element, then text y gives x. An
    // element without children gives an empty string.
    const TiXmlNode* first = element->FirstChild();
    return first != nullptr ? first->ValueStr() : std::string();
}

std::string Attribute(const TiXmlElement* element, const std::string& name, bool required)
{
    checkElement(element);
    const std::string* value = element->Attribute(name);
    // An attribute that is present but empty satisfies required.
    if (value != nullptr) return *value;
    if (required) throw kvr_exception("<" + element->ValueStr() + "> has no attribute: " + name);
    return std::string();
}

std::string AttributeLC(const TiXmlElement* element, const std::string& name, bool required)
{
    return kvr::util::toLower(Attribute(element, name, required));
}

std::string AttributeOrChildValue(const TiXmlElement* element, const std::string& name, bool required)
{
    std::string value = Attribute(element, name, false);
    // An empty attribute is treated like a missing one, so the child gets its turn. Both lookups
    // are optional, which leaves the error below to name both places.
    if (value.empty()) value = FirstChildValue(element, name, false);
    if (value.empty() && required)
        throw kvr_exception("<" + element->ValueStr() + "> has no attribute or child: " + name);
    return value;
}

void BinaryAttribute(const TiXmlElement* element, const std::string& name, bool& out)
{
    // A missing attribute is passed on as an empty string, and out is overwritten with the answer;
    // use getBinaryAttribute where a default is needed.
    out = getBinaryValue(Attribute(element, name, false));
}

bool getBinaryAttribute(const TiXmlElement* element, const std::string& name, bool defaultValue)
{
    const std::string value = AttributeLC(element, name, false);
    // The default covers a missing attribute and an empty one alike.
    return value.empty() ? defaultValue : getBinaryValue(value);
}

double NumberAttribute(const TiXmlElement* element, const std::string& name)
{
    return kvr::util::toDouble(Attribute(element, name, true));
}

}  // namespace xml
}  // namespace kvr
