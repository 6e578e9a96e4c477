#include "kelvra/io/token_stream.h"

#include <utf8.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "io_support.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/io/text_encoding.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/attribute.h"
#include "kelvra/notices.h"
#include "kelvra/string_utils.h"

namespace kvr {
namespace graphparse {

const char* const TokenStream::DEFAULT_DELIMITERS = ", \t\n\r";

TokenStream::TokenStream() : delimiters(DEFAULT_DELIMITERS)
{
    initialize(static_cast<const char*>(nullptr));
}

TokenStream::TokenStream(std::istream& in) : delimiters(DEFAULT_DELIMITERS)
{
    initialize(in);
}

void TokenStream::initialize()
{
    skippedDelimiters = 0;
    started_ = false;
    lineNumber_ = 0;
    firstLineNumber_ = 0;
    lineEnd_.clear();
    rest_.clear();
    restValid_ = false;
}

void TokenStream::initialize(const char* text)
{
    initialize();
    stream_ = nullptr;
    line_.assign(text != nullptr ? text : "");
    overwritten_.clear();
    position_ = 0;
    lineLength_ = std::strlen(line_.c_str());
}

void TokenStream::initialize(std::istream& in)
{
    initialize();
    kvr::stream::checkState(in, "");
    stream_ = &in;
    line_.clear();
    overwritten_.clear();
    position_ = 0;
    lineLength_ = 0;
}

bool TokenStream::getLine()
{
    if (stream_ == nullptr) {
        if (started_) return false;
        lineNumber_ = firstLineNumber_ = 1;
        return true;
    }
    if (!readLine(line_, lineEnd_)) return false;
    overwritten_.clear();
    firstLineNumber_ = ++lineNumber_;
    return true;
}

namespace {

// Where parseNextToken will stand in a line of the RFC 4180 form (lines
// also end at a lone carriage return, only the double quote quotes) while
// the line is still read: whether a quoted cell is open at the end of the
// bytes seen, since when, and on which line it opened. Its steps are those
// of parseNextToken: a quote where a cell starts opens one, a doubled quote
// stands for itself, the byte after a closing quote is passed over (after
// an empty cell only when it is a delimiter), and a line end closes a quote
// just before it. After a zero byte, which ends what the scan sees, it
// follows nothing more.
class CellWatch {
public:
    CellWatch(const std::array<bool, 256>& delimiters, long long line) : delimiters_(delimiters), line_(line) {}

    // The line goes on a cell opened on line `opened`, `held` bytes long.
    void continueCell(long long opened, std::size_t held, bool closes)
    {
        mode_ = QUOTED;
        openedLine_ = opened;
        openAt_ = 0;
        carried_ = held;
        looked_ = closes;
    }

    void scan(const char* data, std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to && mode_ != OFF; ++i) step(data[i], i);
    }

    // Whether the cell open at the end of `size` bytes has grown past the
    // look-ahead size without a look ahead yet.
    bool wantsLook(std::size_t size) const
    {
        return mode_ == QUOTED && !pending_ && !looked_ &&
               carried_ + (size - openAt_) >= TokenStream::QUOTED_LOOKAHEAD;
    }
    void looked() { looked_ = true; }
    long long openedLine() const { return openedLine_; }

private:
    enum Mode { START, PLAIN, QUOTED, OFF };

    void step(char byte, std::size_t at)
    {
        if (byte == '\0') {
            mode_ = OFF;
            return;
        }
        if (byte == '\r') {
            ++line_;
            if (mode_ != QUOTED || pending_) mode_ = START;
            pending_ = false;
            return;
        }
        const bool delimiter = delimiters_[static_cast<unsigned char>(byte)];
        switch (mode_) {
        case START:
            if (delimiter) return;
            if (byte != '"') {
                mode_ = PLAIN;
                return;
            }
            mode_ = QUOTED;
            pending_ = false;
            openAt_ = at + 1;
            carried_ = 0;
            looked_ = false;
            openedLine_ = line_;
            return;
        case PLAIN:
            if (delimiter) mode_ = START;
            return;
        case QUOTED:
            if (byte == '"') {
                pending_ = !pending_;
                return;
            }
            if (!pending_) return;
            // The quote before this byte closed the cell.
            pending_ = false;
            mode_ = carried_ == 0 && at - 1 == openAt_ && !delimiter ? PLAIN : START;
            return;
        case OFF:
            return;
        }
    }

