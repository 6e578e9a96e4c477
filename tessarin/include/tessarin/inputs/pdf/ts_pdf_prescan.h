// The pass over a PDF file before the PDF library loads it. Values nested
// deeper than the library can read safely are blanked (TS_PDFNesting).
// Object streams are decoded here within the decoding bound and their
// objects checked for the same depth: the library inflates an object stream
// whole and reads its objects recursively, and neither a cut stream nor a
// value inside compressed data can be mended in place, so such a file is
// refused. In an encrypted file the library's own security handler, opened
// with the empty user password as the library will open it, decrypts each
// object stream first.
#ifndef TESSARIN_TS_PDF_PRESCAN_H
#define TESSARIN_TS_PDF_PRESCAN_H

#include <cstddef>
#include <string>
#include <string_view>

namespace halvorn {

class TS_PDFPrescan {
public:
    enum class Verdict { kRead, kObjectStreamInflates, kObjectStreamTooDeep };

    // Maps the file and scans it; a file that cannot be read is left to the
    // library, which tells why.
    TS_PDFPrescan(const std::string& path, std::size_t decodeLimit);
    // Scans bytes held elsewhere, which must outlive this object.
    TS_PDFPrescan(std::string_view file, std::size_t decodeLimit);
    ~TS_PDFPrescan();
    TS_PDFPrescan(const TS_PDFPrescan&) = delete;
    TS_PDFPrescan& operator=(const TS_PDFPrescan&) = delete;

    Verdict Result() const { return _verdict; }
    // How many values were blanked, and the file with them blanked (the
    // file as it is when none was).
    std::size_t Blanked() const { return _blanked; }
    std::string_view Bytes() const { return _blanked > 0 ? std::string_view(_copy) : _file; }

private:
    void Scan(std::size_t decodeLimit);

    std::string_view _file;
    void* _mapping = nullptr;
    std::string _copy;
    std::size_t _blanked = 0;
    Verdict _verdict = Verdict::kRead;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PDF_PRESCAN_H
