#include "tessarin/common/ts_ufile_loader.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "encryptor/ts_encryptor.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_named_pipe.h"
#include "tessarin/common/ts_charset_table.h"
#include "tessarin/common/ts_unicode_converter.h"
#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/settings/ts_settings.h"

namespace halvorn {

TS_LineTooLongException::TS_LineTooLongException(unsigned line, const char* file, const HV_String& path,
                                                 std::uint64_t bound, std::uint64_t offset)
    : TS_InputRefusal(line, file,
                      path + ": the line at byte offset " + std::to_string(offset) + " is longer than " +
                          std::to_string(bound) + " bytes",
                      path + ": the line at byte offset " + std::to_string(offset) + " is longer than " +
                          std::to_string(bound) + " bytes\n") {}

void TS_UFileLoader::Load(const HV_String& path, TS_UString& target, bool encrypted) {
    HV_File file(path, HV_File::HV_READ, encrypted);
    Load(file, target, encrypted);
    file.Close();
}

namespace {

// Reads the whole file, decrypted when `encrypted`, and hands its bytes to
// `decode`; an empty file is logged and gives nothing to decode.
template <class Decode>
void LoadWhole(HV_File& file, bool encrypted, Decode decode) {
    HV_LogLine log;
    try {
        const std::uint64_t size = file.Size();
        if (size == 0) {
            log << file.Path() << " is empty" << std::endl;
            return;
        }
        if (size > TS_UFileLoader::kMaxBytes)
            throw TS_Exception(__LINE__, __FILE__, "%s is larger than %llu bytes and cannot be loaded\n",
                               file.Path().c_str(), static_cast<unsigned long long>(TS_UFileLoader::kMaxBytes));
        log << "Loading Unicode file: " << file.Path() << " size: " << size << std::endl;

        std::unique_ptr<unsigned char[]> buffer;
        unsigned count = 0;
        if (encrypted) {
            if (const char* missing = TS_Encryptor::MissingKeySetting()) {
                const std::string line = file.Path() + " is encrypted but the environment variable " + missing +
                                         " is not set (the example's key and IV are in examples/tessarin/demo-key.env)";
                throw TS_InputRefusal(__LINE__, __FILE__, line, line + "\n");
            }
            unsigned char* raw = nullptr;
            count = TS_Encryptor::DecryptFile(file, &raw, TS_Encryptor::Key(), TS_Encryptor::IV());
            buffer.reset(raw);
        } else {
            buffer.reset(new unsigned char[size]());
            file.Stream().read(reinterpret_cast<char*>(buffer.get()), static_cast<std::streamsize>(size));
            count = static_cast<unsigned>(file.GCount());
        }
        log << count << " read from file" << "  file status good=" << (file.Good() ? 1 : 0)
            << " file status eof=" << (file.Eof() ? 1 : 0) << " file status bad=" << (file.Bad() ? 1 : 0)
            << " file status fail=" << (file.Fail() ? 1 : 0) << std::endl;
        decode(reinterpret_cast<const char*>(buffer.get()), count);
    } catch (const TS_Exception& e) {
        log << "Exception UFileLoader::Load :" << e;
        throw;
    } catch (const HV_Exception& e) {
        // The encryptor's errors (short read, bad key length) keep their text.
        log << "Exception UFileLoader::Load :" << e;
        throw;
    } catch (...) {
        log << "Unknown exception caught UFileLoader::Load" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

}  // namespace

void TS_UFileLoader::Load(HV_File& file, TS_UString& target, bool encrypted) {
    LoadWhole(file, encrypted, [&](const char* bytes, unsigned count) {
        TS_UnicodeConverter::ConvertToUnicode(target, bytes, count, file.Path());
    });
}

std::size_t TS_UFileLoader::LoadLine(HV_File& file, TS_UString& target, unsigned bufferSize, std::uint64_t bound,
                                     const HV_String& charset, TS_ZeroByte zeros, bool crEnds) {
    return LoadLine(file, target, nullptr, bufferSize, bound, charset, zeros, crEnds);
}

namespace {

// The bytes UTF-8 needs for one UTF-16 or UTF-32 code unit (a surrogate
// counts half of its pair's four).
unsigned Utf8Bytes(std::uint32_t unit, unsigned unitBytes) {
    if (unit < 0x80) return 1;
    if (unit < 0x800) return 2;
    if (unitBytes == 2 && unit >= 0xD800 && unit <= 0xDFFF) return 2;
    return unit < 0x10000 ? 3 : 4;
}

// Whether the code unit after a carriage return is no line feed; the unit
// is left unread.
bool LoneCarriageReturn(std::streambuf* source, unsigned unit, bool big) {
    if (unit == 1) {
        const int c = source->sgetc();
        return c != std::char_traits<char>::eof() && c != '\n';
    }
    char bytes[4] = {};
    unsigned have = 0;
    while (have < unit) {
        const int c = source->sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        bytes[have++] = static_cast<char>(c);
    }
    if (have > 0) source->pubseekoff(-static_cast<std::streamoff>(have), std::ios_base::cur, std::ios_base::in);
    return have == unit && TS_UnicodeConverter::UnitValue(bytes, unit, big) != u'\n';
}

}  // namespace

bool TS_UFileLoader::ReadLineBytes(HV_File& file, std::string& line, std::uint64_t bound, bool cut, bool* wasCut,
                                   const HV_String& charset, std::uint64_t* textBytes, bool* endedByCr) {
    if (bound > kMaxBytes) bound = kMaxBytes;
    if (wasCut != nullptr) *wasCut = false;
    if (endedByCr != nullptr) *endedByCr = false;
    if (textBytes != nullptr) *textBytes = 0;
    line.clear();
    std::fstream& in = file.Stream();
    if (!in.good()) return false;
    const std::streamoff offset = in.tellg();
    std::streambuf* source = in.rdbuf();
    // UTF-16 and UTF-32 lines are read in whole code units, and measured
    // by the text they hold as UTF-8 would hold it.
    const unsigned unit = TS_UnicodeConverter::UnitBytes(charset);
    const bool big = TS_UnicodeConverter::BigEndian(charset);
    std::uint64_t size = 0;
    bool taken = false;
    bool over = false;
    char bytes[4] = {};
    for (;;) {
        unsigned have = 0;
        while (have < unit) {
            const int c = source->sbumpc();
            if (c == std::char_traits<char>::eof()) break;
            bytes[have++] = static_cast<char>(c);
        }
        // A unit cut short by the end of the file (an odd last byte of
        // UTF-16 without a mark, which the reader was told of) is no text.
        if (have < unit) {
            in.setstate(std::ios_base::eofbit);
            break;
        }
        taken = true;
        const std::uint32_t value = TS_UnicodeConverter::UnitValue(bytes, have, big);
        if (value == u'\n') break;
        if (!over) {
            const std::uint64_t more = unit == 1 ? 1 : Utf8Bytes(value, unit);
            // Never read past the bound: a file without line feeds stops here.
            if (size + more > bound) {
                if (!cut) {
                    in.setstate(std::ios_base::failbit);
                    throw TS_LineTooLongException(__LINE__, __FILE__, file.Path(), bound,
                                                  offset < 0 ? 0 : static_cast<std::uint64_t>(offset));
                }
                over = true;  // the rest of a cut line is skipped, not kept
                if (wasCut != nullptr) *wasCut = true;
            } else {
                line.append(bytes, have);
                size += more;
            }
        }
        // A carriage return not followed by a line feed ends a line too, for
        // the readers that ask (files saved with the old Mac line ends).
        if (endedByCr != nullptr && value == u'\r' && LoneCarriageReturn(source, unit, big)) {
            *endedByCr = true;
            break;
        }
    }
    // The mark that chose a wide charset is not text.
    std::size_t mark = 0;
    if (unit > 1 && offset == 0 && !TS_UnicodeConverter::WideMark(line.data(), line.size(), mark).empty() &&
        mark == unit) {
        line.erase(0, mark);
        size = size >= 3 ? size - 3 : 0;  // U+FEFF
    }
    if (textBytes != nullptr) *textBytes = size;
    return taken;
}

std::size_t TS_UFileLoader::LoadLine(HV_File& file, TS_UString& target, char* buffer, unsigned bufferSize,
                                     std::uint64_t bound, const HV_String& charset, TS_ZeroByte zeros,
                                     bool crEnds) {
    std::string line;
    std::uint64_t size = 0;
    bool byCr = false;
    if (!ReadLineBytes(file, line, bound, false, nullptr, charset, &size, crEnds ? &byCr : nullptr)) {
        HV_LogLine() << "Failed to read a line from " << file.Path() << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "0 bytes Read. Load Line Failure \n");
    }
    if (buffer != nullptr && bufferSize > 0 && line.size() < bufferSize) {
        std::memcpy(buffer, line.data(), line.size());
        buffer[line.size()] = '\0';
    }
    // ISO-2022-KR designates its Korean set once, at the head of the text: a
    // line read on its own is decoded as if it followed that designation.
    static const std::string kKoreanDesignation("\x1B$)C");
    if (charset == "ISO-2022-KR" && line.find(kKoreanDesignation) == std::string::npos)
        line.insert(0, kKoreanDesignation);
    TS_UnicodeConverter::ConvertToUnicode(target, line.data(), static_cast<unsigned>(line.size()), file.Path(),
                                          charset, zeros);
    return static_cast<std::size_t>(size);
}

// The charset a file without a wide mark is read in: empty for UTF-8 (or a
// UTF-8 mark), with the count of bytes that are not UTF-8 and the line of
// the first; a 7-bit text with ISO-2022 escapes in that ISO-2022 charset;
// the charset the text declares, when its bytes read in it; else the one
// TS_UnicodeConverter::ChooseCharset chooses for the sample, with the
// detectors' answers that read it otherwise, and how the euro decided.
struct TS_LoaderCharset {
    // What a file's declaration of its charset came to.
    enum class Declaration {
        kNone,          // it declares none, or it is UTF-8 or 7-bit text
        kRead,          // it is read in the charset it declares
        kReadQuietly,   // "ISO-8859-1" over bytes 0x80 to 0x9F, read as windows-1252
        kContradicted,  // its bytes do not read in that charset
        kUnknown,       // ICU's converters do not know that charset
    };
    HV_String charset;
    bool guess = false;
    std::uint64_t replaced = 0;
    std::uint64_t line = 0;
    HV_String detected;  // the detectors' charset, when the words or letters chose another
    HV_String icu;       // ICU's detector's answer, where the text reads otherwise in it
    HV_String second;    // uchardet's, where the text reads otherwise in it than in both
    TS_UnicodeConverter::TS_Euro euro = TS_UnicodeConverter::TS_Euro::kNone;
    HV_String declared;  // as the file writes it
    Declaration declaration = Declaration::kNone;
};

namespace {

using Choice = TS_LoaderCharset;
using Declaration = TS_LoaderCharset::Declaration;

// Whether the bytes start with a Unicode byte-order mark.
bool HasMark(const char* bytes, std::size_t length) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t size = 0;
    const char* mark = ucnv_detectUnicodeSignature(bytes, static_cast<int32_t>(std::min<std::size_t>(length, 8)),
                                                   &size, &status);
    return U_SUCCESS(status) && mark != nullptr && size > 0;
}

// Whether a word is a common word of a language in the run's common-word
// lists; none without lists, so that the detector alone chooses.
TS_UnicodeConverter::TS_WordTest CommonWordTest() {
    if (TS_Settings::_language_common_words.empty()) return TS_UnicodeConverter::TS_WordTest();
    return [](const icu::UnicodeString& word) {
        for (const TS_LanguageCommonWords* list : TS_Settings::_language_common_words)
            if (list != nullptr && list->HoldsWord(word)) return true;
        return false;
    };
}

// Whether a language the charset detector names (by its ISO 639-1 code)
// has a column in the run's common-word lists.
TS_UnicodeConverter::TS_ListedLanguage ListedLanguageTest() {
    if (TS_Settings::_language_common_words.empty()) return TS_UnicodeConverter::TS_ListedLanguage();
    return [](const char* code) {
        // The languages of ICU's single-byte recognizers.
        static const std::map<std::string, TS_Language::TS_Language_e> kDetectorLanguages = {
            {"ar", TS_Language::TL_ARABIC},     {"cs", TS_Language::TL_CZECH},
            {"da", TS_Language::TL_DANISH},     {"de", TS_Language::TL_GERMAN},
            {"el", TS_Language::TL_GREEK},      {"en", TS_Language::TL_ENGLISH},
            {"es", TS_Language::TL_SPANISH},    {"fr", TS_Language::TL_FRENCH},
            {"hu", TS_Language::TL_HUNGARIAN},  {"it", TS_Language::TL_ITALIAN},
            {"nl", TS_Language::TL_DUTCH},      {"no", TS_Language::TL_NORWEGIAN},
            {"pl", TS_Language::TL_POLISH},     {"pt", TS_Language::TL_PORTUGESE},
            {"ro", TS_Language::TL_ROMANIAN},   {"ru", TS_Language::TL_RUSSIAN},
            {"sv", TS_Language::TL_SWEDISH},    {"tr", TS_Language::TL_TURKISH},
        };
        const auto language = kDetectorLanguages.find(code);
        if (language == kDetectorLanguages.end()) return false;
        for (const TS_LanguageCommonWords* list : TS_Settings::_language_common_words) {
            if (list == nullptr) continue;
            for (const auto& column : list->ColumnMap())
                if (column.second == language->second) return true;
        }
        return false;
    };
}

// How far into a file an HTML page's <meta> charset is looked for.
constexpr std::size_t kDeclarationWindow = 1024;

// Whether a declared name is made of what charset names are made of.
bool CharsetNameText(const std::string& name) {
    return !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
               const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
               return letter || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
           });
}

