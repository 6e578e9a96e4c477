#pragma once
// The order in which completed keys are computed. Keys whose catalogue
// entry is `parallel` spread their own work over all processors and are
// computed one at a time, betweenness first; the others are computed
// concurrently, one key per worker thread.

#include <vector>

#include "velk/measures/measure.h"
#include "velk/measures/measure_script.h"

// a before b: keys whose id contains "betweenness" (case-sensitive) come
// first and are equivalent among themselves; the rest follow in id order.
bool ComputeBetweennessFirst(const MeasureKey& a, const MeasureKey& b);

class MeasureScheduler {
public:
    explicit MeasureScheduler(const CMeasureScript& measureScript_) : measureScript(measureScript_) {}

    // Splits keys into the concurrent (`serial`) and the one-at-a-time
    // (`parallel`) measures, removes neighbouring repeats from both and
    // sorts the parallel ones betweenness first. The sorts are stable: keys
    // of one id keep the order key completion gave them, which is the order
    // they are stored in.
    void scheduleMeasures(const std::vector<MeasureKey>& keys, std::vector<MeasureKey>& serial,
                          std::vector<MeasureKey>& parallel) const;
    // Copies keys, removes neighbouring repeats, sorts betweenness first.
    void scheduleMeasures(const std::vector<MeasureKey>& keys, std::vector<MeasureKey>& out) const;

    // Keys whose id the catalogue lacks are dropped; order is kept.
    void splitIntoSerialAndParallel(const std::vector<MeasureKey>& keys, std::vector<MeasureKey>& serial,
                                    std::vector<MeasureKey>& parallel) const;
    // Removes every key equal (id and input) to the one just before it.
    static void removeDuplicateKeys(std::vector<MeasureKey>& keys);

private:
    const CMeasureScript& measureScript;
};
