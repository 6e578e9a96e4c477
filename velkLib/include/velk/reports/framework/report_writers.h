#pragma once
// Scoped writers that reports nest like blocks: the constructor writes the
// opening of a section, page, child page, table header, style or attribute,
// the destructor its closing, so indents, columns and styles stay balanced
// whatever road a report takes. They hold the stream by reference; it must
// outlive them. Also the report style sheet and the file copies beside the
// reports.

#include <memory>
#include <string>
#include <vector>

#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/stream_manager.h"

class CReport;

namespace velk {
namespace reports {

enum CascadingStyle : int {
    NO_STYLE = 0,
    MEASURES_RANKED = 1,
    MEASURES_CONTEXT = 2,
    STRIPED_DOUBLE = 3,
    MEASURES_VALUE_CLASSIFICATION = 4,
    COMPARE_FIRST = 5,
    COMPARE_SECOND = 6,
    MULTI_ODD = 7,
    MULTI_EVEN = 8,
};

// The class name of a style; empty outside 1 to 8.
std::string getCascadingStyleName(CascadingStyle style);

enum StartType : int { SECTION = 0, PAGE = 1 };

// Clears the columns, prints a non-empty title (a document title for a
// page, a one-column title for a section) and raises the indent; the end
// clears the columns and lowers the indent.
class start_section_or_page {
public:
    start_section_or_page(const std::string& title, StartType type, utils::OutStream& stream);
    virtual ~start_section_or_page();
    start_section_or_page(const start_section_or_page&) = delete;
    start_section_or_page& operator=(const start_section_or_page&) = delete;

protected:
    utils::OutStream& stream;
};

class start_section : public start_section_or_page {
public:
    explicit start_section(utils::OutStream& stream) : start_section_or_page("", SECTION, stream) {}
    start_section(const std::string& title, utils::OutStream& stream) : start_section_or_page(title, SECTION, stream)
    {
    }
};

class start_page : public start_section_or_page {
public:
    start_page(const std::string& title, utils::OutStream& stream) : start_section_or_page(title, PAGE, stream) {}
};

// A titled section that keeps the indent.
class start_section_without_indent {
public:
    start_section_without_indent(const std::string& title, utils::OutStream& stream);
    virtual ~start_section_without_indent() = default;

private:
    utils::OutStream& stream;
};

// One indent step for its life; the end also clears the columns.
class start_indent {
public:
    explicit start_indent(utils::OutStream& stream);
    virtual ~start_indent();
    start_indent(const start_indent&) = delete;
    start_indent& operator=(const start_indent&) = delete;

private:
    utils::OutStream& stream;
};

// The header rows of an HTML table ("<thead>" ... "</thead>"); nothing on
// other streams.
class title_section {
public:
    explicit title_section(utils::OutStream& stream);
    virtual ~title_section();
    title_section(const title_section&) = delete;
    title_section& operator=(const title_section&) = delete;

private:
    utils::OutStream& stream;
};

// A page of its own, linked to and from its parent. The report allocates the
// page's stream; the end prints the link back unless the page already carries
// one, closes the page and frees the stream object (the file stays registered
// with the stream manager).
class child_page {
public:
    child_page(CReport& report, const IStreamManager::StreamId& id, utils::OutStream& parent);
    // The page of the parent's format under the report's name and `name`.
    child_page(CReport& report, const std::string& name, utils::OutStream& parent);
    // As above, then a reference with `text` in the parent.
    child_page(CReport& report, const std::string& text, const std::string& name, utils::OutStream& parent);
    virtual ~child_page();
    child_page(const child_page&) = delete;
    child_page& operator=(const child_page&) = delete;

    void printReferenceInParent(const std::string& text);
    utils::OutStream& getStream() { return *pageStream; }

