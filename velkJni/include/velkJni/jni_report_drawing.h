#pragma once
// Pictures and charts of reports run from the Java host are drawn by the
// host's own drawing classes. One wrapper per Java class binds its methods;
// the builders of jni::reports turn the engine's chart data and settings into
// Java values, call one Java method that writes the picture file the report
// named, and answer whether it was drawn. They write no HTML: the caller
// refers to the picture when the answer is true.

#include <jni.h>

#include <string>
#include <vector>

#include "kelvra/model/dense_graph.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "velk/reports/framework/chart_data.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

using DrawingNetwork = EngineNetwork;

// The network picture maker.
class ImageBuilderWrapper : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/visualizer/ImageBuilderMain"; }
    void initializeMethods() override;
    // Draws the meta-network with a filled parameter object.
    void createImage(jobject metaMatrix, jobject parameters);
};

// The Java parameter object of network pictures.
class ImageBuilderParametersFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override
    {
        return "ulv/brenn/pellan/visualizer/ImageBuilder$ImageParameters";
    }
    void initializeFields() override;
    // Writes the settings into the attached object; the three attribute
    // names only when not empty, so the Java constructor's values stay.
    void set(const velk::reports::ImageBuilderParameters& parameters);

    // The field names in the order they are looked up, and in the order set
    // writes them.
    static std::vector<std::string> fieldOrder();
    static std::vector<std::string> writeOrder();
};

class HistogramWrapper : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override
    {
        return "ulv/brenn/pellan/velk/gui/charts/controller/ChartBuilder";
    }
    void initializeMethods() override;
    template <class T>
    void createImage(const std::vector<T>& values, const std::string& fileName);

    std::string title;
    std::string xAxisTitle;
    std::string yAxisTitle;
    int width = 300;
    int height = 300;
    int bins = 5;
};

class PieChartWrapper : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override
    {
        return "ulv/brenn/pellan/velk/gui/charts/controller/ChartBuilder";
    }
    void initializeMethods() override;
    // The arguments in the Java method's order.
    void createImage(const std::vector<float>& values, const std::vector<std::string>& labels,
                     const std::string& title, const std::string& fileName, int width, int height, bool flag);
};

class BarChartWrapper : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override
    {
        return "ulv/brenn/pellan/velk/gui/charts/controller/ChartBuilder";
    }
    void initializeMethods() override;
    template <class T>
    void createImage(const std::vector<T>& values, const std::vector<std::string>& names,
                     const std::string& fileName);

    std::string title;
    std::string xAxisTitle;
    std::string yAxisTitle;
    int width = 300;
    int height = 300;
};

class LineChartWrapper : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override
    {
        return "ulv/brenn/pellan/velk/gui/charts/overtime/OverTimeBuilder";
    }
    void initializeMethods() override;
    // One of four methods: with category labels when the dataset has them,
    // annotated when the annotation is not 0 (NaN included).
    void createImage(const velk::reports::CategoryDataset& dataset);

    std::string title;
    std::string xAxisTitle;
    std::string yAxisTitle;
    float annotation = 0.0f;
    int width = 800;
    int height = 400;
    std::string fileName;
};

class XYLineChartFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override
    {
        return "ulv/brenn/pellan/velk/gui/charts/controller/ChartBuilder$XYLineChartGenerator";
    }
    void initializeMethods() override;
    // On the attached generator. Throws "X and Y must be the same length."
    // for rows of unequal length, before Java is called.
    void addSeries(const std::string& name, const std::vector<float>& x, const std::vector<float>& y);
    // Draws the series added so far.
    void createImage();
    // A new generator, attached, one addSeries per series, then createImage().
    void createImage(const velk::reports::XYDataset& dataset);

    std::string title;
    std::string xAxisTitle;
    std::string yAxisTitle;
    float annotation = 0.0f;  // not passed to Java
    int width = 800;
    int height = 400;
    std::string fileName;
};

class SpiderWebChartWrapper : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override
    {
        return "ulv/brenn/pellan/velk/gui/charts/controller/ChartBuilder";
    }
    void initializeMethods() override;
    void createImage(const velk::reports::CategoryDataset& dataset);

    std::string title;
    int width = 500;
    int height = 300;
    float maxValue = 100.0f;
    std::string extra;
    std::string fileName;
};

class TimeTrackerWrapper : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override
    {
        return "ulv/brenn/pellan/visualizer/timetracker/TimeTrackerDiscrete";
    }
    void initializeMethods() override;
    bool createImage(jobject metaMatrix, const std::string& fileName);
};

