// Unicode constants of the text program: separators, node-class names, the
// character classes the tokenizer works with, honorifics and the XML
// replacements. Built before main and only read afterwards (engine threads
// read them without locks). One shared instance of each (inline variables),
// so a source file that includes this header before defining its own statics
// may use them during static initialisation.
#ifndef TESSARIN_TS_UNICODE_CONSTANTS_H
#define TESSARIN_TS_UNICODE_CONSTANTS_H

#include <cstddef>
#include <initializer_list>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tessarin/common/ts_ustring.h"

namespace halvorn {

namespace ts_detail {

// Both ends belong to the range, so a single code point is written with first equal to last, and a
// range whose last is below its first adds nothing to a set. The ends are int because the table
// below goes past 0xFFFF (up to 0x12473), which a 16-bit character type could not hold.
struct CodePointRange {
    int first;
    int last;
};

// Expands the ranges into individual members, so a later lookup is one hash probe instead of a
// search through ranges. Order and overlap of the ranges do not matter, since the set keeps a code
// point once.
inline std::unordered_set<int> CodePointSet(std::initializer_list<CodePointRange> ranges) {
    std::unordered_set<int> set;
    // Because the end is inclusive, {0x2000, 0x200B} adds 12 members, and {0x0020, 0x0020} adds
    // one.
    for (const CodePointRange& r : ranges)
        for (int c = r.first; c <= r.last; ++c) set.insert(c);
    return set;
}

// Each code point of the ranges as a one-character string.
inline std::unordered_set<TS_UString> CharacterStringSet(
    std::initializer_list<CodePointRange> ranges) {
    // The int given to the TS_UString constructor is a code point, not a length or a number to
    // print: 0x0030 gives the string "0". Members are therefore compared as whole strings, and a
    // longer string such as two spaces is not found even when each of its characters is.
    std::unordered_set<TS_UString> set;
    for (const CodePointRange& r : ranges)
        for (int c = r.first; c <= r.last; ++c) set.insert(TS_UString(c));
    return set;
}

// The 464 punctuation code points, as 135 closed ranges.
inline constexpr CodePointRange kPunctuationRanges[] = {
    {0x0021, 0x0023}, {0x0025, 0x002A}, {0x002C, 0x002C}, {0x002E, 0x002F}, {0x003A, 0x003C},
    {0x003E, 0x003F}, {0x005B, 0x005B}, {0x005D, 0x005D}, {0x007B, 0x007B}, {0x007D, 0x007D},
    {0x00AB, 0x00AB}, {0x00BB, 0x00BB}, {0x037E, 0x037E}, {0x0387, 0x0387}, {0x055A, 0x055F},
    {0x0589, 0x0589}, {0x05C0, 0x05C0}, {0x05C3, 0x05C3}, {0x05C6, 0x05C6}, {0x05F3, 0x05F4},
    {0x0609, 0x060A}, {0x060C, 0x060D}, {0x061B, 0x061B}, {0x061E, 0x061F}, {0x066A, 0x066D},
    {0x06D4, 0x06D4}, {0x0700, 0x070D}, {0x07F7, 0x07F9}, {0x0830, 0x083E}, {0x085E, 0x085E},
    {0x0964, 0x0965}, {0x0970, 0x0970}, {0x0AF0, 0x0AF0}, {0x0DF4, 0x0DF4}, {0x0E4F, 0x0E4F},
    {0x0E5A, 0x0E5B}, {0x0F04, 0x0F12}, {0x0F14, 0x0F14}, {0x0F85, 0x0F85}, {0x0FD0, 0x0FD4},
    {0x0FD9, 0x0FDA}, {0x104A, 0x104F}, {0x10FB, 0x10FB}, {0x1360, 0x1368}, {0x166D, 0x166E},
    {0x16EB, 0x16ED}, {0x1735, 0x1736}, {0x17D4, 0x17D6}, {0x17D8, 0x17DA}, {0x1800, 0x1805},
    {0x1807, 0x180A}, {0x1944, 0x1945}, {0x1A1E, 0x1A1F}, {0x1AA0, 0x1AA6}, {0x1AA8, 0x1AAD},
    {0x1B5A, 0x1B60}, {0x1BFC, 0x1BFF}, {0x1C3B, 0x1C3F}, {0x1C7E, 0x1C7F}, {0x1CC0, 0x1CC7},
    {0x1CD3, 0x1CD3}, {0x2016, 0x2027}, {0x2030, 0x203E}, {0x2041, 0x2043}, {0x2047, 0x2051},
    {0x2053, 0x2053}, {0x2055, 0x205E}, {0x275B, 0x275E}, {0x2CF9, 0x2CFC}, {0x2CFE, 0x2CFF},
    {0x2D70, 0x2D70}, {0x2E00, 0x2E01}, {0x2E06, 0x2E08}, {0x2E0B, 0x2E0B}, {0x2E0E, 0x2E16},
    {0x2E18, 0x2E19}, {0x2E1B, 0x2E1B}, {0x2E1E, 0x2E1F}, {0x2E2A, 0x2E2E}, {0x2E30, 0x2E39},
    {0x3001, 0x3003}, {0x300C, 0x300F}, {0x301D, 0x301F}, {0x303D, 0x303D}, {0x30FB, 0x30FB},
    {0xA4FE, 0xA4FF}, {0xA60D, 0xA60F}, {0xA673, 0xA673}, {0xA67E, 0xA67E}, {0xA6F2, 0xA6F7},
    {0xA874, 0xA877}, {0xA8CE, 0xA8CF}, {0xA8F8, 0xA8FA}, {0xA92E, 0xA92F}, {0xA95F, 0xA95F},
    {0xA9C1, 0xA9CD}, {0xA9DE, 0xA9DF}, {0xAA5C, 0xAA5F}, {0xAADE, 0xAADF}, {0xAAF0, 0xAAF1},
    {0xABEB, 0xABEB}, {0xFE10, 0xFE16}, {0xFE19, 0xFE19}, {0xFE30, 0xFE30}, {0xFE41, 0xFE46},
    {0xFE49, 0xFE4C}, {0xFE50, 0xFE52}, {0xFE54, 0xFE57}, {0xFE5F, 0xFE61}, {0xFE68, 0xFE68},
    {0xFE6A, 0xFE6B}, {0xFF01, 0xFF03}, {0xFF05, 0xFF07}, {0xFF0A, 0xFF0A}, {0xFF0C, 0xFF0C},
    {0xFF0E, 0xFF0F}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF20}, {0xFF3C, 0xFF3C}, {0xFF61, 0xFF65},
    {0x10100, 0x10102}, {0x1039F, 0x1039F}, {0x103D0, 0x103D0}, {0x10857, 0x10857},
    {0x1091F, 0x1091F}, {0x1093F, 0x1093F}, {0x10A50, 0x10A58}, {0x10A7F, 0x10A7F},
    {0x10B39, 0x10B3F}, {0x11047, 0x1104D}, {0x110BB, 0x110BC}, {0x110BE, 0x110C1},
    {0x11140, 0x11143}, {0x111C5, 0x111C8}, {0x12470, 0x12473}
};

// Does the work of CodePointSet for the table, which is an array and not an initializer list. The
// table is constexpr, so it is ready before any dynamic initialisation and the set can be built
// from it at any point of start-up.
inline std::unordered_set<int> PunctuationSet() {
    std::unordered_set<int> set;
    for (const CodePointRange& r : kPunctuationRanges)
        for (int c = r.first; c <= r.last; ++c) set.insert(c);
    return set;
}

}  // namespace ts_detail

