// The QAP report's pages (text and HTML, one page per stream) and its CSV
// file: parameters, correlation, correlation matrix, regression models and
// the detailed regression, each permutation test with a table of its trials.

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "kelvra/ranking.h"
#include "kelvra/string_utils.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/qap/velkreports_qap.h"

using velk::utils::OutStream;
using kvr::graphalgs::qap::BootstrapResult;
using kvr::graphalgs::qap::RegressionModel;
using kvr::graphalgs::qap::RegressionResults;
using kvr::graphalgs::qap::Residuals;

namespace {

// Shared by all paragraphs of the report, so that their text wraps alike.
const int kQapParagraphWidth = 80;

void qapParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(kQapParagraphWidth, text));
}

// Each title spans one column, so the list must have as many entries as the columns set up
// beforehand.
void qapTitles(OutStream& stream, const std::vector<std::string>& titles)
{
    for (const std::string& title : titles) stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
}

// Turns a position counted from 0 into the printed label: 0 gives X1, matching the numbers used in
// the model parameters.
std::string qapLabel(std::size_t index) { return "X" + std::to_string(index + 1); }

// The trials of a permutation test.
double qapTrials(const BootstrapResult& result) { return result.statistics.count; }

// The share of trials at or above the observed value (a correlation's or a
// coefficient's significance).
double qapProportionAbove(const BootstrapResult& result)
{
    // With 3 trials greater, 2 equal and 100 in all this is 0.05. Ties count here and in
    // qapProportionBelow() alike, so the two shares can add up to more than 1.
    const double trials = qapTrials(result);
    return trials == 0 ? 0.0 : (result.greater + result.equal) / trials;
}

// The share at or below (a distance's significance).
double qapProportionBelow(const BootstrapResult& result)
{
    const double trials = qapTrials(result);
    return trials == 0 ? 0.0 : (result.less + result.equal) / trials;
}

double qapTrialAverage(const BootstrapResult& result)
{
    const double trials = qapTrials(result);
    return trials == 0 ? 0.0 : result.statistics.sum / trials;
}

// The population deviation (divided by n, not n - 1), taken from running sums since the single
// trial values are not needed. Trials 1 and 3 have sum 4 and sum of squares 10, so 10 / 2 - 2 * 2
// = 1 and the deviation is 1.
double qapTrialDeviation(const BootstrapResult& result)
{
    const long long t = static_cast<long long>(qapTrials(result));
    if (t == 0) return 0.0;
    const double n = static_cast<double>(t);
    const double mean = result.statistics.sum / n;
    // Rounding can make the difference slightly negative when all trials are nearly equal; the
    // lower bound of 0 keeps the square root from returning NaN.
    return std::sqrt(std::max(0.0, result.statistics.sumOfSquares / n - mean * mean));
}

