/*
 * Decodes a PDF stream through its list of filters into a bounded output. Each filter becomes a
 * push stage that keeps a reference to the stage after it, so raw bytes written into the first
 * stage reach UntilFull decoded. Errors travel as PdfError back up through the nested Write calls
 * to Decoded, which turns them into a false return with a text, or into success when the output
 * had merely reached its bound. Once the data is fed, Close runs down the same chain so that a
 * stage can pass on what it still holds.
 */
#include "tessarin/inputs/pdf/ts_pdf_stream.h"

#include <podofo/podofo.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tessarin/inputs/pdf/ts_pdf_font.h"

namespace halvorn {

namespace {

using PoDoFo::PdfOutputStream;

// The end of the chain: passes decoded bytes on, and ends the decoding by
// the library's own error type once the output is full, so the filters
// unwind as they do on bad data.
class UntilFull : public PdfOutputStream {
public:
    explicit UntilFull(TS_PDFBoundedOutput& output) : _output(output) {}
    PoDoFo::pdf_long Write(const char* buffer, PoDoFo::pdf_long length) override {
        _output.Write(buffer, length);
        // Tested after the write, so the call that reaches the bound still hands over its bytes
        // first.
        if (_output.truncated) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_ValueOutOfRange);
        return length;
    }
    void Close() override {}

private:
    TS_PDFBoundedOutput& _output;
};

// FlateDecode, read here: the library's filter keeps zlib's state past an
// interrupted decoding (a bound reached, bad data in it or in a later
// filter), so it would leak that state on every such stream.
class Inflate : public PdfOutputStream {
public:
    explicit Inflate(PdfOutputStream& next) : _next(next) {
        // The zeroed _z gives null allocator hooks, which make zlib use its own. A throw here
        // skips the destructor, and a failed inflateInit leaves no state to free.
        if (inflateInit(&_z) != Z_OK) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_Flate);
    }
    ~Inflate() override { inflateEnd(&_z); }
    // zlib's state points back to its z_stream, so a copy would break that link and end the same
    // state twice.
    Inflate(const Inflate&) = delete;
    Inflate& operator=(const Inflate&) = delete;

    PoDoFo::pdf_long Write(const char* buffer, PoDoFo::pdf_long length) override {
        const auto* in = reinterpret_cast<const Bytef*>(buffer);
        PoDoFo::pdf_long left = length;
        // Bytes after the end of the compressed data are ignored.
        while (left > 0 && !_ended) {
            // avail_in is a uInt, so longer input goes in by pieces: 5000000000 bytes are taken as
            // 4294967295 and then 705032705.
            const uInt take = left > PoDoFo::pdf_long(UINT_MAX) ? UINT_MAX : static_cast<uInt>(left);
            _z.next_in = const_cast<Bytef*>(in);
            _z.avail_in = take;
            // Drains all output for this piece before taking more. Input that inflates to 40000
            // bytes goes on as 16384, 16384 and 7232. A full _out means zlib may hold more even
            // with avail_in at 0, hence the second half of the loop's condition.
            do {
                _z.next_out = _out;
                _z.avail_out = sizeof _out;
                const int result = inflate(&_z, Z_NO_FLUSH);
                // Z_BUF_ERROR only means that no progress was possible and is not fatal. Whatever
                // else is not listed here, such as Z_NEED_DICT, ends the decoding.
                if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                    PODOFO_RAISE_ERROR_INFO(PoDoFo::ePdfError_Flate, _z.msg != nullptr ? _z.msg : "zlib error");
                const std::size_t produced = sizeof _out - _z.avail_out;
                if (produced > 0)
                    _next.Write(reinterpret_cast<const char*>(_out), static_cast<PoDoFo::pdf_long>(produced));
                if (result == Z_STREAM_END) _ended = true;
                if (result == Z_BUF_ERROR && produced == 0) break;  // no progress: more input is needed
            } while (!_ended && (_z.avail_in > 0 || _z.avail_out == 0));
            const uInt used = take - _z.avail_in;
            in += used;
            left -= used;
            // If zlib took nothing, another round with the same bytes would loop forever.
            if (used == 0) break;
        }
        return length;
    }
    // Compressed data that stops before its end marker raises no error here; what was inflated has
    // already been passed on.
    void Close() override { _next.Close(); }

private:
    PdfOutputStream& _next;
    z_stream _z{};
    Bytef _out[16384];
    // Stays set once the end marker is seen, so input of later Write calls is dropped as well.
    bool _ended = false;
};

