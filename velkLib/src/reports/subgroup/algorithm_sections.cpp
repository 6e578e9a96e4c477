// The sub-group report's algorithm sections: each states how its algorithm
// was set up, then writes the groups it found (or one failure line).

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "kelvra/algorithms/minimum_spanning_tree.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/string_utils.h"
#include "kelvra/measures/degree.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "kelvra/streams/out_html_stream.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

using velk::utils::OutStream;
namespace sgs = velk::reports::subgroup;

namespace {

// A page when the sections go to child pages, else a section.
velk::reports::StartType sgsStartType(const CReportSubGroup& report)
{
    // The count covers algorithms that succeeded, not those requested: three successes give PAGE,
    // while one or none gives SECTION, so a report whose only result is a failure line stays a
    // plain section.
    return report.getSuccessCount() > 1 ? velk::reports::PAGE : velk::reports::SECTION;
}

// Tells whether SYMMETRIZE is among the transform operations set for the report, by a linear
// search of the list. An empty list gives false.
bool sgsSymmetrized(const CReportSubGroup& report)
{
    const auto& operations = report.transformParameters.operations;
    return std::find(operations.begin(), operations.end(), CTransformParameters::SYMMETRIZE) != operations.end();
}

// Prints the note that an algorithm symmetrized its input, followed by a blank line. When the
// report's own transforms already symmetrize, the note is dropped, because the algorithm then did
// not have to change the network itself.
void sgsSymmetryNote(const CReportSubGroup& report, const std::string& note, OutStream& stream)
{
    if (sgsSymmetrized(report)) return;
    stream.printLine(note);
    stream << velk::utils::endl;
}

// Shared body of the Newman and Girvan-Newman sections, which differ in their texts, parameters
// and cluster trees. The order is fixed: symmetry note, requested group count, then either the
// failure text or the partition. A requested value of 0 means no particular count was asked for,
// so no count line is printed and no mismatch is reported.
void sgsNewmanFrame(CReportSubGroup& report, const sgs::AlgorithmInfo& info, const std::string& note,
                    int requested, const kvr::graphalgs::HierarchicalClusters& clusters, const std::string& failure,
                    OutStream& stream)
{
    velk::reports::start_section_or_page section(info.description, sgsStartType(report), stream);
    sgsSymmetryNote(report, note, stream);
    if (requested > 0) {
        stream.printLine("Number of groups is " + std::to_string(requested));
        stream << velk::utils::endl;
    }
    // The output partition is fetched only past this check, so a failed run ends with its single
    // failure line and neither the partition nor the clusters are printed.
    if (!report.isSuccess(info)) {
        stream.print(failure);
        stream << velk::utils::endl;
        return;
    }
    const kvr::graphalgs::Partition partition = report.getOutputPartition(info);
    // Compares the request with the groups actually found. With 3 requested and 5 found the
    // explanation is printed; with 3 and 3, or with 0 requested, it is not. The cast avoids
    // comparing a signed number with an unsigned size.
    if (requested != 0 && requested != static_cast<int>(partition.groups.size()))
        velk::reports::paragraph(stream,
                                 "The algorithm could not find the number of groups requested. This can occur when "
                                 "the input network has more components than the number of requested groups. The "
                                 "optimal number of groups found by the algorithm is reported.");
    stream << velk::utils::endl;
    report.printPartitionOutput(clusters, partition, stream);
}

// Turns a number into text for use inside a longer sentence. The report stream sets up the string
// stream first, so its number format applies here too; std::to_string would instead always write
// six decimals, such as 0.500000 for 0.5.
std::string sgsDecimal(const OutStream& stream, double value)
{
    std::ostringstream text;
    stream.formatStringStream(text);
    text << value;
    return text.str();
}

// The affinity weight as a percentage with two decimals.
void sgsWeightLine(double weight, OutStream& stream)
{
    // The weight is held as a fraction and scaled here, so 0.25 is handed on as 25.0. Callers must
    // pass the fraction, not a percentage.
    stream.printLine("The weight given to the affinity derived from networks is " +
                     velk::reports::getPercent<double>(weight * 100.0, false, 2));
}

// True when at least one attribute or one measure was selected. The K-Means and spectral sections
// combine it with the network link flags, since a weight between two sources only means something
// when both take part.
bool sgsAttributesOrMeasures(const sgs::KMeansParameters& parameters)
{
    return !parameters.attributeIds.empty() || !parameters.measures.empty();
}

}  // namespace

// Supplies the Newman texts and results to the shared frame. The group count and the clusters come
// from this algorithm's own members, so they must not be mixed with those of Girvan-Newman.
void CReportSubGroup::appendNewman(OutStream& stream)
{
    sgsNewmanFrame(*this, sgs::NEWMAN,
                   "Newman algorithm requires a symmetric network, and therefore the input network was symmetrized "
                   "using the union method.",
                   newmanParameters.numberOfGroups, newman.hierarchicalClusters,
                   "Could not compute Newman algorithm on the input network", stream);
}

void CReportSubGroup::appendGirvanNewman(OutStream& stream)
{
    sgsNewmanFrame(*this, sgs::GIRVAN_NEWMAN,
                   "Girvan-Newman algorithm requires a symmetric network, and therefore the input network was "
                   "symmetrized using the union method.",
                   girvanNewmanParameters.numberOfGroups, girvanNewman.hierarchicalClusters,
                   "Could not compute Girvan-Newman algorithm on the input network", stream);
}

