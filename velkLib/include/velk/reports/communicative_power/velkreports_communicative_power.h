#pragma once
// CReportCommunicativePower ("communicativePower"): how much communicative
// power each concept of a text network has. Every concept gets three
// measures on the semantic-network view of its network: connectivity
// (weighted total degree in the semantic graph), evokability (betweenness
// within two links, link values ignored) and frequency of use. Each measure
// is cut into a high and a low tail (a multiple of the standard deviation
// around the mean, or a percentile from each end), and the high/low pattern
// of the three measures classes the concept as Symbol, Placeholder,
// Stereotype, Emblem, Allusion, Buzzword, Factoid or Ordinary Word, or
// leaves it without a class. Authors are rated by how much they use concepts
// high in each measure. The report takes every network in
// init(CNetCache&) and prints in close(): a single, two-network or
// multi-network document and a CSV row per concept and network.
//
// The semantic-network comparison report derives from this class and
// reuses its measures and printers.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/statistics/statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure.h"
#include "velk/reports/text/velkreports_lorvane.h"
#include "velk/statistics/means_test.h"

class CReportCommunicativePower : public CReportLorvane {
public:
    // The view's network type.
    using Net = velk::semantic::SemanticNet;

    enum ETailMethod {
        MEAN_STDDEV_MULTIPLE = 1,  // mean plus or minus a multiple of the standard deviation
        PERCENTILE = 2,            // a percentile from each end
    };

    enum EConceptClass {
        NO_CLASS = -1,
        SYMBOL = 0,         // high connections, high evokability, high frequency
        PLACEHOLDER = 1,    // high, high, low
        STEREOTYPE = 2,     // high, low, high
        EMBLEM = 3,         // low, high, high
        ALLUSION = 4,       // high, low, low
        BUZZWORD = 5,       // low, high, low
        FACTOID = 6,        // low, low, high
        ORDINARY_WORD = 7,  // low, low, low
    };

    // One measure over the concepts with its two tails.
    class Measure {
    public:
        Measure();

        // Sets low and high from the values (nothing for no values). Throws
        // kvr_exception "Invalid percentile: must be within 1 and 99." for a
        // percentile outside 1..99 and "Unrecognized tail method." for any
        // other method.
        void computeTails(ETailMethod method, unsigned parameter);
        // Value i lies in the high tail (>= high) or in the low tail (<= low).
        // (A member function cannot share the name of the field `low`.)
        bool hi(int i) const;
        bool lo(int i) const;

        MeasureKey key;      // only the identifier is set
        MeasureValue value;  // one value per concept, in concept order; node values
        double low = 0;      // a value v is low when v <= low
        double high = 0;     // a value v is high when v >= high
    };

    // Everything measured on one semantic network (a bundle).
    class Measures {
    public:
        Measures();

        std::string name;  // the network id; "Union" for the union's bundle
        CNodeSet concepts; // concept i is node i of this set
        Measure connectivity;
        Measure evokability;
        Measure frequency;
        // One value per author; empty when not computed.
        MeasureValue authorConnectivity;
        MeasureValue authorEvokability;
        MeasureValue authorFrequency;
    };

    struct Concept {
        int index = 0;
        float score = 0;
    };
    // Descending score; equal scores in ascending index order.
    struct ConceptOrder {
        bool operator()(const Concept& a, const Concept& b) const
        {
            return a.score > b.score || (a.score == b.score && a.index < b.index);
        }
    };
    using Concepts = std::set<Concept, ConceptOrder>;
    using ConceptClassMap = std::map<EConceptClass, Concepts>;

