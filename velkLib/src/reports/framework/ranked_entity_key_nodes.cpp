// Key-node sections of the ranked-entity base: ranked tables of a measure
// list or of one measure key, for one network, two side by side, or a
// series in collated columns.

#include <algorithm>
#include <map>

#include "kelvra/ranking.h"
#include "kelvra/string_utils.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/comparison_tables.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/script_measures.h"

using OutStream = velk::utils::OutStream;

namespace {

// An entry for a cache that lacks the measure: no node values, so it
// stays invalid and prints empty cells.
CReportRankedEntity::CollateEntry missingEntry(const CReport::Network& network)
{
    // The entry needs a store position to point at, so one placeholder measure is kept in a static
    // store. Being static and never changed after it is built, the store keeps that position valid
    // for as long as entries made here are in use.
    static const MeasureStore store = [] {
        MeasureStore s;
        s.insert(MeasureKey(), MeasureValue());
        return s;
    }();
    CReportRankedEntity::CollateEntry entry(network, store.begin());
    // Later code tests this flag before it touches the measure or the node set, so the placeholder
    // value and the end position below are not read as data.
    entry.valid = false;
    entry.nodeset = network.nodeSets.end();
    return entry;
}

void printSectionTitle(const std::string& title, OutStream& stream)
{
    // Columns are reset before the empty-title check, so an untitled section also starts without
    // the column layout of the preceding table.
    stream.clearColumns();
    if (title.empty()) return;
    stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
}

// Divides a node value by the scale of its measure. With a raw value of 6 and a scale of 4 the
// result is 1.5; a scale of 0 means that no scaling applies and the raw 6 is returned, which also
// avoids a division by zero. The index must lie within nodeLevel.
float scaledValue(const MeasureValue& value, std::size_t index)
{
    const float raw = value.nodeLevel[index];
    return value.nodeLevelScale != 0 ? raw / value.nodeLevelScale : raw;
}

}  // namespace

// ---------------------------------------------------------------- measure lists

bool CReportRankedEntity::printKeyNodes(const std::string& title, const MeasureVec& measures, CNetCache& cache,
                                        bool descending, OutStream& stream)
{
    printSectionTitle(title, stream);
    printOverallRankedBarChart(cache, "", descending, measures, stream);
    // Indentation belongs to titled sections. The decrement at the end repeats the same test, and
    // the two must stay paired or later sections drift sideways.
    if (!title.empty()) stream.incrementIndent(1);
    bool printed = false;
    // When the table of contents reports false, no measure is tried and the method returns false,
    // although the title and bar chart are already out.
    if (printTableOfContents(cache, measures, stream)) {
        for (const velk::Measure& measure : measures) {
            printTableOfContentsAnchor(measure, stream);
            const MeasureKey key(measure);
            // The anchor is written before it is known whether the measure has a table. The
            // reference after the table follows only a successful print, and one success is enough
            // for the section to count as printed.
            if (printKeyNodes(getMeasureName(measure), cache, key, descending, stream)) {
                printTableOfContentsReference(stream);
                printed = true;
            }
        }
        stream.endOfLine();
    }
    if (!title.empty()) stream.decrementIndent(1);
    return printed;
}

// Compares two networks: one bar chart per network, then one side-by-side table for each measure
// that both caches can supply at node level.
bool CReportRankedEntity::printKeyNodes(const std::string& title, const MeasureVec& measures, CNetCache& first,
                                        CNetCache& second, bool descending, OutStream& stream)
{
    printSectionTitle(title, stream);
    printOverallRankedBarChart(first, "", descending, measures, stream);
    printOverallRankedBarChart(second, "", descending, measures, stream);
    if (!title.empty()) stream.incrementIndent(1);
    bool printed = false;
    if (printTableOfContents(first, second, measures, stream)) {
        for (const velk::Measure& measure : measures) {
            printTableOfContentsAnchor(measure, stream);
            const MeasureKey key(measure);
            if (printKeyNodes(getMeasureName(measure), first, second, key, descending, stream)) {
                printTableOfContentsReference(stream);
                printed = true;
            }
        }
        stream.endOfLine();
    }
    if (!title.empty()) stream.decrementIndent(1);
    return printed;
}