    CReport& report;
    utils::OutStream& parentStream;
    std::unique_ptr<utils::OutStream> pageStream;
    IStreamManager::StreamId pageStreamId;
};

// The link from a child page back to the report's main page of the parent's
// format; nothing on a stream without parent.
void printReferenceToParent(CReport& report, utils::OutStream& stream);

// A style set for its life; the end removes it (an outer value of the same
// name is not restored).
class Style {
public:
    Style(utils::OutStream& stream, const std::string& name, const std::string& value);
    virtual ~Style();
    Style(const Style&) = delete;
    Style& operator=(const Style&) = delete;

private:
    std::string name;
    utils::OutStream& stream;
};

class StyleNoBorder : public Style {
public:
    explicit StyleNoBorder(utils::OutStream& stream) : Style(stream, "border", "0px") {}
};

// A tag attribute set for its life; nesting behaves as for Style.
class TagAttribute {
public:
    TagAttribute(utils::OutStream& stream, const std::string& name, const std::string& value);
    virtual ~TagAttribute();
    TagAttribute(const TagAttribute&) = delete;
    TagAttribute& operator=(const TagAttribute&) = delete;

private:
    std::string name;
    utils::OutStream& stream;
};

class StyleClass : public TagAttribute {
public:
    StyleClass(utils::OutStream& stream, CascadingStyle style)
        : TagAttribute(stream, "class", getCascadingStyleName(style))
    {
    }
};

// The colour of a value against a centre and a spread: "red" above
// centre + spread, "blue" below centre - spread, "green" otherwise (either
// bound included).
std::string getValueColor(double value, double centre, double spread);

// What a value record gives the colour rule. Each record type that rows are
// coloured by provides an overload of colorBounds(const T&) in its own
// namespace (found by argument-dependent lookup).
struct ColorBounds {
    double value = 0;
    double centre = 0;
    double spread = 0;
};

// While it lives and is enabled, everything printed on the stream carries
// the colour of the record's value (the stream style "color").
template <class T>
class color_text_by_value {
public:
    color_text_by_value(const T& value_, utils::OutStream& stream_, bool enabled_)
        : enabled(enabled_), value(value_), stream(stream_)
    {
        initialize();
    }
    virtual ~color_text_by_value()
    {
        if (enabled) stream.clearStyle("color");
    }
    color_text_by_value(const color_text_by_value&) = delete;
    color_text_by_value& operator=(const color_text_by_value&) = delete;

    void initialize()
    {
        if (!enabled) return;
        const ColorBounds bounds = colorBounds(value);
        stream.styles["color"] = getValueColor(bounds.value, bounds.centre, bounds.spread);
    }

private:
    bool enabled;
    const T& value;
    utils::OutStream& stream;
};

// A borderless table with the given columns for its life.
class borderless_table {
public:
    borderless_table(const std::string& columns, utils::OutStream& stream);
    virtual ~borderless_table();

private:
    Style style;
    utils::OutStream& stream;
};

// Starts a table whose table element carries the style class; its columns
// carry none.
class Table {
public:
    Table(utils::OutStream& stream, const std::string& columns, CascadingStyle style);
    // One header row inside the table's header section.
    void printTitles(const std::vector<std::string>& titles);

private:
    utils::OutStream& stream;
};

// Columns that each carry the style class.
void addColumns(utils::OutStream& stream, const std::string& columns, CascadingStyle style);

// A table that is printed only when a row comes: `create` prints the header
// once; a table never created prints its empty text at the end.
class MaybeEmptyTable {
public:
    MaybeEmptyTable(utils::OutStream& stream, const std::string& emptyText);
    virtual ~MaybeEmptyTable();
    MaybeEmptyTable(const MaybeEmptyTable&) = delete;
    MaybeEmptyTable& operator=(const MaybeEmptyTable&) = delete;

    void addColumn(int width, const std::string& title);
    void create();
    bool isCreated() const { return created; }

private:
    utils::OutStream& stream;
    bool created = false;
    std::vector<utils::OutStream::Column> columns;
    std::vector<std::string> titles;
    std::string emptyText;
};

// A CSV stream onto the file the report's stream manager makes for `name`;
// the end hands the file back to the manager, which finishes it.
class auto_csv_stream : public utils::OutCsvStream {
public:
    auto_csv_stream(CReport& report, const std::string& name);
    ~auto_csv_stream() override;

private:
    std::unique_ptr<AutoStream> autoStream;
};

// Writes the report style sheet to `path` (through a temporary file in the
// same folder, renamed into place).
void writeCascadingStyleSheet(const std::string& path);

// Writes `text` to `path` through a temporary file in the same folder,
// renamed into place; "Could not open the file: <path>" when it cannot.
void writeTextFile(const std::string& path, const std::string& text);

// Copies `source` byte for byte into `folder` (which ends with its
// separator) under the source's file name; an empty source copies nothing,
// and a file copied onto itself stays as it is.
void copyFile(const std::string& source, const std::string& folder);

// Copies every file below the folder `source` into `folder` (which ends with
// its separator or is empty), keeping the sub-folders; each file replaces an
// earlier one as copyFile does. A missing source fails with "Could not open
// the file: <source>".
void copyTree(const std::string& source, const std::string& folder);

}  // namespace reports
}  // namespace velk
