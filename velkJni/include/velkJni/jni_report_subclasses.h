#pragma once
// The four reports that need more of the Java host than pictures: the
// sub-group report groups through the host's fuzzy overlapping groups, draws
// its dendrograms there and writes its groups back as node attributes; the
// trails report lets the host's trail builder assemble its trail network;
// the topic-group report has the host classify its documents and writes the
// categories back; the social-media report reads shape-file regions through
// the host. Each is the plain adapter of its engine report plus these calls.

#include <jni.h>

#include <string>
#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/model/dense_graph.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"
#include "velk/reports/topic_group/velkreports_topic_group.h"
#include "velk/reports/trails/velkreports_trails.h"
#include "velk/reports/twitter/velkreports_twitter.h"
#include "velkJni/jni_report.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

// The host's parameter object of the fuzzy overlapping groups.
class FogParametersFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override
    {
        return "ulv/brenn/pellan/velk/gui/reports/DefaultReportStyle$FogParameters";
    }
    void initializeFields() override;
    // Into the attached object; throws "Null FogParametersFactory Java
    // object passed to function set" without one.
    void set(const CReportSubGroup::FogParameters& parameters);
};

// The host's trail builder. Its Java object is created at the first call;
// every call but populateTrail ends by raising the builder's error message,
// when it has one, as a kvr_exception.
class TrailBuilder : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/dll/TrailBuilder"; }
    void initializeMethods() override;

    void create(const kvr::NodeSetID& nodeset, const std::string& dateMode);
    void setEgoNodeIds(const std::vector<std::string>& ids);
    void setTargetNodeIds(const std::string& nodeset, const std::vector<std::string>& ids);
    // The host's answer; no error message is asked for.
    bool populateTrail(jobject metaMatrix, const std::string& stateGraphId, const std::string& trailId);
    // Reads the host's trail meta-network into `network`. False, the network
    // unchanged, for a null answer; false after printing the failure when it
    // cannot be read.
    bool createTrailMetaNetwork(int dimension, bool translate, bool compress, const std::string& durationUnit,
                                int restartInterval, EngineNetwork& network);
    void throwAnyErrorMessage();

private:
    void ensureObject();
};

// The host's document classifier; its Java object is created with it.
class DocumentClassifier : public ClassFactory {
public:
    explicit DocumentClassifier(JNIEnv* env);
    std::string getClassName() const override { return "ulv/brenn/pellan/dll/DocumentClassifier"; }
    void initializeMethods() override;
    // One value per document of the category; false, `values` unchanged,
    // when the host answers null.
    bool getClassification(jobject metaMatrix, const std::vector<std::string>& graphIds,
                           const std::string& category, std::vector<float>& values);
};

class ReportSubgroupJni : public JniReport<CReportSubGroup> {
public:
    using JniReport<CReportSubGroup>::JniReport;
    using CReportSubGroup::createOutputAttribute;

    bool computeKFog() override;
    bool computeAlphaFog() override;
    // The middle argument is not used; the last is the picture file.
    bool createDendrogramPicture(const Network& network, const std::string& name,
                                 const std::string& pictureFile) override;
    // The groups, numbered from 1 by size, as the node attribute "<key>
    // group" of the row node sets of the current meta-network.
    void createOutputAttribute(const kvr::graphalgs::Partition& partition, const std::string& key) override;

    // The grouping matrix as a new Java graph, grouped by the host.
    bool computeFog(const FogParameters& parameters, bool alpha, CDenseGraphT<float, float>& membership);
};

class ReportTrails : public JniReport<CReportTrails> {
public:
    ReportTrails(const CMeasureScript& measureScript, const CVelkScript& velkScript, JNIEnv* env);
    ~ReportTrails() override;

    using JniReport<CReportTrails>::close;
    using JniReport<CReportTrails>::init;
    // The host's trail meta-network becomes the trail network, then the
    // engine's close.
    void close() override;
    // The engine's start, then the builder's egos and states.
    void init() override;
    // The period's meta-network to the builder, then the engine's intake.
    // Throws when there is no current Java meta-network.
    void init(CNetCache& cache) override;

    TrailBuilder builder;

protected:
    bool buildsTrailNetwork() const override { return true; }
};

class ReportTopicGroup : public JniReport<CReportTopicGroup> {
public:
    ReportTopicGroup(const CMeasureScript& measureScript, const CVelkScript& velkScript, JNIEnv* env);
    ~ReportTopicGroup() override;

    // Throws when there is no current Java meta-network, and when an answer
    // does not have one value per document.
    void classifyDocuments(DocumentConceptCategories& categories) override;
    // A categoryNumber attribute of the node set in the current meta-network;
    // nothing for empty values.
    void createOutputAttribute(const kvr::NodeSetID& nodeset, const std::string& name,
                               const std::vector<float>& values) override;

    DocumentClassifier classifier;
};

class ReportTwitter : public JniReport<CReportTwitter> {
public:
    using JniReport<CReportTwitter>::JniReport;
    using CReportTwitter::readShapefileAttributeValues;

    bool readShapefileAttributeValues(const CNodeSet& locations, const std::vector<int>& indices,
                                      const std::string& shapefile, const std::string& attribute,
                                      std::vector<std::string>& values) override;
};

}  // namespace jni
