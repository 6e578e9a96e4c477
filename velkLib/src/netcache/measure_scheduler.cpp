/*
 * Prepares measure keys for computation, either as one list or split in two by the parallel flag
 * that the script holds for each measure. Keys whose id contains "betweenness" are moved to the
 * front of a sorted list.
 */
#include "velk/netcache/measure_scheduler.h"

#include <algorithm>

namespace {

bool isBetweenness(const MeasureKey& key) { return key.id.find("betweenness") != std::string::npos; }

}  // namespace

bool ComputeBetweennessFirst(const MeasureKey& a, const MeasureKey& b)
{
    // Testing b first makes two betweenness keys equivalent, as a strict weak ordering demands;
    // the stable sort then keeps their given order.
    if (isBetweenness(b)) return false;
    if (isBetweenness(a)) return true;
    return a < b;
}

void MeasureScheduler::scheduleMeasures(const std::vector<MeasureKey>& keys, std::vector<MeasureKey>& serial,
                                        std::vector<MeasureKey>& parallel) const
{
    // Only the parallel list is sorted afterwards; the serial one keeps the order of the request.
    splitIntoSerialAndParallel(keys, serial, parallel);
    removeDuplicateKeys(serial);
    removeDuplicateKeys(parallel);
    std::stable_sort(parallel.begin(), parallel.end(), ComputeBetweennessFirst);
}

void MeasureScheduler::scheduleMeasures(const std::vector<MeasureKey>& keys, std::vector<MeasureKey>& out) const
{
    // A caller may pass one vector as both arguments, which is then worked on in place.
    if (&out != &keys) out = keys;
    removeDuplicateKeys(out);
    std::stable_sort(out.begin(), out.end(), ComputeBetweennessFirst);
}

void MeasureScheduler::splitIntoSerialAndParallel(const std::vector<MeasureKey>& keys,
                                                  std::vector<MeasureKey>& serial,
                                                  std::vector<MeasureKey>& parallel) const
{
    // Both lists are emptied before keys is read, so neither may be the same vector as keys.
    serial.clear();
    parallel.clear();
    const auto& measures = measureScript.measures;
    for (const MeasureKey& key : keys) {
        // Looked up by id alone; a key whose id the script lacks lands in neither list.
        const auto found = measures.find(velk::Measure(key.id));
        if (found == measures.end()) continue;
        (found->parallel ? parallel : serial).push_back(key);
    }
}

void MeasureScheduler::removeDuplicateKeys(std::vector<MeasureKey>& keys)
{
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const MeasureKey& a, const MeasureKey& b) { return velk::Measure::Equals(a, b); }),
               keys.end());
}
