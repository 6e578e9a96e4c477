#include "velk/measures/dynamic_measures.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <memory>
#include <sstream>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/string_utils.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/unique_file_names.h"

namespace velk {
namespace dynamic {

namespace {

template <class S>
int compareSets(const S& a, const S& b)
{
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end())) return -1;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end())) return 1;
    return 0;
}

std::string lowered(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

}  // namespace

bool MeasureKey::operator<(const MeasureKey& other) const
{
    if (id != other.id) return id < other.id;
    if (int c = compareSets(input.graphs, other.input.graphs)) return c < 0;
    if (int c = compareSets(input.nodesets, other.input.nodesets)) return c < 0;
    return compareSets(input.parameters, other.input.parameters) < 0;
}

MeasureValue::MeasureValue(int periods_)
    : periods(periods_),
      rows(static_cast<std::size_t>(std::max(periods_, 0))),
      scales(static_cast<std::size_t>(std::max(periods_, 0)), 0.0f)
{
}

void MeasureValue::addRows(int n)
{
    if (n > 0) rows.append(static_cast<std::size_t>(n), NOT_COMPUTED);
}

ScalarMeasureValue::ScalarMeasureValue(int periods_) : MeasureValue(periods_) { addRows(1); }

void VectorMeasureValue::setNodesetId(const kvr::NodeSetID& id)
{
    if (!rows.empty()) throw kvr_exception("Cannot change the nodeset when there is already data.");
    nodesetId = id;
}

void MeasureValues::add(const CNetCache& cache)
{
    initializeAdd(cache);
    const INetCache::Network& network = cache.net();
    for (auto entry = cache.getMeasureCache().store.begin(); entry != cache.getMeasureCache().store.end();
         ++entry) {
        const ::MeasureValue& value = entry->second;
        if (value.isNodeLevel) addNodeMeasure(network, entry->first, value);
        if (value.isGraphLevel) {
            if (entry->first.input.graphs.size() != 1)
                addNetworkMeasure(network, entry->first, value);
            else
                addGraphMeasure(network, entry->first, value);
        }
    }
    ++count;
}

void MeasureValues::initializeAdd(const CNetCache& cache)
{
    if (count >= periods)
        throw kvr_exception("The netcache cannot be added because the number of time periods has been exceeded.");
    networkIds.push_back(cache.net().id);
    networkDates.push_back(cache.net().date);
    addNodes(cache.net());
}

void MeasureValues::addNodes(const INetCache::Network& network)
{
    for (const CNodeSet& nodeset : network.nodeSets) {
        NodeMap& map = nodeMaps[nodeset.id];
        map.currentRows.assign(nodeset.nodeIds.size(), -1);
        for (std::size_t i = 0; i < nodeset.nodeIds.size(); ++i) {
            const std::string key = lowered(nodeset.nodeIds[i]);
            auto found = map.rowOfId.find(key);
            if (found == map.rowOfId.end()) {
                found = map.rowOfId.emplace(key, static_cast<int>(map.ids.size())).first;
                map.ids.push_back(nodeset.nodeIds[i]);
                map.titles.push_back(nodeset.getNodeTitle(static_cast<int>(i)));
            }
            map.currentRows[i] = found->second;
        }
    }
    // Rows for nodes new in this network, in every node-level table.
    for (auto& entry : nodeMeasures) {
        const auto map = nodeMaps.find(entry.second.getNodesetId());
        if (map == nodeMaps.end()) continue;
        entry.second.addRows(static_cast<int>(map->second.ids.size()) - static_cast<int>(entry.second.rows.size()));
    }
}

