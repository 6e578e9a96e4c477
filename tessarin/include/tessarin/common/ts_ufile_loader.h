// Reads support files whole, and input files whole or line by line: bytes
// from disk, decrypted when the caller says the file is encrypted, decoded as
// UTF-8; an input file that starts with a UTF-16 or UTF-32 byte-order mark
// as its mark says, and one that is not UTF-8 in the single-byte charset
// chosen for it.
#ifndef TESSARIN_TS_UFILE_LOADER_H
#define TESSARIN_TS_UFILE_LOADER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_unicode_converter.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

// A line longer than the bound LoadLine was given; the parsers tell it from
// the end of the file by its type. Its user line names the file.
class TS_LineTooLongException : public TS_InputRefusal {
public:
    TS_LineTooLongException(unsigned line, const char* file, const HV_String& path, std::uint64_t bound,
                            std::uint64_t offset);
};

// The charset the loader chose for a file, with what it tells of the choice.
struct TS_LoaderCharset;

class TS_UFileLoader {
public:
    // Files and lines beyond this many bytes are refused (ICU's lengths are int32).
    static constexpr std::uint64_t kMaxBytes = 2147483647u;

    // Opens `path` (binary when encrypted) and loads it whole.
    static void Load(const HV_String& path, TS_UString& target, bool encrypted);
    // Replaces `target` by the whole decoded file; an empty file is logged
    // ("<path> is empty") and leaves `target` unchanged. An encrypted file
    // needs both key settings (TS_Encryptor::ReadKeySettings).
    static void Load(HV_File& file, TS_UString& target, bool encrypted);
    // Replaces `target` by the next line (its line feed consumed, not kept; a
    // carriage return before it stays), whatever its length up to `bound`
    // bytes, decoded in `charset` (UTF-8 when empty), a zero byte doing what
    // `zeros` says. A longer line throws TS_LineTooLongException and leaves
    // the stream failed; at the end of the file it logs "Failed to read a
    // line from <path>" and throws "0 bytes Read. Load Line Failure \n".
    // Answers the line's length in bytes (in UTF-16 and UTF-32, those of its
    // text as UTF-8).
    // With `crEnds` a carriage return alone ends a line as well (and stays).
    static std::size_t LoadLine(HV_File& file, TS_UString& target, unsigned bufferSize,
                                std::uint64_t bound = kMaxBytes, const HV_String& charset = HV_String(),
                                TS_ZeroByte zeros = TS_ZeroByte::kEndsText, bool crEnds = false);
    // The same; a line that fits is also left in `buffer` (zero-terminated).
    static std::size_t LoadLine(HV_File& file, TS_UString& target, char* buffer, unsigned bufferSize,
                                std::uint64_t bound = kMaxBytes, const HV_String& charset = HV_String(),
                                TS_ZeroByte zeros = TS_ZeroByte::kEndsText, bool crEnds = false);
    // The bytes of the next line into `line`, its line feed consumed and not
    // kept; false when the file had no byte left. A line longer than `bound`
    // throws TS_LineTooLongException, or with `cut` keeps its first `bound`
    // bytes, skips the rest of the line and sets *wasCut. In a UTF-16 or
    // UTF-32 `charset` the line is read in whole code units (a last one cut
    // short by the end of the file is left out), the mark at the start of
    // the file is left out, and the bound and *textBytes (the
    // line's length) count the bytes of its text as UTF-8. With `endedByCr`
    // a carriage return that no line feed follows ends the line too (kept in
    // it), and *endedByCr says whether it did.
    static bool ReadLineBytes(HV_File& file, std::string& line, std::uint64_t bound, bool cut, bool* wasCut,
                              const HV_String& charset = HV_String(), std::uint64_t* textBytes = nullptr,
                              bool* endedByCr = nullptr);

