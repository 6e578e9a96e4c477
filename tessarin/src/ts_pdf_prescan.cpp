/*
 * Checks the bytes of a PDF for nesting that is too deep and for object streams that unpack to too
 * much. The bytes come from a read-only mapping of a path or from the caller, and both
 * constructors end in Scan. Scan blanks the spans nested too deep in a private copy, then decodes
 * each object stream within the limit. The first stream that fails sets the verdict and ends the
 * scan.
 */
#include "tessarin/ts_pdf_prescan.h"

#include <fcntl.h>
#include <podofo/podofo.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "tessarin/ts_pdf_nesting.h"
#include "tessarin/ts_pdf_stream.h"

namespace halvorn {

namespace {

// What an object stream holds: read within the bound, or the reason it
// cannot be.
TS_PDFPrescan::Verdict CheckObjectStream(std::string_view file, const TS_PDFNesting::Stream& stream,
                                         std::size_t limit) {
    try {
        // The tokenizer sees just the dictionary's bytes, so it cannot run on into the stream's
        // data.
        PoDoFo::PdfTokenizer tokenizer(file.data() + stream.dictionary.begin,
                                       stream.dictionary.end - stream.dictionary.begin);
        PoDoFo::PdfVariant dictionary;
        tokenizer.GetNextVariant(dictionary, nullptr);
        if (!dictionary.IsDictionary()) return TS_PDFPrescan::Verdict::kRead;
        const PoDoFo::PdfObject* type = dictionary.GetDictionary().GetKey(PoDoFo::PdfName::KeyType);
        if (type == nullptr || !type->IsName() || type->GetName() != PoDoFo::PdfName("ObjStm"))
            return TS_PDFPrescan::Verdict::kRead;
        const PoDoFo::PdfObject object(dictionary.GetDictionary());
        TS_PDFBoundedOutput output(limit);
        std::string error;
        // Data that do not decode here (an encrypted file's) are left to
        // the library.
        TS_PDFDecode(file.data() + stream.data.begin, stream.data.end - stream.data.begin, object, output, error);
        // Tested before the nesting, since output cut at the limit is not the full content.
        if (output.truncated) return TS_PDFPrescan::Verdict::kObjectStreamInflates;
        if (!TS_PDFNesting::TooDeep(output.data, TS_PDFNesting::Syntax::kObjects).empty())
            return TS_PDFPrescan::Verdict::kObjectStreamTooDeep;
    } catch (const PoDoFo::PdfError&) {
        // A dictionary the tokenizer cannot read: the library will say so.
    }
    return TS_PDFPrescan::Verdict::kRead;
}

}  // namespace

// If the file cannot be opened, is not a regular file, is empty or cannot be mapped, the view
// stays empty and the scan runs over no bytes.
TS_PDFPrescan::TS_PDFPrescan(const std::string& path, std::size_t decodeLimit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            // The mapping stays valid after the descriptor is closed below.
            void* mapping = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapping != MAP_FAILED) {
                _mapping = mapping;
                _file = std::string_view(static_cast<const char*>(mapping), static_cast<std::size_t>(status.st_size));
            }
        }
        ::close(fd);
    }
    Scan(decodeLimit);
}

// Keeps only a view: the caller's bytes must outlive this object.
TS_PDFPrescan::TS_PDFPrescan(std::string_view file, std::size_t decodeLimit) : _file(file) { Scan(decodeLimit); }

TS_PDFPrescan::~TS_PDFPrescan() {
    // The view's size doubles as the length of the mapping, so _file must not be narrowed while
    // mapped.
    if (_mapping != nullptr) ::munmap(_mapping, _file.size());
}

void TS_PDFPrescan::Scan(std::size_t decodeLimit) {
    std::vector<TS_PDFNesting::Stream> objectStreams;
    const std::vector<TS_PDFNesting::Span> spans =
        TS_PDFNesting::TooDeep(_file, TS_PDFNesting::Syntax::kFile, &objectStreams);
    _blanked = spans.size();
    if (_blanked > 0) {
        // Copied only when something has to be blanked, which spares memory for ordinary files;
        // the mapping is read-only and cannot be edited in place.
        _copy.assign(_file.data(), _file.size());
        TS_PDFNesting::Blank(_copy, spans);
    }
    for (const TS_PDFNesting::Stream& stream : objectStreams) {
        // The stream offsets were measured on _file, so blanking has to keep every byte at its
        // position.
        _verdict = CheckObjectStream(Bytes(), stream, decodeLimit);
        if (_verdict != Verdict::kRead) return;
    }
}

}  // namespace halvorn