    const std::array<bool, 256>& delimiters_;
    long long line_;
    Mode mode_ = START;
    bool pending_ = false;  // the last byte seen was a quote inside the cell
    bool looked_ = false;
    std::size_t openAt_ = 0;   // the cell's first byte after its quote
    std::size_t carried_ = 0;  // its bytes held before this line
    long long openedLine_ = 0;
};

}  // namespace

bool TokenStream::readStreamLine(std::string& into, std::string& end, const OpenCell* open)
{
    constexpr std::size_t PIECE = std::size_t(1) << 16;
    if (piece_.empty()) piece_.resize(PIECE + 1);
    into.clear();
    // A cell may run past its line only in the RFC 4180 form, whose steps
    // the watch follows; it starts once the line could hold a long cell.
    const bool watched = quotedLineBreaks && carriageReturnsEndLines && quotes == "\"";
    const std::size_t carried = open != nullptr ? open->held : 0;
    std::unique_ptr<CellWatch> watch;
    std::size_t scanned = 0;
    for (;;) {
        stream_->getline(piece_.data(), static_cast<std::streamsize>(piece_.size()));
        const auto count = static_cast<std::size_t>(stream_->gcount());
        if (stream_->eof()) {
            into.append(piece_.data(), count);
            if (into.empty()) return false;
            // As std::getline leaves a last line without a line feed.
            stream_->clear(std::ios::eofbit);
            end.clear();
            return true;
        }
        if (!stream_->fail()) {
            // The line feed was taken: it ends the line.
            into.append(piece_.data(), count - 1);
            end = "\n";
            return true;
        }
        if (stream_->bad() || count == 0) return false;
        // The piece is full and the line goes on.
        stream_->clear(stream_->rdstate() & ~std::ios::failbit);
        into.append(piece_.data(), count);
        if (!watched || carried + into.size() < QUOTED_LOOKAHEAD) continue;
        if (watch == nullptr) {
            if (!tableValid_ || tableDelimiters_ != delimiters) refreshDelimiterTable();
            watch = std::make_unique<CellWatch>(delimiterTable_, lineNumber_ + 1);
            if (open != nullptr) watch->continueCell(open->line, open->held, open->closes);
        }
        watch->scan(into.data(), scanned, into.size());
        scanned = into.size();
        if (!watch->wantsLook(into.size())) continue;
        if (!closingQuoteAhead('"'))
            throw kvr::io_support::PlacedError(name, watch->openedLine(), "a quoted cell opened here is never closed");
        watch->looked();
    }
}

bool TokenStream::readLine(std::string& into, std::string& end, const OpenCell* open)
{
    if (restValid_) {
        into.swap(rest_);
        end = restEnd_;
        restValid_ = false;
    } else {
        if (!readStreamLine(into, end, open)) return false;
        // igraph ends its lines with LF CR: one line end, not an empty line.
        if (carriageReturnsEndLines && !end.empty() && (into.empty() || into.back() != '\r') &&
            stream_->peek() == '\r') {
            stream_->get();
            end += '\r';
        }
    }
    if (!carriageReturnsEndLines) return true;
    const std::size_t cr = into.find('\r');
    if (cr == std::string::npos) return true;
    if (cr + 1 == into.size()) {
        // CR LF, or a CR that ends the input.
        into.pop_back();
        end.insert(end.begin(), '\r');
        return true;
    }
    // A lone CR ends the line; the rest is the next one.
    rest_.assign(into, cr + 1, std::string::npos);
    restEnd_ = end;
    restValid_ = true;
    into.resize(cr);
    end = "\r";
    return true;
}

void TokenStream::continueQuotedToken(long long opened, std::size_t start, bool closes)
{
    std::string next;
    std::string end;
    const OpenCell open{opened, line_.size() - start + lineEnd_.size(), closes};
    if (stream_ == nullptr || !readLine(next, end, &open))
        throw kvr::io_support::PlacedError(name, opened, "a quoted cell opened here is never closed");
    // The scan has written zeros into the line: its length is kept, and the
    // new part counts up to its first zero byte.
    const std::size_t old = line_.size();
    line_ += lineEnd_;
    line_ += next;
    lineEnd_ = end;
    ++lineNumber_;
    if (lineLength_ == old) lineLength_ = old + std::strlen(line_.c_str() + old);
}

bool TokenStream::closingQuoteAhead(char quote)
{
    // Inside the quotes, with nothing pending: a quote closes the cell unless
    // the next byte is a quote too (a doubled one), and a zero byte ends the
    // search as it ends a line's.
    bool pendingQuote = false;
    const auto closes = [&](const char* at, std::size_t size, bool& decided) {
        for (std::size_t i = 0; i < size; ++i) {
            const char byte = at[i];
            if (pendingQuote) {
                if (byte == quote) {
                    pendingQuote = false;
                    continue;
                }
                decided = true;
                return true;
            }
            if (byte == '\0') {
                decided = true;
                return false;
            }
            if (byte == quote) pendingQuote = true;
        }
        return false;
    };
    bool decided = false;
    bool answer = false;
    if (restValid_) {
        answer = closes(rest_.data(), rest_.size(), decided);
        if (!decided) answer = closes(restEnd_.data(), restEnd_.size(), decided);
        if (decided) return answer;
    }
    std::streambuf* source = stream_->rdbuf();
    if (source == nullptr || stream_->eof()) return pendingQuote;
    const std::streampos at = source->pubseekoff(0, std::ios::cur, std::ios::in);
    // A stream that cannot go back is read on as it is.
    if (at == std::streampos(std::streamoff(-1))) return true;
    std::vector<char> chunk(std::size_t(1) << 16);
    for (;;) {
        const std::streamsize n = source->sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (n <= 0) break;
        answer = closes(chunk.data(), static_cast<std::size_t>(n), decided);
        if (decided) break;
    }
    if (!decided) answer = pendingQuote;
    if (source->pubseekpos(at, std::ios::in) != at)
        throw kvr::io_support::PlacedError(name, lineNumber_, "the input cannot be read again after a look ahead");
    return answer;
}

void TokenStream::restartScan()
{
    position_ = 0;
    lineLength_ = std::strlen(line_.c_str());
}

void TokenStream::refreshDelimiterTable()
{
    delimiterTable_.fill(false);
    for (char c : delimiters) delimiterTable_[static_cast<unsigned char>(c)] = true;
    tableDelimiters_ = delimiters;
    tableValid_ = true;
}

std::string TokenStream::currentLine() const
{
    std::string original(line_);
    for (const auto& byte : overwritten_)
        if (byte.first < original.size()) original[byte.first] = byte.second;
    return original;
}

void TokenStream::throwUnclosedQuote() const
{
    std::string original = currentLine();
    original.resize(std::min(original.size(), lineLength_));
    throw kvr_exception("No closing quotation mark in the line: " + original);
}

char* TokenStream::parseNextToken()
{
    // Callers may replace the delimiter set between any two calls.
    if (!tableValid_ || tableDelimiters_ != delimiters) refreshDelimiterTable();
    char* data = line_.data();
    skippedDelimiters = 0;
    lastQuoted_ = false;
    lastEndedByDelimiter_ = false;
    while (position_ < lineLength_ && isDelimiter(data[position_])) {
        ++position_;
        ++skippedDelimiters;
    }
    if (position_ >= lineLength_) return nullptr;

    const char c = data[position_];
    if (c != '\0' && quotes.find(c) != std::string::npos) {
        const std::size_t start = position_ + 1;
        // Inside double quotes a doubled quote stands for one quote of the
        // token (RFC 4180), so that quoted labels written by the delimited
        // writers read back; the closing quote is the first one not doubled.
        std::size_t close = start;
        std::size_t doubled = 0;
        bool closed = true;
        bool aheadChecked = false;
        const bool spansLines = quotedLineBreaks && c == '"';
        const long long opened = lineNumber_;
        for (;;) {
            const void* found =
                close < lineLength_ ? std::memchr(data + close, c, lineLength_ - close) : nullptr;
            if (found == nullptr && spansLines) {
                // The part searched is not searched again: a quote that is
                // never closed costs the file's length, not its square.
                close = std::max(close, lineLength_);
                // A zero byte ends what the search sees: nothing after it
                // can close the quote.
                if (lineLength_ < line_.size())
                    throw kvr::io_support::PlacedError(name, opened, "a quoted cell opened here is never closed");
                // A long cell is held only once the rest of the input is
                // known to close it, so that a quote never closed costs no
                // more memory than this.
                if (!aheadChecked && line_.size() - start >= QUOTED_LOOKAHEAD) {
                    aheadChecked = true;
                    if (!closingQuoteAhead(c))
                        throw kvr::io_support::PlacedError(name, opened, "a quoted cell opened here is never closed");
                }
                continueQuotedToken(opened, start, aheadChecked);
                data = line_.data();
                continue;
            }
            if (found == nullptr) {
                closed = false;
                break;
            }
            close = static_cast<std::size_t>(static_cast<const char*>(found) - data);
            // R's write.table escapes a quote with a backslash; a quote that
            // ends the cell (a delimiter or the line's end after it) still
            // closes it, so that a cell ending in a backslash keeps it.
            if (c == '"' && backslashEscapesQuote && close > start && data[close - 1] == '\\' &&
                close + 1 < lineLength_ && !isDelimiter(data[close + 1])) {
                close += 1;
                ++doubled;
                continue;
            }
            if (c != '"' || close + 1 >= lineLength_ || data[close + 1] != '"') break;
            close += 2;
            ++doubled;
        }
        if (!closed && closedQuotesOnly.find(c) == std::string::npos) throwUnclosedQuote();
        if (closed) {
            std::size_t end = close;
            if (doubled > 0) {
                // Each pair (and each escaped quote) becomes one quote, in
                // place; the bytes changed are kept for the error message of
                // a later token on the line.
                std::size_t write = start;
                for (std::size_t read = start; read < close; ++read, ++write) {
                    char byte = data[read];
                    if (byte == '"') {
                        ++read;
                    } else if (byte == '\\' && backslashEscapesQuote && read + 1 < close && data[read + 1] == '"') {
                        byte = '"';
                        ++read;
                    }
                    if (data[write] != byte) {
                        overwritten_.emplace_back(write, data[write]);
                        data[write] = byte;
                    }
                }
                end = write;
            }
            overwritten_.emplace_back(end, data[end]);
            data[end] = '\0';
            // The character right after a closing quote is passed over unseen
            // (for an empty token only when it is a delimiter owned by it).
            const bool after = close + 1 < lineLength_;
            lastQuoted_ = true;
            lastEndedByDelimiter_ = after && isDelimiter(data[close + 1]);
            const bool ownsNext = close > start || (quotedFieldsOwnTheirDelimiter && lastEndedByDelimiter_);
            lastBegin_ = start - 1;
            lastEnd_ = close + 1;
            position_ = ownsNext ? close + 2 : close + 1;
            if (close == start && !ownsNext) lastEndedByDelimiter_ = false;
            return data + start;
        }
        // An unclosed quote that may stand alone is part of a plain token.
    }

    const std::size_t start = position_;
    std::size_t end = start;
    while (end < lineLength_ && !isDelimiter(data[end])) ++end;
    lastBegin_ = start;
    lastEnd_ = end;
    if (end < lineLength_) {
        overwritten_.emplace_back(end, data[end]);
        data[end] = '\0';
        position_ = end + 1;
        lastEndedByDelimiter_ = true;
    } else {
        position_ = lineLength_;
    }
    return data + start;
}

const char* TokenStream::parseFirstToken()
{
    restartScan();
    return parseNextToken();
}

char* TokenStream::first()
{
    char* token = nullptr;
    while (getLine()) {
        restartScan();
        token = parseNextToken();
        if (token != nullptr || stream_ == nullptr) break;
    }
    started_ = true;
    return token;
}

char* TokenStream::next()
{
    if (!started_) return first();
    char* token = parseNextToken();
    while (token == nullptr) {
        if (!getLine()) return nullptr;
        restartScan();
        token = parseNextToken();
    }
    return token;
}

// ---------------------------------------------------------------------------

namespace {

// Reads a file as UTF-8 that is windows-1252, or UTF-8 with bytes that are
// not (each invalid sequence becomes U+FFFD). Over a source that can seek it
// seeks too, to any position it has handed out: each piece of the source it
// decoded is remembered by where it starts, and decoded again from there.
class DecodingReader : public std::streambuf {
public:
    DecodingReader(std::streambuf* source, bool windows1252) : source_(source), windows1252_(windows1252)
    {
        const pos_type at = source_->pubseekoff(0, std::ios::cur, std::ios::in);
        seekable_ = at != pos_type(off_type(-1));
        sourceAt_ = seekable_ ? off_type(at) : 0;
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (!fill()) return traits_type::eof();
        char* begin = &decoded_[0];
        setg(begin, begin, begin + decoded_.size());
        return traits_type::to_int_type(*gptr());
    }

