// Writes the "uniform" context tables of the measure catalogue: for each
// measure and each (size, density) point of a small grid it generates
// uniform random agent x agent networks with the project's generator,
// computes the measure through a measure cache on one thread, and records
// over the replicates the mean of each network's node-value mean ("avg")
// and of its population standard deviation ("stddev").
//
//   velk_context_tables <catalogue>     the <tables> element on standard output
//
// The grid, the replicate count, the thread count and the seed below are the
// ones the shipped tables were made with; rerunning reproduces them.

#include <tinyxml.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "kelvra/generators/random_graph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/random_init.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/xml/nesting_depth.h"
#include "velk/compute/measure_computer_main.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/net_cache.h"

namespace {

const long kSeed = 20261217;
const int kReplicates = 20;
const int kThreads = 1;
const std::vector<int> kSizes = {10, 20, 40};
const std::vector<std::string> kDensities = {"0.1", "0.2", "0.3"};
const std::vector<std::string> kMeasures = {"totalDegreeCentrality", "betweennessCentrality"};

using Network = INetCache::Network;
using Graph = Network::Graph;

// A measure cache whose computations run on a fixed number of threads, so
// that the sums come out in the same order on every machine.
class FixedThreadCache : public CNetCache {
public:
    FixedThreadCache(const CMeasureScript& catalogue, const Network& network, int threads)
        : CNetCache(catalogue, network)
    {
        computerMain->setThreadCount(threads);
    }
};

std::string number(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

struct Cell {
    double mean = 0;    // mean over the replicates of the node-value means
    double stddev = 0;  // mean over the replicates of the node-value standard deviations
};

Cell measureCell(const CMeasureScript& catalogue, const std::string& measure, int size, double density)
{
    const kvr::NodeSetID agents(kvr::Agent, "agent");
    const kvr::GraphID graphId(agents, agents, "agent x agent");
    CUniformGraphT<Graph> generator;
    generator.sourceNodeSet = agents;
    generator.targetNodeSet = agents;
    generator.rows = size;
    generator.columns = size;
    generator.density = density;
    generator.diagonal = false;
    generator.symmetric = false;
    generator.checkParameters();

    Cell cell;
    for (int replicate = 0; replicate < kReplicates; ++replicate) {
        Graph graph;
        if (!generator.generate(graph)) throw kvr_exception("The generator made no network.");
        Network network;
        network.id = "uniform";
        network.addNodeSet(agents, size);
        network.addGraph(graphId, graph);
        FixedThreadCache cache(catalogue, network, kThreads);
        std::vector<INetCache::StorePosition> positions;
        if (cache.getOrComputeMeasure(MeasureKey(measure, graphId), positions) != 1 || positions.empty() ||
            !positions.front()->second.isNodeLevel)
            throw kvr_exception("Could not compute " + measure + " on a generated network.");
        const MeasureValue& value = positions.front()->second;
        const CStatisticsT<float> statistics(
            kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale));
        cell.mean += statistics.mean;
        cell.stddev += statistics.stdDev;
    }
    cell.mean /= kReplicates;
    cell.stddev /= kReplicates;
    return cell;
}

void writeTable(const CMeasureScript& catalogue, const std::string& measure, std::ostream& out)
{
    std::vector<std::vector<Cell> > cells;
    for (int size : kSizes) {
        cells.emplace_back();
        for (const std::string& density : kDensities)
            cells.back().push_back(measureCell(catalogue, measure, size, std::stod(density)));
    }
    out << "    <table>\n"
        << "      <measure id=\"" << measure << "\"><input><matrix sourceType=\"agent\" targetType=\"agent\"/>"
        << "</input></measure>\n"
        << "      <topology id=\"uniform\"/>\n"
        << "      <MetaMatrix><nodes>\n        <nodeset type=\"agent\" id=\"agent\">";
    for (int size : kSizes) out << "<node id=\"" << size << "\"/>";
    out << "</nodeset>\n        <nodeset type=\"knowledge\" id=\"knowledge\">";
    for (const std::string& density : kDensities) out << "<node id=\"" << density << "\"/>";
    out << "</nodeset>\n      </nodes><networks>\n";
    for (const char* type : {"avg", "stddev"}) {
        out << "        <graph id=\"" << type
            << "\" sourceType=\"agent\" source=\"agent\" targetType=\"knowledge\" target=\"knowledge\" "
               "isDirected=\"true\">\n";
        for (std::size_t i = 0; i < kSizes.size(); ++i) {
            for (std::size_t j = 0; j < kDensities.size(); ++j) {
                const Cell& cell = cells[i][j];
                out << "          <edge source=\"" << kSizes[i] << "\" target=\"" << kDensities[j] << "\" value=\""
                    << number(std::string(type) == "avg" ? cell.mean : cell.stddev) << "\"/>\n";
            }
        }
        out << "        </graph>\n";
    }
    out << "      </networks></MetaMatrix>\n    </table>\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: velk_context_tables <measure catalogue>\n";
        return 2;
    }
    try {
        TiXmlDocument document;
        if (!kvr::xml::loadDocument(document, argv[1])) throw kvr_exception(std::string("Could not load the catalogue: ") + argv[1]);
        CMeasureScript catalogue;
        CMeasureScript::ParseMask mask;
        mask.tables = false;
        catalogue.parse(document, mask);
        CRandomInit::RandomReseed(kSeed);
        std::cout << "  <tables>\n    <!-- Made by tools/context_tables.cpp: seed " << kSeed << ", " << kReplicates
                  << " replicates per grid point, " << kThreads << " thread. -->\n";
        for (const std::string& measure : kMeasures) writeTable(catalogue, measure, std::cout);
        std::cout << "  </tables>\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "velk_context_tables: " << error.what() << "\n";
        return 1;
    }
}