void MeasureValues::addNodeMeasure(const INetCache::Network& network, const ::MeasureKey& key,
                                   const ::MeasureValue& value)
{
    const MeasureKey dynamicKey(key);
    auto found = nodeMeasures.find(dynamicKey);
    if (found != nodeMeasures.end() && !found->second.getNodesetId().id.empty() &&
        !velk::isEqualNoCase(found->second.getNodesetId().id, value.nodeset.id))
        throw kvr_exception("Cannot add the node measure because the nodeset id does not match");
    const auto nodeset = velk::utils::getNodeset(network, value.nodeset, true);
    NodeMap& map = nodeMaps[nodeset->id];
    if (found == nodeMeasures.end()) {
        found = nodeMeasures.emplace(dynamicKey, VectorMeasureValue(periods)).first;
        found->second.setNodesetId(nodeset->id);
        found->second.addRows(static_cast<int>(map.ids.size()));
    }
    VectorMeasureValue& table = found->second;
    const std::size_t n = std::min(nodeset->nodeIds.size(), value.nodeLevel.size());
    for (std::size_t i = 0; i < n && i < map.currentRows.size(); ++i)
        table.rows[static_cast<std::size_t>(map.currentRows[i])][static_cast<std::size_t>(count)] = value.nodeLevel[i];
    table.scales[static_cast<std::size_t>(count)] = value.nodeLevelScale;
}

namespace {

void addScalar(std::map<MeasureKey, ScalarMeasureValue>& table, int periods, int column, const ::MeasureKey& key,
               const ::MeasureValue& value)
{
    auto found = table.find(MeasureKey(key));
    if (found == table.end()) found = table.emplace(MeasureKey(key), ScalarMeasureValue(periods)).first;
    found->second.rows[0][static_cast<std::size_t>(column)] = value.graphLevel;
    found->second.scales[static_cast<std::size_t>(column)] = value.graphLevelScale;
}

}  // namespace

void MeasureValues::addGraphMeasure(const INetCache::Network&, const ::MeasureKey& key, const ::MeasureValue& value)
{
    addScalar(graphMeasures, periods, count, key, value);
}

void MeasureValues::addNetworkMeasure(const INetCache::Network&, const ::MeasureKey& key,
                                      const ::MeasureValue& value)
{
    addScalar(networkMeasures, periods, count, key, value);
}

}  // namespace dynamic

// ---------------------------------------------------------------- key names

std::string MeasureKeyNames::get(const dynamic::MeasureKey& key, const std::string& suffix)
{
    auto found = names.find(key);
    if (found == names.end()) {
        const std::string name = key.id + "-" + std::to_string(getMeasureIdCount(key) + 1);
        found = names.emplace(key, name).first;
    }
    return suffix.empty() ? found->second : found->second + "-" + suffix;
}

int MeasureKeyNames::getMeasureIdCount(const dynamic::MeasureKey& key) const
{
    int count = 0;
    for (const auto& entry : names)
        if (entry.first.id == key.id) ++count;
    return count;
}

// ---------------------------------------------------------------- writers

bool DynamicMeasuresWriter::write(const CNetCache& cache, const std::string& fileName)
{
    dynamic::MeasureValues values(1);
    values.add(cache);
    return writeMeasures(values, fileName);
}

bool DynamicMeasuresWriter::write(const CNetCache& first, const CNetCache& second, const std::string& fileName)
{
    dynamic::MeasureValues values(2);
    values.add(first);
    values.add(second);
    return writeMeasures(values, fileName);
}

bool DynamicMeasuresWriter::write(const NetCacheVec& caches, const std::string& fileName)
{
    dynamic::MeasureValues values(static_cast<int>(caches.size()));
    for (const CNetCache& cache : caches) values.add(cache);
    return writeMeasures(values, fileName);
}

bool DynamicMeasuresWriter::acceptMeasure(const dynamic::MeasureKey& key,
                                          const velk::Measure::OutputLevel& level) const
{
    if (filter == nullptr) return true;
    return filter->acceptMeasure(::MeasureKey(static_cast<const velk::Measure&>(key)), level);
}

std::string sanitizeFileNamePart(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            c = '_';
            continue;
        }
        switch (c) {
        case '/': case '\\': case ':': case '<': case '>': case '?': case '=': case '#': case '"': case '|':
        case '*':
            c = '_';
            break;
        default:
            break;
        }
    }
    return result;
}

std::string sanitizeChartNamePart(const std::string& text)
{
    std::string part = kvr::util::trim(text);
    std::replace(part.begin(), part.end(), ' ', '_');
    return sanitizeFileNamePart(part);
}

