#include "tessarin/inputs/pdf/ts_pdf_prescan.h"

#include <fcntl.h>
#include <podofo/podofo.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tessarin/inputs/pdf/ts_pdf_nesting.h"
#include "tessarin/inputs/pdf/ts_pdf_stream.h"

namespace halvorn {

namespace {

// The value that starts at `at`, read by the library's tokenizer (up to
// the next "endobj", so a small value never copies the rest of the file).
PoDoFo::PdfVariant ValueAt(std::string_view file, std::size_t at) {
    std::size_t end = file.find("endobj", at);
    if (end == std::string_view::npos) end = file.size();
    PoDoFo::PdfTokenizer tokenizer(file.data() + at, end - at);
    PoDoFo::PdfVariant value;
    tokenizer.GetNextVariant(value, nullptr);
    return value;
}

// Where the value of object `number` (its last "number generation obj")
// starts; npos when the file has none.
std::size_t ObjectValue(std::string_view file, long number, long generation) {
    const std::string head = std::to_string(number);
    std::size_t found = std::string_view::npos;
    for (std::size_t at = file.find(head); at != std::string_view::npos; at = file.find(head, at + 1)) {
        if (at > 0 && file[at - 1] >= '0' && file[at - 1] <= '9') continue;
        std::size_t k = at + head.size();
        const auto blanks = [&] {
            const std::size_t from = k;
            while (k < file.size() && (file[k] == ' ' || file[k] == '\r' || file[k] == '\n' || file[k] == '\t')) ++k;
            return k > from;
        };
        if (!blanks()) continue;
        const std::string second = std::to_string(generation);
        if (file.compare(k, second.size(), second) != 0) continue;
        k += second.size();
        if (!blanks() || file.compare(k, 3, "obj") != 0) continue;
        found = k + 3;
    }
    return found;
}

// The file's standard security handler opened with the empty user
// password, as the library will open it; null for a file that is not
// encrypted, or whose encryption cannot be opened that way (the library
// then refuses the file).
std::unique_ptr<PoDoFo::PdfEncrypt> Encryption(std::string_view file, const std::vector<TS_PDFNesting::Span>& trailers) {
    for (auto trailer = trailers.rbegin(); trailer != trailers.rend(); ++trailer) {
        try {
            const PoDoFo::PdfVariant dictionary = ValueAt(file, trailer->begin);
            if (!dictionary.IsDictionary()) continue;
            const PoDoFo::PdfObject* encrypt = dictionary.GetDictionary().GetKey(PoDoFo::PdfName("Encrypt"));
            if (encrypt == nullptr) continue;
            PoDoFo::PdfVariant value = *encrypt;
            if (encrypt->IsReference()) {
                const std::size_t at = ObjectValue(file, static_cast<long>(encrypt->GetReference().ObjectNumber()),
                                                   encrypt->GetReference().GenerationNumber());
                if (at == std::string_view::npos) return nullptr;
                value = ValueAt(file, at);
            }
            if (!value.IsDictionary()) return nullptr;
            PoDoFo::PdfString id;
            const PoDoFo::PdfObject* ids = dictionary.GetDictionary().GetKey(PoDoFo::PdfName("ID"));
            if (ids != nullptr && ids->IsArray() && !ids->GetArray().empty() && ids->GetArray()[0].IsString())
                id = ids->GetArray()[0].GetString();
            const PoDoFo::PdfObject object(value.GetDictionary());
            std::unique_ptr<PoDoFo::PdfEncrypt> encryption(PoDoFo::PdfEncrypt::CreatePdfEncrypt(&object));
            if (encryption == nullptr || !encryption->Authenticate("", id)) return nullptr;
            return encryption;
        } catch (const PoDoFo::PdfError&) {
            return nullptr;
        }
    }
    return nullptr;
}

// What an object stream holds: read within the bound, or the reason it
// cannot be. The stream's data are decrypted first in an encrypted file.
TS_PDFPrescan::Verdict CheckObjectStream(std::string_view file, const TS_PDFNesting::Stream& stream,
                                         PoDoFo::PdfEncrypt* encryption, std::size_t limit) {
    try {
        PoDoFo::PdfTokenizer tokenizer(file.data() + stream.dictionary.begin,
                                       stream.dictionary.end - stream.dictionary.begin);
        PoDoFo::PdfVariant dictionary;
        tokenizer.GetNextVariant(dictionary, nullptr);
        if (!dictionary.IsDictionary()) return TS_PDFPrescan::Verdict::kRead;
        const PoDoFo::PdfObject* type = dictionary.GetDictionary().GetKey(PoDoFo::PdfName::KeyType);
        if (type == nullptr || !type->IsName() || type->GetName() != PoDoFo::PdfName("ObjStm"))
            return TS_PDFPrescan::Verdict::kRead;
        const PoDoFo::PdfObject object(dictionary.GetDictionary());
        const char* data = file.data() + stream.data.begin;
        std::size_t length = stream.data.end - stream.data.begin;
        std::string clear;
        if (encryption != nullptr) {
            if (stream.number < 0) return TS_PDFPrescan::Verdict::kRead;
            encryption->SetCurrentReference(PoDoFo::PdfReference(
                static_cast<PoDoFo::pdf_objnum>(stream.number), static_cast<PoDoFo::pdf_gennum>(stream.generation)));
            clear.resize(length);
            PoDoFo::pdf_long clearLength = static_cast<PoDoFo::pdf_long>(length);
            encryption->Decrypt(reinterpret_cast<const unsigned char*>(data), static_cast<PoDoFo::pdf_long>(length),
                                reinterpret_cast<unsigned char*>(&clear[0]), clearLength);
            clear.resize(static_cast<std::size_t>(std::max<PoDoFo::pdf_long>(0, std::min<PoDoFo::pdf_long>(
                clearLength, static_cast<PoDoFo::pdf_long>(length)))));
            data = clear.data();
            length = clear.size();
        }
        TS_PDFBoundedOutput output(limit);
        std::string error;
        // Data that do not decode here are left to the library.
        TS_PDFDecode(data, length, object, output, error);
        if (output.truncated) return TS_PDFPrescan::Verdict::kObjectStreamInflates;
        if (!TS_PDFNesting::TooDeep(output.data, TS_PDFNesting::Syntax::kObjects).empty())
            return TS_PDFPrescan::Verdict::kObjectStreamTooDeep;
    } catch (const PoDoFo::PdfError&) {
        // A dictionary the tokenizer cannot read: the library will say so.
    }
    return TS_PDFPrescan::Verdict::kRead;
}

}  // namespace

TS_PDFPrescan::TS_PDFPrescan(const std::string& path, std::size_t decodeLimit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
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

TS_PDFPrescan::TS_PDFPrescan(std::string_view file, std::size_t decodeLimit) : _file(file) { Scan(decodeLimit); }

TS_PDFPrescan::~TS_PDFPrescan() {
    if (_mapping != nullptr) ::munmap(_mapping, _file.size());
}

void TS_PDFPrescan::Scan(std::size_t decodeLimit) {
    TS_PDFNesting::Structure structure;
    const std::vector<TS_PDFNesting::Span> spans =
        TS_PDFNesting::TooDeep(_file, TS_PDFNesting::Syntax::kFile, &structure);
    _blanked = spans.size();
    if (_blanked > 0) {
        _copy.assign(_file.data(), _file.size());
        TS_PDFNesting::Blank(_copy, spans);
    }
    if (structure.objectStreams.empty()) return;
    const std::unique_ptr<PoDoFo::PdfEncrypt> encryption = Encryption(Bytes(), structure.trailers);
    for (const TS_PDFNesting::Stream& stream : structure.objectStreams) {
        _verdict = CheckObjectStream(Bytes(), stream, encryption.get(), decodeLimit);
        if (_verdict != Verdict::kRead) return;
    }
}

}  // namespace halvorn
