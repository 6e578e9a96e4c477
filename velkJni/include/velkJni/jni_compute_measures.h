#pragma once
// The measures of an analysis script over every meta-matrix of a host
// series, collected one time period per meta-matrix and handed to the host
// as one Measures$ComputeMeasuresResult.

#include <jni.h>

#include <string>
#include <vector>

#include "velk/measures/dynamic_measures.h"
#include "velkJni/jni_script_run.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

class ComputeMeasuresVelkDriver : public VelkDriver {
public:
    ComputeMeasuresVelkDriver(const MeasureScript& catalogue, JNIEnv* env);

    // Adds the network's values to the collection, once per network.
    void saveOutputNetwork(const CNetCache& cache) override;
    using VelkDriver::run;
    // Runs the parsed script over the series (sources not read, properties
    // only when a measure needs them); the driver's answer.
    bool run(jobject series);
    // The collection as a new Java result.
    jobject getResult();

    JNIEnv* env;
    velk::dynamic::MeasureValues values;
};

namespace compute_measures {

class ResultFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/dll/Measures$ComputeMeasuresResult"; }
    void initializeMethods() override;

    jobject create(const velk::dynamic::MeasureValues& values);
    void setTimePeriodData(const std::vector<std::string>& ids, const std::vector<std::string>& dates);
    // The node-class object; throws when the host answers null.
    jobject addNodeClass(const std::string& id, const std::string& type, const std::vector<std::string>& nodeIds,
                         const std::vector<std::string>& titles);
    jobject createMeasureKey(const velk::dynamic::MeasureKey& key);
    // The key object; throws when the host answers null.
    jobject createMeasureKey(const std::string& id, const std::vector<std::string>& graphs,
                             const std::vector<std::string>& nodesets, const std::vector<std::string>& names,
                             const std::vector<std::string>& parameterValues);
    void addMetaNetworkMeasureValue(jobject key, const velk::dynamic::MeasureValue& value);
    void addGraphMeasureValue(jobject key, const velk::dynamic::MeasureValue& value);
    void addNodeMeasureValue(jobject key, jobject nodeClass, const velk::dynamic::MeasureValue& value);

private:
    void addScalarValue(const char* method, jobject key, const velk::dynamic::MeasureValue& value);
};

}  // namespace compute_measures

}  // namespace jni