// Lets the tables leave a cell blank when a result list is shorter than expected. The pointer
// refers into the vector and holds only while that is unchanged.
template <class T>
const T* qapAt(const std::vector<T>& items, std::size_t index)
{
    return index < items.size() ? &items[index] : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the page

void CReportQap::printReport(OutStream& stream)
{
    // Serves both the text and the HTML page; the stream alone decides the form. It only reads
    // results, so close() must have finished computing.
    const std::vector<std::string> ids = getNetworkIds();
    appendTitle(velk::utils::createCommaSeparatedString(ids.begin(), ids.end(), 10), stream);
    stream.incrementIndent(1);
    printParameters(stream);

    if (!extractionStatus) {
        // Nothing was computed; the page ends here, without its footer.
        stream.clearColumns();
        stream.printTitle(OutStream::Title("Extraction Error", 1));
        stream.endOfLine();
        qapParagraph(stream, "There was a problem extracting the input data from the meta-networks.");
        qapParagraph(stream, "No calculations were performed.");
        return;
    }

    // A correlation that was not requested is no error: close() clears the status only when the
    // computation throws, and both section methods return at once when it is switched off.
    if (correlationStatus) {
        printCorrelation(stream);
        printCorrelationMatrix(stream);
    } else {
        stream.clearColumns();
        stream.printTitle(OutStream::Title("Correlation Error", 1));
        stream.endOfLine();
        stream.printLine("The correlation routines could not be computed for the following reason:");
        stream.printLine(correlationError);
    }

    // bestModel and regressionResults belong together: both computing methods set the model before
    // they fill the results for it.
    if (regressionStatus) {
        printRegressionModels(stream);
        printRegression(bestModel, regressionResults, stream);
    } else {
        stream.clearColumns();
        stream.printTitle(OutStream::Title("Regression Error", 1));
        stream.endOfLine();
        stream.printLine("The regression routines could not be computed for the following reason:");
        stream.printLine(regressionError);
    }

    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportQap::printReportCsv()
{
    velk::reports::auto_csv_stream csv(*this, getStreamId(kvr::CSV, std::string()).name);
    // Without extracted data the file stays empty.
    if (!extractionStatus) return;
    // A failed part is simply left out of the CSV file, whereas the pages print its error text.
    // The table of ranked models appears on the pages only.
    if (correlationStatus) {
        printCorrelation(csv);
        printCorrelationMatrix(csv);
    }
    if (regressionStatus) printRegression(bestModel, regressionResults, csv);
}

// ---------------------------------------------------------------- sections

void CReportQap::printParameters(OutStream& stream)
{
    velk::reports::start_section_or_page section("Parameters", velk::reports::SECTION, stream);
    stream.columns("25 50");
    stream << "Dependent meta-network" << extractorScript.dependent.network.id;
    stream.endOfLine();
    stream << "Dependent data" << extractorScript.dependent;
    stream.endOfLine();
    // Counts the variables actually held, so a candidate skipped for being the dependent variable
    // is not included.
    stream << "Number of independent networks" << static_cast<int>(problem.independents.size());
    stream.endOfLine();
    // Handed over as text, so the seed is written with all its digits and not formatted as a
    // measured value.
    stream << "Random seed" << std::to_string(seed);
    stream.endOfLine();
    stream << "Number of permutations" << numberOfPermutations;
    stream.endOfLine();
    stream << "Diagonal values used" << (useDiagonal ? "true" : "false");
    stream.endOfLine();

    // The two-column layout ends here; without clearing it, the paragraph would be set as a cell
    // of that table.
    stream.clearColumns();
    qapParagraph(stream,
                 "The table below describes how the dependent and indepedent variables were constructed. The "
                 "variable labels Y, X1, X2, etc. are used consistently throughout the report.");
    stream.columns("10 30 30");
    qapTitles(stream, {"Variable", "Variable Meta-Network", "Variable Description"});
    stream << "Y" << dependentDescriptor.network << dependentDescriptor.extractor;
    stream.endOfLine();
    // The position in this list defines the labels X1, X2 and so on, which the correlation tables
    // reuse.
    for (std::size_t k = 0; k < independentDescriptors.size(); ++k) {
        stream << qapLabel(k) << independentDescriptors[k].network << independentDescriptors[k].extractor;
        stream.endOfLine();
    }
}

// Writes two tables: the observed values with their significance, then the trial statistics from
// which that significance came. Both use the same labels and the same number of rows.
void CReportQap::printCorrelation(OutStream& stream)
{
    if (!computeCorrelationOn) return;
    velk::reports::start_section_or_page section("Correlation (Dependent to Independent)",
                                                 velk::reports::SECTION, stream);
    const bool binary = correlationResults.binary;
    qapParagraph(stream,
                 "This shows the correlation and related statistics between the dependent network variable and each "
                 "independent network variable.");
    qapParagraph(stream,
                 "Significance for Pearson Correlation is the fraction of trial bootstrap values that are higher "
                 "than the actual.");
    qapParagraph(stream,
                 "Significance for Hamming and Euclidean Distance is the fraction of trial bootstrap values that are "
                 "lower than the actual.");
    qapParagraph(stream, binary ? "The input networks are all binary valued, and therefore the Hamming distance was "
                                  "computed."
                                : "At least one input network has non-binary link values, and therefore the "
                                  "Euclidean distance was computed.");
    // One flag picks both the name and the results of the distance, so the heading always fits the
    // numbers beneath it.
    const std::string distanceName = binary ? "Hamming Distance" : "Euclidean Distance";
    const std::vector<BootstrapResult>& pearson = correlationResults.pearson.results;
    const std::vector<BootstrapResult>& distance =
        binary ? correlationResults.hamming.results : correlationResults.euclidean.results;

    stream.columns("10 30 30 10 10 10 10");
    qapTitles(stream, {"Variable", "Variable Meta-Network", "Variable Description", "Correlation", "Significance",
                       distanceName, "Significance"});
    // The shortest list limits the rows, since all three are indexed together: three descriptors
    // with only two distances give two rows.
    const std::size_t count = std::min({independentDescriptors.size(), pearson.size(), distance.size()});
    for (std::size_t k = 0; k < count; ++k) {
        stream << qapLabel(k) << independentDescriptors[k].network << independentDescriptors[k].extractor;
        // A strong correlation is a high value and a close match is a small distance, hence the
        // opposite directions. If 4 of 100 trials reach the observed correlation its significance
        // is 0.04; for the distance, the trials at or below it are counted.
        stream << pearson[k].observed << qapProportionAbove(pearson[k]);
        stream << distance[k].observed << qapProportionBelow(distance[k]);
        stream.endOfLine();
    }

    openBootstrapTable(stream);
    for (std::size_t k = 0; k < count; ++k) {
        // Each variable gets two adjacent rows, told apart by the method column.
        printBootstrapTableRow(qapLabel(k), "Correlation", pearson[k], stream);
        printBootstrapTableRow(qapLabel(k), distanceName, distance[k], stream);
    }
    stream.endOfLine();
}

// Joins two sources: the row for Y comes from the Pearson results, the other rows from the matrix
// between the independents. With fewer than two independents there is nothing to compare among
// them, and the section is left out.
void CReportQap::printCorrelationMatrix(OutStream& stream)
{
    const kvr::graphalgs::qap::DenseDoubleGraph& matrix = correlationResults.correlationMatrix;
    if (!computeCorrelationOn || matrix.rows() < 2) return;
    velk::reports::start_section_or_page section("Correlation Matrix", velk::reports::SECTION, stream);
    qapParagraph(stream, "This shows the correlation between all network variables.");
    const int n = matrix.rows();
    // One column for the row label, one for Y and one for each independent: three independents
    // need five columns. The title list below is built to the same count.
    for (int c = 0; c < n + 2; ++c) stream.addColumn(OutStream::Column("", 10));
    std::vector<std::string> titles{"", "Y"};
    for (int k = 0; k < n; ++k) titles.push_back(qapLabel(static_cast<std::size_t>(k)));
    qapTitles(stream, titles);

    stream.printTitle(OutStream::Title("Y", 1));
    stream << "1";
    const std::vector<BootstrapResult>& pearson = correlationResults.pearson.results;
    for (int k = 0; k < n; ++k) {
        // A missing result still writes an empty cell, so that later values do not slide into the
        // wrong column.
        const BootstrapResult* result = qapAt(pearson, static_cast<std::size_t>(k));
        if (result != nullptr)
            stream << result->observed;
        else
            stream << std::string();
    }
    stream.endOfLine();
    // The matrix is symmetric, so only the diagonal and the part above it are filled. With three
    // independents, the row for X2 has blanks under Y and X1, then 1, then the value for X2 and
    // X3.
    for (int k = 0; k < n; ++k) {
        stream.printTitle(OutStream::Title(qapLabel(static_cast<std::size_t>(k)), 1));
        stream << std::string();
        for (int m = 0; m < n; ++m) {
            if (m < k)
                stream << std::string();
            else if (m == k)
                stream << "1";
            else
                stream << matrix(k, m);
        }
        stream.endOfLine();
    }
}

// Writes the explanation and the two heading rows only; the caller adds the rows with
// printBootstrapTableRow(). The column layout set here replaces the caller's and stays in force
// afterwards.
void CReportQap::openBootstrapTable(OutStream& stream)
{
    stream.clearColumns();
    qapParagraph(stream,
                 "The table below has information about how the above significance values were computed. The "
                 "observed (i.e. actual) values are computed on the input data and then a number of trials are run "
                 "in which the input data is permuted and the values recalculated. This creates a sequence of trial "
                 "values. The statistics of these trial values are reported in the table below, and the "
                 "significance is either the proportion higher or lower than the observed.");
    // This is the number requested in the parameters; the shares in the rows are divided by the
    // trial count kept in each result.
    qapParagraph(stream, "Number of trials: " + std::to_string(numberOfPermutations));
    stream.endOfLine();
    stream.columns("10 30 10 10 10 10 10 10 10");
    // The upper heading groups the nine columns: the blank title covers variable, method and
    // observed value, and the other covers the six figures derived from trials.
    stream.printTitle(OutStream::Title("", 3));
    stream.printTitle(OutStream::Title("Trial Values", 6));
    stream.endOfLine();
    // Seven titles here and two below make up the nine columns, in the order in which
    // printBootstrapTableRow() writes its cells.
    for (const char* title : {"Variable", "Method", "Observed", "Min", "Max", "Average", "Std.dev"})
        stream.printTitle(OutStream::Title(title, 1));
    // The two titles are written with their character entities.
    stream.printMarkup("Proportion &ge; Observed");
    stream.printMarkup("Proportion &le; Observed");
    stream.endOfLine();
}

// Writes exactly nine cells, the number of columns set by openBootstrapTable(), which has to be
// called first.
void CReportQap::printBootstrapTableRow(const std::string& variable, const std::string& method,
                                        const BootstrapResult& result, OutStream& stream)
{
    // Without trials the extremes are no values: 0 as for the other columns.
    const bool trials = qapTrials(result) != 0;
    stream << variable << method << result.observed;
    stream << (trials ? result.statistics.min : 0.0) << (trials ? result.statistics.max : 0.0);
    stream << qapTrialAverage(result) << qapTrialDeviation(result);
    // Both shares are written whatever the method, so the one quoted as significance in the table
    // above can be found here.
    stream << qapProportionAbove(result) << qapProportionBelow(result);
    stream.endOfLine();
}

// Always writes exactly one cell, whichever branch is taken, so callers can place it within a row.
void CReportQap::printStandardError(const Residuals& residuals, OutStream& stream) const
{
    const int n = residuals.observationCount;
    if (n < 1) {
        stream << 0.0;
        return;
    }
    // The observations less one for the intercept and one for each independent: 20 observations
    // and 3 independents leave 16, and a residual sum of 64 then gives sqrt(64 / 16) = 2.
    const double freedom = static_cast<double>(n) - 1.0 - residuals.independentCount;
    // With as many coefficients as observations nothing is left to estimate the error from, as
    // with 4 observations and 3 independents. The negated comparison catches NaN as well.
    if (!(freedom > 0)) {
        stream << "N/A";
        return;
    }
    stream << std::sqrt(residuals.residualSumOfSquares / freedom);
}

// Only listed models fill modelResults; the default regression leaves it empty and this section is
// then omitted.
void CReportQap::printRegressionModels(OutStream& stream)
{
    if (modelResults.empty()) return;
    velk::reports::start_section_or_page section("Regression Models", velk::reports::SECTION, stream);
    qapParagraph(stream, "The table below shows the regression models that were run along with the R-squared of the "
                         "model.");
    qapParagraph(stream, "The best model (that with the greatest R-squared) is computed in detail below.");
    velk::reports::Table table(stream, "10 50 10 10 10 10", velk::reports::MEASURES_RANKED);
    table.printTitles(
        {"Rank", "Model Description", "R-squared", "Residual SumSquares", "Total SumSquares", "Standard Error"});
    // The ranking works on positions, so that each row can find its model again. It uses
    // rSquared(), the measure by which the best model was chosen, in float precision; the printed
    // value keeps double precision.
    std::vector<float> values;
    for (const ModelResult& result : modelResults) values.push_back(static_cast<float>(rSquared(result.second)));
    using Ranking = kvr::rank::SortedContainerT<int, kvr::rank::IndexComparator<float, std::greater<float> > >;
    const std::vector<int> ranked = kvr::rank::index_impl::getRankedIndices<float, Ranking>(values, 100);
    // The rank is a plain row counter: models with equal R-squared get consecutive ranks, not a
    // shared one.
    int rank = 0;
    for (const int index : ranked) {
        const ModelResult& result = modelResults[static_cast<std::size_t>(index)];
        stream << ++rank << velk::qap::toString(result.first) << rSquared(result.second);
        stream << result.second.residualSumOfSquares << result.second.totalSumOfSquares;
        printStandardError(result.second, stream);
        stream.endOfLine();
    }
}

// Used for the pages and the CSV file alike. A part that failed is reported in a line of its own
// and its columns are dropped or left blank, while the coefficients and the model fit are still
// printed.
void CReportQap::printRegression(const RegressionModel& model, const RegressionResults& results, OutStream& stream)
{
    if (!computeRegressionOn) return;
    velk::reports::start_section_or_page section("Regression Results", velk::reports::SECTION, stream);
    qapParagraph(stream,
                 "Reports the results from the regression. There are three computations for standard errors: the "
                 "classical formula is reported in column Std.Errors; heteroskedasticity robust standard errors are "
                 "reported in column Robust Std.Errors; finally, bootstrapped standard errors are reported in column "
                 "Bootstrapped Std.Errors.");
    stream.printTitle(OutStream::Title("Model: " + velk::qap::toString(model), 1));
    stream.endOfLine();
    // A test has its own validity flag, so one can fail while the other is shown; a test that was
    // not requested is not reported as an error.
    if (yPermutation && !results.yPermutation.valid)
        stream.printLine("Y-Permutation regression had an error: " + results.yPermutation.error);
    if (dekker && !results.dekker.valid)
        stream.printLine("Dekker Regression had an error: " + results.dekker.error);
    if (!results.standardErrorsError.empty())
        stream.printLine("Standard Errors computation had a problem: " + results.standardErrorsError);
    if (!results.robustStandardErrorsError.empty())
        stream.printLine("Heteroskedasticity Standard Errors computation had a problem: " +
                         results.robustStandardErrorsError);

    const Residuals& residuals = results.residuals;
    stream.columns("10 10");
    stream.printTitle(OutStream::Title("Model Fit", 2));
    stream.endOfLine();
    stream << "Observations" << residuals.observationCount;
    stream.endOfLine();
    stream << "R-Squared (R2)" << rSquared(residuals);
    stream.endOfLine();
    stream << "Residual Sum Of Squares" << residuals.residualSumOfSquares;
    stream.endOfLine();
    stream << "Total Sum Of Squares" << residuals.totalSumOfSquares;
    stream.endOfLine();
    stream << "Standard Error";
    printStandardError(residuals, stream);
    stream.endOfLine();

    stream.clearColumns();
    qapParagraph(stream, "");
    stream.endOfLine();

    // These two flags govern the columns, the titles and the cells below, and all three must
    // follow them in the same order. With only a valid Dekker test the table has seven columns,
    // the last being Sig.Dekker.
    const bool showYPermutation = yPermutation && results.yPermutation.valid;
    const bool showDekker = dekker && results.dekker.valid;
    stream.columns("10 10 10 10 10 10");
    if (showYPermutation) stream.addColumns("10");
    if (showDekker) stream.addColumns("10");
    std::vector<std::string> titles{"Variable", "Coef", "Std. Coef", "Std. Errors", "Robust Std.Errors",
                                    "Bootstrapped Std.Errors"};
    if (showYPermutation) titles.push_back("Sig.Y-Perm");
    if (showDekker) titles.push_back("Sig.Dekker");
    qapTitles(stream, titles);

    // Coefficient 0 is the intercept, so coefficient j belongs to the model's term j - 1: in a
    // model of three terms, j runs from 0 to 3 and j = 3 names term 2.
    const auto label = [&](std::size_t j) {
        return j == 0 ? std::string("Intercept") : velk::qap::toString(model, static_cast<unsigned int>(j - 1));
    };
    // The lists of errors may be shorter than the coefficients, for instance empty; a blank cell
    // keeps the row aligned.
    const auto cell = [&](const std::vector<double>& values, std::size_t j) {
        if (const double* value = qapAt(values, j))
            stream << *value;
        else
            stream << std::string();
    };
    // Significance is the share of trials at or above the observed value, as for the correlation.
    const auto significance = [&](const std::vector<BootstrapResult>& tests, std::size_t j) {
        if (const BootstrapResult* result = qapAt(tests, j))
            stream << qapProportionAbove(*result);
        else
            stream << std::string();
    };
    for (std::size_t j = 0; j < results.coefficients.size(); ++j) {
        stream << label(j) << results.coefficients[j];
        cell(results.standardizedCoefficients, j);
        cell(results.standardErrors, j);
        cell(results.robustStandardErrors, j);
        cell(results.bootstrappedStandardErrors, j);
        if (showYPermutation) significance(results.yPermutation.results, j);
        // The Dekker column stays blank for the intercept, which is reported for the Y-permutation
        // test only. The other rows read the results at the coefficient's own index, without a
        // shift.
        if (showDekker) {
            if (j == 0)
                stream << std::string();
            else
                significance(results.dekker.results, j);
        }
        stream.endOfLine();
    }

    // The trial table explains the significance columns, so it is needed only if at least one of
    // them was shown.
    if (showYPermutation || showDekker) {
        openBootstrapTable(stream);
        // The intercept is handled before the loop because it has a row for just one of the two
        // tests.
        if (showYPermutation)
            if (const BootstrapResult* result = qapAt(results.yPermutation.results, 0))
                printBootstrapTableRow("Intercept", "Y-Permutation", *result, stream);
        // Starts after the intercept and keeps a variable's rows together, Y-Permutation before
        // Dekker. A missing result drops the whole row here, unlike the table above, where it
        // leaves a blank cell.
        for (std::size_t j = 1; j < results.coefficients.size(); ++j) {
            if (showYPermutation)
                if (const BootstrapResult* result = qapAt(results.yPermutation.results, j))
                    printBootstrapTableRow(label(j), "Y-Permutation", *result, stream);
            if (showDekker)
                if (const BootstrapResult* result = qapAt(results.dekker.results, j))
                    printBootstrapTableRow(label(j), "Dekker", *result, stream);
        }
    }
    stream.endOfLine();
}
