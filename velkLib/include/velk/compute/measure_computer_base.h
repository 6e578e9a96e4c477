#pragma once
// MeasureComputer: what the three measure computers share. The catalogue
// measures a computer answers for, its loggers, the dyad-level output flag
// and the thread count; the check of a key's input against its catalogue
// entry; and the choice of the output node set, output graph type and output
// levels of every value a computation produced.
//
// Result codes (IMeasureComputer): 0 failed, 1 computed, 2 not mine.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/measure_computer.h"

// The measure facade with its network (computer_net_measures.h).
class ComputerNetMeasures;

class MeasureComputer : public IMeasureComputer {
public:
    // The measure facade over a cache's network.
    using NetMeasures = ComputerNetMeasures;
    using MeasureSet = CMeasureSetT<velk::Measure>;

    // `measures` belongs to the catalogue, which must outlive the computer.
    explicit MeasureComputer(const MeasureSet& measures);
    MeasureComputer(const MeasureComputer&) = default;
    MeasureComputer& operator=(const MeasureComputer&) = default;
    ~MeasureComputer() override = default;

    // Registers a logger once (the same pointer twice counts once).
    void addLogger(IMeasureComputerLogger* logger) override;
    // Removes every registration of the pointer; an unknown one is ignored.
    void removeLogger(IMeasureComputerLogger* logger) override;

    // Not to be changed while computations run.
    void setCacheDyadLevelOutput(bool flag) { cacheDyadLevelOutput = flag; }
    bool getCacheDyadLevelOutput() const { return cacheDyadLevelOutput; }
    // 0: the facade uses every processor.
    void setThreadCount(int count) { threadCount = count; }
    int getThreadCount() const { return threadCount; }

    const MeasureSet& getMeasures() const { return *measures; }
    const std::vector<IMeasureComputerLogger*>& getLoggers() const { return loggers; }

    // Loggers are told on the computing thread, in registration order.
    void logComputationStarted(const MeasureKey& key) const;
    void logComputationCompleted(const MeasureKey& key, bool succeeded, const std::string& message,
                                 long elapsed) const;

    // Whether the key's input suits its catalogue entry: 2 when the id is not
    // in the catalogue set, 0 when the input does not fit (`reason`, when
    // given, then says why), else 1.
    int checkMeasureInput(const MeasureKey& key, std::string* reason = nullptr) const;

    // The node set a node-level value of the key belongs to: 2 (id left
    // alone) when the entry is not node-level, then 1 when `id` ends up
    // non-empty, else 0. Throws kvr_exception "Could not find the velk
    // measure: <id>" when the id is not in the catalogue set.
    int getOutputNodesetId(const NetMeasures& net, const MeasureKey& key, kvr::NodeSetID& id) const;
    // The rows and columns of a dyad-level value of the key; codes and
    // exception as getOutputNodesetId.
    int getOutputGraphType(const NetMeasures& net, const MeasureKey& key, kvr::GraphType& type) const;

    // Marks every value with its levels and output node set or graph type
    // and removes values that fit no level. 1 when a value for `key` remains,
    // 2 when none does, 0 when an output could not be determined or an id is
    // not in the catalogue set (the values marked so far stay marked).
    int setOutputTypeAndLevel(const NetMeasures& net, const MeasureKey& key, Result& result) const;

    // The cached value of `key`, else this computer's own computation (not
    // stored). True when `result` holds a value for `key` afterwards.
    bool getOrComputeMeasure(const INetCache& cache, const MeasureKey& key, Result& result) const;

protected:
    // The catalogue entry of the key's id, or nullptr.
    const velk::Measure* findMeasure(const std::string& id) const;
    // As findMeasure; throws "Could not find the velk measure: <id>".
    const velk::Measure& getMeasure(const std::string& id) const;

    std::vector<IMeasureComputerLogger*> loggers;
    const MeasureSet* measures;
    bool cacheDyadLevelOutput = false;
    int threadCount = 0;
};
