// The plain-text report stream. Every expected line is worked out by hand from
// the layout rules: indentation, then each cell justified to its column width
// and followed by the separator (one blank), then the newline.

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/streams/markup_text.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/topic_group_graph_id.h"

using velk::utils::OutStream;

namespace {

std::string blanks(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

struct TextStream {
    std::ostringstream target;
    OutStream out{target};
    std::string take()
    {
        std::string text = target.str();
        target.str("");
        return text;
    }
};

}  // namespace

TEST(OutStreamTest, ColumnsFromSpecAreJustified)
{
    TextStream s;
    s.out.columns("30 10r 15c");
    s.out << "Name" << 42u << "mid" << velk::utils::endl;
    // 30 left, 10 right, 15 centred ((15 - 3) / 2 = 6 blanks before "mid").
    EXPECT_EQ(s.take(),
              "Name" + blanks(26) + " " + blanks(8) + "42" + " " + blanks(6) + "mid" + blanks(6) + " \n");

    // "R" and "c" in any case; an unknown suffix is left; the last token's
    // number alone is left too.
    s.out.columns("4R 5C 3x 2");
    s.out << "a"
          << "b"
          << "c"
          << "d";
    velk::utils::endl(s.out);
    EXPECT_EQ(s.take(), "   a   b   c   d  \n");
}

TEST(OutStreamTest, SpecExampleWithIndentation)
{
    TextStream s;
    s.out.columns("12 8r");
    s.out.setIndent(1);
    s.out << "Agents" << 42ul << velk::utils::endl;
    EXPECT_EQ(s.take(), "   Agents" + blanks(6) + " " + blanks(6) + "42 \n");
}

TEST(OutStreamTest, DefaultColumnAndUnlaidValues)
{
    TextStream s;
    // No columns: every value is a 10-wide left cell; a longer text is
    // written whole.
    s.out << "A long heading";
    EXPECT_EQ(s.take(), "A long heading ");
    s.out.endOfLine();
    s.take();

    // Values past the defined columns use the default column.
    s.out.columns("3");
    s.out << "a"
          << "b";
    EXPECT_EQ(s.take(), "a   b" + blanks(9) + " ");
    s.out.endOfLine();
    s.take();

    // Column layout off: values unchanged, each followed by the separator.
    s.out.useColumns = false;
    s.out << "abc"
          << "d";
    EXPECT_EQ(s.take(), "abc d ");
}

TEST(OutStreamTest, JustifyText)
{
    TextStream s;
    EXPECT_EQ(s.out.justifyText(OutStream::JUSTIFY_CENTER, 8, "abc"), "  abc   ");
    EXPECT_EQ(s.out.justifyText(OutStream::JUSTIFY_RIGHT, 5, "abc"), "  abc");
    EXPECT_EQ(s.out.justifyText(OutStream::JUSTIFY_LEFT, 3, "abc"), "abc");
    EXPECT_EQ(s.out.justifyText(static_cast<OutStream::EJustify>(7), 3, "abc"), "   ");
    // A text longer than its width comes back whole, whatever the
    // justification; so does any text for a width of zero or below.
    EXPECT_EQ(s.out.justifyText(OutStream::JUSTIFY_RIGHT, 2, "abc"), "abc");
    EXPECT_EQ(s.out.justifyText(OutStream::JUSTIFY_CENTER, 2, "abc"), "abc");
    EXPECT_EQ(s.out.justifyText(OutStream::JUSTIFY_LEFT, -4, "abc"), "abc");
    EXPECT_EQ(s.out.justifyText(OutStream::JUSTIFY_LEFT, 0, ""), "");
    EXPECT_EQ(s.out.justifyText(OutStream::JUSTIFY_LEFT, 2, "h\xC3\xA9llo"), "h\xC3\xA9llo");
}

// A cell longer than its column is printed whole and pushes the rest of its
// row right by its overflow; rows whose cells fit keep their layout.
TEST(OutStreamTest, LongCellsPushTheirRowRight)
{
    const struct {
        const char* spec;
        std::vector<std::string> cells;
        std::string line;
    } cases[] = {
        {"10 5r", {"Observations", "12"}, "Observations    12 \n"},
        {"10 5r", {"Observatio", "12"}, "Observatio    12 \n"},
        {"10 5r", {"Obs", "12"}, "Obs           12 \n"},
        {"20 10r", {"Entropy of agents across knowledge", "0.5"}, "Entropy of agents across knowledge        0.5 \n"},
        {"5c 4", {"Proportion", "x"}, "Proportion x    \n"},
        {"5c 4", {"abc", "x"}, " abc  x    \n"},
        // Past the defined columns the default column (10) applies alike.
        {"3", {"a", "Number of hidden links"}, "a   Number of hidden links \n"},
    };
    for (const auto& c : cases) {
        TextStream s;
        s.out.columns(c.spec);
        for (const std::string& cell : c.cells) s.out << cell;
        s.out.endOfLine();
        EXPECT_EQ(s.take(), c.line) << c.spec;
    }

    // A span is never cut either; a title cell is a cell like any other.
    TextStream s;
    s.out.columns("5 5");
    s.out.printSpan(2, "There are no decision nodes.", OutStream::JUSTIFY_CENTER);
    s.out.endOfLine();
    s.out.columns("25");
    s.out.printTitle(OutStream::Title("There are no decision nodes.", 1));
    s.out.endOfLine();
    EXPECT_EQ(s.take(), "There are no decision nodes. \nThere are no decision nodes. \n");
}

// Markup the system built shows as its text: no tags, references replaced.
TEST(OutStreamTest, MarkupShowsAsText)
{
    const struct {
        const char* markup;
        const char* text;
    } cases[] = {
        {"the row is colored <span style='color:red'>red</span>.", "the row is colored red."},
        {"in <b><i>bold italics</i></b>", "in bold italics"},
        {"Proportion &ge; Observed", "Proportion \xE2\x89\xA5 Observed"},
        {"Proportion &le; Observed", "Proportion \xE2\x89\xA4 Observed"},
        {"a &amp; b &lt;c&gt; &quot;d&quot; &#39;e&#39; &#x41;", "a & b <c> \"d\" 'e' A"},
        // What is not a tag or a known reference stays as it is.
        {"AT&T; 3 < 4 &unknown; &", "AT&T; 3 < 4 &unknown; &"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(velk::utils::markupText(c.markup), c.text) << c.markup;

    // In a column it is a cell like any value.
    TextStream s;
    s.out.columns("4 4");
    s.out.printMarkup("<b>x</b>");
    s.out << "y";
    s.out.endOfLine();
    EXPECT_EQ(s.take(), "x    y    \n");
}

// A link is a line of its own outside tables and one cell of its row inside
// one.
TEST(OutStreamTest, ReferencesInRowsStayInTheRow)
{
    TextStream s;
    s.out.printReference(OutStream::Reference("Return", "x.txt", true));
    EXPECT_EQ(s.take(), "Return \n");
    s.out.columns("3 8 4");
    s.out << 1;
    s.out.printReference(OutStream::Reference("alice", "a.txt", true));
    s.out << "25%";
    s.out.endOfLine();
    EXPECT_EQ(s.take(), "1   alice    25%  \n");
}

TEST(OutStreamTest, SpansAndTitles)
{
    TextStream s;
    s.out.columns("30 10r 15c");
    // Span of two columns: 30 + 10 + one separator = 41 wide, centred
    // ((41 - 6) / 2 = 17 blanks before, 18 after).
    s.out.printTitle(OutStream::Title("Totals", 2));
    s.out << "x" << velk::utils::endl;
    EXPECT_EQ(s.take(), blanks(17) + "Totals" + blanks(18) + " " + blanks(7) + "x" + blanks(7) + " \n");

    // A span that does not fit is written unjustified and ends the line.
    s.out.columns("5 5 5");
    s.out << "a";
    s.out.printSpan(3, "Big", OutStream::JUSTIFY_CENTER);
    EXPECT_EQ(s.take(), "a     Big \n");

    // A title of span 1 with columns is one cell and leaves the line open.
    s.out.columns("4");
    s.out.printTitle(OutStream::Title("T"));
    EXPECT_EQ(s.take(), "T    ");
    s.out.endOfLine();
    s.take();

    // Without columns a title is a line of its own; so is a document title.
    s.out.clearColumns();
    s.out.printTitle(OutStream::Title("T"));
    s.out.printDocumentTitle(OutStream::DocumentTitle("Doc"));
    EXPECT_EQ(s.take(), "T \nDoc \n");

    // Started columns without definitions: a title is a default-column cell.
    s.out.startColumns();
    s.out.printTitle(OutStream::Title("T"));
    EXPECT_EQ(s.take(), "T" + blanks(9) + " ");
}

TEST(OutStreamTest, Underlines)
{
    TextStream s;
    s.out.columns("5 3r");
    s.out.printUnderlines('-');
    EXPECT_EQ(s.take(), "----- --- \n");

    s.out.clearColumns();
    s.out.printUnderlines('-');
    EXPECT_EQ(s.take(), std::string(80, '-') + " \n");

    s.out.setIndent(1);
    s.out.printUnderlines('=');
    EXPECT_EQ(s.take(), "   " + std::string(78, '=') + " \n");

    s.out.startColumns();
    s.out.printUnderlines('-');
    EXPECT_EQ(s.take(), "\n");
}

TEST(OutStreamTest, IndentationLevels)
{
    TextStream s;
    s.out.setIndent(3);
    s.out.decrementIndent(5);
    // Level -2: no indentation; setIndent(2) then moves it by 4.
    s.out.printLine("x");
    s.out.setIndent(2);
    s.out.printLine("y");
    s.out.incrementIndent(1);
    s.out.useColumns = false;
    s.out << "z"
          << "w";
    s.out.endOfLine();
    EXPECT_EQ(s.take(), "x \n      y \n         z w \n");
}

TEST(OutStreamTest, Paragraphs)
{
    TextStream s;
    s.out.printParagraph(OutStream::Paragraph(10, "aaa bbb ccc"));
    EXPECT_EQ(s.take(), "aaa bbb \nccc \n");
    s.out.printParagraph(OutStream::Paragraph(10, ""));
    EXPECT_EQ(s.take(), "");
    // A word longer than the width stands on its own line; nothing is dropped.
    s.out.printParagraph(OutStream::Paragraph(3, "ab abcd e"));
    EXPECT_EQ(s.take(), "ab \nabcd \ne \n");
    // References are their text on a line; anchors and pictures write nothing.
    s.out.printReference(OutStream::Reference("Top", "/r/x.html", true));
    s.out.printAnchor(OutStream::Anchor("top"));
    s.out.printPicture(OutStream::Picture("a.png"));
    EXPECT_EQ(s.take(), "Top \n");
}

TEST(OutStreamTest, PrintDecimal)
{
    struct Case {
        bool isFloat;
        double value;
        const char* text;
    };
    // Fixed notation, precision 3 (the examples of the decimal writer's rules).
    const Case fixed[] = {
        {false, 2.0, "2"},           {false, 1.23456, "1.235"},    {false, 2.5, "2.500"},
        {false, -0.5, "-0.500"},     {false, 0.0001, "1.000e-04"}, {true, 1.999999, "2"},
        {false, 1.9999999, "2.000"}, {true, -1e-7, "0"},           {false, 3e9, "3000000000.000"},
        {false, -0.0, "0"},
    };
    for (const Case& c : fixed) {
        TextStream s;
        s.target.setf(std::ios_base::fixed, std::ios_base::floatfield);
        s.target.precision(3);
        s.out.useColumns = false;
        if (c.isFloat)
            s.out.printDecimal(static_cast<float>(c.value));
        else
            s.out.printDecimal(c.value);
        EXPECT_EQ(s.take(), std::string(c.text) + " ") << c.value;
    }

    TextStream s;
    s.target.setf(std::ios_base::scientific, std::ios_base::floatfield);
    s.target.precision(3);
    s.out.useColumns = false;
    s.out.printDecimal(2.0);
    // operator<< of a decimal goes through the same writer.
    s.out << 0.5f;
    EXPECT_EQ(s.take(), "2.000e+00 5.000e-01 ");
}

namespace {
struct Grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};
}  // namespace

TEST(OutStreamTest, IntIgnoresTargetLocaleOtherValuesFollowIt)
{
    TextStream s;
    s.target.imbue(std::locale(std::locale::classic(), new Grouping));
    s.out.useColumns = false;
    s.out << 1234 << 1234ul << 1234l;
    EXPECT_EQ(s.take(), "1234 1,234 1,234 ");

    s.target.setf(std::ios_base::boolalpha);
    s.out << true << 'c';
    EXPECT_EQ(s.take(), "true c ");
}

TEST(OutStreamTest, IdentifiersAndErrors)
{
    TextStream s;
    s.out.useColumns = false;
    const kvr::GraphID graph(kvr::NodeSetType("agent"), kvr::NodeSetType("agent"), "Friends");
    velk::topic_group::DataGraphId data;
    data.graphId = graph;
    s.out << graph << data << kvr::string_lowercase("MiXed");
    EXPECT_EQ(s.take(), "Friends Friends MiXed ");

    kvr_exception error("inner");
    error += "outer";
    s.out << error;
    EXPECT_EQ(s.take(), "outer\n  inner\n ");
}

TEST(OutStreamTest, AttributesAndStyles)
{
    TextStream s;
    s.out.setAttribute("width", 3);
    EXPECT_EQ(s.out.attributes.at("width"), "3");
    s.out.setAttribute("width", std::string("wide"));
    EXPECT_EQ(s.out.attributes.at("width"), "wide");
    s.out.setAttribute("rows", 18446744073709551615ul);
    EXPECT_EQ(s.out.attributes.at("rows"), "18446744073709551615");
    s.out.clearAttribute("width");
    s.out.clearAttribute("missing");
    EXPECT_EQ(s.out.attributes.count("width"), 0u);
    s.out.styles["color"] = "red";
    s.out.clearStyle("color");
    EXPECT_TRUE(s.out.styles.empty());
    EXPECT_EQ(s.out.getFormat(), kvr::TEXT);
    EXPECT_FALSE(s.out.isCsv());
    EXPECT_FALSE(s.out.isHtml());
}

TEST(OutStreamTest, SetStreamRefusesFailedTarget)
{
    TextStream s;
    std::ostringstream broken;
    broken.setstate(std::ios_base::failbit);
    EXPECT_THROW(s.out.setStream(broken), kvr_exception);
    s.out.printLine("still");
    EXPECT_EQ(s.take(), "still \n");

    std::ostringstream other;
    s.out.setStream(other);
    s.out.printLine("moved");
    EXPECT_EQ(other.str(), "moved \n");
}

TEST(OutStreamTest, FieldWidthLeftOnTargetDoesNotPad)
{
    TextStream s;
    s.target.width(8);
    s.out.useColumns = false;
    s.out << "ab";
    EXPECT_EQ(s.take(), "ab ");
}