    pos_type seekoff(off_type offset, std::ios::seekdir way, std::ios::openmode) override
    {
        const off_type here = decodedBase_ + (gptr() - eback());
        if (way == std::ios::cur && offset == 0) return pos_type(here);
        if (way == std::ios::end) return pos_type(off_type(-1));
        return seekpos(pos_type(way == std::ios::beg ? offset : here + offset), std::ios::in);
    }

    pos_type seekpos(pos_type position, std::ios::openmode) override
    {
        const off_type target = off_type(position);
        const pos_type failed(off_type(-1));
        if (target < 0) return failed;
        if (target < decodedBase_ || target > decodedBase_ + static_cast<off_type>(decoded_.size())) {
            if (!seekable_) return failed;
            // The last piece that starts at or before the target.
            auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), target,
                                          [](off_type t, const Piece& p) { return t < p.decoded; });
            if (piece == pieces_.begin()) return failed;
            --piece;
            if (source_->pubseekpos(pos_type(piece->source), std::ios::in) != pos_type(piece->source)) return failed;
            sourceAt_ = piece->source;
            pending_.clear();
            decoded_.clear();
            decodedBase_ = piece->decoded;
            while (target > decodedBase_ + static_cast<off_type>(decoded_.size()))
                if (!fill()) return failed;
        }
        char* begin = &decoded_[0];
        setg(begin, begin + (target - decodedBase_), begin + decoded_.size());
        return position;
    }

private:
    struct Piece {
        off_type source;   // where its bytes start in the source
        off_type decoded;  // where its text starts in the decoded text
    };

