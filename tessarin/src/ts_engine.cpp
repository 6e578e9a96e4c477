#include "tessarin/ts_engine.h"

#include "tessarin/ts_concept_stats.h"
#include "tessarin/ts_exception.h"
#include "tessarin/ts_input_text.h"

namespace halvorn {

TS_Engine::~TS_Engine() {
    delete _concept_stats;
    _concept_stats = nullptr;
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