// The value of `key="value"` (or 'value', or unquoted up to a blank, ';',
// '/' or '>') after `at`, where `key` stands in `text`; empty when `key` is
// not followed by '='.
std::string AttributeValue(const std::string& text, std::size_t at) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (at < text.size() && blank(text[at])) ++at;
    if (at >= text.size() || text[at] != '=') return std::string();
    ++at;
    while (at < text.size() && blank(text[at])) ++at;
    if (at >= text.size()) return std::string();
    if (text[at] == '"' || text[at] == '\'') {
        const std::size_t end = text.find(text[at], at + 1);
        return end == std::string::npos ? std::string() : text.substr(at + 1, end - at - 1);
    }
    std::size_t end = at;
    while (end < text.size() && !blank(text[end]) && std::strchr(";/>\"'", text[end]) == nullptr) ++end;
    return text.substr(at, end - at);
}

// The charset a text declares: the `encoding` of an XML declaration that
// starts its first line, else the `charset` of an HTML <meta> tag in its first
// kDeclarationWindow bytes (`<meta charset=...>`, or an http-equiv tag's
// content "text/html; charset=..."); empty when it declares none, or gives
// a name that is no charset name.
std::string DeclaredCharset(const char* head, std::size_t length) {
    const std::string window(head, std::min(length, kDeclarationWindow));
    std::string value;
    if (window.compare(0, 5, "<?xml") == 0) {
        const std::string line = window.substr(0, std::min(window.find('\n'), window.find("?>")));
        const std::size_t key = line.find("encoding");
        if (key != std::string::npos) value = AttributeValue(line, key + 8);
    }
    if (value.empty()) {
        std::string lower(window);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        for (std::size_t meta = lower.find("<meta"); meta != std::string::npos && value.empty();
             meta = lower.find("<meta", meta + 5)) {
            const std::size_t end = std::min(lower.find('>', meta), lower.size());
            const std::size_t key = lower.find("charset", meta);
            if (key < end) value = AttributeValue(window.substr(0, end), key + 7);
        }
    }
    return CharsetNameText(value) ? value : std::string();
}

