// Decoding of file bytes: UTF-8, with or without a byte-order mark, the
// charset chosen for an input file that is not UTF-8, or the UTF-16 or
// UTF-32 that an input file's byte-order mark names.
#ifndef TESSARIN_TS_UNICODE_CONVERTER_H
#define TESSARIN_TS_UNICODE_CONVERTER_H

#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "hv_utils/hv_string.h"

namespace halvorn {

// Counts, over bytes fed in any number of pieces, the well-formed UTF-8
// sequences of two to four bytes and the ill-formed ones (each maximal
// ill-formed subpart once, as a decoder replaces it by one U+FFFD), with the
// bytes of the ill-formed ones and the lines that hold them (a line ends at
// a line feed, a carriage return and line feed, or a carriage return alone).
class TS_Utf8Tally {
public:
    void Feed(const char* bytes, std::size_t length);
    // Counts a sequence left unfinished at the end of the bytes.
    void Finish();
    // Valid UTF-8, or damaged UTF-8: good multi-byte sequences, and fewer bad
    // bytes than good sequences or bad bytes on at most 1 % of the lines.
    // Text in a single-byte charset has next to no good sequences.
    bool IsUtf8() const {
        return _invalid == 0 ||
               (_multibyte > 0 && (_invalid_bytes < _multibyte || _bad_lines * 100 <= Lines()));
    }
    // The lines fed so far; a last line without its line end counts.
    std::uint64_t Lines() const { return _line - (_line > 1 && _line_start ? 1 : 0); }

    std::uint64_t _multibyte = 0;
    std::uint64_t _invalid = 0;
    std::uint64_t _invalid_bytes = 0;
    std::uint64_t _bad_lines = 0;
    std::uint64_t _first_bad_line = 0;  // 0 while none

private:
    void Bad(unsigned bytes);

    unsigned _need = 0;  // continuation bytes still expected
    unsigned _taken = 0;  // bytes of the sequence under way
    unsigned char _low = 0x80;
    unsigned char _high = 0xBF;  // bounds of the next continuation byte
    std::uint64_t _line = 1;
    std::uint64_t _last_bad_line = 0;
    bool _line_start = true;  // nothing of the current line fed yet
    bool _after_cr = false;   // the last byte was a carriage return
};

// Counts, over the bytes of UTF-16 or UTF-32 text fed in any number of
// pieces (its byte-order mark left out), the code units and those that are
// no character: unpaired surrogates, and in UTF-32 values past U+10FFFF.
class TS_WideTally {
public:
    // `charset` is one of "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE".
    explicit TS_WideTally(const HV_String& charset);
    void Feed(const char* bytes, std::size_t length);
    // Counts a high surrogate left open at the end.
    void Finish();
    // Whether the bytes make whole code units.
    bool Whole() const { return _bytes % _unit == 0; }
    // More than one code unit in 64 that is no character is past repair:
    // random bytes give about one in 32, damaged text a handful.
    bool Repairable() const { return _bad * 64 <= _units; }

