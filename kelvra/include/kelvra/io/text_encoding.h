#pragma once
// The two encodings network text files come in: UTF-8, and the windows-1252
// that spreadsheets (LibreOffice's and Excel's default CSV export) write.
// The readers of the text formats decide by the whole file: a file that is
// valid UTF-8 is read as it is, any other as windows-1252, converted to UTF-8.

#include <cstddef>
#include <string>

namespace kvr {
namespace text {

// Checks UTF-8 as it arrives in pieces: every sequence complete and in its
// shortest form, no surrogate, nothing beyond U+10FFFF. Also counts lines
// (LF, CR LF, LF CR and a lone CR each end one) for messages.
class Utf8Check {
public:
    // False once a byte is not UTF-8 (this piece or an earlier one).
    bool feed(const char* data, std::size_t size);
    // False when the text is not UTF-8, a sequence cut by the end included.
    bool finish();
    bool valid() const { return bad_ == 0; }
    // The line, from 1, of the first byte that is not UTF-8 (0 while valid).
    long long badLine() const { return bad_; }

private:
    int pending_ = 0;          // continuation bytes still due
    unsigned char low_ = 0x80;  // the range of the next continuation byte
    unsigned char high_ = 0xBF;
    long long line_ = 1;
    long long bad_ = 0;
    char previous_ = 0;
};

// Whether the text is valid UTF-8.
bool isUtf8(const std::string& text);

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
