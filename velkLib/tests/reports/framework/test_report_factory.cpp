// The report factory's identifier table and its failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/framework/report_factory.h"

namespace {

using velk::ReportFactory;

// The text is taken by value, so the caller's string stays as it was. The cast to unsigned char
// matters because std::toupper is undefined for a negative char value.
std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Turns the outcome of create into one comparable text: the message of a kvr_exception, or
// "created" when nothing was thrown. A report that does get made is deleted at once, so the helper
// leaks nothing. An exception of another type passes through and fails the calling test.
std::string createError(ReportFactory& factory, const std::string& id)
{
    try {
        delete factory.create(id);
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "created";
}

TEST(ReportFactory, TableHoldsFiftyThreeIdentifiersOfFiftyOneClasses)
{
    std::set<std::string> ids;
    std::set<std::string> classes;
    std::set<std::string> names;
    for (const ReportFactory::Entry* e = ReportFactory::entriesBegin(); e != ReportFactory::entriesEnd(); ++e) {
        // Lowercasing first makes two identifiers that differ only in case collapse into one set
        // element, so the size check below catches them.
        ids.insert(lower(e->id));
        classes.insert(e->className);
        names.insert(e->reportName);
    }
    EXPECT_EQ(ReportFactory::entriesEnd() - ReportFactory::entriesBegin(), 53);
    EXPECT_EQ(ids.size(), 53u) << "identifiers must differ ignoring case";
    // Two rows share a class with another row, hence 53 - 2 = 51. The canonical names show the
    // same pairing: riskCategories leads to allMeasures, and intelligence to keyEntity.
    EXPECT_EQ(classes.size(), 51u);
    EXPECT_EQ(names.size(), 51u) << "one canonical name per class";
}

TEST(ReportFactory, IdentifiersInAnyCaseReachTheCanonicalName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"allMeasures", "allMeasures"},   {"ALLMEASURES", "allMeasures"},  {"allmeasures", "allMeasures"},
        {"riskCategories", "allMeasures"}, {"RISKcategories", "allMeasures"}, {"keyentity", "keyEntity"},
        {"keyEntity", "keyEntity"},         {"KEYENTITY", "keyEntity"},      {"intelligence", "keyEntity"},
        {"networkLevel", "networkAnalysis"}, {"NetworkLevel", "networkAnalysis"}, {"youtube", "youTube"},
        {"YouTube", "youTube"},             {"K-Centrality", "k-centrality"}, {"QAP", "qap"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportFactory::canonicalReportName(c.first), c.second) << c.first;

    // Not identifiers: the name comes back unchanged.
    for (const char* id : {"networkAnalysis", " qap", "kcentrality", "", "foo"}) {
        // networkAnalysis is the canonical name that networkLevel leads to, yet it is no
        // identifier itself. The lookup therefore runs one way, from identifier to name.
        EXPECT_EQ(ReportFactory::findEntry(id), nullptr) << id;
        EXPECT_EQ(ReportFactory::canonicalReportName(id), id);
    }
}

TEST(ReportFactory, AnUnknownIdFailsTheCatalogueLookupUnderItsOwnName)
{
    CMeasureScript catalogue;
    try {
        // The unmatched id passes through canonicalReportName unchanged, so the catalogue's
        // message quotes what was asked for.
        catalogue.getReport(ReportFactory::canonicalReportName("foo"), true);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Unrecognized report id = foo");
    }
}

TEST(ReportFactory, CreateChecksItsDocumentsFirst)
{
    ReportFactory factory;
    // With neither document set, the measure script is the one reported. Setting it moves the
    // failure on to the Velk script, which fixes the order of the two checks.
    EXPECT_EQ(createError(factory, "qap"), "Measure script is null.");
    CMeasureScript catalogue;
    factory.setMeasureScript(catalogue);
    EXPECT_EQ(createError(factory, "qap"), "Velk script is null.");
}

TEST(ReportFactory, CreateNamesTheIdentifierInEveryFailure)
{
    CMeasureScript catalogue;
    std::ostringstream logText;
    velk::utils::OutStream log(logText);
    CVelkScript script(log);
    ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(script);

    // Each row whose class is not part of the library yet says so.
    for (const ReportFactory::Entry* e = ReportFactory::entriesBegin(); e != ReportFactory::entriesEnd(); ++e) {
        if (e->make != nullptr) continue;
        // Uppercasing shows that the row is still found and that the message repeats the caller's
        // spelling, not the table's.
        const std::string id = upper(e->id);
        EXPECT_EQ(createError(factory, id),
                  "Report not available in this build: " + id + " (" + e->className + ")");
    }
    EXPECT_EQ(createError(factory, "foo"), "Unrecognized report type: foo");
    EXPECT_EQ(createError(factory, "networkAnalysis"), "Unrecognized report type: networkAnalysis");
    // The two spaces are intended: one belongs to the message, the other is the leading space of
    // the id, which is not trimmed.
    EXPECT_EQ(createError(factory, " qap"), "Unrecognized report type:  qap");
    EXPECT_EQ(createError(factory, ""), "Unrecognized report type: ");
}

TEST(ReportFactory, ContentAnalysisInAnyLetterCase)
{
    CMeasureScript catalogue;
    std::ostringstream logText;
    velk::utils::OutStream log(logText);
    CVelkScript script(log);
    ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(script);
    for (const char* id : {"contentAnalysis", "CONTENTANALYSIS", "contentanalysis"}) {
        EXPECT_EQ(ReportFactory::canonicalReportName(id), "contentAnalysis") << id;
        CReport* report = factory.create(id);
        ASSERT_NE(report, nullptr) << id;
        EXPECT_EQ(report->getReportName(), "contentAnalysis");
        // The report keeps the id as it was requested, while its name is the canonical one
        // whatever the case.
        EXPECT_EQ(report->getReportId(), id);
        delete report;
    }
}

TEST(ReportFactory, MatchesIgnoresAsciiCaseOnly)
{
    ReportFactory factory;
    EXPECT_TRUE(factory.matches("keyentity", "KeyEntity"));
    // Apart from case the texts must agree character for character: a trailing space or a dropped
    // hyphen is a mismatch.
    EXPECT_FALSE(factory.matches("keyentity", "keyentity "));
    EXPECT_FALSE(factory.matches("k-centrality", "kcentrality"));
}

}  // namespace
