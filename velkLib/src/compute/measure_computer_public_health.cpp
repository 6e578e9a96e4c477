/*
 * Serves the public health density ids by handing one fixed density request to an inner main
 * computer and storing the answer under the requested key. The constructor prepares that request
 * once from four graph names. createDerivedData only tells whether the id is in the table and
 * builds nothing, while computeMeasure checks id and input and then delegates.
 */
#include "velk/compute/measure_computer_public_health.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <string_view>

#include "velk/measures/measure_ids.h"
#include "velk/measures/measure_script.h"

namespace {

const char* const DENSITY_GRAPHS[] = {"Information Exchange", "Knowledge", "Resources Available", "Task Assigned"};

bool isPublicHealthDensity(const std::string& id)
{
    const auto& table = velk::measure_ids::PUBLIC_HEALTH;
    return std::find(table.begin(), table.end(), std::string_view(id)) != table.end();
}

}  // namespace

MeasureComputerPublicHealth::MeasureComputerPublicHealth(const CMeasureScript& catalogue)
    : MeasureComputer(catalogue.getReport("publicHealth", true)->measureDefinitions), computerMain(catalogue.measures)
{
    // By identifier alone: the main computer finds them whatever their node sets.
    const kvr::GraphType anyType{kvr::NodeSetType(), kvr::NodeSetType()};
    for (const char* graph : DENSITY_GRAPHS) densityInput.graphs.insert(kvr::GraphID(anyType, graph));
}

int MeasureComputerPublicHealth::createDerivedData(INetCache&, const MeasureKey& key)
{
    return isPublicHealthDensity(key.id) ? Computed : NotMine;
}

int MeasureComputerPublicHealth::computeMeasure(const INetCache& cache, const MeasureKey& key, Result& result) const
{
    result.clear();
    result.refusal.clear();
    // An id outside this computer's report is turned away before its input is checked, so no
    // refusal is written for it.
    if (findMeasure(key.id) == nullptr) return NotMine;
    if (checkMeasureInput(key, &result.refusal) != Computed) return Failed;
    if (!isPublicHealthDensity(key.id)) return NotMine;
    try {
        const MeasureKey densityKey("density", densityInput);
        Result inner;
        if (computerMain.computeMeasure(cache, densityKey, inner) != Computed) {
            // The inner result is local, so its reason must be copied out or the caller would see
            // a failure without one.
            result.refusal = inner.refusal;
            return Failed;
        }
        const auto density = inner.get(densityKey);
        if (density == inner.end()) return Failed;
        result.end_insert(key, density->value);
        return Computed;
    } catch (const std::bad_alloc&) {
        result.clear();
        std::cout << "Out-of-memory exception: " << key.id << " measure was not computed." << std::endl;
        return Failed;
    }
}
