/*
 * Groups the input strings taken from one file, owns them and answers for their path, output name
 * and languages. The file is optional: without one, path and root are empty and network generation
 * is allowed.
 */
#include "tessarin/ts_input_text.h"

#include "tessarin/ts_input_file.h"

#include <string>

namespace halvorn {

TS_InputText::TS_InputText(const std::vector<TS_InputString*>& strings, unsigned index, TS_InputFile* file)
    : _file(file), _index(index), _strings(strings) {
    // Starts from the file's languages; AddLanguages only widens this set.
    if (_file != nullptr) _languages.insert(_file->_languages.begin(), _file->_languages.end());
}

TS_InputText::~TS_InputText() {
    for (TS_InputString* s : _strings) delete s;
    _strings.clear();
}

HV_String TS_InputText::Path() const { return _file != nullptr ? _file->Path() : HV_String(); }

HV_String TS_InputText::Root() const {
    if (_file == nullptr) return HV_String();
    if (_file->TextGroupCount() <= 1) return _file->OutputName();
    // With output name "report", the group with index 2 of three gives "report-2"; a file with a
    // single group gives plain "report".
    return _file->OutputName() + "-" + std::to_string(_index);
}

bool TS_InputText::SupportsNetworkGeneration() const {
    if (_file == nullptr) return true;
    switch (_file->_profile._type) {
        case TS_FileType::CSV:
        case TS_FileType::CSV_TWITTER:
        case TS_FileType::JSON:
        case TS_FileType::JSON_TWITTER:
            return false;
        default:
            return true;
    }
}

void TS_InputText::AddLanguages(const std::vector<TS_Language::TS_Language_e>& languages) {
    _languages.insert(languages.begin(), languages.end());
}

// Replaces whatever the caller's vector held.
void TS_InputText::AllLanguages(std::vector<TS_Language::TS_Language_e>& out) const {
    out.assign(_languages.begin(), _languages.end());
}

}  // namespace halvorn
