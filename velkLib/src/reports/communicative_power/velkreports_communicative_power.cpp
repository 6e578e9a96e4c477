// The communicative-power report: its parameter, the three concept measures
// with their tails, the concept classes, the per-author values, the t-test
// data and the life cycle.

#include "velk/reports/communicative_power/velkreports_communicative_power.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/xml/element_accessors.h"

using velk::semantic::SemanticNetwork;

// ---------------------------------------------------------------- records

CReportCommunicativePower::Measure::Measure()
{
    // The tails and the hi and lo tests read the node-level values only.
    value.isNodeLevel = true;
}

// Both this test and lo include the threshold itself, so when low and high coincide a value equal
// to them is high and low at once. The thresholds come from computeTails, which must have run
// before; an index out of range throws through at().
bool CReportCommunicativePower::Measure::hi(int i) const
{
    return static_cast<double>(value.nodeLevel.at(static_cast<std::size_t>(i))) >= high;
}

bool CReportCommunicativePower::Measure::lo(int i) const
{
    return static_cast<double>(value.nodeLevel.at(static_cast<std::size_t>(i))) <= low;
}

// Sets the two thresholds that mark unusually low and high values. They apply to the unscaled
// values, so callers must compare unscaled values with them.
void CReportCommunicativePower::Measure::computeTails(ETailMethod method, unsigned parameter)
{
    const std::vector<float>& values = value.nodeLevel;
    const std::size_t n = values.size();
    // Without values both thresholds keep what they held before, and the method and its parameter
    // are not checked.
    if (n == 0) return;
    if (method == MEAN_STDDEV_MULTIPLE) {
        CStatistics statistics;
        statistics.compute(values.cbegin(), values.cend());
        // The parameter counts standard deviations on each side of the mean: mean 4, variance 4
        // and parameter 2 give d = 4, so low = 0 and high = 8.
        const double d = std::sqrt(statistics.variance) * static_cast<double>(parameter);
        low = statistics.mean - d;
        high = statistics.mean + d;
    } else if (method == PERCENTILE) {
        // The range also protects the index below: from 1 to 99 the rounded-up product lies
        // between 1 and n, so k lies between 0 and n - 1.
        if (parameter < 1 || parameter > 99) throw kvr_exception("Invalid percentile: must be within 1 and 99.");
        // Position of the threshold counted from either end. For n = 10 and parameter 25 the
        // product 2.5 is rounded up to 3 and k is 2, so low is the third smallest value and high,
        // at index 7, the third largest.
        const auto k = static_cast<std::size_t>(std::ceil(parameter / 100.0 * static_cast<double>(n)) - 1);
        // Sorting works on a copy because a position in the original is the index of a concept.
        // The comparison handles NaN itself, since a plain "less than" would not give std::sort
        // the consistent order it requires.
        std::vector<float> sorted(values);
        // A value that does not compare (NaN) sorts after every number.
        std::sort(sorted.begin(), sorted.end(),
                  [](float a, float b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
        low = sorted[k];
        high = sorted[n - 1 - k];
    } else {
        throw kvr_exception("Unrecognized tail method.");
    }
}

// An empty concept node set without identifier.
CReportCommunicativePower::Measures::Measures() : concepts(kvr::NodeSetID(kvr::NodeSetType()), 0)
{
}

// ---------------------------------------------------------------- life cycle

CReportCommunicativePower::CReportCommunicativePower(const CMeasureScript& measureScript_,
                                                     const CVelkScript& velkScript_)
    : CReportLorvane(measureScript_, velkScript_)
{
}

CReportCommunicativePower::~CReportCommunicativePower() = default;

void CReportCommunicativePower::parseParameters()
{
    CReportLorvane::parseParameters();
    const TiXmlElement* element = getParameter("tailMethod", false);
    // Without the element the method and the value stay as they were set before.
    if (element == nullptr) return;
    const std::string method = kvr::xml::Attribute(element, "method", false);
    if (method == "percentile")
        tailMethod = PERCENTILE;
    else if (method == "meanStddevMultiple")
        tailMethod = MEAN_STDDEV_MULTIPLE;
    else
        throw kvr_exception("Unrecognized tail method");
    const double number = kvr::xml::NumberAttribute(element, "value");
    // Truncated through a signed 64-bit integer, then kept modulo 2^32 (a
    // negative value becomes a large one); a number outside that integer's
    // range has no such value.
    if (!std::isfinite(number) || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        throw kvr_exception("Invalid tail value: " + kvr::xml::Attribute(element, "value", false));
    // For example, 2.9 becomes 2 and -1 becomes 4294967295. Whether the number suits the
    // percentile method is not checked here; computeTails throws for it once there are values.
    tailValue = static_cast<unsigned>(static_cast<std::uint64_t>(static_cast<std::int64_t>(number)));
}

void CReportCommunicativePower::init(CNetCache& cache)
{
    CReportLorvane::init(cache);
    // The entry is added before it is computed, so a network without concepts still takes its
    // place and the list keeps one entry per call of init.
    networkMeasures.emplace_back();
    computeMeasures(currentNetwork, networkMeasures.back());
    // Only source analysis can print a single document over several inputs.
    if (sourceAnalysis) networkViews.push_back(currentNetwork);
}

void CReportCommunicativePower::close()
{
    // The base class closes first and the union network is read after that; the outputs follow
    // once the union's measures exist.
    CReportLorvane::close();
    computeMeasures(unionNetwork, unionMeasures);
    // Must come after computeMeasures, which writes the network's own id into the name.
    unionMeasures.name = "Union";
    printOutputs();
    CReport::close();
}

// ---------------------------------------------------------------- measures

namespace {

// Each value divided by the scale; unchanged when the scale is 0.
std::vector<float> cpwScaled(const MeasureValue& value)
{
    std::vector<float> scaled(value.nodeLevel);
    // The division runs in double and is cut back to float only for the result, the same as in
    // cpwScaledValue, so both give equal numbers.
    if (value.nodeLevelScale != 0)
        for (float& v : scaled) v = static_cast<float>(static_cast<double>(v) / value.nodeLevelScale);
    return scaled;
}

}  // namespace

void CReportCommunicativePower::computeMeasureTails(Measure& measure)
{
    measure.computeTails(tailMethod, tailValue);
}

void CReportCommunicativePower::computeMeasures(const SemanticNetwork<Net>& view, Measures& out)
{
    // Without node sets or a concept set the method returns before writing anything, and the
    // output keeps its former content.
    if (view.nodeSets.empty()) return;
    const auto semantic = view.getSemanticNetwork();
    const auto concepts = view.getConcepts();
    if (concepts == view.nodeSets.end()) return;
    const auto authorGraph = view.getGraph(view.frequencyAuthorGraphId, false);
    // A missing semantic network does not end the calculation: evokability and connectivity become
    // zeros, while frequency is still filled from the concept records.
    const bool hasSemantic = semantic != view.graphs.end();

    out.name = view.getNetworkId();
    out.concepts = *concepts;
    out.evokability.key = MeasureKey("betweenness");
    out.frequency.key = MeasureKey("frequency");
    out.connectivity.key = MeasureKey("degree");
    for (Measure* m : {&out.evokability, &out.frequency, &out.connectivity}) {
        m->value.nodeset = concepts->id;
        m->value.isNodeLevel = true;
    }
    // The zero vectors below need this length, because classifyConcept rejects every concept as
    // soon as the three measures differ in length.
    const std::size_t n = concepts->nodeIds.size();

    // Evokability: betweenness over paths of at most two links, by hops.
    {
        CNetMeasuresT<SemanticNetwork<Net> > facade(view);
        CNetMeasuresT<SemanticNetwork<Net> >::GeodesicParameters parameters;
        parameters.radius = 2;
        parameters.weighted = false;
        parameters.inverted = false;
        velk::LongWorkLines lines(progressListener);
        longWork(lines, "Evokability").applyTo(parameters);
        kvr::parallel::graphmeasures::GeodesicResult<float> result;
        MeasureValue& value = out.evokability.value;
        if (hasSemantic && facade.geodesicMeasures(view.getSemanticNetworkId(), parameters, result)) {
            value.nodeLevel = result.betweenness.values;
            value.nodeLevelScale = result.betweenness.maximum;
        } else {
            value.nodeLevel.assign(n, 0.0f);
            value.nodeLevelScale = 0;
        }
    }
    // Connectivity: weighted total degree and the largest degree possible.
    {
        MeasureValue& value = out.connectivity.value;
        std::vector<float> degrees;
        float scale = 0;
        if (hasSemantic && kvr::graphmeasures::degreeCentrality(*semantic, true, kvr::graphmeasures::DEGREE_TOTAL,
                                                                degrees, scale)) {
            value.nodeLevel = degrees;
            value.nodeLevelScale = scale;
        } else {
            value.nodeLevel.assign(n, 0.0f);
            value.nodeLevelScale = 0;
        }
    }
    // Frequency: each concept's sum; scaled by the largest absolute sum.
    {
        ConceptFrequencies records;
        view.getConceptFrequencies(records);
        MeasureValue& value = out.frequency.value;
        value.nodeLevel.clear();
        float largest = 0;
        // Values are appended in the order of the records, with no index to check them against.
        // The classification then takes record i as concept i, so the order must be that of the
        // concept set.
        for (const velk::semantic::ConceptFrequency& record : records.frequencies) {
            const float f = static_cast<float>(record.sum);
            value.nodeLevel.push_back(f);
            // The absolute value keeps a negative sum from being overlooked: sums of -4 and 3 give
            // a scale of 4.
            largest = std::max(largest, std::fabs(f));
        }
        value.nodeLevelScale = largest;
    }

    // The tails need the finished values, so this comes after all three measures are filled.
    computeMeasureTails(out.connectivity);
    computeMeasureTails(out.evokability);
    computeMeasureTails(out.frequency);

    // Reset before the exits below, so that a view without author links does not keep author
    // values from an earlier calculation.
    out.authorConnectivity = MeasureValue();
    out.authorFrequency = MeasureValue();
    out.authorEvokability = MeasureValue();
    if (authorGraph == view.graphs.end()) return;
    std::int64_t edges = 0;
    std::int64_t selfLoops = 0;
    // An author graph without edges leaves the three author values empty, with no node set
    // assigned.
    if (kvr::graphmeasures::edgeCount(*authorGraph, edges, selfLoops) <= 0) return;
    const std::pair<const Measure*, MeasureValue*> targets[] = {
        {&out.connectivity, &out.authorConnectivity},
        {&out.frequency, &out.authorFrequency},
        {&out.evokability, &out.authorEvokability},
    };
    for (const auto& target : targets) {
        std::vector<float> sums;
        float maximum = 0;
        // Scaling first puts the three concept measures on comparable ranges before the links
        // weight them. If the number of values differs from the rows of the author graph, only
        // this one author value stays empty and the loop goes on.
        if (!local::computeWeightedInDegree(*authorGraph, cpwScaled(target.first->value), sums, maximum)) continue;
        MeasureValue& value = *target.second;
        value.nodeLevel = sums;
        value.nodeLevelScale = maximum;
        value.nodeset = view.authorNodesetId;
        value.isNodeLevel = true;
    }
}

namespace local {

template <class G, class T>
bool computeWeightedInDegree(const G& graph, const std::vector<T>& nodeValues, std::vector<T>& result, T& maximum)
{
    // There must be one value per row, since the row number indexes the vector below. On failure
    // neither output is touched.
    if (nodeValues.size() != static_cast<std::size_t>(graph.rows())) return false;
    std::vector<T> sums(static_cast<std::size_t>(std::max(0, graph.cols())), T(0));
    // Each link adds the value of its row node times its own weight to its column. Row values 0.5
    // and 1, linked to a column with weights 2 and 3, give 0.5 * 2 + 1 * 3 = 4.
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it) {
            const int c = it.alter();
            // A link that points outside the columns is dropped, as it would write past the end of
            // the sums.
            if (c < 0 || static_cast<std::size_t>(c) >= sums.size()) continue;
            sums[static_cast<std::size_t>(c)] += nodeValues[static_cast<std::size_t>(r)] * it.value();
        }
    T largest = T(0);
    // The maximum is taken over absolute values, while the sums themselves keep their sign.
    for (const T& v : sums) largest = std::max(largest, static_cast<T>(std::fabs(v)));
    result = std::move(sums);
    maximum = largest;
    return true;
}

// The template body exists only in this source file, so other source files can link only to the
// types instantiated here; a new graph or value type needs its own line.
template bool computeWeightedInDegree(const CSparseGraphT<float, float, SparseMatrixT<float> >&,
                                      const std::vector<float>&, std::vector<float>&, float&);

}  // namespace local

// ---------------------------------------------------------------- classes

namespace {

// The value divided by the measure's scale (in double), or the value itself
// when the scale is 0.
float cpwScaledValue(const CReportCommunicativePower::Measure& measure, std::size_t i)
{
    const float raw = measure.value.nodeLevel[i];
    if (measure.value.nodeLevelScale == 0) return raw;
    return static_cast<float>(static_cast<double>(raw) / measure.value.nodeLevelScale);
}

}  // namespace

bool CReportCommunicativePower::classifyConcept(int index, const Measures& m, EConceptClass& cls, float& score)
{
    const std::size_t n = m.connectivity.value.nodeLevel.size();
    // An index out of range returns before the class and the score are written, so the caller must
    // not read them then.
    if (index < 0 || static_cast<std::size_t>(index) >= n) return false;
    const auto i = static_cast<std::size_t>(index);
    cls = NO_CLASS;
    if (m.evokability.value.nodeLevel.size() != n || m.frequency.value.nodeLevel.size() != n) {
        // Without all three values there is no average either.
        score = 0;
        return false;
    }
    // Unscaled values are compared, because the thresholds were taken from unscaled values.
    const double d = m.connectivity.value.nodeLevel[i];
    const double b = m.evokability.value.nodeLevel[i];
    const double f = m.frequency.value.nodeLevel[i];
    // Frequency makes the final choice within a pair of classes. A value between the thresholds
    // leaves NO_CLASS, and the low test comes first, so when both thresholds are equal a matching
    // value goes to the low class.
    const auto pick = [&](EConceptClass lowFrequency, EConceptClass highFrequency) {
        if (f <= m.frequency.low)
            cls = lowFrequency;
        else if (f >= m.frequency.high)
            cls = highFrequency;
    };
    // Connectivity and evokability must both lie in a tail, otherwise there is no class. With
    // thresholds 1 and 5 for connectivity, 0 and 3 for evokability and 2 and 9 for frequency, the
    // values 6, 0 and 10 give STEREOTYPE, while a connectivity of 3 gives no class at all.
    if (d <= m.connectivity.low && b <= m.evokability.low)
        pick(ORDINARY_WORD, FACTOID);
    else if (d <= m.connectivity.low && b >= m.evokability.high)
        pick(BUZZWORD, EMBLEM);
    else if (d >= m.connectivity.high && b <= m.evokability.low)
        pick(ALLUSION, STEREOTYPE);
    else if (d >= m.connectivity.high && b >= m.evokability.high)
        pick(PLACEHOLDER, SYMBOL);
    // The score is the plain mean of the scaled values: 0.5, 1 and 0 give 0.5. It is also set when
    // the result is false for want of a class.
    const float sum = cpwScaledValue(m.connectivity, i) + cpwScaledValue(m.evokability, i) +
                      cpwScaledValue(m.frequency, i);
    score = sum / 3.0f;
    return cls != NO_CLASS;
}

void CReportCommunicativePower::createConceptClassMap(const Measures& m, ConceptClassMap& out)
{
    out.clear();
    const int count = static_cast<int>(m.concepts.nodeIds.size());
    for (int i = 0; i < count; ++i) {
        EConceptClass cls = NO_CLASS;
        float score = 0;
        // A class gets its key only with its first concept, so classes without members are absent
        // from the map and must be looked up with that in mind. The stored index refers to the
        // concept set of these same measures.
        if (classifyConcept(i, m, cls, score)) out[cls].insert(Concept{i, score});
    }
}

// The first text names a single concept's class, the second heads a list. The levels in brackets
// repeat the conditions of classifyConcept and have to change together with them.
std::pair<std::string, std::string> CReportCommunicativePower::getConceptClass(EConceptClass cls)
{
    switch (cls) {
    case SYMBOL:
        return {"Symbol", "Symbols (high connections, high evokability, high frequency)"};
    case PLACEHOLDER:
        return {"Placeholder", "Placeholders (high connections, high evokability, low frequency)"};
    case STEREOTYPE:
        return {"Stereotype", "Stereotypes (high connections, low evokability, high frequency)"};
    case EMBLEM:
        return {"Emblem", "Emblems (low connections, high evokability, high frequency)"};
    case ALLUSION:
        return {"Allusion", "Allusions (high connections, low evokability, low frequency)"};
    case BUZZWORD:
        return {"Buzzword", "Buzzwords (low connections, high evokability, low frequency)"};
    case FACTOID:
        return {"Factoid", "Factoids (low connections, low evokability, high frequency)"};
    case ORDINARY_WORD:
        return {"Ordinary Word", "Ordinary (low connections, low evokability, low frequency)"};
    default:
        return {"None", "None"};
    }
}

// ---------------------------------------------------------------- t-test data

CMeansTest::Data CReportCommunicativePower::createBinomialMeansTestData(int n, int k)
{
    // Treats a class as k successes in n trials. For n = 10 and k = 4, p is 0.4, the mean 4 and
    // the variance 10 * 0.4 * 0.6 = 2.4. With n = 0 the share is set to 0 instead of dividing by
    // 0.
    const double p = n > 0 ? static_cast<double>(k) / n : 0.0;
    CMeansTest::Data data;
    data.count = n;
    data.mean = static_cast<float>(n * p);
    data.variance = static_cast<float>(n * p * (1 - p));
    return data;
}

CMeansTest::Data CReportCommunicativePower::createMeansTestData(const CStatisticsT<float>& statistics)
{
    CMeansTest::Data data;
    data.count = static_cast<int>(statistics.count);
    data.mean = static_cast<float>(statistics.mean);
    data.variance = static_cast<float>(statistics.variance);
    return data;
}

void CReportCommunicativePower::createClassSizeTestData(const Measures& a, const Concepts& aConcepts,
                                                        const Measures& b, const Concepts& bConcepts,
                                                        CMeansTest::Data& aData, CMeansTest::Data& bData)
{
    // Indexes of the two networks are not comparable, so the concepts are matched by name, and one
    // found in both classes counts once. Classes of 3 and 4 concepts with 2 in common give n = 5,
    // hence means of 3 and 4 and variances of 1.2 and 0.8.
    std::set<std::string> names;
    unionConcepts(a, aConcepts, names);
    unionConcepts(b, bConcepts, names);
    const int n = static_cast<int>(names.size());
    aData = createBinomialMeansTestData(n, static_cast<int>(aConcepts.size()));
    bData = createBinomialMeansTestData(n, static_cast<int>(bConcepts.size()));
}