// Single strings.
inline const TS_UString g_uc_csv_sep(",");
// This and the next two separators are all a tab but are separate objects, so changing one leaves
// the formats read with the others as they are.
inline const TS_UString g_uc_thes_sep("\t");
inline const TS_UString g_uc_rx_del_sep("\t");
inline const TS_UString g_uc_rx_thes_sep("\t");
inline const TS_UString g_ont_agent("agent");
inline const TS_UString g_ont_location("location");
inline const TS_UString g_ont_event("event");
inline const TS_UString g_ont_organization("organization");
inline const TS_UString g_ont_knowledge("knowledge");
inline const TS_UString g_ont_task("task");
inline const TS_UString g_ont_resource("resource");
inline const TS_UString g_ont_belief("belief");
inline const TS_UString g_ont_unknown("unknown");
inline const TS_UString g_default_origin_name("default");
inline const TS_UString g_default_origin_type("document index");
inline const TS_UString g_uc_comma(",");
// U+0020 alone; the no-break and wider spaces are found only through the space and whitespace sets
// below.
inline const TS_UString g_uc_space(" ");
// U+0040 is not in g_uchar_punctuation, whose ranges go from 0x3F to 0x5B, so a punctuation test
// alone does not recognise this character.
inline const TS_UString g_twitter_handle_indicator("@");
inline const TS_UString g_uc_pro_nouns_gender("gender");
inline const TS_UString g_uc_pro_nouns_person("person");
inline const TS_UString g_uc_female("female");
inline const TS_UString g_uc_male("male");
// Same text as g_uc_person_any, so the value "any" does not tell by itself whether a gender or a
// person is meant; the field it was read from has to.
inline const TS_UString g_uc_any("any");
inline const TS_UString g_uc_person_first("first");
inline const TS_UString g_uc_person_third("third");
inline const TS_UString g_uc_person_any("any");
inline const TS_UString g_uc_node_type_specific("specific");
inline const TS_UString g_uc_node_type_generic("generic");

