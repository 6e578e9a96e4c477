// Placing nodes in a low-dimensional space for the Java host: the
// correspondence analysis of one Java graph, written back as three
// coordinate attributes per node, and the multidimensional scaling of a whole
// meta-matrix's geodesic distances, answered as x and y coordinates.

#include <jni.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/model/attribute.h"
#include "kelvra/netops/geospatial.h"
#include "kelvra/scaling/correspondence_analysis.h"
#include "kelvra/scaling/mds_newton_raphson.h"
#include "ulv_brenn_pellan_dll_Algorithms.h"
#include "ulv_brenn_pellan_dll_GraphGeneration.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_wrappers.h"

namespace local {

// Writes coordinate columns 0, 1 and 2 as the three single-valued number
// attributes "Correspondence Analysis Dim 1" to "Dim 3" of the Java node set;
// a matrix of two columns or fewer writes nothing.
void createComponentAnalysisAttributes(JNIEnv* env, const CDenseGraphT<double, double>& coordinates,
                                       jobject nodeset)
{
    // The loops below read column 2 without another check, so this return keeps them inside the
    // matrix. The caller is not told: the export still answers true.
    if (coordinates.cols() <= 2) return;
    std::vector<std::vector<float> > columns(
        3, std::vector<float>(static_cast<std::size_t>(coordinates.rows())));
    // createNodeAttribute takes one whole vector per attribute, so the matrix is split by column
    // and narrowed from double to float. Entry r of each vector belongs to row r: coordinates(4,
    // 1) lands in columns[1][4] and is written as "Dim 2".
    for (int r = 0; r < coordinates.rows(); ++r)
        for (int c = 0; c < 3; ++c)
            columns[c][static_cast<std::size_t>(r)] = static_cast<float>(coordinates(r, c));
    jni::NetworkMarshaller<jni::EngineNetwork> writer(env);
    for (int c = 0; c < 3; ++c) {
        const AttributeInfo info("Correspondence Analysis Dim " + std::to_string(c + 1),
                                 AttributeType::NUMBER, true);
        writer.createNodeAttribute(info, columns[static_cast<std::size_t>(c)], nodeset);
    }
}

}  // namespace local

namespace {

using ScalingNet = jni::EngineNetwork;
using ScalingGraph = ScalingNet::Graph;

}  // namespace

// The Java graph is both input and output: it is read into an engine network, analysed there, and
// the coordinates go back to its own node sets. Writing starts only once the analysis has
// returned, so a refused input gets no new attributes. Should the second write throw, the row
// attributes are already in place although the answer is false.
extern "C" JNIEXPORT jboolean JNICALL
Java_ulv_brenn_pellan_dll_GraphGeneration_correspondenceAnalysis(JNIEnv* env, jclass, jobject graph)
{
    return jni::guardExport(
        env,
        [&]() -> jboolean {
            jni::checkNotNull(graph, "Graph", "");
            ScalingNet network;
            jni::MetaMatrixMarshaller<ScalingNet> reader(env);
            reader.applyTreatAs = true;
            const ScalingGraph& input = *reader.marshallGraph(graph, network);
            // A 3 by 2 graph is refused and a 3 by 3 graph passes. The throw ends in the handler
            // below, which prints it and answers false.
            if (input.rows() < 3 || input.cols() < 3)
                throw kvr_exception("The input network has too few rows or columns.");
            kvr::correspondence_analysis::Algorithm<ScalingGraph> analysis;
            analysis.compute(input);

            jni::GraphWrapper wrapper(env);
            wrapper.initialize();
            wrapper.attach(graph);
            {
                // The node set reference and the writer's local references end with this block, so
                // the target side starts with room of its own.
                jni::LocalFrame frame(env, 16);
                local::createComponentAnalysisAttributes(env, analysis.rowCoordinates,
                                                         wrapper.getSourceNodeset());
            }
            // Both blocks write the same three attribute names. In a one-mode graph rows and
            // columns are the same nodes, so the column coordinates would collide with the row
            // coordinates just written.
            if (!input.unimodal()) {
                jni::LocalFrame frame(env, 16);
                local::createComponentAnalysisAttributes(env, analysis.colCoordinates,
                                                         wrapper.getTargetNodeset());
            }
            return JNI_TRUE;
        },
        [](const kvr_exception& failure) -> jboolean {
            jni::printFailure(failure);
            std::cout << std::endl;
            return JNI_FALSE;
        });
}

extern "C" JNIEXPORT jobjectArray JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeMDS(
    JNIEnv* env, jclass, jobject metaMatrix, jstring symmetrizeMethod, jint mdsIterations)
{
    return jni::guardExport(
        env,
        [&]() -> jobjectArray {
            jni::checkNotNull(metaMatrix, "MetaMatrix", "");
            jni::checkNotNull(symmetrizeMethod, "symmetrizeMethod", "");
            jni::MetaMatrix matrix;
            jni::getMetaMatrix(env, metaMatrix, nullptr, matrix);
            // Symmetrizing comes first because the distances and the degrees are both taken from
            // this matrix.
            matrix.symmetrize(jni::getString(env, symmetrizeMethod));
            const ScalingGraph& symmetric = matrix;
            if (symmetric.rows() == 0) throw kvr_exception("The meta-network has no nodes to lay out.");

            CGeodesicsT<ScalingGraph> geodesics;
            if (!geodesics.compute(symmetric))
                throw kvr_exception("Could not compute the geodesic distances of the meta-network.");

            MDS_NewtonRaphson<float> scaling;
            scaling.tolerance = 0.001f;
            scaling.setDissimilarities(static_cast<const ScalingGraph&>(geodesics));
            // The layout starts from random positions and this export sets no seed, so do not
            // count on equal coordinates from two calls with the same input.
            scaling.setRandomStartingPoint();
            scaling.verbose = true;
            scaling.maxIterations = mdsIterations;
            scaling.run();

            std::vector<float> degrees;
            // The row degree alone is enough to find isolates: in a symmetric matrix an empty row
            // means an empty column too.
            if (!kvr::graphmeasures::degree(symmetric, false, kvr::graphmeasures::DEGREE_ROW, degrees))
                throw kvr_exception("Could not compute the degrees of the meta-network.");
            std::vector<int> isolates;
            // Node indices are collected, not ids: degrees 2, 0, 1, 0, 1 give the isolates 1 and
            // 3.
            for (std::size_t node = 0; node < degrees.size(); ++node)
                if (degrees[node] == 0.0f) isolates.push_back(static_cast<int>(node));

            kvr::graphlayout::Points points;
            points.scale = 100.0f;
            points.initialize(scaling.points);
            // The isolates are moved before setBounds is called, so the bounds are applied to
            // their new positions as well.
            points.align(isolates, 2);
            kvr::graphlayout::Rectangle bounds;
            // Two low and two high values describe a square of side 400 centred on the origin.
            bounds.r0 = -200.0f;
            bounds.r1 = -200.0f;
            bounds.r2 = 200.0f;
            bounds.r3 = 200.0f;
            points.setBounds(bounds);

            // The host expects one array per axis, so the list of pairs is turned around: points
            // (1, 2) and (3, 4) become {1, 3} and {2, 4}. The same index in both arrays means the
            // same point.
            std::vector<std::vector<float> > coordinates(2);
            for (const auto& p : points.points) {
                coordinates[0].push_back(p.first);
                coordinates[1].push_back(p.second);
            }
            return jni::create2DArray(env, coordinates);
        },
        [](const kvr_exception& failure) -> jobjectArray {
            jni::printFailure(failure);
            std::cout << std::endl;
            return nullptr;
        });
}
