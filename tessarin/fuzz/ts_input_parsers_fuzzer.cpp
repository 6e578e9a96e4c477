// libFuzzer target: any bytes as a delimited record (split with and without
// a quoting character) and as a JSON Lines text read with a profile of nested
// text and origin fields. Parsing may log, never crash, hang or read out of
// bounds.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file_parser.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/inputs/ts_json_parser.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/common/ts_unicode_converter.h"

using namespace halvorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream sink;
    static TS_IFProfile* profile = [] {
        HV_Logger::_stream = &sink;
        auto* p = new TS_IFProfile();
        p->_type = TS_FileType::JSON;
        TS_InputFileField text;
        text._name = "text";
        p->AddTextField(text);
        TS_InputFileField origin;
        origin._name = "screen_name";
        origin.AddParent("user");
        p->AddOriginField(origin);
        return p;
    }();
    sink.str("");
    icu::UnicodeString decoded;
    try {
        TS_UnicodeConverter::ConvertToUnicode(decoded, reinterpret_cast<const char*>(data),
                                              static_cast<unsigned>(size));
    } catch (const HV_Exception&) {
        return 0;
    }
    const TS_UString text(decoded);

    std::vector<TS_UString> fields;
    TS_CSVParser::SplitRecord(text, TS_UString(","), TS_UString("\""), fields);
    TS_CSVParser::SplitRecord(text, TS_UString(";"), TS_UString(), fields);

    TS_JSONParser parser(profile);
    std::vector<TS_InputString*> strings;
    try {
        parser.ParseObjects(text, strings);
    } catch (const HV_Exception&) {
    }
    for (TS_InputString* s : strings) {
        delete s->_origin;
        delete s;
    }
    return 0;
}
