/*
 * Writes a report as plain text and keeps the state that the other formats build on: columns,
 * position in the row, indent level, separator, attributes and styles. Values reach print as
 * finished strings, through the << operators or printDecimal, and print sends them to a padded
 * column or straight out. The first item of a row, at columnIndex 0, writes the indents; endOfLine
 * resets the index, so a row has to end there before the next one is indented. markupText turns
 * markup into text for output without tags.
 */
#include "kelvra/streams/out_stream.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale>

#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/streams/markup_text.h"
#include "kelvra/streams/sentence_break.h"
#include "kelvra/xml/saxparser.h"
#include "kelvra/string_utils.h"
#include "kelvra/topic_group_graph_id.h"

namespace velk {
namespace utils {

// The stream is only pointed to, so it must outlive this object or be replaced through setStream.
OutStream::OutStream(std::ostream& stream) : outStream(&stream) {}

void OutStream::setStream(std::ostream& stream)
{
    // The check comes before the switch, so if it throws, the former stream stays in use.
    kvr::stream::checkState(stream, "");
    outStream = &stream;
}

void OutStream::open() {}

void OutStream::close()
{
    outStream->flush();
}

// ---------------------------------------------------------------------------
// Columns

void OutStream::columns(const std::string& spec)
{
    clearColumns();
    addColumns(spec);
}

// Each blank-separated token is a width with an optional letter: "10 8r 12c" gives a left column
// of 10, a right one of 8 and a centred one of 12. atol stops at the first non-digit, so the
// letter does not disturb the width; any other ending leaves the column left-justified.
void OutStream::addColumns(const std::string& spec)
{
    std::vector<std::string> tokens;
    kvr::graphparse::tokenize(spec, " ", tokens);
    for (const std::string& token : tokens) {
        const int width = static_cast<int>(std::atol(token.c_str()));
        EJustify justify = JUSTIFY_LEFT;
        if (!token.empty()) {
            const char last = token.back();
            if (last < '0' || last > '9') {
                if (last == 'r' || last == 'R')
                    justify = JUSTIFY_RIGHT;
                else if (last == 'c' || last == 'C')
                    justify = JUSTIFY_CENTER;
            }
        }
        addColumn(Column("", width, justify));
    }
}

void OutStream::addColumn(const Column& column)
{
    columnList.push_back(column);
}

void OutStream::clearColumns()
{
    columnList.clear();
    columnsStarted = false;
}

void OutStream::startColumns()
{
    columnsStarted = true;
}

// Cells beyond the defined columns get the default column. The reference may point into
// columnList, so it must not be kept across a change of the columns.
const OutStream::Column& OutStream::currentColumn() const
{
    if (columnIndex >= 0 && static_cast<std::size_t>(columnIndex) < columnList.size())
        return columnList[static_cast<std::size_t>(columnIndex)];
    return defaultColumn;
}

// ---------------------------------------------------------------------------
// Indentation

void OutStream::changeIndent(int delta)
{
    indentLevel += delta;
}

void OutStream::setIndent(int level)
{
    // Only the difference is passed on, so a format that writes something for each step sees the
    // right number: from level 1 to 3 it gets 2.
    changeIndent(level - indentLevel);
}

void OutStream::incrementIndent(int n)
{
    changeIndent(n);
}

void OutStream::decrementIndent(int n)
{
    changeIndent(-n);
}

void OutStream::printIndents()
{
    if (indentLevel <= 0) return;
    // One level is indentWidth blanks plus the separator; with a width of 4 and a one-character
    // separator, level 2 takes ten characters.
    const std::string one = std::string(static_cast<std::size_t>(std::max(indentWidth, 0)), ' ') + separator;
    for (int i = 0; i < indentLevel; ++i) write(one);
}

// ---------------------------------------------------------------------------
// Identity

bool OutStream::isCsv() const
{
    return false;
}

bool OutStream::isHtml() const
{
    return false;
}

kvr::EFileType OutStream::getFormat() const
{
    return kvr::TEXT;
}

// ---------------------------------------------------------------------------
// Writing

std::string OutStream::justifyText(EJustify justify, int width, const std::string& text) const
{
    // A text longer than its column is never cut: it comes back whole, and the
    // rest of its row moves right by what it overflows.
    const std::size_t length = text.size();
    if (width <= 0 || length > static_cast<std::size_t>(width)) return text;
    const std::size_t w = static_cast<std::size_t>(width);
    std::string result(w, ' ');
    // For "abc" in a width of 8 the gap is 5: right-justified text starts at 5 and centred text at
    // 2, so the odd blank goes to the right.
    const std::size_t gap = w - length;
    std::size_t position;
    switch (justify) {
        case JUSTIFY_LEFT:
            position = 0;
            break;
        case JUSTIFY_RIGHT:
            position = gap;
            break;
        case JUSTIFY_CENTER:
            position = gap / 2;
            break;
        default:
            return result;
    }
    result.replace(position, length, text);
    return result;
}

OutStream& OutStream::print(const std::string& text)
{
    if (useColumns)
        printColumn(text);
    else
        printDirect(text);
    return *this;
}

OutStream& OutStream::printMarkup(const std::string& markup)
{
    return print(markupText(markup));
}

void OutStream::printColumn(const std::string& text)
{
    if (columnIndex == 0) printIndents();
    const Column& column = currentColumn();
    write(justifyText(column.justify, column.width, text));
    write(separator);
    ++columnIndex;
}

void OutStream::printDirect(const std::string& text)
{
    // The index counts here too, although no column width applies, so that the indents appear once
    // per line and not before each item.
    if (columnIndex == 0) printIndents();
    write(text);
    write(separator);
    ++columnIndex;
}

void OutStream::printSpan(int span, const std::string& text, EJustify justify)
{
    span = std::max(span, 1);
    if (static_cast<long>(columnIndex) + span > static_cast<long>(columnList.size()) || columnIndex < 0) {
        printLine(text);
        return;
    }
    if (columnIndex == 0) printIndents();
    // The separators between the spanned columns belong to the width: columns of 8 and 6 with a
    // one-character separator give 15. The sum is a long and is capped before it goes back to int.
    long width = static_cast<long>(span - 1) * static_cast<long>(separator.size());
    for (int i = columnIndex; i < columnIndex + span; ++i)
        width += columnList[static_cast<std::size_t>(i)].width;
    write(
        justifyText(justify, static_cast<int>(std::min<long>(width, std::numeric_limits<int>::max())), text));
    write(separator);
    columnIndex += span;
}

void OutStream::printLine(const std::string& text)
{
    printDirect(text);
    endOfLine();
}

OutStream& OutStream::endOfLine()
{
    outStream->put(outStream->widen('\n'));
    outStream->flush();
    columnIndex = 0;
    return *this;
}

// ---------------------------------------------------------------------------
// Elements

void OutStream::printTitle(const Title& title)
{
    if (columnsStarted || !columnList.empty()) {
        if (title.span == 1)
            print(title.text);
        else
            printSpan(title.span, title.text, JUSTIFY_CENTER);
    } else {
        printLine(title.text);
    }
}

void OutStream::printDocumentTitle(const DocumentTitle& documentTitle)
{
    printTitle(Title(documentTitle.text, 1));
}

void OutStream::printParagraph(const Paragraph& paragraph)
{
    std::vector<std::string> lines;
    // An over-long word takes a line of its own; the paragraph is never dropped.
    breakSentence(paragraph.text, paragraph.width, lines);
    for (const std::string& line : lines) printLine(line);
}

void OutStream::printUnderlines(char character)
{
    if (!columnList.empty()) {
        const std::vector<Column> defined = columnList;
        for (const Column& column : defined)
            printColumn(std::string(static_cast<std::size_t>(std::max(column.width, 0)), character));
        endOfLine();
    } else if (columnsStarted) {
        endOfLine();
    } else {
        // Without columns the rule fills what the indent leaves of 80 characters: 72 at level 2
        // with an indentWidth of 4. The count is held at zero or above because a negative one
        // would turn into a huge string size.
        const long count = 80L - static_cast<long>(indentLevel) * indentWidth;
        printDirect(std::string(static_cast<std::size_t>(std::max(count, 0L)), character));
        endOfLine();
    }
}

void OutStream::printReference(const Reference& reference)
{
    // Inside a table the link is one cell of its row, as on a page; the row
    // ends where the report ends it.
    if (columnsStarted || !columnList.empty())
        print(reference.text);
    else
        printLine(reference.text);
}

void OutStream::printAnchor(const Anchor&) {}

void OutStream::printPicture(const Picture&) {}

// ---------------------------------------------------------------------------
// Styles and attributes

template <class T>
void OutStream::setAttribute(const std::string& name, const T& value)
{
    attributes[name] = kvr::util::toString(value);
}

// The template's body is only in this file, so other files can use just the types instantiated
// here; a new type needs its own line.
template void OutStream::setAttribute<int>(const std::string&, const int&);
template void OutStream::setAttribute<std::string>(const std::string&, const std::string&);
template void OutStream::setAttribute<unsigned long>(const std::string&, const unsigned long&);

void OutStream::clearAttribute(const std::string& name)
{
    attributes.erase(name);
}

void OutStream::clearStyle(const std::string& name)
{
    styles.erase(name);
}

// ---------------------------------------------------------------------------
// Values

void OutStream::formatStringStream(std::ostringstream& out) const
{
    out.flags(outStream->flags());
    out.precision(outStream->precision());
    out.imbue(outStream->getloc());
}

// One string stream is reused for all calls, so its text must be taken before the next call wipes
// it. Flags and precision are copied afresh each time, because decimalText changes them.
std::ostringstream& OutStream::formatter()
{
    formatter_.str(std::string());
    formatter_.clear();
    formatter_.flags(outStream->flags());
    formatter_.precision(outStream->precision());
    const std::locale locale = outStream->getloc();
    if (!(formatter_.getloc() == locale)) formatter_.imbue(locale);
    return formatter_;
}

OutStream& OutStream::operator<<(const int& value)
{
    return print(kvr::util::toString(value));
}

OutStream& OutStream::operator<<(const char* text)
{
    // A null pointer prints as an empty item, which still takes up its column.
    return print(text != nullptr ? std::string(text) : std::string());
}

OutStream& OutStream::operator<<(const std::string& text)
{
    return print(text);
}

OutStream& OutStream::operator<<(const kvr_exception& error)
{
    std::ostringstream& text = formatter();
    error.dumpStack(text);
    return print(text.str());
}

OutStream& OutStream::operator<<(const velk::topic_group::DataGraphId& id)
{
    return *this << id.graphId;
}

template <class T>
OutStream& OutStream::printDecimal(T value)
{
    return print(decimalText(value));
}

// Formats a number with the settings of the output stream, but drops rounding noise next to an
// integer and avoids showing a small nonzero value as all zeros. The changes to flags and
// precision are made on the formatter, so the output stream keeps its own.
template <class T>
std::string OutStream::decimalText(T value)
{
    std::ostringstream& text = formatter();

    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    // The range test has to precede the cast, since converting an out-of-range double to an
    // integer is undefined. NaN and infinities fail it too and are printed as they are.
    const bool hasNearest = rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
                            rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::max());
    const T nearest = hasNearest ? static_cast<T>(static_cast<std::int32_t>(rounded)) : T(0);
    const T epsilon = T(10) * std::numeric_limits<T>::epsilon();
    // For double, epsilon is about 2.2e-15, so 2.9999999999999996 becomes 3 while 2.9999 stays as
    // it is.
    const T x = (hasNearest && std::fabs(value - nearest) < epsilon) ? nearest : value;

