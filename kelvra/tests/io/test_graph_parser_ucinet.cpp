// The UCINET file pair: the writer's bytes against the format's worked
// example, headers of every form built byte by byte, refusal of malformed
// and oversized files, cell conversions and round trips.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "format_test_support.h"
#include "kelvra/io/graph_parser_ucinet.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/notices.h"

using namespace format_tests;

namespace {

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DenseFloat = CDenseGraphT<float, float>;
using SparseUnsigned = CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> >;
using DenseUnsigned = CDenseGraphT<unsigned int, unsigned int>;
using SparseAttributed = CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > >;
using SparseBool = CSparseGraphT<bool, bool, SparseMatrixT<bool> >;
using Ucinet = CGraphParserUcinet<SparseFloat>;

// Little-endian byte strings.
struct Bytes {
    // Raw file content, which may hold NUL bytes, so it is passed on as a std::string and not as a
    // C string. Each appender returns *this, and a chain of calls therefore spells out the fields
    // in file order.
    std::string data;
    // Keeps the low 8 bits of v, so negative values come out in two's complement: -1 gives FF.
    Bytes& u8(int v)
    {
        data.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    // Low byte first: 3 gives 03 00 and -2 gives FE FF. Bits above the sixteenth are dropped by
    // the mask in u8.
    Bytes& i16(int v) { return u8(v).u8(v >> 8); }
    Bytes& f32(float v)
    {
        // The float's bit pattern is copied with memcpy, since reading a float through an integer
        // pointer is undefined behaviour. The shifts below then fix the byte order whatever the
        // host's own order is.
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u8(static_cast<int>(bits)).u8(static_cast<int>(bits >> 8)).u8(static_cast<int>(bits >> 16)).u8(
            static_cast<int>(bits >> 24));
    }
    // Appends the characters alone. Whoever builds a header writes the length before them, which
    // lets the refusal cases declare a length that the text does not have.
    Bytes& text(const std::string& s)
    {
        data += s;
        return *this;
    }
    // The 16 bytes that open a dated header: the length 5 and "DATE:", four 16-bit fields left at
    // zero, then the version. Undated cases leave this call out and start at the cell type.
    Bytes& dated(int version) { return u8(5).text("DATE:").i16(0).i16(0).i16(0).i16(0).i16(version); }
};

std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned char because a plain char may be signed: 0xC8 would then be
    // negative, and c >> 4 would index before the digits.
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The same node set stands on both sides, which makes the graphs read with it one-mode, and the id
// is empty, so a graph's id after reading comes from the file's matrix label or stays empty.
kvr::GraphID agentsByAgents()
{
    return kvr::GraphID(kvr::NodeSetID(kvr::Agent, "agent"), kvr::NodeSetID(kvr::Agent, "agent"), "");
}

}  // namespace

TEST(GraphParserUcinet, WorkedExampleBytes)
{
    ScratchDir dir;
    // Two rows by three columns, unequal on purpose: swapping the two sizes or the cell order
    // would change the expected bytes.
    SparseFloat g(2, 3);
    g.setEdge(1, 2, 2.5f);
    Ucinet().write(dir.file("g"), g);
    // After the 16 dated bytes come 07 for the cell type, 02 00 for two dimensions, 03 00 for the
    // columns, 02 00 for the rows, a zero title length and two zero flags for column and row
    // labels. Columns precede rows, and the total is 26 bytes.
    EXPECT_EQ(hex(readFile(dir.file("g.##h"))),
              "05 44 41 54 45 3A 00 00 00 00 00 00 00 00 02 00 07 02 00 03 00 02 00 00 00 00");
    // Cells run row by row, so edge (1, 2) is cell 1 * 3 + 2 = 5. Five absent edges, written as
    // zero floats of 4 bytes each, make the 20 zero bytes before it.
    EXPECT_EQ(readFile(dir.file("g.##d")), std::string(20, '\0') + Bytes().f32(2.5f).data);

    // No temporary file is left beside the pair.
    EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"g.##d", "g.##h"}));
}

