#include "tessarin/common/ts_unicode_converter.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/normalizer2.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/ucsdet.h>
#include <unicode/uniset.h>
#include <unicode/uset.h>
#include <uchardet.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_charset_table.h"
#include "tessarin/common/ts_constants.h"
#include "tessarin/common/ts_exception.h"

namespace halvorn {

namespace {

struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
struct DetectorClose {
    void operator()(UCharsetDetector* d) const { ucsdet_close(d); }
};
struct UchardetDelete {
    void operator()(uchardet_t d) const { uchardet_delete(d); }
};

// Marks whose text the UTF-8 decoder would cut at the first zero byte.
bool WideSignature(const char* name) {
    return std::strncmp(name, "UTF-16", 6) == 0 || std::strncmp(name, "UTF-32", 6) == 0;
}

// The Unicode answers of the detector, which a file without a mark is not
// read in from its answer alone.
bool UnicodeName(const char* name) {
    return std::strncmp(name, "UTF-", 4) == 0;
}

// The detector's ISO-2022 answers, which only 7-bit text can be.
bool Iso2022Name(const char* name) {
    return std::strncmp(name, "ISO-2022", 8) == 0;
}

// Whether a byte is above 0x7F.
bool HighBytes(const char* bytes, std::size_t length) {
    return std::any_of(bytes, bytes + length, [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

// Whether ICU opens a converter for the name, and for a charset of one
// byte a character.
bool Decodable(const char* name, bool& singleByte) {
    UErrorCode open = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(name, &open));
    if (U_FAILURE(open) || !converter) return false;
    singleByte = ucnv_getMaxCharSize(converter.get()) == 1;
    return true;
}

// How a single-byte charset reads each of the 256 bytes: its character, or
// kNoText for a byte it leaves undefined or reads as a ControlCharacter (all
// of them for a charset ICU cannot open).
using ByteReading = std::array<UChar, 256>;
constexpr UChar kNoText = 0xFFFF;

// The reading of a charset, worked out once a run (the detector names a few
// dozen charsets at most); the map's entries stay where they are.
const ByteReading& BytesRead(const char* charset) {
    static std::mutex lock;
    static std::map<std::string, ByteReading> known;
    std::lock_guard<std::mutex> hold(lock);
    const auto found = known.find(charset);
    if (found != known.end()) return found->second;
    ByteReading& reading = known[charset];
    reading.fill(kNoText);
    char16_t read[256];
    if (!TS_UnicodeConverter::ReadBytes(charset, read)) return reading;
    for (unsigned b = 0; b <= 0xFF; ++b)
        if (read[b] != TS_CharsetTable::kUndefined && !TS_UnicodeConverter::ControlCharacter(read[b]))
            reading[b] = read[b];
    return reading;
}

// The byte values that occur in the bytes.
std::bitset<256> BytesIn(const char* bytes, std::size_t length) {
    std::bitset<256> present;
    for (std::size_t i = 0; i < length; ++i) present[static_cast<unsigned char>(bytes[i])] = true;
    return present;
}

}  // namespace

void TS_Utf8Tally::Bad(unsigned bytes) {
    ++_invalid;
    _invalid_bytes += bytes;
    if (_last_bad_line == _line) return;
    _last_bad_line = _line;
    if (_first_bad_line == 0) _first_bad_line = _line;
    ++_bad_lines;
}

void TS_Utf8Tally::Feed(const char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (_need > 0) {
            if (b >= _low && b <= _high) {
                _low = 0x80;
                _high = 0xBF;
                ++_taken;
                if (--_need == 0) ++_multibyte;
                continue;
            }
            // The sequence so far is one bad subpart, on the line it began;
            // b starts afresh.
            Bad(_taken);
            _need = 0;
            _low = 0x80;
            _high = 0xBF;
        }
        // Lines as the record readers end them: LF, CR LF or a lone CR.
        if (b == '\n' || b == '\r') {
            if (b == '\r' || !_after_cr) ++_line;
            _after_cr = b == '\r';
            _line_start = true;
            continue;
        }
        _after_cr = false;
        _line_start = false;
        if (b < 0x80) continue;
        _taken = 1;
        if (b >= 0xC2 && b <= 0xDF) {
            _need = 1;
        } else if (b == 0xE0) {
            _need = 2;
            _low = 0xA0;
        } else if (b == 0xED) {
            _need = 2;
            _high = 0x9F;  // no surrogates
        } else if (b >= 0xE1 && b <= 0xEF) {
            _need = 2;
        } else if (b == 0xF0) {
            _need = 3;
            _low = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            _need = 3;
        } else if (b == 0xF4) {
            _need = 3;
            _high = 0x8F;  // nothing past U+10FFFF
        } else {
            Bad(1);  // a lone continuation byte, C0, C1 or F5 to FF
        }
    }
}

void TS_Utf8Tally::Finish() {
    if (_need == 0) return;
    Bad(_taken);
    _need = 0;
    _low = 0x80;
    _high = 0xBF;
}

bool TS_UnicodeConverter::ControlCharacter(UChar32 c) {
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f' && c != u'\b' && c != 0x1B && c != 0x0E &&
               c != 0x0F;
    return c >= 0x7F && c <= 0x9F;
}

TS_UnicodeConverter::TS_CharsetChoice TS_UnicodeConverter::ChooseCharset(const char* bytes, unsigned length,
                                                                          const TS_WordTest& words,
                                                                          const TS_ListedLanguage& listed) {
    return ChooseCharset(bytes, length, words, listed, SecondDetector(bytes, length));
}

TS_UnicodeConverter::TS_CharsetChoice TS_UnicodeConverter::ChooseCharset(const char* bytes, unsigned length,
                                                                          const TS_WordTest& words,
                                                                          const TS_ListedLanguage& listed,
                                                                          const HV_String& second) {
    TS_CharsetChoice choice;
    choice.charset = "windows-1252";
    bool singleByte = true;
    // The language the detector reads its first answer's text in.
    std::string language;
    // The single-byte charsets tried by their words, the detector's first
    // answer first.
    std::vector<std::string> candidates;
    // Without an answer at kMinConfidence, the detector's best single-byte
    // one from kCandidateConfidence.
    std::string below;
    const bool eightBit = HighBytes(bytes, length);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
    if (U_SUCCESS(status)) ucsdet_setText(detector.get(), bytes, static_cast<int32_t>(length), &status);
    int32_t found = 0;
    const UCharsetMatch** matches = U_SUCCESS(status) ? ucsdet_detectAll(detector.get(), &found, &status) : nullptr;
    // The answers come best first.
    for (int32_t i = 0; U_SUCCESS(status) && matches != nullptr && i < found; ++i) {
        UErrorCode one = U_ZERO_ERROR;
        const char* name = ucsdet_getName(matches[i], &one);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &one);
        if (U_FAILURE(one) || name == nullptr || confidence < kCandidateConfidence) break;
        // A terminal's charset switch (ESC ( B) in 8-bit text makes no
        // ISO-2022 text, whose bytes are all 7-bit.
        if (UnicodeName(name) || (eightBit && Iso2022Name(name))) continue;
        // A name ICU's converters do not know (the detector's right-to-left
        // EBCDIC variants) is passed over.
        bool oneByte = false;
        if (!Decodable(name, oneByte)) continue;
        if (choice.guess && confidence >= kMinConfidence) {
            choice.charset = name;
            choice.guess = false;
            singleByte = oneByte;
            candidates.insert(candidates.begin(), name);
            const char* named = ucsdet_getLanguage(matches[i], &one);
            if (U_SUCCESS(one) && named != nullptr) language = named;
        } else if (oneByte && confidence >= kCandidateConfidence) {
            if (choice.guess && below.empty()) below = name;
            candidates.push_back(name);
        }
    }
    const bool answered = !choice.guess;
    // What ICU's detector gave, as the user is told it: its windows-1252
    // without an answer.
    const HV_String icu = choice.charset;

