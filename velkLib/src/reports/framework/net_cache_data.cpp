/*
 * Writes report sections from a list of network caches: a title, network pictures and spider web
 * charts of averaged centralities. It also answers which node sets the caches hold and whether
 * requested measures can be supplied. Both drawing paths start from getSquareGraphs and produce
 * one section per graph. The spider path narrows the measures to that graph, turns their values
 * into a dataset with one row per cache and one axis per measure found, and draws it when there
 * are enough axes. The caches member is the shared state, and its order decides the order of rows
 * and pictures.
 */
#include "velk/reports/framework/net_cache_data.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "kelvra/containers.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"

using OutStream = velk::utils::OutStream;

namespace {

// These ids are matched exactly and case-sensitively, so a changed spelling drops an axis from the
// chart without any error.
const char* const kSpiderMeasures[] = {"inDegreeCentrality", "outDegreeCentrality", "totalDegreeCentrality",
                                       "betweennessCentrality", "closenessCentrality"};

bool isSpiderMeasure(const std::string& id)
{
    // Comparing a std::string with each entry compares the text, not the pointers.
    return std::find(std::begin(kSpiderMeasures), std::end(kSpiderMeasures), id) != std::end(kSpiderMeasures);
}

using velk::reports::paragraph;

void tellProgress(CReportRankedEntity& report, const std::string& message)
{
    if (report.progressListener != nullptr) report.getProgress().setIndeterminate(message, true);
}

}  // namespace

// Collects the node sets of one class over the non-null caches; the set merges an id that occurs
// in several networks. The return value is the number of caches, null entries included, not the
// number of ids.
template <class T>
int NetCacheDataT<T>::getNodesetIds(velk::reports::NodeClass nodeClass, std::set<kvr::NodeSetID>& ids)
{
    ids.clear();
    for (T* cache : caches) {
        if (cache == nullptr) continue;
        for (const CNodeSet& nodeset : cache->net().nodeSets)
            if (velk::reports::getNodeClass(nodeset.id, false) == static_cast<int>(nodeClass)) ids.insert(nodeset.id);
    }
    return static_cast<int>(caches.size());
}

// Stops at the first measure that some cache can supply, so one hit is enough for the whole list
// and an empty list gives false. The position is needed for the getMeasure call and then dropped.
template <class T>
bool NetCacheDataT<T>::canCompute(CReportRankedEntity& report, const CReportRankedEntity::MeasureVec& measures)
{
    for (const velk::Measure& measure : measures) {
        for (T* cache : caches) {
            INetCache::StorePosition position;
            if (cache != nullptr && report.getMeasure(*cache, MeasureKey(measure), position)) return true;
        }
    }
    return false;
}

template <class T>
void NetCacheDataT<T>::appendTitle(CReportRankedEntity& report, const std::string& title, OutStream& stream)
{
    std::string input;
    // A single network is named by its own id; with none or several, the text is a list built from
    // the report's network ids.
    if (caches.size() == 1) {
        input = caches.get(0).net().id;
    } else {
        const std::vector<std::string> ids = report.getNetworkIds();
        input = velk::utils::createCommaSeparatedString(ids.begin(), ids.end(), 10);
    }
    if (title.empty())
        report.appendTitle(input, stream);
    else
        report.appendTitle(title, input, stream);
}

template <class T>
std::vector<kvr::GraphID> NetCacheDataT<T>::getSquareGraphs(const kvr::NodeSetID& nodeSet) const
{
    kvr::VectorSet<kvr::GraphID> graphs;
    // Using nodeSet as both source and target asks for the graphs that link the node set to
    // itself.
    caches.getMatchingGraphs(kvr::GraphID(nodeSet, nodeSet, ""), graphs);
    return graphs.items;
}

template <class T>
void NetCacheDataT<T>::printNetworkPictures(CReportRankedEntity& report, const kvr::NodeSetID& nodeSet,
                                            OutStream& stream)
{
    // Without a host that draws them the sections would be headings alone.
    if (caches.size() >= 3 || !report.drawsPictures()) return;
    tellProgress(report, "Computing network pictures...");
    for (const kvr::GraphID& graph : getSquareGraphs(nodeSet)) {
        velk::reports::start_section_without_indent section(
            "Picture - Network " + velk::reports::capitalize(graph.id), stream);
        paragraph(stream, "This network image has nodes colored by group and sized by betweenness centrality.");
        stream.endOfLine();
        // Each network is reduced to a copy holding just this graph, so its other graphs stay out
        // of the picture. The copies are complete before their number decides the layout.
        std::vector<CReport::Network> copies;
        for (T* cache : caches) {
            CReport::Network copy;
            copy.id = cache->net().id;
            copy.addGraph(cache->net(), graph);
            copies.push_back(std::move(copy));
        }
        if (copies.size() == 1) {
            report.createHtmlPicture(copies.front(), graph.id + "-picture", stream);
        } else if (copies.size() == 2) {
            // Two networks stand side by side, each in a column headed by its id. The picture name
            // then takes the network id as well, since the graph id is the same for both.
            stream.addColumn(OutStream::Column(copies[0].id, 50));
            stream.addColumn(OutStream::Column(copies[1].id, 50));
            for (const CReport::Network& copy : copies)
                report.createHtmlPicture(copy, copy.id + "-" + std::string(graph.id), stream);
        }
        // The pair's columns must not carry over into the heading and paragraph of the next graph.
        stream.clearColumns();
    }
}