// The name a declared charset is read by (its MIME name, else its IANA
// one; a TS_CharsetTable's own), with `known` false when neither ICU nor a
// table reads it. Empty for a known one that reads ASCII bytes as other
// characters (EBCDIC, UTF-16), which a declaration written in ASCII cannot
// be in.
HV_String DeclaredConverter(const std::string& declared, bool& known) {
    // The charsets read from a table (ISO-8859-16, which ICU lacks), by the
    // table's name.
    if (const TS_CharsetTable* table = TS_CharsetTable::Find(declared.c_str())) {
        known = true;
        return HV_String(table->Name());
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(declared.c_str(), &status),
                                                                 ucnv_close);
    known = U_SUCCESS(status) && converter;
    if (!known || ucnv_getMinCharSize(converter.get()) != 1) return HV_String();
    char ascii[0x7F - 0x20];
    for (int c = 0x20; c < 0x7F; ++c) ascii[c - 0x20] = static_cast<char>(c);
    UChar read[2 * sizeof ascii];
    const int32_t n = ucnv_toUChars(converter.get(), read, 2 * sizeof ascii, ascii, sizeof ascii, &status);
    if (U_FAILURE(status) || n != static_cast<int32_t>(sizeof ascii)) return HV_String();
    for (int32_t i = 0; i < n; ++i)
        if (read[i] != static_cast<UChar>(ascii[i])) return HV_String();
    for (const char* standard : {"MIME", "IANA"}) {
        UErrorCode one = U_ZERO_ERROR;
        const char* name = ucnv_getStandardName(declared.c_str(), standard, &one);
        if (U_SUCCESS(one) && name != nullptr) return HV_String(name);
    }
    return HV_String(declared);
}

// Whether a charset is ISO-8859-1 by whatever name it is given.
bool Latin1(const HV_String& charset) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(charset.c_str(), &status),
                                                                 ucnv_close);
    const char* name = U_SUCCESS(status) && converter ? ucnv_getName(converter.get(), &status) : nullptr;
    return U_SUCCESS(status) && name != nullptr && std::strcmp(name, "ISO-8859-1") == 0;
}

// The most of a line before its first byte above 0x7F that the detector's
// sample holds.
constexpr std::size_t kSampleLead = 1024;

// Where the detector's sample of `bytes` starts: at the line that holds the
// first byte above 0x7F (at most kSampleLead bytes before it), so that the
// letters of the text decide its charset, not a long ASCII head; `length`
// when no byte is above 0x7F. The bytes before a charset's first byte above
// 0x7F are ASCII, so no character is cut.
std::size_t SampleStart(const char* bytes, std::size_t length) {
    std::size_t first = 0;
    while (first < length && static_cast<unsigned char>(bytes[first]) < 0x80) ++first;
    if (first == length) return length;
    const std::size_t lowest = first > kSampleLead ? first - kSampleLead : 0;
    std::size_t start = first;
    while (start > lowest && bytes[start - 1] != '\n' && bytes[start - 1] != '\r') --start;
    return start;
}

