// Translation delete lists: a delete list read from a tab-separated table
// with one column per language, of which only the columns of the languages
// in use are read (those of the settings at start-up, then each language a
// text is found in). And the holder of a translation thesaurus whose
// entries mark the words they match for deletion.
#ifndef TESSARIN_TS_TRANSLATION_DELETE_LIST_H
#define TESSARIN_TS_TRANSLATION_DELETE_LIST_H

#include <map>
#include <set>
#include <vector>

#include "tessarin/thesauri/ts_delete_list.h"
#include "tessarin/language/ts_language.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"
#include "tessarin/thesauri/ts_translation_thesaurus.h"

namespace halvorn {

class TS_TranslationDeleteList : public TS_DeleteList {
public:
    // Column names are lower-cased and converted (an unknown one throws).
    TS_TranslationDeleteList(const HV_String& path, TS_DeleteListType type, bool encrypted,
                             const std::vector<HV_String>& columns);
    ~TS_TranslationDeleteList() override = default;

    // Header, then the pending columns' cells of every line; a pending
    // column the header lacks throws (the settings named it).
    void ParseEntries(const TS_UString& text, bool lower) override;
    // Reads the columns of languages not loaded yet, under the write lock,
    // from the cells the first parse kept (the file is parsed once a run). A
    // language whose column the file lacks is logged once and not tried again.
    void LoadLanguages(const std::vector<TS_Language::TS_Language_e>& languages);

    const std::vector<TS_ThesaurusFields::TS_ThesaurusField>& LoadedColumns() const { return _loaded_columns; }

private:
    // Adds the phrases of the pending columns' kept cells, line by line, and
    // counts those columns as loaded.
    void AddPendingColumns(bool lower);

    std::vector<TS_ThesaurusFields::TS_ThesaurusField> _loaded_columns;
    std::vector<TS_ThesaurusFields::TS_ThesaurusField> _pending_columns;
    std::map<TS_ThesaurusFields::TS_ThesaurusField, unsigned> _column_map;
    std::set<TS_ThesaurusFields::TS_ThesaurusField> _unavailable;
    // Every column's trimmed cells, one a non-blank data line, from the parse.
    std::map<TS_ThesaurusFields::TS_ThesaurusField, std::vector<TS_UString>> _column_cells;
    bool _parsed = false;
};

class TS_TranslationDeleteThesaurus : public TS_Base {
public:
    // The held thesaurus is built with replace/delete on.
    TS_TranslationDeleteThesaurus(const TS_ThesaurusType& type, const HV_String& path, bool encrypted,
                                  const std::vector<HV_String>& conceptTo, const std::vector<HV_String>& conceptFrom);
    ~TS_TranslationDeleteThesaurus() override = default;

    virtual void Load(bool lock);
    TS_TranslationThesaurus& Thesaurus() { return _thesaurus; }

private:
    TS_TranslationThesaurus _thesaurus;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_TRANSLATION_DELETE_LIST_H
