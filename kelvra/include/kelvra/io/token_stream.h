#pragma once
// Line tokenizing for the text formats: a token stream over an input stream,
// a text or a file, the string splitters, the field-name table of delimited
// files and the input-file pointer that refuses non-UTF-8 byte-order marks.

#include <array>
#include <cstddef>
#include <fstream>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/file_types.h"

class CAttribute;
template <class T>
class CAttributeCollectionT;

namespace kvr {
namespace graphparse {

// Reads its input line by line and hands out tokens separated by any of the
// characters of `delimiters`. A token that starts with a quote runs to the
// next occurrence of that quote on the line. Tokens point into the stream's
// line buffer and stay valid until the next line is read or the stream is
// initialized again. Lines may be of any length: the buffer grows.
class TokenStream {
public:
    static const char* const DEFAULT_DELIMITERS;  // ", \t\n\r"

    // Text mode over the empty text.
    TokenStream();
    explicit TokenStream(std::istream& in);
    virtual ~TokenStream() = default;

    TokenStream(const TokenStream&) = delete;
    TokenStream& operator=(const TokenStream&) = delete;

    void initialize();
    // Text mode: the text is the only line (a null pointer gives the empty text).
    void initialize(const char* text);
    // Stream mode; throws the state check's error for a failed stream.
    void initialize(std::istream& in);

    // Reads the next line; false at the end of the input or on a read error.
    // In text mode true until `first` has run.
    bool getLine();
    // The first token of the next line that holds one; null at the end.
    char* first();
    // The next token, reading further lines as needed; null at the end.
    char* next();
    // The next token of the current line; null at the line's end.
    char* parseNextToken();
    // Restarts the scan of the buffer at its beginning (up to its first zero byte).
    const char* parseFirstToken();

    // Public: callers replace it before reading.
    std::string delimiters;
    // The characters that open a quoted token where a token starts (both
    // quotes by default; RFC 4180 files use the double quote alone).
    std::string quotes = "\"'";
    // Those of `quotes` that open a quoted token only when the line closes
    // it; an unclosed one is an ordinary character of its token.
    std::string closedQuotesOnly;
    // RFC 4180 fields: the delimiter right after a closing quote belongs to
    // the quoted token also when it is empty (`"",a` is two fields), so
    // that the next token's skipped count tells empty cells only.
    bool quotedFieldsOwnTheirDelimiter = false;
    // R's write.table quoting: inside a double-quoted token a backslash
    // before a quote stands for the quote ("Z\"q" is Z"q), unless that quote
    // ends the token (a delimiter or the line's end follows it), which then
    // closes it with the backslash kept ("a\" is a\). Doubled quotes keep
    // their reading.
    bool backslashEscapesQuote = false;
    // The stream read in stream mode (null in text mode), for a reader that
    // looks at the input's first lines before it reads them.
    std::istream* input() const { return stream_; }
    // Delimiter characters skipped right before the token last returned.
    int skippedDelimiters = 0;
    // Whether the token last returned was quoted, and whether a delimiter
    // ended it (rather than the end of the line).
    bool lastTokenQuoted() const { return lastQuoted_; }
    bool lastTokenEndedByDelimiter() const { return lastEndedByDelimiter_; }
    // The current line as it was read, before scanning wrote into it.
    std::string currentLine() const;
    // The number of the line being scanned, counting from 1 (0 before the
    // first line is read); lines without tokens count too, so that messages
    // name the line as an editor shows it.
    long long lineNumber() const { return lineNumber_; }
    // The line the current line begins on: lineNumber() unless a quoted
    // token ran over line ends.
    long long firstLineNumber() const { return firstLineNumber_; }
    // Where the token last returned stands in currentLine(): from its first
    // character (its opening quote) to one past its last (its closing quote).
    std::size_t lastTokenBegin() const { return lastBegin_; }
    std::size_t lastTokenEnd() const { return lastEnd_; }

    // Line ends as spreadsheets and other programs write them: a carriage
    // return not followed by a line feed ends a line too, and a line feed
    // followed by a carriage return is one line end; no line end stays in
    // the line. Off: lines end at line feeds and keep a carriage return
    // before one.
    bool carriageReturnsEndLines = false;
    // RFC 4180 cells: a token that starts with a double quote may run over
    // line ends, which it keeps as the input has them (CR, LF or CR LF); the
    // lines it spans are read into the current line, so that tokens returned
    // before it on the line are no longer valid. A quote the input never
    // closes fails with "<name>, line <l>: a quoted cell opened here is never
    // closed". A cell that has grown past QUOTED_LOOKAHEAD bytes is read on
    // only once a look ahead through the rest of the input has found its
    // closing quote, also while its line is still being read (with
    // carriageReturnsEndLines and the double quote alone in `quotes`): an
    // unclosed one is refused without the input or its line held. An input
    // that cannot go back is read on as it is.
    bool quotedLineBreaks = false;
    static constexpr std::size_t QUOTED_LOOKAHEAD = std::size_t(1) << 20;
    // What messages call the input.
    std::string name = "the input";

private:
    // A quoted cell that the line being read continues: the line it opened
    // on, its bytes held so far, and whether a look ahead has found its
    // closing quote.
    struct OpenCell {
        long long line = 0;
        std::size_t held = 0;
        bool closes = false;
    };
    // Reads the next line of the stream into `into` without its line end,
    // which `end` receives ("" at the end of the input); `open` when the
    // line continues a quoted cell.
    bool readLine(std::string& into, std::string& end, const OpenCell* open = nullptr);
    // The stream's next line up to its line feed, read in pieces; in the
    // RFC 4180 form a quoted cell that passes QUOTED_LOOKAHEAD while the
    // line is read is looked ahead for, and refused when nothing closes it.
    bool readStreamLine(std::string& into, std::string& end, const OpenCell* open);
    // Appends the line end and the next line to the current line, for a
    // quoted token opened on line `opened` that the current line holds
    // from `start`; `closes`: a look ahead has found its closing quote.
    void continueQuotedToken(long long opened, std::size_t start, bool closes);
    // Whether the input after the current line closes a cell of `quote`
    // left open there; the input is put back where it was. True, without a
    // look, for an input that cannot be put back.
    bool closingQuoteAhead(char quote);
    void restartScan();
    void refreshDelimiterTable();
    bool isDelimiter(char c) const { return delimiterTable_[static_cast<unsigned char>(c)]; }
    [[noreturn]] void throwUnclosedQuote() const;

