/*
 * Supplies the shared behaviour of ranked reports: the measure list, the custom table layout, the
 * entries used for collating networks and the statistics that colour table cells. A caller fills a
 * MeasureValueStats through initialize(), and colorBounds() turns it into the bounds for
 * colouring. The report class builds on CReport, handing it both scripts and deferring to it for
 * measure inputs and parameters. The remaining print and lookup methods have neutral results: they
 * write nothing, or return false, true or an empty string. Several templates are defined here and
 * instantiated explicitly for float values or for MeasureVec.
 */
#include "velk/reports/ranked_entity.h"

namespace ranked_entity {

// Takes just the multiplier; mean and stddev are filled later by initialize(), which has to run
// before colorBounds() reads them.
MeasureValueStats::MeasureValueStats(const MeasureValue&, double multiple_) : multiple(multiple_) {}

// Computes mean and deviation over the whole list in one pass through CStatisticsT, and replaces
// the multiplier given to the constructor. It leaves value alone, so the cell's own value is set
// separately.
template <class T>
void MeasureValueStats::initialize(const std::vector<T>& values, double multiple_)
{
    const CStatisticsT<T> statistics(values);
    mean = statistics.mean;
    stddev = statistics.stdDev;
    multiple = multiple_;
}
// The template body lives in this source file, so other source files can link to the float form
// because it is instantiated here. Another value type needs its own line.
template void MeasureValueStats::initialize<float>(const std::vector<float>&, double);

// The spread is the deviation scaled by the multiplier: a stddev of 0.2 with a multiple of 2 gives
// a spread of 0.4 around the mean.
velk::reports::ColorBounds colorBounds(const MeasureValueStats& stats)
{
    velk::reports::ColorBounds bounds;
    bounds.value = stats.value;
    bounds.centre = stats.mean;
    bounds.spread = stats.stddev * stats.multiple;
    return bounds;
}

void printFirstMeasure(CReportRankedEntity&, const std::string&, const std::string&, velk::utils::OutStream&) {}

void printRankedDyadicMeasure(CReportRankedEntity&, const std::string&, const std::string&, bool, bool, CNetCache&,
                              const CNodeSet&, const CNodeSet&, const MeasureKey&,
                              const CReportRankedEntity::CustomTableInfo&, const CReportRankedEntity::DyadContainer&,
                              velk::utils::OutStream&)
{
}

}  // namespace ranked_entity

namespace velk {
namespace reports {
template class color_text_by_value<ranked_entity::MeasureValueStats>;
}  // namespace reports
}  // namespace velk

using OutStream = velk::utils::OutStream;

// Copies the measures in the multiset's iteration order. Nothing is merged, so equal measures stay
// as separate elements.
CReportRankedEntity::MeasureVec::MeasureVec(const CMeasureMultiSetT<velk::Measure>& measures)
    : std::vector<velk::Measure>(measures.begin(), measures.end())
{
}
// Keeps the script's order. Each script measure has to convert to velk::Measure, since the vector
// stores that type.
CReportRankedEntity::MeasureVec::MeasureVec(const std::vector<CMeasureScript::Report::Measure>& measures)
    : std::vector<velk::Measure>(measures.begin(), measures.end())
{
}
// The braces select the initializer-list constructor, giving a list of exactly one measure.
CReportRankedEntity::MeasureVec::MeasureVec(const velk::Measure& measure) : std::vector<velk::Measure>{measure} {}
bool CReportRankedEntity::MeasureVec::contains(const velk::Measure&) const { return false; }
bool CReportRankedEntity::MeasureVec::addUnique(const velk::Measure&) { return false; }

// The title is held in its own field while the output column gets an empty heading, so code that
// prints the heading has to take it from title.
CReportRankedEntity::CustomColumn::CustomColumn(const std::string& id_, const std::string& title_, int width)
    : id(id_), title(title_), column("", width, OutStream::JUSTIFY_LEFT)
{
}
// Columns are kept in the order they are added, and an id that is already there is not checked
// for.
void CReportRankedEntity::CustomTableInfo::addColumn(const std::string& id, const std::string& title, int width)
{
    columns.emplace_back(id, title, width);
}
// Resets the empty-table text together with the columns, so one info object can be reused from
// measure to measure.
void CReportRankedEntity::CustomTableInfo::clear()
{
    emptyText.clear();
    columns.clear();
}

// The node set starts at end(), meaning none has been chosen; test for that before dereferencing
// it. The iterator belongs to the given network, so the network must outlive the entry.
CReportRankedEntity::CollateEntry::CollateEntry(const Network& network, velk::netcache::Entry measure_)
    : measure(measure_), nodeset(network.nodeSets.end())
{
}

