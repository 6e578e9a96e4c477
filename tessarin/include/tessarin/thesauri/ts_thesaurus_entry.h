// Thesaurus entries: one row of a thesaurus (or one entry a thesaurus
// derives): the tokens searched for in a text, what replaces them and what
// the replaced concept carries into the networks.
#ifndef TESSARIN_TS_THESAURUS_ENTRY_H
#define TESSARIN_TS_THESAURUS_ENTRY_H

#include <cstdint>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/language/ts_language.h"
#include "tessarin/network/ts_node_type.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/thesauri/ts_thesaurus_attributes.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class HV_File;
class TS_TextEntry;

// The tokens of a phrase, owned, in order.
class TS_ConceptFrom : public TS_Base {
public:
    TS_ConceptFrom() = default;
    // Exactly one element made from the whole text (it is not split).
    explicit TS_ConceptFrom(const TS_UString& text);
    // One new element per source element, made from its current text.
    TS_ConceptFrom(const TS_ConceptFrom& other);
    explicit TS_ConceptFrom(const std::vector<TS_Element*>& elements);
    TS_ConceptFrom& operator=(const TS_ConceptFrom&) = delete;
    ~TS_ConceptFrom() override;

    std::vector<TS_Element*>& Elements() { return _elements; }
    const std::vector<TS_Element*>& Elements() const { return _elements; }
    // The element texts with nothing between them (blanks are elements).
    TS_UString ConceptString() const;

private:
    std::vector<TS_Element*> _elements;
};

// The replacement text of an entry. Elements that a replacement reaches keep
// a reference to this text, so it must stay where it is while they live.
class TS_ConceptTo : public TS_Base {
public:
    TS_ConceptTo() = default;
    explicit TS_ConceptTo(const TS_UString& text) : _text(text) {}
    ~TS_ConceptTo() override = default;

    const TS_UString& Text() const { return _text; }
    TS_UString& Text() { return _text; }

private:
    TS_UString _text;
};

// Abstract root of every entry kind.
class TS_ThesaurusEntry : public TS_Base {
public:
    ~TS_ThesaurusEntry() override = default;

    virtual const TS_ConceptFrom& ConceptFrom() const = 0;
    virtual const TS_ConceptTo& ConceptTo() const = 0;
    // Node class and id of the replaced concept.
    virtual const TS_Ontology& Ontology() const = 0;
    // "generic" or "specific".
    virtual TS_UString NodeTypeString() const = 0;
    virtual const TS_NodeType& NodeType() const = 0;
    virtual const TS_ThesaurusAttributes& Attributes() const = 0;
    // Kind of the owning thesaurus.
    virtual TS_ThesaurusType Type() const = 0;
    virtual double AffectMean() const = 0;
    virtual bool AffectMeanSet() const = 0;
    // "N/A" without a file.
    virtual HV_String FileName() const = 0;
    virtual bool Derived() const = 0;
    virtual void SetLanguage(const TS_Language::TS_Language_e& language) = 0;
    virtual bool Acronym() const = 0;
    // True when the entry marks its tokens for deletion instead of replacing them.
    virtual bool ReplaceDelete() const = 0;
    virtual bool IsDerivitive() const { return false; }
    // True when at least one attribute is stored.
    virtual bool HasValidAttributes() const = 0;
    // Whole match at `position` with the configured case rule.
    virtual bool Match(const std::vector<TS_TextEntry*>& entries, unsigned position) const;
    // Only acronym entries; always case-sensitive.
    virtual bool MatchAcronym(const std::vector<TS_TextEntry*>& entries, unsigned position) const;
    virtual TS_Language::TS_Language_e Language() const { return TS_Language::TL_ENGLISH; }

    virtual TS_ConceptFrom& ConceptFrom() = 0;
    virtual TS_ConceptTo& ConceptTo() = 0;
    virtual TS_Ontology& Ontology() = 0;
    virtual TS_NodeType& NodeType() = 0;
    virtual TS_ThesaurusAttributes& Attributes() = 0;
    // Setters of a derived entry write to the entry it derives from.
    virtual void SetType(TS_ThesaurusType type) = 0;
    virtual void SetAffectMean(double mean) = 0;
    virtual void SetFile(const HV_File* file) = 0;
    virtual void SetAcronym(bool acronym) = 0;
    virtual void SetReplaceDelete(bool replaceDelete) = 0;
    virtual void AddAttribute(const TS_ThesaurusFields::TS_ThesaurusField& field, TS_UString value) = 0;

    // Enough text entries from `position` on for every token.
    virtual bool CanMatch(const std::vector<TS_TextEntry*>& entries, unsigned position) const;
    // Token by token from `position`; an entry without tokens matches.
    virtual bool Match(const std::vector<TS_TextEntry*>& entries, unsigned position, bool caseSensitive) const;
    // One text entry against one token: current texts, or lower-case texts.
    virtual bool Match(const TS_TextEntry& entry, const TS_Element& element, bool caseSensitive) const;

protected:
    TS_ThesaurusEntry() = default;
    TS_ThesaurusEntry(const TS_ThesaurusEntry&) = default;
    TS_ThesaurusEntry& operator=(const TS_ThesaurusEntry&) = default;
};

