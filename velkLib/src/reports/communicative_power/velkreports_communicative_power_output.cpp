// The communicative-power report's printers: the concept-analysis sections
// (class definitions, class tables with class-size t-tests, ranked class
// lists, measure histograms), the single, comparison and multi-network
// documents with their ranked concept and author tables, and the CSV file.

#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/streams/out_html_stream.h"
#include "kelvra/string_utils.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/communicative_power/velkreports_communicative_power.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"

using velk::utils::OutStream;

namespace {

void cpwParagraph(OutStream& stream, const std::string& text)
{
    // One call for each explanatory text, so they share the same setting of 80 and a change here
    // reaches all of them.
    stream.printParagraph(OutStream::Paragraph(80, text));
}

// The value with index i of a measure scaled by its scale (itself when the
// scale is 0), as printed in the concept rows.
float cpwScaledAt(const MeasureValue& value, std::size_t i)
{
    // No bounds check here: the caller must have made sure that i lies inside nodeLevel, as
    // cpwValueCells does before it calls.
    const float raw = value.nodeLevel[i];
    if (value.nodeLevelScale == 0) return raw;
    // The division runs in double and is narrowed only at the end. A raw value of 3 with a scale
    // of 4 prints as 0.75.
    return static_cast<float>(static_cast<double>(raw) / value.nodeLevelScale);
}

// One cell per requested form of the value with index i; empty cells when
// the measure has no such value.
void cpwValueCells(OutStream& stream, const MeasureValue& value, int index, bool scaled, bool unscaled)
{
    // A measure that was not computed has an empty nodeLevel, so every index counts as absent and
    // the row gets blanks instead of a read past the end.
    const bool present = index >= 0 && static_cast<std::size_t>(index) < value.nodeLevel.size();
    // A negative index turns into a huge std::size_t here. That does no harm, because i is used
    // only in the branches where present is true.
    const auto i = static_cast<std::size_t>(index);
    // The scaled cell comes before the unscaled one, the order that the table and CSV titles rely
    // on. An absent value still prints an empty cell, since leaving it out would shift the later
    // values of the row one column to the left.
    if (scaled) {
        if (present)
            stream.printDecimal(cpwScaledAt(value, i));
        else
            stream.print("");
    }
    if (unscaled) {
        if (present)
            stream.printDecimal(value.nodeLevel[i]);
        else
            stream.print("");
    }
}

std::string cpwConceptName(const CReportCommunicativePower::Measures& m, int index)
{
    // An index outside the concept node set gives an empty name rather than an error, so the row
    // still has its first cell.
    if (index < 0 || static_cast<std::size_t>(index) >= m.concepts.nodeIds.size()) return "";
    return m.concepts.getNodeName(index);
}

// The order in which the classes appear in the class tables and in the per-class sections.
// NO_CLASS is not in the list, so the loops over it print nothing for that value. A new class must
// be added here to show up in the report.
const CReportCommunicativePower::EConceptClass kCpwClasses[] = {
    CReportCommunicativePower::SYMBOL,      CReportCommunicativePower::PLACEHOLDER,
    CReportCommunicativePower::STEREOTYPE,  CReportCommunicativePower::EMBLEM,
    CReportCommunicativePower::ALLUSION,    CReportCommunicativePower::BUZZWORD,
    CReportCommunicativePower::FACTOID,     CReportCommunicativePower::ORDINARY_WORD,
};

}  // namespace

// ---------------------------------------------------------------- rows

void CReportCommunicativePower::printMeasures(const Measures& m, int index, OutStream& stream)
{
    // Writes seven cells, the name and three scaled/unscaled pairs, and leaves the line open.
    // Callers count on both: the ranked list puts a rank in front, and the classification row adds
    // a score and a class behind.
    stream << cpwConceptName(m, index);
    cpwValueCells(stream, m.connectivity.value, index, true, true);
    cpwValueCells(stream, m.evokability.value, index, true, true);
    cpwValueCells(stream, m.frequency.value, index, true, true);
}

// Writes four cells, the name and one scaled value for each measure, and does not end the line.
// The two-network ranked list prints this group twice in a row and pads with four blanks when one
// side has run out, so a change in the number of cells must be made there too.
void CReportCommunicativePower::printScaledMeasures(const Measures& m, int index, OutStream& stream)
{
    stream << cpwConceptName(m, index);
    cpwValueCells(stream, m.connectivity.value, index, true, false);
    cpwValueCells(stream, m.evokability.value, index, true, false);
    cpwValueCells(stream, m.frequency.value, index, true, false);
}