    // uchardet's answer, in the windows charset of its letters over bytes
    // 0x80 to 0x9F, counts where it reads the text cleanly.
    HV_String other = second.empty() ? second : WindowsTwin(bytes, length, second);
    if (!other.empty() && !DecodesCleanly(bytes, length, other)) other.clear();
    // Where it and ICU's answer, or without one ICU's best below it, read
    // the text alike, the two agree.
    const HV_String voice = answered ? icu : HV_String(below);
    const bool agreed = !other.empty() && !voice.empty() && ReadAlike(bytes, length, voice, other);
    if (agreed && !answered) {
        choice.charset = voice;
        choice.guess = false;
    }
    const bool disagree = !other.empty() && !agreed && !ReadAlike(bytes, length, choice.charset, other);
    // Between two that disagree, where the words do not decide, the reading
    // of which more of the characters that are not ASCII are letters of one
    // language is taken, a guess. ICU's answer (without one, its best below
    // and its windows-1252) comes first, but for one that leaves bytes
    // undefined or reads them as controls; then uchardet's; then the word
    // candidates (`tried`) that find common words in the text and read it
    // cleanly (a Spanish page in Mac Roman, which uchardet takes for Mac
    // Central European, reading ñ as ö). The earlier keeps a tie.
    const auto decide = [&](const std::vector<std::string>& tried) {
        std::vector<HV_String> own;
        if (!answered && !below.empty() && !ReadAlike(bytes, length, below, choice.charset) &&
            DecodesCleanly(bytes, length, below))
            own.push_back(below);
        if (DecodesCleanly(bytes, length, choice.charset)) own.push_back(choice.charset);
        own.push_back(other);
        for (const std::string& c : tried)
            if (std::none_of(own.begin(), own.end(),
                             [&](const HV_String& o) { return ReadAlike(bytes, length, c, o); }) &&
                DecodesCleanly(bytes, length, c))
                own.push_back(c);
        // The share, and on a tie the more letters (windows-1253's Ά, which
        // ISO-8859-7 reads as a quote).
        std::size_t best = 0;
        double share = -1;
        std::size_t most = 0;
        for (std::size_t k = 0; k < own.size(); ++k) {
            std::size_t letters = 0;
            const double s = OneLanguageShare(bytes, length, own[k], &letters);
            if (s > share || (s == share && letters > most)) {
                share = s;
                most = letters;
                best = k;
            }
        }
        choice.charset = own[best];
        choice.guess = true;
    };
    // Names ICU's and uchardet's answers where they read the text otherwise
    // than the charset taken (and uchardet's than ICU's).
    const auto finish = [&]() {
        if (!ReadAlike(bytes, length, icu, choice.charset)) choice.icu = icu;
        if (!other.empty() && !ReadAlike(bytes, length, other, choice.charset) &&
            !ReadAlike(bytes, length, other, icu))
            choice.second = second;
        // A charset that leaves bytes of the text undefined, or reads them
        // as control characters, is no better than a guess.
        if (!choice.guess && !DecodesCleanly(bytes, length, choice.charset)) choice.guess = true;
        return choice;
    };
    if (!singleByte || !eightBit) {
        if (disagree) decide({});
        return finish();
    }
    // Without an answer from either detector, ICU's windows-1252 gives way
    // to any charset with more common words.
    const bool fallback = !answered && other.empty();
    for (const char* name : kWordCandidates)
        if (std::none_of(candidates.begin(), candidates.end(),
                         [name](const std::string& c) { return ucnv_compareNames(c.c_str(), name) == 0; }))
            candidates.push_back(name);
    // uchardet's single-byte answer joins them, last, so that the others
    // keep a tie.
    char16_t readingOfOther[256];
    if (!other.empty() && ReadBytes(other, readingOfOther) &&
        std::none_of(candidates.begin(), candidates.end(),
                     [&](const std::string& c) { return ucnv_compareNames(c.c_str(), other.c_str()) == 0; }))
        candidates.push_back(other);
    // ICU's answer (or the one the two agree on) comes first.
    const auto taken = std::find_if(candidates.begin(), candidates.end(), [&](const std::string& c) {
        return ucnv_compareNames(c.c_str(), choice.charset.c_str()) == 0;
    });
    if (taken == candidates.end())
        candidates.insert(candidates.begin(), choice.charset);
    else
        std::rotate(candidates.begin(), taken, taken + 1);
    const std::bitset<256> present = BytesIn(bytes, length);
    std::vector<const ByteReading*> readings;
    for (const std::string& c : candidates) readings.push_back(&BytesRead(c.c_str()));
    // Whether two candidates read every byte of the text alike.
    const auto alike = [&](std::size_t c, std::size_t d) {
        for (std::size_t b = 0; b < 256; ++b)
            if (present[b] && (*readings[c])[b] != (*readings[d])[b]) return false;
        return true;
    };
    // Each candidate's words, counted when first asked for (once for
    // candidates that read the text alike: ISO-8859-1, -15 and windows-1252
    // a Russian text).
    std::vector<TS_WordCount> counts(candidates.size());
    std::vector<bool> counted(candidates.size(), false);
    const auto countOf = [&](std::size_t c) -> const TS_WordCount& {
        if (counted[c] || !words) return counts[c];
        counted[c] = true;
        for (std::size_t d = 0; d < candidates.size(); ++d)
            if (d != c && counted[d] && alike(c, d)) return counts[c] = counts[d];
        return counts[c] = CommonWordCount(bytes, length, candidates[c].c_str(), words);
    };
    std::size_t best = 0;
    if (words) {
        // The first keeps its place unless a candidate is plainly right:
        // one that reads no byte as a control or leaves it undefined where
        // the first reads text, and whose words Overrides.
        const bool listless = !fallback && !language.empty() && listed && !listed(language.c_str());
        const auto readsAllTheFirstReads = [&](std::size_t c) {
            for (std::size_t b = 0; b < 256; ++b)
                if (present[b] && (*readings[0])[b] != kNoText && (*readings[c])[b] == kNoText) return false;
            return true;
        };
        // Without an answer of ICU's, where uchardet's reads the text
        // otherwise, a candidate is to be plainly right against its reading
        // too (eight times over when that finds no common words: its
        // language has no list), with no fewer of its characters letters of
        // one language (OneLanguageShare): Latvian's ”, read in code page
        // 850 as í, gives a Spanish "sí" after each "s".
        std::size_t second = 0;
        for (std::size_t c = 1; !answered && disagree && second == 0 && c < candidates.size(); ++c)
            if (ucnv_compareNames(candidates[c].c_str(), other.c_str()) == 0) second = c;
        for (std::size_t c = 1; c < candidates.size(); ++c) {
            if (!readsAllTheFirstReads(c)) continue;
            if (!Overrides(countOf(c), countOf(0), fallback, listless)) continue;
            if (second != 0 && c != second &&
                (!Overrides(countOf(c), countOf(second), false, countOf(second).common == 0) ||
                 OneLanguageShare(bytes, length, candidates[c]) < OneLanguageShare(bytes, length, other)))
                continue;
            if (best == 0 || counts[c].common > counts[best].common) best = c;
        }
    }
    // The detectors' charset, before the words or letters chose another.
    HV_String detected = choice.charset;
    if (best != 0) {
        choice.charset = candidates[best];
        choice.guess = true;
    } else if (disagree) {
        std::vector<std::string> tried;
        for (std::size_t c = 1; c < candidates.size(); ++c)
            if (countOf(c).common > 0) tried.push_back(candidates[c]);
        decide(tried);
        detected = choice.charset;
    }
    // KOI8-U is KOI8-R with Ukrainian letters in place of eight of its box
    // drawing characters, which no word holds.
    if (ucnv_compareNames(choice.charset.c_str(), "KOI8-R") == 0 && Koi8uLetters(bytes, length)) {
        choice.charset = "KOI8-U";
        choice.guess = true;
    }
    // ISO-8859-15 reads every letter ISO-8859-1 reads but its ¤ as € (and a
    // few rare ones); prices, or the absence of those rare ones, tell the euro.
    const auto latin9 = std::find(candidates.begin(), candidates.end(), "ISO-8859-15");
    const auto latin1 = std::find(candidates.begin(), candidates.end(), "ISO-8859-1");
    if (choice.charset == "ISO-8859-1" && latin9 != candidates.end() && latin1 != candidates.end() &&
        countOf(static_cast<std::size_t>(latin9 - candidates.begin())).common ==
            countOf(static_cast<std::size_t>(latin1 - candidates.begin())).common) {
        if (EuroBesideNumbers(bytes, length))
            choice.euro = TS_Euro::kBesideNumbers;
        else if (EuroOnlyDifference(bytes, length))
            choice.euro = TS_Euro::kOnlyDifference;
        if (choice.euro != TS_Euro::kNone) choice.charset = "ISO-8859-15";
    }
    if (choice.charset != detected) choice.detected = detected;
    return finish();
}

HV_String TS_UnicodeConverter::WindowsTwin(const char* bytes, std::size_t length, const HV_String& charset) {
    // The ISO charsets whose windows charset has the same letters, and
    // quotes, dashes and letters in 0x80 to 0x9F where they have C1 controls.
    static const struct {
        const char* iso;
        const char* windows;
    } kTwins[] = {{"ISO-8859-1", "windows-1252"},  {"ISO-8859-2", "windows-1250"},  {"ISO-8859-7", "windows-1253"},
                  {"ISO-8859-8", "windows-1255"},  {"ISO-8859-8-I", "windows-1255"}, {"ISO-8859-9", "windows-1254"},
                  {"ISO-8859-13", "windows-1257"}, {"TIS-620", "windows-874"},       {"ISO-8859-11", "windows-874"}};
    const bool c1 = std::any_of(bytes, bytes + length, [](char b) {
        return static_cast<unsigned char>(b) >= 0x80 && static_cast<unsigned char>(b) <= 0x9F;
    });
    if (!c1) return charset;
    for (const auto& twin : kTwins)
        if (ucnv_compareNames(charset.c_str(), twin.iso) == 0)
            return DecodesCleanly(bytes, static_cast<unsigned>(length), twin.windows) ? HV_String(twin.windows)
                                                                                      : charset;
    return charset;
}

bool TS_UnicodeConverter::ReadAlike(const char* bytes, std::size_t length, const HV_String& a, const HV_String& b) {
    if (ucnv_compareNames(a.c_str(), b.c_str()) == 0) return true;
    char16_t first[256];
    char16_t other[256];
    if (ReadBytes(a, first) && ReadBytes(b, other)) {
        const std::bitset<256> present = BytesIn(bytes, length);
        for (std::size_t c = 0; c < 256; ++c)
            if (present[c] && first[c] != other[c]) return false;
        return true;
    }
    icu::UnicodeString one;
    icu::UnicodeString two;
    Decode(one, bytes, length, a.c_str());
    Decode(two, bytes, length, b.c_str());
    return one == two;
}

namespace {

// The letters of each language ICU has locale data for, by language and
// script (Serbian's Cyrillic and Latin apart), upper and lower case; read
// once a run.
const std::vector<icu::UnicodeSet>& LanguageLetters() {
    static const std::vector<icu::UnicodeSet> sets = [] {
        std::vector<icu::UnicodeSet> found;
        std::set<std::string> seen;
        for (int32_t i = 0, n = uloc_countAvailable(); i < n; ++i) {
            const char* locale = uloc_getAvailable(i);
            char language[ULOC_LANG_CAPACITY] = {};
            char script[ULOC_SCRIPT_CAPACITY] = {};
            UErrorCode status = U_ZERO_ERROR;
            uloc_getLanguage(locale, language, sizeof language, &status);
            uloc_getScript(locale, script, sizeof script, &status);
            if (U_FAILURE(status) || !seen.insert(std::string(language) + "_" + script).second) continue;
            std::unique_ptr<ULocaleData, void (*)(ULocaleData*)> data(ulocdata_open(locale, &status), ulocdata_close);
            std::unique_ptr<USet, void (*)(USet*)> letters(uset_openEmpty(), uset_close);
            if (U_FAILURE(status) || !data || !letters) continue;
            ulocdata_getExemplarSet(data.get(), letters.get(), USET_CASE_INSENSITIVE, ULOCDATA_ES_STANDARD, &status);
            if (U_SUCCESS(status)) found.push_back(*icu::UnicodeSet::fromUSet(letters.get()));
        }
        return found;
    }();
    return sets;
}

}  // namespace

double TS_UnicodeConverter::OneLanguageShare(const char* bytes, std::size_t length, const HV_String& charset,
                                             std::size_t* letters) {
    // Letters and symbols count; punctuation, digits, blanks and controls,
    // which a text in its own charset holds as well, do not (but for the
    // replacement of an undefined byte).
    constexpr uint32_t kLeftOut = U_GC_M_MASK | U_GC_P_MASK | U_GC_N_MASK | U_GC_Z_MASK | U_GC_C_MASK;
    const auto counts = [&](UChar32 c) { return c >= 0x80 && ((U_GET_GC_MASK(c) & kLeftOut) == 0 || c == 0xFFFD); };
    std::map<UChar32, std::size_t> characters;
    std::size_t total = 0;
    // A single-byte charset without combining marks reads its characters
    // off the count of each byte.
    char16_t readings[256];
    bool byBytes = ReadBytes(charset, readings);
    std::array<std::size_t, 256> seen{};
    for (std::size_t i = 0; byBytes && i < length; ++i) ++seen[static_cast<unsigned char>(bytes[i])];
    for (unsigned b = 0; byBytes && b < 256; ++b)
        if (seen[b] > 0 && readings[b] != TS_CharsetTable::kUndefined &&
            (U_GET_GC_MASK(readings[b]) & U_GC_M_MASK) != 0)
            byBytes = false;
    if (byBytes) {
        for (unsigned b = 0; b < 256; ++b) {
            const UChar32 c = readings[b] == TS_CharsetTable::kUndefined ? 0xFFFD : readings[b];
            if (seen[b] == 0 || !counts(c)) continue;
            characters[c] += seen[b];
            total += seen[b];
        }
    } else {
        icu::UnicodeString text;
        Decode(text, bytes, length, charset.c_str());
        // Combining marks count with their letters: Vietnamese tone marks
        // composed, Hebrew points left out.
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* composed = icu::Normalizer2::getNFCInstance(status);
        if (U_SUCCESS(status)) {
            icu::UnicodeString normal = composed->normalize(text, status);
            if (U_SUCCESS(status)) text = std::move(normal);
        }
        for (int32_t i = 0; i < text.length();) {
            const UChar32 c = text.char32At(i);
            i += U16_LENGTH(c);
            if (!counts(c)) continue;
            ++characters[c];
            ++total;
        }
    }
    std::size_t best = 0;
    for (const icu::UnicodeSet& set : LanguageLetters()) {
        std::size_t covered = 0;
        for (const auto& [c, count] : characters)
            if (u_isalpha(c) && set.contains(c)) covered += count;
        best = std::max(best, covered);
    }
    if (letters != nullptr) *letters = best;
    return total == 0 ? 1 : static_cast<double>(best) / static_cast<double>(total);
}

bool TS_UnicodeConverter::Overrides(const TS_WordCount& candidate, const TS_WordCount& first, bool fallback,
                                    bool listless) {
    if (fallback) return candidate.common > first.common;
    const std::size_t margin = listless ? kListlessMargin : 1;
    return candidate.common >= kOverrideWords * margin &&
           static_cast<double>(candidate.common) >=
               kOverrideShare * static_cast<double>(margin) * static_cast<double>(candidate.words) &&
           candidate.common > first.common * margin;
}

HV_String TS_UnicodeConverter::ChooseCharset(const char* bytes, unsigned length, bool& guess) {
    const TS_CharsetChoice choice = ChooseCharset(bytes, length, TS_WordTest(), TS_ListedLanguage());
    guess = choice.guess;
    return choice.charset;
}

TS_UnicodeConverter::TS_WordCount TS_UnicodeConverter::CommonWordCount(const char* bytes, unsigned length,
                                                                       const char* charset,
                                                                       const TS_WordTest& words) {
    icu::UnicodeString text;
    Decode(text, bytes, length, charset);
    const char16_t* units = text.getBuffer();
    const int32_t end = units != nullptr ? text.length() : 0;
    // Letters and combining marks make words; ASCII is told apart without ICU.
    const auto wordCharacter = [](UChar32 c) {
        if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        return u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
    };
    TS_WordCount count;
    icu::UnicodeString word;
    for (int32_t i = 0; i < end;) {
        const int32_t start = i;
        bool wide = false;
        int32_t letters = 0;
        for (int32_t next = i; next < end;) {
            UChar32 c;
            U16_NEXT(units, next, end, c);
            if (!wordCharacter(c)) break;
            wide = wide || c > 0x7F;
            ++letters;
            i = next;
        }
        if (i == start) {
            U16_FWD_1(units, i, end);
            continue;
        }
        if (!wide || letters < 2) continue;
        ++count.words;
        word.setTo(text, start, i - start);
        word.toLower();
        // Romanian's comma-below ș and ț (ISO-8859-16's) and the cedilla ş
        // and ţ that the charsets without them gave it spell one word.
        word.findAndReplace(icu::UnicodeString(u'\u0219'), icu::UnicodeString(u'\u015F'));
        word.findAndReplace(icu::UnicodeString(u'\u021B'), icu::UnicodeString(u'\u0163'));
        if (words(word)) ++count.common;
    }
    return count;
}

bool TS_UnicodeConverter::EuroBesideNumbers(const char* bytes, std::size_t length) {
    const auto digit = [&](std::size_t at) { return at < length && bytes[at] >= '0' && bytes[at] <= '9'; };
    const auto blank = [&](std::size_t at) { return at < length && (bytes[at] == ' ' || bytes[at] == '\xA0'); };
    bool any = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] != '\xA4') continue;
        // Before it (i - 1 wraps past the start to a position past the end).
        const bool before = digit(i - 1) || (blank(i - 1) && digit(i - 2));
        const bool after = digit(i + 1) || (blank(i + 1) && digit(i + 2));
        if (!before && !after) return false;
        any = true;
    }
    return any;
}

