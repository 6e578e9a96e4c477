// Pronoun replacement: a pronoun that refers to a named person takes that
// person's concept, so the network links what the pronoun did to the person.
// A table reads, from a tab-separated file with a column per language and a
// gender and a person column, the pronouns of the languages in use.
#ifndef TESSARIN_TS_PRO_NOUNS_H
#define TESSARIN_TS_PRO_NOUNS_H

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "hv_utils/hv_lock.h"
#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/language/ts_gender.h"
#include "tessarin/language/ts_language.h"
#include "tessarin/language/ts_person.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Engine;
class TS_TextEntry;
class TS_ThesaurusEntry;

class TS_ProNoun : public TS_Base {
public:
    TS_ProNoun(const TS_UString& text, TS_Gender gender, TS_Person person)
        : _text(text), _gender(gender), _person(person) {}
    ~TS_ProNoun() override = default;

    const TS_UString& Text() const { return _text; }
    TS_Gender::TS_GENDER_e Gender() const { return _gender.Value(); }
    TS_Person::TS_PERSON_e Person() const { return _person.Value(); }

private:
    TS_UString _text;
    TS_Gender _gender;
    TS_Person _person;
};

class TS_ProNouns : public TS_Base, public HV_Lockable {
public:
    static constexpr unsigned kNoColumn = 0xFFFFFFFFu;
    using LanguageColumns = std::map<TS_Language::TS_Language_e, unsigned>;

    // Each name is converted with TS_Language::StringToLang (an unknown one throws).
    TS_ProNouns(const HV_String& path, bool encrypted, const std::vector<HV_String>& languages);
    TS_ProNouns(const TS_ProNouns&) = delete;
    TS_ProNouns& operator=(const TS_ProNouns&) = delete;
    ~TS_ProNouns() override;

    // Replaces pronouns that have an antecedent (under the read lock).
    virtual void Apply(TS_Engine& engine, std::vector<TS_TextEntry*>& entries);

    // Reads and parses the file; `lock` takes the write lock.
    void Load(bool lock);
    // Bad rows are logged and the parse throws "Errors in ProNouns\n" after
    // the last; a file without a gender or person column throws.
    void ParseEntries(const TS_UString& text);
    void MapFields(std::vector<TS_UString*>& header, LanguageColumns& languages, unsigned& gender, unsigned& person);
    void CreateEntries(std::vector<TS_UString*>& cells, const LanguageColumns& languages, unsigned gender,
                       unsigned person);
    void UpdateLoadedLanguages();
    // Loads the languages not loaded yet under the write lock; a language
    // whose column the file lacks is logged once and not tried again.
    void LoadLanguages(const std::vector<TS_Language::TS_Language_e>& languages);

    // The antecedents a walk forward over a text has passed: for each pronoun
    // gender, the thesaurus entry of the nearest earlier entry a pronoun of
    // that gender may take, none past the nearest boundary mark. Apply keeps
    // one, so that a pronoun without an antecedent does not search back to
    // the start of the text: the walk is linear however far apart they are.
    class Antecedents {
    public:
        // The entry at the walk's position, in its final state (replaced
        // already when it is a pronoun that found its antecedent).
        void Pass(const TS_TextEntry& entry);
        // The pronoun's antecedent among the entries passed; none for a
        // first-person pronoun.
        TS_ThesaurusEntry* FindReplacement(const TS_ProNoun& pronoun) const;

    private:
        std::array<TS_ThesaurusEntry*, TS_Gender::ANY + 1> _nearest{};
    };

    void Replace(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned index, TS_ThesaurusEntry& entry);
    static bool CheckGender(const TS_ThesaurusEntry& entry, const TS_ProNoun& pronoun);
    static bool CheckGender(const TS_ThesaurusEntry& entry, TS_Gender::TS_GENDER_e pronoun);

    // The pronoun listed for a text, or null.
    const TS_ProNoun* Find(const TS_UString& text) const;
    std::size_t Size() const { return _entries.size(); }
    const std::vector<TS_Language::TS_Language_e>& LoadedLanguages() const { return _loaded_languages; }
    const HV_String& Path() const { return _path; }

private:
    // By their texts, so that a word is looked up as it stands, without a probe made of it.
    std::unordered_map<TS_UString, TS_ProNoun*, TS_UStringHash> _entries;
    HV_String _path;
    bool _encrypted;
    std::vector<TS_Language::TS_Language_e> _loaded_languages;
    std::vector<TS_Language::TS_Language_e> _pending_languages;
    // The file's language columns, known after the first parse.
    LanguageColumns _file_languages;
    bool _parsed = false;
    std::set<TS_Language::TS_Language_e> _unavailable;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PRO_NOUNS_H