// The raw counterpart of printScaledMeasures, with the same four-cell layout and the line left
// open.
void CReportCommunicativePower::printUnscaledMeasures(const Measures& m, int index, OutStream& stream)
{
    stream << cpwConceptName(m, index);
    cpwValueCells(stream, m.connectivity.value, index, false, true);
    cpwValueCells(stream, m.evokability.value, index, false, true);
    cpwValueCells(stream, m.frequency.value, index, false, true);
}

// Classifies the concept, then prints the seven cells of printMeasures followed by the score and
// the class label. These nine cells, after the network name that printReportCsv writes first, fill
// the ten CSV columns. Unlike the other row printers it ends the line itself.
void CReportCommunicativePower::printMeasuresClassification(const Measures& m, int index, OutStream& stream)
{
    // The starting values give the row a defined class and score even if classifyConcept assigns
    // neither.
    EConceptClass cls = NO_CLASS;
    float score = 0;
    classifyConcept(index, m, cls, score);
    printMeasures(m, index, stream);
    stream.printDecimal(score);
    stream << getConceptClass(cls).first;
    stream.endOfLine();
}

// Runs the means test on two prepared samples and prints the outcome as the rest of a row. The
// line is ended on both paths, so a caller must not end it again or an empty line would follow.
void CReportCommunicativePower::printTtest(const std::string& label, const CMeansTest::Data& a,
                                           const CMeansTest::Data& b, OutStream& stream)
{
    // An empty label prints no cell at all, not a blank one, because the two-network class table
    // has already filled the columns to the left.
    if (!label.empty()) stream << label;
    const CMeansTest test;
    const CMeansTest::Result result = test.test(a, b);
    // The three cells match the titles for difference, test value and degrees of freedom. When the
    // result is not valid, a sentence takes their place, as its numbers would mean nothing.
    if (result.valid) {
        stream << (result.significant ? "Yes" : "No");
        stream.printDecimal(result.tValue);
        stream << result.degreesOfFreedom;
        stream.endOfLine();
    } else {
        stream.printLine("The t-test could not be computed.");
    }
}

// Turns the two concept lists of one class into samples through createClassSizeTestData and hands
// them to the overload above, without a label. Each sample needs the whole bundle as well as the
// class list, which is why both are passed.
void CReportCommunicativePower::printTtest(const Measures& a, const Concepts& aConcepts, const Measures& b,
                                           const Concepts& bConcepts, OutStream& stream)
{
    CMeansTest::Data aData;
    CMeansTest::Data bData;
    createClassSizeTestData(a, aConcepts, b, bConcepts, aData, bData);
    printTtest("", aData, bData, stream);
}

// ---------------------------------------------------------------- sections

void CReportCommunicativePower::printOverallDescription(OutStream& stream)
{
    // Drops the column layout that an earlier table may have left on the stream, so that the
    // paragraphs are not set into its columns.
    stream.clearColumns();
    cpwParagraph(stream, "Concepts are classified according to whether they have high and low values for the "
                         "measures below.");
    const std::string v = std::to_string(tailValue);
    // The wording follows the tail method in use, since tailValue means a number of standard
    // deviations in one case and a percentage in the other.
    if (tailMethod == MEAN_STDDEV_MULTIPLE) {
        cpwParagraph(stream, "A high value is greater than " + v +
                                 " standard deviation(s) above the mean, and a low value is less than " + v +
                                 " standard deviation(s) below the mean.");
    } else {
        // The high bound mirrors the low one from the top of the range: a tailValue of 20 gives
        // 100 - 20 = 80, so high is above the 80 percentile and low is below the 20 percentile.
        const int complement = 100 - static_cast<int>(tailValue);
        cpwParagraph(stream, "A high value is greater than the " + std::to_string(complement) +
                                 " percentile value, and a low value is less than the " + v +
                                 " percentile value.");
    }
    cpwParagraph(stream, "Connections to other concepts: total degree centrality in the semantic network using "
                         "link values.");
    cpwParagraph(stream, "Evokability / invokability: k-betweenness centrality in the semantic network ignoring "
                         "link values and computed on nodes no more than 2 links away.");
    cpwParagraph(stream, "Frequency of Use: the number of times the concept is used in the document, which can "
                         "be weighted.");
}

// Prints the size of each class and its share of all concepts in the bundle. The classes are
// worked out anew from m on each call, so the table follows the tail settings in force at that
// moment.
void CReportCommunicativePower::printConceptClassesTable(const Measures& m, OutStream& stream)
{
    ConceptClassMap classes;
    createConceptClassMap(m, classes);
    // The share is taken of the whole concept node set, not of the sum of the class sizes.
    const auto total = static_cast<unsigned int>(m.concepts.nodeIds.size());
    stream.columns("20 15r 15r");
    for (const char* title : {"Class", "Number of concepts", "Percent of concepts"})
        stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
    stream.printUnderlines('-');
    // The loop runs over the fixed list rather than over the map, so a class without concepts
    // still gets its row, with a count of 0.
    for (const EConceptClass cls : kCpwClasses) {
        const auto count = static_cast<unsigned int>(classes[cls].size());
        stream << getConceptClass(cls).first << static_cast<int>(count) << velk::reports::getRatio(count, total);
        stream.endOfLine();
    }
}

