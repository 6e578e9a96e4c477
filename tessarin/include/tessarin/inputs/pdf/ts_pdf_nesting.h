// Values nested too deep for the PDF library's reader, found by one linear
// pass over PDF syntax before the library sees it. The library reads arrays
// and dictionaries recursively, so a value nested a hundred thousand levels
// deep overflows the stack of the thread that reads it; past kMaxDepth
// levels of << and [ (the outermost value of the object counting as the
// first) a value is cut out, written over with null and blanks of the same
// length, so every byte offset of the file stays valid and the rest of the
// object is kept.
//
// The pass skips strings, hex strings and comments; in a file it also skips
// the data of each stream (to its /Length when that ends at "endstream",
// else to the next "endstream"), and in a content stream the data of inline
// images. A keyword that cannot stand inside a value (endobj, stream, xref,
// trailer, ...) ends any value left open in a file.
#ifndef TESSARIN_TS_PDF_NESTING_H
#define TESSARIN_TS_PDF_NESTING_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace halvorn {

class TS_PDFNesting {
public:
    static constexpr int kMaxDepth = 256;

    // What the bytes are: a whole file, a content stream, or the objects of
    // an object stream (values one after another, no streams).
    enum class Syntax { kFile, kContent, kObjects };

    // Bytes [begin, end).
    struct Span {
        std::size_t begin;
        std::size_t end;
    };

    // A stream of a file whose dictionary names /ObjStm: its dictionary,
    // its data and the object it is (-1 when no "N G obj" stood before it).
    struct Stream {
        Span dictionary;
        Span data;
        long number;
        long generation;
    };

    // What the pass notes of a file's structure on its way: the object
    // streams, and the dictionaries that may name the file's encryption
    // (after "trailer", and those of cross-reference streams), in file
    // order.
    struct Structure {
        std::vector<Stream> objectStreams;
        std::vector<Span> trailers;
    };

    // The outermost values nested past kMaxDepth, in file order; in a file,
    // `structure` (when given) is filled too.
    static std::vector<Span> TooDeep(std::string_view bytes, Syntax syntax, Structure* structure = nullptr);

    // Writes null and blanks over each span (a span too short for null is
    // blanked).
    static void Blank(std::string& bytes, const std::vector<Span>& spans);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PDF_NESTING_H