    // The next decoded piece into decoded_; false at the end.
    bool fill()
    {
        decodedBase_ += static_cast<off_type>(decoded_.size());
        decoded_.clear();
        bool first = true;
        while (decoded_.empty()) {
            // A sequence cut by the last piece is completed by this one.
            const std::size_t kept = pending_.size();
            if (first && seekable_ && (pieces_.empty() || pieces_.back().decoded < decodedBase_))
                pieces_.push_back(Piece{sourceAt_ - static_cast<off_type>(kept), decodedBase_});
            first = false;
            std::memcpy(raw_, pending_.data(), kept);
            pending_.clear();
            const std::streamsize n = source_->sgetn(raw_ + kept, static_cast<std::streamsize>(sizeof raw_ - kept));
            const bool end = n <= 0;
            if (!end) sourceAt_ += n;
            const std::size_t size = kept + static_cast<std::size_t>(end ? 0 : n);
            if (size == 0) return false;
            decode(reinterpret_cast<const unsigned char*>(raw_), size, end);
        }
        return true;
    }

    void decode(const unsigned char* at, std::size_t size, bool end)
    {
        const unsigned char* const stop = at + size;
        if (windows1252_) {
            for (; at < stop; ++at) kvr::text::appendWindows1252(decoded_, *at);
            return;
        }
        while (at < stop) {
            const kvr::text::Utf8Sequence sequence = kvr::text::utf8SequenceAt(at, stop);
            if (sequence.cut && !end) {
                pending_.assign(reinterpret_cast<const char*>(at), static_cast<std::size_t>(stop - at));
                return;
            }
            if (sequence.valid)
                decoded_.append(reinterpret_cast<const char*>(at), sequence.length);
            else
                decoded_ += "\xEF\xBF\xBD";
            at += sequence.length;
        }
    }