void CReportSubGroup::appendLouvain(OutStream& stream)
{
    // The section object stays in scope until the method returns, so the failure line and the
    // partition output are both written while it is open. The other section methods rely on the
    // same pattern for their early returns.
    velk::reports::start_section_or_page section(sgs::LOUVAIN.description, sgsStartType(*this), stream);
    sgsSymmetryNote(*this,
                    "The Louvain algorithm requires a symmetric network, and therefore the input network was "
                    "symmetrized using the union method.",
                    stream);
    // The setup lines come before the success check, so the reader sees how the run was configured
    // even when it failed.
    if (louvainParameters.examineNodesInRandomOrder)
        stream.printLine("Nodes are being examined in random order and results can differ between runs.");
    if (!isSuccess(sgs::LOUVAIN)) {
        stream.print("Could not compute the Louvain algorithm on the input network");
        stream << velk::utils::endl;
        return;
    }
    printPartitionOutput(getOutputPartition(sgs::LOUVAIN), stream);
}

void CReportSubGroup::appendConcor(OutStream& stream)
{
    velk::reports::start_section_or_page section(sgs::CONCOR.description, sgsStartType(*this), stream);
    if (concorParameters.useRows) stream.printLine("Rows included.");
    if (concorParameters.useCols) stream.printLine("Columns included.");
    // With neither rows nor columns chosen there are no profiles to compare, and neither of the
    // two lines above is printed. This branch puts a text in their place, so the setup is never
    // silent about the choice.
    if (!concorParameters.useRows && !concorParameters.useCols) stream.printLine(concorNoProfilesText());
    stream.printLine("Diagonal included.");
    stream.printLine("Levels is " + std::to_string(concorParameters.levels));
    stream << velk::utils::endl;
    if (!isSuccess(sgs::CONCOR)) {
        stream.printLine("Could not run the CONCOR algorithm on the input network");
        return;
    }
    // Passes the hierarchical clusters along with the partition, unlike the Louvain, Johnson and
    // K-Means sections, which call the overload that takes the partition alone.
    printPartitionOutput(concor.hierarchicalClusters, getOutputPartition(sgs::CONCOR), stream);
}

void CReportSubGroup::appendJohnson(OutStream& stream)
{
    velk::reports::start_section_or_page section(sgs::JOHNSON.description, sgsStartType(*this), stream);
    sgsSymmetryNote(*this,
                    "Johnson's algorithm requires a symmetric network, and therefore the input network was "
                    "symmetrized using the union method.",
                    stream);
    // Only the value 1 reads as dissimilarity; every other value is reported as similarity.
    stream.printLine(std::string("Relationship type of the input data is ") +
                     (johnsonParameters.relationshipType == 1 ? "dissimilarity" : "similarity"));
    const int link = johnsonParameters.linkMethod;
    // The codes are 2 for average and 1 for complete link, and anything else falls through to
    // single link. A new link method needs its own test here, or it would be reported as
    // singleLink.
    stream.printLine(std::string("Link method is ") +
                     (link == 2 ? "averageLink" : link == 1 ? "completeLink" : "singleLink"));
    stream.printLine("Number of groups is " + std::to_string(johnsonParameters.numberOfGroups));
    stream << velk::utils::endl;
    if (!isSuccess(sgs::JOHNSON)) {
        stream.printLine("Could not run Johnson's Hierarchical Clustering algorithm on the input network");
        return;
    }
    printPartitionOutput(getOutputPartition(sgs::JOHNSON), stream);
}

void CReportSubGroup::appendKMeans(OutStream& stream)
{
    const sgs::KMeansParameters& parameters = kmeansParameters;
    velk::reports::start_section_or_page section(sgs::K_MEANS.description, sgsStartType(*this), stream);
    stream.printLine("Number of groups is " + std::to_string(parameters.numberOfGroups));
    // The two tables are indexed directly by initializeType and clusterMethod, so their order must
    // match those codes: an initializeType of 2 prints "specific cluster membership". Append new
    // names at the end and raise the bounds 4 and 3 in the checks below along with them.
    static const char* const initTypes[] = {"random data", "random cluster membership", "specific cluster membership",
                                            "k-means plus plus"};
    static const char* const methods[] = {"Euclidean distance", "KL Divergence", "Angle Norm"};
    const int init = parameters.initializeType;
    const int method = parameters.clusterMethod;
    // The range test comes before the table lookup, so a code outside the table leaves the end of
    // the sentence blank instead of reading past the array. The clustering method line below works
    // the same way.
    stream.printLine(std::string("Initialization type of the cluster centers is ") +
                     (init >= 0 && init < 4 ? initTypes[init] : ""));
    stream.printLine(std::string("Clustering method is ") + (method >= 0 && method < 3 ? methods[method] : ""));
    {
        // The inner braces limit the life of this subsection, so that it ends before the attribute
        // and measure parameters are printed.
        velk::reports::start_section_without_indent block("Network link input data:", stream);
        if (parameters.directFeatureSet)
            stream.printLine("The network data was used directly in the analysis.");
        else if (!parameters.indirectPearsonDistance)
            stream.printLine("No network link data was selected to use.");
        // The weighted average is described only when network links and attributes or measures
        // both feed the clustering. With directFeatureSet on and no attribute or measure selected,
        // the clustered data has one source and the weight is left out.
        if ((parameters.directFeatureSet || parameters.indirectPearsonDistance) &&
            sgsAttributesOrMeasures(parameters)) {
            velk::reports::paragraph(stream,
                                     "The input matrix that was clustered is the weighted average of the (1) Pearson "
                                     "correlation of network link values, and the (2) Euclidean distance of attribute "
                                     "and measure values.");
            sgsWeightLine(parameters.weight, stream);
        }
        stream.clearColumns();
    }
    // Called before the success check, so the attribute and measure setup appears for a failed run
    // as well.
    printKMeansAttributeMeasureParameters(parameters, kmeansMatrix, stream);
    if (!isSuccess(sgs::K_MEANS)) {
        stream.printLine("Could not run K-Means Clustering algorithm on the input network");
        return;
    }
    printPartitionOutput(getOutputPartition(sgs::K_MEANS), stream);
}

