// The raw message made ready for the e-mail library, in one linear pass over
// its bytes. The library grows a header field's buffer 128 bytes at a time
// (quadratic in the field's length), recurses once per nested part, cannot
// see a delimiter line longer than its 4 KiB block, takes any line that
// starts with a boundary for a delimiter, splits a multipart
// without a boundary at every line that starts with "--", and ends every
// enclosing multipart when an inner one lacks its closing delimiter. The
// pass walks the message's structure as the library will and writes a copy
// in which none of that happens:
// - a leading mbox "From " line of a header block is dropped;
// - every header field (with its folded lines) is cut to kFieldLimit bytes;
// - a header line that is no field ends the header with an empty line, as
//   the library would read it, and that line starts the body;
// - every boundary is replaced by a short one that occurs nowhere in the
//   message, in the parameter and in every delimiter line, a delimiter line
//   being the boundary whole, as RFC 2046 has it, not any line that starts
//   with it (a missing boundary never occurs: the body stays one text, as
//   the library's preamble);
// - a delimiter of an enclosing multipart closes the inner ones first;
// - a part of a multipart/digest without a Content-Type is marked as the
//   message/rfc822 it is by default;
// - a multipart or enclosed message nested kMaxDepth levels deep or more is
//   marked application/octet-stream, so that nobody walks into it;
// - the body lines of all parts, counted together as written (before
//   transfer decoding), stop at kBodyLimit bytes: the line that would pass
//   it and all after it are left out, and the open multiparts are closed, so
//   that the parts before the cut are read.
#ifndef TESSARIN_TS_EMAIL_STRUCTURE_H
#define TESSARIN_TS_EMAIL_STRUCTURE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace halvorn {

struct TS_EmailPrepared {
    std::string text;          // the message to parse
    bool cutField = false;     // a header field was longer than the bound
    bool cutBody = false;      // the body lines passed the bound and were cut
    std::size_t bodyLimit = 0; // that bound, in bytes
    unsigned deepLine = 0;     // line of the first part nested past the bound; 0 when none
    std::unordered_map<std::string, std::string> boundaries;  // each as written, by the one replacing it
};

class TS_EmailStructure {
public:
    // Whether `value` (a type, subtype, parameter or field name, as the
    // library gives it) is `literal`, ASCII case ignored, lengths compared
    // first. Every such comparison goes through here: the library's own
    // comparison with a C string reads as many characters as its string
    // holds, past the end of a shorter literal.
    static bool Same(std::string_view value, std::string_view literal);

    // One parameter of a Content-Type or Content-Disposition value, split
    // as Python's email splits them (at semicolons outside quotes): its
    // name in lower case, its value unquoted, and where the segment lies in
    // the field value.
    struct RawParameter {
        std::string name;
        std::string value;
        bool quoted = false;
        std::size_t begin = 0;  // the segment, its semicolon excluded
        std::size_t end = 0;
    };
    static std::vector<RawParameter> Parameters(const std::string& field);
    // The parameter `name` (lower case) of the field value, RFC 2231 decoded
    // (name*=charset'lang'value, name*0*= and name*1*= continuations in the
    // order of their numbers, percent-escapes), as UTF-8; a starred value
    // takes the place of a plain one. `found` says whether it was there.
    static std::string Parameter(const std::string& field, std::string_view name, bool* found = nullptr);
    // Whether a parameter named `name` is the parameter `base` or one of its
    // RFC 2231 forms (base*, base*0, base*1* ...).
    static bool IsParameter(std::string_view name, std::string_view base);

    static constexpr std::size_t kFieldLimit = std::size_t(1) << 20;
    static constexpr unsigned kMaxDepth = 32;
    static constexpr std::size_t kBodyLimit = std::size_t(64) << 20;
    // The bound in force, in bytes: kBodyLimit unless the setting
    // EmailBodyLimit (in MiB) sets another.
    static std::size_t _max_body;

    static void Prepare(const std::string& raw, TS_EmailPrepared& prepared);
    // The boundary as written for one that Prepare put in its place; the
    // boundary itself for any other.
    static const std::string& Original(const TS_EmailPrepared& prepared, const std::string& boundary);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_EMAIL_STRUCTURE_H
