#include "tessarin/inputs/pdf/ts_pdf_stream.h"

#include <podofo/podofo.h>
#include <zlib.h>

#include <climits>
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
        if (_output.truncated) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_ValueOutOfRange);
        return length;
    }
    void Close() override {}

private:
    TS_PDFBoundedOutput& _output;
};

// FlateDecode without a predictor, read here: the library's filter keeps
// zlib's state past an interrupted decoding, so stopping it at the bound
// would leak that state on every bomb.
class Inflate : public PdfOutputStream {
public:
    explicit Inflate(PdfOutputStream& next) : _next(next) {
        if (inflateInit(&_z) != Z_OK) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_Flate);
    }
    ~Inflate() override { inflateEnd(&_z); }
    Inflate(const Inflate&) = delete;
    Inflate& operator=(const Inflate&) = delete;

    PoDoFo::pdf_long Write(const char* buffer, PoDoFo::pdf_long length) override {
        const auto* in = reinterpret_cast<const Bytef*>(buffer);
        PoDoFo::pdf_long left = length;
        // Bytes after the end of the compressed data are ignored.
        while (left > 0 && !_ended) {
            const uInt take = left > PoDoFo::pdf_long(UINT_MAX) ? UINT_MAX : static_cast<uInt>(left);
            _z.next_in = const_cast<Bytef*>(in);
            _z.avail_in = take;
            do {
                _z.next_out = _out;
                _z.avail_out = sizeof _out;
                const int result = inflate(&_z, Z_NO_FLUSH);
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
            if (used == 0) break;
        }
        return length;
    }
    void Close() override { _next.Close(); }

private:
    PdfOutputStream& _next;
    z_stream _z{};
    Bytef _out[16384];
    bool _ended = false;
};

// Any other filter the library implements, driven here block by block.
class LibraryFilter : public PdfOutputStream {
public:
    LibraryFilter(PoDoFo::EPdfFilter type, const PoDoFo::PdfDictionary* parameters, PdfOutputStream& next)
        : _filter(PoDoFo::PdfFilterFactory::Create(type)) {
        if (_filter == nullptr || !_filter->CanDecode()) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_UnsupportedFilter);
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
    if (parameters->IsArray()) {
        if (i >= parameters->GetArray().size()) return nullptr;
        parameters = &parameters->GetArray()[i];
        if (parameters->IsReference() && dictionary.GetOwner() != nullptr)
            parameters = dictionary.GetOwner()->GetObject(parameters->GetReference());
    }
    return parameters != nullptr && parameters->IsDictionary() ? &parameters->GetDictionary() : nullptr;
}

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
        std::vector<std::unique_ptr<PdfOutputStream>> stages;
        PdfOutputStream* next = &sink;
        for (std::size_t i = filters.size(); i-- > 0;) {
            const PoDoFo::PdfDictionary* parameters = ParametersOf(dictionary, i);
            if (filters[i] == PoDoFo::ePdfFilter_FlateDecode && !HasPredictor(parameters))
                stages.emplace_back(new Inflate(*next));
            else
                stages.emplace_back(new LibraryFilter(filters[i], parameters, *next));
            next = stages.back().get();
        }
        feed(*next);
        next->Close();
    } catch (const PoDoFo::PdfError& e) {
        if (output.truncated) return true;
        error = TS_PDFFont::ErrorText(e);
        return false;
    }
    return true;
}

}  // namespace

bool TS_PDFDecode(const PoDoFo::PdfObject& stream, TS_PDFBoundedOutput& output, std::string& error) {
    const PoDoFo::PdfStream* data = stream.GetStream();
    if (data == nullptr) return true;
    return Decoded(stream, output, error, [data](PdfOutputStream& into) { data->GetCopy(&into); });
}

bool TS_PDFDecode(const char* data, std::size_t length, const PoDoFo::PdfObject& dictionary,
                  TS_PDFBoundedOutput& output, std::string& error) {
    return Decoded(dictionary, output, error, [data, length](PdfOutputStream& into) {
        into.Write(data, static_cast<PoDoFo::pdf_long>(length));
    });
}

}  // namespace halvorn