void CReportCommunicativePower::printConceptClassesTable(const Measures& a, const Measures& b, OutStream& stream)
{
    // The two networks are classified separately, each from its own bundle, so the same concept
    // can fall into different classes on the two sides.
    ConceptClassMap aClasses;
    ConceptClassMap bClasses;
    createConceptClassMap(a, aClasses);
    createConceptClassMap(b, bClasses);
    const auto aTotal = static_cast<unsigned int>(a.concepts.nodeIds.size());
    const auto bTotal = static_cast<unsigned int>(b.concepts.nodeIds.size());

    // The layout has eight columns: one for the class, two for each network and three for the
    // t-test. The first title row spans them as 1 + 2 + 2 + 3 and the second has eight single
    // titles, so a new column needs a change in all three places.
    stream.clearColumns();
    stream.addColumns("20");
    velk::reports::addColumns(stream, "15 15", velk::reports::COMPARE_FIRST);
    velk::reports::addColumns(stream, "15 15", velk::reports::COMPARE_SECOND);
    stream.addColumns("15 15 15");
    stream.printTitle(OutStream::Title("", 1));
    stream.printTitle(OutStream::Title(a.name, 2));
    stream.printTitle(OutStream::Title(b.name, 2));
    stream.printTitle(OutStream::Title("T-test on class size", 3));
    stream.endOfLine();
    for (const char* title : {"Class", "Number of concepts", "Percent of concepts", "Number of concepts",
                              "Percent of concepts", "Statistically different?", "Test value",
                              "Degrees of freedom"})
        stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
    stream.printUnderlines('-');
    for (const EConceptClass cls : kCpwClasses) {
        const Concepts& aConcepts = aClasses[cls];
        const Concepts& bConcepts = bClasses[cls];
        const auto aCount = static_cast<unsigned int>(aConcepts.size());
        const auto bCount = static_cast<unsigned int>(bConcepts.size());
        // Fills the first five columns only. The t-test cells complete the row.
        stream << getConceptClass(cls).first << static_cast<int>(aCount)
               << velk::reports::getRatio(aCount, aTotal) << static_cast<int>(bCount)
               << velk::reports::getRatio(bCount, bTotal);
        // printTtest ends the line on both of its paths, so no endOfLine follows here.
        printTtest(a, aConcepts, b, bConcepts, stream);
    }
    stream.endOfLine();
}

// One section for each class, in the order of kCpwClasses. The second text of getConceptClass
// serves as the section title, while the tables and the CSV rows use the first as a short label.
void CReportCommunicativePower::printConceptClasses(const Measures& m, OutStream& stream)
{
    ConceptClassMap classes;
    createConceptClassMap(m, classes);
    for (const EConceptClass cls : kCpwClasses)
        printTopRankedConcepts(classes[cls], getConceptClass(cls).second, m, stream);
}

// Sets the lists of the same class from both networks side by side, so the reader compares who
// fills a class in each network rather than one concept across the two.
void CReportCommunicativePower::printConceptClasses(const Measures& a, const Measures& b, OutStream& stream)
{
    ConceptClassMap aClasses;
    ConceptClassMap bClasses;
    createConceptClassMap(a, aClasses);
    createConceptClassMap(b, bClasses);
    for (const EConceptClass cls : kCpwClasses)
        printTopRankedConcepts(aClasses[cls], bClasses[cls], getConceptClass(cls).second, a, b, stream);
}