bool CReportRankedEntity::printKeyNodes(const std::string& title, const MeasureVec& measures, NetCacheVec& caches,
                                        bool descending, OutStream& stream)
{
    // The pointer overload takes a non-const reference, so the wrapper has to be a named object.
    // It lives until that call returns.
    NetCachePointerVecT<CNetCache> view(caches);
    return printKeyNodes(title, measures, view, descending, stream);
}

bool CReportRankedEntity::printKeyNodes(const std::string& title, const MeasureVec& measures,
                                        NetCachePointerVecT<CNetCache>& caches, bool descending, OutStream& stream)
{
    printSectionTitle(title, stream);
    if (!title.empty()) stream.incrementIndent(1);
    // Bar charts are drawn for one or two networks. A longer series gets none and goes straight to
    // the collated tables.
    if (caches.size() == 2) {
        printOverallRankedBarChart(caches.get(0), "", descending, measures, stream);
        printOverallRankedBarChart(caches.get(1), "", descending, measures, stream);
    } else if (caches.size() == 1) {
        printOverallRankedBarChart(caches.get(0), "", descending, measures, stream);
    }
    bool printed = false;
    // The contents list is built from the first cache alone, in line with the single-key overload,
    // which also takes its matching keys from that cache.
    if (printTableOfContents(caches.get(0), measures, stream)) {
        for (const velk::Measure& measure : measures) {
            printTableOfContentsAnchor(measure, stream);
            const MeasureKey key(measure);
            if (printKeyNodes(getMeasureName(measure), caches, key, descending, stream)) {
                printTableOfContentsReference(stream);
                printed = true;
            }
        }
        stream.endOfLine();
    }
    if (!title.empty()) stream.decrementIndent(1);
    return printed;
}

// ---------------------------------------------------------------- one key

bool CReportRankedEntity::printKeyNodes(const std::string& title, CNetCache& cache, const MeasureKey& key,
                                        bool descending, OutStream& stream)
{
    return printKeyNodes(title, getMeasureDescription(key), cache, key, descending, stream);
}

bool CReportRankedEntity::printKeyNodes(const std::string& title, CNetCache& first, CNetCache& second,
                                        const MeasureKey& key, bool descending, OutStream& stream)
{
    return printKeyNodes(title, getMeasureDescription(key), first, second, key, descending, stream);
}

// Gets the results through the report-level helper, which is handed this report as well as the
// cache. One key may yield several results, and all of them go to printKeyNodeResults under the
// same title and description.
bool CReportRankedEntity::printKeyNodes(const std::string& title, const std::string& description, CNetCache& cache,
                                        const MeasureKey& key, bool descending, OutStream& stream)
{
    std::vector<INetCache::StorePosition> results;
    velk::reports::getOrComputeMeasure(*this, cache, key, results);
    return printKeyNodeResults(title, description, cache, results, descending, stream);
}

// Differs from the overload above in asking the cache directly, without passing this report along.
// Formatting is shared through printKeyNodeResults.
bool CReportRankedEntity::printOwnKeyNodes(const std::string& title, const std::string& description,
                                           CNetCache& cache, const MeasureKey& key, bool descending,
                                           OutStream& stream)
{
    std::vector<INetCache::StorePosition> results;
    cache.getOrComputeMeasure(key, results);
    return printKeyNodeResults(title, description, cache, results, descending, stream);
}

// Prints one table per node-level or dyad-level result and returns whether there was any. On
// success it also closes one indent level, so callers must not do that again.
bool CReportRankedEntity::printKeyNodeResults(const std::string& title, const std::string& description,
                                              CNetCache& cache, const std::vector<INetCache::StorePosition>& results,
                                              bool descending, OutStream& stream)
{
    // Stays true until a table has been printed, not merely until a result has been seen. For
    // results at network, node and node level, the first is skipped, the second is printed with
    // first set to true and the third with false.
    bool first = true;
    for (const auto& result : results) {
        const MeasureValue& value = result->second;
        // Node level is tested first, so a value flagged for both levels is printed as a node
        // table.
        if (value.isNodeLevel)
            printRankedMeasure(title, description, first, descending, cache, value, result->first, stream);
        else if (value.isDyadLevel)
            printRankedDyadicMeasure(title, description, first, descending, cache, value, result->first, stream);
        else
            continue;
        first = false;
    }
    // Without a table there is no indent level to close, so this return must come before the
    // decrement.
    if (first) return false;
    stream.decrementIndent(1);
    return true;
}

