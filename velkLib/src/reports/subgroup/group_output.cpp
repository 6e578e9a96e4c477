// The sub-group report's description of the groups an algorithm found: the
// flat and hierarchical partition outputs, the group-map output of motifs
// and dense sub-graphs, the clustering diagram and the dendrogram with the
// join network that carries the merge history to the picture maker.

#include <vector>

#include "kelvra/clustering/hierarchical_clusters.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

using velk::utils::OutStream;

namespace {

// Every part of the membership sub-sections hangs on this element.
bool sgoHas(const CReportSubGroup& report, const char* name)
{
    // The test is for presence; the element's content is not looked at.
    return report.getParameter(name, false) != nullptr;
}

// Without that element the page would not say why it shows no group.
void sgoNoMembership(OutStream& stream)
{
    velk::reports::paragraph(stream, "The groups, their members, measures and quality metrics are shown when the "
                                     "report's parameters hold a groupMembership element.");
}

}  // namespace

// The groupMembership element decides on metrics, membership, measures and the E/I analysis
// together. Measure analysis, block model and attribute analysis follow their own conditions and
// can appear without it.
void CReportSubGroup::printPartitionOutput(const kvr::graphalgs::Partition& partition, OutStream& stream)
{
    // Several calls below read rowNodes, so the nodes have to be created first.
    metaMatrix.createNodes();
    if (sgoHas(*this, "groupMembership")) {
        // Quality metrics and group measures need the rows to be the columns.
        const bool square = metaMatrix.unimodal();
        if (square) printClusterAnalysisMetrics(partition, stream);
        printGroupMembership(metaMatrix.rowNodes, partition.groups, stream);
        if (square) printGroupMeasures(partition, stream);
        printGroupExternalInternalAnalysis(metaMatrix.rowNodes, partition, stream);
    } else {
        sgoNoMembership(stream);
    }
    if (measureValueDistribution) printMeasureAnalysis(partition.name, partition.groups, stream);
    // blockModel is a member that the first call fills and the second draws, so the diagram is
    // printed only after creation succeeds.
    if (createBlockModel(metaMatrix, partition, blockModel))
        printBlockModelDiagram(blockModel, metaMatrix, partition, stream);
    if (attributeValueDistribution) printAttributeAnalysis(metaMatrix.rowNodes, partition.groups, stream);
}

// Adds the cluster diagram and the dendrogram, each behind its own element, between the measure
// analysis and the block model. clusters supplies the merge history, partition the groups used
// everywhere else, and both have to describe the rows of metaMatrix.
void CReportSubGroup::printPartitionOutput(const kvr::graphalgs::HierarchicalClusters& clusters,
                                           const kvr::graphalgs::Partition& partition, OutStream& stream)
{
    metaMatrix.createNodes();
    if (sgoHas(*this, "groupMembership")) {
        const bool square = metaMatrix.unimodal();
        if (square) printClusterAnalysisMetrics(partition, stream);
        printGroupMembership(metaMatrix.rowNodes, partition.groups, stream);
        if (square) printGroupMeasures(partition, stream);
        printGroupExternalInternalAnalysis(metaMatrix.rowNodes, partition, stream);
    } else {
        sgoNoMembership(stream);
    }
    if (measureValueDistribution) printMeasureAnalysis(partition.name, partition.groups, stream);
    if (sgoHas(*this, "hierarchicalClusteringDiagram"))
        printHierarchicalClusteringDiagram(metaMatrix.rowNodes, clusters, stream);
    if (sgoHas(*this, "dendrogram")) printDendrogram(clusters, partition.name, stream);
    if (createBlockModel(metaMatrix, partition, blockModel))
        printBlockModelDiagram(blockModel, metaMatrix, partition, stream);
    if (attributeValueDistribution) printAttributeAnalysis(metaMatrix.rowNodes, partition.groups, stream);
}