bool TS_UnicodeConverter::EuroOnlyDifference(const char* bytes, std::size_t length) {
    static constexpr char kApart[] = "\xA6\xA8\xB4\xB8\xBC\xBD\xBE";
    const char* end = bytes + length;
    return std::find(bytes, end, '\xA4') != end &&
           std::find_first_of(bytes, end, kApart, kApart + sizeof kApart - 1) == end;
}

bool TS_UnicodeConverter::Koi8uLetters(const char* bytes, std::size_t length) {
    const auto ukrainian = [](unsigned char b) {
        return b == 0xA4 || b == 0xA6 || b == 0xA7 || b == 0xAD || b == 0xB4 || b == 0xB6 || b == 0xB7 ||
               b == 0xBD;
    };
    // KOI8-R's Cyrillic letters: 0xC0 to 0xFF, ё and Ё.
    const auto cyrillic = [](unsigned char b) { return b >= 0xC0 || b == 0xA3 || b == 0xB3; };
    // What stands between words: ASCII that is no letter or digit.
    const auto apart = [](unsigned char b) {
        return b < 0x80 && !((b | 0x20) >= 'a' && (b | 0x20) <= 'z') && !(b >= '0' && b <= '9');
    };
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < length; ++i) {
        if (!ukrainian(at(i))) continue;
        // A run of them (її is a word), beside a letter of the word it is
        // in, or standing alone as one; box drawing stands beside more.
        std::size_t end = i;
        while (end < length && ukrainian(at(end))) ++end;
        const bool first = i == 0;
        const bool last = end == length;
        if ((!first && cyrillic(at(i - 1))) || (!last && cyrillic(at(end)))) return true;
        if ((first || apart(at(i - 1))) && (last || apart(at(end)))) return true;
        i = end;
    }
    return false;
}

