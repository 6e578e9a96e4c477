#include "tessarin/ts_input_text.h"

#include "tessarin/ts_input_file.h"

namespace halvorn {

TS_InputText::TS_InputText(const std::vector<TS_InputString*>& strings, unsigned index, TS_InputFile* file)
    : _file(file), _index(index), _strings(strings) {}

TS_InputText::~TS_InputText() {
    for (TS_InputString* s : _strings) delete s;
    _strings.clear();
}

HV_String TS_InputText::Path() const { return _file != nullptr ? _file->Path() : HV_String(); }

void TS_InputText::AddLanguages(const std::vector<TS_Language::TS_Language_e>& languages) {
    _languages.insert(languages.begin(), languages.end());
}

void TS_InputText::AllLanguages(std::vector<TS_Language::TS_Language_e>& out) const {
    out.assign(_languages.begin(), _languages.end());
}

}  // namespace halvorn
