/*
 * Decides which of three periods a network belongs to and merges it into that period's union and
 * into the overall one. One of the initialize methods must run first, since it fixes the expected
 * number of networks and the boundaries. UnionByThirds::add then asks the splitter for an index,
 * which follows from the number of networks added before or from the network's date, and uses it
 * to pick the union to extend.
 */
#include "velk/reports/framework/union_by_thirds_period.h"

#include <charconv>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"

namespace velk {

// ---------------------------------------------------------------- period statistics

void UnionByThirdsPeriod::PeriodStats::clear()
{
    count = 0;
    firstDate.clear();
    lastDate.clear();
}

void UnionByThirdsPeriod::PeriodStats::addDate(const std::string& date)
{
    // Dates are compared as text, so the order is right in time just for formats that sort that
    // way, such as 2019-12-31 before 2020-01-01.
    if (firstDate.empty() || date < firstDate) firstDate = date;
    if (lastDate.empty() || date > lastDate) lastDate = date;
}

// ---------------------------------------------------------------- period splitter

UnionByThirdsPeriod::UnionByThirdsPeriod() : periodStats(4) {}

void UnionByThirdsPeriod::reset(int n, int kind)
{
    networkCount = n;
    addedCount = 0;
    markerKind = kind;
    periodStats.assign(4, PeriodStats());
}

void UnionByThirdsPeriod::initializeAsIndexMethodWithEqualPeriodSize(int n)
{
    reset(n, INDEX_MARKER);
    const int g = n / 3;
    middleIndex = g;
    // The remainder goes to the middle period. For n = 11, g is 3 and the bounds are 3 and 8,
    // which gives periods of 3, 5 and 3 networks.
    endIndex = 2 * g + n % 3;
}

void UnionByThirdsPeriod::initializeAsIndex(int n, unsigned middle, unsigned end)
{
    reset(n, INDEX_MARKER);
    middleIndex = static_cast<int>(middle);
    endIndex = static_cast<int>(end);
}

void UnionByThirdsPeriod::initializeAsDate(int n, const std::string& middle, const std::string& end)
{
    reset(n, DATE_MARKER);
    middleDate = middle;
    endDate = end;
}

int UnionByThirdsPeriod::add(const CNetCache& cache)
{
    if (addedCount == networkCount)
        throw kvr_exception("Cannot add more netcache objects to the union by thirds container.");
    // The index must be taken before addedCount grows, because the index method uses addedCount as
    // the zero-based position of this network.
    const int index = getPeriodIndex(cache);
    ++addedCount;
    PeriodStats& stats = periodStats.at(static_cast<std::size_t>(index));
    ++stats.count;
    if (markerKind == DATE_MARKER) stats.addDate(cache.net().date);
    return index;
}

int UnionByThirdsPeriod::getPeriodIndex(const CNetCache& cache) const
{
    if (markerKind == DATE_MARKER) return getPeriodByDate(cache.net().date);
    if (markerKind != INDEX_MARKER) throw kvr_exception("Unknown marker method for Union by thirds.");
    const int p = addedCount;
    // Fewer than three networks cannot fill three periods, so the position itself serves as the
    // index and the markers are ignored.
    if (networkCount < 3) return p;
    if (p < middleIndex) return BEGINNING;
    if (p < endIndex) return MIDDLE;
    return END;
}

int UnionByThirdsPeriod::getPeriodByDate(const std::string& date) const
{
    // The end marker is tested first and both bounds are exclusive. With markers 2010-01-01 and
    // 2015-01-01, a network dated 2010-01-01 falls in Middle and one dated 2015-01-01 in End.
    if (!(date < endDate)) return END;
    if (!(date < middleDate)) return MIDDLE;
    return BEGINNING;
}

// ---------------------------------------------------------------- the unions

UnionByThirds::UnionByThirds(const CMeasureScript& measureScript_) : measureScript(&measureScript_)
{
    periodCaches.reserve(4);
    // The order of the names must match the period indices, since add and getPeriodCount address
    // the entries by index.
    for (const char* name : {"Beginning Period", "Middle Period", "End Period", "Overall"}) {
        periodCaches.emplace_back(measureScript_);
        periodCaches.back().net().id = name;
    }
}

void UnionByThirds::initializeAsIndex(int n, unsigned middle, unsigned end)
{
    method = INDEX;
    period.initializeAsIndex(n, middle, end);
}

void UnionByThirds::add(const CNetCache& cache)
{
    // This throws once the announced number of networks is reached, before either union has been
    // touched.
    const int index = period.add(cache);
    lastPeriodIndex = index;
    CMutableNetCache& target = periodCaches.at(static_cast<std::size_t>(index));
    if (period.networkCount == 3) target.net().id = cache.net().id;
    unionComputer.compute(cache.net(), target.net());
    unionComputer.compute(cache.net(), periodCaches[OVERALL].net());
}

int UnionByThirds::getPeriodCount(UnionByThirdsPeriod::PeriodIndex index) const
{
    return period.periodStats.at(static_cast<std::size_t>(index)).count;
}

int parseUnionByThirdsMarker(const std::string& text)
{
    std::string trimmed = text;
    kvr::util::trim(trimmed);
    if (trimmed.empty()) return 0;
    int value = 0;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here. A lone "+" then
    // leaves first equal to last and is refused below, as are "12a" and numbers too large for int.
    if (*first == '+') ++first;
    const auto result = std::from_chars(first, last, value);
    if (first == last || result.ec != std::errc() || result.ptr != last)
        throw kvr_exception("Union by thirds marker is not an integer: " + text);
    return value;
}

}  // namespace velk
