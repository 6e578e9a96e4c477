// The bundled example's default settings and support files, and the
// general-language files the build makes from Debian's word lists, read by the
// program's own loaders: every file the settings name loads cleanly, the
// settings ask for what the demo relies on, and the generated files hold the
// packages' words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "encryptor/ts_encryptor.h"
#include "hv_utils/hv_exception.h"
#include "tessarin/thesauri/ts_delete_list.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/language/ts_language.h"
#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/language/ts_pro_nouns.h"
#include "tessarin/thesauri/ts_proper_name_concatenation.h"
#include "tessarin/settings/ts_settings_constants.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"
#include "tessarin/thesauri/ts_translation_delete_list.h"
#include "tessarin/thesauri/ts_translation_thesaurus.h"
#include "tessarin/settings/ts_xml_reader.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_text.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
namespace fs = std::filesystem;

namespace {

const std::string kExample = std::string(VELK_SOURCE_DIR) + "/examples/tessarin";
const std::string kLanguageData = TS_LANGUAGE_DATA_DIR;

std::string S(const TS_UString& t) { return static_cast<std::string>(t); }

std::string Utf8(const XMLCh* text) { return TS_XMLReader::Transcode(text); }

// One element of the settings that names a support file.
struct Item {
    std::string list;  // the list element it stands in; empty for a value element
    std::string element;
    std::string text;
    std::map<std::string, std::string> attributes;
};

struct DefaultSettings {
    std::vector<Item> items;           // list items and the ProperNameConcatenations value
    std::vector<std::string> outputs;  // GenerateNetworkType texts
    std::set<std::string> lists;       // the other elements under Settings
    bool has_output = false;           // an Output element outside Settings
};

std::string FirstChildText(const xercesc::DOMNode& node) {
    const xercesc::DOMNode* first = node.getFirstChild();
    return first != nullptr && first->getNodeType() == xercesc::DOMNode::TEXT_NODE ? Utf8(first->getNodeValue()) : "";
}

Item MakeItem(const std::string& list, const xercesc::DOMElement& element) {
    Item item{list, Utf8(element.getTagName()), FirstChildText(element), {}};
    const xercesc::DOMNamedNodeMap* attributes = element.getAttributes();
    for (XMLSize_t i = 0; i < attributes->getLength(); ++i)
        item.attributes[Utf8(attributes->item(i)->getNodeName())] = Utf8(attributes->item(i)->getNodeValue());
    return item;
}

DefaultSettings ReadDefaults() {
    TS_XMLReader reader;
    xercesc::DOMDocument* document = reader.Parse(HV_String(kExample + "/defaults.stg.xml"));
    DefaultSettings out;
    for (xercesc::DOMNode* top = document->getDocumentElement()->getFirstChild(); top != nullptr;
         top = top->getNextSibling()) {
        if (top->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
        const std::string name = Utf8(top->getNodeName());
        if (name == g_sf_output) out.has_output = true;
        if (name != g_sf_settings) continue;
        for (xercesc::DOMNode* child = top->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
            if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
            auto& element = static_cast<xercesc::DOMElement&>(*child);
            const std::string childName = Utf8(element.getTagName());
            if (childName == g_sf_generate_network) {
                out.outputs.push_back(FirstChildText(element));
            } else if (childName == g_sf_proper_name_concatenations) {
                out.items.push_back(MakeItem("", element));
            } else {
                out.lists.insert(childName);
                for (xercesc::DOMElement* entry = element.getFirstElementChild(); entry != nullptr;
                     entry = entry->getNextElementSibling())
                    out.items.push_back(MakeItem(childName, *entry));
            }
        }
    }
    return out;
}

// Every item names a file but the language-detection switch.
bool NamesFile(const Item& item) { return item.element != g_sf_detect_languages; }

// The list each item the example uses belongs in, by the settings reader's names.
const std::map<std::string, std::string> kListOf = {
    {g_sf_uthes, g_sf_uthesauri},
    {g_sf_dthes, g_sf_dthesauri},
    {g_sf_ddellist, g_sf_ddellists},
    {g_sf_modulator_thesaurus, g_sf_modulator_thesauri},
    {g_sf_connector_thesaurus, g_sf_connector_thesauri},
    {g_sf_negation_thesaurus, g_sf_negation_thesauri},
    {g_sf_utransdellist, g_sf_utransdellists},
    {g_sf_common_words, g_sf_language_detection},
    {g_sf_detect_languages, g_sf_language_detection},
    {g_sf_pro_nouns_file, g_sf_pro_nouns},
    {g_sf_proper_name_concatenations, ""},
};

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) out.push_back(part);
    return out;
}