// `head` is the start of the file (where a mark stands), `iso2022` the
// ISO-2022 charset whose escapes the whole text holds.
Choice ChooseCharset(const char* head, std::size_t headLength, const char* sample, std::size_t sampleLength,
                     const HV_String& iso2022, const TS_Utf8Tally& tally) {
    Choice choice;
    if (tally._invalid == 0 && tally._multibyte == 0) {
        choice.charset = iso2022;
        return choice;
    }
    if (tally.IsUtf8() || HasMark(head, headLength)) {
        choice.replaced = tally._invalid_bytes;
        choice.line = tally._first_bad_line;
        return choice;
    }
    // A charset the file declares, if its bytes read in it; browsers read
    // "ISO-8859-1" as windows-1252, whose letters and quotes 0x80 to 0x9F
    // are.
    choice.declared = DeclaredCharset(head, headLength);
    if (!choice.declared.empty()) {
        const unsigned length = static_cast<unsigned>(sampleLength);
        bool known = false;
        const HV_String declared = DeclaredConverter(choice.declared, known);
        const bool c1 = std::any_of(sample, sample + sampleLength, [](char b) {
            return static_cast<unsigned char>(b) >= 0x80 && static_cast<unsigned char>(b) <= 0x9F;
        });
        const HV_String charset =
            !declared.empty() && c1 && Latin1(declared) ? HV_String("windows-1252") : declared;
        if (!known) {
            choice.declaration = Declaration::kUnknown;
        } else if (!declared.empty() && TS_UnicodeConverter::DecodesCleanly(sample, length, charset)) {
            choice.charset = charset;
            choice.declaration = charset == declared ? Declaration::kRead : Declaration::kReadQuietly;
            return choice;
        } else {
            choice.declaration = Declaration::kContradicted;
        }
    }
    const TS_UnicodeConverter::TS_CharsetChoice chosen = TS_UnicodeConverter::ChooseCharset(
        sample, static_cast<unsigned>(sampleLength), CommonWordTest(), ListedLanguageTest());
    choice.charset = chosen.charset;
    choice.guess = chosen.guess;
    choice.detected = chosen.detected;
    choice.icu = chosen.icu;
    choice.second = chosen.second;
    choice.euro = chosen.euro;
    return choice;
}

// ChooseCharset for bytes held whole.
Choice ChooseCharset(const char* bytes, std::size_t length, const TS_Utf8Tally& tally) {
    std::size_t from = SampleStart(bytes, length);
    if (from == length) from = 0;
    const bool sevenBit = tally._invalid == 0 && tally._multibyte == 0;
    return ChooseCharset(bytes, length, bytes + from, std::min(length - from, TS_UFileLoader::kRecordSampleBytes),
                         sevenBit ? TS_UnicodeConverter::Iso2022Charset(bytes, length) : HV_String(), tally);
}

// Tells the user which charset a file is read in, if not UTF-8, and of a
// UTF-8 text, how many of its bytes are not UTF-8 and where the first is.
void TellCharset(const HV_String& path, const Choice& choice) {
    if (choice.declaration == Declaration::kContradicted)
        TS_InputFileManager::TellUser(path + " declares " + choice.declared +
                                      ", but its bytes do not read as " + choice.declared +
                                      ": its charset is detected instead");
    else if (choice.declaration == Declaration::kUnknown)
        TS_InputFileManager::TellUser(path + " declares " + choice.declared +
                                      ", a charset that cannot be read: its charset is detected instead");
    using TS_Euro = TS_UnicodeConverter::TS_Euro;
    if (choice.declaration == Declaration::kRead) {
        TS_InputFileManager::TellUser(path + " declares " + choice.declared + ": it is read as " +
                                      choice.charset);
    } else if (choice.declaration == Declaration::kReadQuietly) {
    } else if (choice.euro == TS_Euro::kBesideNumbers) {
        TS_InputFileManager::TellUser(path + ": \u00A4 beside a number is read as \u20AC: the text is read as " +
                                      choice.charset);
    } else if (choice.euro == TS_Euro::kOnlyDifference) {
        TS_InputFileManager::TellUser(path +
                                      ": \u00A4 is read as \u20AC: the text reads the same in ISO-8859-1 but "
                                      "for it, and is read as " +
                                      choice.charset);
    } else if (!choice.charset.empty()) {
        // The detectors' answers that read the text otherwise.
        std::string others;
        if (!choice.icu.empty()) others = "ICU's detector gave " + choice.icu;
        if (!choice.second.empty()) others += (others.empty() ? "uchardet gave " : ", uchardet ") + choice.second;
        const std::string guess = others.empty() ? " (a guess)" : " (a guess; " + others + ")";
        TS_InputFileManager::TellUser(path + " is not UTF-8 text: it is read as " + choice.charset +
                                      (choice.guess ? guess : ""));
    } else if (choice.replaced > 0) {
        const std::string where = path + ", line " + std::to_string(choice.line) + ": ";
        TS_InputFileManager::TellUser(
            where + (choice.replaced == 1 ? "a byte that is not UTF-8 is read as U+FFFD"
                                          : std::to_string(choice.replaced) +
                                                " bytes that are not UTF-8 are read as U+FFFD, the first of them "
                                                "on this line"));
    }
}

// BinaryShare in the charset chosen, or in the detectors' charset when the
// words chose another and it finds more: the words of random bytes read in
// a charset that defines every byte (DOS code page 866) do not make them
// text.
double ChoiceBinaryShare(const char* bytes, std::size_t length, const Choice& choice) {
    const double share = TS_UFileLoader::BinaryShare(bytes, length, choice.charset);
    return choice.detected.empty() ? share
                                   : std::max(share, TS_UFileLoader::BinaryShare(bytes, length, choice.detected));
}

// Tells the user that a file without a mark is read as UTF-16.
void TellUnmarkedWide(const HV_String& path, const HV_String& charset) {
    TS_InputFileManager::TellUser(path + " is " + charset + " text without a byte-order mark: it is read as " +
                                  charset);
}

// Tells the user that the last byte of a UTF-16 file without a mark, which
// makes no whole code unit, is not read.
void TellOddByte(const HV_String& path, const HV_String& charset, std::uint64_t bytes) {
    TS_InputFileManager::TellUser(path + " holds an odd number of bytes (" + HV_String(std::to_string(bytes)) +
                                  "): its last byte, half a " + charset + " code unit, is dropped");
}

}  // namespace

