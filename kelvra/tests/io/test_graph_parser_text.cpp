// The delimited-text matrix reader (and the writer's label quoting), the
// graph's text and CSV load and save. Expected values are hand-worked from
// the format's rules unless a test says otherwise; the CSV matrix check
// reads the same file with numpy.loadtxt at test time.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "format_test_support.h"
#include "kelvra/io/graph_parser_text.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/notices.h"

using namespace format_tests;

namespace {

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DenseFloat = CDenseGraphT<float, float>;
using UnionEdgeData = kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

std::string join(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? "|" : "") + items[i];
    return text;
}

// "r,c=v;..." over the stored entries, row by row.
std::string cellsOf(const SparseFloat& g)
{
    std::ostringstream out;
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it)
            out << r << "," << it.alter() << "=" << it.value() << ";";
    return out.str();
}

// A read of "n.csv" under the two-mode and node-set settings: its labels,
// cells, console lines and error.
struct LabelledCase {
    const char* name;
    const char* input;
    bool twoMode;
    bool columnsByRowLabels;
    const char* rowLabels;
    const char* columnLabels;
    const char* cells;
    std::vector<std::string> notices;
    const char* error = "";
};

void checkLabelledReads(const std::vector<LabelledCase>& cases)
{
    for (const LabelledCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> notices;
        const kvr::NoticeRoute route([&](const std::string& line) { notices.push_back(line); });
        CGraphParserCSV<SparseFloat> parser;
        parser.twoMode = c.twoMode;
        parser.columnsByRowLabels = c.columnsByRowLabels;
        SparseFloat g;
        std::istringstream in(c.input);
        EXPECT_EQ(errorLinesOf([&] { parser.read(in, g, "n.csv"); }), c.error);
        EXPECT_EQ(join(parser.rowLabels), c.rowLabels);
        EXPECT_EQ(join(parser.columnLabels), c.columnLabels);
        EXPECT_EQ(cellsOf(g), c.cells);
        EXPECT_EQ(notices, c.notices);
    }
}

struct ReadCase {
    const char* name;
    char delimiter;
    const char* input;
    int rows;
    int cols;
    const char* cells;
    const char* rowLabels;
    const char* columnLabels;
    const char* error;
};

}  // namespace

