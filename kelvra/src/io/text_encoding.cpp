/*
 * Decides whether text is UTF-8 or windows-1252 and turns it into valid UTF-8. The checks rest on
 * one decoding step that measures the sequence at a position. A survey runs that step over text
 * arriving in pieces, carries a cut sequence into the next piece, and tallies lines, invalid bytes
 * and valid sequences. The tallies choose between leaving the text alone, putting U+FFFD for what
 * is invalid, and converting each byte from windows-1252. The finish call must follow the last
 * piece, since a sequence cut at the very end is judged only there.
 */
#include "kelvra/io/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kelvra/kvr_exception.h"
#include "kelvra/notices.h"

namespace kvr {
namespace text {

bool isUtf8(const std::string& text)
{
    // Most texts are ASCII: nothing to decode.
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    if (i == text.size()) return true;
    // The check may start at the first non-ASCII byte, as an ASCII byte is a whole sequence and
    // leaves nothing pending.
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
    // A byte without a table entry keeps its own value: 0x81 becomes U+0081, written C2 81.
    if (byte < 0xA0 && high[byte - 0x80] != 0) code = high[byte - 0x80];
    // Two bytes hold up to U+07FF and three the rest of the table: 0xE9 gives C3 A9, while 0x80
    // maps to U+20AC and gives E2 82 AC.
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

// Measures the sequence at `at`, which must lie before `end`, as the lead byte is read unchecked.
// The length is at least 1 even for an invalid sequence, so a caller that steps by it always moves
// on.
Utf8Sequence utf8SequenceAt(const unsigned char* at, const unsigned char* end)
{
    const unsigned char lead = *at;
    if (lead < 0x80) return {1, true, false};
    std::size_t need = 0;
    // These bounds narrow only the second byte; the loop widens them again for the later ones.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        // No overlong form, no surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        // No overlong form, nothing beyond U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, false, false};
    }
    for (std::size_t i = 1; i <= need; ++i) {
        // The text ends inside a sequence that is good so far: E2 82 at the end gives length 2 and
        // cut, and more bytes may still complete it.
        if (at + i >= end) return {i, false, true};
        const unsigned char byte = at[i];
        // The offending byte is left out of the length, so decoding resumes on it: in E2 41 the E2
        // is invalid alone and the 41 is still read as "A".
        if (byte < low || byte > high) return {i, false, false};
        low = 0x80;
        high = 0xBF;
    }
    return {need + 1, true, false};
}

std::string replaceInvalidUtf8(const std::string& text)
{
    if (isUtf8(text)) return text;
    std::string out;
    out.reserve(text.size() + 8);
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    // One U+FFFD stands for a whole invalid sequence, not for each byte: E2 82 41 becomes U+FFFD
    // and "A".
    while (at < end) {
        const Utf8Sequence sequence = utf8SequenceAt(at, end);
        if (sequence.valid)
            out.append(reinterpret_cast<const char*>(at), sequence.length);
        else
            out += "\xEF\xBF\xBD";
        at += sequence.length;
    }
    return out;
}

namespace {

// Eight bytes that are ASCII and end no line: most of a network file.
bool plainWord(const unsigned char* at)
{
    std::uint64_t word = 0;
    // Copied because `at` need not be aligned; the caller makes sure that eight bytes are there.
    std::memcpy(&word, at, 8);
    const std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t highs = 0x8080808080808080ull;
    const auto hasByte = [&](std::uint64_t value) {
        // A byte equal to `value` becomes zero in x, and subtracting one from it sets its high
        // bit, which ~x lets through. Without such a byte the result is zero.
        const std::uint64_t x = word ^ (ones * value);
        return ((x - ones) & ~x & highs) != 0;
    };
    return (word & highs) == 0 && !hasByte('\n') && !hasByte('\r');
}

bool unassignedInWindows1252(unsigned char byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

std::string hex4(unsigned value)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string text = "U+";
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0x0F];
    return text;
}

}  // namespace

void CharsetSurvey::feed(const char* data, std::size_t size)
{
    if (carry_.empty()) {
        const auto* at = reinterpret_cast<const unsigned char*>(data);
        scan(at, at + size, false);
        return;
    }
    // A sequence cut by the last piece goes on in this one.
    joined_.assign(carry_);
    // Joining gives the decoder the sequence in one run: E2 82 carried over and AC at the start of
    // this piece are read as one valid character.
    joined_.append(data, size);
    carry_.clear();
    const auto* at = reinterpret_cast<const unsigned char*>(joined_.data());
    scan(at, at + joined_.size(), false);
}

void CharsetSurvey::finish()
{
    // With the final flag a cut sequence counts as invalid instead of being carried again. The
    // carry is empty afterwards, so feeding may go on.
    if (carry_.empty()) return;
    joined_.swap(carry_);
    carry_.clear();
    const auto* at = reinterpret_cast<const unsigned char*>(joined_.data());
    scan(at, at + joined_.size(), true);
}

void CharsetSurvey::bad()
{
    // A line counts once however many invalid sequences it holds; comparing with the last bad line
    // is enough because line numbers never go down.
    if (lastBad_ == line_) return;
    lastBad_ = line_;
    if (firstBad_ == 0) firstBad_ = line_;
    ++badLines_;
}

void CharsetSurvey::scan(const unsigned char* at, const unsigned char* end, bool final)
{
    while (at < end) {
        if (end - at >= 8 && plainWord(at)) {
            do at += 8;
            while (end - at >= 8 && plainWord(at));
            previous_ = 0;
            lineStart_ = false;
            continue;
        }
        const unsigned char byte = *at;
        if (byte < 0x80) {
            // CR LF and LF CR end one line; the byte after a pair starts afresh.
            const char c = static_cast<char>(byte);
            if (c == '\n' || c == '\r') {
                // CR LF CR LF counts two lines: each LF completes a pair and clears previous_, so
                // the next CR counts anew. LF LF also counts two, as equal bytes form no pair.
                const bool pair = previous_ != 0 && previous_ != c;
                if (!pair) ++line_;
                previous_ = pair ? 0 : c;
                lineStart_ = true;
            } else {
                previous_ = 0;
                lineStart_ = false;
            }
            ++at;
            continue;
        }
        const Utf8Sequence sequence = utf8SequenceAt(at, end);
        if (sequence.cut && !final) {
            // At most three bytes are kept, the longest sequence being four.
            carry_.assign(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at));
            return;
        }
        previous_ = 0;
        lineStart_ = false;
        if (sequence.valid) {
            ++multibyte_;
            // U+FFFE and U+FFFF are EF BF BE and EF BF BF. A valid sequence led by EF has three
            // bytes, so at[2] is within the text.
            if (at[0] == 0xEF && at[1] == 0xBF && at[2] >= 0xBE && noncharacterLine_ == 0) {
                noncharacterLine_ = line_;
                noncharacter_ = at[2] == 0xBE ? 0xFFFE : 0xFFFF;
            }
        } else {
            bad();
            invalidBytes_ += static_cast<long long>(sequence.length);
        }
        // Valid sequences are looked at too, since a windows-1252 reading would take their bytes
        // one by one. Only the first such byte is kept.
        for (std::size_t i = 0; i < sequence.length && c1Line_ == 0; ++i)
            if (unassignedInWindows1252(at[i])) {
                c1Line_ = line_;
                c1Byte_ = at[i];
            }
        at += sequence.length;
    }
}