namespace {

velk::Measure::OutputLevel graphLevel()
{
    velk::Measure::OutputLevel level;
    level.graphLevel = true;
    return level;
}

velk::Measure::OutputLevel nodeLevel()
{
    velk::Measure::OutputLevel level;
    level.nodeLevel = true;
    return level;
}

std::string baseName(const std::string& fileName)
{
    std::string directory;
    std::string name;
    std::string extension;
    kvr::filename::getFilenameParts(fileName, directory, name, extension);
    return directory + name;
}

// The networks a table holds: fewer than its periods when a run stopped
// adding them, whose cells stay out of the files.
std::size_t columnCount(const dynamic::MeasureValues& values, const dynamic::MeasureValue& value)
{
    return std::min(value.scales.size(), values.networkIds.size());
}

float scaled(float cell, float scale)
{
    if (scale > 0 && cell != dynamic::NOT_COMPUTED) return cell / scale;
    return cell;
}

// One CSV file through the stream manager.
class CsvFile {
public:
    CsvFile(IStreamManager& manager, const std::string& name)
        : file(manager, kvr::CSV, name), out(*file.stream)
    {
    }
    utils::OutCsvStream& operator*() { return out; }

private:
    AutoStream file;
    utils::OutCsvStream out;
};

using ScalarTable = std::vector<const std::pair<const dynamic::MeasureKey, dynamic::ScalarMeasureValue>*>;

void writeScalarTable(IStreamManager& manager, const std::string& name, const ScalarTable& keys,
                      const dynamic::MeasureValues& values, MeasureKeyNames& names)
{
    if (keys.empty()) return;
    CsvFile file(manager, name);
    utils::OutCsvStream& out = *file;
    out << "Measure-Key";
    for (const std::string& id : values.networkIds) out << id;
    out.endOfLine();
    for (const auto* entry : keys) {
        const std::string keyName = names.get(entry->first, "");
        const dynamic::ScalarMeasureValue& value = entry->second;
        out << keyName;
        const std::size_t columns = columnCount(values, value);
        for (std::size_t i = 0; i < columns; ++i) out << scaled(value.rows[0][i], value.scales[i]);
        out.endOfLine();
        if (!value.scales.empty() && value.scales[0] > 0) {
            out << keyName + "-unscaled";
            for (std::size_t i = 0; i < columns; ++i) out << value.rows[0][i];
            out.endOfLine();
        }
    }
}

}  // namespace

