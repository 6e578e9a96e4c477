// libFuzzer target of the token streams of the text formats: any input, in
// stream and text mode and with several delimiter sets, must be tokenized or
// refused with a kvr_exception, never crash or hang. In stream mode an
// unquoted token never reaches past its line.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"

namespace {

using kvr::graphparse::TokenStream;

void walk(TokenStream& tokens, const std::string& delimiters, bool lines)
{
    tokens.delimiters = delimiters;
    std::size_t count = 0;
    for (char* token = tokens.first(); token != nullptr && count < 100000; token = tokens.next(), ++count) {
        const std::size_t length = std::strlen(token);
        if (length == 0 || !lines) continue;
        if (token[0] == '"' || token[0] == '\'') continue;
        for (std::size_t i = 0; i < length; ++i)
            if (token[i] == '\n') __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const char* delimiters : {TokenStream::DEFAULT_DELIMITERS, ",", " \t", ";\n"}) {
        try {
            std::istringstream in(input);
            TokenStream tokens(in);
            walk(tokens, delimiters, true);
        } catch (const kvr_exception&) {
        }
        try {
            TokenStream tokens;
            tokens.initialize(input.c_str());
            walk(tokens, delimiters, false);
        } catch (const kvr_exception&) {
        }
    }
    try {
        std::istringstream in(input);
        TokenStream tokens(in);
        std::vector<std::string> fields;
        for (int lines = 0; lines < 10000 && kvr::graphparse::parseLine(tokens, fields) > 0; ++lines) {
        }
    } catch (const kvr_exception&) {
    }
    std::vector<std::string> parts;
    kvr::graphparse::tokenize(input, ",; ", parts);
    try {
        kvr::graphparse::Fields fields;
        fields.init(input.c_str());
        for (const std::string& name : fields.names) fields.getFieldIndex(name, true);
    } catch (const kvr_exception&) {
    }
    try {
        kvr::graphparse::isAscii(input);
    } catch (const std::exception&) {
        // utfcpp's refusal of malformed UTF-8
    }
    return 0;
}