// The PNG and TIFF predictors of FlateDecode's /DecodeParms, undone row by
// row after the inflating, so that the library's Flate filter is not needed
// for them either. A last row cut short is passed on as far as it goes.
class Unpredict : public PdfOutputStream {
public:
    Unpredict(const PoDoFo::PdfDictionary& parameters, PdfOutputStream& next) : _next(next) {
        const long predictor = Number(parameters, "Predictor", 1);
        const long colors = Number(parameters, "Colors", 1);
        const long bits = Number(parameters, "BitsPerComponent", 8);
        const long columns = Number(parameters, "Columns", 1);
        // From 10 up the exact value does not matter, because each PNG row names its own filter in
        // a tag byte.
        _png = predictor >= 10;
        const bool bitsValid = bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
        // TIFF's predictor is undone for whole-byte components of 8 bits only.
        if ((!_png && (predictor != 2 || bits != 8)) || !bitsValid || colors < 1 || colors > 32 || columns < 1 ||
            static_cast<unsigned long long>(columns) * static_cast<unsigned long long>(colors * bits) >
                kMaxRowBytes * 8ULL)
            PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidPredictor);
        const std::size_t rowBits = static_cast<std::size_t>(columns) * static_cast<std::size_t>(colors * bits);
        // Rows are rounded up to whole bytes: 5 columns of 3 colors at 4 bits are 60 bits, so 8
        // bytes.
        _row.assign((rowBits + 7) / 8, 0);
        // The first row has none above it, and the filters then count the bytes above as zero.
        _previous.assign(_row.size(), 0);
        // Distance in bytes to the matching byte of the pixel on the left: 3 for three 8-bit
        // colors, 1 for pixels smaller than a byte.
        _pixel = std::max<std::size_t>(1, static_cast<std::size_t>(colors * bits + 7) / 8);
        // TIFF's predictor is PNG's Sub filter on every row, untagged.
        _type = _png ? 0 : 1;
        _tagNext = _png;
    }

    // Tags and rows may be split anywhere between calls, since _at and _tagNext carry the position
    // over. A PNG row of 4 bytes takes 5 bytes of input, the tag first.
    PoDoFo::pdf_long Write(const char* buffer, PoDoFo::pdf_long length) override {
        for (PoDoFo::pdf_long i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(buffer[i]);
            if (_tagNext) {
                if (byte > 4) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidPredictor);
                _type = byte;
                _tagNext = false;
                continue;
            }
            _row[_at++] = byte;
            if (_at == _row.size()) EndRow();
        }
        return length;
    }
    void Close() override {
        // A tag with no data after it leaves _at at 0, so nothing is passed on for it.
        if (_at > 0) EndRow();
        _next.Close();
    }

private:
    static constexpr unsigned long long kMaxRowBytes = 1ULL << 24;

    static long Number(const PoDoFo::PdfDictionary& parameters, const char* key, long otherwise) {
        const PoDoFo::PdfObject* value = parameters.GetKey(PoDoFo::PdfName(key));
        return value != nullptr && value->IsNumber() ? static_cast<long>(value->GetNumber()) : otherwise;
    }

    // Picks the neighbour nearest to left + up - upLeft; ties go to left, then up, as the encoder
    // did. With 100, 50 and 60 the estimate is 90, the distances are 10, 40 and 30, and left wins.
    // The estimate can be negative, hence the signed arithmetic.
    static unsigned Paeth(unsigned left, unsigned up, unsigned upLeft) {
        const int estimate = static_cast<int>(left + up) - static_cast<int>(upLeft);
        const int a = std::abs(estimate - static_cast<int>(left));
        const int b = std::abs(estimate - static_cast<int>(up));
        const int c = std::abs(estimate - static_cast<int>(upLeft));
        return a <= b && a <= c ? left : (b <= c ? up : upLeft);
    }

    // Undoes the row's filter on its first `_at` bytes and passes them on.
    void EndRow() {
        // Must run from left to right: `left` has to be a byte already restored in this same row.
        for (std::size_t i = 0; i < _at; ++i) {
            const unsigned left = i >= _pixel ? _row[i - _pixel] : 0;
            const unsigned up = _previous[i];
            const unsigned upLeft = i >= _pixel ? _previous[i - _pixel] : 0;
            unsigned add = 0;
            if (_type == 1)
                add = left;
            else if (_type == 2)
                add = up;
            else if (_type == 3)
                add = (left + up) / 2;
            else if (_type == 4)
                add = Paeth(left, up, upLeft);
            // The sum wraps at 256, as PNG defines it: 250 + 10 gives 4.
            _row[i] = static_cast<unsigned char>(_row[i] + add);
        }
        _next.Write(reinterpret_cast<const char*>(_row.data()), static_cast<PoDoFo::pdf_long>(_at));
        // Copied after restoring, because the next row's filter refers to decoded bytes, not to
        // filtered ones.
        std::copy(_row.begin(), _row.begin() + static_cast<std::ptrdiff_t>(_at), _previous.begin());
        _at = 0;
        _tagNext = _png;
    }

    PdfOutputStream& _next;
    std::vector<unsigned char> _row;
    std::vector<unsigned char> _previous;
    std::size_t _pixel = 1;
    std::size_t _at = 0;
    unsigned char _type = 0;
    bool _png = false;
    bool _tagNext = false;
};