void CReportSubGroup::appendSpectralAnalysis(OutStream& stream)
{
    // The spectral parameters are accepted wherever K-Means parameters are expected, which lets
    // this section share sgsAttributesOrMeasures and printKMeansAttributeMeasureParameters with
    // the K-Means section.
    const SpectralAnalysisParameters& parameters = spectralParameters;
    velk::reports::start_section_or_page section(sgs::SPECTRAL.description, sgsStartType(*this), stream);
    velk::reports::paragraph(stream,
                             "The spectral analysis algorithm used is from the paper \"On Spectral Clustering: "
                             "Analysis and an algorithm\", by Ng, Jordan, and Weiss.");
    stream.printLine("Number of groups: " + std::to_string(parameters.numberOfGroups));
    stream.printLine("Number of eigenvectors computed: " + std::to_string(parameters.numberOfEigenvectors));
    // Said in so many words: an absent useAffinityMatrix attribute reads as
    // false although the parameter's default is true.
    stream.printLine(parameters.useAffinityMatrix ? "Affinity matrix used (useAffinityMatrix is true)."
                                                  : "Affinity matrix not used (useAffinityMatrix is false or absent).");
    if (parameters.useAffinityMatrix) {
        velk::reports::paragraph(stream,
                                 "This algorithm performs a K-Means clustering on a symmetric Affinity Network whose "
                                 "links are the similarity values between nodes.");
        // The neighbor count is mentioned only for the sparse matrix, as the dense one uses all
        // pairs. With nearestNeighborCount at 10 and fullyDense off, the line speaks of the 10
        // most similar values for each node.
        if (parameters.fullyDense)
            stream.printLine("A dense Affinity matrix was constructed using all pair-wise similarities.");
        else
            stream.printLine("A sparse Affinity matrix was constructed using the " +
                             std::to_string(parameters.nearestNeighborCount) + " most similar values for each node.");
        // Same rule as in the K-Means section: the weight is reported only when link data and
        // attribute or measure data are both in use.
        if ((parameters.directFeatureSet || parameters.indirectPearsonDistance) &&
            sgsAttributesOrMeasures(parameters)) {
            velk::reports::paragraph(stream,
                                     "The affinity of two nodes is based on a weighted average of the (1) Pearson "
                                     "correlation of network link values, and the (2) Euclidean distance of attribute "
                                     "and measure values.");
            sgsWeightLine(parameters.weight, stream);
        }
    } else {
        stream.printLine("Eigenvectors were computed directly on the network data without creating an affinity matrix.");
    }
    // Tested a second time so that the link data subsection follows the description of the matrix
    // and has a scope of its own. Without an affinity matrix the subsection is left out, since no
    // pair-wise similarity was computed.
    if (parameters.useAffinityMatrix) {
        velk::reports::start_section_without_indent block("Network link input data:", stream);
        // The Pearson flag is tested first, so it wins when both flags are set. The K-Means
        // section tests directFeatureSet first, so the two chains are not interchangeable.
        if (parameters.indirectPearsonDistance)
            stream.printLine("The network data was treated as relational data, and pair-wise similarity computed "
                             "based on the Pearson correlation of rows.");
        else if (parameters.directFeatureSet)
            stream.printLine("The network data was treated as direct data, and pair-wise similarity computed based "
                             "on the Euclidean distance between rows.");
        else
            stream.printLine("No network link data was selected to use.");
    }
    printKMeansAttributeMeasureParameters(parameters, spectralMatrix, stream);
    if (!isSuccess(sgs::SPECTRAL)) {
        stream.printLine("Could not run Spectral Analysis Clustering algorithm on the input network");
        return;
    }
    // The error belongs to a completed run, so it is read only after the success check. It goes
    // through sgsDecimal because it is joined to the sentence as text.
    stream.printLine("Average Euclidean distance of a point to its K-means centroid: " +
                     sgsDecimal(stream, spectralResult.error));
    printPartitionOutput(getOutputPartition(sgs::SPECTRAL), stream);
}

void CReportSubGroup::appendAttribute(OutStream& stream)
{
    // The attribute id is printed before the success check, so the failure line below, which does
    // not repeat the id, still makes clear which attribute was meant.
    velk::reports::start_section_or_page section(sgs::ATTRIBUTE.description, sgsStartType(*this), stream);
    stream.printLine("Attribute used for the grouping is " + attributeParameters.id);
    stream << velk::utils::endl;
    if (!isSuccess(sgs::ATTRIBUTE)) {
        stream.printLine("No nodes had the attribute.");
        return;
    }
    printPartitionOutput(getOutputPartition(sgs::ATTRIBUTE), stream);
}

void CReportSubGroup::appendComponents(OutStream& stream)
{
    velk::reports::start_section_or_page section(sgs::COMPONENT.description, sgsStartType(*this), stream);
    sgsSymmetryNote(*this,
                    "Components algorithm requires a symmetric network, and therefore the input network was "
                    "symmetrized using the union method.",
                    stream);
    // The line is printed only when isolates were merged. Without it each isolate may be read as a
    // component of its own in the output that follows.
    if (componentsParameters.combineIsolates) {
        stream.printLine("Isolates were combined into a single component.");
        stream << velk::utils::endl;
    }
    if (!isSuccess(sgs::COMPONENT)) {
        stream.printLine("Components could not be computed.");
        return;
    }
    printPartitionOutput(getOutputPartition(sgs::COMPONENT), stream);
}