    std::streambuf* source_;
    bool windows1252_;
    bool seekable_ = false;
    off_type sourceAt_ = 0;     // the source's position after the bytes taken
    off_type decodedBase_ = 0;  // where decoded_ starts in the decoded text
    std::vector<Piece> pieces_;
    char raw_[1 << 14];
    std::string pending_;
    std::string decoded_;
};

// The bytes of a file that is not a regular file, read once and kept in the
// pieces they arrived in (no copy grows to twice their size), served with
// seeking.
class MemoryReader : public std::streambuf {
public:
    void append(const char* data, std::size_t size)
    {
        pieces_.emplace_back(data, size);
        starts_.push_back(total_);
        total_ += static_cast<off_type>(size);
    }
    void rewind() { show(0, 0); }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (current_ + 1 >= pieces_.size()) return traits_type::eof();
        show(current_ + 1, 0);
        return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
    }
    pos_type seekoff(off_type offset, std::ios::seekdir way, std::ios::openmode) override
    {
        const off_type here = pieces_.empty() ? 0 : starts_[current_] + (gptr() - eback());
        const off_type base = way == std::ios::beg ? 0 : way == std::ios::cur ? here : total_;
        return seekpos(pos_type(base + offset), std::ios::in);
    }
    pos_type seekpos(pos_type position, std::ios::openmode) override
    {
        const off_type at = off_type(position);
        if (at < 0 || at > total_) return pos_type(off_type(-1));
        if (pieces_.empty()) return position;
        // The last piece that starts at or before the position.
        const std::size_t piece =
            static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) - 1;
        show(piece, static_cast<std::size_t>(at - starts_[piece]));
        return position;
    }