std::vector<HV_String> Names(const std::string& list) {
    std::vector<HV_String> out;
    for (const std::string& name : Split(list, '|')) out.emplace_back(name);
    return out;
}

// Where the demo's working folder takes a settings path from: the example's
// own files, else the generated general-language files copied beside them.
std::string Resolve(const std::string& path) {
    const std::string prefix = "support/";
    if (path.compare(0, prefix.size(), prefix) != 0) return "";
    const std::string name = path.substr(prefix.size());
    const bool own = fs::exists(kExample + "/support/" + name);
    const bool generated = fs::exists(kLanguageData + "/" + name);
    if (own == generated) return "";  // missing, or ambiguous
    return own ? kExample + "/support/" + name : kLanguageData + "/" + name;
}

// The language columns of a tab-separated header, lower-cased and trimmed.
std::set<std::string> LanguageColumns(const std::string& path) {
    std::ifstream in(path);
    std::string header;
    std::getline(in, header);
    std::set<std::string> out;
    LogCapture quiet;  // other column names are logged as unknown fields
    for (std::string cell : Split(header, '\t')) {
        TS_UString name(cell);
        name.trim();
        name.toLower();
        try {
            TS_Language::StringToLang(name);
            out.insert(S(name));
        } catch (const TS_Exception&) {
        }
    }
    return out;
}

std::set<std::string> Lower(const std::vector<HV_String>& names) {
    std::set<std::string> out;
    for (const HV_String& name : names) {
        TS_UString text(name.c_str());
        text.toLower();
        out.insert(S(text));
    }
    return out;
}

TS_ThesaurusType TranslationKind(const std::string& element) {
    if (element == g_sf_modulator_thesaurus) return TS_MODULATOR_THESAURUS;
    if (element == g_sf_connector_thesaurus) return TS_CONNECTOR_THESAURUS;
    return TS_NEGATION_THESAURUS;
}

// Loads one item's file (stored plain here; the demo encrypts its copies) and
// returns how many entries it gave; throws what the loader throws.
std::size_t LoadItem(const Item& item, const std::string& path) {
    const HV_String file(path);
    if (item.element == g_sf_uthes || item.element == g_sf_dthes) {
        TS_Thesaurus t(item.element == g_sf_dthes ? TS_DOMAIN_THESAURUS : TS_UNIVERSAL_THESAURUS);
        t.Load(file, false, true);
        return t.Entries().size();
    }
    if (item.element == g_sf_modulator_thesaurus || item.element == g_sf_connector_thesaurus ||
        item.element == g_sf_negation_thesaurus) {
        std::vector<HV_String> to = Names(item.attributes.at(g_sf_utransthes_ctc));
        std::vector<HV_String> from = Names(item.attributes.at(g_sf_utransthes_cfc));
        TS_TranslationThesaurus t(TranslationKind(item.element), file, false, to, from, false);
        // English rows go into the universal thesaurus, the others stay here.
        const std::size_t universal = TS_Settings::UniversalThesaurus()->Entries().size();
        t.Load(true);
        return t.Entries().size() + TS_Settings::UniversalThesaurus()->Entries().size() - universal;
    }
    if (item.element == g_sf_utransdellist) {
        TS_TranslationDeleteList list(file, TS_DeleteList::UNIVERSAL, false,
                                      Names(item.attributes.at(g_sf_utransdellist_cfc)));
        list.Load(true);
        return list.Size();
    }
    if (item.element == g_sf_common_words) {
        TS_LanguageCommonWords words(file, false);
        words.Load();
        return words.Words().size();
    }
    if (item.element == g_sf_pro_nouns_file) {
        TS_ProNouns pronouns(file, false, Names(item.attributes.at(g_sf_pro_noun_languages)));
        pronouns.Load(false);
        return pronouns.Size();
    }
    if (item.element == g_sf_proper_name_concatenations) {
        TS_ProperNameConcatenation::Load(file, false);
        return TS_ProperNameConcatenation::Find(TS_UString("'s")) ? 1 : 0;
    }
    throw std::runtime_error("no loader known for " + item.element);
}

