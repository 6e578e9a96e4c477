/*
 * Splits a series of input networks into beginning, middle and end periods, unites the networks of
 * a period into one, and reports on the unions. parseParameters reads the method and the markers,
 * which init needs to set up the split for the script's network count. Networks then arrive one at
 * a time through close(cache): a single network is printed at once, the second of two is compared
 * with the stored first, and longer series feed the measure values and the unions. The final
 * close() computes measures on the unions and prints the multi-network report.
 */
#include "velk/reports/framework/union_by_thirds.h"

#include <tinyxml.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/script/velk_script_loader.h"

using OutStream = velk::utils::OutStream;

CReportUnionByThirds::CReportUnionByThirds(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_), thirds(measureScript_), firstNetworkCache(measureScript_)
{
    rankTies = 1;
    printOverallChart = true;
    tableOfContents = true;
}

CReportUnionByThirds::~CReportUnionByThirds() = default;

void CReportUnionByThirds::parseParameters()
{
    CReportRankedEntity::parseParameters();
    const TiXmlElement* element = getParameter("unionByThirds", false);
    if (element == nullptr) {
        // NONE is not an error: init turns it into an index split with equal periods. The markers
        // are not read on this path.
        thirds.method = velk::UnionByThirds::NONE;
        return;
    }
    const char* method = element->Attribute("markerMethod");
    // TinyXML returns null for a missing attribute, and a std::string must not be built from null,
    // so the three attributes are tested first. A missing or unknown method ends up as NONE.
    const std::string text = method != nullptr ? method : "";
    if (kvr::util::equalsNoCase(text, "index"))
        thirds.method = velk::UnionByThirds::INDEX;
    else if (kvr::util::equalsNoCase(text, "date"))
        thirds.method = velk::UnionByThirds::DATE;
    else
        thirds.method = velk::UnionByThirds::NONE;
    const char* middle = element->Attribute("middleMarker");
    const char* end = element->Attribute("endMarker");
    middleMarker = middle != nullptr ? middle : "";
    endMarker = end != nullptr ? end : "";
}

void CReportUnionByThirds::init()
{
    CReportRankedEntity::init();
    // The split is sized by the number of networks the script announces, not by those seen so far,
    // because the boundaries must stand before the first network is added.
    const int n = getVelkScriptLoader().getNetworkCount();
    measureValues = velk::dynamic::MeasureValues(n);
    switch (thirds.method) {
    case velk::UnionByThirds::DATE:
        thirds.period.initializeAsDate(n, middleMarker, endMarker);
        break;
    case velk::UnionByThirds::INDEX:
        // A marker that is not a number stops the report instead of filing
        // the series by 0.
        thirds.initializeAsIndex(n, static_cast<unsigned>(velk::parseUnionByThirdsMarker(middleMarker)),
                                 static_cast<unsigned>(velk::parseUnionByThirdsMarker(endMarker)));
        break;
    default:
        // From here on the method reads INDEX, so printUnionByThirdsParameters describes this
        // default split as one by input order.
        thirds.method = velk::UnionByThirds::INDEX;
        thirds.period.initializeAsIndexMethodWithEqualPeriodSize(n);
        break;
    }
}

void CReportUnionByThirds::computeMeasures(CNetCache& cache)
{
    MeasureSet measures;
    getMeasures(measures);
    std::vector<MeasureKey> keys;
    for (const velk::Measure& measure : measures) keys.emplace_back(measure);
    cache.getOrComputeMeasuresInParallel(keys, getVelkScriptLoader().getNetworkCount() == 1, getProgress());
}

// Called once per network. The network count of the script, not the number seen so far, selects
// the mode, so the same branch is taken for the whole run.
void CReportUnionByThirds::close(CNetCache& cache)
{
    const int count = getVelkScriptLoader().getNetworkCount();
    if (count == 1) {
        CReport::printSingleReport(cache);
    } else if (count == 2) {
        // The count is taken to include the network being closed: 1 on the first call, which
        // stores the cache, and 2 on the second, which has both sides for the comparison.
        const int recorded = getNumberOfNetworks();
        if (recorded == 1)
            firstNetworkCache = cache;
        else if (recorded == 2)
            CReport::printComparisonReport(firstNetworkCache, cache);
        else
            throw kvr_exception("Comparison report has more than 2 networks.");
    } else {
        // The values per input network go to the CSV and JSON writers, while the unions in thirds
        // get their measures later, in close().
        measureValues.add(cache);
        thirds.add(cache);
    }
}