// Prints less than the partition outputs: the quality metrics, the E/I analysis and the block
// model take a Partition, and here there is only a map. The unnamed flag has no effect.
void CReportSubGroup::printGroupsOutput(const std::string& name, const GroupMap& groups, bool, OutStream& stream)
{
    metaMatrix.createNodes();
    if (sgoHas(*this, "groupMembership")) {
        printGroupMembership(metaMatrix.rowNodes, groups, stream);
        // No square test is needed here, since this overload returns by itself when the row and
        // column nodesets differ.
        printGroupMeasures(groups, stream);
    } else {
        sgoNoMembership(stream);
    }
    if (measureValueDistribution) printMeasureAnalysis(name, groups, stream);
    if (attributeValueDistribution) printAttributeAnalysis(metaMatrix.rowNodes, groups, stream);
}

void CReportSubGroup::printHierarchicalClusteringDiagram(const CNodeSet& nodes,
                                                         const kvr::graphalgs::HierarchicalClusters& clusters,
                                                         OutStream& stream)
{
    velk::reports::start_section_or_page section("Hierarchical Clustering Diagram", velk::reports::SECTION, stream);
    {
        local::HtmlToTextStream text(stream);
        kvr::graphalgs::CPartitionDiagram(&clusters, 100).draw(text.stream(), nodes);
    }
}

void CReportSubGroup::printDendrogram(const kvr::graphalgs::HierarchicalClusters& clusters, const std::string& name,
                                      OutStream& stream)
{
    // Only a host draws dendrograms: without one the section is left out.
    if (!stream.isHtml() || !drawsPictures()) return;
    // The network's id keeps the pictures of several networks apart.
    const std::string base = getNetworkFileBase(true) + "-" + velk::sanitizeChartNamePart(name);
    const std::string joinsFile = base + "-joins.xml";
    const std::string pictureFile = base + "-dendrogram.png";
    Network network;
    getJoinNetwork(clusters, kvr::NodeSetID(kvr::NodeSetType("nodes"), "nodes"), network);
    velk::reports::start_section_or_page section("Dendrogram", velk::reports::SECTION, stream);
    // The network is handed over together with both file names; a false result leaves the section
    // with a sentence in place of the picture.
    if (createDendrogramPicture(network, joinsFile, pictureFile))
        stream.printPicture(OutStream::Picture(pictureFile));
    else
        velk::reports::paragraph(stream, "Could not compute the dendrogram.");
}

// Turns the merge history into a network with one node per meta matrix row and a link for each
// join in range, weighted with the join's level. Node indices are the same as row indices, which
// lets joins and permutation be copied without a lookup. Previous content of network is lost.
void CReportSubGroup::getJoinNetwork(const kvr::graphalgs::HierarchicalClusters& clusters,
                                     const kvr::NodeSetID& id, Network& network)
{
    network.clear();
    const int n = metaMatrix.rows();
    CNodeSet& nodes = *network.addNodeSet(id, n);
    metaMatrix.createNodes();
    // Titles are read back through the title property.
    nodes.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                    CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
    // Both limits matter: a row without an id gets no title here, and ids beyond n have no node to
    // go to.
    for (int i = 0; i < n && i < static_cast<int>(metaMatrix.rowNodes.nodeIds.size()); ++i)
        nodes.setNodeTitle(i, std::string(metaMatrix.rowNodes.nodeIds[static_cast<std::size_t>(i)]));
    // Places count from 1, so 0 remains for a node the permutation does not mention. The
    // permutation {2, 0, 1} gives node 2 place 1, node 0 place 2 and node 1 place 3, stored as {2,
    // 3, 1}.
    std::vector<float> positions(static_cast<std::size_t>(n), 0.0f);
    for (std::size_t place = 0; place < clusters.permutation.size(); ++place) {
        const int node = clusters.permutation[place];
        if (node >= 0 && node < n) positions[static_cast<std::size_t>(node)] = static_cast<float>(place + 1);
    }
    nodes.addAttributeVector("position", positions);
    auto graph = network.addGraph(kvr::GraphID(id, id, "join graph"), n, n);
    // Joins with an end outside 0 to n - 1 are dropped, as setEdge would otherwise address a row
    // or column the graph does not have.
    for (const auto& join : clusters.joins)
        if (join.source >= 0 && join.source < n && join.target >= 0 && join.target < n)
            graph->setEdge(join.source, join.target, static_cast<float>(join.level));
}
