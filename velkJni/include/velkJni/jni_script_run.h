#pragma once
// The batch driver of the engine run inside one native call: a loader that
// walks the host's series of meta-matrices, a driver that reads its script
// from XML text and keeps what reports hand back, a stream manager that keeps
// text streams in memory, and the report factory of the bridge.

#include <jni.h>

#include <memory>

#include <sstream>
#include <string>
#include <vector>

#include "kelvra/streams/stream_manager.h"
#include "velk/driver/velk_driver.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/script/velk_script_loader.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

class MeasureScript;

// Hands out the meta-matrices of a host series as measure caches. Walking
// (getFirst / next) refills one current cache, so one network and one
// series element are held at a time; load keeps copies of all of them.
class VelkScriptLoader : public CVelkScriptLoader {
public:
    VelkScriptLoader(const CMeasureScript& catalogue, const CVelkScript& script, JNIEnv* env);
    ~VelkScriptLoader() override;
    VelkScriptLoader(const VelkScriptLoader&) = delete;
    VelkScriptLoader& operator=(const VelkScriptLoader&) = delete;

    // A loader over the same series, with the default flags.
    CVelkScriptLoader* clone() override;
    void load() override;
    // Restarts the series; null when it is empty.
    CNetCache* getFirst() override;
    CNetCache* getNext() override;
    // The series' size; 0 without a series.
    int getNetworkCount() const override;
    void clear() override;
    // The next element read into the current cache, or null at the end.
    virtual CNetCache* next();

    // The series element the current network was read from, or null.
    jobject getCurrentMetaMatrix() const { return currentMetaMatrix; }

    // While the driver shares the loader with reports, a walk a report
    // starts runs on a loader of its own over the same series: the
    // driver's place in the series and its current element stay.
    std::unique_ptr<CVelkScriptLoader> createReportWalk() const override;

    JNIEnv* env;
    // Mutable: size() is a Java call on a const question.
    mutable MetaMatrixSeriesWrapper series;
    IteratorWrapper iterator;
    CMutableNetCache currentCache;
    jobject currentMetaMatrix = nullptr;
    bool readProperties = true;
    bool readSources = true;

private:
    void releaseCurrentMetaMatrix();
    void releaseIterator();
};

// Text streams live in memory; every other kind is a file, as in the engine.
class StreamManagerJni : public velk::StreamManager {
public:
    explicit StreamManagerJni(int decimalPrecision);
    ~StreamManagerJni() override = default;

protected:
    std::ostream* allocateStream(const StreamId& id) override;
};

// The engine's report factory as the bridge uses it. Its table lists the ids
// whose reports draw through the host; a row without a maker, and every id
// the table lacks, goes to the engine factory.
class ReportFactoryJni : public velk::ReportFactory {
public:
    struct Row {
        const char* id;
        CReport* (*make)(const CMeasureScript&, const CVelkScript&, JNIEnv*);
    };

    explicit ReportFactoryJni(JNIEnv* env);
    CReport* create(const std::string& id) override;

    static const Row* rowsBegin();
    static const Row* rowsEnd();
    // The table's ids in order, then the engine factory's ids that match none
    // of them ignoring case: every id create accepts, each once.
    static std::vector<std::string> creatableReportIds();

    JNIEnv* env;
};

// The batch driver for one native call.
class VelkDriver : public CVelkDriver {
public:
    // Copies the catalogue; the script's measure definitions are the given
    // catalogue's, which must outlive the driver.
    explicit VelkDriver(const MeasureScript& catalogue);
    ~VelkDriver() override = default;

    // Reads the input and output sections of the XML text. Throws "Could not
    // parse the analysis script: <reason>" for text that is not XML, and for
    // measure outputs that name one file (velk::driver::sharedMeasureFiles).
    void parseVelkScript(const std::string& text);
    // Opens the in-memory log, prepares the report factory and runs the
    // script at the scale its reports need. False when a stage failed, a
    // report recorded a failure or output was lost; an exception that
    // escapes comes back as a kvr_exception (out of memory with its own
    // message).
    bool run(JNIEnv* env);
    void initializeReportFactory(const CMeasureScript& catalogue, const CVelkScript& script);
    void saveReportNetworkOutput(const std::string& id, const std::vector<Network>& networks) override;
    // Names and in-memory texts of the streams of that type, the log left
    // out; whether any was found.
    bool getReportResults(kvr::EFileType type, std::vector<std::string>& names, std::vector<std::string>& contents);
    // The log text; false (after printing why) when there is none.
    bool getLogfile(std::string& text);

    const CVelkScript& getVelkScript() const { return velkScript; }
    const CMeasureScript& getMeasureScript() const { return measureScript; }

    velk::IStreamManager::StreamId logId{kvr::TEXT, ""};
    std::vector<Network> reportNetworks;
};

}  // namespace jni
