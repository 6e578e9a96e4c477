// The sub-group report's CSV files: per-partition membership, quality,
// measures, distributions and block models; the coordinate matrices of
// k-means and spectral analysis; the dense sub-graph files.

#include <algorithm>
#include <string>
#include <vector>

#include "kelvra/clustering/group_statistics.h"
#include "kelvra/string_utils.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

using velk::utils::OutStream;

namespace velk {
namespace reports {
namespace subgroup {

void KMeansCoordinateMatrix::print(OutStream& stream) const
{
    int cells = 0;
    for (const kvr::string_lowercase& id : attributeColumns) {
        stream << "Attribute::" + std::string(id);
        ++cells;
    }
    for (const MeasureKey& key : measureColumns) {
        velk::Measure bare(key);
        bare.input.parameters.clear();
        stream << "Measure::" + createMeasureIdentifierString(bare, true);
        ++cells;
    }
    if (columnNodes.nodeIds.empty()) {
        for (int k = 1; cells < cols(); ++k, ++cells) stream << "Network-Column::" + std::to_string(k);
    } else {
        for (int node = 0; node < static_cast<int>(columnNodes.nodeIds.size()); ++node)
            stream << columnNodes.getNodeName(node);
    }
    stream.endOfLine();
    // Most cells are zero (network columns): their text, the same for a zero
    // of either sign, is formatted once and a run of them written at once.
    const std::string zero = stream.decimalText(0.0f);
    // In a CSV file (fields closed by ",") a zero needs no quoting, so a run
    // of zeros can go out as one text: the fields joined by ",", which
    // printDirect closes as print closes each field.
    const std::string zeroField = zero + ",";
    std::string zeroRun;
    if (stream.isCsv() && zero.find_first_of("\",\r\n") == std::string::npos)
        for (int i = 0; i < cols(); ++i) zeroRun += zeroField;
    // The cells lie column by column: for a block of rows, each column is
    // read in one stretch and the columns of the block's non-zero cells (a
    // NaN is one) noted row by row; the rows then go out as those cells and
    // the runs of zeros between them. A block's stretch of a column is a
    // page (4 KiB), so that the reads stream rather than wait on each
    // column in turn.
    const std::size_t blockRows = 1024;
    const std::size_t n = static_cast<std::size_t>(rows());
    const std::size_t m = static_cast<std::size_t>(cols());
    std::vector<std::vector<int> > nonZero(std::min(blockRows, n));
    const auto printZeros = [&](std::size_t count) {
        if (count == 0) return;
        if (zeroRun.empty()) {
            for (std::size_t i = 0; i < count; ++i) stream.print(zero);
            return;
        }
        stream.printDirect(zeroRun.substr(0, count * zeroField.size() - 1));
    };
    for (std::size_t first = 0; first < n; first += blockRows) {
        const std::size_t count = std::min<std::size_t>(blockRows, n - first);
        for (std::size_t r = 0; r < count; ++r) nonZero[r].clear();
        for (std::size_t col = 0; col < m; ++col) {
            const float* column = edges.data() + col * n + first;
            for (std::size_t r = 0; r < count; ++r)
                if (column[r] != 0.0f) nonZero[r].push_back(static_cast<int>(col));
        }
        for (std::size_t r = 0; r < count; ++r) {
            std::size_t col = 0;
            for (const int index : nonZero[r]) {
                const std::size_t cell = static_cast<std::size_t>(index);
                printZeros(cell - col);
                stream.printDecimal(edges.data()[cell * n + first + r]);
                col = cell + 1;
            }
            printZeros(m - col);
            stream.endOfLine();
        }
    }
}

}  // namespace subgroup
}  // namespace reports
}  // namespace velk

std::string CReportSubGroup::getNetworkFileBase(bool chart) const
{
    const std::string id(metaMatrix.id.id);
    return getReport().fileName + "-" +
           uniqueNamePart(velk::reports::idOwner({"network", id}),
                          chart ? velk::sanitizeChartNamePart(id) : velk::sanitizeFileNamePart(id));
}

std::string CReportSubGroup::getPartitionFileBase(const kvr::graphalgs::Partition& partition) const
{
    return getNetworkFileBase(false) + "-" + partition.name;
}

void CReportSubGroup::printGroupMembershipCsv(const kvr::graphalgs::Partition& partition)
{
    metaMatrix.createNodes();
    velk::reports::auto_csv_stream stream(*this, getPartitionFileBase(partition) + "-group-membership.csv");
    stream << "Nodeset ID" << "Node ID" << "Node Label" << partition.name;
    std::vector<float> internal;
    std::vector<float> externalIn;
    std::vector<float> externalOut;
    const bool degrees = kvr::graphalgs::computeExternalInternalDegrees(metaMatrix, partition, false, internal,
                                                                       externalIn, externalOut);
    // An undirected link has no direction: which end holds it as in- and
    // which as out-link is arbitrary, so such a graph shows their sum.
    const bool undirected = metaMatrix.matrixProperties.symmetric;
    if (degrees) {
        stream << "Internal degree";
        if (undirected)
            stream << "External degree";
        else
            stream << "External In-degree" << "External Out-degree";
    }
    stream.endOfLine();
    std::size_t row = 0;
    for (const CNodeSet& nodes : metaMatrix.rowNodesets) {
        for (int node = 0; node < static_cast<int>(nodes.nodeIds.size()); ++node, ++row) {
            stream << nodes.id.toString() << std::string(nodes.nodeIds[static_cast<std::size_t>(node)])
                   << nodes.getNodeTitle(node);
            stream << (row < partition.groupOf.size() ? partition.groupOf[row] : 0);
            if (degrees) {
                stream.printDecimal(internal[row]);
                if (undirected) {
                    stream.printDecimal(externalIn[row] + externalOut[row]);
                } else {
                    stream.printDecimal(externalIn[row]);
                    stream.printDecimal(externalOut[row]);
                }
            }
            stream.endOfLine();
        }
    }
}

