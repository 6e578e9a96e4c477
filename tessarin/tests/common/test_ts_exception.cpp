/*
 * Checks that a TS_Exception puts its error prefix before the message, keeps the raw format apart
 * from the filled-in text, and can be caught, copied and printed as an HV_Exception. Each test
 * builds its own exception, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tessarin/common/ts_exception.h"

using halvorn::HV_Exception;
using halvorn::TS_Exception;

TEST(TSException, PrefixesFormatAndFormattedText) {
    TS_Exception e(12, "ts_parser.cpp", "There are no | separated fields found on line: %s",
                   "a,b,c");
    EXPECT_EQ(e.Description(), "<TESSARIN ERROR>:There are no | separated fields found on line: %s");
    EXPECT_EQ(e.FormattedDescription(),
              "<TESSARIN ERROR>:There are no | separated fields found on line: a,b,c");
    EXPECT_EQ(e.LineNumber(), 12u);
    EXPECT_EQ(e.File(), "ts_parser.cpp");
}

TEST(TSException, CaughtAsHVExceptionAndPrintedAlike) {
    try {
        throw TS_Exception(7, "f.cpp", "%s could not be read\n", "/tmp/x");
    } catch (const HV_Exception& e) {
        HV_Exception copy(e);
        std::ostringstream out;
        out << copy;
        // The text ends in two line feeds: one belongs to the format string, the other is added by
        // the stream operator.
        EXPECT_EQ(out.str(),
                  "HV_Exception: File=f.cpp Line=7 Description=<TESSARIN ERROR>:/tmp/x could not "
                  "be read\n\n");
        return;
    }
    FAIL() << "TS_Exception was not caught as HV_Exception";
}

TEST(TSException, HandlersCatchTheDerivedTypeFirst) {
    int caught = 0;
    try {
        throw TS_Exception(1, "g.cpp", "x");
    } catch (const TS_Exception&) {
        caught = 1;
    } catch (const HV_Exception&) {
        caught = 2;
    }
    EXPECT_EQ(caught, 1);
}
