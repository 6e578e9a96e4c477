#include "tessarin/thesauri/ts_thesaurus_entry.h"

#include "hv_utils/hv_file.h"
#include "tessarin/thesauri/ts_proper_name_concatenation.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

TS_ConceptFrom::TS_ConceptFrom(const TS_UString& text) { _elements.push_back(TS_ElementFactory::CreateElement(text)); }

TS_ConceptFrom::TS_ConceptFrom(const TS_ConceptFrom& other) : TS_Base() {
    for (const TS_Element* e : other._elements) _elements.push_back(TS_ElementFactory::CreateElement(e->Text()));
}

TS_ConceptFrom::TS_ConceptFrom(const std::vector<TS_Element*>& elements) {
    for (const TS_Element* e : elements) _elements.push_back(TS_ElementFactory::CreateElement(e->Text()));
}

TS_ConceptFrom::~TS_ConceptFrom() { TS_Element::FreePtrVec(_elements); }

TS_UString TS_ConceptFrom::ConceptString() const {
    TS_UString text;
    for (const TS_Element* e : _elements) text += e->Text();
    return text;
}

bool TS_ThesaurusEntry::Match(const std::vector<TS_TextEntry*>& entries, unsigned position) const {
    if (!CanMatch(entries, position)) return false;
    return Match(entries, position, TS_Settings::_enable_case_sensitive_thesaurus);
}

bool TS_ThesaurusEntry::MatchAcronym(const std::vector<TS_TextEntry*>& entries, unsigned position) const {
    return CanMatch(entries, position) && Acronym() && Match(entries, position, true);
}

bool TS_ThesaurusEntry::CanMatch(const std::vector<TS_TextEntry*>& entries, unsigned position) const {
    if (position > entries.size()) return false;
    return entries.size() - position >= ConceptFrom().Elements().size();
}

bool TS_ThesaurusEntry::Match(const std::vector<TS_TextEntry*>& entries, unsigned position,
                              bool caseSensitive) const {
    const std::vector<TS_Element*>& tokens = ConceptFrom().Elements();
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (!Match(*entries.at(position + k), *tokens.at(k), caseSensitive)) return false;
    return true;
}

bool TS_ThesaurusEntry::Match(const TS_TextEntry& entry, const TS_Element& element, bool caseSensitive) const {
    const TS_Element& text = *entry.Element();
    if (caseSensitive) return text.Text() == element.Text();
    return text.LCText() == element.LCText();
}

TS_ThesaurusEntryA::TS_ThesaurusEntryA(TS_ThesaurusType type, bool replaceDelete)
    : _type(type), _replace_delete(replaceDelete) {}

TS_ThesaurusEntryA::TS_ThesaurusEntryA(const TS_ConceptFrom& conceptFrom, const TS_ConceptTo& conceptTo,
                                       const TS_UString& ontologyName, const TS_UString& nodeTypeName,
                                       TS_ThesaurusType type, bool replaceDelete)
    : _concept_from(conceptFrom),
      _concept_to(conceptTo),
      _ontology(TS_Ontology::Ontology(ontologyName)),
      _node_type(TS_NodeType::NodeType(nodeTypeName)),
      _type(type),
      _replace_delete(replaceDelete) {}

TS_ThesaurusEntryA::TS_ThesaurusEntryA(const TS_ConceptFrom& conceptFrom, const TS_ConceptTo& conceptTo,
                                       const TS_UString& ontologyName, const TS_UString& ontologyId,
                                       const TS_UString& nodeTypeName, TS_ThesaurusType type, bool replaceDelete)
    : _concept_from(conceptFrom),
      _concept_to(conceptTo),
      _ontology(TS_Ontology::Ontology(ontologyName), ontologyId),
      _node_type(TS_NodeType::NodeType(nodeTypeName)),
      _type(type),
      _replace_delete(replaceDelete) {}

HV_String TS_ThesaurusEntryA::FileName() const {
    if (_file == nullptr) return HV_String("N/A");
    return _file->FileName();
}

void TS_ThesaurusEntryA::AddAttribute(const TS_ThesaurusFields::TS_ThesaurusField& field, TS_UString value) {
    _attributes.SetAttribute(field, value);
}

bool TS_ProperNameThesaurusEntry::Match(const std::vector<TS_TextEntry*>& entries, unsigned position,
                                        bool /*caseSensitive*/) const {
    const std::vector<TS_Element*>& tokens = ConceptFrom().Elements();
    if (tokens.empty()) return true;
    const std::size_t last = tokens.size() - 1;
    for (std::size_t k = 0; k < last; ++k)
        if (!TS_ThesaurusEntry::Match(*entries.at(position + k), *tokens.at(k), false)) return false;
    const TS_TextEntry& entry = *entries.at(position + last);
    if (TS_ProperNameConcatenation::Initialized()) return Match(entry, *tokens.at(last), false);
    return TS_ThesaurusEntry::Match(entry, *tokens.at(last), false);
}

bool TS_ProperNameThesaurusEntry::Match(const TS_TextEntry& entry, const TS_Element& element,
                                        bool /*caseSensitive*/) const {
    const TS_UString& t = entry.Element()->LCText();
    const TS_UString& e = element.LCText();
    if (t == e) return true;
    if (e.length() >= t.length()) return false;
    if (!t.startsWith(e)) return false;
    return TS_ProperNameConcatenation::Find(TS_UString(t.tempSubString(e.length())));
}

TS_AgentGeneralizationThesaurusEntry::TS_AgentGeneralizationThesaurusEntry(
    const TS_ConceptFrom& conceptFrom, const TS_ConceptTo& conceptTo, const TS_UString& ontologyName,
    const TS_UString& nodeTypeName, TS_ThesaurusType type, bool replaceDelete, TS_GeneralizedAgentType agentType)
    : TS_ThesaurusEntryA(conceptFrom, conceptTo, ontologyName, nodeTypeName, type, replaceDelete),
      _agent_type(agentType) {}

TS_AgentGeneralizationThesaurusEntry::TS_AgentGeneralizationThesaurusEntry(const TS_TextEntry& entry)
    : TS_ThesaurusEntryA(TS_ConceptFrom(entry.Element()->Text()), TS_ConceptTo(entry.Element()->Text()),
                         g_ont_agent, g_uc_node_type_specific, TS_AGENT_GENERALIZATION_THESAURUS, false) {}

bool TS_ThesaurusEntryPtrCFLengthSort(const TS_ThesaurusEntry* a, const TS_ThesaurusEntry* b) {
    const std::size_t na = a->ConceptFrom().Elements().size();
    const std::size_t nb = b->ConceptFrom().Elements().size();
    if (na == nb) return a->Ontology().Type() < b->Ontology().Type();
    return na > nb;
}

}  // namespace halvorn

namespace halvorn {

TS_RXThesaurusEntry::TS_RXThesaurusEntry(const std::vector<TS_Element*>& elements, const TS_UString& conceptTo,
                                         TS_ThesaurusEntry& parent)
    : TS_ThesaurusEntryCF(parent, TS_Language::TL_ENGLISH), _concept_to(conceptTo) {
    TS_Element::CopyElementVector(ConceptFrom().Elements(), elements);
}

bool TS_EmoticonThesaurusEntry::Match(const TS_TextEntry& entry, const TS_Element& element, bool) const {
    return entry.Element()->OriginalText() == element.OriginalText();
}

}  // namespace halvorn