void CReportSubGroup::appendKCores(OutStream& stream)
{
    velk::reports::start_section_or_page section(sgs::K_CORE.description, sgsStartType(*this), stream);
    sgsSymmetryNote(*this,
                    "K-Cores algorithm requires a symmetric network, and therefore the input network was "
                    "symmetrized using the union method.",
                    stream);
    if (!isSuccess(sgs::K_CORE)) {
        stream.printLine("K-Cores could not be computed.");
        return;
    }
    velk::reports::paragraph(stream,
                             "A k-core is a set of nodes in which each member node is connected to at least k other "
                             "members. There is at most one k-core for a network for each value of k. The k-cores "
                             "are nested; for example, all nodes in the 5-core are in the 4-core. Isolates are only "
                             "in the 0-core.");
    // Counts the nodes by the core number stored for them in groupOf. The map keeps the core
    // numbers in ascending order, and the running subtraction below depends on that order.
    std::map<int, int> counts;
    for (int core : kcoresAlg.partition.groupOf) ++counts[core];
    stream.columns("10 15");
    stream.printTitle(OutStream::Title("K-Core", 1));
    stream.printTitle(OutStream::Title("Number of nodes", 1));
    stream.printTitle(OutStream::Title("Percent of nodes", 1));
    stream << velk::utils::endl;
    // Because the cores are nested, a row for core k must count the nodes with core number k or
    // higher. The total therefore starts with all nodes and loses each group after its row. With 2
    // nodes at core 0, 3 at core 1 and 5 at core 2, the rows show 10, 8 and 5 nodes.
    int remaining = 0;
    for (const auto& entry : counts) remaining += entry.second;
    const double rows = static_cast<double>(metaMatrix.rows());
    for (const auto& entry : counts) {
        stream << entry.first << remaining;
        // The share is taken of all rows in the meta-matrix: 8 remaining nodes out of 10 rows give
        // 80 percent. The test on rows avoids a division by zero for an empty matrix.
        stream.print(velk::reports::getPercent<double>(rows > 0 ? remaining * 100.0 / rows : 0.0, false, 2));
        stream << velk::utils::endl;
        // Must come after the row is written. Subtracting first would leave out the nodes whose
        // highest core is the one being reported.
        remaining -= entry.second;
    }
}

void CReportSubGroup::appendKFog(OutStream& stream)
{
    velk::reports::start_section_or_page section(sgs::K_FOG.description, sgsStartType(*this), stream);
    // Receives the membership as well as the parameters and runs before the success check, so it
    // has to cope with the membership of a failed run. The Alpha-Fog section calls it the same
    // way.
    printFogParameters(kFogParameters, kFogMembership, stream);
    stream << velk::utils::endl;
    if (!isSuccess(sgs::K_FOG)) {
        stream.print("Could not compute the K-Fog algorithm on the input network");
        stream << velk::utils::endl;
        return;
    }
    printGroupMembership(kFogMembership, stream);
    // The nodes are created before rowNodes is handed to the interstitial section. Keep this
    // order; the Alpha-Fog, topic and motif sections follow it too.
    metaMatrix.createNodes();
    printInterstitialNodesSection(metaMatrix.rowNodes, kFogMembership, 0.0f, stream);
}

void CReportSubGroup::appendAlphaFog(OutStream& stream)
{
    // Mirrors the K-Fog section step by step with its own parameters and membership, so a change
    // to the layout of one usually belongs in the other.
    velk::reports::start_section_or_page section(sgs::ALPHA_FOG.description, sgsStartType(*this), stream);
    printFogParameters(alphaFogParameters, alphaFogMembership, stream);
    stream << velk::utils::endl;
    if (!isSuccess(sgs::ALPHA_FOG)) {
        stream.print("Could not compute the Alpha-Fog algorithm on the input network");
        stream << velk::utils::endl;
        return;
    }
    printGroupMembership(alphaFogMembership, stream);
    metaMatrix.createNodes();
    printInterstitialNodesSection(metaMatrix.rowNodes, alphaFogMembership, 0.0f, stream);
}

namespace {

// The topic tables of LSA and LDA over the membership (topics x nodes).
void sgsTopicMembership(CReportSubGroup& report, bool isLda, const DenseMatrixT<double>& membership,
                        OutStream& stream)
{
    // The 10 named in this sentence is the same limit that is passed to
    // printPrimaryConceptsPerTopic below. Change both together, or the text will no longer fit the
    // table.
    velk::reports::paragraph(stream, "Only members with values in the top (rank) " + std::to_string(10) +
                                         " are reported.");
    velk::reports::paragraph(stream, isLda ? "The values of the membership (i.e. the probabilities in the case of "
                                             "LDA) can be obtained using the meta-network output."
                                           : "The values of the membership can be obtained using the meta-network "
                                             "output.");
    stream << velk::utils::endl;
    // Only LDA has iterations, step size and beta to show. The column layout is cleared after the
    // table so that the text that follows is not set in these widths.
    if (isLda) {
        stream.printTitle(OutStream::Title("Parameters", 1));
        stream << velk::utils::endl;
        stream.columns("20 20");
        stream << "Iterations" << report.ldaParameters.iterations << velk::utils::endl;
        stream << "Step-size" << report.ldaParameters.stepSize << velk::utils::endl;
        stream << "Beta" << report.ldaParameters.beta << velk::utils::endl;
        stream.clearColumns();
        velk::reports::paragraph(stream, "");
    }
    // The names are looked up by node position in the membership, so they must be in the row order
    // of the meta-matrix. Both topic tables below share this one list.
    const std::vector<std::string> names = local::getRowNodeIds(report.metaMatrix);
    velk::reports::topic_analysis::printMaximumConceptPerTopic(
        membership, isLda ? "Node(s) with maximum membership occurrence probability" : "Node(s) with maximum value",
        names, stream);
    velk::reports::paragraph(stream, "");
    velk::reports::topic_analysis::printPrimaryConceptsPerTopic(
        membership,
        isLda ? "Nodes with top-ranked membership occurrence probabilities" : "Nodes with top-ranked membership values",
        names, 10, stream);
    velk::reports::paragraph(stream, "");
    report.printGroupMembership(membership, stream);
    if (!isLda) velk::reports::paragraph(stream, "");
    report.metaMatrix.createNodes();
    report.printInterstitialNodesSection(report.metaMatrix.rowNodes, membership, 0.0f, stream);
}

}  // namespace

