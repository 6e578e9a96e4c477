// Thesaurus entries: one row of a thesaurus (or one entry a thesaurus
// derives): what replaces a matched token and what the replaced concept
// carries into the networks.
#ifndef TESSARIN_TS_THESAURUS_ENTRY_H
#define TESSARIN_TS_THESAURUS_ENTRY_H

#include "tessarin/ts_base.h"
#include "tessarin/ts_ontology.h"
#include "tessarin/ts_thesaurus.h"
#include "tessarin/ts_thesaurus_attributes.h"
#include "tessarin/ts_ustring.h"

namespace halvorn {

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

    virtual const TS_ConceptTo& ConceptTo() const = 0;
    // Node class and id of the replaced concept.
    virtual const TS_Ontology& Ontology() const = 0;
    // "generic" or "specific".
    virtual TS_UString NodeTypeString() const = 0;
    virtual const TS_ThesaurusAttributes& Attributes() const = 0;
    // Kind of the owning thesaurus.
    virtual TS_ThesaurusType Type() const = 0;
    virtual double AffectMean() const = 0;
    virtual bool AffectMeanSet() const = 0;
    // True when the entry marks its tokens for deletion instead of replacing them.
    virtual bool ReplaceDelete() const = 0;
    // True when at least one attribute is stored.
    virtual bool HasValidAttributes() const = 0;

protected:
    TS_ThesaurusEntry() = default;
    TS_ThesaurusEntry(const TS_ThesaurusEntry&) = default;
    TS_ThesaurusEntry& operator=(const TS_ThesaurusEntry&) = default;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_THESAURUS_ENTRY_H
