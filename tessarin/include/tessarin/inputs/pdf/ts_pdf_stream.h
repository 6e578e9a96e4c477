// Decoding PDF streams within a bound: a stream's filters applied to its
// data into a buffer that stops at its limit, so a stream that inflates
// without end costs at most the limit in memory and about as much in time.
// FlateDecode and its predictors are undone here (the library's own filter
// leaks zlib's state whenever a decoding stops early); the other filters
// are the library's.
#ifndef TESSARIN_TS_PDF_STREAM_H
#define TESSARIN_TS_PDF_STREAM_H

#include <podofo/base/PdfOutputStream.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace PoDoFo {
class PdfObject;
}  // namespace PoDoFo

namespace halvorn {

// Collects a stream's decoded bytes up to a bound; the rest is counted
// and dropped, so an endless or bomb-like stream cannot grow the buffer.
class TS_PDFBoundedOutput : public PoDoFo::PdfOutputStream {
public:
    explicit TS_PDFBoundedOutput(std::size_t limit) : _limit(limit) {}
    PoDoFo::pdf_long Write(const char* buffer, PoDoFo::pdf_long length) override {
        if (length <= 0) return 0;
        const std::size_t room = _limit - data.size();
        const std::size_t take = std::min(room, static_cast<std::size_t>(length));
        data.append(buffer, take);
        truncated = truncated || take < static_cast<std::size_t>(length);
        return length;
    }
    void Close() override {}

    std::string data;
    bool truncated = false;

private:
    std::size_t _limit;
};

// Decodes the data of a stream object into `output` and stops as soon as
// the output is full: the rest is never inflated. False, with the library's
// reason in `error`, when the data do not decode to their end; what decoded
// before the fault stays in `output`.
bool TS_PDFDecode(const PoDoFo::PdfObject& stream, TS_PDFBoundedOutput& output, std::string& error);

// The same for raw stream bytes, through the /Filter and /DecodeParms of
// `dictionary` (a dictionary object read outside any document).
bool TS_PDFDecode(const char* data, std::size_t length, const PoDoFo::PdfObject& dictionary,
                  TS_PDFBoundedOutput& output, std::string& error);

}  // namespace halvorn

#endif  // TESSARIN_TS_PDF_STREAM_H
