// A base for test thesaurus entries that set only the facts a test reads:
// the writable accessors and setters of the entry interface are filled in
// here (writes land on the test entry's own copies or are ignored).
#ifndef TESSARIN_TESTS_TS_TEST_THESAURUS_ENTRY_H
#define TESSARIN_TESTS_TS_TEST_THESAURUS_ENTRY_H

#include "tessarin/thesauri/ts_thesaurus_entry.h"

namespace halvorn {
namespace test {

class TestThesaurusEntryBase : public TS_ThesaurusEntry {
public:
    const TS_ConceptFrom& ConceptFrom() const override { return _test_concept_from; }
    const TS_NodeType& NodeType() const override { return _test_node_type; }
    HV_String FileName() const override { return HV_String("N/A"); }
    bool Derived() const override { return false; }
    void SetLanguage(const TS_Language::TS_Language_e&) override {}
    bool Acronym() const override { return false; }

    TS_ConceptFrom& ConceptFrom() override { return _test_concept_from; }
    TS_ConceptTo& ConceptTo() override { return const_cast<TS_ConceptTo&>(static_cast<const TS_ThesaurusEntry*>(this)->ConceptTo()); }
    TS_Ontology& Ontology() override { return const_cast<TS_Ontology&>(static_cast<const TS_ThesaurusEntry*>(this)->Ontology()); }
    TS_NodeType& NodeType() override { return _test_node_type; }
    TS_ThesaurusAttributes& Attributes() override {
        return const_cast<TS_ThesaurusAttributes&>(static_cast<const TS_ThesaurusEntry*>(this)->Attributes());
    }
    void SetType(TS_ThesaurusType) override {}
    void SetAffectMean(double) override {}
    void SetFile(const HV_File*) override {}
    void SetAcronym(bool) override {}
    void SetReplaceDelete(bool) override {}
    void AddAttribute(const TS_ThesaurusFields::TS_ThesaurusField&, TS_UString) override {}

private:
    TS_ConceptFrom _test_concept_from;
    TS_NodeType _test_node_type;
};

}  // namespace test
}  // namespace halvorn

#endif
