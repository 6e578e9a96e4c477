#pragma once
// The measure values of one, two or a series of networks as data files:
// MeasureValues gathers the cached values into one table per measure key,
// one column per network and one row per node (nodes aligned across the
// networks by id); the CSV and JSON writers turn the table into files
// through a stream manager, offering every key to a measure filter.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "kelvra/file_types.h"
#include "kelvra/identifiers.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/measures/measure.h"
#include "velk/netcache/net_cache.h"

class NetCacheVec;

namespace velk {
namespace dynamic {

// The cell value that no network filled.
constexpr float NOT_COMPUTED = -999.0f;

// A cache key; ordered by id, then input graphs, node sets and parameters.
class MeasureKey : public velk::Measure {
public:
    MeasureKey() = default;
    explicit MeasureKey(const velk::Measure& key) : velk::Measure(key) {}
    bool operator<(const MeasureKey& other) const;
};

// The rows of a table, `width` cells each, in one block: a table over a node
// set of 10^6 nodes takes 4 bytes a cell, where a vector per row took about
// 60. A row reads and writes as a vector of floats does (`rows[r][n]`) and
// converts to one, as the whole table does to a vector of rows.
class CellRows {
public:
    template <class T>
    class Row {
    public:
        Row(T* cells, std::size_t width) : cells_(cells), width_(width) {}
        T& operator[](std::size_t i) const { return cells_[i]; }
        std::size_t size() const { return width_; }
        T* begin() const { return cells_; }
        T* end() const { return cells_ + width_; }
        operator std::vector<float>() const { return std::vector<float>(cells_, cells_ + width_); }

    private:
        T* cells_;
        std::size_t width_;
    };

    explicit CellRows(std::size_t width = 0) : width_(width) {}
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Row<float> operator[](std::size_t r) { return Row<float>(cells_.data() + r * width_, width_); }
    Row<const float> operator[](std::size_t r) const
    {
        return Row<const float>(cells_.data() + r * width_, width_);
    }
    Row<const float> front() const { return (*this)[0]; }
    // Appends n rows of `value`.
    void append(std::size_t n, float value)
    {
        cells_.insert(cells_.end(), n * width_, value);
        count_ += n;
    }
    operator std::vector<std::vector<float> >() const
    {
        std::vector<std::vector<float> > out;
        out.reserve(count_);
        for (std::size_t r = 0; r < count_; ++r) out.push_back((*this)[r]);
        return out;
    }
    bool operator==(const std::vector<std::vector<float> >& other) const
    {
        return static_cast<std::vector<std::vector<float> > >(*this) == other;
    }

private:
    std::size_t width_;
    std::size_t count_ = 0;
    std::vector<float> cells_;
};

class MeasureValue {
public:
    explicit MeasureValue(int periods = 0);
    // Appends n rows of NOT_COMPUTED (nothing for n <= 0).
    void addRows(int n);

    std::int32_t periods;
    // One row per node (one for a scalar), one cell per period.
    CellRows rows;
    std::vector<float> scales;
};

class ScalarMeasureValue : public MeasureValue {
public:
    explicit ScalarMeasureValue(int periods = 0);
};

class VectorMeasureValue : public MeasureValue {
public:
    explicit VectorMeasureValue(int periods = 0) : MeasureValue(periods) {}
    // Throws "Cannot change the nodeset when there is already data." once
    // rows exist.
    void setNodesetId(const kvr::NodeSetID& id);
    const kvr::NodeSetID& getNodesetId() const { return nodesetId; }

private:
    kvr::NodeSetID nodesetId{kvr::NodeSetType()};
};

class MeasureValues {
public:
    // One node set's rows across the networks added so far.
    struct NodeMap {
        std::unordered_map<std::string, int> rowOfId;  // ASCII-lowercased id
        std::vector<std::string> ids;
        std::vector<std::string> titles;
        std::vector<int> currentRows;  // row of each node of the network being added
    };

    explicit MeasureValues(int periods = 0) : periods(periods) {}

    // Throws "The netcache cannot be added because the number of time
    // periods has been exceeded." beyond `periods` networks.
    void add(const CNetCache& cache);

    void initializeAdd(const CNetCache& cache);
    void addNodes(const INetCache::Network& network);
    void addNodeMeasure(const INetCache::Network& network, const ::MeasureKey& key, const ::MeasureValue& value);
    void addGraphMeasure(const INetCache::Network& network, const ::MeasureKey& key, const ::MeasureValue& value);
    void addNetworkMeasure(const INetCache::Network& network, const ::MeasureKey& key,
                           const ::MeasureValue& value);

    std::int32_t periods;
    std::int32_t count = 0;
    std::vector<std::string> networkIds;
    std::vector<std::string> networkDates;
    std::map<MeasureKey, VectorMeasureValue> nodeMeasures;
    std::map<MeasureKey, ScalarMeasureValue> graphMeasures;
    std::map<MeasureKey, ScalarMeasureValue> networkMeasures;
    std::map<kvr::NodeSetID, NodeMap> nodeMaps;
};

}  // namespace dynamic

// Short display names of measure keys: the id, "-" and the key's number
// among the keys of that id, in the order they were first named.
class MeasureKeyNames {
public:
    // The name; with a suffix, the name, "-" and the suffix.
    std::string get(const dynamic::MeasureKey& key, const std::string& suffix);
    int getMeasureIdCount(const dynamic::MeasureKey& key) const;

    std::map<dynamic::MeasureKey, std::string> names;
};

class DynamicMeasuresWriter {
public:
    DynamicMeasuresWriter(kvr::EFileType fileType, IStreamManager* streamManager,
                          const netcache::IAcceptMeasure* filter)
        : fileType(fileType), streamManager(streamManager), filter(filter)
    {
    }
    virtual ~DynamicMeasuresWriter() = default;

    virtual bool writeMeasures(const dynamic::MeasureValues& values, const std::string& fileName) = 0;

    bool write(const CNetCache& cache, const std::string& fileName);
    bool write(const CNetCache& first, const CNetCache& second, const std::string& fileName);
    bool write(const NetCacheVec& caches, const std::string& fileName);

    // The filter's answer; true without a filter.
    bool acceptMeasure(const dynamic::MeasureKey& key, const velk::Measure::OutputLevel& level) const;

    kvr::EFileType fileType;
    IStreamManager* streamManager;
    const netcache::IAcceptMeasure* filter;
};

class DynamicMeasuresWriterCsv : public DynamicMeasuresWriter {
public:
    DynamicMeasuresWriterCsv(IStreamManager* streamManager, const netcache::IAcceptMeasure* filter)
        : DynamicMeasuresWriter(kvr::CSV, streamManager, filter)
    {
    }
    bool writeMeasures(const dynamic::MeasureValues& values, const std::string& fileName) override;

    MeasureKeyNames keyNames;
};

class DynamicMeasuresWriterJson : public DynamicMeasuresWriter {
public:
    DynamicMeasuresWriterJson(IStreamManager* streamManager, const netcache::IAcceptMeasure* filter)
        : DynamicMeasuresWriter(kvr::JSON, streamManager, filter)
    {
    }
    bool writeMeasures(const dynamic::MeasureValues& values, const std::string& fileName) override;
};

// A name part from data made safe for a file name: path separators, control
// characters and ": < > ? = # \" | *" become "_".
std::string sanitizeFileNamePart(const std::string& text);
// A name part of a chart or picture file: trimmed, blanks as "_", then made
// safe as above. A chart's file stem is also its element id on the page,
// which holds no blank.
std::string sanitizeChartNamePart(const std::string& text);

}  // namespace velk