bool CReportRankedEntity::printKeyNodes(const std::string& title, const std::string& description, CNetCache& first,
                                        CNetCache& second, const MeasureKey& key, bool descending,
                                        OutStream& stream)
{
    std::vector<INetCache::StorePosition> results;
    // The key is resolved in the first cache; the second is then searched with the exact key of
    // each result. Results without a counterpart there are skipped, since a side-by-side table
    // needs both values.
    velk::reports::getOrComputeMeasure(*this, first, key, results);
    bool isFirst = true;
    for (const auto& result : results) {
        INetCache::StorePosition other;
        if (!getMeasure(second, result->first, other)) continue;
        // Dyad-level results are passed over here, unlike in printKeyNodeResults, because the
        // comparison ranks nodes.
        if (!result->second.isNodeLevel || !other->second.isNodeLevel) continue;
        printRankedMeasure(title, description, isFirst, descending, first.net(), second.net(), result->second,
                           other->second, result->first, stream);
        isFirst = false;
    }
    if (isFirst) return false;
    stream.decrementIndent(1);
    return true;
}

// Chooses the layout for a series of caches. A single cache with collateKeys set gets its matching
// keys side by side in shared tables; otherwise each matching key gets its own table across the
// caches.
bool CReportRankedEntity::printKeyNodes(const std::string& title, NetCachePointerVecT<CNetCache>& caches,
                                        const MeasureKey& key, bool descending, OutStream& stream)
{
    if (caches.empty()) return false;
    velk::Measure definition;
    // A measure known to have no node-level output is rejected before any lookup. An id without a
    // definition passes this test and is judged by the keys found.
    if (getVelkMeasure(key.id, definition) && !definition.outputLevel.nodeLevel) return false;
    std::vector<MeasureKey> matching;
    getMatchingKeys(caches.get(0), key, matching);
    if (caches.size() == 1 && collateKeys && !matching.empty()) {
        // The collated keys share one heading, so the description of the first match stands for
        // all of them.
        const std::string description = getMeasureDescription(matching.front());
        const bool printed = printRankedMeasureCollated(title, description, descending, caches.get(0), matching, stream);
        if (printed) stream.decrementIndent(1);
        return printed;
    }
    if (matching.empty()) return false;
    bool first = true;
    for (const MeasureKey& match : matching) {
        // A key that prints nothing leaves the flag set, so the heading moves on to the next key.
        // If the first of two keys is rejected, the second is printed as the first measure.
        if (printRankedMeasure(title, getMeasureDescription(match), first, descending, caches, match, stream))
            first = false;
    }
    if (first) return false;
    stream.decrementIndent(1);
    return true;
}

// ---------------------------------------------------------------- two networks and series

void CReportRankedEntity::printRankedMeasure(const std::string& title, const std::string& description, bool first,
                                             bool descending, const Network& firstNetwork,
                                             const Network& secondNetwork, const MeasureValue& firstValue,
                                             const MeasureValue& secondValue, const MeasureKey& key,
                                             OutStream& stream)
{
    ComparisonTableGenerator generator(key, first, firstNetwork, firstValue, secondNetwork, secondValue);
    generator.generate(*this, descending, title, description, stream);
}