void CReportSubGroup::appendLSA(OutStream& stream)
{
    velk::reports::start_section_or_page section(sgs::LSA.description, sgsStartType(*this), stream);
    velk::reports::paragraph(stream, sgs::LSA.description +
                                         " derives topics for the row nodes by performing a Singular Value "
                                         "Decomposition on the matrix to learn the correlations between the nodes.");
    if (!isSuccess(sgs::LSA)) {
        stream.print("LSA could not be computed.");
        stream << velk::utils::endl;
        return;
    }
    // The false flag selects the LSA wording and skips the LDA parameter table. The membership is
    // passed with topics as rows and nodes as columns, as the helper expects.
    sgsTopicMembership(*this, false, lsa.topicByConcept, stream);
}

void CReportSubGroup::appendLDA(OutStream& stream)
{
    velk::reports::start_section_or_page section(sgs::LDA.description, sgsStartType(*this), stream);
    velk::reports::paragraph(stream, sgs::LDA.description +
                                         " is a topic modeling algorithm that groups the row nodes into topic groups. "
                                         "Each row node is treated as a mixture of topics groups. All the row nodes "
                                         "are assigned a probabilistic likelihood that they belong to a topic group.");
    if (!isSuccess(sgs::LDA)) {
        stream.print("LDA could not be computed.");
        stream << velk::utils::endl;
        return;
    }
    // The true flag turns on the parameter table, which is read from ldaParameters, and the
    // wording that calls the values probabilities.
    sgsTopicMembership(*this, true, lda.topicByConcept, stream);
}

void CReportSubGroup::appendDenseSubgraphs(OutStream& stream)
{
    const DenseSubgraphParameters& parameters = denseSubgraphParameters;
    velk::reports::start_section_or_page section(sgs::DENSE_SUBGRAPH.description, sgsStartType(*this), stream);
    velk::reports::paragraph(stream, "This algorithm extracts the dense subgraphs from a unimodal or bimodal input "
                                     "network.");
    velk::reports::paragraph(stream, "Only subgraphs that meet these minimum size and density are extracted:");
    velk::reports::paragraph(stream, "Minimum node count: " + std::to_string(parameters.minimumSize));
    velk::reports::paragraph(stream, "Minimum density: " + sgsDecimal(stream, parameters.minimumDensity));
    velk::reports::paragraph(stream, parameters.useWeightedDensity
                                         ? "Weighted density was used to determine subgraphs (and not Density)."
                                         : "Density was used to determine subgraphs (and not Weighted Density).");
    // Joins read from a file were not computed in this run, so the thread count is reported only
    // when no join file is named.
    if (!parameters.joinFile.empty())
        velk::reports::paragraph(stream, "Joins were loaded from file: " + parameters.joinFile);
    else
        velk::reports::paragraph(stream,
                                 "Number of threads used to compute joins: " + std::to_string(parameters.joinThreadCount));
    if (!isSuccess(sgs::DENSE_SUBGRAPH)) {
        stream.print("Could not compute the dense subgraph extraction algorithm.");
        stream << velk::utils::endl;
        stream.print("Check to make sure that groups can be made from all nodesets. One or more networks must be "
                     "selected to use as input.");
        stream << velk::utils::endl;
        return;
    }
    // A run limited to joins counts as a success but yields no subgraphs. Returning here keeps the
    // section from claiming that no dense subgraphs were found, and skips the distribution as
    // well.
    if (parameters.computeOnlyJoins) {
        stream.printLine("Only the joins were computed and output by the algorithm. Select CSV output to obtain a "
                         "file that contains the joins.");
        stream << velk::utils::endl;
        return;
    }
    if (!denseSubgraphs.groups.empty()) {
        printGroupsOutput("Dense Subgraphs", denseSubgraphs.groups, false, stream);
    } else {
        stream.printLine("No dense subgraphs were found of the specified minimum size and density.");
        stream << velk::utils::endl;
    }
    // The distribution is independent of the groups above: it is still printed when no subgraph
    // reached the minimum density, provided the option is on.
    if (!parameters.printSubgraphDistribution) return;
    velk::reports::start_section_without_indent block("Subgraphs Distribution", stream);
    velk::reports::paragraph(stream, "This reports all subgraphs found by the algorithm that have the minimum size, "
                                     "but with any non-zero density.");
    stream.columns("10 20 10");
    stream.printTitle(OutStream::Title("Size", 1));
    stream.printTitle(OutStream::Title("Number of subgraphs", 1));
    stream.printTitle(OutStream::Title("Avg. Density", 1));
    stream << velk::utils::endl;
    const auto& tree = denseSubgraphs.tree;
    // Collects the densities by subgraph size, with one running statistic for each size. Two
    // subgraphs of size 5 with densities 0.5 and 1.0 become a single row with size 5, count 2 and
    // average 0.75. The map puts the rows in ascending order of size.
    std::map<int, CRunningStatistics> bySize;
    for (const auto& node : tree.nodes) {
        // A tree node holds one count for each nodeset, and the subgraph size is their sum: counts
        // of 3 and 2 give size 5.
        int size = 0;
        for (unsigned count : node.counts) size += static_cast<int>(count);
        // The maximum number of edges is asked for only when the node has as many counts as there
        // are nodesets; otherwise it is taken as 0. The next line skips such nodes, which also
        // keeps the division below from having a zero divisor.
        const std::int64_t maximum = node.counts.size() == tree.info.sizes.size() ? tree.info.maximumEdges(node.counts) : 0;
        if (maximum == 0) continue;
        const double density = node.edgeTotal / static_cast<double>(maximum);
        // The minimum size applies here but the minimum density does not, so this table can list
        // subgraphs that are absent from the groups above. Nodes without a positive density are
        // left out.
        if (density > 0 && size >= parameters.minimumSize) bySize[size] += density;
    }
    for (const auto& entry : bySize) {
        stream << entry.first << static_cast<double>(entry.second.count) << entry.second.mean();
        stream << velk::utils::endl;
    }
}