// Ordered lists: readers try the entries front to back.
inline const std::vector<TS_UString> g_uc_endlines = {
    TS_UString("\n"),          TS_UString("\r\n"),     TS_UString("\v"), TS_UString("\f"),
    TS_UString("\r"),          TS_UString(0x2028),     TS_UString(0x2029)};
inline const std::vector<TS_UString> g_uc_csv_cons = {TS_UString("\"")};
// The entries carry no period, so text has to be compared without its final one. "Lt" stands
// before "Lt Col": a prefix search that stops at the first hit answers "Lt" for "Lt Col".
inline const std::vector<TS_UString> g_uc_period_ending_honorifics = {
    "Ms",  "Miss", "Mrs", "Mr",  "Rev",   "Fr",  "Dr",  "Atty", "Prof", "Hon",  "Pres",
    "Gov", "Ofc",  "Msgr", "Sr", "Br",    "Supt", "Rep", "Sen", "Amb",  "Treas", "Sec",
    "Pvt", "Cpl",  "Sgt", "Adm", "Maj",   "Capt", "Cmdr", "Lt", "Lt Col", "ColGen"};
// Kept in this order; a writer applying them must replace "&" first, or it
// would re-escape the references it has just written.
inline const std::vector<std::pair<TS_UString, TS_UString>> g_uc_reserved_xml_chars = {
    {TS_UString("\""), TS_UString("&#034;")},
    {TS_UString("'"), TS_UString("&#039;")},
    {TS_UString("<"), TS_UString("&#060;")},
    {TS_UString(">"), TS_UString("&#062;")},
    {TS_UString("&"), TS_UString("&#038;")}};

// String sets: whole-string membership.
inline const std::unordered_set<TS_UString> g_uc_endlines_set = {
    TS_UString("\n"), TS_UString("\r\n"), TS_UString("\v"),  TS_UString("\f"),
    TS_UString("\r"), TS_UString(0x2028), TS_UString(0x2029)};
// U+0085 and U+200B are deliberately not members (unlike g_uchar_whitespace_set).
inline const std::unordered_set<TS_UString> g_uc_whitespace_set = ts_detail::CharacterStringSet(
    {{0x0009, 0x000D}, {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x180E, 0x180E},
     {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}});
