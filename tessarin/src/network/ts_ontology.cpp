/*
 * Treats an ontology as a class plus an optional id, which it converts to and from text, compares
 * and hashes. Where no id is set, ID() gives the class name instead; equality and the hash both
 * build on that, so they must be changed together. Write and Load are counterparts over two
 * fields, the class name and an id that may be empty.
 */
#include "tessarin/network/ts_ontology.h"

#include <string>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

// A name that matches nothing throws; UNKNOWN is returned for its own name, not as a fallback.
TS_Ontology::Ontology_e TS_Ontology::Ontology(const TS_UString& name) {
    if (name.length() == 0)
        throw TS_Exception(__LINE__, __FILE__, "Ontology string is empty and therefore invalid\n");
    TS_UString text(name);
    text.trim();
    text.toLower();
    // Tried in this order; only whole, exact names are accepted.
    if (text == g_ont_agent) return AGENT;
    if (text == g_ont_location) return LOCATION;
    if (text == g_ont_event) return EVENT;
    if (text == g_ont_organization) return ORGANIZATION;
    if (text == g_ont_knowledge) return KNOWLEDGE;
    if (text == g_ont_task) return TASK;
    if (text == g_ont_resource) return RESOURCE;
    if (text == g_ont_belief) return BELIEF;
    if (text == g_ont_unknown) return UNKNOWN;
    HV_LogLine() << text << " is not a valid ontology" << std::endl;
    const std::string utf8 = text;
    throw TS_Exception(__LINE__, __FILE__, "%s is not a valid ontology\n", utf8.c_str());
}

TS_UString TS_Ontology::ToString(const TS_Ontology& ontology) {
    switch (ontology._ontology) {
        case AGENT: return g_ont_agent;
        case ORGANIZATION: return g_ont_organization;
        case LOCATION: return g_ont_location;
        case EVENT: return g_ont_event;
        case TASK: return g_ont_task;
        case RESOURCE: return g_ont_resource;
        case BELIEF: return g_ont_belief;
        case KNOWLEDGE: return g_ont_knowledge;
        case UNKNOWN: return g_ont_unknown;
    }
    throw TS_Exception(__LINE__, __FILE__, "Invalid ontology enum!!!\n");
}

TS_UString TS_Ontology::ID() const {
    return _id ? *_id : ToString(*this);
}

// Two ontologies without ids count as equal here whatever their classes, so this is no full
// comparison by itself; operator== tests the class first.
bool TS_Ontology::IDEqual(const TS_Ontology& other) const {
    if (!_id && !other._id) return true;
    return ID() == other.ID();
}

bool TS_Ontology::operator==(const TS_Ontology& other) const {
    return _ontology == other._ontology && IDEqual(other);
}

bool TS_Ontology::operator<(const TS_Ontology& other) const {
    if (_ontology != other._ontology) return _ontology < other._ontology;
    return other.ID().compare(ID()) < 0;
}

void TS_Ontology::Write(TS_UString& line) const {
    line.append(ToString(*this));
    line.append(char16_t(u'\t'));
    if (_id) line.append(*_id);
}

void TS_Ontology::Load(const std::vector<TS_UString*>& tokens, unsigned int& pos) {
    // The first test keeps the unsigned subtraction from wrapping: with 5 tokens, pos 4 leaves 1
    // and is refused, while pos 6 would otherwise give a huge count.
    if (pos >= tokens.size() || tokens.size() - pos < 2)
        throw TS_Exception(__LINE__, __FILE__, "Not enough values %u for ontology load",
                           static_cast<unsigned>(tokens.size()));
    // Parse before changing anything, so a failure leaves the ontology as it was.
    const Ontology_e ontology = Ontology(*tokens[pos]);
    const TS_UString& id = *tokens[pos + 1];
    _ontology = ontology;
    if (id.isEmpty())
        _id.reset();
    else
        _id = id;
    pos += 2;
}

// Hashes ID() rather than _id, because an ontology without an id equals one of the same class
// whose id spells the class name, and equal values must hash alike.
std::size_t TS_OntologyHash::operator()(const TS_Ontology& ontology) const {
    constexpr std::uint64_t kOffset = 0xcbf29ce484222325ull;
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    const std::uint64_t c = static_cast<std::uint64_t>(ontology.Type());
    const std::uint64_t u = TS_UStringHash()(ontology.ID());
    return static_cast<std::size_t>((((kOffset ^ c) * kPrime) ^ u) * kPrime);
}

}  // namespace halvorn