// Prints the first maxRank concepts of one class. The rank is simply the position in the list as
// it arrives, because nothing is sorted here; the caller has to pass the concepts in ranking
// order.
void CReportCommunicativePower::printTopRankedConcepts(const Concepts& concepts, const std::string& title,
                                                       const Measures& m, OutStream& stream)
{
    {
        // The inner block ends the section before the columns are cleared below, so the section
        // closes while the table layout is still set.
        velk::reports::start_section_without_indent section(title, stream);
        const std::size_t n = concepts.size();
        if (n == 0) {
            cpwParagraph(stream, "There are no concepts in this class.");
            stream.endOfLine();
        } else {
            cpwParagraph(stream, n == 1 ? std::string("There is one concept in this class.")
                                        : "There are " + std::to_string(n) + " concepts in this class.");
            {
                // Eight columns: rank and concept, then a scaled/unscaled pair for each measure
                // with alternating styles. Each row fills them with the rank and the seven cells
                // of printMeasures.
                velk::reports::Table table(stream, "5 30", velk::reports::MEASURES_RANKED);
                velk::reports::addColumns(stream, "10 10", velk::reports::MULTI_EVEN);
                velk::reports::addColumns(stream, "10 10", velk::reports::MULTI_ODD);
                velk::reports::addColumns(stream, "10 10", velk::reports::MULTI_EVEN);
                table.printTitles({"Rank", "Concept", "Connections", "Unscaled", "Evokability", "Unscaled",
                                   "Frequency", "Unscaled"});
            }
            int rank = 0;
            for (const Concept& concept : concepts) {
                // Cuts the rows but not the count in the paragraph above: with 25 concepts and a
                // maxRank of 10 the text says 25 and ten rows follow.
                if (rank >= maxRank) break;
                stream << ++rank;
                // concept.index is the position in the concept node set of m, so the list and the
                // bundle must come from the same network.
                printMeasures(m, concept.index, stream);
                stream.endOfLine();
            }
            stream.endOfLine();
        }
    }
    stream.clearColumns();
}

void CReportCommunicativePower::printTopRankedConcepts(const Concepts& aConcepts, const Concepts& bConcepts,
                                                       const std::string& title, const Measures& a,
                                                       const Measures& b, OutStream& stream)
{
    {
        velk::reports::start_section_without_indent section(title, stream);
        cpwParagraph(stream, "There are " + std::to_string(aConcepts.size()) + " concepts in " + a.name + ", and " +
                                 std::to_string(bConcepts.size()) + " in " + b.name + ".");
        // With both lists empty the section holds just the sentence with its two zeros, and no
        // table is started.
        if (!aConcepts.empty() || !bConcepts.empty()) {
            velk::reports::Table table(stream, "5", velk::reports::MEASURES_RANKED);
            // Nine columns: the rank, then four for each network. The title row above the names
            // spans them as 1 + 4 + 4.
            velk::reports::addColumns(stream, "30 10 10 10", velk::reports::COMPARE_FIRST);
            velk::reports::addColumns(stream, "30 10 10 10", velk::reports::COMPARE_SECOND);
            {
                velk::reports::title_section titles(stream);
                stream.printTitle(OutStream::Title("", 1));
                stream.printTitle(OutStream::Title(a.name, 4));
                stream.printTitle(OutStream::Title(b.name, 4));
                stream.endOfLine();
                for (const char* text : {"Rank", "Concept", "Connections", "Evokability", "Frequency", "Concept",
                                         "Connections", "Evokability", "Frequency"})
                    stream.printTitle(OutStream::Title(text, 1));
                stream.endOfLine();
            }
            // Each list has its own position, so a row pairs the concepts that hold the same rank
            // in each network. The two names in a row are usually different concepts.
            auto aNext = aConcepts.begin();
            auto bNext = bConcepts.begin();
            // Goes on until both lists are used up or maxRank is reached. With 3 and 5 concepts
            // and a maxRank of 10 there are five rows, and rows 4 and 5 have blanks on the first
            // side.
            for (int rank = 1; (aNext != aConcepts.end() || bNext != bConcepts.end()) && rank <= maxRank; ++rank) {
                stream << rank;
                for (int side = 0; side < 2; ++side) {
                    // A reference, so that the increment below moves aNext or bNext itself. With a
                    // copy each row would print the first concept again.
                    auto& next = side == 0 ? aNext : bNext;
                    const Concepts& list = side == 0 ? aConcepts : bConcepts;
                    if (next != list.end()) {
                        printScaledMeasures(side == 0 ? a : b, next->index, stream);
                        ++next;
                    } else {
                        // Four blanks stand for the four cells of printScaledMeasures. Without
                        // them the second network's values would slide under the first network's
                        // titles.
                        for (int c = 0; c < 4; ++c) stream.print("");
                    }
                }
                stream.endOfLine();
            }
        }
        stream.endOfLine();
    }
    stream.clearColumns();
}

std::string CReportCommunicativePower::histogramNamePart(const std::string& name)
{
    return velk::sanitizeChartNamePart(name);
}