void CReportSubGroup::appendCoCluster(OutStream& stream)
{
    velk::reports::start_section_or_page section(sgs::CO_CLUSTER.description, sgsStartType(*this), stream);
    sgsSymmetryNote(*this,
                    "Network Co-Clustering algorithm requires symmetric networks, and therefore the input networks "
                    "were symmetrized using the union method.",
                    stream);
    if (coClusterParameters.examineNodesInRandomOrder)
        stream.printLine("Nodes are being examined in random order and results can differ between runs.");
    if (!isSuccess(sgs::CO_CLUSTER)) {
        stream.print("Could not compute the Co-Cluster algorithm on the input network");
        stream << velk::utils::endl;
        return;
    }
    const kvr::graphalgs::Partition partition = getOutputPartition(sgs::CO_CLUSTER);
    printPartitionOutput(partition, stream);

    const Network& network = netCache().net();
    // Holds the sum of the echo values by group rank across the examined networks, and is divided
    // by their number at the end. The ranks line up because each network walks the same partition
    // in the same order and stops at the same group.
    std::vector<double> sums;
    int examined = 0;
    for (const kvr::GraphID& id : metaMatrixParameters.graphs) {
        const auto position = network.getGraph(id, false);
        // An id that is not found in the network is passed over without a message and does not
        // count as examined.
        if (position == network.graphs.end()) continue;
        const SF& graph = *position;
        // The partition holds node positions, so a network can be measured only if it is unimodal
        // and has exactly one row for each entry of groupOf. Without this test the member
        // positions could refer to other nodes or lie outside the matrix.
        if (!graph.unimodal() || graph.rows() != static_cast<int>(partition.groupOf.size())) continue;
        ++examined;
        const std::string name(id.id);
        velk::reports::start_section_without_indent block("Echo-Chamberness: Network " + name, stream);
        velk::reports::paragraph(stream, "This reports the Echo-Chamberness of the largest groups (with at least 3 "
                                         "nodes) in the network " + name +
                                         ". Echo-Chamberness is a function of the density and reciprocity of the "
                                         "network of links between group members.");
        velk::reports::Table table(stream, "10r", velk::reports::MEASURES_RANKED);
        stream.addColumns("5 10 10 10");
        table.printTitles({"Group", "Size", "Density", "Recriprocity", "Echo-Chamberness"});
        std::size_t rank = 0;
        for (const auto& entry : partition.groups) {
            const auto& group = entry.second;
            // Stops at the first small group instead of skipping it, which relies on the partition
            // listing its groups from largest to smallest. At most 100 groups are reported for a
            // network.
            if (group.members.size() < 4 || rank >= 100) break;
            SF sub;
            // Takes the links among the group's own members by using the same list for rows and
            // columns, so density and reciprocity ignore links that leave the group.
            kvr::graphalgs::subgraph(graph, group.members, group.members, sub);
            double edges = 0;
            double maximum = 0;
            const float density = static_cast<float>(kvr::graphmeasures::density(sub, edges, maximum));
            std::int64_t asymmetric = 0;
            std::int64_t mutual = 0;
            std::int64_t links = 0;
            float reciprocity = 0;
            kvr::graphmeasures::reciprocity(sub, asymmetric, mutual, links, reciprocity);
            // The value is the cube root of density times the cube root of reciprocity. A density
            // of 0.125 with a reciprocity of 1 gives 0.5 times 1, or 0.5. If either measure is 0
            // the result is 0, so a dense group without mutual links scores nothing.
            const float echo = static_cast<float>(std::pow(static_cast<double>(density), 1.0 / 3.0) *
                                                  std::pow(static_cast<double>(reciprocity), 1.0 / 3.0));
            // The vector grows with the ranks met, and new entries start at zero, so later
            // networks simply add to the existing sums.
            if (sums.size() <= rank) sums.resize(rank + 1, 0.0);
            sums[rank] += echo;
            stream << group.label << static_cast<int>(group.members.size()) << density << reciprocity << echo;
            stream << velk::utils::endl;
            ++rank;
        }
        stream << velk::utils::endl;
        stream.clearColumns();
    }
    // Without an examined network there is nothing to average, and the return also keeps the
    // division below from using zero.
    if (examined == 0) return;
    // Turns the sums into means. Echo values of 0.5 and 0.3 for the top group in two networks
    // become 0.4.
    for (double& sum : sums) sum /= examined;
    velk::reports::start_section_without_indent block("Average Echo-Chamberness", stream);
    velk::reports::paragraph(stream, "This reports the average Echo-Chamberness value of the largest groups (with at "
                                     "least 3 nodes) across the above networks.");
    velk::reports::Table table(stream, "10 5 10", velk::reports::MEASURES_RANKED);
    table.printTitles({"Group", "Size", "Average Echo-Chamberness"});
    std::size_t rank = 0;
    for (const auto& entry : partition.groups) {
        // Uses the same size limit as the loop above, so a rank means the same group in both. The
        // second test keeps the index inside sums, which holds no more than 100 entries because of
        // the cap.
        if (entry.second.members.size() < 4 || rank >= sums.size()) break;
        stream << entry.second.label << static_cast<int>(entry.second.members.size()) << sums[rank];
        stream << velk::utils::endl;
        ++rank;
    }
    stream.clearColumns();
}