bool DynamicMeasuresWriterCsv::writeMeasures(const dynamic::MeasureValues& values, const std::string& fileName)
{
    IStreamManager& manager = kvr::dereference("StreamManager", streamManager);
    const std::string base = baseName(fileName);

    // Graph-level keys, one file per input graph.
    std::map<kvr::GraphID, ScalarTable> byGraph;
    for (const auto& entry : values.graphMeasures) {
        if (entry.first.input.graphs.size() != 1 || !acceptMeasure(entry.first, graphLevel())) continue;
        byGraph[*entry.first.input.graphs.begin()].push_back(&entry);
    }
    // Graphs and node sets whose ids give one name get a file each.
    reports::UniqueFileNames names;
    for (const auto& group : byGraph) {
        const kvr::GraphID& graph = group.first;
        const std::string stem = base + "-network-" + sanitizeFileNamePart(graph.id);
        writeScalarTable(
            manager,
            names.claim(reports::idOwner({"graph", graph.type.source.type, graph.type.source.id,
                                          graph.type.target.type, graph.type.target.id, graph.id}),
                        stem, stem.size()) +
                ".csv",
            group.second, values, keyNames);
    }

    ScalarTable network;
    for (const auto& entry : values.networkMeasures)
        if (acceptMeasure(entry.first, graphLevel())) network.push_back(&entry);
    writeScalarTable(manager, base + "-meta-network.csv", network, values, keyNames);

    // Node-level keys, one file per node set.
    std::map<kvr::NodeSetID, std::vector<const std::pair<const dynamic::MeasureKey, dynamic::VectorMeasureValue>*> >
        byNodeset;
    for (const auto& entry : values.nodeMeasures)
        if (acceptMeasure(entry.first, nodeLevel())) byNodeset[entry.second.getNodesetId()].push_back(&entry);
    for (const auto& group : byNodeset) {
        const auto map = values.nodeMaps.find(group.first);
        const std::string stem = base + "-nodeset-" + sanitizeFileNamePart(group.first.id);
        CsvFile file(manager, names.claim(reports::idOwner({"nodeset", group.first.type, group.first.id}),
                                          stem, stem.size()) +
                                  ".csv");
        utils::OutCsvStream& out = *file;
        out << "Node-Id" << "Node-Title";
        for (const auto* entry : group.second) {
            for (std::size_t n = 0; n < values.networkIds.size(); ++n) {
                const std::string name = keyNames.get(entry->first, values.networkIds[n]);
                out << name;
                if (n < entry->second.scales.size() && entry->second.scales[n] > 0) out << name + "-unscaled";
            }
        }
        out.endOfLine();
        const std::size_t rows = map == values.nodeMaps.end() ? 0 : map->second.ids.size();
        for (std::size_t r = 0; r < rows; ++r) {
            out << map->second.ids[r] << map->second.titles[r];
            for (const auto* entry : group.second) {
                const dynamic::VectorMeasureValue& value = entry->second;
                for (std::size_t n = 0; n < columnCount(values, value); ++n) {
                    const float cell = r < value.rows.size() ? value.rows[r][n] : dynamic::NOT_COMPUTED;
                    if (value.scales[n] > 0) out << scaled(cell, value.scales[n]);
                    out << cell;
                }
            }
            out.endOfLine();
        }
    }

    // The legend of every key named while writing.
    if (!byGraph.empty() || !network.empty() || !byNodeset.empty()) {
        CsvFile file(manager, base + "-measure-keys.csv");
        utils::OutCsvStream& out = *file;
        out << "Measure-Key" << "Measure-Name" << "Input-networks" << "Input-nodesets" << "Input-parameters";
        out.endOfLine();
        for (const auto& entry : keyNames.names) {
            const velk::Measure::Input& input = entry.first.input;
            out << entry.second << entry.first.id;
            out << utils::createSeparatedString(input.graphs, ", ",
                                                [](std::ostream& o, const kvr::GraphID& g) { o << g.toString(); });
            out << utils::createSeparatedString(input.nodesets, ", ", [](std::ostream& o, const kvr::NodeSetID& s) {
                o << s.toString();
            });
            out << utils::createSeparatedString(input.parameters, ", ",
                                                [](std::ostream& o, const velk::Measure::Input::Parameter& p) {
                                                    o << p.name << "=" << p.value;
                                                });
            out.endOfLine();
        }
    }
    return true;
}

// ---------------------------------------------------------------- JSON

namespace {

std::string jsonString(const std::string& text)
{
    static const char* const hex = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// Six significant digits in the classic form; null where JSON has no number.
void jsonNumber(std::ostream& out, float value)
{
    if (!std::isfinite(value) || value == dynamic::NOT_COMPUTED) {
        out << "null";
        return;
    }
    out << value;
}

void jsonScale(std::ostream& out, float scale)
{
    if (scale == 0) {
        out << "1";
        return;
    }
    if (!std::isfinite(scale)) {
        out << "null";
        return;
    }
    out << scale;
}

template <class Items, class Write>
void jsonArray(std::ostream& out, const Items& items, Write write)
{
    out << '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first) out << ',';
        first = false;
        write(item);
    }
    out << ']';
}

void jsonInput(std::ostream& out, const velk::Measure::Input& input)
{
    out << "\"input\":{\"networks\":";
    jsonArray(out, input.graphs, [&](const kvr::GraphID& g) { out << jsonString(g.toString()); });
    out << ",\"nodesets\":";
    jsonArray(out, input.nodesets, [&](const kvr::NodeSetID& s) { out << jsonString(s.toString()); });
    out << ",\"parameters\":{";
    bool first = true;
    for (const auto& p : input.parameters) {
        if (!first) out << ',';
        first = false;
        out << jsonString(p.name) << ':' << jsonString(p.value);
    }
    out << "}}";
}

void jsonScalar(std::ostream& out, const dynamic::MeasureValues& values, const dynamic::MeasureKey& key,
                const dynamic::ScalarMeasureValue& value, const char* level)
{
    out << "{\"name\":" << jsonString(key.id) << ',';
    jsonInput(out, key.input);
    out << ",\"output\":{\"level\":\"" << level << "\",\"values\":[";
    for (std::size_t i = 0; i < columnCount(values, value); ++i) {
        if (i > 0) out << ',';
        out << "{\"unscaled\":";
        jsonNumber(out, value.rows[0][i]);
        out << ",\"scale\":";
        jsonScale(out, value.scales[i]);
        out << '}';
    }
    out << "]}}";
}

}  // namespace

