// Block models of the sub-group report: building them from a grouping,
// writing their tables and picture, saving them and adding their graphs to
// a network.

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/partition_membership.h"
#include "kelvra/string_utils.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

using velk::utils::OutStream;

namespace velk {
namespace reports {

// Turns a grouping of the nodes into a block model and puts the result out as text tables, a
// picture, files or network graphs. The createBlockModel overloads fill a CBlockModel and return
// whether they did so; the other methods read its block matrices and expect it to be computed
// already. printBlockModelDiagram drives the report output: it uses print for both tables, the two
// density helpers for the summary lines, and addBlockModelGraph for the reduced network from which
// the HTML picture is made.
void print(const CReportSubGroup::SF& graph, const CNodeSet& labels, OutStream& stream)
{
    const int labelCount = static_cast<int>(labels.nodeIds.size());
    stream << "";
    for (int node = 0; node < labelCount; ++node) stream << labels.getNodeName(node);
    for (int row = 0; row < graph.rows(); ++row) {
        // Each row first closes the line before it, so the header is closed by the first row and
        // the last row by the call after the loop. With no rows, that last call closes the header.
        stream.endOfLine();
        if (row < labelCount) stream << labels.getNodeName(row);
        for (int col = 0; col < graph.cols(); ++col) {
            // A missing edge is still written, as a plain 0, so that every row has a cell for each
            // column.
            if (graph.isEdge(row, col))
                stream.printDecimal(graph.getEdgeValue(row, col));
            else
                stream << "0";
        }
    }
    stream.endOfLine();
}

}  // namespace reports
}  // namespace velk

namespace {

double subgroupDensity(const CReportSubGroup::SF& graph)
{
    double edges = 0;
    double maximum = 0;
    return kvr::graphmeasures::density(graph, edges, maximum);
}

// A block graph links blocks to blocks: every cell is a possible link, the
// diagonal (a block's own links) included, and (a, b) differs from (b, a).
double blockGraphDensity(const CReportSubGroup::SF& blocks)
{
    // The factors are converted before multiplying, so the product cannot overflow an int.
    const double cells = static_cast<double>(blocks.rows()) * static_cast<double>(blocks.cols());
    if (!(cells > 0)) return 0;
    double links = 0;
    for (int row = 0; row < blocks.rows(); ++row)
        for (int col = 0; col < blocks.cols(); ++col)
            if (blocks.isEdge(row, col) && blocks.getEdgeValue(row, col) != 0) links += 1;
    // With 3 blocks there are 9 cells; if 4 of them hold a non-zero edge, the density is 4 / 9,
    // about 0.44.
    return links / cells;
}

}  // namespace

// Returns false and leaves the model untouched when no block model was asked for, the partition is
// empty or the matrix is not square. The matrix must be square because one partition serves both
// rows and columns.
bool CReportSubGroup::createBlockModel(const MetaMatrix& matrix, const kvr::graphalgs::Partition& partition,
                                       CBlockModel& model)
{
    if (!blockModelParameters.present || partition.groupOf.empty() || matrix.rows() != matrix.cols()) return false;
    model.name = partition.name;
    model.rowPartition = partition;
    model.columnPartition = partition;
    // Only the matrix is passed here, so both partitions have to be set in the model beforehand.
    model.compute(matrix);
    return true;
}

// This overload works from a group map. It compares the nodesets themselves, not just their sizes,
// so a square matrix with different row and column nodesets is refused.
bool CReportSubGroup::createBlockModel(const MetaMatrix&, const GroupMap& groups, CBlockModel& model)
{
    if (!blockModelParameters.present || !(metaMatrix.rowNodesets == metaMatrix.columnNodesets)) return false;
    model.compute(metaMatrix, groups);
    return true;
}

void CReportSubGroup::addBlockModelGraph(const CBlockModel& model, velk::block_model::EdgeValueType type,
                                         const kvr::NodeSetID& nodeset, CNetworkT<SF>& network)
{
    // The check comes before any change, so the network gains no graph when this throws. Callers
    // must add the nodeset first.
    if (network.getNodeSet(nodeset, false) == network.nodeSets.end())
        throw kvr_exception("Could not add the block model; nodeset does not exist in the meta-network: " +
                            nodeset.toString());
    const SF* source = nullptr;
    std::string suffix;
    switch (type) {
        case velk::block_model::LINK_COUNT:
            source = &model.edgeCounts;
            suffix = " link count block model";
            break;
        case velk::block_model::DENSITY:
            source = &model.blockDensities;
            suffix = " density block model";
            break;
        case velk::block_model::BINARIZED_DENSITY:
            source = &model.binarizedDensities;
            suffix = " binarized density block model";
            break;
        // An unknown type adds nothing and raises no error.
        default:
            return;
    }
    // The size comes from the densities whichever matrix was chosen, so the model's three matrices
    // must have equal dimensions.
    const int n = model.blockDensities.rows();
    auto graph = network.addGraph(kvr::GraphID(nodeset, nodeset, model.name + suffix), n, n);
    graph->setEdges(static_cast<const SparseMatrixT<float>&>(*source));
}

