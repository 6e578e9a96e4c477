/*
 * Places charts on HTML reports by way of drawing methods that produce an image file. The
 * createHtml methods hand one shared helper the stream, the image's file name and a callback to
 * the matching drawing method; the helper draws first and then prints a reference to the file. The
 * drawing methods defined here return false without doing anything, so with them the HTML methods
 * print nothing and return false too. A true result therefore means that the drawing reported
 * success and the picture was printed.
 */
#include "velk/reports/framework/chart_factory.h"

namespace velk {

namespace {

// The three steps every HTML companion shares.
template <class Make>
bool companion(utils::OutStream& stream, const std::string& fileName, Make make)
{
    if (!stream.isHtml()) return false;
    if (!make()) return false;
    stream.printPicture(utils::OutStream::Picture(fileName));
    return true;
}

}  // namespace

// Overwrites whatever these fields held, so custom settings must be applied after this call. The
// output file name is not among them and stays as it was, so the caller has to supply it.
void reports::ImageBuilderParameters::setDefaults()
{
    height = 600;
    width = 600;
    timeDelay = 2000;
    showLabels = true;
    entitySize = "small";
    backgroundColor = "white";
    hideIsolates = false;
    hidePendants = false;
    hideRecursive = false;
    showSelfLoops = false;
    showArrows = false;
    showEdgeWeights = false;
    scaleLinkColorToWeight = false;
}

bool ChartFactory::createHtmlPicture(const Network& network, const reports::ImageBuilderParameters& parameters,
                                     utils::OutStream& stream)
{
    // The picture is printed under the name in the parameters, not one reported back by
    // createPicture(), so an implementation has to write to exactly that file. The same holds for
    // the other methods that use companion().
    return companion(stream, parameters.outputFilename, [&] { return createPicture(network, parameters); });
}

bool ChartFactory::createHtmlHistogram(const std::vector<float>& values,
                                       const reports::HistogramParameters& parameters, utils::OutStream& stream)
{
    return companion(stream, parameters.fileName, [&] { return createHistogram(values, parameters); });
}

bool ChartFactory::createHtmlLineChart(const reports::CategoryDataset& dataset,
                                       const reports::LineChartParameters& parameters, utils::OutStream& stream)
{
    return companion(stream, parameters.fileName, [&] { return createLineChart(dataset, parameters); });
}

bool ChartFactory::createHtmlXYLineChart(const reports::XYDataset& dataset,
                                         const reports::LineChartParameters& parameters, utils::OutStream& stream)
{
    return companion(stream, parameters.fileName, [&] { return createXYLineChart(dataset, parameters); });
}

bool ChartFactory::createHtmlBarChart(const reports::CategoryDataset& dataset,
                                      const reports::BarChartParameters& parameters, utils::OutStream& stream)
{
    return companion(stream, parameters.fileName, [&] { return createBarChart(dataset, parameters); });
}

bool ChartFactory::createHtmlSpiderWebChart(const reports::CategoryDataset& dataset,
                                            const reports::SpiderWebChartParameters& parameters,
                                            utils::OutStream& stream)
{
    return companion(stream, parameters.fileName, [&] { return createSpiderWebChart(dataset, parameters); });
}

// Has no HTML counterpart here; false tells the caller that no picture was made.
bool ChartFactory::createTimeTrackerPicture(const Network&, const std::string&) { return false; }

bool ChartFactory::createHtmlGisPicture(const Network& network, const reports::GisPictureParameters& parameters,
                                        utils::OutStream& stream)
{
    return companion(stream, parameters.fileName, [&] { return createGisPicture(network, parameters); });
}

bool ChartFactory::createHtmlNodeImage(const reports::NodeImageParameters& parameters, utils::OutStream& stream)
{
    return companion(stream, parameters.fileName, [&] { return createNodeImage(parameters); });
}

bool ChartFactory::createHtmlReportImage(const reports::ReportImageParameters& parameters, utils::OutStream& stream)
{
    return companion(stream, parameters.fileName, [&] { return createReportImage(parameters); });
}

// Default for a factory that cannot draw networks: false makes createHtmlPicture() skip the
// reference.
bool ChartFactory::createPicture(const Network&, const reports::ImageBuilderParameters&) { return false; }
// Agrees with createPicture() above, which draws nothing; the two answers need to change together.
bool ChartFactory::drawsPictures() const { return false; }
bool ChartFactory::createHistogram(const std::vector<float>&, const reports::HistogramParameters&) { return false; }
bool ChartFactory::createLineChart(const reports::CategoryDataset&, const reports::LineChartParameters&)
{
    return false;
}
bool ChartFactory::createXYLineChart(const reports::XYDataset&, const reports::LineChartParameters&) { return false; }
bool ChartFactory::createBarChart(const reports::CategoryDataset&, const reports::BarChartParameters&) { return false; }
bool ChartFactory::createSpiderWebChart(const reports::CategoryDataset&, const reports::SpiderWebChartParameters&)
{
    return false;
}
bool ChartFactory::createGisPicture(const Network&, const reports::GisPictureParameters&) { return false; }
bool ChartFactory::createNodeImage(const reports::NodeImageParameters&) { return false; }
bool ChartFactory::createReportImage(const reports::ReportImageParameters&) { return false; }

}  // namespace velk