// Adds the value distributions of one bundle as pictures, set side by side in a single row.
void CReportCommunicativePower::printMeasureHistograms(const std::string& title, const Measures& m,
                                                       OutStream& stream)
{
    // Charts exist only in HTML. The text report leaves out the whole section, title included.
    if (!stream.isHtml()) return;
    {
        velk::reports::start_section_without_indent section(title, stream);
        cpwParagraph(stream, "These are the distributions of the measures used to classify the concepts into "
                             "categories.");
        velk::reports::StyleNoBorder noBorder(stream);
        // One column for each histogram there can be. The line is ended only after the loop, which
        // keeps them next to each other.
        stream.columns("30 30 30");
        // One parameter object serves all histograms. The axes, bins and size are set once, and
        // only the title and the file name change from turn to turn.
        velk::reports::HistogramParameters parameters;
        parameters.xAxisTitle = "Value";
        parameters.yAxisTitle = "Frequency";
        parameters.bins = 10;
        parameters.width = 300;
        parameters.height = 300;
        // Holds a reference to the measure, not a copy. This is sound because the list lives no
        // longer than this call, during which m stays alive.
        struct Histogram {
            const char* title;
            const char* suffix;
            const MeasureValue& value;
        };
        std::vector<Histogram> histograms{{"Frequency of Use", "-frequency-histogram.png", m.frequency.value}};
        // Frequency is shown in any case, while the other two measures come from the semantic
        // network and are left out when no such graph is configured.
        if (!extractionScript.semanticGraphId.id.empty()) {
            histograms.push_back(
                {"Connections (total degree centrality)", "-degree-histogram.png", m.connectivity.value});
            histograms.push_back(
                {"Evokability (betweenness centrality)", "-betweenness-histogram.png", m.evokability.value});
        }
        // Start of the picture names. With a report file name "report" and a network name part
        // "net1", the frequency chart asks for "report-net1-frequency-histogram.png".
        const std::string prefix = getReport().fileName + "-" + histogramNamePart(m.name);
        // The chart is written into this buffer first, so that its finished markup can be passed
        // on as one cell of the row.
        std::ostringstream buffer;
        velk::utils::OutHtmlStream picture(buffer);
        for (const Histogram& histogram : histograms) {
            // Empties the text and resets the stream state before each chart. Without the first
            // step the second cell would repeat the first picture.
            buffer.str("");
            buffer.clear();
            parameters.title = histogram.title;
            // The owner key holds the network name as it is, not its sanitized form. Two networks
            // whose names become equal in the file name prefix therefore still have different
            // keys.
            parameters.fileName = uniqueFileName(
                velk::reports::idOwner({"histogram", m.name, histogram.suffix}), prefix + histogram.suffix);
            createHtmlHistogram(histogram.value.nodeLevel, parameters, picture);
            // The chart operation wrote finished, escaped markup.
            stream.printMarkup(buffer.str());
        }
        stream.endOfLine();
    }
    stream.clearColumns();
}

// ---------------------------------------------------------------- analyses

void CReportCommunicativePower::printConceptAnalysis(const std::string& title, const Measures& m, OutStream& stream)
{
    {
        // The section covers only the description and the class table. It closes at the end of the
        // block, so the class sections and histograms below stand beside it rather than inside it.
        velk::reports::start_section_or_page section(title, velk::reports::SECTION, stream);
        printOverallDescription(stream);
        printConceptClassesTable(m, stream);
    }
    printConceptClasses(m, stream);
    printMeasureHistograms("Measure distributions", m, stream);
}

void CReportCommunicativePower::printConceptAnalysis(const std::string& title, const Measures& a, const Measures& b,
                                                     OutStream& stream)
{
    {
        velk::reports::start_section_or_page section(title, velk::reports::SECTION, stream);
        printOverallDescription(stream);
        printConceptClassesTable(a, b, stream);
    }
    // The class lists set both networks side by side, but the histograms follow separately for
    // each, with the network name in the title to tell them apart.
    printConceptClasses(a, b, stream);
    printMeasureHistograms("Measure distributions - " + a.name, a, stream);
    printMeasureHistograms("Measure distributions - " + b.name, b, stream);
}

void CReportCommunicativePower::printConceptAnalysis(const std::string& title, OutStream& stream)
{
    // This overload and the two functions after it divide the cases by the number of bundles:
    // exactly one, exactly two, and three or more. Outside its own case each returns without
    // printing, so a caller can call all three and get one analysis at the most.
    if (networkMeasures.size() != 1) return;
    computeMeasures(unionNetwork, unionMeasures);
    printConceptAnalysis(title, networkMeasures[0], stream);
}

void CReportCommunicativePower::printComparisonConceptAnalysis(const std::string& title, OutStream& stream)
{
    // The check also protects the reads of networkMeasures[0] and [1] below.
    if (networkMeasures.size() != 2) return;
    computeMeasures(unionNetwork, unionMeasures);
    printConceptAnalysis(title, networkMeasures[0], networkMeasures[1], stream);
}

