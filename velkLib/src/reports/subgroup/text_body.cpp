// The sub-group report's page: title, parameters, clustering overview, one
// section per successful algorithm (each on a child page of its own when
// more than one succeeded) and the correlation between the groupings.

#include <tinyxml.h>

#include <sstream>
#include <vector>

#include "kelvra/clustering/cluster_validity.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

using velk::utils::OutStream;
namespace sgs = velk::reports::subgroup;

namespace {

// The algorithm's page, named after the input network and the key; a link
// with the page's title goes into the parent at once.
class subgroup_child_page : public velk::reports::child_page {
public:
    // The page name joins the base and the algorithm's key: base "net" and key "louvain" give
    // "net-louvain". Keys must therefore be unique, or two algorithms would share a page name.
    subgroup_child_page(CReportSubGroup& report, const sgs::AlgorithmInfo& info, const std::string& base,
                        OutStream& parent)
        : velk::reports::child_page(report, info.description, base + "-" + info.key, parent)
    {
    }
};

bool sgtHasOperation(const CTransformParameters& parameters, CTransformParameters::EOperation operation)
{
    // The operations form a plain list, so this is a linear search that tells whether an operation
    // was requested, not when it was applied.
    return std::find(parameters.operations.begin(), parameters.operations.end(), operation) !=
           parameters.operations.end();
}

}  // namespace

// Maps an algorithm to the member function that writes its section. Each entry of
// ComputableAlgorithms has a branch here, so the exception at the end is reached only by others,
// such as a single motif kind, or by a new entry that was not given a branch.
CReportSubGroup::AppendFunction CReportSubGroup::getAppendAlgorithmFunction(AlgorithmInfo info)
{
    if (info == sgs::GIRVAN_NEWMAN) return &CReportSubGroup::appendGirvanNewman;
    if (info == sgs::NEWMAN) return &CReportSubGroup::appendNewman;
    if (info == sgs::LOUVAIN) return &CReportSubGroup::appendLouvain;
    if (info == sgs::CONCOR) return &CReportSubGroup::appendConcor;
    if (info == sgs::JOHNSON) return &CReportSubGroup::appendJohnson;
    if (info == sgs::K_MEANS) return &CReportSubGroup::appendKMeans;
    if (info == sgs::SPECTRAL) return &CReportSubGroup::appendSpectralAnalysis;
    if (info == sgs::ATTRIBUTE) return &CReportSubGroup::appendAttribute;
    if (info == sgs::COMPONENT) return &CReportSubGroup::appendComponents;
    if (info == sgs::K_CORE) return &CReportSubGroup::appendKCores;
    if (info == sgs::K_FOG) return &CReportSubGroup::appendKFog;
    if (info == sgs::ALPHA_FOG) return &CReportSubGroup::appendAlphaFog;
    if (info == sgs::LSA) return &CReportSubGroup::appendLSA;
    if (info == sgs::LDA) return &CReportSubGroup::appendLDA;
    if (info == sgs::DENSE_SUBGRAPH) return &CReportSubGroup::appendDenseSubgraphs;
    if (info == sgs::CO_CLUSTER) return &CReportSubGroup::appendCoCluster;
    if (info == sgs::MOTIFS) return &CReportSubGroup::appendMotifs;
    if (info == sgs::NEAREST_NEIGHBOR) return &CReportSubGroup::appendNearestNeighbor;
    throw kvr_exception("No append function is defined for algorithm: " + info.key);
}

// Supplies the wording for the parameters section. A method outside the three cases gives an empty
// string, not an error.
std::string CReportSubGroup::getSymmetrizeMethod() const
{
    switch (transformParameters.symmetrizeMethod) {
    case kvr::graphalgs::SYMMETRIZE_MAXIMUM:
        return "union/maximize";
    case kvr::graphalgs::SYMMETRIZE_MINIMUM:
        return "intersect/minimize";
    case kvr::graphalgs::SYMMETRIZE_AVERAGE:
        return "average";
    default:
        return "";
    }
}