void CReportSubGroup::appendMotifs(OutStream& stream)
{
    velk::reports::start_section_or_page section(sgs::MOTIFS.description, sgsStartType(*this), stream);
    if (!isSuccess(sgs::MOTIFS)) {
        velk::reports::paragraph(stream, "Could not compute Motifs.");
        return;
    }
    // Counts the motif pages written, including the spanning tree page. The number decides what
    // follows: none gives a message, one ends the section, and more lead to the combined table of
    // interstitial nodes.
    int pages = 0;
    for (const AlgorithmInfo& info : sgs::MotifAlgorithms)
        if (appendMotif(info, stream)) ++pages;
    if (patternParameters.minimumSpanningTree.enabled) {
        velk::reports::child_page page(*this, sgs::MOTIF_MST.description,
                                       std::string(metaMatrix.id.id) + "-" + sgs::MOTIF_MST.key, stream);
        appendMinimumSpanningTree(page.getStream());
        ++pages;
    }
    // A combined view adds nothing to a single page, so the method stops. This test comes before
    // the one for zero pages, but the two exclude each other.
    if (pages == 1) return;
    if (pages == 0) {
        stream.printLine("No motifs were found.");
        stream << velk::utils::endl;
        return;
    }
    // One total for each row node, added up over the motif algorithms, so that a node found in the
    // groups of several motifs gets a higher total.
    std::vector<float> totals(static_cast<std::size_t>(metaMatrix.rows()), 0.0f);
    for (const AlgorithmInfo& info : sgs::MotifAlgorithms) {
        // Declared inside the loop so that it starts empty for each motif; otherwise the groups of
        // an earlier motif could be counted again.
        GroupMap groups;
        getOutputGroups(info, groups);
        local::accumulateTotalGroupMembership(groups, metaMatrix.rows(), totals);
    }
    metaMatrix.createNodes();
    // Passes 2.0f where the fog and topic sections pass 0.0f, because these totals are sums over
    // several motifs and not the membership of one algorithm.
    printInterstitialNodesSection(metaMatrix.rowNodes, totals, 2.0f, stream);
}

void CReportSubGroup::appendNearestNeighbor(OutStream& stream)
{
    const NearestNeighborParameters& parameters = nearestNeighborParameters;
    velk::reports::start_section_or_page section("Nearest Neighbor Attribute Value Clustering", sgsStartType(*this),
                                                 stream);
    stream.print("The nearest neighbor optimization uses the attribute values from a single nodeset to cluster "
                 "nodes, using Gower's algorithm to compute the similarity between nodes, and then constructing a "
                 "k-nearest-neighbor network from the similarity network on which Louvain clustering is run. "
                 "Different values of k (the number of nearest neighbors) are used to find the one that gives the "
                 "highest modularity value in the Louvain clustering.");
    if (parameters.examineNodesInRandomOrder)
        stream.printLine("Nodes are being examined in random order and results can differ between runs.");
    if (!isSuccess(sgs::NEAREST_NEIGHBOR)) {
        stream.print("Could not compute the Nearest Neighbor algorithm on the input data.");
        stream << velk::utils::endl;
        return;
    }
    {
        velk::reports::start_section_without_indent block("Node Similarity", stream);
        const std::string similarity(parameters.similarityGraph.id);
        // A named similarity network takes the place of the attributes, so the attribute table is
        // printed only when no network is named.
        if (!similarity.empty()) {
            velk::reports::paragraph(stream, "Node similarity values are taken directly from network: " + similarity);
        } else {
            const auto& input = parameters.attributes;
            stream.printLine("The following " + std::string(input.nodesetId.id) +
                             " attributes were used to compute node similarity:");
            stream << velk::utils::endl;
            stream.columns("20 20 20");
            stream.printTitle(OutStream::Title("Attribute", 1));
            stream.printTitle(OutStream::Title("Attribute Type", 1));
            stream.printTitle(OutStream::Title("Include Missing Values", 1));
            stream.printTitle(OutStream::Title("Weight", 1));
            stream << velk::utils::endl;
            // Writes one table row and is shared by the three attribute lists, which have
            // different element types but need the same column order. It holds the stream by
            // reference and is used only within this block.
            const auto row = [&stream](const std::string& name, const char* type, bool missing, double weight) {
                stream << name << type << missing << weight << velk::utils::endl;
            };
            for (const auto& a : input.continuous) row(std::string(a.name), "Number", a.includeMissing, a.weight);
            for (const auto& a : input.categoricalNumbers)
                row(std::string(a.name), "Categorical Number", a.includeMissing, a.weight);
            for (const auto& a : input.categoricalStrings)
                row(std::string(a.name), "Categorical String", a.includeMissing, a.weight);
        }
    }
    {
        // The modularity and the chosen k are results of the run, so this block has to stay behind
        // the success check.
        velk::reports::start_section_without_indent block("Optimization Results:", stream);
        stream.columns("30 30");
        stream << "Optimal modularity" << nearestNeighbor.modularity << velk::utils::endl;
        stream << "Optimal neighbor count (k)" << nearestNeighbor.bestK << velk::utils::endl;
    }
    printPartitionOutput(getOutputPartition(sgs::NEAREST_NEIGHBOR), stream);
}