void CReportUnionByThirds::close()
{
    // With one or two networks nothing was added to the period unions, so there is nothing to
    // compute. The measures must be there before printReport below uses the unions.
    if (computePeriodMeasures && getVelkScriptLoader().getNetworkCount() > 2) {
        if (progressListener != nullptr) progressListener->setIndeterminate("Computing union by thirds measures...", true);
        for (CMutableNetCache& period : thirds.periodCaches) computeMeasures(period);
    }
    printReport();
    // The XML root and the page are closed here, so a subclass need not.
    CReport::close();
}

void CReportUnionByThirds::printReport()
{
    // One or two networks were already printed by close(cache), so printing here would give a
    // second report.
    if (getVelkScriptLoader().getNetworkCount() <= 2) return;
    CReport::printMultiReport();
}

void CReportUnionByThirds::printMultiReportCsv(const std::string& name)
{
    // The table holds one entry per input network, as gathered in close(cache), and not the period
    // unions.
    velk::DynamicMeasuresWriterCsv writer(&getStreamManager(), this);
    writer.writeMeasures(measureValues, name);
}

void CReportUnionByThirds::printMultiReportJson(const std::string& name)
{
    velk::DynamicMeasuresWriterJson writer(&getStreamManager(), this);
    writer.writeMeasures(measureValues, name);
}

void CReportUnionByThirds::printTitle(OutStream& stream)
{
    std::string inputData;
    // Up to seven networks are listed by id; from eight on the title gives their number instead,
    // such as "8 meta-networks", to keep it short.
    if (getVelkScriptLoader().getNetworkCount() > 7) {
        inputData = std::to_string(getNumberOfNetworks()) + " meta-networks";
    } else {
        const std::vector<std::string> ids = getNetworkIds();
        inputData = velk::utils::createCommaSeparatedString(ids.begin(), ids.end(), 11);
    }
    appendTitle(inputData, stream);
    stream.setIndent(1);
}

void CReportUnionByThirds::printUnionByThirdsParameters(OutStream& stream)
{
    const int n = getNumberOfNetworks();
    if (n <= 2) return;
    // Three networks split evenly by index give one network per period, so no table of periods is
    // printed for this case. A split by date is still explained, since its periods can differ in
    // size.
    if (thirds.method == velk::UnionByThirds::INDEX && n == 3) return;
    velk::reports::start_section section("Union By Thirds", stream);
    stream.printParagraph(OutStream::Paragraph(80, "For the purpose of analysis, the " + std::to_string(n) +
                                                       " input meta-networks were divided into three periods: "
                                                       "Beginning, Middle, End."));
    stream.printParagraph(OutStream::Paragraph(
        80, "The meta-networks for each period were combined into a single meta-network for the report analyses. "
            "An Overall period was also created that combined all of the meta-networks. How the meta-networks were "
            "divided into the periods is explained below."));
    const auto titles = [&]() {
        for (const char* title : {"Period", "Meta-networks", "Description"})
            stream.printTitle(OutStream::Title(title, 1));
        stream << velk::utils::endl;
    };
    // Prints one table line. Its three cells follow the column widths, which must be set with
    // stream.columns before titles and row are used.
    const auto row = [&](const std::string& period, int count, const std::string& description) {
        stream.print(period);
        stream << count;
        stream.print(description);
        stream << velk::utils::endl;
    };
    using Period = velk::UnionByThirdsPeriod;
    if (thirds.method == velk::UnionByThirds::DATE) {
        stream.printParagraph(OutStream::Paragraph(80, "Periods determined by the dates of the input meta-networks:"));
        stream.columns("12 10 50");
        titles();
        row("Beginning", thirds.getPeriodCount(Period::BEGINNING), "meta-networks before date " + middleMarker);
        // Middle holds the networks before the end marker that are not already in Beginning. A
        // network dated exactly on a marker belongs to the later period.
        row("Middle", thirds.getPeriodCount(Period::MIDDLE), "meta-networks before date " + endMarker);
        row("End", thirds.getPeriodCount(Period::END), "later meta-networks");
    } else {
        stream.printParagraph(OutStream::Paragraph(80, "Periods determined by the order of the input meta-networks:"));
        stream.columns("12 15 50");
        titles();
        row("Beginning", thirds.getPeriodCount(Period::BEGINNING), "first input meta-networks");
        row("Middle", thirds.getPeriodCount(Period::MIDDLE), "middle meta-networks");
        row("End", thirds.getPeriodCount(Period::END), "final meta-networks");
    }
    // The overall count comes from n because the splitter counts a network just once, under its
    // own period.
    row("Overall", n, "all meta-networks");
}