bool TS_UnicodeConverter::DecodesCleanly(const char* bytes, unsigned length, const HV_String& charset) {
    // A single-byte charset reads each byte alone: the bytes there are tell.
    char16_t readings[256];
    if (ReadBytes(charset, readings)) {
        const std::bitset<256> present = BytesIn(bytes, length);
        for (unsigned b = 0; b < 256; ++b)
            if (present[b] && (readings[b] == TS_CharsetTable::kUndefined || ControlCharacter(readings[b])))
                return false;
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(charset.c_str(), &status));
    if (U_FAILURE(status) || !converter) return false;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    UChar buffer[1024];
    const char* source = bytes;
    const char* end = bytes + length;
    while (U_SUCCESS(status)) {
        UChar* target = buffer;
        // Not flushed: the sample may end inside a character.
        ucnv_toUnicode(converter.get(), &target, buffer + 1024, &source, end, nullptr, false, &status);
        for (const UChar* c = buffer; c < target; ++c)
            if (ControlCharacter(*c)) return false;
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            status = U_ZERO_ERROR;
            continue;
        }
        break;
    }
    return U_SUCCESS(status);
}

HV_String TS_UnicodeConverter::Iso2022Charset(const char* bytes, std::size_t length) {
    // The escapes that switch to a double-byte set: JIS X 0208 and 0212 for
    // Japanese, KS C 5601 for Korean, GB 2312 and CNS 11643 for Chinese.
    static const struct {
        const char* escape;
        const char* charset;
    } kEscapes[] = {{"\x1B$B", "ISO-2022-JP"},   {"\x1B$@", "ISO-2022-JP"},   {"\x1B$(D", "ISO-2022-JP"},
                    {"\x1B$)C", "ISO-2022-KR"},  {"\x1B$)A", "ISO-2022-CN"},  {"\x1B$)G", "ISO-2022-CN"},
                    {"\x1B$*H", "ISO-2022-CN"}};
    const char* end = bytes + length;
    for (const char* p = static_cast<const char*>(std::memchr(bytes, 0x1B, length)); p != nullptr;
         p = static_cast<const char*>(std::memchr(p + 1, 0x1B, static_cast<std::size_t>(end - p - 1)))) {
        for (const auto& e : kEscapes) {
            const std::size_t n = std::strlen(e.escape);
            if (static_cast<std::size_t>(end - p) >= n && std::memcmp(p, e.escape, n) == 0) return HV_String(e.charset);
        }
        if (p + 1 >= end) break;
    }
    return HV_String();
}

