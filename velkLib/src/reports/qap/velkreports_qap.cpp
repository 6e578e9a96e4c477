/*
 * Turns the report's parameters and the extracted networks into correlation and regression results
 * and hands them to the page writers. The parsed values must be in place before init() runs, which
 * sets up the shared problem and lets the extractor deliver networks through setDependentGraph()
 * and addIndependentGraph(). close() then computes, records failures and writes each requested
 * format. The computations leave their outcome in members (results, bestModel, status flags and
 * error texts), which the printing methods read afterwards, so computing has to come before
 * printing.
 */
#include "velk/reports/qap/velkreports_qap.h"

#include <tinyxml.h>

#include <algorithm>
#include <sstream>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/netcache/net_cache.h"

using kvr::graphalgs::qap::IndependentIndexPair;
using kvr::graphalgs::qap::RegressionModel;

namespace {

// The pieces of the text between the separator, each trimmed; empty pieces
// are dropped.
std::vector<std::string> qapTrimmedPieces(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator)) {
        kvr::util::trim(piece);
        if (!piece.empty()) pieces.push_back(piece);
    }
    return pieces;
}

// "x1, x3": each label's first character is the letter, the rest its number
// from 1; the letter is not checked.
std::vector<unsigned int> qapLinearVariables(const std::string& text)
{
    std::vector<unsigned int> out;
    // Labels count from 1 and the stored indices from 0: "x1, x3" gives {0, 2}. Pieces are never
    // empty here, so substr(1) stays within the string.
    for (const std::string& piece : qapTrimmedPieces(text, ','))
        out.push_back(static_cast<unsigned int>(kvr::util::toInt(piece.substr(1)) - 1));
    return out;
}

// "x1xx2, x3xx4": the lower-cased labels' own x separate the numbers too, so
// a product has exactly two numbers; anything else is ignored.
std::vector<IndependentIndexPair> qapQuadraticVariables(const std::string& text)
{
    std::vector<IndependentIndexPair> out;
    for (const std::string& piece : qapTrimmedPieces(text, ',')) {
        // Splitting "x1xx2" at each x gives "", "1", "", "2"; the empty pieces are dropped,
        // leaving "1" and "2" and so the pair (0, 1).
        const std::vector<std::string> parts = qapTrimmedPieces(piece, 'x');
        if (parts.size() != 2) continue;
        const int a = kvr::util::toInt(parts[0]) - 1;
        const int b = kvr::util::toInt(parts[1]) - 1;
        IndependentIndexPair pair;
        // The smaller index goes first, so "x3xx1" and "x1xx3" both become (0, 2).
        pair.first = static_cast<unsigned int>(std::min(a, b));
        pair.second = static_cast<unsigned int>(std::max(a, b));
        out.push_back(pair);
    }
    return out;
}

// Bit i of the mask decides whether item i is kept, and the order is preserved: mask 5 (binary
// 101) over {a, b, c} gives {a, c}. The shift requires fewer than 65 items, which the limits
// checked by the caller ensure.
template <class T>
std::vector<T> qapSubset(const std::vector<T>& items, unsigned long long mask)
{
    std::vector<T> out;
    for (std::size_t i = 0; i < items.size(); ++i)
        if ((mask >> i) & 1ULL) out.push_back(items[i]);
    return out;
}

const char* const kQapSubsetLimit = "enumerateSubsets maximum set size is 32.";

}  // namespace