private:
    void show(std::size_t piece, std::size_t offset)
    {
        current_ = piece;
        if (pieces_.empty()) {
            setg(nullptr, nullptr, nullptr);
            return;
        }
        char* begin = &pieces_[piece][0];
        setg(begin, begin + offset, begin + pieces_[piece].size());
    }

    std::vector<std::string> pieces_;
    std::vector<off_type> starts_;
    off_type total_ = 0;
    std::size_t current_ = 0;
};

// How much of a text file's start tells whether it is text at all.
constexpr std::size_t FIRST_BLOCK = 4096;

// A text file whose first block holds zero bytes alone (a device such as
// /dev/zero, a file of zeros) is refused at once, whatever follows.
void refuseZeroBlock(const std::string& fileName, const char* data, std::size_t size)
{
    const std::size_t block = std::min(size, FIRST_BLOCK);
    if (block == 0 || std::any_of(data, data + block, [](char c) { return c != '\0'; })) return;
    throw kvr_exception(fileName + " is not text: its first " + std::to_string(block) + " bytes are zero bytes");
}

}  // namespace

utf8ifstream_pointer::utf8ifstream_pointer(const std::string& fileName, bool checkStreamState, bool windows1252)
    : kvr::stream::pointer<std::ifstream>(fileName, std::ios::binary)
{
    if (isStreamOnly(fileName))
        readIntoMemory(fileName);
    else
        checkFirstBlock(fileName);
    const int mark = checkBOM(fileName);
    if (windows1252) checkEncoding(fileName, mark);
    if (checkStreamState) kvr::stream::checkState(*get(), fileName);
}

