#include "tessarin/ts_engine.h"

#include "tessarin/ts_concept_stats.h"
#include "tessarin/ts_exception.h"
#include "tessarin/ts_input_text.h"
#include "tessarin/ts_thesaurus_entry.h"

namespace halvorn {

TS_Engine::TS_Engine() {
    _documents.max_load_factor(1.0f);
    UErrorCode status = U_ZERO_ERROR;
    _number_format.reset(icu::NumberFormat::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !_number_format)
        throw TS_Exception(__LINE__, __FILE__, "Number format creation failed: %s\n", u_errorName(status));
    _number_format->setGroupingUsed(false);
}

TS_Engine::~TS_Engine() {
    delete _concept_stats;
    _concept_stats = nullptr;
    ReleaseTextThesaurusEntries();
    for (TS_Sentence* sentence : _sentences) delete sentence;
    _sentences.clear();
    for (TS_Origin* origin : _origins) delete origin;
    _origins.clear();
    for (TS_Document* document : _documents) delete document;
    _documents.clear();
}

void TS_Engine::AddTextThesaurusEntry(TS_ThesaurusEntry* entry) {
    if (entry == nullptr) throw TS_Exception(__LINE__, __FILE__, "Cannot keep a null thesaurus entry");
    _text_thesaurus_entries.push_back(entry);
}

void TS_Engine::ReleaseTextThesaurusEntries() {
    for (TS_ThesaurusEntry* entry : _text_thesaurus_entries) delete entry;
    _text_thesaurus_entries.clear();
}

TS_InputText* TS_Engine::CurInputText() const {
    if (_cur_input_text == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "No current input text!  This shouldn't have been called.");
    return _cur_input_text;
}

void TS_Engine::SetCurInputText(TS_InputText* text) {
    if (text == nullptr) throw TS_Exception(__LINE__, __FILE__, "Cannot set the current input text to null");
    _cur_input_text = text;
}

bool TS_Engine::ValidLanguage(TS_Language::TS_Language_e language) const {
    for (const TS_InputText* text : _input_texts)
        if (text != nullptr && text->HasLanguage(language)) return true;
    return false;
}

}  // namespace halvorn
