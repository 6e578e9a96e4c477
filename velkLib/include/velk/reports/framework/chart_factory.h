#pragma once
// Every picture and chart of a report goes through IChartFactory. Each kind
// has an operation that makes the picture and, for most, an HTML companion
// that makes it and refers to it in an HTML page. ChartFactory makes nothing
// (the engine draws no pictures itself); front ends that hand pictures to a
// host override the making operations in classes derived from the reports.

#include <string>
#include <vector>

#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/framework/chart_data.h"

namespace velk {

class IChartFactory {
public:
    using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

    virtual bool createHtmlPicture(const Network& network, const reports::ImageBuilderParameters& parameters,
                                   utils::OutStream& stream) = 0;
    virtual bool createHtmlHistogram(const std::vector<float>& values,
                                     const reports::HistogramParameters& parameters, utils::OutStream& stream) = 0;
    virtual bool createHtmlLineChart(const reports::CategoryDataset& dataset,
                                     const reports::LineChartParameters& parameters, utils::OutStream& stream) = 0;
    virtual bool createHtmlXYLineChart(const reports::XYDataset& dataset,
                                       const reports::LineChartParameters& parameters,
                                       utils::OutStream& stream) = 0;
    virtual bool createHtmlBarChart(const reports::CategoryDataset& dataset,
                                    const reports::BarChartParameters& parameters, utils::OutStream& stream) = 0;
    virtual bool createHtmlSpiderWebChart(const reports::CategoryDataset& dataset,
                                          const reports::SpiderWebChartParameters& parameters,
                                          utils::OutStream& stream) = 0;
    virtual bool createTimeTrackerPicture(const Network& network, const std::string& fileName) = 0;
    virtual bool createHtmlGisPicture(const Network& network, const reports::GisPictureParameters& parameters,
                                      utils::OutStream& stream) = 0;
    virtual bool createHtmlNodeImage(const reports::NodeImageParameters& parameters, utils::OutStream& stream) = 0;
    virtual bool createHtmlReportImage(const reports::ReportImageParameters& parameters,
                                       utils::OutStream& stream) = 0;
    virtual bool createPicture(const Network& network, const reports::ImageBuilderParameters& parameters) = 0;
    virtual bool createHistogram(const std::vector<float>& values, const reports::HistogramParameters& parameters) = 0;
    virtual bool createLineChart(const reports::CategoryDataset& dataset,
                                 const reports::LineChartParameters& parameters) = 0;
    virtual bool createXYLineChart(const reports::XYDataset& dataset,
                                   const reports::LineChartParameters& parameters) = 0;
    virtual bool createBarChart(const reports::CategoryDataset& dataset,
                                const reports::BarChartParameters& parameters) = 0;
    virtual bool createSpiderWebChart(const reports::CategoryDataset& dataset,
                                      const reports::SpiderWebChartParameters& parameters) = 0;
    virtual bool createGisPicture(const Network& network, const reports::GisPictureParameters& parameters) = 0;
    virtual bool createNodeImage(const reports::NodeImageParameters& parameters) = 0;
    virtual bool createReportImage(const reports::ReportImageParameters& parameters) = 0;
    // Whether network pictures and dendrograms can be drawn at all: only a
    // front end that hands them to a host draws them. Pages leave out the
    // sections of pictures that no one can draw.
    virtual bool drawsPictures() const = 0;

protected:
    // Objects are never destroyed through this type.
    ~IChartFactory() = default;
};

// Makes nothing. Each HTML companion answers false on a stream that is not
// HTML, else makes the picture through the virtual making operation and,
// when that succeeds, prints a picture of the parameters' output file.
class ChartFactory : public IChartFactory {
public:
    bool createHtmlPicture(const Network& network, const reports::ImageBuilderParameters& parameters,
                           utils::OutStream& stream) override;
    bool createHtmlHistogram(const std::vector<float>& values, const reports::HistogramParameters& parameters,
                             utils::OutStream& stream) override;
    bool createHtmlLineChart(const reports::CategoryDataset& dataset, const reports::LineChartParameters& parameters,
                             utils::OutStream& stream) override;
    bool createHtmlXYLineChart(const reports::XYDataset& dataset, const reports::LineChartParameters& parameters,
                               utils::OutStream& stream) override;
    bool createHtmlBarChart(const reports::CategoryDataset& dataset, const reports::BarChartParameters& parameters,
                            utils::OutStream& stream) override;
    bool createHtmlSpiderWebChart(const reports::CategoryDataset& dataset,
                                  const reports::SpiderWebChartParameters& parameters,
                                  utils::OutStream& stream) override;
    bool createTimeTrackerPicture(const Network& network, const std::string& fileName) override;
    bool createHtmlGisPicture(const Network& network, const reports::GisPictureParameters& parameters,
                              utils::OutStream& stream) override;
    bool createHtmlNodeImage(const reports::NodeImageParameters& parameters, utils::OutStream& stream) override;
    bool createHtmlReportImage(const reports::ReportImageParameters& parameters, utils::OutStream& stream) override;
    bool createPicture(const Network& network, const reports::ImageBuilderParameters& parameters) override;
    bool createHistogram(const std::vector<float>& values, const reports::HistogramParameters& parameters) override;
    bool createLineChart(const reports::CategoryDataset& dataset,
                         const reports::LineChartParameters& parameters) override;
    bool createXYLineChart(const reports::XYDataset& dataset, const reports::LineChartParameters& parameters) override;
    bool createBarChart(const reports::CategoryDataset& dataset, const reports::BarChartParameters& parameters) override;
    bool createSpiderWebChart(const reports::CategoryDataset& dataset,
                              const reports::SpiderWebChartParameters& parameters) override;
    bool createGisPicture(const Network& network, const reports::GisPictureParameters& parameters) override;
    bool createNodeImage(const reports::NodeImageParameters& parameters) override;
    bool createReportImage(const reports::ReportImageParameters& parameters) override;
    bool drawsPictures() const override;
};

}  // namespace velk