utf8ifstream_pointer::~utf8ifstream_pointer()
{
    // The stream reads from its own file again before the buffers go.
    if ((converter_ != nullptr || memory_ != nullptr) && get() != nullptr)
        static_cast<std::ios&>(*get()).rdbuf(get()->rdbuf());
}

void utf8ifstream_pointer::readIntoMemory(const std::string& fileName)
{
    // The checks below read the file twice; a pipe is read once, here.
    std::ifstream& in = *get();
    if (!in) return;  // the state check tells
    auto memory = std::make_unique<MemoryReader>();
    bool first = true;
    readPieces(in, fileName, wholeReadBound(), [&](const char* data, std::size_t size) {
        if (first) refuseZeroBlock(fileName, data, size);
        first = false;
        memory->append(data, size);
        return true;
    });
    memory->rewind();
    memory_ = std::move(memory);
    static_cast<std::ios&>(in).rdbuf(memory_.get());
}

void utf8ifstream_pointer::checkFirstBlock(const std::string& fileName)
{
    std::ifstream& in = *get();
    if (!in) return;  // the state check tells
    char block[FIRST_BLOCK];
    in.read(block, static_cast<std::streamsize>(sizeof block));
    const auto count = static_cast<std::size_t>(in.gcount());
    in.clear();
    in.seekg(0, std::ios::beg);
    refuseZeroBlock(fileName, block, count);
}

void utf8ifstream_pointer::checkEncoding(const std::string& fileName, int mark)
{
    std::ifstream& in = *get();
    if (!in) return;  // the state check tells
    kvr::text::CharsetSurvey survey;
    std::vector<char> chunk(1 << 16);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
        survey.feed(chunk.data(), static_cast<std::size_t>(in.gcount()));
    survey.finish();
    in.clear();
    in.seekg(mark, std::ios::beg);
    using Reading = kvr::text::CharsetSurvey::Reading;
    const Reading reading = survey.reading();
    if (reading != Reading::UTF8 && mark > 0)
        throw kvr_exception(fileName + ", line " + std::to_string(survey.firstBadLine()) +
                            ": bytes that are not UTF-8 after a UTF-8 byte-order mark");
    if (reading != Reading::WINDOWS_1252 && survey.noncharacterLine() > 0)
        throw kvr::io_support::PlacedError(fileName, survey.noncharacterLine(),
                                           kvr::text::noncharacterFault(survey.noncharacter()));
    if (reading == Reading::UTF8) return;
    if (reading == Reading::UTF8_REPLACING) {
        kvr::notice(kvr::text::replacedBytesLine(kvr::io_support::placeText(fileName, survey.firstBadLine()),
                                                 survey.badLines(), survey.lines()));
    } else {
        kvr::notice(kvr::text::readAsWindows1252Line(fileName));
        if (survey.c1Line() > 0)
            kvr::notice(kvr::text::c1ControlLine(kvr::io_support::placeText(fileName, survey.c1Line()),
                                                 survey.c1Byte()));
    }
    // The stream's own buffer: the bytes in memory for a pipe, the file's
    // buffer otherwise.
    converter_ = std::make_unique<DecodingReader>(static_cast<std::ios&>(in).rdbuf(),
                                                  reading == Reading::WINDOWS_1252);
    static_cast<std::ios&>(in).rdbuf(converter_.get());
}

int utf8ifstream_pointer::checkBOM(const std::string& fileName)
{
    std::ifstream& in = *get();
    char bytes[4] = {0, 0, 0, 0};
    in.read(bytes, 4);
    const int count = static_cast<int>(in.gcount());
    in.clear();
    std::string encoding;
    int length = 0;
    if (isBOM(bytes, count, encoding, length)) {
        if (encoding != "UTF-8")
            throw kvr_exception("File " + fileName + ", is not encoded in UTF-8, but in " + encoding + ".");
        in.seekg(length, std::ios::beg);
        return length;
    }
    in.seekg(0, std::ios::beg);
    return 0;
}