// Builds one entry per cache, in cache order, and picks the layout by the number of caches: a
// ranked table for one, a comparison for two, collated columns for more. Returns false when
// nothing was printed.
bool CReportRankedEntity::printRankedMeasure(const std::string& title, const std::string& description, bool first,
                                             bool descending, NetCachePointerVecT<CNetCache>& caches,
                                             const MeasureKey& key, OutStream& stream)
{
    std::vector<CollateEntry> entries;
    int valid = 0;
    for (std::size_t i = 0; i < caches.size(); ++i) {
        CNetCache& cache = caches.get(static_cast<int>(i));
        INetCache::StorePosition position;
        if (getMeasure(cache, key, position)) {
            entries.emplace_back(cache.net(), position);
        } else {
            // A cache without the measure still takes its place, so that column positions keep
            // matching the order of the caches.
            entries.push_back(missingEntry(cache.net()));
        }
        // In a series the columns differ by network, so the network id becomes the column title.
        entries.back().name = cache.net().id;
        // Counts the entry's own flag, not the success of the lookup, because the table code
        // relies on that same flag.
        if (entries.back().valid) ++valid;
    }
    if (valid == 0) return false;
    if (caches.size() == 2) {
        // A comparison needs both sides. In a longer series one valid entry is enough: with three
        // caches and one hit, the table has one filled column group and two blank ones.
        if (!entries[0].valid || !entries[1].valid) return false;
        printRankedMeasure(title, description, first, descending, caches.get(0).net(), caches.get(1).net(),
                           entries[0].measure->second, entries[1].measure->second, entries[0].measure->first,
                           stream);
        return true;
    }
    if (caches.size() == 1) {
        // The check for zero valid entries has already run, so the single entry here is known to
        // hold a real measure.
        printRankedMeasure(title, description, first, descending, caches.get(0), entries[0].measure->second,
                           entries[0].measure->first, stream);
        return true;
    }
    stream.clearColumns();
    // The heading is printed for the first table alone, while the measure inputs are repeated per
    // key to tell the tables apart.
    if (first) ranked_entity::printFirstMeasure(*this, title, description, stream);
    printMeasureInput(key, stream);
    printRankedMeasureCollated(entries, descending, stream);
    return true;
}

// ---------------------------------------------------------------- collated tables

void CReportRankedEntity::printRankedMeasureCollated(const std::string& title, const std::string& description,
                                                     bool descending, const Network& network,
                                                     velk::netcache::Entry first, velk::netcache::Entry second,
                                                     OutStream& stream)
{
    // Both sides are given the same network, because the columns compare two measures of one
    // network rather than two networks.
    ComparisonCollatedTableGenerator generator(network, first, network, second);
    generator.generate(*this, descending, title, description, stream);
}

// Puts several keys of one cache side by side. Keys are grouped by node set first, so that a table
// does not mix rankings of different kinds of nodes.
bool CReportRankedEntity::printRankedMeasureCollated(const std::string& title, const std::string& description,
                                                     bool descending, CNetCache& cache,
                                                     const std::vector<MeasureKey>& keys, OutStream& stream)
{
    // Groups by node set, in node-set identifier order (ignoring case).
    std::map<kvr::string_lowercase, std::vector<CollateEntry> > groups;
    for (const MeasureKey& key : keys) {
        INetCache::StorePosition position;
        // Keys that are not found or not at node level are dropped before grouping, so a group
        // exists only if it has at least one entry.
        if (!getMeasure(cache, key, position) || !position->second.isNodeLevel) continue;
        CollateEntry entry(cache.net(), position);
        // The network is the same for all columns here, so the measure inputs serve as column
        // titles instead of the network id.
        entry.name = velk::getMeasureInputs(position->first);
        groups[position->second.nodeset.id].push_back(entry);
    }
    for (const auto& group : groups) {
        const std::vector<CollateEntry>& entries = group.second;
        // Groups are never empty, so the last branch handles three or more entries. Three keys on
        // one node set and one on another give a collated table and a plain ranked table.
        if (entries.size() == 2) {
            printRankedMeasureCollated(title, description, descending, cache.net(), entries[0].measure,
                                       entries[1].measure, stream);
        } else if (entries.size() == 1) {
            printRankedMeasure(title, description, true, descending, cache, entries[0].measure->second,
                               entries[0].measure->first, stream);
        } else {
            ranked_entity::printFirstMeasure(*this, title, description, stream);
            printRankedMeasureCollated(entries, descending, stream);
        }
    }
    return !groups.empty();
}

