// Translation thesauri: one concept-from column per language and a concept
// to per column, each row naming the same concept in several languages.
// Only the columns of languages in use are read: those the settings name at
// start-up and, during the run, each language a text is found in. English
// entries go into the universal thesaurus; the others stay here, tagged
// with their language.
#ifndef TESSARIN_TS_TRANSLATION_THESAURUS_H
#define TESSARIN_TS_TRANSLATION_THESAURUS_H

#include <set>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/language/ts_language.h"
#include "tessarin/thesauri/ts_thesaurus.h"

namespace halvorn {

class TS_TranslationThesaurus : public TS_Thesaurus {
public:
    // Column names are lower-cased and converted (an unknown one throws);
    // lists of different lengths are logged and throw.
    TS_TranslationThesaurus(const TS_ThesaurusType& type, const HV_String& path, bool encrypted,
                            const std::vector<HV_String>& conceptTo, const std::vector<HV_String>& conceptFrom,
                            bool replaceDelete);
    ~TS_TranslationThesaurus() override = default;

    using TS_Thesaurus::Load;
    using TS_Thesaurus::RemovePossessives;
    void CreateThesaurusEntry(std::vector<TS_UString*>& tokens) override;
    // True only for the name "English".
    virtual bool RemovePossessives(const TS_UString& name) const;
    // Loads the thesaurus's own file; `lock` takes the write lock.
    virtual void Load(bool lock);

    // Reads the columns of the languages not loaded yet, the k-th with the
    // k-th concept-to field, under the write lock. A language whose column
    // the file lacks is logged once and never tried again.
    void LoadLanguages(const std::vector<TS_Language::TS_Language_e>& languages,
                       const std::vector<TS_ThesaurusFields::TS_ThesaurusField>& conceptTo);
    bool IsLanguageLoaded(TS_Language::TS_Language_e language) const;
    // Index of the first pending concept-from column whose cell is not blank,
    // or the number of such columns.
    unsigned FirstValidLanguageField(std::vector<TS_UString*>& tokens);
    void CreateAdditionalConceptFromEntries(std::vector<TS_UString*>& tokens, TS_ThesaurusEntry& primary,
                                            unsigned first);

    const HV_String& Path() const { return _path; }
    bool Encrypted() const { return _encrypted; }

private:
    // Puts an entry where its column's language belongs.
    void Place(TS_ThesaurusEntry* entry, TS_ThesaurusFields::TS_ThesaurusField column);

    HV_String _path;
    bool _encrypted;
    bool _replace_delete;
    std::set<TS_Language::TS_Language_e> _unavailable;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_TRANSLATION_THESAURUS_H