TokenFileStream::TokenFileStream(const std::string& fileName, bool windows1252)
    : TokenStream(), file_(fileName, true, windows1252)
{
    name = fileName;
    initialize(*file_.get());
}

// ---------------------------------------------------------------------------

void Fields::load(const std::string& fileName)
{
    utf8ifstream_pointer file(fileName, true);
    std::string line;
    // The whole first line is read: names are never cut off silently.
    std::getline(*file.get(), line);
    init(line.c_str());
}

void Fields::init(const char* text)
{
    tokenize(text != nullptr ? text : "", delimiters, names);
    for (std::string& name : names) kvr::util::trim(name);
    isAttribute.resize(names.size(), true);
}

int Fields::getFieldIndex(const std::string& name, bool mustExist) const
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    if (mustExist) throw kvr_exception("No such field exists: " + name);
    return -1;
}

int Fields::addAttributes(const std::vector<std::string>& values,
                          CAttributeCollectionT<CAttribute>& attributes) const
{
    const std::size_t count = names.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i < isAttribute.size() && isAttribute[i] && !names[i].empty() && i < values.size() &&
            !values[i].empty())
            attributes.add(CAttribute(names[i], CData(values[i])));
    }
    return static_cast<int>(count);
}

void Fields::checkIndex(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= isAttribute.size())
        throw kvr_exception("Index is out of range.");
}

bool Fields::getIsAttribute(int index) const
{
    checkIndex(index);
    return isAttribute[static_cast<std::size_t>(index)];
}

void Fields::setIsAttribute(int index, bool value)
{
    checkIndex(index);
    isAttribute[static_cast<std::size_t>(index)] = value;
}

// ---------------------------------------------------------------------------

bool tokenize(const std::string& text, const std::string& delimiters, std::vector<std::string>& parts)
{
    parts.clear();
    if (delimiters.empty()) {
        if (!text.empty()) parts.push_back(text);
        return !parts.empty();
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) {
            if (start < text.size()) parts.emplace_back(text, start, std::string::npos);
            break;
        }
        parts.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return !parts.empty();
}

int parseLine(TokenStream& in, std::vector<std::string>& fields)
{
    fields.clear();
    for (const char* token = in.first(); token != nullptr; token = in.parseNextToken()) {
        fields.insert(fields.end(), static_cast<std::size_t>(in.skippedDelimiters), std::string());
        fields.emplace_back(token);
    }
    return static_cast<int>(fields.size());
}

bool isAscii(const std::string& text)
{
    std::u16string units;
    utf8::utf8to16(text.begin(), text.end(), std::back_inserter(units));
    for (char16_t unit : units)
        if (unit > 256) return false;
    return true;
}

bool isBOM(const char* bytes, int count, std::string& encoding, int& length)
{
    struct Mark {
        const char* bytes;
        int length;
        const char* name;
    };
    static const Mark marks[] = {
        {"\x00\x00\xFE\xFF", 4, "UTF-32BE"}, {"\xFF\xFE\x00\x00", 4, "UTF-32LE"},
        {"\xEF\xBB\xBF", 3, "UTF-8"},        {"\xFE\xFF", 2, "UTF-16BE"},
        {"\xFF\xFE", 2, "UTF-16LE"},
    };
    if (bytes == nullptr) return false;
    for (const Mark& mark : marks) {
        if (count >= mark.length &&
            std::memcmp(bytes, mark.bytes, static_cast<std::size_t>(mark.length)) == 0) {
            encoding = mark.name;
            length = mark.length;
            return true;
        }
    }
    return false;
}

bool isBOM(const char* text)
{
    if (text == nullptr) return false;
    std::string encoding;
    int length = 0;
    return isBOM(text, static_cast<int>(std::strlen(text)), encoding, length);
}

}  // namespace graphparse
}  // namespace kvr