void CReportSubGroup::saveBlockModel(const CBlockModel& model, const std::string& base, kvr::EFileType type)
{
    // Any other file type returns before a network is built or a file noted.
    if (type != kvr::CSV && type != kvr::DYNETML) return;
    Network network;
    const kvr::NodeSetID block(kvr::NodeSetType("block"), "block");
    // One node stands for each block, that is, for each row of the density matrix.
    network.addNodeSet(block, model.blockDensities.rows());
    const kvr::GraphID densities(block, block, "Block Densities");
    const kvr::GraphID binarized(block, block, "Block Graph");
    network.addGraph(densities, static_cast<const SF&>(model.blockDensities));
    network.addGraph(binarized, static_cast<const SF&>(model.binarizedDensities));
    // CSV needs one file for each matrix, while DyNetML holds the nodeset and both graphs in a
    // single file.
    if (type == kvr::CSV) {
        network.save(densities, base + "-block-model-densities.csv", kvr::CSV);
        network.save(binarized, base + "-block-model-binarized-density.csv", kvr::CSV);
    } else {
        network.save(base + "-block-model.xml", kvr::DYNETML);
    }
    noteFileWritten(type);
}

void CReportSubGroup::printBlockModelDiagram(CBlockModel& model, const MetaMatrix& matrix,
                                             const kvr::graphalgs::Partition&, OutStream& stream)
{
    const int groupCount = static_cast<int>(model.rowPartition.groups.size());
    // The limits apply to the picture alone: with 101 groups or 501 rows it is left out, but both
    // tables below are still printed.
    if (groupCount <= 100 && matrix.rows() <= 500) {
        velk::reports::start_section section("Block Model", stream);
        // The matrix is const, so the nodes that label the diagram are created on a copy.
        MetaMatrix named(matrix);
        named.createNodes();
        local::HtmlToTextStream text(stream);
        model.diagram(named, named.rowNodes, text.stream());
    }
    stream.clearColumns();
    stream.defaultColumn = OutStream::Column("", 6, OutStream::JUSTIFY_RIGHT);

    CNodeSet labels(kvr::NodeSetID(kvr::NodeSetType("agent"), "groups"), groupCount);
    int position = 0;
    // Labels are numbered in the order the groups are iterated, and print pairs label i with row
    // and column i. The block matrices must therefore keep that same order.
    for (const auto& group : model.rowPartition.groups) labels.setNodeId(position++, group.second.label);
    {
        velk::reports::start_section section("Block Model - Densities", stream);
        {
            // The inner scope ends this wrapper before the lines below write to the stream
            // directly.
            local::HtmlToTextStream text(stream);
            velk::reports::print(model.blockDensities, labels, text.stream());
        }
        stream.endOfLine();
        stream.printLine("Input network density: " + kvr::util::toString(subgroupDensity(matrix)));
        stream.endOfLine();
    }
    stream.defaultColumn = OutStream::Column("", 1, OutStream::JUSTIFY_RIGHT);
    {
        velk::reports::start_section section("Block Model - Binarized Density", stream);
        {
            local::HtmlToTextStream text(stream);
            velk::reports::print(model.binarizedDensities, labels, text.stream());
        }
        stream.endOfLine();
        // This is the density of the reduced graph, with the diagonal counted, unlike the input
        // network's density printed above.
        stream.printLine("Network density: " + kvr::util::toString(blockGraphDensity(model.binarizedDensities)));
        stream.endOfLine();
    }
    // The picture needs HTML output and at least two blocks.
    if (stream.isHtml() && groupCount > 1) {
        progress("Creating reduced block network picture...", 50);
        Network network;
        const kvr::NodeSetID block(kvr::NodeSetType("block"), "block");
        // The nodeset has to exist before the next call, since addBlockModelGraph throws without
        // it.
        kvr::netalgs::PartitionMembership<Network>::createNodeset(block, groupCount, "Block-", network);
        addBlockModelGraph(model, static_cast<velk::block_model::EdgeValueType>(blockModelParameters.method), block,
                           network);
        createHtmlPicture(network, "block-model", stream);
    }
}
