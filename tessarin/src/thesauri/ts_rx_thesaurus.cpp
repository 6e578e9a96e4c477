/*
 * Applies rows of regular expressions to a text, either as replacements or as deletions.
 * TS_ParseRxLines builds the rows for both lists. For the thesaurus, the per-run copy turns each
 * match into a new entry that the engine owns, puts it on the first text entry of the run and
 * marks the others as removed; the delete list flags the whole run instead. In both, the first row
 * that matches at a position wins and the scan resumes after its run.
 */
#include "tessarin/thesauri/ts_rx_thesaurus.h"

#include <iostream>

#include "hv_utils/hv_logger.h"
#include "hv_utils/hv_timer.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_support_lines.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

// Stops at the first row that fails and passes the exception on. Rows already added stay in the
// caller's vector, which goes on owning them.
void TS_ParseRxLines(const TS_UString& text, bool lower, std::vector<TS_RxElement*>& elements) {
    std::cout << text.length() << std::endl;
    const std::vector<TS_UString> noContainers;
    // A line is split as it stands, so a leading empty pattern keeps its
    // place and the edge patterns keep their blanks; a blank line lists nothing.
    TS_SupportLines::ForEachLine(text, 0, [&](TS_UString& line, unsigned) {
        if (TS_SupportLines::Blank(line)) return;
        if (lower) line.toLower();
        std::vector<TS_UString*> fields;
        try {
            TS_UString::Tokenize(line, fields, g_uc_rx_thes_sep, noContainers, true);
            elements.push_back(new TS_RxElement(fields));
        } catch (...) {
            TS_SupportLines::DeleteCells(fields);
            throw;
        }
        // The row compiled its expressions in its constructor and keeps no pointer to the cells,
        // so they can go.
        TS_SupportLines::DeleteCells(fields);
    });
}

// ---------------------------------------------------------------- thesaurus

TS_RXThesaurus::TS_RXThesaurus(const HV_String& path, bool encrypted, const TS_Ontology& ontology)
    : _path(path), _encrypted(encrypted), _ontology(ontology) {
    // The blank concepts only fill the template's places; the entries made during a run bring the
    // matched elements and text themselves.
    const TS_UString blank(" ");
    _template.reset(new TS_ThesaurusEntryA(TS_ConceptFrom(blank), TS_ConceptTo(blank), TS_Ontology::ToString(ontology),
                                           ontology.ID(), g_uc_node_type_generic, TS_UNIVERSAL_THESAURUS, false));
}

TS_RXThesaurus::~TS_RXThesaurus() {
    for (TS_RxElement* e : _elements) delete e;
}

// Failures in reading or parsing end in the log, so the file is closed after them too, and the
// rows parsed before a bad line remain in use.
void TS_RXThesaurus::Load() {
    HV_File file(_path, HV_File::HV_READ, _encrypted);
    try {
        TS_UString text;
        TS_UFileLoader::Load(file, text, _encrypted);
        ParseEntries(text);
    } catch (const TS_Exception& e) {
        HV_LogLine() << "Exception caught:" << e;
    } catch (...) {
        HV_LogLine() << "Failed to open " << _path << " loading RegEx thesaurus" << std::endl;
    }
    file.Close();
}

void TS_RXThesaurus::ParseEntries(TS_UString& text) {
    HV_Timer timer;
    timer.Start();
    TS_ParseRxLines(text, false, _elements);
    HV_LogLine() << "Parse RX Thesaurus: " << timer.Elapsed() << " seconds" << std::endl;
}

// ---------------------------------------------------------------- per-run copy