class GisWrapper : public ClassFactory {
public:
    explicit GisWrapper(JNIEnv* env);
    std::string getClassName() const override { return "ulv/brenn/pellan/visualizer/MapBuilder"; }
    void initializeMethods() override;
    // The Java methods take the second size before the first.
    bool createImage(jobject metaMatrix);

    velk::reports::GisPictureParameters parameters;
};

class DendrogramWrapper : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/visualizer/DendrogramFrame"; }
    void initializeMethods() override;
    // Draws the dendrogram of the meta-network into the picture file.
    void createImage(jobject metaMatrix, const std::string& fileName);
};

class ReportsUtilitiesWrapper : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/velk/gui/reports/ReportsUtilities"; }
    void initializeMethods() override;
    bool createNodeImageFile(jobject metaMatrix, const std::string& nodeset, const std::string& node,
                             const std::string& imageAttribute, const std::string& fileName);
    bool createReportImageFile(const std::string& imageId, int first, int second,
                               const std::string& fileName);

    // The fuzzy overlapping groups of the Java graph into the membership
    // matrix (see createFogGroupMembershipMatrix). A Java exception from the
    // host's method is cleared and counts as its null answer.
    bool computeAlphaFog(jobject graph, jobject parameters, CDenseGraphT<float, float>& membership);
    bool computeKFog(jobject graph, jobject parameters, CDenseGraphT<float, float>& membership);
    // False, the matrix unchanged, for null rows. Otherwise the matrix loses
    // its attributes and becomes all zero; an empty array keeps its size;
    // else it takes the array's rows and the first row's length, and a
    // shorter later row leaves 0 in the cells past its end.
    bool createFogGroupMembershipMatrix(jobjectArray rows, CDenseGraphT<float, float>& membership);

    // The host's value of the shape-file attribute at each listed node's
    // coordinate, in list order. False without calling Java when a node has
    // no coordinate; false after printing the failure when the host fails or
    // answers null. `values` is only replaced on success.
    bool getShapefileAttributes(const std::string& shapefile, const std::string& attribute, const CNodeSet& nodes,
                                const std::vector<int>& indices, std::vector<std::string>& values);
    // The nodes' latitudes and longitudes as floats. False at the first node
    // without a usable coordinate (or a position outside the node set), with
    // the earlier ones kept.
    static bool getLatitudeLongitude(const CNodeSet& nodes, const std::vector<int>& indices,
                                     std::vector<float>& latitudes, std::vector<float>& longitudes);

private:
    bool computeFog(const std::string& key, jobject graph, jobject parameters,
                    CDenseGraphT<float, float>& membership);
};

// The builders. Each answers false, without touching Java, for empty data,
// and false after printing the failure to standard output when the host
// lacks a class or method or a Java method throws. Otherwise the boolean
// Java methods' own answer, or true once a void Java method has returned.
namespace reports {

// The network goes into a new Java meta-network called `name` (the network's
// own id when empty).
bool createNetworkPicture(JNIEnv* env, const DrawingNetwork& network, const std::string& name,
                          const velk::reports::ImageBuilderParameters& parameters);
// Always drawn 300 x 300.
bool createHistogram(JNIEnv* env, const std::vector<float>& values,
                     const velk::reports::HistogramParameters& parameters);
// The first row, labelled with the row keys.
bool createBarChart(JNIEnv* env, const velk::reports::CategoryDataset& dataset,
                    const velk::reports::BarChartParameters& parameters);
bool createLineChart(JNIEnv* env, const velk::reports::CategoryDataset& dataset,
                     const velk::reports::LineChartParameters& parameters);
bool createXYLineChart(JNIEnv* env, const velk::reports::XYDataset& dataset,
                       const velk::reports::LineChartParameters& parameters);
bool createSpiderWebChart(JNIEnv* env, const velk::reports::CategoryDataset& dataset,
                          const velk::reports::SpiderWebChartParameters& parameters);
bool createTimeTrackerPicture(JNIEnv* env, const DrawingNetwork& network, const std::string& fileName);
bool createGisPicture(JNIEnv* env, const DrawingNetwork& network,
                      const velk::reports::GisPictureParameters& parameters);
bool createNodeImage(JNIEnv* env, jobject metaMatrix, const velk::reports::NodeImageParameters& parameters);
bool createReportImage(JNIEnv* env, const velk::reports::ReportImageParameters& parameters);

}  // namespace reports

}  // namespace jni
