#pragma once
// A second chart factory for the velk program: bar and line charts drawn by
// the FusionCharts library from chart XML embedded in a script block. Kept
// as an alternative; the reports draw with the Chart.js factory and nothing
// constructs this one.

#include <string>
#include <vector>

#include "velk/reports/framework/chart_factory.h"

class FusionChartFactory : public velk::ChartFactory {
public:
    FusionChartFactory();

    bool createHtmlBarChart(const velk::reports::CategoryDataset& dataset,
                            const velk::reports::BarChartParameters& parameters,
                            velk::utils::OutStream& stream) override;
    bool createHtmlLineChart(const velk::reports::CategoryDataset& dataset,
                             const velk::reports::LineChartParameters& parameters,
                             velk::utils::OutStream& stream) override;

    // The chart XML, quotes made single and line breaks spaces; may raise
    // the parameters' height for rotated labels. Always true.
    bool createBarChartXML(const velk::reports::CategoryDataset& dataset,
                           velk::reports::BarChartParameters& parameters, std::string& xml);
    bool createLineChartXML(const velk::reports::CategoryDataset& dataset,
                            velk::reports::LineChartParameters& parameters, std::string& xml);

    std::string scriptPath;       // the FusionCharts script's location
    std::string chartsDirectory;  // the folder of its chart movies

protected:
    void initializeColors();

    std::vector<std::string> colors;
};