namespace {

// Whether the bytes have the structure of UTF-16 text in one byte order:
// zero bytes, as many as text of any script gives, all at one parity; no
// more line feed bytes in the high half of a code unit than U+000A code
// units (the line feeds of 8-bit text with a stray zero byte fall in either
// half, those of UTF-16 text in the low half); and code units that pair
// their surrogates.
HV_String StructuralWide(const char* bytes, std::size_t length) {
    const std::size_t even = length & ~std::size_t(1);
    std::size_t zeros[2] = {0, 0};
    for (std::size_t i = 0; i < even; ++i)
        if (bytes[i] == 0) ++zeros[i & 1];
    if ((zeros[0] > 0) == (zeros[1] > 0)) return HV_String();
    const std::size_t units = even / 2;
    if ((zeros[0] + zeros[1]) * 256 < units) return HV_String();
    // Latin letters in UTF-16LE are a letter and a zero byte: zeros at odd offsets.
    const bool big = zeros[0] > 0;
    std::size_t highFeeds = 0;
    std::size_t feedUnits = 0;
    bool high = false;
    for (std::size_t i = 0; i < even; i += 2) {
        const std::uint32_t unit = TS_UnicodeConverter::UnitValue(bytes + i, 2, big);
        highFeeds += bytes[big ? i : i + 1] == '\n' ? 1 : 0;
        feedUnits += unit == u'\n' ? 1 : 0;
        const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
        const bool isLow = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high != isLow) return HV_String();
        high = isHigh;
    }
    if (highFeeds > feedUnits) return HV_String();
    // A high surrogate last may be paired past the end of the bytes.
    return HV_String(big ? "UTF-16BE" : "UTF-16LE");
}

}  // namespace

