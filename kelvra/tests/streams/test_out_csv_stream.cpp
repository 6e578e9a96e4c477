// The CSV report stream: golden rows for the layout, and a file with awkward
// values read back by Python's csv module (the independent RFC 4180 reader).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kelvra/streams/out_csv_stream.h"
#include "stream_test_support.h"

using velk::utils::OutCsvStream;
using velk::utils::OutStream;

namespace {

struct CsvStream {
    std::ostringstream target;
    OutCsvStream out{target};
    std::string take()
    {
        std::string text = target.str();
        target.str("");
        return text;
    }
};

}  // namespace

TEST(OutCsvStreamTest, RowsEndWithSeparator)
{
    CsvStream s;
    EXPECT_TRUE(s.out.isCsv());
    EXPECT_FALSE(s.out.isHtml());
    EXPECT_EQ(s.out.getFormat(), kvr::CSV);

    s.out << "Name"
          << "x" << velk::utils::endl;
    s.out << ""
          << "x" << velk::utils::endl;
    s.out << "Name"
          << "a,b" << velk::utils::endl;
    EXPECT_EQ(s.take(), "Name,x,\n,x,\nName,\"a,b\",\n");
}

TEST(OutCsvStreamTest, IndentationIsEmptyFields)
{
    CsvStream s;
    s.out.setIndent(2);
    s.out.printLine("x");
    s.out.setIndent(0);
    // Columns, widths and the layout switch play no part.
    s.out.columns("2 2");
    s.out.useColumns = false;
    s.out << "long value" << 7 << velk::utils::endl;
    EXPECT_EQ(s.take(), ",,x,\nlong value,7,\n");
}

TEST(OutCsvStreamTest, SpansTitlesAndDroppedElements)
{
    CsvStream s;
    s.out.columns("1 1 1 1 1");
    s.out.printSpan(3, "Name", OutStream::JUSTIFY_CENTER);
    EXPECT_EQ(s.take(), "Name,,,");
    s.out.endOfLine();
    s.take();

    s.out.columns("1 1");
    s.out.printSpan(3, "Name", OutStream::JUSTIFY_CENTER);
    EXPECT_EQ(s.take(), "Name,\n");

    // A title is one field of the current row; layout elements write nothing
    // and do not end the row.
    s.out.printTitle(OutStream::Title("T"));
    s.out.printUnderlines('-');
    s.out.printParagraph(OutStream::Paragraph(10, "some text"));
    s.out.printPicture(OutStream::Picture("p.png"));
    s.out.printAnchor(OutStream::Anchor("a"));
    s.out.printDocumentTitle(OutStream::DocumentTitle("D"));
    EXPECT_EQ(s.take(), "T,D,");
    s.out.endOfLine();
    // In a table a link is a field of its row; the row ends where the
    // report ends it.
    s.out.printReference(OutStream::Reference("x,y", "t.html", false));
    s.out << "z";
    s.out.endOfLine();
    EXPECT_EQ(s.take(), "\n\"x,y\",z,\n");
}

TEST(OutCsvStreamTest, DecimalsAsInTextStream)
{
    CsvStream s;
    s.target.setf(std::ios_base::fixed, std::ios_base::floatfield);
    s.target.precision(3);
    s.out.printDecimal(2.0);
    s.out.printDecimal(1.23456);
    s.out.endOfLine();
    EXPECT_EQ(s.take(), "2,1.235,\n");
}

TEST(OutCsvStreamTest, QuotingReadBackByPython)
{
    stream_test::ScratchDir dir;
    const std::string csvFile = dir.file("report.csv");
    {
        std::ofstream file(csvFile, std::ios::binary);
        OutCsvStream out(file);
        out << "Name"
            << "a,b" << velk::utils::endl;
        out << "say \"hi\""
            << "both, \"x\"" << velk::utils::endl;
        out << "line\nbreak"
            << "cr\rhere"
            << "" << velk::utils::endl;
        out.setIndent(1);
        out << "indented" << velk::utils::endl;
        out.setIndent(0);
        out.columns("1 1 1");
        out.printSpan(2, "a,b", OutStream::JUSTIFY_LEFT);
        out << "\"" << velk::utils::endl;
        out.close();
    }
    const std::string script = dir.file("read.py");
    stream_test::writeFile(script,
                           "import csv, json, sys\n"
                           "with open(sys.argv[1], newline='') as f:\n"
                           "    print(json.dumps(list(csv.reader(f)), separators=(',', ':')))\n");
    int status = 0;
    const std::string rows = stream_test::runPython(script, "'" + csvFile + "'", status);
    ASSERT_EQ(status, 0) << rows;
    // Every row ends with "," and so with an empty last field.
    EXPECT_EQ(rows,
              "[[\"Name\",\"a,b\",\"\"],"
              "[\"say \\\"hi\\\"\",\"both, \\\"x\\\"\",\"\"],"
              "[\"line\\nbreak\",\"cr\\rhere\",\"\",\"\"],"
              "[\"\",\"indented\",\"\"],"
              "[\"a,b\",\"\",\"\\\"\",\"\"]]\n");
}
