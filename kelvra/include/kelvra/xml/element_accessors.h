#pragma once
// Readers of TinyXML elements with one convention for missing items: with
// `required` true a missing item throws a kvr_exception naming the element
// and the item; with `required` false the result is null or the empty text.
// Names are matched exactly, as TinyXML matches them.

#include <string>

class TiXmlElement;

namespace kvr {
namespace xml {

// The first child element with that name. A null parent throws "NULL parent
// input param"; a missing child with `required` throws "<parent> has no
// <name> child".
const TiXmlElement* FirstChildElement(const TiXmlElement* parent, const std::string& name, bool required);

// The first child element with that name whose attribute has exactly that
// value; with `required`, none throws "<parent> has no <name> child with
// attribute '<attribute>'=<value>".
const TiXmlElement* FirstChildByAttribute(const TiXmlElement* parent, const std::string& name,
                                          const std::string& attribute, const std::string& value,
                                          bool required);

// `Text` of the first child element with that name; empty when missing.
std::string FirstChildValue(const TiXmlElement* parent, const std::string& name, bool required);

// The value of the element's first child node (text, element name or comment
// content); empty without children. A null element throws "NULL elem input
// param" (as every function below).
std::string Text(const TiXmlElement* element);

// The attribute's value; an absent one with `required` throws "<element> has
// no attribute: <name>". A present empty value is no error.
std::string Attribute(const TiXmlElement* element, const std::string& name, bool required);
// `Attribute`, lower-cased.
std::string AttributeLC(const TiXmlElement* element, const std::string& name, bool required);

// The attribute when non-empty, else the text of the first child element of
// that name; with `required`, both empty throws "<element> has no attribute or
// child: <name>".
std::string AttributeOrChildValue(const TiXmlElement* element, const std::string& name, bool required);

// Stores the attribute's yes/no reading in `out` (false when absent).
void BinaryAttribute(const TiXmlElement* element, const std::string& name, bool& out);
// The attribute's yes/no reading, or `defaultValue` when absent or empty.
bool getBinaryAttribute(const TiXmlElement* element, const std::string& name, bool defaultValue);

// The mandatory attribute read with kvr::util::toDouble (never a parse error).
double NumberAttribute(const TiXmlElement* element, const std::string& name);

}  // namespace xml
}  // namespace kvr