void CReportCommunicativePower::printMultiConceptAnalysis(const std::string& title, OutStream& stream)
{
    if (networkMeasures.size() <= 2) return;
    // Must come before the printing, because everything below reads unionMeasures and not the
    // bundles of the single networks.
    computeMeasures(unionNetwork, unionMeasures);
    // Declared in the function scope, so the page stays open to the end and also takes in the
    // class sections and histograms, unlike in printConceptAnalysis.
    velk::reports::start_section_or_page page(title, velk::reports::PAGE, stream);
    printOverallDescription(stream);
    printConceptClassesTable(unionMeasures, stream);
    printConceptClasses(unionMeasures, stream);
    printMeasureHistograms("Measure distributions", unionMeasures, stream);
}

// ---------------------------------------------------------------- documents

const CReportCommunicativePower::Measures* CReportCommunicativePower::firstBundle() const
{
    // Null when there is no bundle, which the caller must check. The pointer leads into
    // networkMeasures and goes stale when that vector grows or is refilled.
    return networkMeasures.empty() ? nullptr : &networkMeasures.front();
}

// Writes one document for each requested format. Text and HTML share the same printing code and
// differ only in the stream, while CSV has a single form whatever the number of networks. Formats
// other than these three are passed over.
void CReportCommunicativePower::printOutputs()
{
    for (const kvr::EFileType format : getReport().formats) {
        if (format == kvr::TEXT || format == kvr::HTML) {
            // The casts give both branches the common type OutStream&, since the two streams are
            // objects of different classes.
            OutStream& stream = format == kvr::TEXT ? static_cast<OutStream&>(textStream)
                                                    : static_cast<OutStream&>(htmlStream);
            // Two picks the comparison, fewer than three the single form, the rest the multi form.
            // A count of 2 with only one bundle fails the first test and ends up in printReport,
            // which copes with any number of bundles.
            const int count = sourceAnalysis ? getSourceAnalysisCount() : getNumberOfNetworks();
            // With source analysis the count is that of the sources, while
            // bundles exist per network: a form never reads a bundle that
            // does not exist.
            if (count == 2 && networkMeasures.size() >= 2)
                printComparisonReport(networkMeasures[0], networkMeasures[1], stream);
            else if (count < 3)
                printReport(stream);
            else
                printMultiReport(stream);
        } else if (format == kvr::CSV) {
            printReportCsv();
        }
    }
}

namespace {

std::string cpwNetworkList(const std::vector<std::string>& ids)
{
    return velk::utils::createCommaSeparatedString(ids.cbegin(), ids.cend(), 10);
}

}  // namespace

// Prints the single form: title, input parameters, concept analysis, ranked tables, footer. With
// no bundle at all, only the title, the parameters and the footer remain.
void CReportCommunicativePower::printReport(OutStream& stream)
{
    appendTitle(cpwNetworkList(unionNetwork.networkIds), stream);
    stream.incrementIndent(1);
    printSemanticInputParameters(stream);
    // With source analysis several inputs can share the single form: each
    // input's bundle gets its analysis and is ranked over its own concepts
    // (the union's would hold other concepts and other counts).
    if (networkMeasures.size() > 1 && networkViews.size() == networkMeasures.size()) {
        // Takes back the level added for the parameters, so that each turn of the loop starts from
        // the same depth and can raise and lower it by itself.
        stream.decrementIndent(1);
        for (std::size_t k = 0; k < networkMeasures.size(); ++k) {
            const Measures& m = networkMeasures[k];
            stream.incrementIndent(1);
            printConceptAnalysis("Concept Analysis Overview - " + m.name, m, stream);
            stream.decrementIndent(1);
            // The bundle and the view with the same index k belong together. The condition above
            // made sure that both vectors have the same length.
            printConceptAnalysisRankedTables(m, networkViews[k], stream);
        }
        appendFooter(stream);
        return;
    }
    const Measures* first = firstBundle();
    if (first != nullptr) printConceptAnalysis("Concept Analysis Overview", *first, stream);
    // The ranked tables raise the indent themselves, so the level is taken back before them.
    stream.decrementIndent(1);
    if (first != nullptr) printConceptAnalysisRankedTables(*first, stream);
    appendFooter(stream);
}

// Same order of parts as printReport, with both bundles passed on to each analysis. The footer
// comes last, after the indent is back at its starting level.
void CReportCommunicativePower::printComparisonReport(const Measures& a, const Measures& b, OutStream& stream)
{
    appendTitle(cpwNetworkList(unionNetwork.networkIds), stream);
    stream.incrementIndent(1);
    printSemanticInputParameters(stream);
    printConceptAnalysis("Concept Analysis Overview", a, b, stream);
    stream.decrementIndent(1);
    printConceptAnalysisRankedTables(a, b, stream);
    appendFooter(stream);
}