    CReportCommunicativePower(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportCommunicativePower() override;

    std::string getReportName() const override { return "communicativePower"; }
    void close() override;

    // --- Measures and classes.
    void computeMeasures(const velk::semantic::SemanticNetwork<Net>& view, Measures& out);
    void computeMeasureTails(Measure& measure);
    // False, with cls and score untouched, for an index outside the values;
    // otherwise sets the class (NO_CLASS when none fits) and the average
    // score, and answers whether a class was set.
    static bool classifyConcept(int index, const Measures& measures, EConceptClass& cls, float& score);
    static void createConceptClassMap(const Measures& measures, ConceptClassMap& out);
    // The class's name and description; "None" for no class.
    static std::pair<std::string, std::string> getConceptClass(EConceptClass cls);

    // --- Two-sample t-test data.
    static CMeansTest::Data createBinomialMeansTestData(int n, int k);
    static CMeansTest::Data createMeansTestData(const CStatisticsT<float>& statistics);
    template <class S>
    static void unionConcepts(const Measures& measures, const Concepts& concepts, S& names);
    // The class-size samples of one class in two bundles.
    static void createClassSizeTestData(const Measures& a, const Concepts& aConcepts, const Measures& b,
                                        const Concepts& bConcepts, CMeansTest::Data& aData,
                                        CMeansTest::Data& bData);

    // --- Concept analysis (whole analyses and entry operations).
    void printConceptAnalysis(const std::string& title, const Measures& measures, velk::utils::OutStream& stream);
    void printConceptAnalysis(const std::string& title, const Measures& a, const Measures& b,
                              velk::utils::OutStream& stream);
    void printConceptAnalysis(const std::string& title, velk::utils::OutStream& stream);
    void printComparisonConceptAnalysis(const std::string& title, velk::utils::OutStream& stream);
    void printMultiConceptAnalysis(const std::string& title, velk::utils::OutStream& stream);

    // --- Sections.
    void printOverallDescription(velk::utils::OutStream& stream);
    void printConceptClassesTable(const Measures& measures, velk::utils::OutStream& stream);
    void printConceptClassesTable(const Measures& a, const Measures& b, velk::utils::OutStream& stream);
    void printConceptClasses(const Measures& measures, velk::utils::OutStream& stream);
    void printConceptClasses(const Measures& a, const Measures& b, velk::utils::OutStream& stream);
    void printTopRankedConcepts(const Concepts& concepts, const std::string& title, const Measures& measures,
                                velk::utils::OutStream& stream);
    void printTopRankedConcepts(const Concepts& aConcepts, const Concepts& bConcepts, const std::string& title,
                                const Measures& a, const Measures& b, velk::utils::OutStream& stream);
    void printMeasureHistograms(const std::string& title, const Measures& measures,
                                velk::utils::OutStream& stream);

    // --- Rows and tests.
    static void printTtest(const std::string& label, const CMeansTest::Data& a, const CMeansTest::Data& b,
                           velk::utils::OutStream& stream);
    static void printTtest(const Measures& a, const Concepts& aConcepts, const Measures& b,
                           const Concepts& bConcepts, velk::utils::OutStream& stream);
    static void printMeasures(const Measures& measures, int index, velk::utils::OutStream& stream);
    static void printScaledMeasures(const Measures& measures, int index, velk::utils::OutStream& stream);
    static void printUnscaledMeasures(const Measures& measures, int index, velk::utils::OutStream& stream);
    static void printMeasuresClassification(const Measures& measures, int index, velk::utils::OutStream& stream);

    // --- Documents.
    void printConceptAnalysisRankedTables(const Measures& measures, velk::utils::OutStream& stream);
    void printConceptAnalysisRankedTables(const Measures& a, const Measures& b, velk::utils::OutStream& stream);

    using CReportLorvane::printMultiReport;
    void printMultiReport(velk::utils::OutStream& stream) override;
    using CReportLorvane::printComparisonReport;
    virtual void printReport(velk::utils::OutStream& stream);
    virtual void printComparisonReport(const Measures& a, const Measures& b, velk::utils::OutStream& stream);
    virtual void printReportCsv();

    ETailMethod tailMethod = MEAN_STDDEV_MULTIPLE;
    unsigned tailValue = 1;
    Measures unionMeasures;
    std::vector<Measures> networkMeasures;
    // With source analysis, each input's view, in the order of
    // networkMeasures: a single document over several inputs ranks each
    // bundle over its own network's concepts.
    std::vector<velk::semantic::SemanticNetwork<Network> > networkViews;

protected:
    using CReportLorvane::close;
    using CReportLorvane::computeMeasures;
    using CReportLorvane::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;

private:
    // The printers of algorithm "output step of close()".
    void printOutputs();
    // The first bundle, or null when there is none.
    const Measures* firstBundle() const;
    // The ranked tables of a bundle over the concepts and authors of the
    // given view.
    void printConceptAnalysisRankedTables(const Measures& measures,
                                          const velk::semantic::SemanticNetwork<Network>& view,
                                          velk::utils::OutStream& stream);
    // The name part of a histogram file name from a bundle name.
    static std::string histogramNamePart(const std::string& name);
};

namespace local {
// Per column of the graph, the sum over the stored links (r, c, w) of
// nodeValues[r] * w; the maximum is the largest absolute sum (0 for none).
// False, with result and maximum untouched, when the number of node values
// differs from the graph's rows. Instance: the working sparse graph, float.
template <class G, class T>
bool computeWeightedInDegree(const G& graph, const std::vector<T>& nodeValues, std::vector<T>& result,
                             T& maximum);
}  // namespace local

template <class S>
void CReportCommunicativePower::unionConcepts(const Measures& measures, const Concepts& concepts, S& names)
{
    for (const Concept& concept : concepts) names.insert(measures.concepts.getNodeName(concept.index));
}
