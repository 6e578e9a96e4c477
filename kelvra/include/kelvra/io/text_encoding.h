#pragma once
// The two encodings network text files come in: UTF-8, and the windows-1252
// that spreadsheets (LibreOffice's and Excel's default CSV export) write.
// The readers of the text formats decide by the whole file (CharsetSurvey):
// UTF-8 as it is, UTF-8 with a few stray bytes, or windows-1252 converted
// to UTF-8.

#include <cstddef>
#include <string>
#include <vector>

namespace kvr {
namespace text {

// Whether the text is valid UTF-8.
bool isUtf8(const std::string& text);

// The UTF-8 sequence at the start of [at, end): its length and whether it
// is valid. An invalid one is its longest valid beginning, at least one
// byte, which a decoder replaces by one U+FFFD (Unicode's recommended
// practice, which Python's codecs follow). `cut` when the bytes end inside
// a sequence that is valid so far.
struct Utf8Sequence {
    std::size_t length;
    bool valid;
    bool cut;
};
Utf8Sequence utf8SequenceAt(const unsigned char* at, const unsigned char* end);

// The text as UTF-8, each invalid sequence replaced by U+FFFD.
std::string replaceInvalidUtf8(const std::string& text);

// What a text file's bytes say of its charset, gathered as they arrive in
// pieces. Lines are counted as Utf8Check counts them.
//
// A file of valid UTF-8 is read as it is. One holding valid multi-byte
// sequences whose bytes that are not UTF-8 are fewer than those sequences,
// or lie on at most 1 % of its lines, is UTF-8 with stray bytes (one
// windows-1252 letter typed into a UTF-8 file): read as UTF-8, those bytes
// as U+FFFD. Any other file, one without a valid multi-byte sequence among
// them, is read as windows-1252, the spreadsheets' 8-bit charset.
class CharsetSurvey {
public:
    enum class Reading { UTF8, UTF8_REPLACING, WINDOWS_1252 };

    void feed(const char* data, std::size_t size);
    // After the last piece: a sequence cut by the end is not UTF-8.
    void finish();

    Reading reading() const;
    long long lines() const;
    long long badLines() const { return badLines_; }
    // The first line holding a byte that is not UTF-8 (0: none).
    long long firstBadLine() const { return firstBad_; }
    // The first line holding U+FFFE or U+FFFF, which XML forbids (0: none),
    // and which of the two.
    long long noncharacterLine() const { return noncharacterLine_; }
    unsigned noncharacter() const { return noncharacter_; }
    // The first line holding a byte that windows-1252 leaves unassigned
    // (0x81, 0x8D, 0x8F, 0x90, 0x9D): read as windows-1252 it is a C1
    // control, a sign of another charset (0: none), and which byte.
    long long c1Line() const { return c1Line_; }
    unsigned c1Byte() const { return c1Byte_; }

private:
    void scan(const unsigned char* at, const unsigned char* end, bool final);
    void bad();

    std::string carry_;  // a sequence cut by the end of the last piece
    std::string joined_;
    long long line_ = 1;
    char previous_ = 0;
    bool lineStart_ = true;
    long long multibyte_ = 0;     // valid sequences of two bytes or more
    long long invalidBytes_ = 0;  // bytes of the sequences that are not UTF-8
    long long badLines_ = 0;
    long long firstBad_ = 0;
    long long lastBad_ = 0;
    long long noncharacterLine_ = 0;
    unsigned noncharacter_ = 0;
    long long c1Line_ = 0;
    unsigned c1Byte_ = 0;
};

// Checks UTF-8 as it arrives in pieces: every sequence complete and in its
// shortest form, no surrogate, nothing beyond U+10FFFF. Also counts lines
// (LF, CR LF, LF CR and a lone CR each end one) for messages.
class Utf8Check {
public:
    // False once a byte is not UTF-8 (this piece or an earlier one).
    bool feed(const char* data, std::size_t size);
    // False when the text is not UTF-8, a sequence cut by the end included.
    bool finish();
    bool valid() const { return survey_.firstBadLine() == 0; }
    // The line, from 1, of the first byte that is not UTF-8 (0 while valid).
    long long badLine() const { return survey_.firstBadLine(); }

private:
    CharsetSurvey survey_;
};

// A header's texts (a binary file's labels) read as a text file is read:
// the texts decide together as a file's lines do, and each is converted to
// UTF-8 by the reading CharsetSurvey picks; the console is told what a
// text file's reading tells, `unit` naming a text's position ("label").
// Throws for U+FFFE or U+FFFF.
void decodeTexts(const std::vector<std::string*>& texts, const std::string& file, const std::string& unit);

// What the readers tell, for `place` ("<file>, line <l>"): stray bytes
// read as U+FFFD, a C1 control after a windows-1252 reading; and why U+FFFE
// or U+FFFF is refused.
std::string replacedBytesLine(const std::string& place, long long badLines, long long lines);
std::string c1ControlLine(const std::string& place, unsigned byte);
std::string noncharacterFault(unsigned character);

// The UTF-8 form of one windows-1252 byte, appended. The five bytes that
// windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for
// the code points of the same value, as Windows reads them.
void appendWindows1252(std::string& out, unsigned char byte);

// The text read as windows-1252, in UTF-8.
std::string windows1252ToUtf8(const std::string& text);

// The line a reader tells for a file read as windows-1252:
// "<file> is not UTF-8 text: it is read as windows-1252".
std::string readAsWindows1252Line(const std::string& file);

}  // namespace text
}  // namespace kvr
