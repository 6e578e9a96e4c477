#pragma once
// Side-by-side tables of one node-level measure in two cases: the same
// measure on two networks, or two values of one network. Both cases are
// ranked independently; each row shows a node of each case with its value
// and the percent difference to the same node's value in the other case,
// then the value summaries of both cases follow. The generators borrow
// everything they refer to and live for one table.

#include <string>

#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/ranked_entity.h"

class AbstractComparisonTableGenerator {
public:
    using Network = CReport::Network;

    AbstractComparisonTableGenerator(const Network& firstNetwork, const MeasureValue& firstValue,
                                     const Network& secondNetwork, const MeasureValue& secondValue,
                                     const std::string& firstCaseTitle, const std::string& secondCaseTitle);
    virtual ~AbstractComparisonTableGenerator() = default;

    // Throws when a value is not node-level, its node set is missing, or
    // its length differs from the node set's.
    virtual void validate();
    virtual void generate(CReportRankedEntity& entity, bool descending, const std::string& title,
                          const std::string& description, velk::utils::OutStream& stream);
    virtual void printTitleAndDescription(CReportRankedEntity& entity, const std::string& title,
                                          const std::string& description, velk::utils::OutStream& stream) = 0;

    void printHeaders(bool unscaled, velk::utils::OutStream& stream);
    // One case's cells of a row: name (when asked), the value and its
    // percent difference to the other case's value of the same node.
    void printValueComparison(CReportRankedEntity& entity, bool printName, const CNodeSet& nodes, int index,
                              const MeasureValue& value, ranked_entity::MeasureValueStats& stats,
                              const CNodeSet& otherNodes, const MeasureValue& otherValue, bool unscaled,
                              velk::utils::OutStream& stream);

    const Network& firstNetwork;
    const Network& secondNetwork;
    const MeasureValue& firstValue;
    const MeasureValue& secondValue;
    std::string firstEntityTitle;
    std::string secondEntityTitle;
    std::string firstCaseTitle;
    std::string secondCaseTitle;
};

// One measure key on two networks; the case titles are the networks' ids.
class ComparisonTableGenerator : public AbstractComparisonTableGenerator {
public:
    ComparisonTableGenerator(const MeasureKey& key, bool first, const Network& firstNetwork,
                             const MeasureValue& firstValue, const Network& secondNetwork,
                             const MeasureValue& secondValue);

    void printTitleAndDescription(CReportRankedEntity& entity, const std::string& title,
                                  const std::string& description, velk::utils::OutStream& stream) override;

    bool printFirst;
    const MeasureKey& measureKey;
};

// Two cache entries (of one network); the case titles are the entries'
// measure inputs.
class ComparisonCollatedTableGenerator : public AbstractComparisonTableGenerator {
public:
    ComparisonCollatedTableGenerator(const Network& firstNetwork, velk::netcache::Entry first,
                                     const Network& secondNetwork, velk::netcache::Entry second);

    void printTitleAndDescription(CReportRankedEntity& entity, const std::string& title,
                                  const std::string& description, velk::utils::OutStream& stream) override;
};