template <class T>
void NetCacheDataT<T>::printSpiderGraphs(CReportRankedEntity& report, const CReportRankedEntity::MeasureVec& measures,
                                         const kvr::NodeSetID& nodeSet, OutStream& stream)
{
    tellProgress(report, "Computing spider graphs...");
    for (const kvr::GraphID& graph : getSquareGraphs(nodeSet)) {
        CReportRankedEntity::MeasureVec selected;
        for (const velk::Measure& measure : measures) {
            // A measure over several graphs, or over none, cannot be assigned to one chart.
            if (!isSpiderMeasure(measure.id) || measure.input.graphs.size() != 1) continue;
            if (!graph.isA(*measure.input.graphs.begin())) continue;
            // isA lets a measure asked for under a more general graph id match this one. The copy
            // then names the concrete graph, so the MeasureKey built from it refers to this graph,
            // while the caller's measure stays unchanged.
            velk::Measure copy = measure;
            copy.input.graphs.clear();
            copy.input.graphs.insert(graph);
            selected.push_back(copy);
        }
        velk::reports::CategoryDataset dataset;
        if (createSpiderDataset(report, selected, true, dataset)) printSpiderGraph(report, graph, dataset, stream);
    }
}

template <class T>
bool NetCacheDataT<T>::createSpiderDataset(CReportRankedEntity& report,
                                           const CReportRankedEntity::MeasureVec& measures, bool markInvertedLinks,
                                           velk::reports::CategoryDataset& dataset)
{
    dataset = velk::reports::CategoryDataset();
    // The rows are created before any axis, one per cache in cache order, because positions[j]
    // below is matched to values[j] by index alone.
    for (T* cache : caches) dataset.add(cache->net().id, std::vector<float>());
    for (const velk::Measure& measure : measures) {
        std::vector<NetCacheVec::CacheIterator> positions;
        // A measure that getMeasure cannot supply adds neither a label nor values, which keeps the
        // labels and every row equally long.
        if (!report.getMeasure(caches, MeasureKey(measure), positions)) continue;
        std::string label = velk::getMeasureName(measure);
        const std::size_t bracket = label.find('(');
        // The name is cut at its first bracket, and the suffixes below are added afterwards so
        // that they survive the cut.
        if (bracket != std::string::npos) label.erase(bracket);
        if (markInvertedLinks && velk::isGeodesicInverted(measure)) label += "(inverted links)";
        // A copy limited to a path radius is another axis than the measure
        // itself: its name says so.
        const double radius = velk::getGeodesicRadius(measure);
        if (radius > 0) {
            std::ostringstream text;
            // The classic locale keeps the radius free of digit grouping and local decimal signs:
            // 2.5 gives "(k-radius 2.5)" everywhere.
            text.imbue(std::locale::classic());
            text << radius;
            label += "(k-radius " + text.str() + ")";
        }
        dataset.columnKeys.push_back(label);
        for (std::size_t j = 0; j < dataset.values.size(); ++j) {
            // A cache without this measure still gets a zero, otherwise its later values would
            // slide onto the wrong axes.
            float v = 0;
            if (j < positions.size() && positions[j].found) {
                const MeasureValue& value = positions[j].position->second;
                std::vector<float> values =
                    kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale);
                // Values are scaled down only when the largest exceeds 1, so that the average fits
                // the chart's limit. Node values 1, 2 and 4 become 0.25, 0.5 and 1, with a mean of
                // about 0.58; values 0.2 and 0.4 stay as they are and average 0.3.
                float largest = 0;
                for (float x : values) largest = std::max(largest, x);
                if (largest > 1)
                    for (float& x : values) x /= largest;
                double sum = 0;
                for (float x : values) sum += x;
                v = values.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(values.size()));
            }
            dataset.values[j].push_back(v);
        }
    }
    // Fewer than three axes cannot span an area. The dataset is filled even when the result is
    // false.
    return dataset.columnKeys.size() >= 3;
}

template <class T>
void NetCacheDataT<T>::printSpiderGraph(CReportRankedEntity& report, const kvr::GraphID& graph,
                                        const velk::reports::CategoryDataset& dataset, OutStream& stream)
{
    velk::reports::SpiderWebChartParameters parameters;
    parameters.title = "";
    parameters.width = 600;
    parameters.height = 600;
    // Matches the scaling in createSpiderDataset, which brings every average down to 1 or less.
    parameters.maxValue = 1;
    // The preferred name is built from the graph id alone, so the owner key also carries the
    // source and target node sets to tell apart graphs that share an id.
    parameters.fileName = report.uniqueFileName(
        velk::reports::idOwner({"spider", graph.type.source.id, graph.type.target.id, graph.id}),
        report.getReport().fileName + "-" + velk::sanitizeFileNamePart(graph.id) + "-spiderWeb.png");
    velk::reports::start_section section("Average Measure Values - Network " + velk::reports::capitalize(graph.id),
                                         stream);
    paragraph(stream,
              "This plot shows the average value for selected, node-level measures. There is one line per metric: a "
              "score of zero is at the center and a score of one is at the end point.");
    stream.endOfLine();
    report.createHtmlSpiderWebChart(dataset, parameters, stream);
}

// The member templates are defined in this source file, so a cache type used elsewhere needs its
// own instantiation here or linking fails.
template class NetCacheDataT<CNetCache>;