double TS_UFileLoader::BinaryShare(const char* bytes, std::size_t length, const HV_String& charset) {
    // Which of the 256 bytes count: a zero byte, a control character other
    // than tab, line feed, carriage return, form feed, backspace (of an
    // overstrike), escape (of a colour) and SI and SO (a terminal's charset
    // shifts, and ISO-2022-KR's), or, in a single-byte charset, a byte the
    // charset leaves undefined. In UTF-8 and the multi-byte
    // charsets only the C0 controls and DEL are looked at, byte by byte.
    bool counts[256] = {};
    const auto control = TS_UnicodeConverter::ControlCharacter;
    char16_t readings[256];
    if (!charset.empty() && TS_UnicodeConverter::ReadBytes(charset, readings)) {
        for (int b = 0; b < 256; ++b)
            counts[b] = readings[b] == TS_CharsetTable::kUndefined || control(readings[b]);
    } else {
        for (int b = 0; b < 0x80; ++b) counts[b] = control(b);
        counts[0] = true;
    }
    const std::size_t window = std::min(length, kZeroByteWindow);
    if (window == 0) return 0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < window; ++i) counted += counts[static_cast<unsigned char>(bytes[i])] ? 1 : 0;
    return static_cast<double>(counted) / static_cast<double>(window);
}

const char* TS_UFileLoader::BinarySignature(const char* bytes, std::size_t length) {
    struct Signature {
        const char* bytes;
        std::size_t length;
        const char* what;
    };
    // The published magic numbers at the start of each format.
    static const Signature kSignatures[] = {
        {"\x89PNG\r\n\x1A\n", 8, "a PNG image"},
        {"\xFF\xD8\xFF", 3, "a JPEG image"},
        {"GIF87a", 6, "a GIF image"},
        {"GIF89a", 6, "a GIF image"},
        {"II*\0", 4, "a TIFF image"},
        {"MM\0*", 4, "a TIFF image"},
        {"PK\x03\x04", 4, "a ZIP archive (or an office document)"},
        {"PK\x05\x06", 4, "a ZIP archive (or an office document)"},
        {"PK\x07\x08", 4, "a ZIP archive (or an office document)"},
        {"\x1F\x8B\x08", 3, "a gzip archive"},
        {"\xFD" "7zXZ\0", 6, "an xz archive"},
        {"7z\xBC\xAF\x27\x1C", 6, "a 7z archive"},
    };
    for (const Signature& signature : kSignatures)
        if (length >= signature.length && std::memcmp(bytes, signature.bytes, signature.length) == 0)
            return signature.what;
    // bzip2: "BZh", the block size digit, then the magic of a first block or
    // of the stream's end (an empty stream), so that a text that starts with
    // "BZh9" is not taken for one.
    if (length >= 10 && std::memcmp(bytes, "BZh", 3) == 0 && bytes[3] >= '1' && bytes[3] <= '9' &&
        (std::memcmp(bytes + 4, "1AY&SY", 6) == 0 || std::memcmp(bytes + 4, "\x17\x72\x45\x38\x50\x90", 6) == 0))
        return "a bzip2 archive";
    return nullptr;
}

void TS_UFileLoader::RemoveOverstrike(TS_UString& text) {
    if (text.indexOf(char16_t(u'\b')) < 0) return;
    // As col -b: a backspace moves back one column, and what is written at
    // a column last is what stays there.
    TS_UString out;
    std::vector<UChar32> cells;
    std::size_t column = 0;
    const int32_t length = text.length();
    for (int32_t i = 0; i < length;) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        if (c == u'\n') {
            for (const UChar32 cell : cells) out.append(cell);
            out.append(c);
            cells.clear();
            column = 0;
        } else if (c == u'\b') {
            if (column > 0) --column;
        } else {
            if (column < cells.size())
                cells[column] = c;
            else
                cells.push_back(c);
            ++column;
        }
    }
    for (const UChar32 cell : cells) out.append(cell);
    text = std::move(out);
}

namespace {

// The end of the terminal command that starts at the escape at `at`: a CSI
// sequence (ESC [, parameter and intermediate bytes, a final byte 0x40 to
// 0x7E), an OSC sequence (ESC ], ended by BEL or ESC \ on the same line), or
// an ISO 2022 designation (ESC, one of ( ) * + - . /, intermediate bytes, a
// final byte 0x30 to 0x7E: ESC ( B, ESC ) 0); -1 for another escape.
int32_t EscapeEnd(const char16_t* text, int32_t length, int32_t at) {
    if (at + 1 >= length) return -1;
    const char16_t kind = text[at + 1];
    int32_t i = at + 2;
    if (kind == u'[') {
        while (i < length && text[i] >= 0x30 && text[i] <= 0x3F) ++i;
        while (i < length && text[i] >= 0x20 && text[i] <= 0x2F) ++i;
        return i < length && text[i] >= 0x40 && text[i] <= 0x7E ? i + 1 : -1;
    }
    if (std::char_traits<char16_t>::find(u"()*+-./", 7, kind) != nullptr) {
        while (i < length && text[i] >= 0x20 && text[i] <= 0x2F) ++i;
        return i < length && text[i] >= 0x30 && text[i] <= 0x7E ? i + 1 : -1;
    }
    if (kind != u']') return -1;
    for (; i < length; ++i) {
        const char16_t c = text[i];
        if (c == 0x07) return i + 1;
        if (c == 0x1B) return i + 1 < length && text[i + 1] == u'\\' ? i + 2 : -1;
        if (c == u'\n' || c == u'\r') return -1;
    }
    return -1;
}

constexpr char16_t kShiftOut = 0x0E;  // SO: G1 is read
constexpr char16_t kShiftIn = 0x0F;   // SI: G0 is read

// Whether a code unit is an escape, an information separator or a shift.
bool TerminalControl(char16_t c) { return (c >= 0x1B && c <= 0x1F) || c == kShiftOut || c == kShiftIn; }

// Whether the DEC special graphics set draws a code unit as a line, a
// corner or a symbol (0x5F to 0x7E; `lqqqk` is the top of a box).
bool DecGraphic(char16_t c) { return c >= 0x5F && c <= 0x7E; }

}  // namespace