void CReportSubGroup::printPartitionOutputCsv(const kvr::graphalgs::Partition& partition)
{
    metaMatrix.createNodes();
    const std::string base = getPartitionFileBase(partition);
    printGroupMembershipCsv(partition);
    if (metaMatrix.rowNodesets == metaMatrix.columnNodesets) {
        velk::reports::auto_csv_stream stream(*this, base + "-group-quality-metrics.csv");
        printClusterAnalysisMetrics(partition, stream);
    }
    {
        velk::reports::auto_csv_stream stream(*this, base + "-group-measures.csv");
        printGroupMeasures(partition, stream);
    }
    if (measureValueDistribution) {
        // A file of its own: reopening the group measures file would replace it.
        velk::reports::auto_csv_stream stream(*this, base + "-measure-value-distribution.csv");
        printMeasureAnalysis(partition.name, partition.groups, stream);
    }
    CBlockModel model;
    if (createBlockModel(metaMatrix, partition, model)) saveBlockModel(model, base, kvr::CSV);
    if (attributeValueDistribution) {
        velk::reports::auto_csv_stream stream(*this, base + "-attribute-value-distribution.csv");
        printAttributeAnalysis(metaMatrix.rowNodes, partition.groups, stream);
    }
}

void CReportSubGroup::printKMeansAttributeMeasureParameters(
    const velk::reports::subgroup::KMeansParameters& parameters,
    const velk::reports::subgroup::KMeansCoordinateMatrix& matrix, OutStream& stream)
{
    if (!matrix.attributeColumns.empty()) {
        velk::reports::start_section_without_indent section("Attribute input data:", stream);
        stream.printParagraph(
            OutStream::Paragraph(80, "Attributes values are normalized into [0,1] before running the analysis."));
        stream.printLine(
            velk::utils::createCommaSeparatedString(matrix.attributeColumns.cbegin(), matrix.attributeColumns.cend(), 100));
        stream.clearColumns();
    }
    if (!matrix.measureColumns.empty()) {
        velk::reports::start_section_without_indent section("Measures input data:", stream);
        // The k-means matrix is always built on the combined network.
        const bool combined = parameters.computeOnMetaMatrix || &matrix == &kmeansMatrix;
        stream.printLine(combined ? "Measures were computed on the single network created by combining all "
                                    "nodesets and networks."
                                  : "Measures were computed on the individual networks of the meta-network (i.e. "
                                    "the normal way)");
        stream.printParagraph(
            OutStream::Paragraph(80, "Measure values are normalized into [0,1] before running the analysis."));
        stream.columns("30 50");
        stream.printTitle(OutStream::Title("Measure Name", 1));
        stream.printTitle(OutStream::Title("Measure Inputs", 1));
        stream.endOfLine();
        for (const MeasureKey& key : matrix.measureColumns)
            stream << getMeasureName(key) << velk::getMeasureInputs(key) << velk::utils::endl;
        stream.clearColumns();
    }
}

void CReportSubGroup::appendCsv(CNetCache&)
{
    using namespace velk::reports::subgroup;
    const std::string prefix = getNetworkFileBase(false);
    for (const auto& entry : successes) {
        if (!entry.second) continue;
        const AlgorithmInfo& info = entry.first;
        const kvr::graphalgs::Partition partition = getOutputPartition(info);
        if (!partition.groupOf.empty()) {
            printPartitionOutputCsv(partition);
            if (info == K_MEANS) {
                velk::reports::auto_csv_stream stream(*this, prefix + "-kmeans-input-matrix.csv");
                kmeansMatrix.print(stream);
            } else if (info == SPECTRAL) {
                velk::reports::auto_csv_stream stream(*this, prefix + "-spectral-analysis-input-matrix.csv");
                spectralMatrix.print(stream);
            } else if (info == K_CORE) {
                printGroupMembershipCsv(kcoresAlg.partition);
            }
        }
        if (info != DENSE_SUBGRAPH) continue;
        const std::string base = prefix + "-dense-subgraph";
        metaMatrix.createNodes();
        {
            velk::reports::auto_csv_stream stream(*this, base + "-group-membership.csv");
            stream << "Nodeset ID" << "Node ID" << "Node Label" << "Group" << velk::utils::endl;
            for (const auto& group : denseSubgraphs.groups) {
                for (int member : group.second.members) {
                    if (member < 0 || member >= static_cast<int>(metaMatrix.rowNodes.nodeIds.size())) continue;
                    stream << metaMatrix.rowNodesets.getNodesetId(member).toString()
                           << std::string(metaMatrix.rowNodes.nodeIds[static_cast<std::size_t>(member)])
                           << metaMatrix.rowNodes.getNodeTitle(member) << group.first << velk::utils::endl;
                }
            }
        }
        if (denseSubgraphParameters.printJoins || denseSubgraphParameters.computeOnlyJoins) {
            velk::reports::auto_csv_stream stream(*this, base + "-joins.csv");
            stream << "Source Index" << "Target Index" << "Cosine Value" << velk::utils::endl;
            for (const auto& join : denseSubgraphs.joins) {
                stream << std::to_string(static_cast<unsigned>(join.row))
                       << std::to_string(static_cast<unsigned>(join.col));
                stream.printDecimal(join.value);
                stream.endOfLine();
            }
        }
    }
}