HV_String TS_UnicodeConverter::UnmarkedWide(const char* bytes, std::size_t length) {
    // Text in UTF-16 without a mark has zero bytes: the other half of the
    // code units of line ends, blanks, digits and Latin letters.
    if (length < 2 || std::memchr(bytes, 0, length) == nullptr) return HV_String();
    const HV_String structural = StructuralWide(bytes, length);
    if (!structural.empty()) return structural;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
    if (U_SUCCESS(status)) ucsdet_setText(detector.get(), bytes, static_cast<int32_t>(length), &status);
    const UCharsetMatch* match = U_SUCCESS(status) ? ucsdet_detect(detector.get(), &status) : nullptr;
    if (U_FAILURE(status) || match == nullptr) return HV_String();
    const char* name = ucsdet_getName(match, &status);
    const int32_t confidence = ucsdet_getConfidence(match, &status);
    if (U_FAILURE(status) || name == nullptr || confidence < 100) return HV_String();
    if (std::strcmp(name, "UTF-16LE") != 0 && std::strcmp(name, "UTF-16BE") != 0) return HV_String();
    return HV_String(name);
}

double TS_UnicodeConverter::WideControlShare(const char* bytes, std::size_t length, const HV_String& charset) {
    const unsigned unit = UnitBytes(charset);
    const bool big = BigEndian(charset);
    const std::size_t units = unit > 1 ? length / unit : 0;
    if (units == 0) return 0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t c = UnitValue(bytes + i * unit, unit, big);
        if (c == 0 || (c <= 0x10FFFF && ControlCharacter(static_cast<UChar32>(c)))) ++counted;
    }
    return static_cast<double>(counted) / static_cast<double>(units);
}

bool TS_UnicodeConverter::ByteSafe(const HV_String& charset) {
    if (charset.empty() || TS_CharsetTable::Find(charset) != nullptr) return true;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(charset.c_str(), &status));
    return U_SUCCESS(status) && converter && ucnv_getMaxCharSize(converter.get()) == 1;
}