// Narrower than g_uc_whitespace_set: tab, line breaks, U+180E and U+205F are left out, so a match
// here never swallows a line end. Its ranges are those of g_uchar_space_set, and the two must be
// changed together to keep agreeing.
inline const std::unordered_set<TS_UString> g_uc_space_set = ts_detail::CharacterStringSet(
    {{0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A}, {0x202F, 0x202F},
     {0x3000, 0x3000}});
// Line feed and carriage return only, as single characters; the pair "\r\n" is a member of
// g_uc_endlines_set but not of this set.
inline const std::unordered_set<TS_UString> g_uc_line_end_set = {TS_UString("\n"),
                                                                 TS_UString("\r")};
// ASCII digits only; digits of other scripts, such as U+0660, are not members.
inline const std::unordered_set<TS_UString> g_uc_numbers_set =
    ts_detail::CharacterStringSet({{0x0030, 0x0039}});
// Five of these, "@", "$", "^", "_" and "+", are missing from g_uchar_punctuation, so that set
// cannot stand in for this one.
inline const std::unordered_set<TS_UString> g_uc_sentiment_bis_trailing_chars = {
    "!", "@", "#", "$", "%", "^", "&", "*", "(", ")", "_", "+"};

// Code-point sets: one lookup per character.
inline const std::unordered_set<int> g_uchar_whitespace_set = ts_detail::CodePointSet(
    {{0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
     {0x180E, 0x180E}, {0x2000, 0x200B}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F},
     {0x3000, 0x3000}});
// Unlike g_uchar_whitespace_set it lacks U+200B, as its range stops at 0x200A, and it lacks U+0085
// and the other line breaks.
inline const std::unordered_set<int> g_uchar_space_set = ts_detail::CodePointSet(
    {{0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A}, {0x202F, 0x202F},
     {0x3000, 0x3000}});
// The single-character members of g_uc_endlines_set. "\r\n" is two code points and cannot be one
// here, so a scan by code point meets two line ends for it unless it looks at the next character.
// U+0085 counts as whitespace in g_uchar_whitespace_set but not as a line end here.
inline const std::unordered_set<int> g_uchar_endlines_set = {0x000A, 0x000B, 0x000C,
                                                             0x000D, 0x2028, 0x2029};
inline const std::unordered_set<int> g_uchar_line_end_set = {0x000A, 0x000D};
// ASCII, small and full-width forms of the exclamation mark, full stop and question mark. All are
// also in g_uchar_punctuation, but the ellipsis U+2026 and the ideographic full stop U+3002 are
// punctuation without being members here.
inline const std::unordered_set<int> g_uchar_end_sentence_punc_set = {
    0x0021, 0x002E, 0x003F, 0xFE52, 0xFE56, 0xFE57, 0xFF01, 0xFF0E, 0xFF1F};
// The hyphen-minus 0x002D is a member although g_uchar_punctuation lacks it, so code that tests
// for punctuation first would miss it as a clause end.
inline const std::unordered_set<int> g_uchar_clause_ends = {0x0028, 0x0029, 0x002D, 0x003A, 0x003B,
                                                            0x005B, 0x005D, 0x007B, 0x007D};
// The brackets of g_uchar_clause_ends without its hyphen, colon and semicolon. Opening and closing
// forms are mixed, so membership does not tell which side a bracket is on.
inline const std::unordered_set<int> g_uchar_embedded_concepts = {0x0028, 0x0029, 0x005B,
                                                                  0x005D, 0x007B, 0x007D};
// The typographic apostrophe U+2019 is not a member, only punctuation: a word spelled with it does
// not match here, while the same word with 0x0027 does.
inline const std::unordered_set<int> g_uchar_apostrophes_set = {0x0027, 0x055A};
inline const std::unordered_set<int> g_uchar_numbers_set = ts_detail::CodePointSet({{0x0030, 0x0039}});
inline const std::unordered_set<int> g_uchar_punctuation = ts_detail::PunctuationSet();

}  // namespace halvorn

#endif  // TESSARIN_TS_UNICODE_CONSTANTS_H