// The texts of one corpus file as the demo's options read it, each with the
// strings of one text joined.
std::vector<std::string> CorpusTexts(const fs::path& path) {
    TS_IFProfile profile;
    TS_InputFileField text, origin;
    origin._name = "author";
    if (path.extension() == ".csv") {
        profile._type = TS_FileType::CSV;
        profile._field_delimiter = TS_UString(",");
        profile._field_container_char = TS_UString("\"");
        text._name = "body";
    } else if (path.extension() == ".jsonl") {
        profile._type = TS_FileType::JSON;
        text._name = "text";
    }
    if (!text._name.empty()) {
        profile.AddTextField(text);
        profile.AddOriginField(origin);
    }
    TS_InputFile file(profile, path.string(), path.filename().string(), {});
    std::vector<std::string> out;
    std::set<TS_Document*> documents;
    while (TS_InputText* input = file.NextIndex()) {
        out.emplace_back();
        for (TS_InputString* s : input->_strings) {
            out.back() += static_cast<std::string>(*s->_text) + "\n";
            delete s->_origin;
            s->_origin = nullptr;
            documents.insert(s->_document);
        }
    }
    for (TS_Document* d : documents) delete d;
    return out;
}

// An '@' that starts a word and is followed by a letter or digit (so e-mail
// addresses do not count).
bool HasHandle(const std::string& text) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1]));
        if (starts && at + 1 < text.size() && std::isalnum(static_cast<unsigned char>(text[at + 1]))) return true;
    }
    return false;
}

class ExampleData : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    void SetUp() override { test::RegisterStandardAttributeProfiles(); }
    test::SettingsGuard _settings;
    test::UniversalThesaurusScope _universal;
};

TEST_F(ExampleData, DefaultSettingsHoldWhatTheDemoNeeds) {
    const DefaultSettings defaults = ReadDefaults();
    EXPECT_TRUE(defaults.has_output);
    // The demo's options add domain lists and thesauri to these two lists.
    EXPECT_EQ(defaults.lists.count(g_sf_ddellists), 1u);
    EXPECT_EQ(defaults.lists.count(g_sf_dthesauri), 1u);
    // The full concept table, so that the corpus totals are written.
    EXPECT_NE(std::find(defaults.outputs.begin(), defaults.outputs.end(), g_sf_net_type_ts_format),
              defaults.outputs.end());
    for (const Item& item : defaults.items) {
        SCOPED_TRACE(item.element + " " + item.text);
        // Known to the settings reader, in the list it reads the item from.
        const auto list = kListOf.find(item.element);
        ASSERT_NE(list, kListOf.end());
        EXPECT_EQ(item.list, list->second);
        if (!NamesFile(item)) continue;
        EXPECT_FALSE(Resolve(item.text).empty()) << "names no single file of the example or the generated data";
        // Left encrypted wherever the settings allow it; the demo encrypts.
        const auto encrypted = item.attributes.find(g_sf_encrypted);
        bool flag = true;
        if (encrypted != item.attributes.end()) {
            EXPECT_FALSE(HV_String(encrypted->second).Bool(flag) && !flag);
        }
    }
}

TEST_F(ExampleData, ThesauriAndPronounsNameEveryColumnOfTheirFile) {
    // A list that adds columns while engines run is complete before they start,
    // so results do not depend on which text an engine meets first.
    std::size_t checked = 0;
    for (const Item& item : ReadDefaults().items) {
        if (item.element == g_sf_utransdellist) continue;  // below
        const auto named = item.attributes.count(g_sf_utransthes_cfc) ? item.attributes.find(g_sf_utransthes_cfc)
                                                                      : item.attributes.find(g_sf_pro_noun_languages);
        if (named == item.attributes.end()) continue;
        SCOPED_TRACE(item.element + " " + item.text);
        const std::string path = Resolve(item.text);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(Lower(Names(named->second)), LanguageColumns(path));
        ++checked;
    }
    // modulators, connectors, negations and the pronouns
    EXPECT_EQ(checked, 4u);
}