// The measure script goes to the base class and also to measureMeansTest, so both work from the
// same script.
CReportRankedEntity::CReportRankedEntity(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReport(measureScript_, velkScript_), measureMeansTest(measureScript_)
{
}
CReportRankedEntity::~CReportRankedEntity() = default;

bool CReportRankedEntity::hasCriticalAttribute() const { return false; }
std::string CReportRankedEntity::getTableOfContentsMeasureName(const velk::Measure&) const { return ""; }
void CReportRankedEntity::printTableOfContentsReference(OutStream&) {}
void CReportRankedEntity::printTableOfContentsAnchor(const velk::Measure&, OutStream&) {}
bool CReportRankedEntity::getRankedNodesByIndex(const CNodeSet&, const std::vector<float>&, bool, int,
                                                std::vector<int>&) const
{
    return false;
}
// Acts as a switch in front of the base version: with printMeasureInputs off, nothing reaches the
// stream.
void CReportRankedEntity::printMeasureInput(const MeasureKey& key, OutStream& stream)
{
    if (printMeasureInputs) CReport::printMeasureInput(key, stream);
}
bool CReportRankedEntity::printTableOfContents(CNetCache&, const MeasureVec&, OutStream&) { return true; }
bool CReportRankedEntity::printTableOfContents(CNetCache&, CNetCache&, const MeasureVec&, OutStream&) { return true; }
bool CReportRankedEntity::printTableOfContents(CNetCache&, NetCachePointerVecT<CNetCache>&, const MeasureVec&,
                                               OutStream&)
{
    return true;
}
void CReportRankedEntity::printRankedMeasure(const std::string&, const std::string&, bool, bool, CNetCache&,
                                             const MeasureValue&, const MeasureKey&, OutStream&)
{
}
void CReportRankedEntity::printRankedDyadicMeasure(const std::string&, const std::string&, bool, bool, CNetCache&,
                                                   const MeasureValue&, const MeasureKey&, OutStream&)
{
}
void CReportRankedEntity::printRankedDyads(const std::string&, const std::string&, bool, const CNodeSet&,
                                           const CNodeSet&, const DyadContainer&, OutStream&)
{
}
void CReportRankedEntity::printMeasureValueSummary(const MeasureValue&, bool, OutStream&) {}
void CReportRankedEntity::printMeasureValueSummary(const Network&, const MeasureValue&, const Network&,
                                                   const MeasureValue&, bool, OutStream&)
{
}
void CReportRankedEntity::printMeasureValueSummary(const std::vector<CollateEntry>&, bool, OutStream&) {}
void CReportRankedEntity::printContextMeasureInput(const MeasureKey&, const velk::MeasureContextInfo&, OutStream&) {}
void CReportRankedEntity::printContextInfo(const MeasureValue&, const velk::MeasureContextInfo&, OutStream&) {}
void CReportRankedEntity::printNodeName(const CNodeSet&, int, OutStream&) {}
bool CReportRankedEntity::isCriticalNode(const CNodeSet&, int) const { return false; }
std::string CReportRankedEntity::getNodeName(const CNodeSet&, int) const { return ""; }
std::string CReportRankedEntity::getMeasureDescription(const velk::Measure&) const { return ""; }
// Clears info before reporting that there is no custom table, so a caller that reuses the object
// cannot see columns left by an earlier measure.
bool CReportRankedEntity::getCustomTableInfo(CNetCache&, const MeasureKey&, const MeasureValue&, CustomTableInfo& info)
{
    info.clear();
    return false;
}
std::string CReportRankedEntity::getCustomColumnValue(CNetCache&, const MeasureKey&, const MeasureValue&,
                                                      const CustomColumn&, int) const
{
    return "";
}
std::string CReportRankedEntity::getCustomColumnValue(CNetCache&, const MeasureKey&, const CustomColumn&, int, int,
                                                      float) const
{
    return "";
}
bool CReportRankedEntity::getMeasureContext(const MeasureKey&, const Network&, velk::MeasureContextInfo&) const
{
    return false;
}
// Adds nothing to the base step. CReport::init() calls parseParameters() last, after the script
// files have been copied.
void CReportRankedEntity::parseParameters() { CReport::parseParameters(); }

template <class T>
void printMeasureValueSummaryRow(const std::vector<CReportRankedEntity::CollateEntry>&,
                                 const std::vector<CStatisticsT<T> >&, const std::vector<kvr::statistics::Quartiles>&,
                                 int, OutStream& stream)
{
    stream.endOfLine();
}
template void printMeasureValueSummaryRow<float>(const std::vector<CReportRankedEntity::CollateEntry>&,
                                                 const std::vector<CStatisticsT<float> >&,
                                                 const std::vector<kvr::statistics::Quartiles>&, int, OutStream&);

// Empties the caller's list before returning false, so earlier contents never pass for a group
// that was found. Any list type with clear() fits.
template <class L>
bool CReport::getMeasureGroup(const std::string&, L& measures) const
{
    measures.clear();
    return false;
}
// Ties the member template of CReport to this class's list type. Using it with a different list
// type calls for another instantiation beside this one.
template bool CReport::getMeasureGroup<CReportRankedEntity::MeasureVec>(const std::string&,
                                                                        CReportRankedEntity::MeasureVec&) const;

namespace velk {
template <class L>
void specifyInputNodeset(const kvr::NodeSetID&, L&)
{
}
template void specifyInputNodeset<CReportRankedEntity::MeasureVec>(const kvr::NodeSetID&,
                                                                   CReportRankedEntity::MeasureVec&);
}  // namespace velk

namespace sna {
template <class L>
void setInputGraph(const kvr::GraphID&, L&)
{
}
template void setInputGraph<CReportRankedEntity::MeasureVec>(const kvr::GraphID&, CReportRankedEntity::MeasureVec&);
}  // namespace sna