// Any other filter the library implements, driven here block by block.
class LibraryFilter : public PdfOutputStream {
public:
    LibraryFilter(PoDoFo::EPdfFilter type, const PoDoFo::PdfDictionary* parameters, PdfOutputStream& next)
        : _filter(PoDoFo::PdfFilterFactory::Create(type)) {
        if (_filter == nullptr || !_filter->CanDecode()) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_UnsupportedFilter);
        // The filter gets plain pointers, so `next` and `parameters` must outlive the decoding.
        _filter->BeginDecode(&next, parameters);
    }
    PoDoFo::pdf_long Write(const char* buffer, PoDoFo::pdf_long length) override {
        _filter->DecodeBlock(buffer, length);
        return length;
    }
    void Close() override { _filter->EndDecode(); }

private:
    std::unique_ptr<PoDoFo::PdfFilter> _filter;
};

// The /DecodeParms of filter `i` of `count`.
const PoDoFo::PdfDictionary* ParametersOf(const PoDoFo::PdfObject& dictionary, std::size_t i) {
    const PoDoFo::PdfObject* parameters = dictionary.GetIndirectKey(PoDoFo::PdfName("DecodeParms"));
    if (parameters == nullptr) return nullptr;
    // Array entries match the filters by position; a filter past the array's end has no
    // parameters. A single dictionary is returned for whichever filter is asked about.
    if (parameters->IsArray()) {
        if (i >= parameters->GetArray().size()) return nullptr;
        parameters = &parameters->GetArray()[i];
        if (parameters->IsReference() && dictionary.GetOwner() != nullptr)
            parameters = dictionary.GetOwner()->GetObject(parameters->GetReference());
    }
    // A null entry, or a reference that leads to no dictionary, counts as no parameters.
    return parameters != nullptr && parameters->IsDictionary() ? &parameters->GetDictionary() : nullptr;
}

// Predictor 1 means none, so no stage is needed. The number test is the same as in Unpredict,
// whose constructor would otherwise fall back to 1 and reject it.
bool HasPredictor(const PoDoFo::PdfDictionary* parameters) {
    if (parameters == nullptr) return false;
    const PoDoFo::PdfObject* predictor = parameters->GetKey(PoDoFo::PdfName("Predictor"));
    return predictor != nullptr && predictor->IsNumber() && predictor->GetNumber() > 1;
}

// Feeds the raw data that `feed` writes through the filters of
// `dictionary` into `output`.
template <typename Feed>
bool Decoded(const PoDoFo::PdfObject& dictionary, TS_PDFBoundedOutput& output, std::string& error, Feed feed) {
    UntilFull sink(output);
    try {
        const PoDoFo::TVecFilters filters = PoDoFo::PdfFilterFactory::CreateFilterList(&dictionary);
        // The stages live on the heap, so the pointers and references between them survive the
        // vector's growth.
        std::vector<std::unique_ptr<PdfOutputStream>> stages;
        PdfOutputStream* next = &sink;
        // Built from the last filter back, as each stage needs its successor. For [ASCII85Decode
        // FlateDecode], Inflate is made first and writes to the sink, then the ASCII85 stage
        // writes to Inflate. With no filters the raw data goes straight to the sink.
        for (std::size_t i = filters.size(); i-- > 0;) {
            const PoDoFo::PdfDictionary* parameters = ParametersOf(dictionary, i);
            if (filters[i] == PoDoFo::ePdfFilter_FlateDecode) {
                // The predictor is undone after inflating, so its stage comes first in this
                // backward order.
                if (HasPredictor(parameters)) {
                    stages.emplace_back(new Unpredict(*parameters, *next));
                    next = stages.back().get();
                }
                stages.emplace_back(new Inflate(*next));
            } else {
                stages.emplace_back(new LibraryFilter(filters[i], parameters, *next));
            }
            next = stages.back().get();
        }
        feed(*next);
        next->Close();
    } catch (const PoDoFo::PdfError& e) {
        // The flag decides, not the error's code: once the bound is reached the output is as full
        // as it may get, and the caller can see the cut in `truncated`.
        if (output.truncated) return true;
        error = TS_PDFFont::ErrorText(e);
        return false;
    }
    return true;
}

}  // namespace

bool TS_PDFDecode(const PoDoFo::PdfObject& stream, TS_PDFBoundedOutput& output, std::string& error) {
    const PoDoFo::PdfStream* data = stream.GetStream();
    // An object without a stream decodes to nothing, which counts as success.
    if (data == nullptr) return true;
    // GetCopy writes the data still encoded; the stages do the decoding.
    return Decoded(stream, output, error, [data](PdfOutputStream& into) { data->GetCopy(&into); });
}

bool TS_PDFDecode(const char* data, std::size_t length, const PoDoFo::PdfObject& dictionary,
                  TS_PDFBoundedOutput& output, std::string& error) {
    return Decoded(dictionary, output, error, [data, length](PdfOutputStream& into) {
        into.Write(data, static_cast<PoDoFo::pdf_long>(length));
    });
}

}  // namespace halvorn
