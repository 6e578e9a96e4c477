/*
 * Writes a report as comma-separated text on top of the base stream's column counting. Cells are
 * quoted where needed and followed by the separator, while indents become empty leading cells;
 * paragraphs, pictures and underlines are left out.
 */
#include "kelvra/streams/out_csv_stream.h"

namespace velk {
namespace utils {

OutCsvStream::OutCsvStream(std::ostream& stream) : OutStream(stream)
{
    separator = ",";
}

bool OutCsvStream::isCsv() const
{
    return true;
}

kvr::EFileType OutCsvStream::getFormat() const
{
    return kvr::CSV;
}

// Text with a quote, a line break or the separator in it is wrapped in quotes and its inner quotes
// are doubled: a"b becomes "a""b".
std::string OutCsvStream::quote(const std::string& text) const
{
    const bool needsQuotes = text.find_first_of("\"\r\n") != std::string::npos ||
                             (!separator.empty() && text.find(separator) != std::string::npos);
    if (!needsQuotes) return text;
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

OutStream& OutCsvStream::print(const std::string& text)
{
    if (columnIndex == 0) printIndents();
    write(quote(text));
    write(separator);
    ++columnIndex;
    return *this;
}

void OutCsvStream::printIndents()
{
    for (int i = 0; i < indentLevel; ++i) write(separator);
}

void OutCsvStream::printLine(const std::string& text)
{
    print(text);
    endOfLine();
}

void OutCsvStream::printTitle(const Title& title)
{
    if (title.span == 1)
        print(title.text);
    else
        printSpan(title.span, title.text, JUSTIFY_CENTER);
}

void OutCsvStream::printSpan(int span, const std::string& text, EJustify)
{
    if (static_cast<long>(columnIndex) + span > static_cast<long>(columnList.size())) {
        printLine(text);
        return;
    }
    // The base call writes the text raw, so it is quoted first, and adds one separator itself; a
    // span of 3 thus needs two more.
    OutStream::printDirect(quote(text));
    for (int i = 1; i < span; ++i) write(separator);
}

void OutCsvStream::printParagraph(const Paragraph&) {}

void OutCsvStream::printPicture(const Picture&) {}

void OutCsvStream::printUnderlines(char) {}

}  // namespace utils
}  // namespace velk
