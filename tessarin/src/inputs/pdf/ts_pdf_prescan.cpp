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

// Trailers read for the file's encryption, from the last: an encrypted
// file names it in every trailer, so the newest few tell.
constexpr std::size_t kTrailersRead = 4;

// The file's standard security handler opened with the empty user
// password, as the library will open it, in `handler`; what the file's
// encryption is to the handler.
TS_PDFPrescan::Encryption OpenEncryption(std::string_view file, const std::vector<TS_PDFNesting::Span>& trailers,
                                         std::unique_ptr<PoDoFo::PdfEncrypt>& handler) {
    using Encryption = TS_PDFPrescan::Encryption;
    std::size_t read = 0;
    for (auto trailer = trailers.rbegin(); trailer != trailers.rend() && read < kTrailersRead; ++trailer, ++read) {
        try {
            PoDoFo::PdfTokenizer tokenizer(file.data() + trailer->begin, trailer->end - trailer->begin);
            PoDoFo::PdfVariant dictionary;
            tokenizer.GetNextVariant(dictionary, nullptr);
            if (!dictionary.IsDictionary()) continue;
            const PoDoFo::PdfObject* encrypt = dictionary.GetDictionary().GetKey(PoDoFo::PdfName("Encrypt"));
            if (encrypt == nullptr) continue;
            PoDoFo::PdfVariant value = *encrypt;
            if (encrypt->IsReference()) {
                const std::size_t at = ObjectValue(file, static_cast<long>(encrypt->GetReference().ObjectNumber()),
                                                   encrypt->GetReference().GenerationNumber());
                if (at == std::string_view::npos) return Encryption::kUnusable;
                value = ValueAt(file, at);
            }
            if (!value.IsDictionary()) return Encryption::kUnusable;
            PoDoFo::PdfString id;
            const PoDoFo::PdfObject* ids = dictionary.GetDictionary().GetKey(PoDoFo::PdfName("ID"));
            if (ids != nullptr && ids->IsArray() && !ids->GetArray().empty() &&
                (ids->GetArray()[0].IsString() || ids->GetArray()[0].IsHexString()))
                id = ids->GetArray()[0].GetString();
            const PoDoFo::PdfObject object(value.GetDictionary());
            std::unique_ptr<PoDoFo::PdfEncrypt> encryption(PoDoFo::PdfEncrypt::CreatePdfEncrypt(&object));
            if (encryption == nullptr) return Encryption::kUnusable;
            if (!encryption->Authenticate("", id)) return Encryption::kPassword;
            handler = std::move(encryption);
            return Encryption::kOpened;
        } catch (const PoDoFo::PdfError&) {
            return Encryption::kUnusable;
        }
    }
    return Encryption::kNone;
}

// The first byte at or after `at` that is not white space.
std::size_t AfterSpace(std::string_view file, std::size_t at) {
    while (at < file.size() && (file[at] == ' ' || file[at] == '\r' || file[at] == '\n' || file[at] == '\t' ||
                                file[at] == '\f' || file[at] == '\0'))
        ++at;
    return at;
}

// Whether every stream whose /Length is a reference finds there a number
// at which its data end. A reference to an object the file does not hold
// in plain sight is left to the library when the file has object streams.
bool IndirectLengthsHold(std::string_view file, TS_PDFNesting::Structure& structure) {
    if (structure.indirectLengths.empty()) return true;
    std::vector<TS_PDFNesting::Object>& objects = structure.objects;
    // The last definition of an object stands, as in an updated file.
    std::stable_sort(objects.begin(), objects.end(), [](const TS_PDFNesting::Object& a, const TS_PDFNesting::Object& b) {
        return a.number != b.number ? a.number < b.number : a.generation < b.generation;
    });
    for (const TS_PDFNesting::IndirectLength& length : structure.indirectLengths) {
        const auto after = std::upper_bound(
            objects.begin(), objects.end(), std::make_pair(length.number, length.generation),
            [](const std::pair<long, long>& key, const TS_PDFNesting::Object& object) {
                return key.first != object.number ? key.first < object.number : key.second < object.generation;
            });
        if (after == objects.begin() || std::prev(after)->number != length.number ||
            std::prev(after)->generation != length.generation) {
            if (structure.objectStreams.empty()) return false;
            continue;
        }
        // "N G obj", a whole number, "endobj".
        std::size_t at = AfterSpace(file, std::prev(after)->value);
        std::uint64_t value = 0;
        std::size_t digits = 0;
        for (; at < file.size() && file[at] >= '0' && file[at] <= '9' && digits < 15; ++at, ++digits)
            value = value * 10 + static_cast<std::uint64_t>(file[at] - '0');
        at = AfterSpace(file, at);
        if (digits == 0 || file.compare(at, 6, "endobj") != 0) return false;
        if (!TS_PDFNesting::EndsAt(file, length.data.begin, value)) return false;
    }
    return true;
}

// Whether the object an entry of a classic table names begins at its
// offset: "number generation obj".
bool AtItsOffset(std::string_view file, const TS_PDFNesting::XrefEntry& entry) {
    std::size_t at = entry.offset;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < file.size() && file[at] >= '0' && file[at] <= '9') ++at;
        return file.substr(from, at - from);
    };
    const auto blanks = [&] {
        const std::size_t from = at;
        at = AfterSpace(file, at);
        return at > from;
    };
    blanks();
    if (digits() != std::to_string(entry.number) || !blanks() || digits().empty()) return false;
    blanks();
    return file.compare(at, 3, "obj") == 0;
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
        const std::vector<TS_PDFNesting::Span> spans =
            TS_PDFNesting::TooDeep(output.data, TS_PDFNesting::Syntax::kObjects);
        for (const TS_PDFNesting::Span& span : spans)
            if (!span.tooLong) return TS_PDFPrescan::Verdict::kObjectStreamTooDeep;
        if (!spans.empty()) return TS_PDFPrescan::Verdict::kObjectStreamTooLong;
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

TS_PDFPrescan::TS_PDFPrescan(std::string_view file, std::size_t decodeLimit) : _file(file), _given(true) {
    Scan(decodeLimit);
}

TS_PDFPrescan::~TS_PDFPrescan() {
    if (_mapping != nullptr) ::munmap(_mapping, _file.size());
}

void TS_PDFPrescan::Scan(std::size_t decodeLimit) {
    TS_PDFNesting::Structure structure;
    const std::vector<TS_PDFNesting::Span> spans =
        TS_PDFNesting::TooDeep(_file, TS_PDFNesting::Syntax::kFile, &structure);
    for (const TS_PDFNesting::Span& span : spans) ++(span.tooLong ? _blanked_long : _blanked);
    if (!spans.empty()) {
        _copy.assign(_file.data(), _file.size());
        TS_PDFNesting::Blank(_copy, spans);
    }
    _length_lies = structure.lengthLies || !IndirectLengthsHold(Bytes(), structure);
    _lying_lengths = structure.lyingLengths;
    _xref_short = structure.xrefShort;
    _update_cut = structure.updateCut;
    for (const TS_PDFNesting::XrefEntry& entry : structure.xrefEntries)
        if (!AtItsOffset(Bytes(), entry)) {
            _xref_offsets_wrong = true;
            break;
        }
    std::unique_ptr<PoDoFo::PdfEncrypt> encryption;
    _encryption = OpenEncryption(Bytes(), structure.trailers, encryption);
    for (const TS_PDFNesting::Stream& stream : structure.objectStreams) {
        _verdict = CheckObjectStream(Bytes(), stream, encryption.get(), decodeLimit);
        if (_verdict != Verdict::kRead) return;
    }
}

}  // namespace halvorn
