#include "kelvra/io/text_encoding.h"

#include <cstdint>
#include <cstring>

namespace kvr {
namespace text {

bool Utf8Check::feed(const char* data, std::size_t size)
{
    if (bad_ != 0) return false;
    // Eight bytes at a time while they are ASCII and end no line: most of
    // a network file.
    const auto plain = [](std::uint64_t word) {
        const std::uint64_t ones = 0x0101010101010101ull;
        const std::uint64_t highs = 0x8080808080808080ull;
        const auto hasByte = [&](std::uint64_t value) {
            const std::uint64_t x = word ^ (ones * value);
            return ((x - ones) & ~x & highs) != 0;
        };
        return (word & highs) == 0 && !hasByte('\n') && !hasByte('\r');
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (pending_ == 0) {
            std::uint64_t word = 0;
            bool skipped = false;
            while (i + 8 <= size && (std::memcpy(&word, data + i, 8), plain(word))) {
                i += 8;
                skipped = true;
            }
            if (skipped) previous_ = 0;
            if (i >= size) break;
        }
        const char c = data[i];
        const unsigned char byte = static_cast<unsigned char>(c);
        if (pending_ > 0) {
            if (byte < low_ || byte > high_) {
                bad_ = line_;
                return false;
            }
            --pending_;
            low_ = 0x80;
            high_ = 0xBF;
            continue;
        }
        if (byte < 0x80) {
            // CR LF and LF CR end one line; the byte after a pair starts afresh.
            if (c == '\n' || c == '\r') {
                const bool pair = previous_ != 0 && previous_ != c;
                if (!pair) ++line_;
                previous_ = pair ? 0 : c;
            } else {
                previous_ = 0;
            }
            continue;
        }
        previous_ = 0;
        if (byte >= 0xC2 && byte <= 0xDF) {
            pending_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            pending_ = 2;
            // No overlong form, no surrogate.
            if (byte == 0xE0) low_ = 0xA0;
            if (byte == 0xED) high_ = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            pending_ = 3;
            // No overlong form, nothing beyond U+10FFFF.
            if (byte == 0xF0) low_ = 0x90;
            if (byte == 0xF4) high_ = 0x8F;
        } else {
            bad_ = line_;
            return false;
        }
    }
    return true;
}

bool Utf8Check::finish()
{
    if (bad_ == 0 && pending_ > 0) bad_ = line_;
    return bad_ == 0;
}

bool isUtf8(const std::string& text)
{
    // Most texts are ASCII: nothing to decode.
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    if (i == text.size()) return true;
    Utf8Check check;
    return check.feed(text.data() + i, text.size() - i) && check.finish();
}

void appendWindows1252(std::string& out, unsigned char byte)
{
    // 0x80 to 0x9F; zero where the code point is the byte's own value.
    static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (byte < 0x80) {
        out += static_cast<char>(byte);
        return;
    }
    unsigned code = byte;
    if (byte < 0xA0 && high[byte - 0x80] != 0) code = high[byte - 0x80];
    if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string windows1252ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) appendWindows1252(out, static_cast<unsigned char>(c));
    return out;
}

std::string readAsWindows1252Line(const std::string& file)
{
    return file + " is not UTF-8 text: it is read as windows-1252";
}

}  // namespace text
}  // namespace kvr