TEST_F(ExampleData, GeneralDeleteListStartsWithTheCorpusLanguagesAndHasAColumnForEveryOther) {
    std::vector<Item> lists;
    for (const Item& item : ReadDefaults().items)
        if (item.element == g_sf_utransdellist) lists.push_back(item);
    ASSERT_EQ(lists.size(), 1u);
    const std::set<std::string> named = Lower(Names(lists[0].attributes.at(g_sf_utransdellist_cfc)));
    const std::set<std::string> columns = LanguageColumns(Resolve(lists[0].text));
    // Every language the detector can report has a column to load when its
    // first text is met; the settings name columns the file has.
    const std::set<std::string> detectable = LanguageColumns(kLanguageData + "/common-words.tsv");
    EXPECT_EQ(detectable.size(), 15u);
    for (const std::string& language : detectable) EXPECT_EQ(columns.count(language), 1u) << language;
    for (const std::string& language : named) EXPECT_EQ(columns.count(language), 1u) << language;
    // The corpus's languages load at start-up; the corpus test below checks
    // that no corpus text is found in another.
    EXPECT_EQ(named, (std::set<std::string>{"english", "french", "german", "spanish"}));
}

TEST_F(ExampleData, EverySupportFileLoadsWithoutError) {
    std::set<std::string> named;
    for (const Item& item : ReadDefaults().items) {
        if (!NamesFile(item)) continue;
        SCOPED_TRACE(item.element + " " + item.text);
        const std::string path = Resolve(item.text);
        ASSERT_FALSE(path.empty());
        named.insert(fs::path(path).filename().string());
        LogCapture log;
        std::size_t entries = 0;
        EXPECT_EQ(MessageOf([&] { entries = LoadItem(item, path); }), "");
        EXPECT_GT(entries, 0u);
        // Rows a loader skips or warns about are only logged.
        EXPECT_EQ(log.Text().find("TESSARIN ERROR"), std::string::npos) << log.Text();
        EXPECT_EQ(log.Text().find("valid values for"), std::string::npos) << log.Text();
    }
    // Every file of the example's support folder is one the settings name.
    for (const auto& file : fs::directory_iterator(kExample + "/support"))
        EXPECT_EQ(named.count(file.path().filename().string()), 1u) << file.path();
    for (const char* generated : {"common-words.tsv", "general-delete-list.tsv", "general-thesaurus.tsv"})
        EXPECT_EQ(named.count(generated), 1u) << generated;
}

TEST_F(ExampleData, DemoKeyFitsTheCipher) {
    std::ifstream in(kExample + "/demo-key.env");
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(MessageOf([&] { TS_Encryptor::CheckKey(HV_String(values.at(TS_Encryptor::kKeyVariable)), "key"); }), "");
    EXPECT_EQ(MessageOf([&] { TS_Encryptor::CheckIV(HV_String(values.at(TS_Encryptor::kIVVariable)), "iv"); }), "");
}

// The words of each column of a generated tab-separated file, as written.
std::map<std::string, std::set<std::string>> ColumnWords(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = Split(line, '\t');
    std::map<std::string, std::set<std::string>> out;
    for (const std::string& name : header) out[name];
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = Split(line, '\t');
        for (std::size_t i = 0; i < cells.size() && i < header.size(); ++i)
            if (!cells[i].empty()) out[header[i]].insert(cells[i]);
    }
    return out;
}

// The languages of liblingua-stopwords-perl that tessarin names.
const std::set<std::string> kStopWordLanguages = {
    "danish",  "dutch",     "english",    "finnish",  "french",  "german",  "hungarian", "indonesian",
    "italian", "norwegian", "portuguese", "romanian", "russian", "spanish", "swedish"};