TEST(GraphParserTextRead, CasesOfTheFormat)
{
    const ReadCase cases[] = {
        {"empty cell between", ',', "a,b,c\nr1,1,,2\n", 1, 3, "0,0=1;0,2=2;", "r1", "a|b|c", ""},
        {"data first line", ',', "1,0,2\n0,3,0\n", 2, 3, "0,0=1;0,2=2;1,1=3;", "", "", ""},
        {"empty first cell shifts", ',', "1,2\n,5\n", 2, 2, "0,0=1;0,1=2;1,1=5;", "", "", ""},
        {"unlabelled row among labelled", ',', "x,1,2\n,5\n", 2, 2, "0,0=1;0,1=2;1,1=5;", "x", "",
         "the input\nIncorrect number of row labels."},
        {"blank form, two blanks", ' ', "1  2\n", 1, 3, "0,0=1;0,2=2;", "", "", ""},
        {"blank form, leading blanks", ' ', "1 1 1\n  4\n", 2, 3, "0,0=1;0,1=1;0,2=1;1,2=4;", "", "", ""},
        {"tab is no delimiter", ',', "1\t2,3\n", 1, 1, "0,0=3;", "1\t2", "", ""},
        // A carriage return before the line feed is part of the line end,
        // and one alone ends a line (Excel's "CSV (Macintosh)"); LF CR is
        // one line end.
        {"carriage return, further cell", ',', "1,2\r\n5\r\n", 2, 2, "0,0=1;0,1=2;1,0=5;", "", "", ""},
        {"carriage return, first line label and cell", ',', "x,5\r\n", 1, 1, "0,0=5;", "x", "", ""},
        {"carriage return, single first cell", ',', "5\r\n", 1, 1, "0,0=5;", "", "", ""},
        {"carriage returns alone", ',', ",a,b\ra,0,1\rb,2,0\r", 2, 2, "0,1=1;1,0=2;", "a|b", "a|b", ""},
        {"carriage returns alone, a fault's line", ',', ",a,b\r\ra,0,1\rb,x,0", 1, 2, "0,1=1;", "a|b", "a|b",
         "Encountered a non-numeric value in the input, line 4, column 2: x"},
        {"line feed then carriage return", ',', ",a,b\n\ra,0,1\n\rb,2,0\n\r", 2, 2, "0,1=1;1,0=2;", "a|b", "a|b",
         ""},
        {"blank form, carriage returns alone", ' ', "1 2\r0 3\r", 2, 2, "0,0=1;0,1=2;1,1=3;", "", "", ""},
        {"corner delimiter", ',', ",a,b\nr,1,2\n", 1, 2, "0,0=1;0,1=2;", "r", "a|b", ""},
        {"row label then numbers", ',', "n,2,3\n", 1, 2, "0,0=2;0,1=3;", "n", "", ""},
        {"one label", ',', "a\n", 0, 1, "", "", "a", ""},
        // pandas' index name: the label line has one field more than every
        // labelled row, and its first word names nothing.
        {"corner label", ',', "id,a,b\nx,1,2\ny,3,4\n", 2, 2, "0,0=1;0,1=2;1,0=3;1,1=4;", "x|y", "a|b", ""},
        {"corner label, a row of its width", ',', "id,a,b\nx,1,2\ny,3,4,5\n", 2, 3,
         "0,0=1;0,1=2;1,0=3;1,1=4;1,2=5;", "x|y", "id|a|b", ""},
        {"numeric row label is a cell", ',', "a,b\n123,1\ninf,2\n", 2, 2, "0,0=123;0,1=1;1,0=inf;1,1=2;", "",
         "a|b", ""},
        {"label alone", ',', "a,b\nr1\nr2,1\n", 2, 2, "1,0=1;", "r1|r2", "a|b", ""},
        // A cell is a number only when strtod converts all of it (after
        // surrounding blanks and a trailing carriage return); anything else
        // fails the read at the file's own line and column.
        {"word in a cell fails", ',', "a,b\n3abc,word\n", 0, 2, "", "3abc", "a|b",
         "Encountered a non-numeric value in the input, line 2, column 2: word"},
        {"number with trailing letters fails", ',', "1,2\n1,3abc\n", 1, 2, "0,0=1;0,1=2;", "", "",
         "Encountered a non-numeric value in the input, line 2, column 2: 3abc"},
        {"column counts label and empty cells", ',', "a,b,c\nr,1,,q\n", 0, 3, "", "r", "a|b|c",
         "Encountered a non-numeric value in the input, line 2, column 4: q"},
        {"line counts empty lines", ',', "a,b\n\nr,1,x y\n", 0, 2, "", "r", "a|b",
         "Encountered a non-numeric value in the input, line 3, column 3: x y"},
        {"crlf and blanks dropped in message", ',', "a,b\r\nr,1, x \r\n", 0, 2, "", "r", "a|b",
         "Encountered a non-numeric value in the input, line 2, column 3: x"},
        {"blank form word", ' ', "1 2\n3 x\n", 1, 2, "0,0=1;0,1=2;", "", "",
         "Encountered a non-numeric value in the input, line 2, column 2: x"},
        {"blanks, tabs and carriage return around numbers", ',', "a,b,c\nr, 2 ,\t3\t,1e-5 \r\n", 1, 3,
         "0,0=2;0,1=3;0,2=1e-05;", "r", "a|b|c", ""},
        {"number forms of strtod", ',', "a,b,c,d,e\nr,0.5,-inf,nan,0x10,1E2\n", 1, 5,
         "0,0=0.5;0,1=-inf;0,2=nan;0,3=16;0,4=100;", "r", "a|b|c|d|e", ""},
        {"empty, blank and quoted empty cells are 0", ',', "a,b,c\nr,, ,\"\"\n", 1, 3, "", "r", "a|b|c", ""},
        {"labels only", ',', "a,b,c\n", 0, 3, "", "", "a|b|c", ""},
        // Under a first row as long as the labels; one cell longer, the
        // labels are R's write.table header (RWriteTableHeader below).
        {"excess zero accepted", ',', "a,b,c\n1,2,3\n1,2,3,0\n", 2, 3, "0,0=1;0,1=2;0,2=3;1,0=1;1,1=2;1,2=3;", "",
         "a|b|c", ""},
        {"excess value refused", ',', "a,b,c\n1,2,3\n1,2,3,7\n", 1, 3, "0,0=1;0,1=2;0,2=3;", "", "a|b|c",
         "the input, line 3\nParsed an inconsistent number of columns: row 1 has 4 columns rather than 3"},
        {"quoted label", ',', "\"a,b\",c\n1,2\n", 1, 2, "0,0=1;0,1=2;", "", "a,b|c", ""},
        {"no token at all", ',', "\n,,\n", 0, 0, "", "", "", ""},
        // RFC 4180: a quoted cell holds the line breaks up to its closing
        // quote, as the file has them; one never closed names its line.
        {"unclosed quote", ',', "a,\"b\n", 0, 0, "", "", "", "the input, line 1: a quoted cell opened here is never closed"},
        {"unclosed quote, later line", ',', ",a,b\na,0,1\n\"b,1,0\n\n", 0, 0, "", "", "",
         "the input, line 3: a quoted cell opened here is never closed"},
        {"quoted line breaks", ',', ",\"Line\nBreak\",\"x\r\ny\"\r\n\"Line\nBreak\",0,1\r\n\"x\r\ny\",2,0\r\n", 2, 2,
         "0,1=1;1,0=2;", "Line\nBreak|x\r\ny", "Line\nBreak|x\r\ny", ""},
        {"quoted line break, doubled quote", ',', ",\"a\"\"\n\"\"b\"\n\"a\"\"\n\"\"b\",3\n", 1, 1, "0,0=3;",
         "a\"\n\"b", "a\"\n\"b", ""},
        {"quoted line break, a fault's line", ',', ",\"a\nb\",c\n\"a\nb\",0,x\n", 0, 2, "", "a\nb", "a\nb|c",
         "Encountered a non-numeric value in the input, line 3, column 3: x"},
        {"blank form, unclosed quote", ' ', "a \"b\n", 0, 0, "", "", "", "the input, line 1\nNo closing quotation mark in the line: a \"b"},
        // The empty corner of a labelled matrix, as pandas and R write it:
        // every further line begins with its row label, numbers included.
        {"numbers as labels", ',', ",0,1,2\n0,0,1,0\n1,1,0,1\n2,0,1,0\n", 3, 3, "0,1=1;1,0=1;1,2=1;2,1=1;",
         "0|1|2", "0|1|2", ""},
        {"quoted empty corner", ',', "\"\",\"p\",\"q\"\n\"p\",0,1\n\"q\",2,0\n", 2, 2, "0,1=1;1,0=2;", "p|q",
         "p|q", ""},
        {"quoted empty corner, numbers", ',', "\"\",\"1\",\"2\"\r\n\"1\",0,1\r\n\"2\",2,0\r\n", 2, 2,
         "0,1=1;1,0=2;", "1|2", "1|2", ""},
        {"numbers that look like none", ',', ",1e3,inf,007\n1e3,0,1,0\ninf,0,0,1\n007,1,0,0\n", 3, 3,
         "0,1=1;1,2=1;2,0=1;", "1e3|inf|007", "1e3|inf|007", ""},
        {"apostrophe opens nothing", ',', ",'s-Hertogenbosch,b\n's-Hertogenbosch,0,1\nb,1,0\n", 2, 2,
         "0,1=1;1,0=1;", "'s-Hertogenbosch|b", "'s-Hertogenbosch|b", ""},
        {"empty quoted cell is one cell", ',', "a,b,c\nr,\"\",2,3\n", 1, 3, "0,1=2;0,2=3;", "r", "a|b|c", ""},
        {"labelled row too long", ',', ",a,b\nx,1,2,3\n", 0, 2, "", "x", "a|b",
         "the input, line 2\nParsed an inconsistent number of columns: row 0 has 3 columns rather than 2"},
        {"word after a corner", ',', ",a,b\nx,1,y\n", 0, 2, "", "x", "a|b",
         "Encountered a non-numeric value in the input, line 2, column 3: y"},
        // Unlabelled matrices read as before: repeated numbers, a blank
        // diagonal under labels that are not consecutive, an empty first
        // column, a label line with a row that begins with an empty cell. A
        // numbered sheet (1, 2, ... in the first row and column) is labelled
        // whatever cells are empty.
        {"repeated numbers", ',', ",1,1\n1,,1\n1,1,\n", 3, 3, "0,1=1;0,2=1;1,0=1;1,2=1;2,0=1;2,1=1;", "", "",
         ""},
        {"blank diagonal", ',', ",1\n1,\n", 1, 1, "", "1", "1", ""},
        {"blank diagonal, labels not consecutive", ',', ",1,3\n1,,2\n3,2,\n", 3, 3,
         "0,1=1;0,2=3;1,0=1;1,2=2;2,0=3;2,1=2;", "", "", ""},
        {"empty cell inside", ',', ",1,2\n3,,4\n", 2, 3, "0,1=1;0,2=2;1,0=3;1,2=4;", "", "", ""},
        {"empty first column", ',', ",1,2\n,3,4\n", 2, 3, "0,1=1;0,2=2;1,1=3;1,2=4;", "", "", ""},
        {"gap in numbered labels", ',', ",1,,2\n", 1, 4, "0,1=1;0,3=2;", "", "", ""},
        // Numbers as labels in a file with empty cells (a spreadsheet's blank
        // zeros): distinct whole numbers, the first column repeating the
        // first row, an empty cell off the diagonal.
        {"numeric labels, blank zeros", ',', ",101,102,103\n101,,1,\n102,1,,2\n103,,,\n", 3, 3,
         "0,1=1;1,0=1;1,2=2;", "101|102|103", "101|102|103", ""},
        {"numeric labels, a blank off the diagonal", ',', ",1,2\n1,0,\n2,3,0\n", 2, 2, "1,0=3;", "1|2", "1|2", ""},
        {"numbered sheet, blank diagonal", ',', ",1,2,3\n1,,4,5\n2,4,,6\n3,5,6,\n", 3, 3,
         "0,1=4;0,2=5;1,0=4;1,2=6;2,0=5;2,1=6;", "1|2|3", "1|2|3", ""},
        {"numbered sheet from 0, blank diagonal", ',', ",0,1\n0,,7\n1,7,\n", 2, 2, "0,1=7;1,0=7;", "0|1", "0|1",
         ""},
        {"blank cells, labels not whole", ',', ",1.5,2\n1.5,,1\n2,1,0\n", 3, 3,
         "0,1=1.5;0,2=2;1,0=1.5;1,2=1;2,0=2;2,1=1;", "", "", ""},
        // Not numbers throughout: the file reads unlabelled, and x is a cell.
        {"blank cells, a label that is no number", ',', ",7,x\n7,,\n0,3,4\n", 0, 3, "", "", "",
         "Encountered a non-numeric value in the input, line 1, column 3: x"},
        {"blank cells, first column not the first row", ',', ",1,2\n2,,1\n1,1,\n", 3, 3,
         "0,1=1;0,2=2;1,0=2;1,2=1;2,0=1;2,1=1;", "", "", ""},
        {"blank cells, a repeated row number", ',', ",1,2\n1,,1\n1,1,\n", 3, 3,
         "0,1=1;0,2=2;1,0=1;1,2=1;2,0=1;2,1=1;", "", "", ""},
        {"label line, row without label", ',', ",a,b\nx,1,2\n,3,4\n", 1, 2, "0,0=1;0,1=2;", "x", "a|b",
         "the input, line 3\nParsed an inconsistent number of columns: row 1 has 3 columns rather than 2"},
        // Other separators are refused by name.
        {"semicolons", ',', ";p;q\np;0;1\nq;1;0\n", 0, 0, "", "", "",
         "the input is not comma-separated (its first line holds ';'): a CSV graph is an adjacency matrix "
         "with commas "
         "between cells"},
        {"tabs", ',', "\tp\tq\np\t0\t1\n", 0, 0, "", "", "",
         "the input is not comma-separated (its first line holds a tab): a CSV graph is an adjacency matrix "
         "with "
         "commas between cells"},
        {"blanks between values", ',', "\"a\" \"b\"\n\"a\" 0 1\n", 0, 0, "", "", "",
         "the input is not comma-separated (its first line holds blanks between values): a CSV graph is an "
         "adjacency matrix with commas between cells"},
        {"semicolon inside quotes", ',', "\"a;b\"\n5\n", 1, 1, "0,0=5;", "", "a;b", ""},
        {"blank inside quotes", ',', "\"a b\"\n5\n", 1, 1, "0,0=5;", "", "a b", ""},
        {"blank form keeps both quotes", ' ', "'a b' 1\n", 1, 1, "0,0=1;", "a b", "", ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphParserT<SparseFloat> parser(c.delimiter);
        SparseFloat g;
        std::istringstream in(c.input);
        EXPECT_EQ(errorLinesOf([&] { parser.read(in, g); }), c.error);
        if (std::string(c.error).rfind("No closing", 0) == 0) continue;
        EXPECT_EQ(g.rows(), c.rows);
        EXPECT_EQ(g.cols(), c.cols);
        EXPECT_EQ(cellsOf(g), c.cells);
        EXPECT_EQ(join(parser.rowLabels), c.rowLabels);
        EXPECT_EQ(join(parser.columnLabels), c.columnLabels);
    }
}

// Numbers after an empty corner in a file with blank cells: a two-mode
// file's first column need only be distinct whole numbers, a numbered
// sheet's empty cells may lie on its diagonal alone; numbers read as
// labels so are told once, a file without blank cells (pandas) is not.
// Hand-worked from the rule.
TEST(GraphParserTextRead, NumericLabelsWithBlankCellsAreTold)
{
    struct Case {
        const char* input;
        bool twoMode;
        const char* rowLabels;
        const char* cells;
        std::vector<std::string> notices;
    };
    const std::string told = "n.csv: the first row and column are read as node labels ";
    const Case cases[] = {
        {",101,102,103\n101,,1,\n102,1,,2\n103,,,\n", false, "101|102|103", "0,1=1;1,0=1;1,2=2;",
         {told + "(101, 102, …)"}},
        // Consecutive numbers are a numbered sheet whatever cells are empty;
        // others over a blank diagonal alone are an unlabelled matrix.
        {",7,8\n7,,1\n8,2,\n", false, "7|8", "0,1=1;1,0=2;", {told + "(7, 8)"}},
        {",7,9\n7,,1\n9,2,\n", false, "", "0,1=7;0,2=9;1,0=7;1,2=1;2,0=9;2,1=2;", {}},
        {",7,8\n10,,1\n20,2,0\n30,,\n", true, "10|20|30", "0,1=1;1,0=2;", {told + "(7, 8)"}},
        {",7,8\n10,,1\n10,2,0\n", true, "", "0,1=7;0,2=8;1,0=10;1,2=1;2,0=10;2,1=2;", {}},
        {",0,1\n0,0,1\n1,1,0\n", false, "0|1", "0,1=1;1,0=1;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::vector<std::string> notices;
        const kvr::NoticeRoute route([&](const std::string& line) { notices.push_back(line); });
        CGraphParserCSV<SparseFloat> parser;
        parser.twoMode = c.twoMode;
        SparseFloat g;
        std::istringstream in(c.input);
        parser.read(in, g, "n.csv");
        EXPECT_EQ(join(parser.rowLabels), c.rowLabels);
        EXPECT_EQ(cellsOf(g), c.cells);
        EXPECT_EQ(notices, c.notices);
    }
}

// A first line of a word and numbers (pandas' index name over number
// column labels, or a labelled data row): the numbers are labels where the
// other reading is refused, or, in two modes, when they are numbered 1, 2,
// ... (told); otherwise the first line is a row as before. Hand-worked.
TEST(GraphParserTextRead, WordCornerOverNumberLabels)
{
    const std::vector<LabelledCase> cases = {
        {"number row labels", "node,1,2\n2,0,5\n1,7,0\n", false, false, "2|1", "1|2", "0,1=5;1,0=7;", {}},
        {"number row labels, two-mode", "id,5,9,4\n10,0,1,0\n20,2,0,3\n", true, false, "10|20", "5|9|4",
         "0,1=1;1,0=2;1,2=3;", {}},
        {"one node set, square, labels placed", "node,2,1\n1,0,5\n2,7,0\n", false, true, "1|2", "1|2",
         "0,0=5;1,1=7;", {}},
        {"one node set, word rows read by position", "node,1,2\na,0,5\nb,7,0\n", false, true, "a|b", "1|2",
         "0,1=5;1,0=7;",
         {"n.csv: the column label '1' (column 1) is not the label of row 1 ('a'); the columns are read by "
          "position"}},
        {"one node set, not square", "node,1,2\na,0,5\nb,7,0\nc,1,1\n", false, true, "node|a|b|c", "",
         "0,0=1;0,1=2;1,1=5;2,0=7;3,0=1;3,1=1;", {}},
        {"two-mode, numbered", "person,0,1,2\nann,0,1,0\nbob,3,0,0\n", true, false, "ann|bob", "0|1|2",
         "0,1=1;1,0=3;", {"n.csv: the first row and column are read as node labels (0, 1, …)"}},
        {"two-mode, not consecutive", "x,2,5\ny,3,4\n", true, false, "x|y", "", "0,0=2;0,1=5;1,0=3;1,1=4;",
         {}},
        {"two-mode, one number", "ann,1\nbob,2\n", true, false, "ann|bob", "", "0,0=1;1,0=2;", {}},
        {"word rows, one mode", "x,1,2\ny,3,4\n", false, false, "x|y", "", "0,0=1;0,1=2;1,0=3;1,1=4;", {}},
        // The earlier reading and its refusal.
        {"a row of another width", "node,1,2\n1,0,5\n2,7\n", false, false, "node", "", "0,0=1;0,1=2;", {},
         "n.csv, line 2\nParsed an inconsistent number of columns: row 1 has 3 columns rather than 2"},
    };
    checkLabelledReads(cases);
}

// R's write.table(m, sep = ","): a header without a corner, one cell
// fewer than the rows, which begin with their names (quoted, a quote inside
// one written \" and a backslash as it is; numbers 1, 2, ... for a matrix
// without names, whose columns are V1, V2, ...). Read as R's
// read.table(sep = ",") and pandas' read_csv(index_col=0) read it: the
// first column is the row labels, numbers included; a longer row is refused
// by its own line, a shorter one is a short row; one node set takes the row
// labels, as write.csv's file of the same matrix does. A trailing comma on
// every line, a header with a label twice or an empty one read as before.
// Hand-worked from the rule.
TEST(GraphParserTextRead, RWriteTableHeader)
{
    const std::string byPosition =
        "n.csv: the column label 'V1' (column 1) is not the label of row 1 ('1'); the columns are read by position";
    const std::vector<LabelledCase> cases = {
        {"names", "\"V1\",\"V2\",\"V3\"\n\"1\",0,1,0\n\"2\",0,0,1\n\"3\",1,0,0\n", true, false, "1|2|3", "V1|V2|V3",
         "0,1=1;1,2=1;2,0=1;", {}},
        // Every row ends in 0: the names were cells, the last column lost.
        {"a last column of zeros", "\"V1\",\"V2\",\"V3\"\n\"1\",0,1,0\n\"2\",1,0,0\n\"3\",1,1,0\n", true, false,
         "1|2|3", "V1|V2|V3", "0,1=1;1,0=1;2,0=1;2,1=1;", {}},
        {"numbers", "\"1\",\"2\",\"3\"\n\"1\",0,1,0\n\"2\",0,0,1\n\"3\",1,0,1\n", false, true, "1|2|3", "1|2|3",
         "0,1=1;1,2=1;2,0=1;2,2=1;", {}},
        {"unquoted numbers", "1,2\n1,0,5\n2,7,0\n", true, false, "1|2", "1|2", "0,1=5;1,0=7;", {}},
        // The row labels name the nodes, as R reads the file back and as
        // write.csv's file of the same matrix reads.
        {"one node set, V1 over 1", "\"V1\",\"V2\"\n\"1\",0,1\n\"2\",2,0\n", false, true, "1|2", "V1|V2",
         "0,1=1;1,0=2;", {byPosition}},
        {"write.csv of the same matrix", "\"\",\"V1\",\"V2\"\n\"1\",0,1\n\"2\",2,0\n", false, true, "1|2", "V1|V2",
         "0,1=1;1,0=2;", {byPosition}},
        // R escapes a quote inside a name with a backslash (qmethod
        // "escape"); a name ending in a backslash is written with it before
        // the closing quote.
        {"a name holding a quote", "\"a\",\"Z\\\"q\"\n\"a\",0,1\n\"Z\\\"q\",2,0\n", false, true, "a|Z\"q",
         "a|Z\"q", "0,1=1;1,0=2;", {}},
        {"a quote in a later row's name", "\"x\",\"y\"\n\"a\",0,1\n\"b\\\"c\",2,0\n", true, false, "a|b\"c",
         "x|y", "0,1=1;1,0=2;", {}},
        // Another shape keeps the RFC 4180 reading: the quote after the
        // backslash closes "b\ and the next quote opens a cell never closed
        // (the lines held for the corner's form are not stored).
        {"a corner over a name holding \\\"", "\"\",\"a\",\"b\"\n\"a\",0,1\n\"b\\\"c\",1,0\n", false, true, "", "", "",
         {}, "n.csv, line 3: a quoted cell opened here is never closed"},
        {"a name ending in a backslash", "\"a\\\",\"b\"\n\"a\\\",0,1\n\"b\",2,0\n", false, true, "a\\|b",
         "a\\|b", "0,1=1;1,0=2;", {}},
        {"one node set, names in another order", "\"b\",\"a\"\n\"a\",0,1\n\"b\",2,0\n", false, true, "a|b", "a|b",
         "0,0=1;1,1=2;", {}},
        {"a shorter row", "\"V1\",\"V2\"\n\"1\",0,1\n\"2\",1\n", true, false, "1|2", "V1|V2", "0,1=1;1,0=1;",
         {"n.csv, line 3: the row has 1 cells rather than 2; the missing cells are read as 0"}},
        {"a longer row, its excess 0", "\"V1\",\"V2\"\n\"1\",0,1\n\"2\",1,0\n\"3\",1,0,0\n", true, false, "1|2|3",
         "V1|V2", "0,1=1;1,0=1;", {},
         "n.csv, line 4\nParsed an inconsistent number of columns: row 2 has 3 columns rather than 2"},
        // Read as before.
        {"a trailing comma on every line", "a,b,\n1,2,0,\n", true, false, "", "a|b", "0,0=1;0,1=2;", {}},
        {"a label twice", "a,a\n1,0,0\n", true, false, "", "a|a", "0,0=1;", {}},
        {"an empty label", "a,,b\n1,0,0,0\n", true, false, "", "a|b", "0,0=1;", {}},
        {"a first row of the labels' width", "a,b\n1,0\n1,0,0\n", true, false, "", "a|b", "0,0=1;1,0=1;", {}},
    };
    checkLabelledReads(cases);
}

TEST(GraphParserTextRead, LabelModeOneTakesNumbersAsLabels)
{
    CGraphParserCSV<SparseFloat> parser;
    parser.rowLabelMode = 1;
    parser.columnLabelMode = 1;
    SparseFloat g;
    std::istringstream in(",1,2\n1,0,5\n2,7,0\n");
    parser.read(in, g);
    EXPECT_EQ(join(parser.columnLabels), "1|2");
    EXPECT_EQ(join(parser.rowLabels), "1|2");
    EXPECT_EQ(cellsOf(g), "0,1=5;1,0=7;");

    // Default modes: "n,2,3" is a labelled data line; with column mode 1 a
    // first line led by a label is the column-label line.
    CGraphParserCSV<SparseFloat> columns;
    columns.columnLabelMode = 1;
    std::istringstream second("n,2,3\n");
    columns.read(second, g);
    EXPECT_EQ(join(columns.columnLabels), "n|2|3");
    EXPECT_EQ(g.rows(), 0);
}

TEST(GraphParserTextRead, DenseGraphFillsAndErrorsKeepEarlierRows)
{
    CGraphParserCSV<DenseFloat> parser;
    DenseFloat g;
    std::istringstream in("a,b\n1,0\n0,2.5\n0,0,9\n");
    EXPECT_EQ(
        errorLinesOf([&] { parser.read(in, g); }),
        "the input, line 4\nParsed an inconsistent number of columns: row 2 has 3 columns rather than 2");
    // The two rows read before the error stay in the graph.
    ASSERT_EQ(g.rows(), 2);
    ASSERT_EQ(g.cols(), 2);
    EXPECT_EQ(g(0, 0), 1.0f);
    EXPECT_EQ(g(1, 1), 2.5f);
    EXPECT_FALSE(g.isEdge(0, 1));
}

// One value per instance, read from the tokens "-1,2.9,0,0.5,nan": the
// conversion of each edge type (the attributed edges carry no attributes).
template <class G>
std::vector<double> readRow()
{
    CGraphParserCSV<G> parser;
    G g;
    std::istringstream in("-1,2.9,0,0.5,nan\n");
    parser.read(in, g);
    std::ostringstream text;
    parser.write(text, g);
    std::vector<double> values;
    std::istringstream cells(text.str());
    std::string cell;
    while (std::getline(cells, cell, ',')) values.push_back(std::strtod(cell.c_str(), nullptr));
    return values;
}

TEST(GraphParserTextRead, ValueConversionOfEveryInstance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Expected {
        const char* name;
        std::vector<double> values;
        std::vector<double> (*read)();
    };
    const Expected cases[] = {
        {"sparse float", {-1, 2.9, 0, 0.5, nan}, &readRow<SparseFloat>},
        {"sparse double", {-1, 2.9, 0, 0.5, nan}, &readRow<CSparseGraphT<double, double, SparseMatrixT<double> > >},
        {"sparse unsigned", {4294967295.0, 2, 0, 0, 0},
         &readRow<CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >},
        {"sparse bool", {1, 1, 0, 1, 1}, &readRow<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >},
        {"sparse bool float", {1, 1, 0, 1, 1}, &readRow<CSparseGraphT<bool, float, SparseMatrixT<bool> > >},
        {"sparse bool in float store", {1, 1, 0, 1, 1}, &readRow<CSparseGraphT<bool, float, SparseMatrixT<float> > >},
        {"union records", {-1, 2.9, 0, 0.5, nan},
         &readRow<CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> > >},
        {"attributed int", {-1, 2, 0, 0, 0},
         &readRow<CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > > >},
        {"dense float", {-1, 2.9, 0, 0.5, nan}, &readRow<DenseFloat>},
        {"dense double", {-1, 2.9, 0, 0.5, nan}, &readRow<CDenseGraphT<double, double> >},
        {"dense bool", {1, 1, 0, 1, 1}, &readRow<CDenseGraphT<bool, float> >},
        {"dense unsigned", {4294967295.0, 2, 0, 0, 0}, &readRow<CDenseGraphT<unsigned int, unsigned int> >},
        {"dense attributed float", {-1, 2.9, 0, 0.5, nan},
         &readRow<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> got = c.read();
        ASSERT_EQ(got.size(), c.values.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (std::isnan(c.values[i]))
                EXPECT_TRUE(std::isnan(got[i])) << i;
            else
                EXPECT_NEAR(got[i], c.values[i], 1e-5) << i;
        }
    }
}

TEST(GraphParserTextWrite, LabelsThatNeedQuotesAreQuotedAndReadBack)
{
    SparseFloat g(3, 3);
    g.setEdge(0, 2, 0.5f);
    g.setEdge(2, 1, 1e-05f);
    g.setEdge(1, 1, 123456.0f);
    const std::vector<std::string> rows = {"Smith, J", "'quoted", "1"};
    const std::vector<std::string> columns = {"Ann Lee", "x;y", "\"q\"x\"" + std::string()};
    CGraphParserCSV<SparseFloat> writer;
    writer.rowLabels = rows;
    writer.columnLabels = {"Ann Lee", "x;y", "2"};
    std::ostringstream out;
    writer.write(out, g);
    EXPECT_EQ(out.str(), ",Ann Lee,x;y,2\n\"Smith, J\",0,0,0.5\n\"'quoted\",0,123456,0\n1,0,1e-05,0\n");

    // Read back with label mode 1 (numeric labels stay labels).
    CGraphParserCSV<SparseFloat> reader;
    reader.rowLabelMode = 1;
    reader.columnLabelMode = 1;
    SparseFloat back;
    std::istringstream in(out.str());
    reader.read(in, back);
    EXPECT_EQ(reader.rowLabels, rows);
    EXPECT_EQ(join(reader.columnLabels), "Ann Lee|x;y|2");
    EXPECT_EQ(cellsOf(back), cellsOf(g));

    // The blank form quotes labels with blanks.
    CGraphParserRaw<SparseFloat> raw;
    raw.rowLabels = {"a b", "c", "d"};
    std::ostringstream blank;
    raw.write(blank, g);
    EXPECT_EQ(blank.str().substr(0, 16), "\"a b\" 0 0 0.5\nc ");
    CGraphParserRaw<SparseFloat> rawReader;
    std::istringstream blankIn(blank.str());
    rawReader.read(blankIn, back);
    EXPECT_EQ(join(rawReader.rowLabels), "a b|c|d");
    EXPECT_EQ(cellsOf(back), cellsOf(g));
}

// Labels that are numbers or look like them (as velk writes the node ids
// of a network whose ids are numbers) read back as labels under the
// default label modes, one-mode and two-mode.
TEST(GraphParserTextWrite, NumberLikeLabelsReadBackUnderTheDefaultModes)
{
    SparseFloat g(3, 3);
    g.setEdge(0, 1, 1.0f);
    g.setEdge(1, 2, 2.5f);
    g.setEdge(2, 0, 0.5f);
    const std::vector<std::vector<std::string> > sets = {
        {"0", "1", "2"}, {"1e3", "inf", "007"}, {"nan", "-1", "0x10"}, {"ann", "bob", "cy"}};
    for (const auto& rows : sets) {
        for (const auto& columns : {rows, std::vector<std::string>{"x", "2", "z"}}) {
            SCOPED_TRACE(join(rows) + " / " + join(columns));
            CGraphParserCSV<SparseFloat> writer;
            writer.rowLabels = rows;
            writer.columnLabels = columns;
            std::ostringstream out;
            writer.write(out, g);
            CGraphParserCSV<SparseFloat> reader;
            SparseFloat back;
            std::istringstream in(out.str());
            reader.read(in, back);
            EXPECT_EQ(reader.rowLabels, rows);
            EXPECT_EQ(reader.columnLabels, columns);
            EXPECT_EQ(cellsOf(back), cellsOf(g));
        }
    }
}

// A label that needs quotes and holds double quotes is written the RFC 4180
// way (quoted, inner quotes doubled) and reads back whole, by this reader
// and by Python's csv module.
TEST(GraphParserTextWrite, QuotesInsideQuotedLabelsAreDoubledAndReadBack)
{
    ScratchDir dir;
    const std::string file = dir.file("quotes.csv");
    const std::vector<std::string> rows = {"a,\"b\"", "\"b,c", "'x\"", "\"\""};
    SparseFloat g(4, 1);
    g.setEdge(0, 0, 1.0f);
    g.setEdge(3, 0, 2.0f);
    CGraphParserCSV<SparseFloat> writer;
    writer.rowLabels = rows;
    writer.write(file, g);
    EXPECT_EQ(readFile(file), "\"a,\"\"b\"\"\",1\n\"\"\"b,c\",0\n\"'x\"\"\",0\n\"\"\"\"\"\",2\n");

    CGraphParserCSV<SparseFloat> reader;
    reader.rowLabelMode = 1;
    SparseFloat back;
    std::ifstream in(file);
    reader.read(in, back);
    EXPECT_EQ(reader.rowLabels, rows);
    EXPECT_EQ(cellsOf(back), cellsOf(g));

    const std::string python_rows =
        python(dir, "import csv\nfor row in csv.reader(open('" + file + "', newline='')):\n    print(repr(row[0]))\n");
    EXPECT_EQ(python_rows, "'a,\"b\"'\n'\"b,c'\n'\\'x\"'\n'\"\"'\n");
}

// Labels holding LF, CR LF or CR are written between quotes (RFC 4180) and
// read back whole, by this reader and by Python's csv module.
TEST(GraphParserTextWrite, LineBreaksInLabelsAreQuotedAndReadBack)
{
    ScratchDir dir;
    const std::string file = dir.file("breaks.csv");
    const std::vector<std::string> labels = {"Line\nBreak", "cr\r\nlf", "old\rmac", "plain"};
    SparseFloat g(4, 4);
    g.setEdge(0, 1, 1.0f);
    g.setEdge(2, 3, 2.0f);
    CGraphParserCSV<SparseFloat> writer;
    writer.rowLabels = labels;
    writer.columnLabels = labels;
    writer.write(file, g);
    EXPECT_EQ(readFile(file), ",\"Line\nBreak\",\"cr\r\nlf\",\"old\rmac\",plain\n\"Line\nBreak\",0,1,0,0\n"
                              "\"cr\r\nlf\",0,0,0,0\n\"old\rmac\",0,0,0,2\nplain,0,0,0,0\n");

    CGraphParserCSV<SparseFloat> reader;
    SparseFloat back;
    reader.read(file, back);
    EXPECT_EQ(reader.rowLabels, labels);
    EXPECT_EQ(reader.columnLabels, labels);
    EXPECT_EQ(cellsOf(back), cellsOf(g));
    // A row's line is the one it begins on.
    EXPECT_EQ(reader.rowLines, (std::vector<long long>{5, 7, 9, 11}));

    const std::string python_rows = python(
        dir, "import csv\nfor row in csv.reader(open('" + file + "', newline='')):\n    print(repr(row[0]), len(row))\n");
    EXPECT_EQ(python_rows, "'' 5\n'Line\\nBreak' 5\n'cr\\r\\nlf' 5\n'old\\rmac' 5\n'plain' 5\n");
}

TEST(GraphParserTextWrite, LabelsTheFileCannotCarryAreRefusedBeforeWriting)
{
    ScratchDir dir;
    const std::string file = dir.file("m.csv");
    writeFile(file, "earlier");
    SparseFloat g(2, 1);
    // A CSV cell carries line breaks between quotes; the blank form cannot.
    struct Case {
        char delimiter;
        std::vector<std::string> labels;
        std::string error;
    };
    const std::vector<Case> cases = {
        {',', {"a", ""}, "Cannot write an empty label into a delimited text file."},
        {',', {"a", std::string("zero\0byte", 9)},
         "Cannot write the label zero\\0byte into a delimited text file: it holds a line break or a zero byte."},
        {' ', {"a", "two\nlines"}, "Cannot write the label two\nlines into a delimited text file: it holds a line "
                                   "break or a zero byte."},
        {' ', {"a", "two\rlines"}, "Cannot write the label two\rlines into a delimited text file: it holds a line "
                                   "break or a zero byte."},
    };
    for (const Case& c : cases) {
        CGraphParserT<SparseFloat> writer(c.delimiter);
        writer.rowLabels = c.labels;
        EXPECT_EQ(errorOf([&] { writer.write(file, g); }), c.error);
        EXPECT_EQ(readFile(file), "earlier");
    }
    // A double quote inside a label that needs no quotes is written as is.
    CGraphParserCSV<SparseFloat> writer;
    writer.rowLabels = {"a\"b", "c"};
    writer.write(file, g);
    EXPECT_EQ(readFile(file), "a\"b,0\nc,0\n");
}

// Cells come out exactly as the stream itself formats the value, whatever
// its precision and flags: the writer's own conversion must not move a
// character of a stored file.
TEST(GraphParserTextWrite, CellsAreTheStreamsOwnFormatting)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Nonzero in both types, since a dense graph writes its zero cells as
    // the value of no edge.
    const std::vector<double> values = {0.5,    -7.25,    1e-05,    8.00008e-05, 123456.0, 1234567.0,  0.1,
                                        1.0 / 3, -2.5e-30, 3.4e38,  1.7e308,   1e21,       1e-7,  100.0,
                                        99999.95, 0.000123456789, 16777217.0, 1e-40, inf, -inf, std::nan("")};
    struct Format {
        std::streamsize precision;
        std::ios_base::fmtflags flags;
    };
    const std::vector<Format> formats = {{6, {}}, {0, {}}, {1, {}}, {9, {}}, {17, {}}, {25, {}},
                                         {4, std::ios_base::fixed}, {3, std::ios_base::scientific},
                                         {6, std::ios_base::showpoint}, {6, std::ios_base::uppercase}};
    const auto check = [&](auto graph, auto cast) {
        for (std::size_t i = 0; i < values.size(); ++i) graph.setEdge(static_cast<int>(i), 0, cast(values[i]));
        for (const Format& format : formats) {
            std::ostringstream expected;
            expected.precision(format.precision);
            expected.flags(format.flags);
            for (const double v : values) expected << cast(v) << '\n';
            std::ostringstream out;
            out.precision(format.precision);
            out.flags(format.flags);
            CGraphParserCSV<decltype(graph)> writer;
            writer.write(out, graph);
            EXPECT_EQ(out.str(), expected.str()) << format.precision << " " << format.flags;
        }
    };
    const int n = static_cast<int>(values.size());
    check(DenseFloat(n, 1), [](double v) { return static_cast<float>(v); });
    check(CDenseGraphT<double, double>(n, 1), [](double v) { return v; });
}

TEST(GraphParserTextRead, CsvMatrixMatchesNumpyLoadtxt)
{
    ScratchDir dir;
    const std::string file = dir.file("matrix.csv");
    // numpy writes a random matrix with zeros, then reads it back itself;
    // both listings are compared with what the reader stores.
    const std::string reference = python(dir,
        "import numpy as np\n"
        "rng = np.random.default_rng(7)\n"
        "m = rng.normal(size=(6, 5)) * (rng.random((6, 5)) < 0.6)\n"
        "m[2, :] = 0\n"
        "np.savetxt('" + file + "', m, delimiter=',', fmt='%.7g')\n"
        "a = np.loadtxt('" + file + "', delimiter=',')\n"
        "print(a.shape[0], a.shape[1])\n"
        "for i in range(a.shape[0]):\n"
        "    for j in range(a.shape[1]):\n"
        "        if a[i, j] != 0: print(i, j, repr(float(a[i, j])))\n");
    std::istringstream expected(reference);
    int rows = 0;
    int cols = 0;
    expected >> rows >> cols;

    for (int pass = 0; pass < 2; ++pass) {
        SparseFloat sparse;
        DenseFloat dense;
        sparse.load(file, kvr::CSV);
        dense.load(file, kvr::CSV);
        ASSERT_EQ(sparse.rows(), rows);
        ASSERT_EQ(sparse.cols(), cols);
        ASSERT_EQ(dense.rows(), rows);
        std::istringstream listing(reference);
        listing >> rows >> cols;
        int i = 0;
        int j = 0;
        double v = 0;
        int count = 0;
        while (listing >> i >> j >> v) {
            EXPECT_FLOAT_EQ(sparse.getEdgeValue(i, j), static_cast<float>(v));
            EXPECT_FLOAT_EQ(dense(i, j), static_cast<float>(v));
            ++count;
        }
        EXPECT_EQ(cellsOf(sparse).size() > 0, count > 0);
        int stored = 0;
        for (int r = 0; r < sparse.rows(); ++r) stored += static_cast<int>(sparse.edges.row(r).size());
        EXPECT_EQ(stored, count);
    }
}

TEST(GraphFiles, TextAndCsvSaveAndLoadKeepValues)
{
    ScratchDir dir;
    SparseFloat g(3, 4);
    g.setEdge(0, 3, 0.25f);
    g.setEdge(1, 0, -7.5f);
    g.setEdge(2, 2, 1.5e-05f);
    g.setEdge(2, 1, 654321.0f);
    for (kvr::EFileType type : {kvr::TEXT, kvr::CSV}) {
        const std::string file = dir.file(type == kvr::TEXT ? "g.txt" : "g.csv");
        g.save(file, type);
        SparseFloat back;
        back.load(file, type);
        EXPECT_EQ(back.rows(), 3);
        EXPECT_EQ(back.cols(), 4);
        EXPECT_EQ(cellsOf(back), cellsOf(g));
        DenseFloat dense;
        dense.load(file, type);
        EXPECT_EQ(dense(2, 1), 654321.0f);
        EXPECT_EQ(dense(0, 3), 0.25f);
    }
    SparseFloat missing;
    EXPECT_EQ(errorOf([&] { missing.load(dir.file("none.csv"), kvr::CSV); }),
              "Could not open the file: " + dir.file("none.csv"));
    // A cell that is no number names the file it stands in.
    writeFile(dir.file("word.csv"), "a,b\nr,1,two\n");
    EXPECT_EQ(errorOf([&] { missing.load(dir.file("word.csv"), kvr::CSV); }),
              "Encountered a non-numeric value in " + dir.file("word.csv") + ", line 2, column 3: two");
}