void TS_UFileLoader::RemoveTerminalEscapes(TS_UString& text) {
    const int32_t length = text.length();
    const char16_t* units = text.getBuffer();
    int32_t i = 0;
    while (i < length && !TerminalControl(units[i])) ++i;
    if (i == length) return;
    TS_UString out;
    out.append(units, 0, i);
    // Whether G0 and G1 hold DEC special graphics (ESC ( 0, ESC ) 0), and
    // whether SO has made G1 the set that is read.
    bool graphics[2] = {false, false};
    bool shifted = false;
    while (i < length) {
        int32_t plain = i;
        while (plain < length && !TerminalControl(units[plain])) ++plain;
        if (graphics[shifted ? 1 : 0]) {
            // Box drawing is no text.
            for (int32_t k = i; k < plain; ++k) out.append(DecGraphic(units[k]) ? u' ' : units[k]);
        } else {
            out.append(units, i, plain - i);
        }
        if (plain == length) break;
        i = plain;
        if (units[i] == kShiftOut || units[i] == kShiftIn) {
            shifted = units[i] == kShiftOut;
            ++i;
            continue;
        }
        if (units[i] == 0x1B) {
            const int32_t end = EscapeEnd(units, length, i);
            if (end > 0) {
                // A colour, a title or a charset switch takes no place in the text.
                const char16_t kind = units[i + 1];
                if (kind == u'(' || kind == u')')
                    graphics[kind == u')' ? 1 : 0] = end == i + 3 && units[i + 2] == u'0';
                i = end;
                continue;
            }
        }
        // A lone escape, and a file, group, record or unit separator, end a word.
        out.append(u' ');
        ++i;
    }
    text = std::move(out);
}

void TS_UFileLoader::RemoveTerminalEffects(TS_UString& text) {
    RemoveTerminalEscapes(text);
    RemoveOverstrike(text);
}

namespace {

// Refuses UTF-16 or UTF-32 text past repair, naming the file; text with a
// few code units that are no character is read with U+FFFD in their place.
void CheckWide(const HV_String& path, const HV_String& charset, std::size_t mark, TS_WideTally& tally) {
    tally.Finish();
    const std::string start = path + ": it starts with a " + charset + " byte-order mark but ";
    const std::string end = ", so it cannot be read as " + charset;
    if (!tally.Whole()) {
        const std::string bytes = std::to_string(tally._bytes + mark);
        throw TS_InputRefusal(__LINE__, __FILE__,
                              start + (tally._unit == 2 ? "holds an odd number of bytes (" + bytes + ")"
                                                        : "its " + bytes + " bytes are not a whole number of " +
                                                              "4-byte code units") +
                                  end);
    }
    if (!tally.Repairable())
        throw TS_InputRefusal(__LINE__, __FILE__,
                              start + std::to_string(tally._bad) + " of its " + std::to_string(tally._units) +
                                  " code units are " +
                                  (tally._unit == 2 ? "unpaired surrogates" : "no Unicode character") + end);
    HV_LogLine log;
    log << path << " starts with a " << charset << " byte-order mark: it is read as " << charset << std::endl;
    if (tally._bad > 0)
        log << path << ": " << tally._bad << " of its code units are no character and read as U+FFFD" << std::endl;
}

// The bytes UTF-8 needs for the first `units` UTF-16 units of `text`.
std::size_t Utf8Length(const TS_UString& text, int32_t units) {
    std::string bytes;
    icu::UnicodeString(text, 0, units).toUTF8String(bytes);
    return bytes.size();
}

}  // namespace

