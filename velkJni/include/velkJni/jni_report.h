#pragma once
// A report run from the Java host: the engine report T, with its pictures and
// charts drawn by the host's drawing classes and its output graphs written
// into the Java meta-network being analysed. Every other operation is T's.
// The environment is the native call's: the report must not outlive it.

#include <jni.h>

#include <string>
#include <vector>

#include "velk/reports/framework/report.h"
#include "velkJni/jni_report_drawing.h"

namespace jni {

// The meta-network of the host series that the report's loader currently
// holds; null when the loader is not the bridge's (a run over the script's
// own network files) or holds none (after loading several at once).
jobject currentMetaMatrix(const CReport& report);

// Writes the graph with its two node sets into `metaMatrix`. False, writing
// nothing, without a meta-network; false when the host's builder or the
// engine side failed.
bool addOutputGraph(JNIEnv* env, jobject metaMatrix, const DrawingNetwork& network,
                    const kvr::GraphID& graph);

// An HTML line, bar or spider-web chart: nothing on a stream that is not
// HTML; the Chart.js chart when the report's script entry asks for chart
// scripts; otherwise the host's picture, referred to when it was drawn.
template <class ChartJs, class Java>
bool drawHtmlChart(const CReport& report, velk::utils::OutStream& stream, const std::string& fileName,
                   ChartJs&& chartJs, Java&& java)
{
    if (!stream.isHtml()) return false;
    if (report.getReport().hasChartsScript) return chartJs();
    if (!java()) return false;
    stream.printPicture(velk::utils::OutStream::Picture(fileName));
    return true;
}

template <class T>
class JniReport : public T {
public:
    using Network = velk::IChartFactory::Network;

    JniReport(const CMeasureScript& measureScript, const CVelkScript& velkScript, JNIEnv* environment)
        : T(measureScript, velkScript), env(environment)
    {
    }
    ~JniReport() override = default;

    bool createHtmlLineChart(const velk::reports::CategoryDataset& dataset,
                             const velk::reports::LineChartParameters& parameters,
                             velk::utils::OutStream& stream) override
    {
        return ::jni::drawHtmlChart(
            *this, stream, parameters.fileName,
            [&] { return this->ChartJsFactory::createHtmlLineChart(dataset, parameters, stream); },
            [&] { return ::jni::reports::createLineChart(env, dataset, parameters); });
    }
    bool createHtmlBarChart(const velk::reports::CategoryDataset& dataset,
                            const velk::reports::BarChartParameters& parameters,
                            velk::utils::OutStream& stream) override
    {
        return ::jni::drawHtmlChart(
            *this, stream, parameters.fileName,
            [&] { return this->ChartJsFactory::createHtmlBarChart(dataset, parameters, stream); },
            [&] { return ::jni::reports::createBarChart(env, dataset, parameters); });
    }
    bool createHtmlSpiderWebChart(const velk::reports::CategoryDataset& dataset,
                                  const velk::reports::SpiderWebChartParameters& parameters,
                                  velk::utils::OutStream& stream) override
    {
        return ::jni::drawHtmlChart(
            *this, stream, parameters.fileName,
            [&] { return this->ChartJsFactory::createHtmlSpiderWebChart(dataset, parameters, stream); },
            [&] { return ::jni::reports::createSpiderWebChart(env, dataset, parameters); });
    }
    bool createTimeTrackerPicture(const Network& network, const std::string& fileName) override
    {
        return ::jni::reports::createTimeTrackerPicture(env, network, fileName);
    }
    // The Java copy of the network takes the network's own id.
    bool createPicture(const Network& network,
                       const velk::reports::ImageBuilderParameters& parameters) override
    {
        return ::jni::reports::createNetworkPicture(env, network, std::string(), parameters);
    }
    bool createHistogram(const std::vector<float>& values,
                         const velk::reports::HistogramParameters& parameters) override
    {
        return ::jni::reports::createHistogram(env, values, parameters);
    }
    bool createXYLineChart(const velk::reports::XYDataset& dataset,
                           const velk::reports::LineChartParameters& parameters) override
    {
        return ::jni::reports::createXYLineChart(env, dataset, parameters);
    }
    bool createBarChart(const velk::reports::CategoryDataset& dataset,
                        const velk::reports::BarChartParameters& parameters) override
    {
        return ::jni::reports::createBarChart(env, dataset, parameters);
    }
    bool createSpiderWebChart(const velk::reports::CategoryDataset& dataset,
                              const velk::reports::SpiderWebChartParameters& parameters) override
    {
        return ::jni::reports::createSpiderWebChart(env, dataset, parameters);
    }
    bool createGisPicture(const Network& network,
                          const velk::reports::GisPictureParameters& parameters) override
    {
        return ::jni::reports::createGisPicture(env, network, parameters);
    }
    // Without a current meta-network there is nothing to draw the node from.
    bool createNodeImage(const velk::reports::NodeImageParameters& parameters) override
    {
        jobject metaMatrix = ::jni::currentMetaMatrix(*this);
        if (metaMatrix == nullptr) return false;
        return ::jni::reports::createNodeImage(env, metaMatrix, parameters);
    }
    bool createReportImage(const velk::reports::ReportImageParameters& parameters) override
    {
        return ::jni::reports::createReportImage(env, parameters);
    }
    // The host draws network pictures and dendrograms.
    bool drawsPictures() const override { return true; }
    bool addOutputGraph(const Network& network, const kvr::GraphID& graph) const override
    {
        return ::jni::addOutputGraph(env, ::jni::currentMetaMatrix(*this), network, graph);
    }

    JNIEnv* env;
};

}  // namespace jni