    std::istream* stream_ = nullptr;
    bool started_ = false;
    bool lastQuoted_ = false;
    bool lastEndedByDelimiter_ = false;
    std::size_t lastBegin_ = 0;
    std::size_t lastEnd_ = 0;
    // The end of the current line as read, and the rest of a line that a
    // lone carriage return split, with the end of that line.
    std::string lineEnd_;
    std::string rest_;
    std::string restEnd_;
    bool restValid_ = false;
    long long lineNumber_ = 0;
    long long firstLineNumber_ = 0;
    std::size_t position_ = 0;
    std::string line_;
    std::size_t lineLength_ = 0;
    // Bytes overwritten by the scan on the current line, so that an error
    // message can show the line as it was read.
    std::vector<std::pair<std::size_t, char>> overwritten_;
    std::array<bool, 256> delimiterTable_{};
    std::string tableDelimiters_;
    bool tableValid_ = false;
    // The piece buffer of readStreamLine, made at its first use.
    std::vector<char> piece_;
};

// Opens the named file, skipping a UTF-8 byte-order mark and refusing any
// other one. The file is closed when the pointer is destroyed. A file that
// is not a regular file (a named pipe, /dev/stdin) is read once into memory,
// up to the whole-read bound (kelvra/io/read_limits.h), and refused past it:
// "<file> is not a regular file and passes <n> bytes: velk reads networks
// from files". A file whose first 4096 bytes (all of it, when shorter) are
// zero bytes is no text and is refused at once: "<file> is not text: its
// first <n> bytes are zero bytes".
//
// With `windows1252` (the network text formats), the whole file decides
// its encoding (kvr::text::CharsetSurvey): UTF-8 is read as it is; UTF-8
// with stray bytes (kvr::text::CharsetSurvey says how few) is read with
// each invalid sequence as U+FFFD, and kvr::notice names the first such
// line; any other file without a byte-order mark is read as windows-1252,
// converted to UTF-8 as it is read, and kvr::notice tells "<file> is not
// UTF-8 text: it is read as windows-1252", and the first line with a byte
// that becomes a C1 control. A converted stream seeks as a file does. A
// file with a UTF-8 mark and bytes that are not UTF-8 is refused: "<file>,
// line <l>: bytes that are not UTF-8 after a UTF-8 byte-order mark"; one
// read as UTF-8 that holds U+FFFE or U+FFFF, which no saved network can
// hold, is refused by its line.
class utf8ifstream_pointer : public kvr::stream::pointer<std::ifstream> {
public:
    utf8ifstream_pointer(const std::string& fileName, bool checkStreamState, bool windows1252 = false);
    ~utf8ifstream_pointer() override;

private:
    // The length of the mark skipped (0 without one).
    int checkBOM(const std::string& fileName);
    void checkEncoding(const std::string& fileName, int mark);
    void readIntoMemory(const std::string& fileName);
    void checkFirstBlock(const std::string& fileName);

    std::unique_ptr<std::streambuf> memory_;
    std::unique_ptr<std::streambuf> converter_;
};

// A token stream over a named file that it owns; `windows1252` as for
// utf8ifstream_pointer.
class TokenFileStream : public TokenStream {
public:
    explicit TokenFileStream(const std::string& fileName, bool windows1252 = false);

private:
    utf8ifstream_pointer file_;
};

// The field names of a delimited file and which of them become attributes.
class Fields {
public:
    // Reads the file's first line and calls `init` with it.
    void load(const std::string& fileName);
    void init(const char* text);
    // -1 when absent and not required; throws "No such field exists: " when required.
    int getFieldIndex(const std::string& name, bool mustExist) const;
    // Adds one attribute per attribute field with a non-empty value; returns
    // the number of fields.
    int addAttributes(const std::vector<std::string>& values,
                      CAttributeCollectionT<CAttribute>& attributes) const;
    bool getIsAttribute(int index) const;
    void setIsAttribute(int index, bool isAttribute);

    std::string delimiters = ",";
    std::vector<std::string> names;
    std::vector<bool> isAttribute;

private:
    void checkIndex(int index) const;
};

// Replaces `parts` by the pieces of `text` between delimiter characters;
// true when there is at least one.
bool tokenize(const std::string& text, const std::string& delimiters, std::vector<std::string>& parts);

// Replaces `fields` by the fields of the next line that holds a token
// (skipped delimiters become empty fields); returns their number.
int parseLine(TokenStream& in, std::vector<std::string>& fields);

// True when every character is at most U+0100. Throws utfcpp's exception for
// malformed UTF-8.
bool isAscii(const std::string& text);

// Whether the bytes begin with a byte-order mark; on true gives its encoding
// name and length. At most four bytes are looked at.
bool isBOM(const char* bytes, int count, std::string& encoding, int& length);
bool isBOM(const char* text);

}  // namespace graphparse
}  // namespace kvr