// Writes the page from top to bottom. With matrix rows it prints parameters, overview and
// algorithm sections; without rows it prints only an explanation. The title and the footer appear
// in both cases.
void CReportSubGroup::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    indeterminateProgress("Creating report content...");
    if (metaMatrix.rows() > 0) {
        printParameters(stream);
        printInputNetworkStats(stream);
        // The number of successes picks the layout. One success is written straight into this
        // page, while two or more get a heading, an extra indent and a child page each. With none,
        // the loop below writes nothing.
        const int count = getSuccessCount();
        if (count > 1) {
            stream.clearColumns();
            stream.printTitle(OutStream::Title("Clustering Algorithms", 1));
            stream << velk::utils::endl;
            stream.incrementIndent(1);
        }
        const std::string base(metaMatrix.id.id);
        for (const AlgorithmInfo& info : sgs::ComputableAlgorithms) {
            if (!isSuccess(info)) continue;
            const AppendFunction append = getAppendAlgorithmFunction(info);
            if (count < 2) {
                (this->*append)(stream);
            } else {
                // The page lives for one pass of the loop, so it is closed before the next
                // algorithm opens its own. The algorithm writes to the page's stream, and the
                // parent stream receives just the link.
                subgroup_child_page page(*this, info, base, stream);
                (this->*append)(page.getStream());
            }
        }
        if (count > 1) {
            // Undoes the indent made under the same condition above, so the correlation section
            // lines up with the other main sections.
            stream.decrementIndent(1);
            printOutputPartitionCorrelation(stream);
        }
    } else {
        // The graphs the network lacks are dropped from the input set, so
        // the first requested one is read back from the script.
        kvr::GraphID requested(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "");
        bool hasRequested = !metaMatrixParameters.graphs.empty();
        if (hasRequested) {
            // The graphs are kept in an ordered set, so this is the lowest id in sort order, which
            // need not be the first one written in the script.
            requested = *metaMatrixParameters.graphs.begin();
        } else if (const TiXmlElement* input = getParameter("input", false)) {
            if (const TiXmlElement* matrix = input->FirstChildElement("matrix")) {
                requested = velk::xml::parseMatrix(matrix);
                hasRequested = true;
            }
        }
        std::ostringstream text;
        // With a requested network the message names it as missing. If neither the input set nor
        // the script names one, the only explanation left is that there are no nodes.
        if (hasRequested)
            text << "The network does not contain the network " << requested;
        else
            text << "The meta-network does not contain any nodes.";
        text << "\n" << "The report could not be computed.";
        stream.printLine(text.str());
    }
    appendFooter(stream);
}

void CReportSubGroup::printParameters(OutStream& stream)
{
    // The section is a named local object, so it stays open for the rest of the method and ends
    // when the method returns.
    velk::reports::start_section_or_page section("Parameters", velk::reports::SECTION, stream);
    std::string transformations;
    // The sentences follow the fixed order of these tests, not the order in which the script
    // listed or the report applied the operations.
    if (sgtHasOperation(transformParameters, CTransformParameters::REMOVE_ISOLATES))
        transformations += "Removed isolates. ";
    if (sgtHasOperation(transformParameters, CTransformParameters::REMOVE_PENDANTS))
        transformations += "Removed pendants. ";
    if (sgtHasOperation(transformParameters, CTransformParameters::SYMMETRIZE))
        transformations += "Symmetrized the input network using the " + getSymmetrizeMethod() + " method. ";
    if (sgtHasOperation(transformParameters, CTransformParameters::CORE_COMPONENT))
        transformations += "Only the core-component is used in the analysis.";
    const std::set<kvr::NodeSetID> nodesets = getNodesetsGrouped();
    const std::set<kvr::GraphID>& graphs = metaMatrixParameters.graphs;
    stream.columns("30 50");
    stream << "Groups contain nodes from nodesets:"
           << velk::utils::createCommaSeparatedString(nodesets.begin(), nodesets.end(), 10) << velk::utils::endl;
    stream << "Networks used to calculate groups:"
           << velk::utils::createCommaSeparatedString(graphs.begin(), graphs.end(), 10) << velk::utils::endl;
    // An empty text means that none of the four operations was requested, and "None" is printed so
    // the row isn't left blank.
    stream << "Transformations applied:" << (transformations.empty() ? std::string("None") : transformations)
           << velk::utils::endl;
}