    if ((text.flags() & std::ios_base::floatfield) == std::ios_base::fixed) {
        static const double powers[] = {1.0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7, 1e-8,
                                        1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16};
        const std::streamsize precision = text.precision();
        const double tiny = precision >= 0 && precision <= 16
                                ? powers[precision]
                                : std::pow(10.0, -static_cast<double>(precision));
        // A value below the last decimal place could come out as zeros: with precision 2, 0.004 is
        // under 0.01 and is written as 4.00e-03 instead.
        if (std::fabs(x) > epsilon && static_cast<T>(tiny) > std::fabs(x)) {
            text.unsetf(std::ios_base::floatfield);
            text.setf(std::ios_base::scientific);
        }
        // Whole numbers lose their decimals: 3 is written as "3" and not "3.00".
        if (hasNearest && x == nearest) text.precision(0);
    }
    text << x;
    return text.str();
}

template OutStream& OutStream::printDecimal<float>(float);
template OutStream& OutStream::printDecimal<double>(double);
template std::string OutStream::decimalText<float>(float);
template std::string OutStream::decimalText<double>(double);

// ---------------------------------------------------------------------------
// Markup as text

namespace {

// The character a reference's name stands for; false for a name not known.
bool referenceText(const std::string& name, std::string& out)
{
    static const struct {
        const char* name;
        const char* text;
    } named[] = {{"amp", "&"},          {"lt", "<"},           {"gt", ">"},          {"quot", "\""},
                 {"apos", "'"},         {"nbsp", " "},         {"ge", "\xE2\x89\xA5"}, {"le", "\xE2\x89\xA4"},
                 {"ne", "\xE2\x89\xA0"}, {"plusmn", "\xC2\xB1"}, {"times", "\xC3\x97"}};
    if (name.size() >= 2 && name[0] == '#') {
        // Numeric references decode as the XML reader decodes them; one it
        // would refuse, and "&#0;", stay as written.
        const std::string reference = "&" + name + ";";
        char bytes[4];
        int length = 0;
        try {
            kvr::xml::parseEntity(reference.c_str(), bytes, length);
        } catch (const kvr_exception&) {
            return false;
        }
        if (length == 1 && bytes[0] == '\0') return false;
        out.append(bytes, static_cast<std::size_t>(length));
        return true;
    }
    for (const auto& entry : named)
        if (name == entry.name) {
            out += entry.text;
            return true;
        }
    // Nothing was added to out, so markupText can copy the ampersand and what follows it as
    // written.
    return false;
}

}  // namespace

// Drops tags and decodes references in a single pass, so "a &lt; b" becomes "a < b". Decoded
// characters are not scanned again: a decoded "<" never starts a tag, and "&amp;lt;" ends as
// "&lt;".
std::string markupText(const std::string& markup)
{
    std::string text;
    text.reserve(markup.size());
    for (std::size_t i = 0; i < markup.size(); ++i) {
        const char c = markup[i];
        if (c == '<') {
            const std::size_t end = markup.find('>', i + 1);
            // A lone "<" is text, not the start of a tag.
            if (end == std::string::npos) {
                text += c;
                continue;
            }
            i = end;
        } else if (c == '&') {
            // The limit of 10 allows names of up to nine characters, enough for "#x10FFFF", and
            // keeps a stray ampersand from pairing with a distant semicolon.
            const std::size_t end = markup.find(';', i + 1);
            if (end != std::string::npos && end - i <= 10 && referenceText(markup.substr(i + 1, end - i - 1), text))
                i = end;
            else
                text += c;
        } else {
            text += c;
        }
    }
    return text;
}

// ---------------------------------------------------------------------------

OutStream& endl(OutStream& stream)
{
    return stream.endOfLine();
}

}  // namespace utils
}  // namespace velk