    // Input files (text, CSV, JSON); support files are always UTF-8.
    // The charset to read the record file at `path` with: the UTF-16 or
    // UTF-32 charset its byte-order mark names (the whole file checked: one
    // that is not whole code units, or past repair, throws TS_InputRefusal
    // naming it); the UTF-16 that UnmarkedWide finds in its first
    // kZeroByteWindow bytes (an odd last byte told, and left out by
    // ReadLineBytes); empty for UTF-8 (valid UTF-8, damaged UTF-8 as
    // TS_Utf8Tally::IsUtf8 has it, or a UTF-8 mark), the bytes that are not
    // UTF-8 told with the line of the first; an ISO-2022 charset for 7-bit
    // text with its escapes anywhere in the file; otherwise the one
    // ChooseCharset chooses from kRecordSampleBytes, from the line that
    // holds the first byte above 0x7F. Any but UTF-8 is logged and told on
    // standard error, a guess said to be one.
    static HV_String InputCharset(const HV_String& path);
    // Replaces `target` by the whole input file, decoded in the charset
    // chosen for it as InputCharset does (over the bytes of the text). An
    // empty file is logged and leaves `target` unchanged. A file with a
    // BinarySignature (InputCharset refuses it too), and a text file (not
    // `records`) that BinaryShare finds binary, or whose UTF-16 or UTF-32
    // code units WideControlShare does, throws TS_InputRefusal "<path>: not
    // a text file (binary data); it is skipped"; otherwise it ends at its
    // first zero byte (in UTF-16 and UTF-32, its first U+0000), told on
    // standard error when its text as UTF-8 puts it in the first
    // kZeroByteWindow bytes, and its terminal escapes and separators
    // (RemoveTerminalEscapes) and its overstrikes (RemoveOverstrike) are
    // removed. A record file keeps its zero bytes as U+0000.
    static void LoadInput(const HV_String& path, TS_UString& target, bool records);
    // What a text reader is given, piece by piece, of the text it reads:
    // whole words kept apart by white space; false when it wants no more.
    using TS_MoreText = std::function<bool(const TS_UString& piece)>;
    // A text file read as LoadInput reads it, but in pieces of
    // kTextPieceBytes, and only as far as `more` wants the words of the
    // text (or up to its first zero byte): so that a long text costs only
    // the part of it that is read. A text past kMaxBytes before `more` has
    // enough fails as Load does.
    static void LoadText(const HV_String& path, TS_UString& target, const TS_MoreText& more);
    // The share of the first kZeroByteWindow bytes that are zero bytes,
    // control characters (TS_UnicodeConverter::ControlCharacter: not tab,
    // line ends, form feed, backspace, escape, SI or SO), or bytes left
    // undefined in a single-byte `charset` (empty: UTF-8). A text file
    // above kBinaryShare is refused as binary data.
    static double BinaryShare(const char* bytes, std::size_t length, const HV_String& charset);
    // What the file whose first bytes these are is, when it begins with the
    // signature of an image or an archive (PNG, JPEG, GIF, TIFF, ZIP and the
    // office documents made on it, gzip, bzip2, xz, 7z): such a file is
    // binary data however few of its bytes are controls. Null otherwise.
    static const char* BinarySignature(const char* bytes, std::size_t length);
    // Removes the overstrikes of a formatted page (`x\bx` bold, `_\bx`
    // underline) as col -b does: a backspace moves back one column and the
    // character written last at a column stays.
    static void RemoveOverstrike(TS_UString& text);
    // Removes what a terminal reads as commands rather than text: CSI
    // sequences (ESC [, parameter and intermediate bytes, a final byte 0x40
    // to 0x7E: colours, cursor moves), OSC sequences (ESC ], ended by BEL or
    // ESC \ on the same line: titles, links), ISO 2022 designations (ESC,
    // one of ( ) * + - . /, intermediate bytes, a final byte 0x30 to 0x7E:
    // `tput sgr0` writes ESC ( B) and the shifts SO and SI. What is read in
    // DEC special graphics (designated by ESC ( 0 into G0, or ESC ) 0 into
    // G1 and shifted in by SO) until another set is, its box drawing 0x5F
    // to 0x7E, becomes blanks. A lone escape and the information separators
    // U+001C to U+001F become a blank.
    static void RemoveTerminalEscapes(TS_UString& text);
    // RemoveTerminalEscapes, then RemoveOverstrike: what a decoded text
    // file is read without, and each record's text once its field is
    // unquoted or its JSON string decoded (never the raw line, whose quotes
    // and delimiters an escape's intermediate bytes may be).
    static void RemoveTerminalEffects(TS_UString& text);

    static constexpr double kBinaryShare = 0.10;
    static constexpr std::size_t kTextPieceBytes = 4 * 1024 * 1024;
    static constexpr std::size_t kRecordSampleBytes = 64 * 1024;
    static constexpr std::size_t kZeroByteWindow = 4 * 1024;

private:
    // Throws the binary file's TS_InputRefusal, and logs what the file is,
    // when the bytes begin with a BinarySignature.
    static void RefuseSignature(const HV_String& path, const char* bytes, std::size_t length);
    // LoadInput's reading of the bytes of a whole file (or of the part of a
    // text that LoadText read), in the charset `chosen` when the caller has
    // already chosen it for these very bytes.
    static void DecodeInput(const HV_String& path, const char* bytes, std::size_t count, TS_UString& target,
                            bool records, const TS_LoaderCharset* chosen = nullptr);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_UFILE_LOADER_H
