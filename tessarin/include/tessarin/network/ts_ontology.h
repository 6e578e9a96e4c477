// The node class of a concept, origin or document (agent, organization, ...)
// with an optional id that names a node set of that class more precisely.
// Having no id and having an empty id are different states.
#ifndef TESSARIN_TS_ONTOLOGY_H
#define TESSARIN_TS_ONTOLOGY_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tessarin/common/ts_base.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Ontology : public TS_Base {
public:
    enum Ontology_e : std::uint32_t {
        AGENT = 0,
        ORGANIZATION = 1,
        LOCATION = 2,
        EVENT = 3,
        TASK = 4,
        RESOURCE = 5,
        BELIEF = 6,
        KNOWLEDGE = 7,
        UNKNOWN = 8
    };

    TS_Ontology() = default;
    explicit TS_Ontology(Ontology_e ontology) : _ontology(ontology) {}
    TS_Ontology(Ontology_e ontology, const TS_UString& id) : _ontology(ontology), _id(id) {}
    TS_Ontology(const TS_Ontology& other) = default;
    TS_Ontology& operator=(const TS_Ontology& other) = default;
    ~TS_Ontology() override = default;

    // The class named by `name` (trimmed, lower-cased, whole match); throws
    // TS_Exception for an empty or unknown name.
    static Ontology_e Ontology(const TS_UString& name);
    // The class name; throws for a value outside 0 to 8.
    static TS_UString ToString(const TS_Ontology& ontology);

    Ontology_e Type() const { return _ontology; }
    bool HasID() const { return _id.has_value(); }
    // The id (possibly empty) when there is one, else the class name.
    TS_UString ID() const;
    void SetID(const TS_UString& id) { _id = id; }

    // Both without id, or equal ID() texts.
    bool IDEqual(const TS_Ontology& other) const;
    bool operator==(const TS_Ontology& other) const;
    bool operator!=(const TS_Ontology& other) const { return !(*this == other); }
    // By class value; within a class, ids in descending code-unit order.
    bool operator<(const TS_Ontology& other) const;

    // Appends the class name, a tab and the id (if any).
    void Write(TS_UString& line) const;
    // Reads class and id from tokens[pos], tokens[pos + 1] (an empty token
    // gives no id) and advances pos by 2.
    void Load(const std::vector<TS_UString*>& tokens, unsigned int& pos);

private:
    Ontology_e _ontology = UNKNOWN;
    std::optional<TS_UString> _id;
};

struct TS_OntologyHash {
    std::size_t operator()(const TS_Ontology& ontology) const;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_ONTOLOGY_H
