// The network node as edge sets, writers and statistics see it, and its
// implementation for one concept (a text entry). Origins and documents have
// node classes of their own with the network builder.
#ifndef TESSARIN_TS_NODE_H
#define TESSARIN_TS_NODE_H

#include <map>

#include "tessarin/common/ts_base.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Attribute;
class TS_TextEntry;
class TS_ThesaurusEntry;

class TS_Node : public TS_Base {
public:
    using AttributeMap = std::map<TS_ThesaurusFields::TS_ThesaurusField, TS_Attribute*>;

    ~TS_Node() override = default;

    virtual const TS_UString& NodeId() const = 0;
    virtual const TS_UString& NodeIdLC() const = 0;
    virtual double SentimentScore() const = 0;
    virtual double Uncertainty() const = 0;
    virtual TS_UString NodeTypeString() const = 0;
    virtual bool HasValidAttributes() const = 0;
    // The node's attribute values, or null.
    virtual const AttributeMap* Attributes() const = 0;
    virtual const TS_Ontology& Ontology() const = 0;
    virtual bool UTEntry() const = 0;
    virtual bool DTEntry() const = 0;
    // The thesaurus entry behind the node, or null.
    virtual const TS_ThesaurusEntry* ThesaurusEntry() const = 0;
    virtual unsigned int Frequency() const { return 1; }

    // Same identifier (exact, case-sensitive) and the same node class.
    bool operator==(const TS_Node& other) const;
    bool operator!=(const TS_Node& other) const { return !(*this == other); }
};

// The node of one concept; every answer is read from the entry, which the
// node does not own.
class TS_TextEntryNode : public TS_Node {
public:
    explicit TS_TextEntryNode(const TS_TextEntry& entry) : _entry(&entry) {}
    ~TS_TextEntryNode() override = default;

    const TS_UString& NodeId() const override;
    const TS_UString& NodeIdLC() const override;
    double SentimentScore() const override;
    double Uncertainty() const override;
    TS_UString NodeTypeString() const override;
    bool HasValidAttributes() const override;
    const AttributeMap* Attributes() const override;
    const TS_Ontology& Ontology() const override;
    bool UTEntry() const override;
    bool DTEntry() const override;
    const TS_ThesaurusEntry* ThesaurusEntry() const override;

    const TS_TextEntry& Entry() const { return *_entry; }

private:
    const TS_TextEntry* _entry;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_NODE_H