void TS_UnicodeConverter::ConvertToUnicode(icu::UnicodeString& target, const char* bytes, unsigned length,
                                           const HV_String& source, const HV_String& charset, TS_ZeroByte zeros) {
    const bool utf8 = charset.empty();
    const bool wide = UnitBytes(charset) > 1;
    const TS_CharsetTable* table = TS_CharsetTable::Find(charset);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterClose> converter(
        table != nullptr ? nullptr : ucnv_open(utf8 ? g_encoding.c_str() : charset.c_str(), &status));
    if (table == nullptr && (U_FAILURE(status) || !converter))
        throw TS_Exception(__LINE__, __FILE__, "Failed to created unicode converter wit error &d\n");

    // A byte-order mark is looked for only in UTF-8 text: bytes read in a
    // single-byte charset were chosen for having none, and a wide text's
    // mark is skipped by whoever chose its charset from it.
    int32_t skip = 0;
    if (length > 0 && utf8) {
        UErrorCode sigStatus = U_ZERO_ERROR;
        const char* mark = ucnv_detectUnicodeSignature(bytes, static_cast<int32_t>(length), &skip, &sigStatus);
        if (U_FAILURE(sigStatus) || mark == nullptr || skip < 0) skip = 0;
        if (mark != nullptr && skip > 0 && WideSignature(mark))
            throw TS_Exception(__LINE__, __FILE__,
                               "%s starts with a %s byte-order mark; only UTF-8 text can be read\n",
                               source.c_str(), mark);
    }
    const char* start = bytes + skip;
    unsigned n = length - static_cast<unsigned>(skip);
    // In UTF-16 and UTF-32 zero bytes belong to characters: only a decoded
    // U+0000 counts there.
    if (const void* zero = !wide && zeros == TS_ZeroByte::kEndsText && n > 0 ? std::memchr(start, 0, n) : nullptr) {
        const unsigned at = static_cast<unsigned>(static_cast<const char*>(zero) - bytes);
        HV_LogLine() << source << ": a zero byte at offset " << at << " ends the text" << std::endl;
        n = static_cast<unsigned>(static_cast<const char*>(zero) - start);
    }
    target.remove();
    if (n == 0) return;
    if (table != nullptr) {
        table->Decode(target, start, n);
        return;
    }
    // The charsets read here give no more UTF-16 units than they have bytes,
    // but the count is asked for when one does.
    int32_t capacity = static_cast<int32_t>(n);
    char16_t* out = target.getBuffer(capacity);
    if (out == nullptr) throw TS_Exception(__LINE__, __FILE__, "toUChars failed with status %s\n", "U_MEMORY_ALLOCATION_ERROR");
    status = U_ZERO_ERROR;
    int32_t got = ucnv_toUChars(converter.get(), out, capacity, start, static_cast<int32_t>(n), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        target.releaseBuffer(0);
        capacity = got;
        out = target.getBuffer(capacity);
        if (out == nullptr)
            throw TS_Exception(__LINE__, __FILE__, "toUChars failed with status %s\n", "U_MEMORY_ALLOCATION_ERROR");
        status = U_ZERO_ERROR;
        ucnv_resetToUnicode(converter.get());
        got = ucnv_toUChars(converter.get(), out, capacity, start, static_cast<int32_t>(n), &status);
    }
    if (U_FAILURE(status)) {
        target.releaseBuffer(0);
        throw TS_Exception(__LINE__, __FILE__, "toUChars failed with status %s\n", u_errorName(status));
    }
    target.releaseBuffer(got < capacity ? got : capacity);
    if (wide && zeros == TS_ZeroByte::kEndsText) {
        const int32_t at = target.indexOf(char16_t(0));
        if (at >= 0) {
            HV_LogLine() << source << ": a U+0000 at UTF-16 unit " << at << " ends the text" << std::endl;
            target.truncate(at);
        }
    }
}

HV_String TS_UnicodeConverter::WideMark(const char* bytes, std::size_t length, std::size_t& markLength) {
    markLength = 0;
    if (length == 0) return HV_String();
    UErrorCode status = U_ZERO_ERROR;
    int32_t size = 0;
    const char* mark = ucnv_detectUnicodeSignature(bytes, static_cast<int32_t>(std::min<std::size_t>(length, 8)),
                                                   &size, &status);
    if (U_FAILURE(status) || mark == nullptr || size <= 0 || !WideSignature(mark)) return HV_String();
    markLength = static_cast<std::size_t>(size);
    return HV_String(mark);
}

unsigned TS_UnicodeConverter::UnitBytes(const HV_String& charset) {
    if (std::strncmp(charset.c_str(), "UTF-16", 6) == 0) return 2;
    if (std::strncmp(charset.c_str(), "UTF-32", 6) == 0) return 4;
    return 1;
}

bool TS_UnicodeConverter::BigEndian(const HV_String& charset) {
    return UnitBytes(charset) > 1 && charset.size() >= 2 && charset.substr(charset.size() - 2) == "BE";
}

std::uint32_t TS_UnicodeConverter::UnitValue(const char* bytes, unsigned count, bool bigEndian) {
    std::uint32_t value = 0;
    for (unsigned k = 0; k < count; ++k)
        value = (value << 8) | static_cast<unsigned char>(bytes[bigEndian ? k : count - 1 - k]);
    return value;
}

TS_WideTally::TS_WideTally(const HV_String& charset)
    : _unit(TS_UnicodeConverter::UnitBytes(charset)), _big_endian(TS_UnicodeConverter::BigEndian(charset)) {}