CReportQap::CReportQap(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReport(measureScript_, velkScript_)
{
}

CReportQap::~CReportQap() = default;

// ---------------------------------------------------------------- parameters

void CReportQap::parseParameters()
{
    const TiXmlElement* parameters = getParametersElement(true);
    velk::qap::ExtractorXmlParser().parse(parameters, extractorScript);

    // An absent optional parameter leaves the member at the value it already had; for the switches
    // below, the element's presence alone counts and its text is not read.
    if (const TiXmlElement* e = getParameter("randomSeed", false))
        seed = static_cast<unsigned int>(kvr::util::toInt(kvr::xml::Text(e)));
    if (getParameter("useDiagonal", false) != nullptr) useDiagonal = true;
    if (const TiXmlElement* e = getParameter("numberOfPermutations", false))
        numberOfPermutations = kvr::util::toInt(kvr::xml::Text(e));
    if (getParameter("doCorrelation", false) != nullptr) computeCorrelationOn = true;
    // Either kind of permutation test switches the regression on. Both may be requested together,
    // and each sets its own flag.
    if (getParameter("doYPermutationRegression", false) != nullptr) {
        computeRegressionOn = true;
        yPermutation = true;
    }
    if (getParameter("doDekkerRegression", false) != nullptr) {
        computeRegressionOn = true;
        dekker = true;
    }
    parseParametersRegressionModels();
}

void CReportQap::parseParametersRegressionModels()
{
    const TiXmlElement* list = getParameter("regressionModels", false);
    if (list == nullptr) return;
    for (const TiXmlElement* element = list->FirstChildElement("model"); element != nullptr;
         element = element->NextSiblingElement("model")) {
        RegressionModel model;
        // The attributes are read in lower case, which qapQuadraticVariables() relies on because
        // it splits at a lower-case x.
        model.independents = qapLinearVariables(kvr::xml::AttributeLC(element, "linearVars", true));
        model.pairs = qapQuadraticVariables(kvr::xml::AttributeLC(element, "quadraticVars", true));
        // Without allCombinations the listed variables form exactly one model, taken as it is.
        if (!kvr::xml::getBinaryAttribute(element, "allCombinations", false)) {
            regressionModels.push_back(model);
            continue;
        }
        const std::size_t n = model.independents.size();
        const std::size_t m = model.pairs.size();
        // These checks must precede the loops, because the number of models doubles with each
        // variable. 33 linear variables fail here; 12 linear and 9 quadratic pass this check but
        // fail the next one with 21.
        if (n > 32 || m > 32) throw kvr_exception(kQapSubsetLimit);
        // Every subset is a model: 2^(n + m) - 1 of them.
        if (n + m > static_cast<std::size_t>(MaximumCombinedVariables))
            throw kvr_exception("allCombinations can combine at most 20 linear and quadratic variables.");
        // The two masks run over all subsets of the linear and the quadratic terms independently.
        // With n = 2 and m = 1 that is 4 * 2 = 8 combinations, less the empty one: 7 models.
        for (unsigned long long a = 0; a < (1ULL << n); ++a) {
            for (unsigned long long b = 0; b < (1ULL << m); ++b) {
                if (a == 0 && b == 0) continue;
                RegressionModel subset;
                subset.independents = qapSubset(model.independents, a);
                subset.pairs = qapSubset(model.pairs, b);
                regressionModels.push_back(std::move(subset));
            }
        }
    }
}

// ---------------------------------------------------------------- variables

void CReportQap::init()
{
    CReport::init();
    // Graph type and diagonal setting are fixed on the problem here, before init(cache) lets
    // variables be added to it. Both come from the parsed parameters.
    problem.includeDiagonal = useDiagonal;
    problem.setGraphType(extractorScript.graphType);
}

void CReportQap::init(CNetCache& cache)
{
    CReport::init(cache);
    // The report passes itself to the extractor as the receiver of the networks. A false result is
    // only noted here; close() then skips the computations but still writes the documents.
    const bool extracted =
        velk::qap::ExtractorImpl<Graph>().extract(cache, extractorScript, *this);
    if (!extracted) extractionStatus = false;
}

void CReportQap::lookupNodeSets(CNetCache& cache, const CNodeSet*& rowSet, const CNodeSet*& colSet) const
{
    const Network& network = cache.net();
    // The graph type's source node set gives the rows and its target the columns. The pointers
    // refer to objects of the cache's network and own nothing.
    rowSet = &*velk::utils::getNodeset(network, extractorScript.graphType.source, true);
    colSet = &*velk::utils::getNodeset(network, extractorScript.graphType.target, true);
}

// Has to run before any addIndependentGraph() call, because that method compares each candidate
// with the descriptor stored here. It always returns true; problems surface as exceptions.
bool CReportQap::setDependentGraph(const velk::qap::Extractor& extractor, CNetCache& cache, const Variable& variable)
{
    dependentDescriptor = velk::qap::VariableDescriptor(cache, extractor);
    const CNodeSet* rowSet = nullptr;
    const CNodeSet* colSet = nullptr;
    lookupNodeSets(cache, rowSet, colSet);
    problem.addVariable(*rowSet, *colSet, variable, problem.dependent);
    return true;
}

// A skipped variable also returns true and takes no place in the lists. Labels follow list
// positions, so if the second of three candidates is the dependent one, the third becomes X2.
bool CReportQap::addIndependentGraph(const velk::qap::Extractor& extractor, CNetCache& cache,
                                     const Variable& variable)
{
    velk::qap::VariableDescriptor descriptor(cache, extractor);
    // The dependent network's own variable is never also an independent.
    if (velk::qap::equalsWithoutApplies(descriptor, dependentDescriptor)) return true;
    const CNodeSet* rowSet = nullptr;
    const CNodeSet* colSet = nullptr;
    lookupNodeSets(cache, rowSet, colSet);
    // The slot is created first because addVariable() fills it in place; the descriptor follows
    // only once that has succeeded.
    problem.independents.emplace_back();
    try {
        problem.addVariable(*rowSet, *colSet, variable, problem.independents.back());
    } catch (...) {
        // Descriptors and variables stay one to one.
        problem.independents.pop_back();
        throw;
    }
    independentDescriptors.push_back(std::move(descriptor));
    return true;
}

// Copies the report's settings into a problem. Reseeding the permuter matters as well as setting
// the seed: it restarts the random sequence, so a computation run right after this call does not
// depend on how many permutations were drawn before.
void CReportQap::configure(Problem& target)
{
    target.seed = seed;
    target.permuter.reseed(seed);
    target.numberOfPermutations = numberOfPermutations;
    target.progress = progressListener;
    target.doCorrelationMatrix = computeCorrelationOn;
    target.doYPermutation = yPermutation;
    target.doDekker = dekker;
    target.includeDiagonal = useDiagonal;
}

// ---------------------------------------------------------------- computation

double CReportQap::rSquared(const Residuals& residuals)
{
    // With a residual sum of 25 and a total of 100 this gives 0.75. A total of zero, as for a
    // constant dependent variable, yields 0 instead of a division by zero.
    if (residuals.totalSumOfSquares > 0) return 1.0 - residuals.residualSumOfSquares / residuals.totalSumOfSquares;
    return 0.0;
}

// Correlation and regression fail separately: a kvr_exception from one is kept as a status and
// text, and the other still runs. Other exceptions reach the outer handler, which closes the
// documents and rethrows.
void CReportQap::close()
{
    try {
        if (extractionStatus) {
            configure(problem);
            if (computeCorrelationOn) {
                try {
                    problem.computeCorrelation(correlationResults);
                } catch (const kvr_exception& e) {
                    correlationStatus = false;
                    correlationError = e.what();
                }
            }
            if (computeRegressionOn) {
                if (regressionModels.empty())
                    computeDefaultRegression();
                else
                    computeRegressionModels();
            }
            // Reached even when a computation failed, since the input network depends only on the
            // extraction.
            if (getParameter("returnRegressionData", false) != nullptr) createOutputNetwork();
        }

        // A part the report could not produce is no success for its caller.
        if (!extractionStatus) recordFailure("There was a problem extracting the input data from the meta-networks.");
        if (!correlationStatus) recordFailure(correlationError);
        if (!regressionStatus) recordFailure(regressionError);

        for (kvr::EFileType format : getReport().formats) {
            switch (format) {
            case kvr::HTML: printReport(htmlStream); break;
            case kvr::CSV: printReportCsv(); break;
            case kvr::TEXT: printReport(textStream); break;
            default: break;
            }
        }
    } catch (...) {
        // The documents end with what was written; the failure goes on.
        CReport::close();
        throw;
    }
    // Stands outside the try block so that an exception thrown by it does not lead to a second
    // close.
    CReport::close();
}

// Used when no models were listed: the single model contains every independent variable and no
// products, for instance {0, 1, 2} for three descriptors. It becomes bestModel so that printing
// works as it does for listed models.
void CReportQap::computeDefaultRegression()
{
    try {
        configure(problem);
        bestModel = RegressionModel();
        for (std::size_t k = 0; k < independentDescriptors.size(); ++k)
            bestModel.independents.push_back(static_cast<unsigned int>(k));
        if (computeRegressionOn) {
            problem.computeRegression(regressionResults);
            if (getParameter("returnRegressionData", false) != nullptr)
                createRegressionOutputNetwork(problem, bestModel);
        }
    } catch (const kvr_exception& e) {
        regressionStatus = false;
        regressionError = e.what();
    }
}

void CReportQap::computeRegressionModels()
{
    // A failure of the problem is the regression's failure: the correlation
    // and every output are still written.
    try {
        problem.computeRegressionModels(regressionModels, modelResults);
        if (modelResults.empty()) {
            regressionStatus = false;
            regressionError = "No regression model could be computed.";
            return;
        }
        std::size_t best = 0;
        // The strict comparison keeps the earliest model on a tie: R-squared values 0.4, 0.7, 0.7
        // select index 1.
        for (std::size_t r = 1; r < modelResults.size(); ++r)
            if (rSquared(modelResults[r].second) > rSquared(modelResults[best].second)) best = r;
        bestModel = modelResults[best].first;

        // The detailed regression runs on a separate problem built for the best model's terms. It
        // is configured again so that the seed, permutation count and test switches apply to it
        // too.
        Problem restricted(problem, bestModel);
        configure(restricted);
        restricted.computeRegression(regressionResults);
        if (getParameter("returnRegressionData", false) != nullptr)
            createRegressionOutputNetwork(restricted, bestModel);
    } catch (const kvr_exception& e) {
        regressionStatus = false;
        regressionError = e.what();
    }
}

// ---------------------------------------------------------------- output networks

void CReportQap::handOverNetwork(const std::string& id, const Problem& source, const std::vector<std::string>& names)
{
    // The graphs are sized by the report's own problem, whose rows and columns also serve a
    // restricted source. Names pair with independents by position, and the shorter list ends the
    // loop.
    Network network;
    network.id = id;
    const kvr::GraphType& type = extractorScript.graphType;
    std::ostringstream dependentName;
    dependentName << "Y-" << dependentDescriptor;
    const auto addGraphOf = [&](const std::string& name, const Variable& variable) {
        auto graph = network.addGraph(kvr::GraphID(type, name), problem.rows, problem.cols);
        variable.toGraph(*graph);
    };
    addGraphOf(dependentName.str(), source.dependent);
    for (std::size_t k = 0; k < source.independents.size() && k < names.size(); ++k)
        addGraphOf(names[k], source.independents[k]);
    addOutputNetwork(network);
}

void CReportQap::createOutputNetwork()
{
    std::vector<std::string> names;
    for (std::size_t k = 0; k < independentDescriptors.size(); ++k) {
        std::ostringstream name;
        // The numbered prefix keeps the graph names distinct even where two descriptors print
        // alike, and matches the labels on the pages.
        name << "X" << (k + 1) << "-" << independentDescriptors[k];
        names.push_back(name.str());
    }
    handOverNetwork("QAP input", problem, names);
}

// The source's independents must stand in the order of the model's terms, because term k names
// variable k. Products count as terms of their own: two linear variables and one pair give three
// names.
void CReportQap::createRegressionOutputNetwork(const Problem& source, const RegressionModel& model)
{
    std::vector<std::string> names;
    const std::size_t terms = model.independents.size() + model.pairs.size();
    for (std::size_t k = 0; k < terms; ++k)
        names.push_back(velk::qap::toString(model, static_cast<unsigned int>(k)));
    handOverNetwork("QAP Regression input", source, names);
}