// An entry that holds all its own data.
class TS_ThesaurusEntryA : public TS_ThesaurusEntry {
public:
    explicit TS_ThesaurusEntryA(TS_ThesaurusType type = TS_UNIVERSAL_THESAURUS, bool replaceDelete = false);
    // Node class and node type parsed from their names (both throw on a bad name).
    TS_ThesaurusEntryA(const TS_ConceptFrom& conceptFrom, const TS_ConceptTo& conceptTo,
                       const TS_UString& ontologyName, const TS_UString& nodeTypeName, TS_ThesaurusType type,
                       bool replaceDelete);
    TS_ThesaurusEntryA(const TS_ConceptFrom& conceptFrom, const TS_ConceptTo& conceptTo,
                       const TS_UString& ontologyName, const TS_UString& ontologyId,
                       const TS_UString& nodeTypeName, TS_ThesaurusType type, bool replaceDelete);
    ~TS_ThesaurusEntryA() override = default;

    const TS_ConceptFrom& ConceptFrom() const override { return _concept_from; }
    const TS_ConceptTo& ConceptTo() const override { return _concept_to; }
    const TS_Ontology& Ontology() const override { return _ontology; }
    TS_UString NodeTypeString() const override { return TS_NodeType::ToString(_node_type); }
    const TS_NodeType& NodeType() const override { return _node_type; }
    const TS_ThesaurusAttributes& Attributes() const override { return _attributes; }
    TS_ThesaurusType Type() const override { return _type; }
    double AffectMean() const override { return _affect_mean; }
    bool AffectMeanSet() const override { return _affect_mean_set; }
    HV_String FileName() const override;
    bool Derived() const override { return false; }
    void SetLanguage(const TS_Language::TS_Language_e& language) override { _language = language; }
    bool Acronym() const override { return _acronym; }
    bool ReplaceDelete() const override { return _replace_delete; }
    bool HasValidAttributes() const override { return !_attributes.Empty(); }
    TS_Language::TS_Language_e Language() const override { return _language; }

    TS_ConceptFrom& ConceptFrom() override { return _concept_from; }
    TS_ConceptTo& ConceptTo() override { return _concept_to; }
    TS_Ontology& Ontology() override { return _ontology; }
    TS_NodeType& NodeType() override { return _node_type; }
    TS_ThesaurusAttributes& Attributes() override { return _attributes; }
    void SetType(TS_ThesaurusType type) override { _type = type; }
    void SetAffectMean(double mean) override {
        _affect_mean = mean;
        _affect_mean_set = true;
    }
    void SetFile(const HV_File* file) override { _file = file; }
    void SetAcronym(bool acronym) override { _acronym = acronym; }
    void SetReplaceDelete(bool replaceDelete) override { _replace_delete = replaceDelete; }
    void AddAttribute(const TS_ThesaurusFields::TS_ThesaurusField& field, TS_UString value) override;

    const HV_File* File() const { return _file; }

private:
    TS_ConceptFrom _concept_from;
    TS_ConceptTo _concept_to;
    TS_Ontology _ontology;
    TS_NodeType _node_type;
    TS_ThesaurusAttributes _attributes;
    TS_ThesaurusType _type;
    double _affect_mean = 0.0;
    bool _affect_mean_set = false;
    const HV_File* _file = nullptr;
    TS_Language::TS_Language_e _language = TS_Language::TL_ENGLISH;
    bool _acronym = false;
    bool _replace_delete;
};

// A specific agent, organization, location or event: compared in lower
// case, and its last token also matches a text word that goes on with a
// listed proper-name ending.
class TS_ProperNameThesaurusEntry : public TS_ThesaurusEntryA {
public:
    using TS_ThesaurusEntryA::TS_ThesaurusEntryA;
    using TS_ThesaurusEntry::Match;
    ~TS_ProperNameThesaurusEntry() override = default;

    bool Match(const std::vector<TS_TextEntry*>& entries, unsigned position, bool caseSensitive) const override;
    bool Match(const TS_TextEntry& entry, const TS_Element& element, bool caseSensitive) const override;
};

// A first, last or joined name of the agent-generalization thesaurus.
class TS_AgentGeneralizationThesaurusEntry : public TS_ThesaurusEntryA {
public:
    enum TS_GeneralizedAgentType : std::uint32_t { FIRST_NAME = 0, LAST_NAME = 1, JOINED_NAME = 2 };

    TS_AgentGeneralizationThesaurusEntry(const TS_ConceptFrom& conceptFrom, const TS_ConceptTo& conceptTo,
                                         const TS_UString& ontologyName, const TS_UString& nodeTypeName,
                                         TS_ThesaurusType type, bool replaceDelete,
                                         TS_GeneralizedAgentType agentType);
    // A specific agent of kind 2 whose one token and concept are the text
    // entry's current text; a lookup probe.
    explicit TS_AgentGeneralizationThesaurusEntry(const TS_TextEntry& entry);
    ~TS_AgentGeneralizationThesaurusEntry() override = default;

