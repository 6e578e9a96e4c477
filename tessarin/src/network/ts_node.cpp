/*
 * Nodes are compared by their text and ontology, and a text-entry node answers each question by
 * passing it on to the entry it holds.
 */
#include "tessarin/network/ts_node.h"

#include "tessarin/language/ts_element.h"
#include "tessarin/language/ts_text_entry.h"

namespace halvorn {

bool TS_Node::operator==(const TS_Node& other) const {
    // UnicodeString equality: same length and the same code units.
    return NodeId() == other.NodeId() && Ontology() == other.Ontology();
}

// The reference leads into the entry's element, so it must not be used once that element is gone.
const TS_UString& TS_TextEntryNode::NodeId() const { return _entry->Element()->Text(); }
const TS_UString& TS_TextEntryNode::NodeIdLC() const { return _entry->Element()->LCText(); }
double TS_TextEntryNode::SentimentScore() const { return _entry->SentimentScore(nullptr); }
double TS_TextEntryNode::Uncertainty() const { return _entry->Uncertainty(nullptr); }
TS_UString TS_TextEntryNode::NodeTypeString() const { return _entry->NodeTypeString(); }
bool TS_TextEntryNode::HasValidAttributes() const { return _entry->HasValidAttributes(); }
const TS_Node::AttributeMap* TS_TextEntryNode::Attributes() const { return _entry->Attributes(); }
const TS_Ontology& TS_TextEntryNode::Ontology() const { return _entry->Ontology(); }

// Tests the universal flag alone, whereas the truth table groups it with the modulator, connector,
// emoticon and emoji ones.
bool TS_TextEntryNode::UTEntry() const {
    return _entry->HasFlag(TS_TextEntry::UniversalReplacedFlag);
}

bool TS_TextEntryNode::DTEntry() const {
    return _entry->HasFlag(TS_TextEntry::DomainReplacedFlag);
}

const TS_ThesaurusEntry* TS_TextEntryNode::ThesaurusEntry() const {
    return _entry->ThesaurusEntry();
}

}  // namespace halvorn
