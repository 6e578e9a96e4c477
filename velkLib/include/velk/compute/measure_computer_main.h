#pragma once
// MeasureComputerMain: the first computer a measure cache asks. It maps each
// measure id of the main computer's stages (velk::measure_ids) to one
// operation of the measure facade, or to a family computation that also
// yields companion measures, tried stage by stage:
//   multi-level, correlation, geodesic, workplace congruence, incremental,
//   graph level, node level, dyad level.
// The geodesic, graph-level and node-level stages live in their own files
// (measure_computer_main_nodes.h, measure_computer_main_graph.h).

#include <algorithm>
#include <array>
#include <string_view>

#include "velk/compute/measure_computer_base.h"

class MeasureComputerMain : public MeasureComputer {
public:
    explicit MeasureComputerMain(const MeasureSet& measures);
    MeasureComputerMain(const MeasureComputerMain&) = default;
    MeasureComputerMain& operator=(const MeasureComputerMain&) = default;
    ~MeasureComputerMain() override = default;

    // Creates nothing: 2.
    int createDerivedData(INetCache& cache, const MeasureKey& key) override;
    // 2 for an id outside the catalogue set or served by no stage; 0 when the
    // input does not fit or the computation failed (out of memory included:
    // "Out-of-memory exception: <id> measure was not computed." goes to
    // standard output); 1 with every value made in `result`. Engine
    // exceptions of the stages (except the multi-level stage, where they mean
    // 0) reach the caller.
    int computeMeasure(const INetCache& cache, const MeasureKey& key, Result& result) const override;

    // The stages; each answers a result code, 2 for ids it does not serve.
    int setMultiLevel(NetMeasures& net, const MeasureKey& key, Result& result) const;
    int setCorrelationMeasures(NetMeasures& net, const MeasureKey& key, Result& result) const;
    int setWorkplaceCongruenceMeasures(NetMeasures& net, const MeasureKey& key, Result& result) const;
    int setIncrementalMeasures(NetMeasures& net, const MeasureKey& key, Result& result) const;
    int setDyadLevel(NetMeasures& net, const MeasureKey& key, Result& result) const;

protected:
    // The stages built separately, in their place in the stage order.
    enum class SeparateStage { geodesic, graphLevel, nodeLevel };
    // The hook through which the dispatcher reaches them.
    int setSeparateStage(SeparateStage stage, const INetCache& cache, NetMeasures& net, const MeasureKey& key,
                         Result& result) const;
};

namespace velk {
namespace measure_computer_main {

// True when the key's id contains `text` (case-sensitive); "" always is.
bool contains(const MeasureKey& key, const std::string& text);
// Row (4) for an id beginning with "row", column (2) for one beginning with
// "column"; otherwise throws kvr_exception "Measure id does not begin with
// row or column.".
int degreeType(const std::string& id);

// True when the id is in the stage's id table.
template <std::size_t N>
bool isIn(const std::array<std::string_view, N>& table, const std::string& id)
{
    return std::find(table.begin(), table.end(), std::string_view(id)) != table.end();
}

// The first graph of the key's input; an empty id (which every lookup
// misses) when it has none.
kvr::GraphID inputGraph(const MeasureKey& key);

// The graph of exactly this id in the network. The facade resolves an id
// through its per-type selection, which holds one graph per type, so graphs
// of one type that must be told apart are looked up here.
bool findGraph(const MeasureComputer::NetMeasures& net, const kvr::GraphID& id,
               INetCache::GraphsConstIterator& found);

// For the ids whose values are stored under their one input graph (which a
// key of several graphs would never find): true when the key names at most
// one graph; otherwise false, said to the facade.
bool takesOneGraph(const MeasureComputer::NetMeasures& net, const MeasureKey& key);

}  // namespace measure_computer_main
}  // namespace velk