void CReportCommunicativePower::printMultiReport(OutStream& stream)
{
    appendTitle(cpwNetworkList(unionNetwork.networkIds), stream);
    stream.incrementIndent(1);
    // The style stays on the stream until it is cleared, so it is removed right after the note.
    // Otherwise the parameters and all that follows would be bold too.
    stream.styles["font-weight"] = "bold";
    cpwParagraph(stream, "Note: the analyses below are based on the union of the input meta-networks");
    stream.endOfLine();
    stream.clearStyle("font-weight");
    printSemanticInputParameters(stream);
    // Reads unionMeasures as it stands and computes nothing here, so the union must have been
    // measured before this form is printed.
    printConceptAnalysis("Concept Analysis Overview", unionMeasures, stream);
    stream.decrementIndent(1);
    printConceptAnalysisRankedTables(unionMeasures, stream);
    appendFooter(stream);
}

namespace {

// The texts of one ranked table. The pointers refer to string literals, which last for the whole
// run, so the constants below can be shared freely.
struct CpwRankedTable {
    const char* title;
    const char* description;
};

const CpwRankedTable kCpwFrequencyTable{"High Frequency",
                                        "Concepts with high frequency are used often in the input documents."};
const CpwRankedTable kCpwEvokabilityTable{
    "High Evokability (betweenness centrality)",
    "Concepts that are high in evokability have a high betweenness centrality score in the semantic network."};
const CpwRankedTable kCpwConnectivityTable{
    "Many Connections (total degree centrality)",
    "Concepts with many connections have a high degree centrality in the semantic network."};
const CpwRankedTable kCpwAuthorFrequencyTable{"Author Usage - High Frequency Concepts",
                                              "This shows authors that use the most frequently-used concepts."};
const CpwRankedTable kCpwAuthorEvokabilityTable{
    "Author Usage - High Evokability Concepts", "This shows authors that use the most concepts with high evokability."};
const CpwRankedTable kCpwAuthorConnectivityTable{
    "Author Usage - Highly Connected Concepts",
    "This shows authors that use concepts that are highly connected to other concepts."};

// The side of a two-network author table: the bundle's per-author values;
// without them 0 for every author of that side's author node set (what an
// author who uses no concept gets), or no value when the side has no author.
MeasureValue cpwAuthorSide(const MeasureValue& value, const CReport::Network& network, const kvr::NodeSetID& authors)
{
    // Values that were computed go through unchanged. Only an empty list is replaced.
    if (!value.nodeLevel.empty()) return value;
    MeasureValue side(authors);
    side.isNodeLevel = true;
    const auto nodes = network.getNodeSet(authors, false);
    // An author set of four nodes gives four zeros, one for each node index, so the table has a
    // value to show for each author of that side.
    if (nodes != network.nodeSets.end()) side.nodeLevel.assign(nodes->nodeIds.size(), 0.0f);
    return side;
}

bool cpwHasNodes(const CReport::Network& network, const kvr::NodeSetID& id)
{
    // A node set that does not exist and one without nodes give the same answer, so callers need a
    // single test before the author tables.
    const auto nodes = network.getNodeSet(id, false);
    return nodes != network.nodeSets.end() && !nodes->nodeIds.empty();
}

}  // namespace

// Ranks over the union network. This fits a bundle whose value indexes follow the union's nodes; a
// bundle with its own node order needs the overload that takes a view.
void CReportCommunicativePower::printConceptAnalysisRankedTables(const Measures& m, OutStream& stream)
{
    printConceptAnalysisRankedTables(m, unionNetwork, stream);
}

void CReportCommunicativePower::printConceptAnalysisRankedTables(
    const Measures& m, const velk::semantic::SemanticNetwork<Network>& view, OutStream& stream)
{
    stream.incrementIndent(1);
    // The cache is built over the given view, and the values in m are addressed by node index. The
    // view must therefore be the network from which m was measured, or names and values would not
    // match.
    CNetCache cache(getMeasureScript(), static_cast<const Network&>(view));
    // Prints one table and then takes back one indent level, on the footing that
    // printRankedMeasure leaves the stream one level deeper. Without this each table would be set
    // further in than the one before.
    const auto table = [&](const CpwRankedTable& text, const MeasureValue& value, const MeasureKey& key) {
        printRankedMeasure(text.title, text.description, true, true, cache, value, key, stream);
        stream.decrementIndent(1);
    };
    table(kCpwFrequencyTable, m.frequency.value, m.frequency.key);
    if (!extractionScript.semanticGraphId.id.empty()) {
        table(kCpwEvokabilityTable, m.evokability.value, m.evokability.key);
        table(kCpwConnectivityTable, m.connectivity.value, m.connectivity.key);
    }
    // An author table needs two things: authors in the view and values in the bundle. The second
    // is tested for each table, so a measure without author values drops only its own table.
    if (cpwHasNodes(view, view.authorNodesetId)) {
        const MeasureKey key("authorMeasure");
        if (!m.authorFrequency.nodeLevel.empty()) table(kCpwAuthorFrequencyTable, m.authorFrequency, key);
        if (!m.authorEvokability.nodeLevel.empty()) table(kCpwAuthorEvokabilityTable, m.authorEvokability, key);
        if (!m.authorConnectivity.nodeLevel.empty())
            table(kCpwAuthorConnectivityTable, m.authorConnectivity, key);
    }
    stream.decrementIndent(1);
}

