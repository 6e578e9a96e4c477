#pragma once
// The report output stream: lays values out in fixed-width columns on top of
// any character output stream (not owned). It is also the plain-text writer;
// the CSV and HTML report streams derive from it, so one piece of report code
// produces all three formats.

#include <cstdint>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/file_types.h"

class kvr_exception;

namespace velk {
namespace topic_group {
struct DataGraphId;
}
namespace qap {
struct Extractor;
struct NetworkIdentifier;
}  // namespace qap

namespace utils {

class OutStream {
public:
    enum EJustify : std::int32_t { JUSTIFY_LEFT = 0, JUSTIFY_CENTER = 1, JUSTIFY_RIGHT = 2 };

    struct Column {
        Column(const std::string& name = "", int width = 10, EJustify justify = JUSTIFY_LEFT)
            : name(name), width(width), justify(justify)
        {
        }
        std::string name;
        int width;
        EJustify justify;
    };

    struct Title {
        Title(const std::string& text, int span = 1) : text(text), span(span) {}
        std::string text;
        int span;  // columns covered; 1 = one cell
    };

    struct DocumentTitle {
        explicit DocumentTitle(const std::string& text) : text(text) {}
        std::string text;
    };

    struct Paragraph {
        Paragraph(int width, const std::string& text) : width(width), text(text) {}
        int width;  // maximum line length
        std::string text;
    };

    struct Picture {
        Picture(const std::string& fileName) : fileName(fileName) {}
        std::string fileName;
    };

    struct Reference {
        Reference(const std::string& text, const std::string& target, bool fileNameOnly)
            : text(text), target(target), fileNameOnly(fileNameOnly)
        {
        }
        std::string text;
        std::string target;
        bool fileNameOnly;  // link to the target's bare file name
    };

    struct Anchor {
        explicit Anchor(const std::string& name) : name(name) {}
        std::string text;
        std::string name;
    };

    explicit OutStream(std::ostream& stream);
    virtual ~OutStream() = default;

    OutStream(const OutStream&) = delete;
    OutStream& operator=(const OutStream&) = delete;

    // Throws the state check's error for a failed stream and keeps the old target.
    void setStream(std::ostream& stream);

    virtual void open();
    // Flushes the target.
    virtual void close();

    // Columns from a spec such as "30 10r 15c": one column per blank-separated
    // token, its width the leading number, "r" right, "c" centred, else left.
    void columns(const std::string& spec);
    void addColumns(const std::string& spec);
    virtual void startColumns();
    virtual void clearColumns();
    virtual void addColumn(const Column& column);

    virtual void setIndent(int level);
    virtual void incrementIndent(int n);
    virtual void decrementIndent(int n);

    virtual bool isCsv() const;
    virtual bool isHtml() const;
    virtual kvr::EFileType getFormat() const;

    // One cell (or the text unchanged when `useColumns` is false).
    virtual OutStream& print(const std::string& text);
    virtual void printIndents();
    virtual void printDocumentTitle(const DocumentTitle& documentTitle);
    virtual void printTitle(const Title& title);
    virtual void printParagraph(const Paragraph& paragraph);
    virtual void printPicture(const Picture& picture);
    virtual void printReference(const Reference& reference);
    virtual void printAnchor(const Anchor& anchor);
    virtual void printLine(const std::string& text);
    virtual void printSpan(int span, const std::string& text, EJustify justify);
    virtual void printColumn(const std::string& text);
    virtual void printDirect(const std::string& text);
    virtual void printUnderlines(char character);
    virtual void changeIndent(int delta);
    virtual OutStream& endOfLine();
    // A finished markup fragment that the system built itself (a chart, a
    // legend, a preformatted block), placed as `print` places a value. The
    // HTML stream writes it unescaped, so callers escape any data they put
    // inside it; text and CSV streams print its words without the tags.
    virtual OutStream& printMarkup(const std::string& markup);

    // The text padded to `width`; a longer text is given whole, never cut.
    std::string justifyText(EJustify justify, int width, const std::string& text) const;

    template <class T>
    void setAttribute(const std::string& name, const T& value);
    void clearAttribute(const std::string& name);
    void clearStyle(const std::string& name);

    // Gives `out` the target's format flags, precision (not its width) and locale.
    void formatStringStream(std::ostringstream& out) const;

    // Values: formatted with the target's flags and locale, then printed.
    template <class T>
    OutStream& operator<<(const T& value)
    {
        std::ostringstream& text = formatter();
        text << value;
        return print(text.str());
    }
    // Plain decimal digits whatever the target's flags and locale.
    OutStream& operator<<(const int& value);
    OutStream& operator<<(const char* text);
    OutStream& operator<<(const std::string& text);
    OutStream& operator<<(const float& value) { return printDecimal(value); }
    OutStream& operator<<(const double& value) { return printDecimal(value); }
    // The exception's message stack, as dumpStack writes it.
    OutStream& operator<<(const kvr_exception& error);
    // Written as its graph id.
    OutStream& operator<<(const velk::topic_group::DataGraphId& id);
    // QAP records, each as one cell of its own text output (defined with the
    // records in the analysis library).
    OutStream& operator<<(const velk::qap::Extractor& extractor);
    OutStream& operator<<(const velk::qap::NetworkIdentifier& network);
    // `stream << velk::utils::endl`.
    OutStream& operator<<(OutStream& (*manipulator)(OutStream&)) { return manipulator(*this); }

    // Whole numbers without decimals; in fixed notation a non-zero value too
    // small to show is written in scientific notation. Instances: float, double.
    template <class T>
    OutStream& printDecimal(T value);
    // The text printDecimal prints for the value, under the target's
    // present flags and locale.
    template <class T>
    std::string decimalText(T value);

    // The page this stream's page is a child of (not owned); set by the report framework.
    OutStream* parent = nullptr;
    // When false, `print` writes values unchanged instead of into columns.
    bool useColumns = true;
    std::string styleSheet = "velk_report_styles.css";
    std::map<std::string, std::string> styles;
    std::map<std::string, std::string> attributes;
    // The column of every cell past the last defined column.
    Column defaultColumn{"", 10, JUSTIFY_LEFT};

protected:
    // Writes raw bytes to the target, ignoring any field width left on it.
    void write(const std::string& text)
    {
        outStream->write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    void write(const char* text, std::size_t size)
    {
        outStream->write(text, static_cast<std::streamsize>(size));
    }
    const Column& currentColumn() const;
    // An empty string stream prepared as formatStringStream does; reused from
    // value to value, since making and imbuing a fresh one costs more than
    // the value's output itself.
    std::ostringstream& formatter();

    std::ostream* outStream;
    std::vector<Column> columnList;
    bool columnsStarted = false;
    int columnIndex = 0;
    int indentLevel = 0;
    int indentWidth = 2;
    std::string separator = " ";

private:
    std::ostringstream formatter_;
};

// Raises a stream's nesting depth by one for a block and restores it however
// the block is left.
class IndentGuard {
public:
    explicit IndentGuard(OutStream& stream) : stream_(stream) { stream_.incrementIndent(1); }
    ~IndentGuard() { stream_.decrementIndent(1); }
    IndentGuard(const IndentGuard&) = delete;
    IndentGuard& operator=(const IndentGuard&) = delete;

private:
    OutStream& stream_;
};

class OutHtmlStream;

// Ends the current line (the table row in HTML).
OutStream& endl(OutStream& stream);
OutStream& endl(OutHtmlStream& stream);

}  // namespace utils
}  // namespace velk