bool DynamicMeasuresWriterJson::writeMeasures(const dynamic::MeasureValues& values, const std::string& fileName)
{
    IStreamManager& manager = kvr::dereference("StreamManager", streamManager);
    AutoStream file(manager, kvr::JSON, baseName(fileName) + ".json");
    // Numbers are built apart from the file stream, whose locale may group digits.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Handed to the file in pieces, so that a large table is not held twice.
    const auto flush = [&] {
        const std::string text = out.str();
        file.stream->write(text.data(), static_cast<std::streamsize>(text.size()));
        out.str(std::string());
    };

    out << "{\"meta-networks\":[";
    for (std::size_t i = 0; i < values.networkIds.size(); ++i) {
        if (i > 0) out << ',';
        out << "{\"name\":" << jsonString(values.networkIds[i])
            << ",\"period\":" << jsonString(i < values.networkDates.size() ? values.networkDates[i] : "") << '}';
    }
    out << "],\"nodesets\":[";
    bool first = true;
    for (const auto& entry : values.nodeMaps) {
        if (!first) out << ',';
        first = false;
        out << "{\"name\":" << jsonString(entry.first.id)
            << ",\"size\":" << jsonString(std::to_string(entry.second.ids.size())) << ",\"nodes\":{\"names\":";
        jsonArray(out, entry.second.ids, [&](const std::string& s) { out << jsonString(s); });
        out << ",\"titles\":";
        jsonArray(out, entry.second.titles, [&](const std::string& s) { out << jsonString(s); });
        out << "}}";
    }
    out << "],\"measures\":[";
    first = true;
    const auto separate = [&] {
        if (!first) out << ',';
        first = false;
    };
    for (const auto& entry : values.networkMeasures) {
        if (!acceptMeasure(entry.first, graphLevel())) continue;
        separate();
        jsonScalar(out, values, entry.first, entry.second, "meta-network");
    }
    for (const auto& entry : values.graphMeasures) {
        if (!acceptMeasure(entry.first, graphLevel())) continue;
        separate();
        jsonScalar(out, values, entry.first, entry.second, "network");
    }
    for (const auto& entry : values.nodeMeasures) {
        if (!acceptMeasure(entry.first, nodeLevel())) continue;
        separate();
        const dynamic::VectorMeasureValue& value = entry.second;
        out << "{\"name\":" << jsonString(entry.first.id) << ',';
        jsonInput(out, entry.first.input);
        out << ",\"output\":{\"level\":\"node\",\"nodeset\":" << jsonString(value.getNodesetId().id)
            << ",\"values\":[";
        for (std::size_t n = 0; n < columnCount(values, value); ++n) {
            if (n > 0) out << ',';
            out << "{\"unscaled\":[";
            for (std::size_t r = 0; r < value.rows.size(); ++r) {
                if (r > 0) out << ',';
                jsonNumber(out, value.rows[r][n]);
            }
            out << "],\"scale\":";
            jsonScale(out, value.scales[n]);
            out << '}';
        }
        out << "]}}";
        flush();
    }
    out << "]}";
    flush();
    return true;
}

}  // namespace velk
