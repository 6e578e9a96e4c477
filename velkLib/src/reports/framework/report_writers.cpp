/*
 * Builds report output from scoped helpers: a constructor starts a section, indent, table, style
 * or child page, and the matching destructor ends it, so the order of scopes in the caller decides
 * the order of output. Child pages are tied to their parent by a link in each direction, with a
 * mutex-guarded set ensuring that the link back is printed once. The remaining functions write the
 * style sheet and text files and copy files or whole folders beside the report.
 */
#include "velk/reports/framework/report_writers.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>

#include "kelvra/file_types.h"
#include "kelvra/io/output_file.h"
#include "kelvra/kvr_exception.h"
#include "velk/reports/framework/report.h"

namespace velk {
namespace reports {

// Names that appear as selectors in kStyleSheet are matched by their text alone, so changing one
// here means changing it there too. An unlisted style gives an empty name.
std::string getCascadingStyleName(CascadingStyle style)
{
    switch (style) {
    case MEASURES_RANKED: return "measures-ranked";
    case MEASURES_CONTEXT: return "measures-context";
    case STRIPED_DOUBLE: return "striped-double";
    case MEASURES_VALUE_CLASSIFICATION: return "measures-value-classification";
    case COMPARE_FIRST: return "compare-first";
    case COMPARE_SECOND: return "compare-second";
    case MULTI_ODD: return "multi-odd";
    case MULTI_EVEN: return "multi-even";
    default: return std::string();
    }
}

// Both limits are exclusive. With centre 10 and spread 2, 12.5 is red and 7.9 is blue, while 12
// and 8 are still green. A NaN fails both comparisons and is green as well.
std::string getValueColor(double value, double centre, double spread)
{
    if (value > centre + spread) return "red";
    if (value < centre - spread) return "blue";
    return "green";
}

// ---------------------------------------------------------------- sections

start_section_or_page::start_section_or_page(const std::string& title, StartType type, utils::OutStream& stream_)
    : stream(stream_)
{
    // Column layout left over from earlier output is dropped first, so that the title is not
    // placed in it.
    stream.clearColumns();
    if (!title.empty()) {
        if (type == PAGE) {
            stream.printDocumentTitle(utils::OutStream::DocumentTitle(title));
            stream.endOfLine();
        } else if (type == SECTION) {
            stream.printTitle(utils::OutStream::Title(title, 1));
            stream.endOfLine();
        }
    }
    // The indent is added even when no title was printed, because the destructor takes one back in
    // every case.
    stream.incrementIndent(1);
}

// Columns are cleared before the indent is undone, so a table still open in the section ends at
// the section's own indent.
start_section_or_page::~start_section_or_page()
{
    stream.clearColumns();
    stream.decrementIndent(1);
}

// Adds no indent, so nothing has to be undone when the object goes out of scope.
start_section_without_indent::start_section_without_indent(const std::string& title, utils::OutStream& stream_)
    : stream(stream_)
{
    stream.clearColumns();
    stream.printTitle(utils::OutStream::Title(title, 1));
    stream.endOfLine();
}

start_indent::start_indent(utils::OutStream& stream_) : stream(stream_) { stream.incrementIndent(1); }

start_indent::~start_indent()
{
    stream.clearColumns();
    stream.decrementIndent(1);
}

title_section::title_section(utils::OutStream& stream_) : stream(stream_)
{
    // The head tags exist for HTML alone. The destructor makes the same test, which keeps the
    // opening and closing tags paired.
    if (stream.isHtml()) stream.printDirect("<thead>");
}

title_section::~title_section()
{
    if (stream.isHtml()) stream.printDirect("</thead>");
}

// ---------------------------------------------------------------- child pages

namespace {

// The child-page streams that already carry their link back: a page carries
// it once, where the report first prints it, else at the page's end. Only
// child pages have a parent, and a page leaves this set when it ends.
std::mutex returnLinksMutex;
// The set is created on first use. It is handed out unguarded, so callers must hold
// returnLinksMutex for as long as they use it. Entries are stream addresses and own nothing.
std::set<const utils::OutStream*>& pagesWithReturnLink()
{
    static std::set<const utils::OutStream*> pages;
    return pages;
}

// True when the page had no link back yet (and now counts as having one).
bool takeReturnLink(const utils::OutStream& stream)
{
    const std::lock_guard<std::mutex> lock(returnLinksMutex);
    // The insertion tests and marks in one step under the lock, so two callers cannot both be told
    // to print the link.
    return pagesWithReturnLink().insert(&stream).second;
}

// Addresses can be reused: an entry left behind by a destroyed stream would make a new page at the
// same address look as if it already had its link.
void forgetReturnLink(const utils::OutStream& stream)
{
    const std::lock_guard<std::mutex> lock(returnLinksMutex);
    pagesWithReturnLink().erase(&stream);
}

}  // namespace

child_page::child_page(CReport& report_, const IStreamManager::StreamId& id, utils::OutStream& parent)
    : report(report_), parentStream(parent), pageStream(report_.allocateStream(id)), pageStreamId(id)
{
    // Must be set before the page can print its link back, as printReferenceToParent does nothing
    // for a stream without a parent. The parent stream has to outlive this page.
    pageStream->parent = &parentStream;
    forgetReturnLink(*pageStream);
}

// The id is made in the parent's format, so an HTML parent gets an HTML child.
child_page::child_page(CReport& report_, const std::string& name, utils::OutStream& parent)
    : child_page(report_, report_.getStreamId(parent.getFormat(), name), parent)
{
}

child_page::child_page(CReport& report_, const std::string& text, const std::string& name, utils::OutStream& parent)
    : child_page(report_, name, parent)
{
    // The delegated constructor has already set the page id, which the link in the parent needs.
    printReferenceInParent(text);
}

child_page::~child_page()
{
    try {
        printReferenceToParent(report, *pageStream);
        pageStream->close();
    } catch (...) {
        // A destructor must not throw; the stream manager records failed writes.
    }
    // Has to follow printReferenceToParent, which would otherwise find no mark and could print a
    // second link. Outside the try block it also runs when closing the page throws.
    forgetReturnLink(*pageStream);
}

void child_page::printReferenceInParent(const std::string& text)
{
    parentStream.printReference(utils::OutStream::Reference(text, pageStreamId.name, true));
}

void printReferenceToParent(CReport& report, utils::OutStream& stream)
{
    // The parent test comes first, so a stream without a parent is never entered in the set. A
    // second call for the same page returns here, which lets a report place the link early and
    // leave the destructor nothing to add.
    if (stream.parent == nullptr || !takeReturnLink(stream)) return;
    stream.clearColumns();
    const IStreamManager::StreamId id = report.getStreamId(stream.parent->getFormat(), "");
    stream.printReference(utils::OutStream::Reference("Return to previous page", id.name, true));
    stream.endOfLine();
}

// ---------------------------------------------------------------- styles

Style::Style(utils::OutStream& stream_, const std::string& name_, const std::string& value)
    : name(name_), stream(stream_)
{
    stream.styles[name] = value;
}

// The style is cleared by name, not set back to an earlier value, so two objects for the same name
// should not be nested on one stream.
Style::~Style() { stream.clearStyle(name); }

TagAttribute::TagAttribute(utils::OutStream& stream_, const std::string& name_, const std::string& value)
    : name(name_), stream(stream_)
{
    stream.setAttribute(name, value);
}

TagAttribute::~TagAttribute() { stream.clearAttribute(name); }

borderless_table::borderless_table(const std::string& columns, utils::OutStream& stream_)
    : style(stream_, "border", "0px"), stream(stream_)
{
    // The border style is already set by the member initialiser at this point, so it is in force
    // when the columns are set up.
    stream.columns(columns);
}

// The body runs before the members are destroyed, so the columns end while the border style still
// applies.
borderless_table::~borderless_table() { stream.clearColumns(); }

// ---------------------------------------------------------------- tables

Table::Table(utils::OutStream& stream_, const std::string& columns, CascadingStyle style) : stream(stream_)
{
    {
        // The inner block limits the class to startColumns. It is gone before addColumns runs, so
        // it marks the table and not its columns.
        StyleClass styleClass(stream, style);
        stream.startColumns();
    }
    stream.addColumns(columns);
}

void Table::printTitles(const std::vector<std::string>& titles)
{
    // Destroyed after endOfLine, so the whole title row lies inside the table head.
    title_section header(stream);
    for (const std::string& title : titles) stream.printTitle(utils::OutStream::Title(title, 1));
    stream.endOfLine();
}

// Here the class stays in force while the columns are added, which suits selectors such as
// col.compare-first that style columns.
void addColumns(utils::OutStream& stream, const std::string& columns, CascadingStyle style)
{
    StyleClass styleClass(stream, style);
    stream.addColumns(columns);
}

MaybeEmptyTable::MaybeEmptyTable(utils::OutStream& stream_, const std::string& emptyText_)
    : stream(stream_), emptyText(emptyText_)
{
}

// If create() never ran, the empty text, when there is one, takes the table's place.
MaybeEmptyTable::~MaybeEmptyTable()
{
    try {
        stream.clearColumns();
        if (!created && !emptyText.empty()) {
            stream.printParagraph(utils::OutStream::Paragraph(80, emptyText));
            stream.endOfLine();
        }
    } catch (...) {
        // Nothing escapes a destructor.
    }
}

// Columns and titles grow together, so they match by position. Columns have to be added before
// create(), which prints the two lists once.
void MaybeEmptyTable::addColumn(int width, const std::string& title)
{
    columns.emplace_back("", width);
    titles.push_back(title);
}

// Can be called before each row: the first call prints the columns and titles, and later ones
// return at once. A table without rows therefore leaves no bare header.
void MaybeEmptyTable::create()
{
    if (created) return;
    stream.clearColumns();
    for (const utils::OutStream::Column& column : columns) stream.addColumn(column);
    for (const std::string& title : titles) stream.printTitle(utils::OutStream::Title(title, 1));
    stream.endOfLine();
    created = true;
}

// ---------------------------------------------------------------- CSV

auto_csv_stream::auto_csv_stream(CReport& report, const std::string& name) : utils::OutCsvStream(std::cout)
{
    // The base class needs a stream before this one exists, so it starts on std::cout and is
    // switched over by setStream.
    autoStream = std::make_unique<AutoStream>(report.getStreamManager(), kvr::CSV, name);
    setStream(*autoStream->stream);
}

auto_csv_stream::~auto_csv_stream() { autoStream.reset(); }

// ---------------------------------------------------------------- files

namespace {

// In the striped style 4n-3 selects rows 1, 5, 9 and 4n-4 selects rows 4, 8, 12. Row 1 is thus
// shaded alone, followed by the pairs 4-5 and 8-9.
const char* const kStyleSheet[] = {
    "img { width:100%; }",
    "table { width:100%; border: 1px solid darkgrey; padding: 3px;\tborder-collapse: collapse; }",
    "td { border: 1px solid darkgrey; padding: 5px; text-align:left; }",
    "th { border: 1px solid darkgrey; padding: 5px; text-align:left; background-color:lightgrey }",
    "table.measures-ranked { border:0; }",
    "table.measures-context { width:auto; border:0; }",
    ".measures-context td { border:0; }",
    ".measures-context td:nth-child(odd) { font-weight:bold; }",
    "table.striped-double tr:nth-child(4n-3) { background: #EEECE1; }",
    "table.striped-double tr:nth-child(4n-4) { background: #EEECE1; }",
    "col.compare-first { background-color:#DCE6F1; }",
    "col.compare-second { background-color:#F2DCDB; }",
    "col.multi-odd { }",
    "col.multi-even { background-color:#EEECE1; }",
    ".chart { width:auto; height:auto; }",
    ".chart td{ border:none; }",
    ".chart table{ border:none; }",
    ".chart-title{ font-size:16pt; text-align:center; }",
    ".chart-x-axis-title { text-align:center; color:gray; }",
    ".chart-y-axis-title { writing-mode:sideways-lr; color:grey; }",
    ".chart-canvas { }",
    ".chart-legend { text-align:center; }",
    ".chart-legend li span { display:inline-block; width: 12px; height: 12px; margin-right:5px; }",
    ".chart-legend li { display: inline; padding: 10px; }",
};

}  // namespace

void writeCascadingStyleSheet(const std::string& path)
{
    kvr::io::writeWholeFile(path, [](std::ostream& out) {
        for (const char* line : kStyleSheet) out << line << '\n';
    });
}

void writeTextFile(const std::string& path, const std::string& text)
{
    kvr::io::writeWholeFile(path, [&](std::ostream& out) { out << text; });
}

// The folder is put directly before the file name, so it must be empty or end with a separator. An
// empty source is accepted and copies nothing.
void copyFile(const std::string& source, const std::string& folder)
{
    if (source.empty()) return;
    kvr::stream::pointer<std::ifstream> in(source, std::ios_base::in | std::ios_base::binary);
    const std::string target = folder + kvr::filename::getFilenamePlusExtension(source);
    std::error_code error;
    // A file is not copied onto itself, as it would be written while being read. If the comparison
    // fails with an error, the files count as different and the copy goes ahead.
    if (std::filesystem::exists(target, error) && std::filesystem::equivalent(source, target, error)) return;
    kvr::io::writeWholeFile(target, [&](std::ostream& out) {
        // Inserting an empty buffer sets the fail bit of the output stream, so an empty source
        // would look like a failed write without this test.
        if (in->peek() != std::ifstream::traits_type::eof()) out << in->rdbuf();
    });
    // Separates a read error in the source from a normal end of file.
    if (in->bad()) throw kvr_exception("Could not open the file: " + source);
}

// Recreates the content of source below folder. With source "a/src", the entry "a/src/img/x.png"
// has the relative path "img/x.png" and is copied to "img" under folder.
void copyTree(const std::string& source, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(source, error)) throw kvr_exception("Could not open the file: " + source);
    fs::recursive_directory_iterator entry(source, error);
    if (error) throw kvr_exception("Could not open the file: " + source);
    for (; entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const fs::path relative = entry->path().lexically_relative(source);
        const fs::path target = fs::path(folder) / relative;
        // The iterator visits a directory before its content, so the target directory exists by
        // the time its files are copied.
        if (entry->is_directory(error)) {
            fs::create_directories(target, error);
            if (error) throw kvr_exception("Could not write the file: " + target.string());
        } else if (entry->is_regular_file(error)) {
            const fs::path targetFolder = target.parent_path();
            // copyFile expects the trailing separator. An empty parent path stays empty, since a
            // lone "/" would send the file to the root directory.
            copyFile(entry->path().string(), targetFolder.empty() ? std::string() : targetFolder.string() + "/");
        }
    }
    // A failed increment also ends the loop, so this check keeps an interrupted walk from passing
    // as a finished copy.
    if (error) throw kvr_exception("Could not open the file: " + source);
}

}  // namespace reports
}  // namespace velk
