#pragma once
// The data and settings a report hands to its chart factory: chart datasets
// and one parameter record per kind of picture. Plain records; the picture
// side (the engine's chart factories, the Java host) reads them by member.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"

namespace velk {
namespace reports {

// Rows of values with labels. Line and spider-web charts put `columnKeys`
// along the axis and draw one series per `rowKeys` entry; bar charts put
// `rowKeys` along the axis.
struct CategoryDataset {
    CategoryDataset() = default;
    // One row: `labels` go to `rowKeys`, `columnKeys` stays empty.
    CategoryDataset(const std::vector<std::string>& labels, const std::vector<float>& row)
        : rowKeys(labels), values{row}
    {
    }
    void add(const std::string& label, const std::vector<float>& row)
    {
        rowKeys.push_back(label);
        values.push_back(row);
    }
    // Swaps the label lists and turns rows into columns. The result has one
    // row per position of the first row; a later row's positions beyond
    // that are dropped, and positions a shorter row lacks keep what the
    // result held there.
    void transpose();
    // Divides each position below the number of column keys by its largest
    // value over the rows when that is positive; a row lacking the position
    // is passed over.
    void normalizeCategoryValues();

    std::vector<std::string> columnKeys;
    std::vector<std::string> rowKeys;
    std::vector<std::vector<float> > values;
};

// Series of (x, y) points.
struct XYDataset {
    // Throws "Domain and range must be the same size." for unequal lengths,
    // leaving the dataset unchanged.
    void addSeries(const std::string& name, const std::vector<float>& x, const std::vector<float>& y);

    std::vector<std::string> seriesNames;
    std::vector<std::vector<float> > domains;
    std::vector<std::vector<float> > ranges;
};

// A network picture; the member names are those the picture side receives.
struct ImageBuilderParameters {
    ImageBuilderParameters() { setDefaults(); }
    // Every setting with a default; file and attribute names are kept.
    void setDefaults();

    int height = 600;
    int width = 600;
    int timeDelay = 2000;
    bool showLabels = true;
    std::string entitySize;
    std::string backgroundColor;
    std::string inputFilename;
    std::string outputFilename;
    bool hideIsolates = false;
    bool hidePendants = false;
    bool hideRecursive = false;
    bool showSelfLoops = false;
    bool showArrows = false;
    bool showEdgeWeights = false;
    std::string imageAttribute;
    std::string attributeToColorBy;
    std::string attributeToSizeBy;
    bool scaleLinkColorToWeight = false;
};

struct BarChartParameters {
    std::string title;
    std::string xAxisTitle;
    std::string yAxisTitle;
    int width = 0;
    int height = 0;
    std::string fileName;
};

struct LineChartParameters {
    std::string title;
    std::string xAxisTitle;
    std::string yAxisTitle;
    float annotation = 0;  // not read by the chart factories
    int width = 0;
    int height = 0;
    std::string fileName;
};

struct SpiderWebChartParameters {
    std::string title;
    int width = 0;
    int height = 0;
    float maxValue = 0;  // the largest value of the radial scale
    std::string extra;
    std::string fileName;
};

struct HistogramParameters {
    std::string name;  // not sent to the picture side
    std::string title;
    std::string xAxisTitle;
    std::string yAxisTitle;
    int bins = 0;
    int width = 0;
    int height = 0;
    std::string fileName;
};

struct GisPictureParameters {
    int width = 800;
    int height = 600;
    float centerLatitude = 0;
    float centerLongitude = 0;
    float zoom = 0;
    bool showLabels = false;
    bool showLinks = false;
    bool overlappingPolygons = false;
    std::string fileName;
};

struct NodeImageParameters {
    kvr::NodeSetID nodeset{kvr::NodeSetType()};
    std::string nodeId;
    std::string imageAttribute;
    int width = 0;
    int height = 0;
    std::string fileName;
};

struct ReportImageParameters {
    std::string imageId;
    int width = 0;
    int height = 0;
    std::string fileName;
};

// The spatial variogram chart of the geospatial reports: one "Variance"
// series over the bins' upper bounds (printed in the classic locale), titled
// "Spatial Variogram", 800 x 500.
CategoryDataset variogramDataset(const std::vector<float>& binLimits, const std::vector<float>& variogram);
LineChartParameters variogramChartParameters(const std::string& fileName);

}  // namespace reports
}  // namespace velk