    unsigned _unit;  // bytes per code unit
    bool _big_endian;
    std::uint64_t _bytes = 0;
    std::uint64_t _units = 0;
    std::uint64_t _bad = 0;

private:
    char _partial[4] = {};
    unsigned _have = 0;          // bytes of the unit under way
    bool _open_high = false;     // a high surrogate waits for its low one
};

// What a zero byte (in UTF-16 or UTF-32: a U+0000) does to the text.
enum class TS_ZeroByte {
    kEndsText,  // the text ends before it, and the log says where
    kKept,      // it stays, as U+0000, for the caller to deal with
};

class TS_UnicodeConverter {
public:
    // Replaces `target` with the decoding of the bytes: UTF-8 when `charset`
    // is empty, otherwise the named charset. In UTF-8 a UTF-8 mark is
    // skipped and a UTF-16 or UTF-32 mark is refused (TS_Exception naming
    // `source`); in UTF-16 and UTF-32 the bytes carry no mark (the caller
    // has skipped it). Invalid sequences become U+FFFD; a zero byte does
    // what `zeros` says.
    static void ConvertToUnicode(icu::UnicodeString& target, const char* bytes, unsigned length,
                                 const HV_String& source = HV_String(), const HV_String& charset = HV_String(),
                                 TS_ZeroByte zeros = TS_ZeroByte::kEndsText);
    // The UTF-16 or UTF-32 charset ("UTF-16LE", "UTF-16BE", "UTF-32LE",
    // "UTF-32BE") whose byte-order mark starts the bytes, with the mark's
    // length in `markLength`; empty, and 0, for any other start.
    static HV_String WideMark(const char* bytes, std::size_t length, std::size_t& markLength);
    // Bytes per code unit of a charset: 2 for UTF-16, 4 for UTF-32, else 1.
    static unsigned UnitBytes(const HV_String& charset);
    // Whether a UTF-16 or UTF-32 charset's name says big-endian ("...BE").
    static bool BigEndian(const HV_String& charset);
    // The value of the code unit in the `count` bytes (the last ones of a
    // unit cut short missing), in that byte order.
    static std::uint32_t UnitValue(const char* bytes, unsigned count, bool bigEndian);
    // The name of the charset ICU's detector rates best (empty when it finds
    // none); `signatureLength` becomes the length of a Unicode byte-order
    // mark at the start of the bytes, 0 without one.
    static HV_String DetectCharacterSet(const char* bytes, unsigned length, int& signatureLength);
    // Replaces `target` with the bytes decoded whole in `charset` (a table's
    // charset or one ICU opens), U+FFFD for what the charset leaves undefined.
    static void Decode(icu::UnicodeString& target, const char* bytes, std::size_t length, const char* charset);
    // How a single-byte charset reads each of the 256 bytes:
    // TS_CharsetTable::kUndefined for the bytes it leaves undefined. False
    // for a charset that has characters of more than one byte, or that
    // neither ICU nor a table reads.
    static bool ReadBytes(const HV_String& charset, char16_t (&readings)[256]);
    // uchardet's answer for the bytes, under the name the text is read and
    // told by (UchardetName); empty when it names none, or one that no
    // converter reads.
    static HV_String SecondDetector(const char* bytes, std::size_t length);
    // The name a text is read in for a charset name uchardet gives: ICU's
    // detector's spelling of it ("windows-1252" for "WINDOWS-1252",
    // "Shift_JIS", "Big5"), ICU's name for UHC ("windows-949"), and the name
    // itself for any other that ICU or a TS_CharsetTable reads; empty for
    // its answers that name no charset for a text that is not UTF-8
    // ("ASCII", "UTF-8", "UTF-16", "UTF-32", none) and for a name that
    // nothing reads.
    static HV_String UchardetName(const char* name);
    // Whether a word (lower case, two letters or more, not all ASCII) is a
    // common word of a language: the charset choice counts such words.
    using TS_WordTest = std::function<bool(const icu::UnicodeString& word)>;
    // Whether the language the detector names (an ISO 639-1 code, "ru",
    // "el") has a common-word list, so that its text's words are counted.
    using TS_ListedLanguage = std::function<bool(const char* language)>;
    // How an ISO-8859-15 reading of 0xA4 as the euro sign was decided.
    enum class TS_Euro {
        kNone,
        kBesideNumbers,  // every 0xA4 stands beside a digit (EuroBesideNumbers)
        kOnlyDifference, // no other byte reads apart from ISO-8859-1 (EuroOnlyDifference)
    };
    // What ChooseCharset chose.
    struct TS_CharsetChoice {
        HV_String charset;
        bool guess = true;
        // The charset the detectors' answers gave, when the words, KOI8-U's
        // letters or the euro chose another; empty otherwise.
        HV_String detected;
        // ICU's detector's answer (its windows-1252 when it gives none),
        // when the charset taken reads the text otherwise; empty when not.
        HV_String icu;
        // uchardet's answer as it gave it, when it reads the text cleanly
        // (in its WindowsTwin) and otherwise than both the charset taken
        // and ICU's answer; empty when not.
        HV_String second;
        // ISO-8859-15 was taken over ISO-8859-1 for its euro sign.
        TS_Euro euro = TS_Euro::kNone;
    };
    // The words under one charset: the common ones, and all the words
    // CommonWordCount looks up (two letters or more, one not ASCII).
    struct TS_WordCount {
        std::size_t common = 0;
        std::size_t words = 0;
    };
    // The charset to read bytes that are not UTF-8 and carry no mark with.
    // ICU's detector's first: the first of its answers rated at least
    // kMinConfidence that is not a Unicode one, nor an ISO-2022 one when a
    // byte is above 0x7F, and that ICU can decode (single-byte and East
    // Asian multi-byte charsets alike), otherwise windows-1252 (a guess).
    // `second` is uchardet's answer for the same bytes (SecondDetector;
    // empty for none): it counts when, read in its WindowsTwin, it decodes
    // the bytes cleanly. Where it reads them as ICU's first does, or without
    // a first as ICU's best answer from kCandidateConfidence does, the two
    // agree, and that answer is taken (no guess). When the first is a
    // single-byte charset and `words` is given, the bytes are also decoded
    // in each single-byte answer of ICU's rated at least
    // kCandidateConfidence, in kWordCandidates and in uchardet's answer; a
    // candidate replaces the first only when it is plainly right
    // (Overrides; without an answer of ICU's, also against the reading of
    // uchardet's answer where it differs, with no smaller
    // OneLanguageShare), the one with the most common words when several
    // are, the earlier on a tie. Where none does and the two detectors read
    // the bytes apart, the reading with the greatest OneLanguageShare (on a
    // tie the more letters, then the earlier) is taken, as a guess, among:
    // ICU's first (without one, its best answer and windows-1252) unless it
    // leaves bytes undefined or reads them as controls, uchardet's, and the
    // candidates that find common words and decode the bytes cleanly.
    // KOI8-R then gives way to KOI8-U when its text holds KOI8-U's letters
    // (Koi8uLetters), and ISO-8859-1 to ISO-8859-15 when their words are
    // the same and EuroBesideNumbers or EuroOnlyDifference. `listed` tells
    // which of ICU's detector's languages have lists (empty: all have).
    // `guess` is also set when no answer reached the confidence and none
    // agreed, the words or letters chose another charset, or the bytes do
    // not decode cleanly in the charset taken (DecodesCleanly).
    static TS_CharsetChoice ChooseCharset(const char* bytes, unsigned length, const TS_WordTest& words,
                                          const TS_ListedLanguage& listed, const HV_String& second);
    // The same with uchardet's answer for the bytes.
    static TS_CharsetChoice ChooseCharset(const char* bytes, unsigned length, const TS_WordTest& words,
                                          const TS_ListedLanguage& listed);
    // The windows charset of an ISO charset's letters (ISO-8859-1 and
    // windows-1252, -2 and 1250, -7 and 1253, -8 and 1255, -9 and 1254, -13
    // and 1257, TIS-620 and ISO-8859-11 and windows-874) when the bytes
    // hold bytes 0x80 to 0x9F, which the ISO charset reads as C1 controls,
    // and the windows one decodes them cleanly; `charset` otherwise.
    static HV_String WindowsTwin(const char* bytes, std::size_t length, const HV_String& charset);
    // Whether the bytes read as the same text in both charsets.
    static bool ReadAlike(const char* bytes, std::size_t length, const HV_String& a, const HV_String& b);
    // Of the letters and symbols that are not ASCII the bytes read as in
    // `charset` (composed; punctuation, digits, blanks, controls and
    // combining marks left out, U+FFFD for an undefined byte counted), the
    // share that are letters of the one language whose letters hold the
    // most of them, by the exemplar letters of ICU's locale data: 1 for a
    // text in its own charset, less where a wrong one gives symbols,
    // undefined bytes or letters of several languages (Thai read as
    // windows-1252, Albanian as ISO-8859-13); 1 for a text with none.
    // `letters`, when given, becomes the count of those letters.
    static double OneLanguageShare(const char* bytes, std::size_t length, const HV_String& charset,
                                   std::size_t* letters = nullptr);
    // The same with uchardet's answer and without a word test: the charset,
    // `guess` as above.
    static HV_String ChooseCharset(const char* bytes, unsigned length, bool& guess);
    // Whether a candidate with `candidate` words replaces a detector's
    // first answer with `first` (the word test's rule): the candidate
    // decodes cleanly wherever the first does (checked before), and has at
    // least kOverrideWords common words, at least kOverrideShare of the
    // words it looked up, and more than the first. When the detector's
    // answer names a language without a list (`listless`), whose words the
    // first cannot count, each of the three holds kListlessMargin times
    // over. The windows-1252 fallback (`fallback`: no answer) is replaced
    // by any candidate with more common words.
    static bool Overrides(const TS_WordCount& candidate, const TS_WordCount& first, bool fallback,
                          bool listless);
    // How many words of two letters or more that are not all ASCII the
    // bytes decoded in `charset` give (lower-cased, Romanian's ș and ț as
    // ş and ţ; a word is a run of letters and combining marks), and how
    // many of them pass `words`.
    static TS_WordCount CommonWordCount(const char* bytes, unsigned length, const char* charset,
                                        const TS_WordTest& words);
    // Whether the bytes hold 0xA4 (ISO-8859-1's currency sign, ISO-8859-15's
    // euro sign) and every one stands beside a digit, directly or with one
    // blank (space or no-break space) between: "12 \xA4", "\xA412".
    static bool EuroBesideNumbers(const char* bytes, std::size_t length);
    // Whether the bytes hold 0xA4 and none of the other bytes that
    // ISO-8859-1 and ISO-8859-15 read apart (0xA6, 0xA8, 0xB4, 0xB8, 0xBC,
    // 0xBD, 0xBE: ¦ ¨ ´ ¸ ¼ ½ ¾ against Š š Ž ž Œ œ Ÿ): the text reads the
    // same in both but for its ¤, which running text all but never holds
    // and the euro often is.
    static bool EuroOnlyDifference(const char* bytes, std::size_t length);
    // Whether bytes read as KOI8-R hold one of the eight bytes at which
    // KOI8-U has Ukrainian letters (0xA4, 0xA6, 0xA7, 0xAD, 0xB4, 0xB6,
    // 0xB7, 0xBD: є і ї ґ Є І Ї Ґ) and KOI8-R box drawing, inside a word
    // (a run of them beside a Cyrillic letter) or as one (between blanks or
    // punctuation: і, є, її are words).
    static bool Koi8uLetters(const char* bytes, std::size_t length);
    // Whether a character read in a chosen charset would be no text: a
    // control other than tab, line ends, form feed, backspace, escape and
    // the shifts SI and SO (which terminals read), or a C1 control, which
    // single-byte texts read in the wrong charset give.
    static bool ControlCharacter(UChar32 c);
    // Whether the bytes decode in `charset` without undefined sequences and
    // without a ControlCharacter (a sequence cut at the end is no fault).
    static bool DecodesCleanly(const char* bytes, unsigned length, const HV_String& charset);
    // "ISO-2022-JP", "-KR" or "-CN" when the bytes hold an escape sequence
    // that switches to that charset's double-byte sets; empty otherwise.
    static HV_String Iso2022Charset(const char* bytes, std::size_t length);
    // "UTF-16LE" or "UTF-16BE" for bytes without a mark (the start of a
    // file) that have the structure of UTF-16 text: their zero bytes all at
    // odd offsets (LE) or all at even ones (BE), at least one in 256 code
    // units (line ends, blanks and digits give them in every script, a
    // stray zero byte in 8-bit text does not), no more line feed bytes in
    // the high half of a code unit than U+000A code units, and code units
    // without an unpaired surrogate; or when ICU's detector names it with
    // confidence 100. Empty otherwise.
    static HV_String UnmarkedWide(const char* bytes, std::size_t length);
    // The share of the code units of UTF-16 or UTF-32 bytes (no mark) that
    // are U+0000 or a ControlCharacter: what the zero and control bytes of
    // 8-bit text count for the binary rule.
    static double WideControlShare(const char* bytes, std::size_t length, const HV_String& charset);
    // Whether every character of the charset is one byte (UTF-8, whose
    // ASCII bytes are never part of another character, counts too), so
    // that a record's ASCII delimiters can be found among its bytes.
    static bool ByteSafe(const HV_String& charset);
    static constexpr int32_t kMinConfidence = 30;
    // The confidence from which a single-byte answer is tried by its words
    // (below kMinConfidence).
    static constexpr int32_t kCandidateConfidence = 10;
    // The single-byte charsets the detector has no recognizer for, or whose
    // texts it takes for another, tried by their words beside its answers;
    // IBM437 before IBM850, which give German the same letters.
    static constexpr const char* kWordCandidates[] = {"windows-1252", "ISO-8859-1", "ISO-8859-15",
                                                      "macintosh",    "IBM866",     "IBM437",
                                                      "IBM850"};
    // What a candidate needs to replace the detector's answer (Overrides).
    // Real text in a listed language gives at least 2 % of its words
    // (French, whose common words are seldom accented, the least); a short
    // French or Italian page may hold a single accented common word, which
    // the detector's answer, when right and listed, counts as well.
    // Accidental matches of one word were all against answers in languages
    // without a list, which the margin below keeps.
    static constexpr std::size_t kOverrideWords = 1;
    static constexpr double kOverrideShare = 0.02;
    // Against an answer in a language without a list: a wrong Cyrillic
    // reading of Greek prose matches up to 8 % of its words.
    static constexpr std::size_t kListlessMargin = 8;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_UNICODE_CONVERTER_H