// Writes the collated table itself. Rankings are prepared for all columns first, because the row
// count depends on the longest one; header and rows follow, then the summaries.
void CReportRankedEntity::printRankedMeasureCollated(const std::vector<CollateEntry>& entries, bool descending,
                                                     OutStream& stream)
{
    const std::size_t count = entries.size();
    std::vector<ranked_entity::MeasureValueStats> stats(count);
    // Marks columns that show the raw value beside the scaled one. Invalid entries keep false and
    // so take two cells, not three.
    std::vector<bool> unscaled(count, false);
    std::vector<std::vector<int> > ranked(count);
    long longest = 0;
    for (std::size_t j = 0; j < count; ++j) {
        if (!entries[j].valid) continue;
        const MeasureValue& value = entries[j].measure->second;
        stats[j] = ranked_entity::MeasureValueStats(value, stddevMultiple);
        unscaled[j] = value.nodeLevelScale != 0;
        ranked[j] = ranked_entity::getRankedFiniteIndices(value.nodeLevel, kvr::rank::TOP);
        // The ranking is fetched from the top, so ascending order is obtained by reversing it.
        // Rank 1 is then the last node of the descending list.
        if (!descending) std::reverse(ranked[j].begin(), ranked[j].end());
        longest = std::max(longest, static_cast<long>(ranked[j].size()));
    }

    velk::reports::Table table(stream, "4r", velk::reports::MEASURES_RANKED);
    // The widths chosen here must agree with the titles and cells below: three per entry when the
    // raw value is shown, otherwise two. Styles alternate by entry so that neighbouring groups can
    // be told apart.
    for (std::size_t j = 0; j < count; ++j)
        velk::reports::addColumns(stream, unscaled[j] ? "25 6 6" : "25 6",
                                  j % 2 == 0 ? velk::reports::MULTI_EVEN : velk::reports::MULTI_ODD);
    {
        // The header object is confined to this block, so it is destroyed before the first data
        // row is written.
        velk::reports::title_section header(stream);
        stream.printTitle(OutStream::Title("Rank", 1));
        for (std::size_t j = 0; j < count; ++j) {
            stream.printTitle(OutStream::Title(entries[j].name, 1));
            stream.printTitle(OutStream::Title("Value", 1));
            if (unscaled[j]) stream.printTitle(OutStream::Title("Unscaled", 1));
        }
        stream << velk::utils::endl;
    }
    // The table ends at maxRank or at the longest ranking, whichever is smaller. With maxRank 10
    // and rankings of 7 and 4 nodes there are 7 rows, and the second group is blank in rows 5 to
    // 7.
    const long rows = std::min(static_cast<long>(maxRank), longest);
    for (long r = 0; r < rows; ++r) {
        stream << static_cast<int>(r + 1);
        for (std::size_t j = 0; j < count; ++j) {
            if (entries[j].valid && static_cast<long>(ranked[j].size()) > r) {
                const MeasureValue& value = entries[j].measure->second;
                const int node = ranked[j][static_cast<std::size_t>(r)];
                // The value has to be stored before the colour object is built from these
                // statistics. That object lives to the end of this branch, so the node name and
                // its numbers are printed within its lifetime.
                stats[j].value = scaledValue(value, static_cast<std::size_t>(node));
                velk::reports::color_text_by_value<ranked_entity::MeasureValueStats> color(stats[j], stream,
                                                                                           colorValues);
                printNodeName(*entries[j].nodeset, node, stream);
                stream.printDecimal(scaledValue(value, static_cast<std::size_t>(node)));
                if (unscaled[j]) stream.printDecimal(value.nodeLevel[static_cast<std::size_t>(node)]);
            } else {
                // Fills the cells of a missing or exhausted ranking. The number must equal the
                // columns declared for the entry, or the following entries in the row would shift
                // to the left.
                for (int c = 0; c < (unscaled[j] ? 3 : 2); ++c) stream.print("");
            }
        }
        stream << velk::utils::endl;
    }
    stream << velk::utils::endl;
    // The summary is given all entries, invalid ones included. The flag is true for the first
    // summary and false for the second, which is printed when unscaled values are requested.
    printMeasureValueSummary(entries, true, stream);
    if (printUnscaledValues) printMeasureValueSummary(entries, false, stream);
}