HV_String TS_UFileLoader::InputCharset(const HV_String& path) {
    std::ifstream in(TS_NamedPipe::BytesPath(path).c_str(), std::ios::binary);
    if (!in.is_open()) return HV_String();
    std::string head(kRecordSampleBytes, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    RefuseSignature(path, head.data(), head.size());
    std::string piece(kRecordSampleBytes, '\0');
    // A wide mark decides the charset; the whole file is checked for it.
    std::size_t mark = 0;
    const HV_String wide = TS_UnicodeConverter::WideMark(head.data(), head.size(), mark);
    if (!wide.empty()) {
        TS_WideTally tally(wide);
        tally.Feed(head.data() + mark, head.size() - mark);
        while (in) {
            in.read(&piece[0], static_cast<std::streamsize>(piece.size()));
            tally.Feed(piece.data(), static_cast<std::size_t>(in.gcount()));
        }
        CheckWide(path, wide, mark, tally);
        return wide;
    }
    const HV_String unmarked = TS_UnicodeConverter::UnmarkedWide(head.data(), std::min(head.size(), kZeroByteWindow));
    if (!unmarked.empty()) {
        TellUnmarkedWide(path, unmarked);
        // The line reader leaves out a last byte that makes no code unit.
        std::uint64_t size = head.size();
        while (in) {
            in.read(&piece[0], static_cast<std::streamsize>(piece.size()));
            size += static_cast<std::uint64_t>(in.gcount());
        }
        if (size % 2 == 1) TellOddByte(path, unmarked, size);
        return unmarked;
    }
    // The whole file is checked, in pieces, so a stray byte far down a long
    // file is not taken for the charset of it all, and an ISO-2022 escape
    // counts wherever it stands; the detector sees kRecordSampleBytes from
    // the line that holds the first byte above 0x7F.
    TS_Utf8Tally tally;
    std::string sample;
    bool sampling = false;
    HV_String iso2022;
    std::string joined;  // the end of the piece before, then the piece
    const auto take = [&](const std::string& bytes, std::size_t count) {
        tally.Feed(bytes.data(), count);
        if (sampling) {
            if (sample.size() < kRecordSampleBytes)
                sample.append(bytes, 0, std::min(count, kRecordSampleBytes - sample.size()));
            if (!iso2022.empty()) return;
        }
        joined.append(bytes, 0, count);
        if (iso2022.empty()) iso2022 = TS_UnicodeConverter::Iso2022Charset(joined.data(), joined.size());
        if (!sampling) {
            const std::size_t from = SampleStart(joined.data(), joined.size());
            if (from < joined.size()) {
                sampling = true;
                sample.assign(joined, from, std::min(joined.size() - from, kRecordSampleBytes));
            }
        }
        // What an escape cut between two pieces, or a line before its first
        // byte above 0x7F, needs of this piece.
        joined.erase(0, joined.size() > kSampleLead ? joined.size() - kSampleLead : 0);
    };
    take(head, head.size());
    while (in) {
        in.read(&piece[0], static_cast<std::streamsize>(piece.size()));
        take(piece, static_cast<std::size_t>(in.gcount()));
    }
    tally.Finish();
    if (!sampling) sample = head;
    const Choice choice = ChooseCharset(head.data(), head.size(), sample.data(), sample.size(), iso2022, tally);
    TellCharset(path, choice);
    return choice.charset;
}

void TS_UFileLoader::LoadInput(const HV_String& path, TS_UString& target, bool records) {
    HV_File file(TS_NamedPipe::BytesPath(path), path, HV_File::HV_READ, true);
    LoadWhole(file, false, [&](const char* bytes, unsigned count) { DecodeInput(path, bytes, count, target, records); });
}

namespace {

// Refuses a text as binary data: the message names the file.
[[noreturn]] void RefuseBinary(const HV_String& path, double share, const HV_String& charset) {
    HV_LogLine() << path << ": " << share * 100 << " % of its first bytes are zero bytes, control characters"
                 << (charset.empty() ? "" : " or undefined in " + charset) << std::endl;
    throw TS_InputRefusal(__LINE__, __FILE__, path + ": not a text file (binary data); it is skipped");
}

}  // namespace

void TS_UFileLoader::RefuseSignature(const HV_String& path, const char* bytes, std::size_t length) {
    const char* what = BinarySignature(bytes, length);
    if (what == nullptr) return;
    HV_LogLine() << path << " begins with the signature of " << what << std::endl;
    throw TS_InputRefusal(__LINE__, __FILE__, path + ": not a text file (binary data); it is skipped");
}

void TS_UFileLoader::DecodeInput(const HV_String& path, const char* bytes, std::size_t count, TS_UString& target,
                                 bool records, const TS_LoaderCharset* chosen) {
    RefuseSignature(path, bytes, count);
    const TS_ZeroByte zeros = records ? TS_ZeroByte::kKept : TS_ZeroByte::kEndsText;
    std::size_t mark = 0;
    HV_String wide = TS_UnicodeConverter::WideMark(bytes, count, mark);
    bool unmarked = false;
    if (!wide.empty()) {
        TS_WideTally tally(wide);
        tally.Feed(bytes + mark, count - mark);
        CheckWide(path, wide, mark, tally);
    } else {
        wide = TS_UnicodeConverter::UnmarkedWide(bytes, std::min<std::size_t>(count, kZeroByteWindow));
        unmarked = !wide.empty();
        if (unmarked) TellUnmarkedWide(path, wide);
    }
    if (!wide.empty()) {
        std::size_t length = count - mark;
        if (unmarked && length % 2 == 1) {
            TellOddByte(path, wide, count);
            --length;
        }
        // The binary rule, on code units: their controls count as an 8-bit
        // text's control bytes do.
        if (!records) {
            const double share =
                TS_UnicodeConverter::WideControlShare(bytes + mark, std::min(length, kZeroByteWindow), wide);
            if (share > kBinaryShare) RefuseBinary(path, share, wide);
        }
        TS_UnicodeConverter::ConvertToUnicode(target, bytes + mark, static_cast<unsigned>(length), path, wide,
                                              TS_ZeroByte::kKept);
        // The zero check of a text file, on the decoded text.
        const int32_t at = records ? -1 : target.indexOf(char16_t(0));
        if (at >= 0) {
            if (static_cast<std::size_t>(at) < kZeroByteWindow) {
                const std::size_t offset = Utf8Length(target, at);
                if (offset < kZeroByteWindow)
                    TS_InputFileManager::TellUser(path + " holds a zero byte at offset " +
                                                  HV_String(std::to_string(offset)) +
                                                  ", so it may not be text: its text ends there");
            }
            HV_LogLine() << path << ": a U+0000 at UTF-16 unit " << at << " ends the text" << std::endl;
            target.truncate(at);
        }
        if (!records) RemoveTerminalEffects(target);
        return;
    }
    // A text file ends at a zero byte, so only the bytes before it
    // count; a record file keeps them for its reader to drop.
    const void* zero = records ? nullptr : std::memchr(bytes, 0, count);
    const std::size_t text =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : count;
    TS_Utf8Tally tally;
    tally.Feed(bytes, text);
    tally.Finish();
    const Choice choice = chosen != nullptr ? *chosen : ChooseCharset(bytes, text, tally);
    // A text that starts with many zero bytes, control characters or
    // bytes its charset leaves undefined is binary data, not text: it
    // is refused before a zero byte could cut it.
    const double share = records ? 0 : ChoiceBinaryShare(bytes, count, choice);
    if (share > kBinaryShare) RefuseBinary(path, share, choice.charset);
    if (zero != nullptr && text < kZeroByteWindow)
        TS_InputFileManager::TellUser(path + " holds a zero byte at offset " + HV_String(std::to_string(text)) +
                                      ", so it may not be text: its text ends there");
    TellCharset(path, choice);
    TS_UnicodeConverter::ConvertToUnicode(target, bytes, static_cast<unsigned>(count), path, choice.charset, zeros);
    if (!records) RemoveTerminalEffects(target);
}

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// Decodes the bytes of a text piece by piece for the words they hold, in the
// charset the start of the file chose; a character cut between two pieces is
// kept for the next one by the converter.
class PieceCounter {
public:
    PieceCounter(const HV_String& charset, const TS_UFileLoader::TS_MoreText& more)
        : _more(more), _table(TS_CharsetTable::Find(charset)) {
        if (_table != nullptr) return;
        UErrorCode status = U_ZERO_ERROR;
        _converter.reset(ucnv_open(charset.empty() ? "UTF-8" : charset.c_str(), &status));
        if (U_FAILURE(status)) _converter.reset();
    }
    // False once the words wanted have been read.
    bool Feed(const char* bytes, std::size_t length, bool last) {
        if (_table != nullptr) {
            TS_UString piece;
            _table->Decode(piece, bytes, length);
            _carry.append(piece);
        } else if (!_converter) {
            return true;
        } else {
            Convert(bytes, length, last);
        }
        return Count(last);
    }
    // A zero code unit ended the text.
    bool Ended() const { return _ended; }

private:
    void Convert(const char* bytes, std::size_t length, bool last) {
        std::vector<UChar> out(length + 16);
        const char* source = bytes;
        const char* end = bytes + length;
        for (;;) {
            UChar* target = out.data();
            UErrorCode status = U_ZERO_ERROR;
            ucnv_toUnicode(_converter.get(), &target, out.data() + out.size(), &source, end, nullptr, last, &status);
            _carry.append(out.data(), static_cast<int32_t>(target - out.data()));
            if (status == U_BUFFER_OVERFLOW_ERROR) continue;
            break;
        }
    }
    bool Count(bool last) {
        const int32_t nul = _carry.indexOf(char16_t(0));
        if (nul >= 0) {
            _carry.truncate(nul);
            _ended = true;
            last = true;
        }
        // The words up to the last white space are whole; the rest waits.
        int32_t cut = _carry.length();
        if (!last) {
            while (cut > 0) {
                const char16_t c = _carry.charAt(cut - 1);
                if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') break;
                --cut;
            }
            if (cut > 0)
                --cut;  // the white space opens the next piece
            else if (_carry.length() < kLongestRun)
                return true;
            else
                cut = _carry.length();  // no white space in sight: counted as it stands
        }
        TS_UString piece;
        piece.setTo(_carry, 0, cut);
        _carry.remove(0, cut);
        return _more(piece) && !_ended;
    }

    // Text without white space waits for more no longer than this.
    static constexpr int32_t kLongestRun = 1 << 22;
    bool _ended = false;
    std::unique_ptr<UConverter, ConverterCloser> _converter;
    const TS_UFileLoader::TS_MoreText& _more;
    const TS_CharsetTable* _table;  // the charset's table, when it has one
    TS_UString _carry;
};

// The length of `raw` up to and with its last blank (space, tab or line
// end) in code units of `unit` bytes after the mark; all its whole code
// units without one.
std::size_t AfterLastBlank(const std::string& raw, std::size_t mark, unsigned unit, bool big) {
    const std::size_t whole = mark + (raw.size() - mark) / unit * unit;
    for (std::size_t end = whole; end >= mark + unit; end -= unit) {
        const std::uint32_t c = TS_UnicodeConverter::UnitValue(raw.data() + end - unit, unit, big);
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') return end;
    }
    return whole;
}

}  // namespace