    HV_String FileName() const override { return HV_String("Auto Generated From First and Last Names"); }
    TS_GeneralizedAgentType GeneralizedAgentType() const { return _agent_type; }

private:
    TS_GeneralizedAgentType _agent_type = FIRST_NAME;
};

// A derived entry: its own tokens and language, everything else from the
// entry it derives from (which must outlive it).
class TS_ThesaurusEntryCF : public TS_ThesaurusEntry {
public:
    explicit TS_ThesaurusEntryCF(TS_ThesaurusEntry& parent,
                                 TS_Language::TS_Language_e language = TS_Language::TL_ENGLISH)
        : _parent(&parent), _language(language) {}
    ~TS_ThesaurusEntryCF() override = default;

    const TS_ConceptFrom& ConceptFrom() const override { return _concept_from; }
    const TS_ConceptTo& ConceptTo() const override { return _parent->ConceptTo(); }
    const TS_Ontology& Ontology() const override { return _parent->Ontology(); }
    TS_UString NodeTypeString() const override { return _parent->NodeTypeString(); }
    const TS_NodeType& NodeType() const override { return static_cast<const TS_ThesaurusEntry*>(_parent)->NodeType(); }
    const TS_ThesaurusAttributes& Attributes() const override {
        return static_cast<const TS_ThesaurusEntry*>(_parent)->Attributes();
    }
    TS_ThesaurusType Type() const override { return _parent->Type(); }
    double AffectMean() const override { return _parent->AffectMean(); }
    bool AffectMeanSet() const override { return _parent->AffectMeanSet(); }
    HV_String FileName() const override { return _parent->FileName(); }
    bool Derived() const override { return true; }
    void SetLanguage(const TS_Language::TS_Language_e& language) override { _language = language; }
    bool Acronym() const override { return _parent->Acronym(); }
    bool ReplaceDelete() const override { return _parent->ReplaceDelete(); }
    bool IsDerivitive() const override { return true; }
    bool HasValidAttributes() const override { return _parent->HasValidAttributes(); }
    TS_Language::TS_Language_e Language() const override { return _language; }

    TS_ConceptFrom& ConceptFrom() override { return _concept_from; }
    TS_ConceptTo& ConceptTo() override { return _parent->ConceptTo(); }
    TS_Ontology& Ontology() override { return _parent->Ontology(); }
    TS_NodeType& NodeType() override { return _parent->NodeType(); }
    TS_ThesaurusAttributes& Attributes() override { return _parent->Attributes(); }
    void SetType(TS_ThesaurusType type) override { _parent->SetType(type); }
    void SetAffectMean(double mean) override { _parent->SetAffectMean(mean); }
    void SetFile(const HV_File* file) override { _parent->SetFile(file); }
    void SetAcronym(bool acronym) override { _parent->SetAcronym(acronym); }
    void SetReplaceDelete(bool replaceDelete) override { _parent->SetReplaceDelete(replaceDelete); }
    void AddAttribute(const TS_ThesaurusFields::TS_ThesaurusField& field, TS_UString value) override {
        _parent->AddAttribute(field, value);
    }

    TS_ThesaurusEntry& Parent() const { return *_parent; }

private:
    TS_ConceptFrom _concept_from;
    TS_ThesaurusEntry* _parent;
    TS_Language::TS_Language_e _language;
};

// The entry a regular-expression thesaurus makes for one matched run: its
// own tokens (copies of the run's elements) and its own concept (the run's
// text); everything else comes from the file's template entry.
class TS_RXThesaurusEntry : public TS_ThesaurusEntryCF {
public:
    TS_RXThesaurusEntry(const std::vector<TS_Element*>& elements, const TS_UString& conceptTo,
                        TS_ThesaurusEntry& parent);
    ~TS_RXThesaurusEntry() override = default;

    const TS_ConceptTo& ConceptTo() const override { return _concept_to; }
    TS_ConceptTo& ConceptTo() override { return _concept_to; }

private:
    TS_ConceptTo _concept_to;
};

// An emoticon: its one-token compare uses original texts, and its kind is
// always the emoticon kind.
class TS_EmoticonThesaurusEntry : public TS_ThesaurusEntryA {
public:
    TS_EmoticonThesaurusEntry() : TS_ThesaurusEntryA(TS_EMOTICON_THESAURUS, false) {}
    ~TS_EmoticonThesaurusEntry() override = default;

    using TS_ThesaurusEntryA::Match;
    TS_ThesaurusType Type() const override { return TS_EMOTICON_THESAURUS; }
    bool Match(const TS_TextEntry& entry, const TS_Element& element, bool caseSensitive) const override;
};

// Candidate order: more tokens first; at equal counts the smaller node class.
bool TS_ThesaurusEntryPtrCFLengthSort(const TS_ThesaurusEntry* a, const TS_ThesaurusEntry* b);

}  // namespace halvorn

#endif  // TESSARIN_TS_THESAURUS_ENTRY_H
