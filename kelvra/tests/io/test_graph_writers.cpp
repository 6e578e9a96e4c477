// The text-matrix writer with labels and the DL header and data writers.
// Expected texts are hand-worked from the two layouts.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kelvra/io/graph_parser_dl.h"
#include "kelvra/io/graph_parser_text.h"
#include "kelvra/kvr_exception.h"

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DL = CGraphParserDL<SparseFloat>;

// Labels are optional on each side by itself: an empty list means that side is unlabelled, while a
// list whose length differs from the graph's size is refused.
TEST(GraphParserText, LabelsGoBeforeRowsAndACornerDelimiterBeforeColumnLabels)
{
    SparseFloat g(2, 2);
    g.setEdge(0, 1, 0.5f);
    CGraphParserCSV<SparseFloat> csv;
    csv.rowLabels = {"r1", "r2"};
    csv.columnLabels = {"a", "b"};
    std::ostringstream s;
    csv.write(s, g);
    // Row labels take up a column of their own, so the header opens with an empty corner cell;
    // without it "a" would stand over the row labels.
    EXPECT_EQ(s.str(), ",a,b\nr1,0,0.5\nr2,0,0\n");

    // With column labels alone there is no row-label column, hence no corner delimiter: two header
    // cells over two values.
    CGraphParserRaw<SparseFloat> raw;
    raw.columnLabels = {"a", "b"};
    std::ostringstream t;
    raw.write(t, g);
    EXPECT_EQ(t.str(), "a b\n0 0.5\n0 0\n");

    // A label list that does not fit writes nothing.
    raw.columnLabels = {"a"};
    // Both refused writes share this stream, so the final check that it is empty covers the two of
    // them.
    std::ostringstream u;
    EXPECT_THROW(
        {
            try {
                raw.write(u, g);
            } catch (const kvr_exception& e) {
                EXPECT_STREQ(e.what(), "Incorrect number of column labels.");
                // EXPECT_THROW sees only what leaves the block, so the exception is passed on once
                // its text is checked.
                throw;
            }
        },
        kvr_exception);
    // The column labels must fit again here, or their error could hide the one for the row labels.
    raw.columnLabels.clear();
    raw.rowLabels = {"only one"};
    try {
        raw.write(u, g);
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Incorrect number of row labels.");
    }
    EXPECT_EQ(u.str(), "");
}

TEST(GraphParserDL, HeaderLinesAndLabelBlocks)
{
    DL dl;
    DL::Header h;
    h.clear();
    EXPECT_TRUE(h.isSquare());
    h.format = DL::FULLMATRIX;
    h.rowCount = 2;
    h.colCount = 3;
    h.matrixCount = 2;
    h.diagonalAbsent = true;
    h.rowLabels = {"a b", "c\td"};
    // An empty label, a blank or a tab needs quotes to stay one label; x and y go out bare.
    h.colLabels = {"", "x", "y"};
    h.matrixLabels = {"m1", "m2"};
    std::ostringstream s;
    dl.writeHeader(h, s);
    EXPECT_EQ(s.str(),
              "DL\nFORMAT = FULLMATRIX\nNR = 2\nNC = 3\nNM = 2\nDIAGONAL = ABSENT\n"
              "ROW LABELS:\n\"a b\"\n\"c\td\"\n\n"
              "COL LABELS:\n\"\"\nx\ny\n\n"
              "MATRIX LABELS:\nm1\nm2\n\n"
              "DATA:\n");

    // Equal counts but different labels: not square.
    DL::Header n;
    // Label comparison is case-sensitive: 1 equals 1, but "A" is not "a".
    n.clear();
    n.rowCount = n.colCount = 1;
    n.rowLabels = {"A"};
    n.colLabels = {"a"};
    EXPECT_FALSE(n.isSquare());

    // An unknown layout throws after the first line and the FORMAT text.
    DL::Header bad;
    bad.clear();
    bad.format = static_cast<DL::EFormat>(8);
    std::ostringstream b;
    try {
        dl.writeHeader(bad, b);
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Invalid enumerated parse format.");
    }
    // Unlike the text writer's label check, this failure leaves partial output in the stream.
    EXPECT_EQ(b.str(), "DL\nFORMAT = ");
}