void TS_UFileLoader::LoadText(const HV_String& path, TS_UString& target, const TS_MoreText& more) {
    HV_File file(TS_NamedPipe::BytesPath(path), path, HV_File::HV_READ, true);
    HV_LogLine log;
    const std::uint64_t size = file.Size();
    if (size == 0) {
        log << path << " is empty" << std::endl;
        return;
    }
    log << "Loading Unicode file: " << path << " size: " << size << std::endl;
    // The bytes are read a piece at a time, and no further than the text
    // needs: to its first zero byte, or to the piece that holds the words
    // the caller wants. The charset is chosen from the first piece to count
    // them; the bytes read are then decoded whole, as a whole file is.
    std::string raw;
    std::unique_ptr<PieceCounter> counter;
    // The first piece's choice, when it saw the whole text.
    std::optional<Choice> first;
    std::size_t firstLength = 0;
    std::size_t mark = 0;
    unsigned unit = 1;
    bool big = false;
    for (;;) {
        const std::size_t from = raw.size();
        const std::size_t want = from == 0 ? kRecordSampleBytes : kTextPieceBytes;
        if (from + want > kMaxBytes)
            throw TS_Exception(__LINE__, __FILE__, "%s is larger than %llu bytes and cannot be loaded\n",
                               path.c_str(), static_cast<unsigned long long>(kMaxBytes));
        raw.resize(from + want);
        file.Stream().read(&raw[from], static_cast<std::streamsize>(want));
        const std::size_t got = static_cast<std::size_t>(file.GCount());
        raw.resize(from + got);
        const bool last = got < want;
        if (from == 0) {
            // An image or an archive is refused from its start (DecodeInput says so).
            if (BinarySignature(raw.data(), raw.size()) != nullptr) break;
            HV_String charset = TS_UnicodeConverter::WideMark(raw.data(), raw.size(), mark);
            if (charset.empty())
                charset = TS_UnicodeConverter::UnmarkedWide(raw.data(), std::min(raw.size(), kZeroByteWindow));
            if (charset.empty()) {
                const void* zero = std::memchr(raw.data(), 0, raw.size());
                const std::size_t text =
                    zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - raw.data()) : raw.size();
                TS_Utf8Tally tally;
                tally.Feed(raw.data(), text);
                // A text that ends in this piece is all DecodeInput reads:
                // the choice is made as it would make it, and only once.
                const bool whole = last || zero != nullptr;
                if (whole) tally.Finish();
                const Choice choice = ChooseCharset(raw.data(), text, tally);
                if (whole) {
                    first = choice;
                    firstLength = raw.size();
                }
                charset = choice.charset;
                // Binary data is refused from its start: nothing more is read.
                if (ChoiceBinaryShare(raw.data(), raw.size(), choice) > kBinaryShare) break;
            }
            unit = TS_UnicodeConverter::UnitBytes(charset);
            big = TS_UnicodeConverter::BigEndian(charset);
            if (unit > 1 && TS_UnicodeConverter::WideControlShare(raw.data() + mark,
                                                                  std::min(raw.size() - mark, kZeroByteWindow),
                                                                  charset) > kBinaryShare)
                break;
            counter.reset(new PieceCounter(charset, more));
        }
        const char* start = raw.data() + from + (from == 0 ? mark : 0);
        std::size_t length = raw.data() + raw.size() - start;
        // A zero byte ends a text (in UTF-16 and UTF-32 a zero code unit,
        // which the counter finds).
        bool zero = false;
        if (unit == 1) {
            if (const void* at = std::memchr(start, 0, length)) {
                length = static_cast<std::size_t>(static_cast<const char*>(at) - start);
                zero = true;
            }
        }
        const bool enough = !counter->Feed(start, length, last || zero);
        if (last || zero || counter->Ended()) break;
        if (enough) {
            // The word the counter stopped at lies before the last white
            // space: the bytes after it, perhaps a character cut short, go.
            raw.resize(AfterLastBlank(raw, mark, unit, big));
            break;
        }
    }
    log << raw.size() << " read from file" << std::endl;
    DecodeInput(path, raw.data(), raw.size(), target, false,
                first && raw.size() == firstLength ? &*first : nullptr);
}

}  // namespace halvorn