void TS_RXThreadThesaurus::Apply(TS_Engine& engine, std::vector<TS_TextEntry*>& entries) {
    for (unsigned i = 0; i < entries.size(); ++i) {
        for (TS_RxElement* element : _elements) {
            const unsigned count = element->Match(entries, i);
            if (count == 0) continue;
            // Inclusive: a run of 3 at index 4 ends at 6. Setting i to it below lets the loop go
            // on at 7, so runs do not overlap.
            const unsigned last = i + count - 1;
            std::vector<TS_Element*> copies;
            TS_UString text;
            std::unique_ptr<TS_RXThesaurusEntry> entry;
            try {
                CreateConceptFromConceptTo(engine, entries, i, last, copies, text);
                entry.reset(new TS_RXThesaurusEntry(copies, text, _source->Template()));
            } catch (...) {
                TS_Element::FreePtrVec(copies);
                throw;
            }
            // Freed on success as in the handler, so the new entry cannot rely on these copies
            // after its constructor.
            TS_Element::FreePtrVec(copies);
            // Bound before release() empties the pointer, because the replacement below still
            // needs the entry.
            TS_RXThesaurusEntry& kept = *entry;
            // Handed to the engine before any text entry refers to it, so it has an owner even if
            // the replacement throws.
            engine.AddTextThesaurusEntry(entry.release());
            ThesaurusReplace(engine, entries, i, last, kept);
            i = last;
            break;
        }
    }
}

void TS_RXThreadThesaurus::CreateConceptFromConceptTo(TS_Engine& /*engine*/, std::vector<TS_TextEntry*>& entries,
                                                      unsigned first, unsigned last, std::vector<TS_Element*>& elements,
                                                      TS_UString& text) {
    for (unsigned k = first; k <= last && k < entries.size(); ++k) {
        const TS_Element& element = *entries[k]->Element();
        elements.push_back(TS_ElementFactory::CreateElement(element));
        // Joined without a separator, because blanks inside the run are entries themselves: "new",
        // " " and "york" give "new york".
        text += element.Text();
    }
}

void TS_RXThreadThesaurus::ThesaurusReplace(TS_Engine& /*engine*/, std::vector<TS_TextEntry*>& entries,
                                            unsigned first, unsigned last, TS_RXThesaurusEntry& entry) {
    // Only the first entry carries the replacement. The rest are flagged and stay in the vector,
    // so the indices used by Apply remain valid.
    entries.at(first)->UniversalThesaurusReplace(&entry);
    for (unsigned k = first + 1; k <= last && k < entries.size(); ++k)
        entries[k]->SetFlag(TS_TextEntry::UniversalRemovedFlag);
}

// ---------------------------------------------------------------- delete list

TS_RXDeleteList::TS_RXDeleteList(const HV_String& path, bool encrypted, const TS_DeleteList::TS_DeleteListType& type)
    : _file(path, HV_File::HV_READ, encrypted), _type(type), _encrypted(encrypted) {}

TS_RXDeleteList::~TS_RXDeleteList() {
    for (TS_RxElement* e : _elements) delete e;
}

void TS_RXDeleteList::Load(bool lower) {
    TS_UString text;
    // Nothing is caught here: unlike the thesaurus, a failed read or a bad row reaches the caller.
    // The file was set up by the constructor and is a member, so it lives as long as the list.
    TS_UFileLoader::Load(_file, text, _encrypted);
    ParseEntries(text, lower);
}

void TS_RXDeleteList::ParseEntries(TS_UString& text, bool lower) {
    HV_Timer timer;
    timer.Start();
    TS_ParseRxLines(text, lower, _elements);
    HV_LogLine() << "Parse RX DeleteList: " << timer.Elapsed() << " seconds" << std::endl;
}

void TS_RXDeleteList::Apply(TS_Engine& /*engine*/, std::vector<TS_TextEntry*>& entries) {
    // Chosen once for the pass; every type other than UNIVERSAL gives the domain flag.
    const std::uint32_t flag =
        _type == TS_DeleteList::UNIVERSAL ? TS_TextEntry::UniversalDeletedFlag : TS_TextEntry::DomainDeletedFlag;
    for (unsigned i = 0; i < entries.size(); ++i) {
        for (TS_RxElement* element : _elements) {
            // Match looks only at the texts of the entries, so flags set by earlier steps do not
            // keep an entry out of a run.
            const unsigned count = element->Match(entries, i);
            if (count == 0) continue;
            for (unsigned k = i; k < i + count && k < entries.size(); ++k) entries[k]->SetFlag(flag);
            // The count is at least 1 here, so the subtraction cannot wrap. A run of 3 at index 2
            // flags 2 to 4, leaves i at 4, and the loop continues at 5.
            i += count - 1;
            break;
        }
    }
}

}  // namespace halvorn
