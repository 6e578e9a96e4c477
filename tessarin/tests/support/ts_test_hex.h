// Bytes as lower-case hex and back: how the tests hand text to and from the
// Python references, whatever bytes it holds.
#ifndef TESSARIN_TESTS_TS_TEST_HEX_H
#define TESSARIN_TESTS_TS_TEST_HEX_H

#include <cstddef>
#include <string>

namespace halvorn {
namespace test {

inline std::string Hex(const std::string& bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

inline std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace test
}  // namespace halvorn

#endif