TEST_F(ExampleData, GeneratedFilesHaveAColumnPerStopWordLanguage) {
    const auto common = ColumnWords(kLanguageData + "/common-words.tsv");
    const auto all = ColumnWords(kLanguageData + "/general-delete-list.tsv");
    std::set<std::string> commonNames, allNames;
    for (const auto& column : common) commonNames.insert(column.first);
    for (const auto& column : all) allNames.insert(column.first);
    // Under the exact column names, which tessarin takes as those languages.
    EXPECT_EQ(commonNames, kStopWordLanguages);
    EXPECT_EQ(allNames, kStopWordLanguages);
    EXPECT_EQ(LanguageColumns(kLanguageData + "/common-words.tsv"), kStopWordLanguages);

    // A common word is a stop word of its language; every stop word that no
    // other list holds is one, and of the shared ones only the language's
    // most frequent words are.
    std::map<std::string, int> lists;
    for (const auto& [language, words] : all)
        for (const std::string& word : words) ++lists[word];
    for (const auto& [language, words] : common) {
        SCOPED_TRACE(language);
        std::set<std::string> own, shared;
        for (const std::string& word : all.at(language)) (lists[word] == 1 ? own : shared).insert(word);
        for (const std::string& word : words) EXPECT_EQ(all.at(language).count(word), 1u) << word;
        for (const std::string& word : own) EXPECT_EQ(words.count(word), 1u) << word;
        std::size_t kept = 0;
        for (const std::string& word : shared) kept += words.count(word);
        EXPECT_LE(kept, 25u);
    }
    // Spot checks against the package's lists: 'the' is English alone, 'dans'
    // French alone; the Spanish words that short Spanish texts are told by,
    // shared with French, Portuguese and others, are Spanish common words;
    // 'on', listed by English and French, is frequent in English only.
    EXPECT_EQ(common.at("english").count("the"), 1u);
    EXPECT_EQ(common.at("french").count("dans"), 1u);
    EXPECT_EQ(common.at("german").count("nicht"), 1u);
    EXPECT_EQ(common.at("russian").count("\xd0\xbd\xd0\xb5"), 1u);  // "не"
    for (const char* word : {"de", "la", "que", "el", "en", "y", "no", "se", "un", "una", "por", "con", "para"})
        EXPECT_EQ(common.at("spanish").count(word), 1u) << word;
    EXPECT_EQ(common.at("french").count("de"), 1u);
    EXPECT_EQ(common.at("english").count("on"), 1u);
    EXPECT_EQ(common.at("french").count("on"), 0u);
    EXPECT_EQ(all.at("spanish").count("de"), 1u);
    // Danish shares most of its list with Norwegian and Swedish.
    EXPECT_LT(common.at("danish").size(), 40u);
}

TEST_F(ExampleData, GeneratedCommonWordsLoadForEveryLanguage) {
    LogCapture log;
    TS_LanguageCommonWords words(HV_String(kLanguageData + "/common-words.tsv"), false);
    words.Load();
    std::set<std::pair<std::string, TS_Language::TS_Language_e>> found;
    std::set<std::string> languages;
    for (const TS_LanguageCommonWord* w : words.Words()) {
        found.emplace(S(w->Concept().ConceptString()), w->Language());
        languages.insert(S(TS_Language::LangString(w->Language())));
    }
    EXPECT_EQ(languages, kStopWordLanguages);
    EXPECT_EQ(found.count({"the", TS_Language::TL_ENGLISH}), 1u);
    EXPECT_EQ(found.count({"dans", TS_Language::TL_FRENCH}), 1u);
    // A shared word loads for each language it is kept for: 'de' for French
    // and Spanish, 'on' for English only.
    EXPECT_EQ(found.count({"de", TS_Language::TL_FRENCH}) + found.count({"de", TS_Language::TL_SPANISH}), 2u);
    EXPECT_EQ(found.count({"on", TS_Language::TL_ENGLISH}) + found.count({"on", TS_Language::TL_FRENCH}), 1u);
}

TEST_F(ExampleData, GeneratedDeleteListLoadsEveryColumn) {
    LogCapture log;
    const std::string path = kLanguageData + "/general-delete-list.tsv";
    TS_TranslationDeleteList english(HV_String(path), TS_DeleteList::UNIVERSAL, false, Names("english"));
    english.Load(true);
    // Lingua::StopWords: 174 English words.
    EXPECT_GE(english.Size(), 150u);
    std::size_t previous = english.Size();
    std::string columns = "english";
    for (const std::string& language : kStopWordLanguages) {
        if (language == "english") continue;
        columns += "|" + language;
        TS_TranslationDeleteList list(HV_String(path), TS_DeleteList::UNIVERSAL, false, Names(columns));
        list.Load(true);
        // Each column adds words of its own.
        EXPECT_GT(list.Size(), previous) << language;
        previous = list.Size();
    }
}

