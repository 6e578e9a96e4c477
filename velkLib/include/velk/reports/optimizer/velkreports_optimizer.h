#pragma once
// The optimizer report: every input network is optimised with the report's
// optimizer script (Monte Carlo search or simulated annealing over the
// script's variable graphs, scored by its objective of measure terms); the
// optimised network goes back as an output network named after the input
// with " optimized", and the page of each network shows the method, how the
// objective combines its terms and the optimizer's record of progress.

#include <string>

#include "kelvra/streams/out_stream.h"
#include "velk/optimizer/optimizer.h"
#include "velk/optimizer/optimizer_script.h"
#include "velk/reports/framework/report.h"

class CReportOptimizer : public CReport {
public:
    using OutStream = velk::utils::OutStream;

    // Passes the optimizer's progress on to the report's listener.
    class OptimizerEventHandler : public COptimizer::EventHandler {
    public:
        explicit OptimizerEventHandler(CReportOptimizer* report_) : report(report_) {}
        void progressChange(int percent) override;

        CReportOptimizer* report;  // not owned
    };

    CReportOptimizer(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportOptimizer() override;

    std::string getReportName() const override { return "optimizer"; }

    using CReport::init;
    // One full optimisation of the network, its result handed over; the
    // optimizer's failures pass to the caller and hand nothing over.
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReport::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;

    // The optimizer's record of progress as a table.
    void printOptimizationProgress(OutStream& stream);

    const COptimizerScript& getScript() const { return script; }
    COptimizer& getOptimizer() { return optimizer; }

protected:
    COptimizerScript script;
    COptimizer optimizer;
    OptimizerEventHandler eventHandler;
};
