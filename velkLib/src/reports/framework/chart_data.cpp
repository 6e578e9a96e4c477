/*
 * Holds the numbers behind charts before a factory draws them. A category dataset keeps row and
 * column keys apart from its value table and can be turned on its side or scaled by column. An XY
 * dataset keeps three parallel lists, and two helpers prepare the variogram's data and chart
 * settings.
 */
#include "velk/reports/framework/chart_data.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "kelvra/kvr_exception.h"

namespace velk {
namespace reports {

// The first row sets the width; shorter rows are padded with 0 and longer ones cut. Rows {1,2,3}
// and {4,5} become {1,4}, {2,5}, {3,0}. Keys swap even without values.
void CategoryDataset::transpose()
{
    std::swap(columnKeys, rowKeys);
    if (values.empty() || values.front().empty()) return;
    const std::size_t columns = values.front().size();
    std::vector<std::vector<float> > result(columns, std::vector<float>(values.size()));
    for (std::size_t row = 0; row < values.size(); ++row) {
        const std::size_t length = std::min(values[row].size(), columns);
        for (std::size_t position = 0; position < length; ++position) result[position][row] = values[row][position];
    }
    values.swap(result);
}

void CategoryDataset::normalizeCategoryValues()
{
    // A column of 2, 4, 1 becomes 0.5, 1, 0.25. Columns without a positive value stay unchanged,
    // which also avoids dividing by zero.
    for (std::size_t position = 0; position < columnKeys.size(); ++position) {
        float largest = 0;
        for (const std::vector<float>& row : values)
            if (position < row.size()) largest = std::max(largest, row[position]);
        if (largest <= 0) continue;
        for (std::vector<float>& row : values)
            if (position < row.size()) row[position] /= largest;
    }
}

void XYDataset::addSeries(const std::string& name, const std::vector<float>& x, const std::vector<float>& y)
{
    // Checked before any push, so a throw leaves the three lists equally long.
    if (x.size() != y.size()) throw kvr_exception("Domain and range must be the same size.");
    seriesNames.push_back(name);
    domains.push_back(x);
    ranges.push_back(y);
}

CategoryDataset variogramDataset(const std::vector<float>& binLimits, const std::vector<float>& variogram)
{
    CategoryDataset dataset;
    for (const float limit : binLimits) {
        std::ostringstream text;
        // Keeps the decimal point and omits digit grouping in labels under any global locale.
        text.imbue(std::locale::classic());
        text << limit;
        dataset.columnKeys.push_back(text.str());
    }
    dataset.add("Variance", variogram);
    return dataset;
}

LineChartParameters variogramChartParameters(const std::string& fileName)
{
    LineChartParameters parameters;
    parameters.title = "Spatial Variogram";
    parameters.xAxisTitle = "Spatial Distance";
    parameters.yAxisTitle = "Covariance";
    parameters.width = 800;
    parameters.height = 500;
    parameters.fileName = fileName;
    return parameters;
}

}  // namespace reports
}  // namespace velk