// A text of every word of a column keeps none of them once the column is
// loaded (as the settings' columns are at start-up, and any other one when
// its language is found): in the generated list, columns end at different
// lines, and a word of a short column must not be read into another one.
TEST_F(ExampleData, GeneratedDeleteListDeletesEveryWordOfEachColumn) {
    LogCapture log;
    const std::string path = kLanguageData + "/general-delete-list.tsv";
    const auto columns = ColumnWords(path);
    ASSERT_EQ(columns.size(), kStopWordLanguages.size());
    for (const auto& [language, words] : columns) {
        SCOPED_TRACE(language);
        TS_TranslationDeleteList list(HV_String(path), TS_DeleteList::UNIVERSAL, false, Names(language));
        list.Load(true);
        std::string joined;
        for (const std::string& word : words) joined += word + " | ";
        test::TestEngine engine;
        test::TestText text(joined);
        list.Apply(engine.engine, text.entries);
        std::size_t kept = 0;
        for (const TS_TextEntry* entry : text.entries) {
            const std::string word = S(entry->Element()->Text());
            if (word == " " || word == "|" || entry->HasFlag(TS_TextEntry::UniversalDeletedFlag)) continue;
            ADD_FAILURE() << "kept: " << word;
            ++kept;
        }
        EXPECT_EQ(kept, 0u);
    }
}

TEST_F(ExampleData, GeneratedThesaurusMapsIrregularNounsToTheirBase) {
    LogCapture log;
    TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
    t.Load(HV_String(kLanguageData + "/general-thesaurus.tsv"), false, true);
    std::map<std::string, std::set<std::string>> to;
    for (const TS_ThesaurusEntry* e : t.Entries())
        if (!e->Derived()) to[S(e->ConceptFrom().ConceptString())].insert(S(e->ConceptTo().Text()));
    EXPECT_EQ(to["children"], std::set<std::string>{"child"});
    EXPECT_EQ(to["geese"], std::set<std::string>{"goose"});
    // WordNet's multi-word forms read as the text does, with blanks.
    EXPECT_EQ(to["amici curiae"], std::set<std::string>{"amicus_curiae"});
    // A form with two bases in WordNet (axes: ax, axis) is left out.
    EXPECT_EQ(to.count("axes"), 0u);
}

TEST_F(ExampleData, CorpusTextsAreDetectedInTheStartUpLanguagesAndHandlesOnlyInEnglish) {
    // With the generated common words every text of the corpus is found in
    // its own language and in none whose delete-list column would load while
    // engines run, and '@handles' stand only in texts found English alone: a
    // column loaded, or a handle first met in a text without English, part
    // way through a run would change the texts mapped after it, and results
    // would depend on which engine took which file.
    LogCapture log;
    std::set<std::string> startUp;
    for (const Item& item : ReadDefaults().items)
        if (item.element == g_sf_utransdellist) startUp = Lower(Names(item.attributes.at(g_sf_utransdellist_cfc)));
    // The settings' one common-word list, released however the test ends.
    struct CommonWordsScope {
        ~CommonWordsScope() {
            for (TS_LanguageCommonWords* list : TS_Settings::_language_common_words) delete list;
            TS_Settings::_language_common_words.clear();
        }
    } scope;
    auto* words = new TS_LanguageCommonWords(HV_String(kLanguageData + "/common-words.tsv"), false);
    TS_Settings::_language_common_words.push_back(words);
    words->Load();
    // The language of each single-text file, by its name's prefix.
    const std::map<std::string, std::string> prefixes = {
        {"en-", "english"}, {"fr-", "french"}, {"de-", "german"}, {"es-", "spanish"}, {"memo-", "english"}};
    std::map<std::string, std::size_t> texts;  // per language
    std::size_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kExample + "/corpus")) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        std::size_t index = 0;
        for (const std::string& content : CorpusTexts(entry.path())) {
            SCOPED_TRACE(name + " text " + std::to_string(index++) + ": " + content);
            test::TestText text(content);
            std::vector<TS_Language::TS_Language_e> languages;
            TS_LanguageDetector::DetectLanguages(text.entries, languages);
            std::set<std::string> found;
            for (TS_Language::TS_Language_e language : languages) found.insert(S(TS_Language::LangString(language)));
            ASSERT_FALSE(found.empty());
            for (const std::string& language : found) {
                EXPECT_EQ(startUp.count(language), 1u) << language;
                ++texts[language];
            }
            ++total;
            for (const auto& [prefix, language] : prefixes)
                if (name.rfind(prefix, 0) == 0) {
                    EXPECT_EQ(found.count(language), 1u) << language;
                }
            if (HasHandle(content)) {
                EXPECT_EQ(found, std::set<std::string>{"english"});
            }
        }
    }
    // eight files, six CSV posts and five JSON posts, in the four languages
    EXPECT_EQ(total, 8u + 6u + 5u);
    EXPECT_EQ(texts.size(), 4u);
}

}  // namespace