long long CharsetSurvey::lines() const
{
    // A line break at the very end opens no further line: "a" and LF are one line.
    return lineStart_ && line_ > 1 ? line_ - 1 : line_;
}

CharsetSurvey::Reading CharsetSurvey::reading() const
{
    if (badLines_ == 0) return Reading::UTF8;
    // One stray windows-1252 letter in a small UTF-8 file is more than 1 % of
    // its lines, but far fewer than its valid sequences: a windows-1252 file
    // rarely forms a valid multi-byte sequence at all.
    if (multibyte_ > 0 && (invalidBytes_ < multibyte_ || badLines_ * 100 <= lines()))
        return Reading::UTF8_REPLACING;
    return Reading::WINDOWS_1252;
}

bool Utf8Check::feed(const char* data, std::size_t size)
{
    if (!valid()) return false;
    survey_.feed(data, size);
    return valid();
}

bool Utf8Check::finish()
{
    // Until this call a text ending in E2 82 has not been found invalid.
    survey_.finish();
    return valid();
}

std::string replacedBytesLine(const std::string& place, long long badLines, long long lines)
{
    return place + ": bytes that are not UTF-8 are read as U+FFFD (" + std::to_string(badLines) + " of " +
           std::to_string(lines) + " lines hold such bytes); the rest of the file is read as UTF-8";
}

std::string c1ControlLine(const std::string& place, unsigned byte)
{
    // hex4 gives "U+0081" for 0x81, and dropping its first four characters leaves "81".
    return place + ": the byte 0x" + hex4(byte).substr(4) + " is the control character " + hex4(byte) +
           " in windows-1252, a sign that the file is in another charset; iconv converts it to UTF-8 "
           "(iconv -f <charset> -t UTF-8)";
}

std::string noncharacterFault(unsigned character)
{
    return "the character " + hex4(character) +
           " is not allowed in XML, in which velk saves networks";
}

void decodeTexts(const std::vector<std::string*>& texts, const std::string& file, const std::string& unit)
{
    CharsetSurvey survey;
    for (const std::string* text : texts) {
        // Each text one line; a line break inside one is one more.
        survey.feed(text->data(), text->size());
        // Ends a sequence cut at the end of this text, so that it can't join up with the bytes
        // that follow.
        survey.finish();
        survey.feed("\n", 1);
    }
    survey.finish();
    const auto place = [&](long long n) { return file + ", " + unit + " " + std::to_string(n); };
    switch (survey.reading()) {
        case CharsetSurvey::Reading::UTF8:
        case CharsetSurvey::Reading::UTF8_REPLACING:
            // Checked before a text is changed, so the exception leaves them all as they were. The
            // windows-1252 case skips it, as there the three bytes are three separate characters.
            if (survey.noncharacterLine() > 0)
                throw kvr_exception(place(survey.noncharacterLine()) + ": " + noncharacterFault(survey.noncharacter()));
            if (survey.reading() == CharsetSurvey::Reading::UTF8) return;
            for (std::string* text : texts) *text = replaceInvalidUtf8(*text);
            kvr::notice(replacedBytesLine(place(survey.firstBadLine()), survey.badLines(), survey.lines()));
            return;
        case CharsetSurvey::Reading::WINDOWS_1252:
            // The choice holds for the whole set: a text that is valid UTF-8 by itself is
            // converted byte by byte too.
            for (std::string* text : texts) *text = windows1252ToUtf8(*text);
            kvr::notice(readAsWindows1252Line(file));
            if (survey.c1Line() > 0) kvr::notice(c1ControlLine(place(survey.c1Line()), survey.c1Byte()));
            return;
    }
}

}  // namespace text
}  // namespace kvr