// The chart factory every report is: Chart.js bar, line and radar charts,
// each a small script file beside the page (named after the chart's file
// name, ".js" for its extension) and a canvas fragment that loads it. Every
// other picture keeps ChartFactory's answer (false). Text in the fragment is
// HTML-escaped; text in the scripts is escaped for a JavaScript string.
class ChartJsFactory : public velk::ChartFactory {
public:
    ChartJsFactory();

    bool createHtmlBarChart(const velk::reports::CategoryDataset& dataset,
                            const velk::reports::BarChartParameters& parameters,
                            velk::utils::OutStream& stream) override;
    bool createHtmlLineChart(const velk::reports::CategoryDataset& dataset,
                             const velk::reports::LineChartParameters& parameters,
                             velk::utils::OutStream& stream) override;
    bool createHtmlSpiderWebChart(const velk::reports::CategoryDataset& dataset,
                                  const velk::reports::SpiderWebChartParameters& parameters,
                                  velk::utils::OutStream& stream) override;

    // The script of one chart drawn on the canvas `id`.
    std::string createBarChartJavaScript(const std::string& id, const velk::reports::CategoryDataset& dataset,
                                         const velk::reports::BarChartParameters& parameters) const;
    std::string createLineChartJavaScript(const std::string& id, const velk::reports::CategoryDataset& dataset,
                                          const velk::reports::LineChartParameters& parameters) const;
    std::string createSpiderWebChartJavaScript(const std::string& id, const velk::reports::CategoryDataset& dataset,
                                               const velk::reports::SpiderWebChartParameters& parameters) const;

    // The name of the chart script file the report copies beside its pages.
    std::string chartScriptName;

protected:
    void initializeColors();
    // Writes a chart's script file; a report whose pages are not complete
    // yet holds it until they are.
    virtual void saveChartScript(const std::string& path, const std::string& text);

    // 36 colours, six upper-case hexadecimal digits each; dataset i of a
    // chart takes entry i modulo 36.
    std::vector<std::string> colors;
};
