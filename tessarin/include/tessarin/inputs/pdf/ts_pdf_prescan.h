// The pass over a PDF file before the PDF library loads it. Values nested
// deeper, and arrays and strings longer, than the library can read safely
// are blanked (TS_PDFNesting). Object streams are decoded here within the
// decoding bound and their objects checked the same way: the library
// inflates an object stream whole and reads its objects recursively, and
// neither a cut stream nor a value inside compressed data can be mended in
// place, so such a file is refused. In an encrypted file the library's own
// security handler, opened with the empty user password as the library will
// open it, decrypts each object stream first. The pass also finds streams
// whose /Length does not end at their "endstream" (a number that lies, or a
// reference to no number), which the library cannot read past.
#ifndef TESSARIN_TS_PDF_PRESCAN_H
#define TESSARIN_TS_PDF_PRESCAN_H

#include <cstddef>
#include <string>
#include <string_view>

namespace halvorn {

class TS_PDFPrescan {
public:
    enum class Verdict { kRead, kObjectStreamInflates, kObjectStreamTooDeep, kObjectStreamTooLong };
    // What the file's encryption is to the library's security handler: none,
    // opened with the empty user password, needing another password, or a
    // dictionary the handler cannot use.
    enum class Encryption { kNone, kOpened, kPassword, kUnusable };

    // Maps the file and scans it; a file that cannot be read is left to the
    // library, which tells why.
    TS_PDFPrescan(const std::string& path, std::size_t decodeLimit);
    // Scans bytes held elsewhere, which must outlive this object.
    TS_PDFPrescan(std::string_view file, std::size_t decodeLimit);
    ~TS_PDFPrescan();
    TS_PDFPrescan(const TS_PDFPrescan&) = delete;
    TS_PDFPrescan& operator=(const TS_PDFPrescan&) = delete;

    Verdict Result() const { return _verdict; }
    // How many values were blanked for their depth, how many for their
    // length, and the file with them blanked (the file as it is when none
    // was).
    std::size_t Blanked() const { return _blanked; }
    std::size_t BlankedLong() const { return _blanked_long; }
    std::string_view Bytes() const { return _blanked + _blanked_long > 0 ? std::string_view(_copy) : _file; }
    // A stream's /Length does not end at its "endstream".
    bool LengthLies() const { return _length_lies; }
    // Streams of a direct /Length that does not end at their "endstream".
    std::size_t LyingLengths() const { return _lying_lengths; }
    // A classic cross-reference table holds fewer entries than it declares,
    // or an entry in use does not point at its object.
    bool XrefShort() const { return _xref_short; }
    bool XrefOffsetsWrong() const { return _xref_offsets_wrong; }
    // An object, table or trailer begins after the last end-of-file
    // marker: the file's last incremental update is cut short, and the
    // library reads the revision before it without a word.
    bool UpdateCut() const { return _update_cut; }
    Encryption Encrypted() const { return _encryption; }
    // The file could be mapped (or was given).
    bool Read() const { return !_file.empty(); }
    // Bytes() are held in memory, not the file as it lies on disk.
    bool Copied() const { return _given || _blanked + _blanked_long > 0; }

private:
    void Scan(std::size_t decodeLimit);

    std::string_view _file;
    void* _mapping = nullptr;
    bool _given = false;
    std::string _copy;
    std::size_t _blanked = 0;
    std::size_t _blanked_long = 0;
    bool _length_lies = false;
    std::size_t _lying_lengths = 0;
    bool _xref_short = false;
    bool _xref_offsets_wrong = false;
    bool _update_cut = false;
    Encryption _encryption = Encryption::kNone;
    Verdict _verdict = Verdict::kRead;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PDF_PRESCAN_H
