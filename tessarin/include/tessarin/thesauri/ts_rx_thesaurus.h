// Regular-expression thesauri and delete lists: each line is a sequence of
// expressions, one per text entry; a run of entries matching a line in turn
// becomes one concept of the file's node class (thesaurus) or is marked
// deleted (delete list).
#ifndef TESSARIN_TS_RX_THESAURUS_H
#define TESSARIN_TS_RX_THESAURUS_H

#include <memory>
#include <vector>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/thesauri/ts_delete_list.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/thesauri/ts_rx_element.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Engine;
class TS_RXThesaurusEntry;
class TS_TextEntry;
class TS_ThesaurusEntryA;

// Reads a list file line by line into compiled lines; `lower` lower-cases
// each line first.
void TS_ParseRxLines(const TS_UString& text, bool lower, std::vector<TS_RxElement*>& elements);

class TS_RXThesaurus : public TS_Base {
public:
    TS_RXThesaurus(const HV_String& path, bool encrypted, const TS_Ontology& ontology);
    TS_RXThesaurus(const TS_RXThesaurus&) = delete;
    TS_RXThesaurus& operator=(const TS_RXThesaurus&) = delete;
    ~TS_RXThesaurus() override;

    // A file that cannot be opened throws the HV_Exception of HV_File; a
    // failure while reading or parsing is logged and the lines read so far stay.
    void Load();
    void ParseEntries(TS_UString& text);

    const std::vector<TS_RxElement*>& Elements() const { return _elements; }
    TS_ThesaurusEntryA& Template() { return *_template; }
    const HV_String& Path() const { return _path; }

private:
    std::vector<TS_RxElement*> _elements;
    HV_String _path;
    bool _encrypted;
    TS_Ontology _ontology;
    std::unique_ptr<TS_ThesaurusEntryA> _template;
};

// One application of a regular-expression thesaurus. The entries it makes
// are handed to the engine, which frees them with the text.
class TS_RXThreadThesaurus : public TS_Base {
public:
    explicit TS_RXThreadThesaurus(TS_RXThesaurus& source) : _source(&source), _elements(source.Elements()) {}
    ~TS_RXThreadThesaurus() override = default;

    // The shared thesaurus this wrapper applies.
    const TS_RXThesaurus& Source() const { return *_source; }

    // Joins every matched run into one concept, left to right.
    virtual void Apply(TS_Engine& engine, std::vector<TS_TextEntry*>& entries);
    // Copies of the run's elements and their current texts joined.
    void CreateConceptFromConceptTo(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned first,
                                    unsigned last, std::vector<TS_Element*>& elements, TS_UString& text);
    // The first entry takes `entry`; the rest of the run is absorbed.
    void ThesaurusReplace(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned first, unsigned last,
                          TS_RXThesaurusEntry& entry);

private:
    TS_RXThesaurus* _source;
    const std::vector<TS_RxElement*>& _elements;
};

class TS_RXDeleteList : public TS_Base {
public:
    // Opens the file now: a missing one throws the HV_Exception of HV_File.
    TS_RXDeleteList(const HV_String& path, bool encrypted, const TS_DeleteList::TS_DeleteListType& type);
    TS_RXDeleteList(const TS_RXDeleteList&) = delete;
    TS_RXDeleteList& operator=(const TS_RXDeleteList&) = delete;
    ~TS_RXDeleteList() override;

    void Load(bool lower);
    void ParseEntries(TS_UString& text, bool lower);
    // Marks every matched run deleted (universal or domain by the list's kind).
    virtual void Apply(TS_Engine& engine, std::vector<TS_TextEntry*>& entries);

    const std::vector<TS_RxElement*>& Elements() const { return _elements; }
    const HV_String& Path() const { return _file.Path(); }

private:
    std::vector<TS_RxElement*> _elements;
    HV_File _file;
    TS_DeleteList::TS_DeleteListType _type;
    bool _encrypted;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_RX_THESAURUS_H