TEST(GraphParserDL, WorkedExampleOfALabelledNodeList)
{
    // Three nodes a, b, "c d"; edges a->b, a->c d, c d->a; graph label g1.
    SparseFloat g(3, 3);
    g.setEdge(0, 1, 1.0f);
    g.setEdge(0, 2, 1.0f);
    g.setEdge(2, 0, 1.0f);
    DL dl;
    DL::Header h;
    h.clear();
    h.format = DL::NODELIST1;
    h.rowCount = h.colCount = 3;
    // Equal counts with identical labels make the header square, which gives one N line and one
    // LABELS block in place of the row and column pairs.
    h.rowLabels = h.colLabels = {"a", "b", "c d"};
    h.matrixLabels = {"g1"};
    std::ostringstream s;
    dl.writeHeader(h, s);
    // The data follows the header in the same stream and must use the format the header announced.
    // Node numbers are 1-based, so edges (0,1) and (0,2) become "1\t2,3,"; node 2 has no edges but
    // keeps its line.
    dl.write(g, h.format, s);
    EXPECT_EQ(s.str(),
              "DL\nFORMAT = NODELIST1\nN  = 3\nNM = 1\nLABELS:\na\nb\n\"c d\"\n\n"
              "MATRIX LABELS:\ng1\n\nDATA:\n1\t2,3,\n2\t\n3\t1,\n");
}

TEST(GraphParserDL, DataLayouts)
{
    SparseFloat g(2, 3);
    g.setEdge(0, 1, 2.0f);
    g.setEdge(1, 2, 0.0f);  // stored zero: an edge of the sparse graph
    DL dl;
    struct Case {
        DL::EFormat format;
        const char* text;
    };
    // The full matrix shows the stored zero at (1,2) like a missing edge, whereas the lists keep
    // it as "2\t3," and "2 3 0". The block and half layouts write no data and do not throw.
    const Case cases[] = {
        {DL::FULLMATRIX, "0 2 0 \n0 0 0 \n"},
        {DL::BLOCKMATRIX, ""},
        {DL::LOWERHALF, ""},
        {DL::UPPERHALF, ""},
        {DL::NODELIST1, "1\t2,\n2\t3,\n"},
        {DL::NODELIST2, "1\t2,\n2\t3,\n"},
        {DL::EDGELIST1, "1 2 2\n2 3 0\n"},
        {DL::EDGELIST2, "1 2 2\n2 3 0\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream s;
        dl.write(g, c.format, s);
        EXPECT_EQ(s.str(), c.text) << c.format;
        std::ostringstream more;
        // A further matrix is the same text after a "#" line, which appears even when the layout
        // writes nothing.
        dl.writeMore(g, c.format, more);
        EXPECT_EQ(more.str(), std::string("#\n") + c.text) << c.format;
    }

    // Rows without columns.
    SparseFloat empty(2, 0);
    std::ostringstream f, n;
    // Each row still ends its line, so two rows give two line breaks.
    dl.write(empty, DL::FULLMATRIX, f);
    dl.write(empty, DL::NODELIST1, n);
    EXPECT_EQ(f.str(), "\n\n");
    EXPECT_EQ(n.str(), "1\t\n2\t\n");

    // The bit matrix writes 1 for a set bit.
    CDenseGraphT<bool, float> bits(1, 2);
    bits.setEdge(0, 0, true);
    std::ostringstream b;
    // Only the set cell (0,0) is listed, as row 1, column 1, value 1; the unset cell of the dense
    // graph gets no line.
    CGraphParserDL<CDenseGraphT<bool, float> >().write(
        bits, CGraphParserDL<CDenseGraphT<bool, float> >::EDGELIST1, b);
    EXPECT_EQ(b.str(), "1 1 1\n");
}