// ---- Motif pages -----------------------------------------------------------------------------

bool CReportSubGroup::appendMotif(const AlgorithmInfo& info, OutStream& stream)
{
    GroupMap groups;
    // Tested before the child page is opened, so a motif without output leaves no empty page. The
    // false result also keeps it out of the page count in appendMotifs.
    if (!getOutputGroups(info, groups)) return false;
    // The page name joins the meta-matrix id and the motif's key, so the pages of one report stay
    // distinct as long as the keys differ. The spanning tree page is named the same way.
    velk::reports::child_page page(*this, info.description, std::string(metaMatrix.id.id) + "-" + info.key, stream);
    OutStream& pageStream = page.getStream();
    velk::reports::start_section_or_page section(info.description, sgsStartType(*this), pageStream);
    // From here on the output goes to the child page's stream; writing to the method's own stream
    // parameter would put the text on the parent page.
    printPatternParameters(local::toLocalPatternEnum(info), pageStream);
    printGroupsOutput(info.name, groups, false, pageStream);
    return true;
}

void CReportSubGroup::printPatternParameters(velk::reports::local_patterns::EPattern kind, OutStream& stream)
{
    velk::reports::borderless_table table("70 70", stream);
    // The parameters and the image are first written as HTML into this buffer and then handed to
    // the report stream as finished markup, one call for each of the two table cells.
    std::ostringstream buffer;
    velk::utils::OutHtmlStream html(buffer);
    velk::reports::local_patterns::printPatternParameters(kind, patternParameters, html);
    // The cells are markup built by the HTML stream, which escaped their data.
    stream.printMarkup(buffer.str());
    // Empties the buffer between the two cells. The HTML stream keeps writing to the same buffer,
    // so without this the second cell would repeat the parameters in front of the image.
    buffer.str("");
    createPatternImagePane(kind, html);
    stream.printMarkup(buffer.str());
}

// Builds the image markup for one pattern in a buffer of its own and passes it to the given
// stream, which is itself the HTML stream of printPatternParameters. The markup thus travels
// through two buffers before it reaches the page.
void CReportSubGroup::createPatternImagePane(velk::reports::local_patterns::EPattern kind, OutStream& stream)
{
    velk::reports::ReportImageParameters parameters;
    parameters.imageId = velk::reports::local_patterns::getPatternStringId(kind);
    parameters.width = 300;
    parameters.height = 300;
    // The pattern's id keeps the image files of one report apart: a report file name of "out" and
    // an id of "star" give "out-star-image.png".
    parameters.fileName = getReport().fileName + "-" + parameters.imageId + "-image.png";
    std::ostringstream buffer;
    velk::utils::OutHtmlStream html(buffer);
    // Whatever was written to the buffer is used only if the image was created. On failure nothing
    // is printed and the table cell stays empty.
    if (createHtmlReportImage(parameters, html)) stream.printMarkup(buffer.str());
}

void CReportSubGroup::appendMinimumSpanningTree(OutStream& stream)
{
    velk::reports::start_section_or_page section("Minimum Spanning Tree", sgsStartType(*this), stream);
    velk::reports::paragraph(stream,
                             "A Minimum Spanning Tree for a connected, undirected network of size N is a set of N-1 "
                             "links from the network that connect all the nodes, and that do so with minimum cost. The "
                             "cost is the total sum of the link values in the tree. There can be multiple minimum "
                             "spanning trees.");
    velk::reports::paragraph(stream,
                             "If the network is not connected, then a minimum spanning tree is found for each "
                             "component. For each component, its size and the cost of its minimum spanning tree is "
                             "reported below.");
    velk::reports::paragraph(stream, "Isolates and dyadic-isolates are not reported.");
    stream << velk::utils::endl;
    const auto& forest = patterns.spanningForest;
    float total = 0;
    // The total is summed over all keys of the forest, not over the rows below, so it does not
    // depend on which trees the table leaves out.
    for (float key : forest.keys) total += key;
    velk::reports::paragraph(stream, "Total cost of minimum spanning tree: " + kvr::util::toString<float>(total));
    // The decay strips the const reference from the type of forest, which is needed before its
    // nested TreeResult can be named.
    std::vector<typename std::decay_t<decltype(forest)>::TreeResult> trees;
    forest.getForestResult(trees);
    // Largest trees first, as the loop below stops at the first small one. The stable sort keeps
    // trees of equal size in the order the forest returned them, so their numbers do not change
    // between identical runs.
    std::stable_sort(trees.begin(), trees.end(), [](const auto& a, const auto& b) {
        return a.nodes.size() > b.nodes.size();
    });
    stream.columns("5 10 10");
    stream.printTitle(OutStream::Title("Tree", 1));
    stream.printTitle(OutStream::Title("Nodes", 1));
    stream.printTitle(OutStream::Title("Cost", 1));
    stream << velk::utils::endl;
    stream.printUnderlines('-');
    int position = 0;
    for (const auto& tree : trees) {
        // Leaves out isolates and pairs, as announced above. Sizes of 2, 5, 1 and 5 are sorted to
        // 5, 5, 2 and 1, so two rows are printed. Stopping here is right only because of the sort.
        if (tree.nodes.size() < 3) break;
        // The number shown is the place in the sorted table, starting at 1, and not an identifier
        // of the component.
        stream << ++position << static_cast<int>(tree.nodes.size()) << tree.cost;
        stream << velk::utils::endl;
    }
}