void TS_WideTally::Feed(const char* bytes, std::size_t length) {
    _bytes += length;
    for (std::size_t i = 0; i < length; ++i) {
        _partial[_have++] = bytes[i];
        if (_have < _unit) continue;
        _have = 0;
        const std::uint32_t value = TS_UnicodeConverter::UnitValue(_partial, _unit, _big_endian);
        ++_units;
        if (_unit == 4) {
            if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) ++_bad;
            continue;
        }
        const bool high = value >= 0xD800 && value <= 0xDBFF;
        const bool low = value >= 0xDC00 && value <= 0xDFFF;
        if (_open_high && !low) ++_bad;  // the high one before stays alone
        if (low && !_open_high) ++_bad;
        _open_high = high;
    }
}

void TS_WideTally::Finish() {
    if (_open_high) ++_bad;
    _open_high = false;
}

void TS_UnicodeConverter::Decode(icu::UnicodeString& target, const char* bytes, std::size_t length,
                                 const char* charset) {
    if (const TS_CharsetTable* table = TS_CharsetTable::Find(charset)) {
        table->Decode(target, bytes, length);
        return;
    }
    target = icu::UnicodeString(bytes, static_cast<int32_t>(length), charset);
}

bool TS_UnicodeConverter::ReadBytes(const HV_String& charset, char16_t (&readings)[256]) {
    // Worked out once a run for each charset asked for (a few dozen at most).
    struct Reading {
        bool single = false;
        std::array<char16_t, 256> characters{};
    };
    static std::mutex lock;
    static std::map<std::string, Reading> known;
    std::lock_guard<std::mutex> hold(lock);
    auto found = known.find(charset);
    if (found == known.end()) {
        Reading& reading = known[charset];
        reading.characters.fill(TS_CharsetTable::kUndefined);
        if (const TS_CharsetTable* table = TS_CharsetTable::Find(charset)) {
            reading.single = true;
            for (unsigned b = 0; b < 256; ++b) reading.characters[b] = (*table)[static_cast<unsigned char>(b)];
        } else {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(charset.c_str(), &status));
            if (U_SUCCESS(status) && converter && ucnv_getMaxCharSize(converter.get()) == 1) {
                ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
                reading.single = U_SUCCESS(status);
                for (unsigned b = 0; b < 256 && reading.single; ++b) {
                    const char byte = static_cast<char>(b);
                    UChar unit[4];
                    UErrorCode one = U_ZERO_ERROR;
                    ucnv_resetToUnicode(converter.get());
                    const int32_t n = ucnv_toUChars(converter.get(), unit, 4, &byte, 1, &one);
                    if (U_SUCCESS(one) && n == 1) reading.characters[b] = unit[0];
                }
            }
        }
        found = known.find(charset);
    }
    if (!found->second.single) return false;
    std::copy(found->second.characters.begin(), found->second.characters.end(), readings);
    return true;
}

HV_String TS_UnicodeConverter::UchardetName(const char* name) {
    if (name == nullptr) return HV_String();
    // Its answers for Unicode and 7-bit text, which a text that is not
    // UTF-8 and has no mark is read in from neither detector's answer.
    static const char* const kNoAnswer[] = {"", "ASCII", "UTF-8", "UTF-16", "UTF-32"};
    for (const char* none : kNoAnswer)
        if (std::strcmp(name, none) == 0) return HV_String();
    // Its names that ICU's detector spells otherwise, or that ICU knows
    // only under another name (UHC, Korean's extension of EUC-KR).
    static const struct {
        const char* uchardet;
        const char* charset;
    } kNames[] = {{"UHC", "windows-949"},   {"SHIFT_JIS", "Shift_JIS"},  {"BIG5", "Big5"},
                  {"WINDOWS-1250", "windows-1250"}, {"WINDOWS-1251", "windows-1251"},
                  {"WINDOWS-1252", "windows-1252"}, {"WINDOWS-1253", "windows-1253"},
                  {"WINDOWS-1255", "windows-1255"}, {"WINDOWS-1256", "windows-1256"},
                  {"WINDOWS-1257", "windows-1257"}, {"WINDOWS-1258", "windows-1258"}};
    for (const auto& n : kNames)
        if (std::strcmp(name, n.uchardet) == 0) return HV_String(n.charset);
    // Any other name ICU or a table reads by; one that neither knows is no
    // answer.
    if (TS_CharsetTable::Find(name) != nullptr) return HV_String(name);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(name, &status));
    return U_SUCCESS(status) && converter ? HV_String(name) : HV_String();
}

HV_String TS_UnicodeConverter::SecondDetector(const char* bytes, std::size_t length) {
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, UchardetDelete> detector(uchardet_new());
    if (!detector || uchardet_handle_data(detector.get(), bytes, length) != 0) return HV_String();
    uchardet_data_end(detector.get());
    return UchardetName(uchardet_get_charset(detector.get()));
}

HV_String TS_UnicodeConverter::DetectCharacterSet(const char* bytes, unsigned length, int& signatureLength) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
    if (U_SUCCESS(status)) ucsdet_setText(detector.get(), bytes, static_cast<int32_t>(length), &status);
    const UCharsetMatch* match = U_SUCCESS(status) ? ucsdet_detect(detector.get(), &status) : nullptr;
    if (U_FAILURE(status))
        throw TS_Exception(__LINE__, __FILE__, "ucsdet_detect failed with status %s\n", u_errorName(status));

    UErrorCode sigStatus = U_ZERO_ERROR;
    int32_t skip = 0;
    const char* mark = ucnv_detectUnicodeSignature(bytes, static_cast<int32_t>(length), &skip, &sigStatus);
    signatureLength = (U_FAILURE(sigStatus) || mark == nullptr) ? 0 : skip;

    HV_String name;
    if (match != nullptr) {
        UErrorCode nameStatus = U_ZERO_ERROR;
        const char* n = ucsdet_getName(match, &nameStatus);
        if (U_SUCCESS(nameStatus) && n != nullptr) name = n;
    }
    return name;
}

}  // namespace halvorn
