// Values nested too deep or too long for the PDF library's reader, found by
// one linear pass over PDF syntax before the library sees it. The library
// reads arrays and dictionaries recursively, so a value nested a hundred
// thousand levels deep overflows the stack of the thread that reads it;
// past kMaxDepth levels of << and [ (the outermost value of the object
// counting as the first) a value is cut out, written over with null and
// blanks of the same length, so every byte offset of the file stays valid
// and the rest of the object is kept. An array of more than kMaxEntries
// entries and a string of more than kMaxStringBytes bytes between its
// delimiters (as written, escapes or hex digits counted) are cut the same
// way: the library holds each entry as an object of its own
// and copies strings whole, and no real file comes near either (font
// programs are streams, and /W, /Widths and /Kids arrays hold thousands).
//
// The pass skips strings, hex strings and comments; in a file it also skips
// the data of each stream (to its /Length when that ends at "endstream",
// else to the next "endstream"), and in a content stream the data of inline
// images. A keyword that cannot stand inside a value (endobj, stream, xref,
// trailer, ...) ends any value left open in a file.
#ifndef TESSARIN_TS_PDF_NESTING_H
#define TESSARIN_TS_PDF_NESTING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvorn {

class TS_PDFNesting {
public:
    static constexpr int kMaxDepth = 256;
    static constexpr std::size_t kMaxEntries = std::size_t(1) << 20;
    static constexpr std::size_t kMaxStringBytes = std::size_t(16) << 20;

    // What the bytes are: a whole file, a content stream, or the objects of
    // an object stream (values one after another, no streams).
    enum class Syntax { kFile, kContent, kObjects };

    // Bytes [begin, end); `tooLong` for an array or string cut for its
    // length, else a value nested too deep.
    struct Span {
        std::size_t begin;
        std::size_t end;
        bool tooLong = false;
    };

    // A stream of a file whose dictionary names /ObjStm: its dictionary,
    // its data and the object it is (-1 when no "N G obj" stood before it).
    struct Stream {
        Span dictionary;
        Span data;
        long number;
        long generation;
    };

    // An object whose "N G obj" stands at `value` (the byte after obj).
    struct Object {
        long number;
        long generation;
        std::size_t value;
    };
    // A stream whose /Length is a reference, and where its data start and
    // (by the next "endstream") end.
    struct IndirectLength {
        long number;
        long generation;
        Span data;
    };

    // An entry of a classic cross-reference table for an object in use.
    struct XrefEntry {
        long number;
        std::size_t offset;
    };

    // What the pass notes of a file's structure on its way: the object
    // streams, the dictionaries that may name the file's encryption (after
    // "trailer", and those of cross-reference streams), in file order; the
    // objects and the streams whose /Length is a reference, so that those
    // can be checked; whether a stream with a direct /Length is not
    // followed by "endstream" there (or has no /Length); and the entries of
    // the classic cross-reference tables, and whether one holds fewer than
    // its subsections declare; and whether an object, a cross-reference
    // table or a trailer begins after the last end-of-file marker, as an
    // incremental update cut short leaves them.
    struct Structure {
        std::vector<Stream> objectStreams;
        std::vector<Span> trailers;
        std::vector<Object> objects;
        std::vector<IndirectLength> indirectLengths;
        bool lengthLies = false;
        std::size_t lyingLengths = 0;  // such streams
        std::vector<XrefEntry> xrefEntries;
        bool xrefShort = false;
        bool updateCut = false;
    };

    // What the bytes leave open at their end, the innermost first: a
    // string (or hex string), an array, a dictionary, or nothing.
    enum class Open { kNone, kString, kArray, kDictionary };

    // The outermost values nested past kMaxDepth or too long, in file
    // order; in a file, `structure` (when given) is filled too, and `open`
    // (when given) says what the bytes leave open.
    static std::vector<Span> TooDeep(std::string_view bytes, Syntax syntax, Structure* structure = nullptr,
                                     Open* open = nullptr);

    // Writes null and blanks over each span (a span too short for null is
    // blanked).
    static void Blank(std::string& bytes, const std::vector<Span>& spans);

    // Whether the data of a stream starting at `data` end at `length` bytes
    // with "endstream" after them (white space between).
    static bool EndsAt(std::string_view bytes, std::size_t data, std::uint64_t length);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PDF_NESTING_H