void CReportCommunicativePower::printConceptAnalysisRankedTables(const Measures& a, const Measures& b,
                                                                 OutStream& stream)
{
    stream.incrementIndent(1);
    // With source analysis two sources can come from more than two inputs:
    // each side is ranked over the network of its own bundle.
    const bool ownViews = networkViews.size() >= 2;
    // With fewer than two views the networks come from firstNetwork and currentNetwork. The author
    // node sets below follow the same switch, so that each is looked up in the network it belongs
    // to.
    const Network& first = ownViews ? networkViews[0] : firstNetwork;
    const Network& second = ownViews ? networkViews[1] : currentNetwork;
    const kvr::NodeSetID& firstAuthors = ownViews ? networkViews[0].authorNodesetId : firstNetwork.authorNodesetId;
    const kvr::NodeSetID& secondAuthors =
        ownViews ? networkViews[1].authorNodesetId : currentNetwork.authorNodesetId;
    const auto table = [&](const CpwRankedTable& text, const MeasureValue& aValue, const MeasureValue& bValue,
                           const MeasureKey& key) {
        printRankedMeasure(text.title, text.description, true, true, first, second, aValue, bValue, key, stream);
        stream.decrementIndent(1);
    };
    // Both sides are ranked under the key of the first bundle, as they hold the same measure.
    table(kCpwFrequencyTable, a.frequency.value, b.frequency.value, a.frequency.key);
    const bool semantic = !extractionScript.semanticGraphId.id.empty();
    if (semantic) {
        table(kCpwEvokabilityTable, a.evokability.value, b.evokability.value, a.evokability.key);
        table(kCpwConnectivityTable, a.connectivity.value, b.connectivity.value, a.connectivity.key);
    }
    // Authors on one side are enough to print the tables. The other side is then filled in by
    // cpwAuthorSide.
    if (cpwHasNodes(first, firstAuthors) || cpwHasNodes(second, secondAuthors)) {
        const MeasureKey key("authorMeasure");
        const auto authors = [&](const CpwRankedTable& text, const MeasureValue& aValue,
                                 const MeasureValue& bValue) {
            // The two filled-in values are temporaries that last until the table call returns,
            // which is as long as they are needed.
            table(text, cpwAuthorSide(aValue, first, firstAuthors), cpwAuthorSide(bValue, second, secondAuthors),
                  key);
        };
        authors(kCpwAuthorFrequencyTable, a.authorFrequency, b.authorFrequency);
        if (semantic) {
            authors(kCpwAuthorEvokabilityTable, a.authorEvokability, b.authorEvokability);
            authors(kCpwAuthorConnectivityTable, a.authorConnectivity, b.authorConnectivity);
        }
    }
    stream.decrementIndent(1);
}

// ---------------------------------------------------------------- CSV

void CReportCommunicativePower::printReportCsv()
{
    velk::reports::auto_csv_stream csv(*this, getCsvStreamId().name);
    // One map for each bundle, from concept identifier to its index in that network, since the
    // same concept can sit at a different index in each.
    std::vector<kvr::NodeIndexMap> maps(networkMeasures.size());
    for (std::size_t k = 0; k < networkMeasures.size(); ++k)
        kvr::netalgs::createNodeMap(networkMeasures[k].concepts, maps[k]);
    for (const char* title : {"network", "concept", "connectivity", "unscaled", "evokability|invokability",
                              "unscaled", "frequency", "unscaled", "average score", "classification"})
        csv << title;
    csv.endOfLine();
    const auto concepts = unionNetwork.getConcepts();
    // Without a concept node set in the union the file consists of the title row alone.
    if (concepts == unionNetwork.nodeSets.end()) return;
    // Rows are grouped by concept in the union's order, and within a concept by network. A concept
    // found in two of three networks gives two rows.
    for (const kvr::string_lowercase& id : concepts->nodeIds) {
        for (std::size_t k = 0; k < networkMeasures.size(); ++k) {
            const auto found = maps[k].find(id);
            if (found == maps[k].end()) continue;
            csv << networkMeasures[k].name;
            // Passes the index within this network, not the position in the union, because the
            // bundle's values are stored by the former. The call also ends the row.
            printMeasuresClassification(networkMeasures[k], found->second, csv);
        }
    }
}