void CReportSubGroup::printInputNetworkStats(OutStream& stream)
{
    // Returns before the section is opened, so a bimodal input or an empty measure cache leaves no
    // heading without content.
    if (metaMatrixParameters.bimodal || overviewMeasureCache.store.empty()) return;
    velk::reports::start_section_or_page section("Clustering Overview", velk::reports::SECTION, stream);
    stream.columns("40 10");
    for (const auto& entry : overviewMeasureCache.store) {
        const MeasureValue& value = entry.second;
        // Graph-level values may be stored scaled up, so a value of 45 with scale 100 prints as
        // 0.45. A scale of 0 means no scaling and also has to avoid the division. The cast to
        // double keeps the fraction.
        const double number = value.graphLevelScale != 0 ? static_cast<double>(value.graphLevel) / value.graphLevelScale
                                                         : static_cast<double>(value.graphLevel);
        stream << entry.first.name << number << velk::utils::endl;
    }
}

// Compares the groupings pairwise. It takes its own copies of the partitions, because the group
// ids are shifted for the comparison and the report's results must stay as they are.
void CReportSubGroup::printOutputPartitionCorrelation(OutStream& stream)
{
    std::vector<std::string> names;
    std::vector<kvr::graphalgs::Partition> partitions;
    for (const AlgorithmInfo& info : sgs::ComputableAlgorithms) {
        if (!isSuccess(info)) continue;
        kvr::graphalgs::Partition partition = getOutputPartition(info);
        if (partition.groupOf.empty()) continue;
        // Zero-based group ids for the comparison.
        for (int& group : partition.groupOf) --group;
        // Map keys can't be changed in place, so the groups are rebuilt under shifted keys. Ids
        // and keys have to move together: node ids 1,1,2 become 0,0,1, and the groups 1 and 2
        // become 0 and 1.
        std::map<int, kvr::graphalgs::Partition::Group> groups;
        for (const auto& entry : partition.groups) groups[entry.first - 1] = entry.second;
        partition.groups = groups;
        // Names and partitions are added together, so one index serves both in the table below.
        names.push_back(info.name);
        partitions.push_back(partition);
    }
    // Several algorithms may have succeeded while fewer than two produced a partition. There is
    // then nothing to compare, and the section is not opened.
    if (partitions.size() < 2) return;
    velk::reports::start_section_or_page section("Correlation of Clustering Algorithms", velk::reports::SECTION, stream);
    velk::reports::paragraph(stream, "This measures the similarity of the groups computed by algorithms. The algorithms "
                                     "are compared by correlating the 'Node x Node-Grouped Together' networks from the "
                                     "algorithms.");
    const std::size_t m = partitions.size();
    stream.clearColumns();
    // One column more than there are partitions, because the first holds the row names. The blank
    // cell printed next fills the corner above them.
    for (std::size_t c = 0; c <= m; ++c) stream.addColumn(OutStream::Column("", 10));
    stream.print("");
    for (const std::string& name : names) stream.printTitle(OutStream::Title(name, 1));
    stream << velk::utils::endl;
    for (std::size_t i = 0; i < m; ++i) {
        stream.printTitle(OutStream::Title(names[i], 1));
        for (std::size_t j = 0; j < m; ++j) {
            // Only the upper triangle is computed. With three partitions the second row prints a
            // blank, 1 and one correlation, and three correlations are computed in all. The blanks
            // are needed to keep the later cells in their columns.
            if (j < i)
                stream.print("");
            else if (j == i)
                stream.print("1");
            else
                stream << kvr::graphalgs::ClusterMembershipGraphStatistics::correlation(partitions[i], partitions[j]);
        }
        stream << velk::utils::endl;
    }
}
