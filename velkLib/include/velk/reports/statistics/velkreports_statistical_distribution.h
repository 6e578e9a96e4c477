#pragma once
// The statistical distribution report: the node values of one measure, per
// network, fitted to six continuous distributions (uniform, normal,
// exponential, gamma, chi-square, beta) by method of moments, maximum
// likelihood, least squared error against the empirical distribution
// function and least Kolmogorov-Smirnov distance; each fit is judged by its
// Kolmogorov-Smirnov statistic. The three searched methods share one random
// search with a shrinking step drawn from the shared generator, accepting a
// candidate only when its objective improves.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/report.h"

class CReportStatisticalDistribution : public CReport {
public:
    using OutStream = velk::utils::OutStream;

    enum ContDists : std::int32_t { UNIFORM = 0, NORMAL = 1, EXPONENTIAL = 2, GAMMA = 3, CHI_SQUARE = 4, BETA = 5 };
    enum Methods : std::int32_t { MOM = 0, MLE = 1, LSE = 2, LKS = 3 };
    static constexpr int DistCount = 6;
    static constexpr int MethodCount = 4;
    // Candidates of one search, start included.
    static constexpr int SearchSteps = 1000;

    struct DistFitRet {
        DistFitRet() { reset(); }
        // Statistics 0, flags false, both tables all zeros.
        void reset();
        // Uniform and normal always; exponential, gamma and chi-square
        // without negative values; beta within [0, 1].
        bool applies(int dist) const;

        bool hasNegative = false;
        bool inUnitInterval = false;
        double mean = 0;
        double stddev = 0;
        double variance = 0;  // divided by n - 1
        double minimum = 0;
        double maximum = 0;
        // [method][distribution][parameter]
        std::vector<std::vector<std::vector<double> > > parameters;
        // [method][distribution]
        std::vector<std::vector<double> > statistic;
    };

    CReportStatisticalDistribution(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportStatisticalDistribution() override;

    std::string getReportName() const override { return "statisticalDistribution"; }

    using CReport::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReport::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;

    // --- Fitting. `values` ascending; an empty list computes nothing.
    void DoDistFit(std::vector<float>& values, DistFitRet& result);
    // How the searches are shared among `threads` threads (the calling one
    // included). The searches of one fit do not depend on one another (the
    // random draws of each are taken, in order, before any runs; a least
    // Kolmogorov-Smirnov search waits for the least squared error search it
    // starts from), so they run side by side; a pass of a search over the
    // values is also cut into chunks of at most `block` values that any
    // thread computes, their terms added by one thread at a time in the
    // values' order. So every fitted value, and every early stop, is the
    // same bit for bit whatever the sharing.
    struct PassSharing {
        int threads;
        std::size_t block;
    };
    // The sharing DoDistFit uses: the engine's thread count, 4096 values a block.
    static PassSharing DefaultSharing();
    void DoDistFit(std::vector<float>& values, DistFitRet& result, const PassSharing& sharing);
    static void CheckVec(const std::vector<float>& values, std::vector<double>& sorted, DistFitRet& result);
    static void AssignMM(std::vector<double>& sorted, DistFitRet& result);
    static void AssignMLE(std::vector<double>& sorted, DistFitRet& result);
    static void AssignLSE(std::vector<double>& sorted, DistFitRet& result);
    static void AssignMLE(std::vector<double>& sorted, DistFitRet& result, const PassSharing& sharing);
    static void AssignLSE(std::vector<double>& sorted, DistFitRet& result, const PassSharing& sharing);
    static void AssignLKS(std::vector<double>& sorted, DistFitRet& result);
    static void AssignKS(std::vector<double>& sorted, DistFitRet& result);

    // Densities; the uniform is 0 outside [a, b].
    static double UniformPDF(double x, double a, double b);
    static double NormalPDF(double x, double mu, double sigma);
    static double ExponentialPDF(double x, double b);
    static double GammaPDF(double x, double k, double theta);
    static double ChiSqPDF(double x, double k);
    static double BetaPDF(double x, double alpha, double beta);
    // Distribution functions; not a number where the statistics routines
    // refuse the evaluation (a point outside the support, a parameter not
    // positive).
    static double UniformCDF(double x, double a, double b);
    static double NormalCDF(double x, double mu, double sigma);
    static double ExponentialCDF(double x, double b);
    static double GammaCDF(double x, double k, double theta);
    static double ChiSqCDF(double x, double k);
    static double BetaCDF(double x, double alpha, double beta);
    // The density or distribution function of a kind with its two
    // parameters (the second unused by exponential and chi-square).
    static double Pdf(int dist, double x, const double* parameters);
    static double Cdf(int dist, double x, const double* parameters);

    // --- The random search.
    // T = e^(i / ((n - 1) * -0.109)).
    static void Cool(double& T, int i, int n);
    // p * (1 + u * T * scale) with one draw u; a positive parameter is
    // negated when the candidate is not above 0.
    static double Perturb(double p, double T, bool positive, double scale);
    // 2 (r - 0.5) for a draw r in [0, 1] from the shared generator.
    static double GetRandom();
    // One search from `parameters` (also the result): `count` parameters
    // perturbed in order each step, `positive` per parameter, chi-square
    // candidates rounded to whole degrees (0 counts as 1); a candidate wins
    // when its objective is a number and beats the best, a best that is not
    // a number counting as worse than every number. Returns the best
    // objective.
    static double Search(double* parameters, int count, const bool* positive, double scale, bool wholeNumber,
                         bool larger, const std::function<double(const double*)>& objective);
    // The same search, the objective also given the best objective so far
    // (not a number before any): once it knows a candidate cannot beat that
    // best it may return any value that does not beat it.
    static double SearchAgainstBest(double* parameters, int count, const bool* positive, double scale,
                                    bool wholeNumber, bool larger,
                                    const std::function<double(const double*, double)>& objective);

    static double GammaFunc(double x);
    static double VectorSum(const std::vector<float>& values);
    static std::string GetDistName(int dist);
    static std::string GetMethodName(int method);

    // --- State the page shows.
    const std::string& getMeasureId() const { return measureId; }
    const kvr::GraphID& getGraph() const { return graph; }
    const std::vector<ContDists>& getDistributions() const { return distributions; }
    bool isMeasureFound() const { return measureFound; }
    const std::vector<float>& getValues() const { return values; }
    const std::vector<float>& getEmpirical() const { return empirical; }
    const DistFitRet& getFit() const { return fit; }

    void printParameters(OutStream& stream);
    void printTables(OutStream& stream);
    void printCharts(OutStream& stream);
    // Whether the plot was drawn.
    bool printPlot(int method, OutStream& stream);
    void addSeries(int dist, const DistFitRet& result, int method, double low, double high,
                   velk::reports::XYDataset& dataset) const;
    bool printMeasureChart(const std::string& chartName, const std::string& title,
                           const velk::reports::XYDataset& dataset, OutStream& stream);
    // Without its drawn plot, the table names the method the plot's title
    // would have named.
    void printEstimates(int method, bool plotDrawn, OutStream& stream);

protected:
    std::string measureId;
    kvr::GraphID graph{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()};
    std::vector<ContDists> distributions;
    bool measureFound = false;
    std::vector<float> values;
    std::vector<float> empirical;
    DistFitRet fit;
};