TEST(GraphParserUcinet, FileNameBases)
{
    EXPECT_EQ(Ucinet::filenameBase("net"), "net");
    EXPECT_EQ(Ucinet::filenameBase("net.##h"), "net");
    EXPECT_EQ(Ucinet::filenameBase("net.##H"), "net");
    EXPECT_EQ(Ucinet::filenameBase("net.##d"), "net");
    // One trailing extension is removed per call: ".bak" goes and ".##h" stays.
    EXPECT_EQ(Ucinet::filenameBase("net.##h.bak"), "net.##h");
    // A name whose only dot comes first is kept whole; cutting at that dot would leave an empty
    // base.
    EXPECT_EQ(Ucinet::filenameBase(".##"), ".##");
}

TEST(GraphParserUcinet, HeaderFormsAndLabelEncodings)
{
    ScratchDir dir;
    struct Case {
        const char* name;
        std::string header;
        std::vector<std::string> columns;
        std::vector<std::string> rows;
        int version;
    };
    // Flags of 1 announce labels, columns before rows. The undated form skips the first byte of
    // ten and takes up to 9 characters, so "cd efghij" fills its field with no NUL to end it.
    // Version 1 uses fields of 20 bytes, version 2 a 16-bit length per label. In the cases here a
    // label stops at a NUL ("r\0" gives "r") and keeps trailing spaces.
    const Case cases[] = {
        // Undated: data type first, labels of 1 + 9 bytes.
        {"undated", Bytes().u8(7).i16(2).i16(2).i16(1).u8(0).u8(1).u8(1)
                        .text(std::string("xab\0\0\0\0\0\0\0", 10)).text(std::string("xcd efghij", 10))
                        .text(std::string("xr\0\0\0\0\0\0\0\0", 10)).data,
         {"ab", "cd efghij"}, {"r"}, 0},
        {"version 1", Bytes().dated(1).u8(7).i16(2).i16(1).i16(1).u8(0).u8(1).u8(0)
                          .text("x" + std::string("abc  ") + std::string(14, '\0')).data,
         {"abc  "}, {}, 1},
        {"version 2", Bytes().dated(2).u8(7).i16(2).i16(1).i16(1).u8(3).text("abc").u8(1).u8(1)
                          .i16(4).text("a,b ").i16(2).text(std::string("r\0", 2)).data,
         {"a,b "}, {"r"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("h.##h"), c.header);
        // Cells are 4-byte floats. A case without row labels declares one row, hence the 1 in
        // place of an empty list's size: the undated case needs 4 * 2 * 1 = 8 bytes.
        writeFile(dir.file("h.##d"), std::string(4 * c.columns.size() * (c.rows.empty() ? 1 : c.rows.size()), '\0'));
        Ucinet parser;
        // The data file's name is passed, yet the header is found too: either name of the pair, or
        // the bare base, leads to both files.
        parser.read(dir.file("h.##d"), agentsByAgents());
        EXPECT_EQ(parser.header.version, c.version);
        EXPECT_EQ(parser.header.columnLabels, c.columns);
        EXPECT_EQ(parser.header.rowLabels, c.rows);
        ASSERT_EQ(parser.graphs.size(), 1u);
        EXPECT_EQ(parser.graphs[0].id.id, "");
    }
}

// Labels of older UCINET versions are in the Windows code page: a header
// whose texts are not all UTF-8 has all of them read as windows-1252, and
// says so once; UTF-8 labels stay as they are.
TEST(GraphParserUcinet, LabelsThatAreNotUtf8AreReadAsWindows1252)
{
    ScratchDir dir;
    const std::string base = dir.file("w");
    struct Case {
        std::string first;
        std::string second;
        std::vector<std::string> labels;
        std::vector<std::string> notices;
    };
    // In windows-1252, EB is U+00EB (C3 AB in UTF-8) and 80 is the euro sign (E2 82 AC). The byte
    // 81 has no printable character there, so it becomes the control character U+0081 and earns a
    // second notice naming the label. The second case has a multibyte UTF-8 label, which must not
    // be converted again into four bytes.
    const Case cases[] = {
        {"Zo\xEB", "\x80 \x81", {"Zo\xC3\xAB", "\xE2\x82\xAC \xC2\x81"},
         {base + ".##h is not UTF-8 text: it is read as windows-1252",
          base + ".##h, label 2: the byte 0x81 is the control character U+0081 in windows-1252, a sign that the file "
                 "is in another charset; iconv converts it to UTF-8 (iconv -f <charset> -t UTF-8)"}},
        {"Zo\xC3\xAB", "bob", {"Zo\xC3\xAB", "bob"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The same two labels serve as columns and as rows, so a notice given once per list
        // instead of once per header would show up as a duplicate.
        writeFile(base + ".##h", Bytes().dated(2).u8(1).i16(2).i16(2).i16(2).u8(0).u8(1).u8(1)
                                     .i16(static_cast<int>(c.first.size())).text(c.first)
                                     .i16(static_cast<int>(c.second.size())).text(c.second)
                                     .i16(static_cast<int>(c.first.size())).text(c.first)
                                     .i16(static_cast<int>(c.second.size())).text(c.second).data);
        // The explicit length is needed because the literal begins with a NUL, which would
        // otherwise end it and leave no cells.
        writeFile(base + ".##d", std::string("\0\1\1\0", 4));
        std::vector<std::string> notices;
        // The route is in place before the read so that lines told during it reach the vector; a
        // fresh vector per case keeps one case's notices out of the next.
        const kvr::NoticeRoute route([&](const std::string& line) { notices.push_back(line); });
        Ucinet parser;
        parser.read(base, agentsByAgents());
        EXPECT_EQ(parser.header.columnLabels, c.labels);
        EXPECT_EQ(parser.header.rowLabels, c.labels);
        EXPECT_EQ(notices, c.notices);
    }
}

TEST(GraphParserUcinet, MalformedHeadersAreRefused)
{
    ScratchDir dir;
    const std::string file = dir.file("bad");
    const std::string name = file + ".##h";
    const std::string prefix = "Invalid UCINET header file " + name + ": ";
    // A header whose form is not recognised gets this wording; one of a known form with bad
    // contents gets the prefix above.
    const auto unknown = [&](const std::string& what) {
        return name + ": UCINET header of an unknown form (" + what +
               "); velk reads the dated and undated forms";
    };
    struct Case {
        const char* what;
        std::string header;
        // Cases refused for their cell type still get enough data for 4-byte cells, so the
        // expected error cannot be confused with that of a short data file.
        std::string data;
        std::string error;
    };
    // In "undated sizes from letters" the 5 is taken as the cell type, "V6" as the count 0x3656 =
    // 13910, and FF FF as a first size of -1. Lengths are tried just past or well past their
    // limits: 0x80 is 128 against 127, 2000 against 1023. The huge stack declares 32767 cubed,
    // about 3.5e13 cells of 2 bytes, which must be computed without 32-bit overflow and compared
    // with the 64 bytes present before anything is allocated.
    const std::vector<Case> cases = {
        {"empty", "", "", prefix.substr(0, prefix.size() - 2) + ": it ends early."},
        {"one dimension", Bytes().dated(2).u8(7).i16(1).i16(3).data, "", unknown("a dimension count of 1")},
        {"negative dimension count", Bytes().dated(2).u8(7).i16(-2).data, "",
         unknown("a dimension count of -2")},
        {"negative size", Bytes().dated(2).u8(7).i16(2).i16(-1).i16(1).data, "",
         unknown("a negative dimension size")},
        // The marker of a newer form, which read as the undated form would
        // give sizes made of its letters.
        {"newer form", Bytes().u8(5).text("V6404").u8(7).i16(2).i16(2).i16(2).u8(0).u8(0).u8(0).data,
         std::string(16, '\0'), unknown("marker 'V6404'")},
        {"undated sizes from letters", Bytes().u8(5).text("V6").u8(0xFF).u8(0xFF).data, "",
         unknown("a negative dimension size")},
        {"title length above 127", Bytes().dated(2).u8(7).i16(2).i16(1).i16(1).u8(0x80).data, "",
         prefix + "a text length is above 127."},
        {"negative label length", Bytes().dated(2).u8(7).i16(2).i16(1).i16(1).u8(0).u8(1).u8(0).i16(-5).data,
         "", prefix + "a label length is negative."},
        {"label length above 1023",
         Bytes().dated(2).u8(7).i16(2).i16(1).i16(1).u8(0).u8(1).u8(0).i16(2000).data, "",
         prefix + "a label length is above 1023."},
        {"label longer than the file",
         Bytes().dated(2).u8(7).i16(2).i16(1).i16(1).u8(0).u8(1).u8(0).i16(50).text("ab").data, "",
         prefix.substr(0, prefix.size() - 2) + ": it ends early."},
        {"missing labels",
         Bytes().dated(2).u8(7).i16(2).i16(3).i16(1).u8(0).u8(1).u8(0).i16(1).text("a").data, "",
         prefix.substr(0, prefix.size() - 2) + ": it ends early."},
        // Other cell types have no cell encoding: refused, not read as an
        // empty matrix.
        {"cell type 9", Bytes().dated(2).u8(9).i16(2).i16(2).i16(2).u8(0).u8(0).u8(0).data, std::string(16, '\0'),
         name + ": cell type 9 is not one velk reads (1: 8-bit integers, 5: 16-bit integers, 7: 32-bit floats)"},
        {"cell type 0, undated", Bytes().u8(0).i16(2).i16(1).i16(1).u8(0).u8(0).u8(0).data, std::string(4, '\0'),
         name + ": cell type 0 is not one velk reads (1: 8-bit integers, 5: 16-bit integers, 7: 32-bit floats)"},
        {"short data file", Bytes().dated(2).u8(7).i16(2).i16(2).i16(2).u8(0).u8(0).u8(0).data,
         std::string(15, '\0'), "Invalid UCINET data file " + file + ".##d: it ends before the last cell."},
        {"huge declared stack",
         Bytes().dated(2).u8(5).i16(3).i16(32767).i16(32767).i16(32767).u8(0).u8(0).u8(0).u8(0).data,
         std::string(64, '\0'), "Invalid UCINET data file " + file + ".##d: it ends before the last cell."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(name, c.header);
        writeFile(file + ".##d", c.data);
        // A new parser for each case, so no header or graph from an earlier one can influence the
        // result.
        Ucinet parser;
        EXPECT_EQ(errorOf([&] { parser.read(file, agentsByAgents()); }), c.error);
    }

    // The allocation a declared size implies is checked against the limit
    // before the graph is sized.
    writeFile(name, Bytes().dated(2).u8(1).i16(2).i16(1000).i16(1000).u8(0).u8(0).u8(0).data);
    // Exactly 1000 * 1000 one-byte cells: the file is complete, which leaves the allocation limit
    // as the reason for refusal.
    writeFile(file + ".##d", std::string(1000000, '\0'));
    kvr::graphparse::setReadAllocationLimit(1000);
    CGraphParserUcinet<DenseFloat> dense;
    const std::string error = errorOf([&] { dense.read(file, agentsByAgents()); });
    // The limit is set by a free function and outlives the parser, so it is put back before the
    // checks. With 0 the same read succeeds, as the next lines show.
    kvr::graphparse::setReadAllocationLimit(0);
    EXPECT_NE(error.find("A matrix of 1000 rows and 1000 columns in the UCINET file " + file + ".##d"),
              std::string::npos)
        << error;
    EXPECT_NO_THROW(dense.read(file, agentsByAgents()));
    EXPECT_EQ(dense.graphs.at(0).rows(), 1000);

    // Data handed over as a stream is measured like a file: a 1000 x 1000
    // header over 15 bytes is refused before the matrix is sized, which the
    // one-kilobyte limit would otherwise refuse first.
    std::istringstream headerIn(Bytes().dated(2).u8(1).i16(2).i16(1000).i16(1000).u8(0).u8(0).u8(0).data);
    std::istringstream shortData(std::string(15, '\0'));
    CGraphParserUcinet<DenseFloat> streamed;
    // The header has to be read first: readData takes its sizes and cell type from the structure
    // filled here.
    streamed.readHeader(headerIn, streamed.header);
    kvr::graphparse::setReadAllocationLimit(1000);
    const std::string streamError =
        errorOf([&] { streamed.readData(shortData, streamed.header, streamed.graphs); });
    kvr::graphparse::setReadAllocationLimit(0);
    EXPECT_NE(streamError.find("it ends before the last cell."), std::string::npos) << streamError;
}

TEST(GraphParserUcinet, CellConversions)
{
    ScratchDir dir;
    const std::string file = dir.file("c");
    // One row of the given number of columns, with no title and no labels. The column count is
    // written before the row count of 1.
    auto header = [](int type, int columns) {
        return Bytes().dated(2).u8(type).i16(2).i16(columns).i16(1).u8(0).u8(0).u8(0).data;
    };
    // Byte cells: 0xFF reads as -1; 16-bit cells: 0xFFFF as 65535.
    writeFile(file + ".##h", header(1, 2));
    writeFile(file + ".##d", Bytes().u8(0xFF).u8(3).data);
    CGraphParserUcinet<SparseFloat> f;
    f.read(file, agentsByAgents());
    EXPECT_EQ(f.graphs[0].getEdgeValue(0, 0), -1.0f);
    CGraphParserUcinet<DenseUnsigned> u;
    u.read(file, agentsByAgents());
    // The byte is sign-extended to -1 before conversion to unsigned, giving 2^32 - 1 and not 255.
    EXPECT_EQ(u.graphs[0](0, 0), 4294967295u);
    writeFile(file + ".##h", header(5, 1));
    writeFile(file + ".##d", Bytes().u8(0xFF).u8(0xFF).data);
    u.read(file, agentsByAgents());
    // The parser is used a second time, and graphs[0] is now the new file's graph: a read replaces
    // the graphs of the one before.
    EXPECT_EQ(u.graphs[0](0, 0), 65535u);

    // Float cells: 1e37 and negative values make edges; 1.5e37, NaN and
    // both zeros make none; 0.5 is a stored 0 in sparse integer graphs.
    writeFile(file + ".##h", header(7, 8));
    writeFile(file + ".##d", Bytes().f32(1e37f).f32(1.5e37f).f32(std::numeric_limits<float>::quiet_NaN())
                                 .f32(-2.5f).f32(-std::numeric_limits<float>::infinity()).f32(0.0f).f32(-0.0f)
                                 .f32(0.5f).data);
    f.read(file, agentsByAgents());
    const SparseFloat& g = f.graphs[0];
    std::vector<int> columns;
    for (auto it = g.edgesBegin(0); it != g.edgesEnd(0); ++it) columns.push_back(it.alter());
    // Columns 1, 2, 5 and 6 hold 1.5e37, NaN, 0 and -0 and are skipped. The upper cutoff has no
    // negative counterpart: minus infinity in column 4 is an edge.
    EXPECT_EQ(columns, (std::vector<int>{0, 3, 4, 7}));
    EXPECT_EQ(g.getEdgeValue(0, 0), 1e37f);
    EXPECT_EQ(g.getEdgeValue(0, 4), -std::numeric_limits<float>::infinity());
    CGraphParserUcinet<SparseUnsigned> su;
    su.read(file, agentsByAgents());
    // Column 7 is the fourth stored edge, so its index is 3. Whether a cell makes an edge is
    // decided on the float 0.5, before truncation turns the value into 0.
    EXPECT_EQ(su.graphs[0].findIndexOfAlter(0, 7), 3);
    EXPECT_EQ(su.graphs[0].getEdgeValue(0, 7), 0u);
    // -2.5 truncates to -2, which wraps to 2^32 - 2.
    EXPECT_EQ(su.graphs[0].getEdgeValue(0, 3), 4294967294u);
    CGraphParserUcinet<SparseAttributed> sa;
    sa.read(file, agentsByAgents());
    EXPECT_TRUE(sa.graphs[0].isEdge(0, 7));
    u.read(file, agentsByAgents());
    // A dense graph has no separate record of an edge: the 0 that 0.5 truncates to is the same as
    // no edge.
    EXPECT_FALSE(u.graphs[0].isEdge(0, 7));
    CGraphParserUcinet<SparseBool> b;
    b.read(file, agentsByAgents());
    EXPECT_EQ(b.graphs[0].edges[0].size(), 4u);
}

// A data file longer than its header's cells (hand-worked: a 1 x 2 byte
// matrix is 2 bytes, a stack of two 1 x 1 float matrices 8) is read as the
// header says, and the bytes past the cells are told; an exact file tells
// nothing.
TEST(GraphParserUcinet, DataPastTheHeadersCellsIsTold)
{
    ScratchDir dir;
    const std::string file = dir.file("long");
    struct Case {
        std::string header;
        std::string data;
        std::size_t graphs;
        int column;    // a cell of the last graph's one row ...
        float value;   // ... and its value
        std::vector<std::string> notices;  // FILE stands for the data file
    };
    // The first case has 3 bytes for 2 cells, leaving 1; the second has 16 bytes for two 4-byte
    // cells, leaving 8. Together they cover the singular and plural wording, and the second shows
    // that cells are counted over the whole stack.
    const Case cases[] = {
        {Bytes().dated(2).u8(1).i16(2).i16(2).i16(1).u8(0).u8(0).u8(0).data, Bytes().u8(0).u8(3).u8(7).data, 1, 1, 3.0f,
         {"FILE: 1 byte past the 2 cells its header declares is not read"}},
        {Bytes().dated(2).u8(7).i16(3).i16(1).i16(1).i16(2).u8(0).u8(0).u8(0).u8(0).data,
         Bytes().f32(1).f32(2).f32(3).f32(4).data, 2, 0, 2.0f,
         {"FILE: 8 bytes past the 2 cells its header declares are not read"}},
        {Bytes().dated(2).u8(1).i16(2).i16(2).i16(1).u8(0).u8(0).u8(0).data, Bytes().u8(0).u8(3).data, 1, 1, 3.0f, {}},
    };
    for (const Case& c : cases) {
        writeFile(file + ".##h", c.header);
        writeFile(file + ".##d", c.data);
        std::vector<std::string> notices;
        const kvr::NoticeRoute route([&](const std::string& line) { notices.push_back(line); });
        CGraphParserUcinet<SparseFloat> parser;
        parser.read(file, agentsByAgents());
        ASSERT_EQ(parser.graphs.size(), c.graphs);
        // The cells the header declares, as without the bytes after them.
        EXPECT_EQ(parser.graphs.back().getEdgeValue(0, c.column), c.value);
        std::vector<std::string> expected;
        // The line is taken by value because replace changes it in place and the cases are const.
        // The 4 is the length of "FILE".
        for (std::string line : c.notices) expected.push_back(line.replace(0, 4, file + ".##d"));
        EXPECT_EQ(notices, expected);
    }
}

TEST(GraphParserUcinet, StacksLabelsAndSelfLoops)
{
    ScratchDir dir;
    const std::string file = dir.file("s");
    // Three matrices, two matrix labels; 2 x 1 each.
    writeFile(file + ".##h", Bytes().dated(2).u8(7).i16(3).i16(1).i16(2).i16(3).u8(0).u8(0).u8(0).u8(1)
                                 .i16(2).text("m1").i16(2).text("m2").i16(0).data);
    // Matrices follow one another, each with its 2 rows of 1 column: (1, 0), (0, 2), (3, 0). The 2
    // is therefore row 1 of the second matrix.
    writeFile(file + ".##d", Bytes().f32(1).f32(0).f32(0).f32(2).f32(3).f32(0).data);
    Ucinet square;
    square.read(file, agentsByAgents());
    ASSERT_EQ(square.graphs.size(), 3u);
    EXPECT_EQ(square.graphs[0].id.id, "m1");
    EXPECT_EQ(square.graphs[1].id.id, "m2");
    // A label of length 0 counts as present but empty, so the third graph has an empty id.
    EXPECT_EQ(square.graphs[2].id.id, "");
    EXPECT_EQ(square.graphs[1].getEdgeValue(1, 0), 2.0f);
    EXPECT_EQ(square.graphs[2].getEdgeValue(0, 0), 3.0f);
    // Same node set on both sides: no self-loops, whatever the sizes.
    EXPECT_FALSE(square.graphs[0].matrixProperties.diagonal);
    Ucinet twoMode;
    twoMode.read(file, kvr::GraphID(kvr::NodeSetID(kvr::Agent, "a"), kvr::NodeSetID(kvr::Task, "t"), "x"));
    // The same file now has different source and target node sets, so the diagonal counts. The
    // node sets passed to read decide this, not the contents of the file.
    EXPECT_TRUE(twoMode.graphs[0].matrixProperties.diagonal);
    EXPECT_EQ(twoMode.graphs[0].id.type.target.id, "t");

    // A stack of zero matrices gives no graph: the graph's load keeps it.
    writeFile(file + ".##h", Bytes().dated(2).u8(7).i16(3).i16(1).i16(1).i16(0).u8(0).u8(0).u8(0).u8(0).data);
    SparseFloat kept(kvr::GraphID(kvr::Agent, kvr::Agent, "kept"), 1, 1);
    kept.setEdge(0, 0, 4.0f);
    // The load must not throw here, and neither the id nor the edge may be cleared when there is
    // no graph to take over.
    kept.load(file, kvr::UCINET);
    EXPECT_EQ(kept.id.id, "kept");
    EXPECT_EQ(kept.getEdgeValue(0, 0), 4.0f);
}

TEST(GraphParserUcinet, WriterCellTypesAndStacks)
{
    ScratchDir dir;
    const std::string file = dir.file("w");
    SparseFloat g(1, 2);
    g.setEdge(0, 0, 200.7f);
    g.setEdge(0, 1, -1.0f);
    Ucinet parser;
    // A header built from the graph takes its sizes from it; the cell type starts as 32-bit floats
    // and is changed before writing.
    Ucinet::Header bytes(g);
    bytes.dataType = 1;
    parser.write(file, g, bytes);
    // 200.7 truncates to 200, C8, and -1 becomes FF.
    EXPECT_EQ(hex(readFile(file + ".##d")), "C8 FF");
    parser.read(file, agentsByAgents());
    // Byte cells are read as signed, so C8 comes back as 200 - 256 = -56: values above 127 do not
    // survive this cell type.
    EXPECT_EQ(parser.graphs[0].getEdgeValue(0, 0), -56.0f);
    Ucinet::Header shorts(g);
    shorts.dataType = 5;
    parser.write(file, g, shorts);
    EXPECT_EQ(hex(readFile(file + ".##d")), "C8 00 FF FF");
    parser.read(file, agentsByAgents());
    // 16-bit cells are read as unsigned, so here it is the -1 that changes, to 65535, while 200
    // would come back intact.
    EXPECT_EQ(parser.graphs[0].getEdgeValue(0, 1), 65535.0f);

    // Bool, double and unsigned graphs as float cells.
    SparseBool b(1, 1);
    b.setEdge(0, 0, true);
    CGraphParserUcinet<SparseBool>().write(file, b);
    EXPECT_EQ(readFile(file + ".##d"), Bytes().f32(1.0f).data);
    DenseUnsigned u(1, 1);
    u.setEdge(0, 0, 4294967295u);
    CGraphParserUcinet<DenseUnsigned>().write(file, u);
    // A float has 24 significant bits, so 2^32 - 1 rounds up to 2^32.
    EXPECT_EQ(readFile(file + ".##d"), Bytes().f32(4294967296.0f).data);

    // writeHeader then two writeMore: exactly the two graphs' cells, also
    // over a longer data file.
    writeFile(file + ".##d", std::string(100, 'x'));
    Ucinet::Header stack(g);
    stack.dimensionCount = 3;
    stack.matrixCount = 2;
    stack.matrixLabels = {"a", "b"};
    SparseFloat second(1, 2);
    second.setEdge(0, 1, 3.0f);
    // Must come before the writeMore calls: it writes the header and empties the data file, to
    // which each writeMore then appends one matrix.
    parser.writeHeader(file, stack);
    EXPECT_EQ(readFile(file + ".##d"), "");
    parser.writeMore(file, g, stack);
    parser.writeMore(file, second, stack);
    EXPECT_EQ(readFile(file + ".##d"), Bytes().f32(200.7f).f32(-1).f32(0).f32(3).data);
    parser.read(file, agentsByAgents());
    ASSERT_EQ(parser.graphs.size(), 2u);
    EXPECT_EQ(parser.graphs[1].id.id, "b");
    EXPECT_EQ(parser.graphs[1].getEdgeValue(0, 1), 3.0f);

    // A 2-dimensional header with matrix labels writes neither flag nor labels.
    Ucinet::Header flat(g);
    flat.matrixLabels = {"x"};
    parser.write(file, g, flat);
    // The same 26 bytes as an unlabelled two-dimensional header; a third flag alone would make it
    // 27.
    EXPECT_EQ(readFile(file + ".##h").size(), 26u);
}

TEST(GraphParserUcinet, WhatCannotBeReadBackIsRefusedBeforeWriting)
{
    ScratchDir dir;
    const std::string file = dir.file("big");
    // One column more than a signed 16-bit size can hold: 32768 would be read back as -32768.
    SparseFloat wide(1, 32768);
    EXPECT_EQ(errorOf([&] { wide.save(file, kvr::UCINET); }),
              "A UCINET file holds at most 32767 rows and 32767 columns; the graph  has 1 rows and 32768 columns.");
    EXPECT_FALSE(exists(file + ".##h"));
    EXPECT_FALSE(exists(file + ".##d"));

    SparseFloat g(1, 1);
    Ucinet parser;
    Ucinet::Header header(g);
    header.title = std::string(128, 't');
    EXPECT_EQ(errorOf([&] { parser.write(file, g, header); }), "Cannot write a UCINET title of more than 127 bytes.");
    // The header is built anew before each check, so that it breaks one rule at a time.
    header = Ucinet::Header(g);
    // One label for one row: the count is right, and the length, one byte over the limit, is what
    // gets refused.
    header.rowLabels = {std::string(1024, 'l')};
    EXPECT_NE(errorOf([&] { parser.write(file, g, header); }).find("Cannot write a UCINET label of more than 1023"),
              std::string::npos);
    header = Ucinet::Header(g);
    header.columnLabels = {"a", "b"};
    EXPECT_EQ(errorOf([&] { parser.write(file, g, header); }), "Incorrect number of column labels.");
    header = Ucinet::Header(g);
    // The header still describes a 1 x 1 graph, while this one has two rows; its cells would not
    // match the declared sizes.
    SparseFloat other(2, 1);
    EXPECT_EQ(errorOf([&] { parser.write(file, other, header); }),
              "Cannot write the graph  into a UCINET file of 1 rows and 1 columns: it has 2 rows and 1 columns.");
    EXPECT_FALSE(exists(file + ".##h"));
}

TEST(GraphFiles, UcinetSaveAndLoadRoundTrip)
{
    ScratchDir dir;
    const std::string file = dir.file("graph.##h");
    CDenseGraphT<double, double> g(kvr::GraphID(kvr::Agent, kvr::Task, "g"), 3, 2);
    g.setEdge(0, 1, 0.1);
    g.setEdge(2, 0, -4.0);
    g.save(file, kvr::UCINET);
    // Starts at 0 x 0, so the sizes checked below can only come from the file.
    CDenseGraphT<double, double> back(kvr::GraphID(kvr::Agent, kvr::Task, "g"), 0, 0);
    back.load(file, kvr::UCINET);
    ASSERT_EQ(back.rows(), 3);
    ASSERT_EQ(back.cols(), 2);
    // Cells are stored as 32-bit floats, so the double 0.1 returns as the nearest float, widened;
    // comparing with 0.1 itself would fail. -4.0 is exact in both types.
    EXPECT_EQ(back(0, 1), static_cast<double>(0.1f));
    EXPECT_EQ(back(2, 0), -4.0);
    // The graph becomes the graph read, whose id is the file's (none).
    EXPECT_EQ(back.id.id, "");
    EXPECT_EQ(back.id.type.source.type, "agent");
}
