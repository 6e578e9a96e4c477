#pragma once
// The report output stream for comma-separated files: every value is one
// field followed by ",", a line end closes the row, indentation levels are
// empty leading fields, and layout elements are dropped. Values are quoted as
// RFC 4180 asks.

#include "kelvra/streams/out_stream.h"

namespace velk {
namespace utils {

class OutCsvStream : public OutStream {
public:
    explicit OutCsvStream(std::ostream& stream);
    ~OutCsvStream() override = default;

    bool isCsv() const override;
    kvr::EFileType getFormat() const override;

    OutStream& print(const std::string& text) override;
    void printIndents() override;
    void printTitle(const Title& title) override;
    void printParagraph(const Paragraph& paragraph) override;
    void printPicture(const Picture& picture) override;
    void printLine(const std::string& text) override;
    void printSpan(int span, const std::string& text, EJustify justify) override;
    void printUnderlines(char character) override;

protected:
    // The field as written: enclosed in double quotes, inner double quotes
    // doubled, when it holds the separator, a double quote, CR or LF.
    std::string quote(const std::string& text) const;
};

}  // namespace utils
}  // namespace velk
