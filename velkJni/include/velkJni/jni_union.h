#pragma once
// Unions of many meta-networks into one for the Java host: the host's union
// parameters and the combine rules read from them, the two union algorithms
// (plain meta-networks and semantic networks), and the union tool that runs
// them over a series of host meta-matrices or over the DyNetML files of a
// directory. The directory union is the one place where the bridge runs
// threads of its own: each worker unions a contiguous slice of the files,
// while the calling Java thread relays progress and cancellation and merges
// the workers' unions at the end. Workers never call into Java; everything
// they share is written before they start and only read while they run.
//
// The templates are defined in the library for Net = EngineNetwork only.

#include <jni.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/file_types.h"
#include "kelvra/netops/subsets.h"
#include "kelvra/netops/union_network.h"
#include "kelvra/xml/attribute_types.h"
#include "pellan_utils/threads.h"
#include "velk/semantic/velksemantic_networks.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

// The host's UnionAlgorithms$UnionParameters, read on the calling thread.
// Every accessor reads the attached object again.
class UnionParametersWrapper : public ClassFactory {
public:
    explicit UnionParametersWrapper(JNIEnv* env);
    UnionParametersWrapper(const UnionParametersWrapper&) = default;
    UnionParametersWrapper& operator=(const UnionParametersWrapper&) = default;
    ~UnionParametersWrapper() = default;

    std::string getClassName() const override { return "ulv/brenn/pellan/dll/UnionAlgorithms$UnionParameters"; }
    void initializeFields() override;
    void initializeMethods() override;

    // A null Java string fails with jni::getString's message.
    std::string getCriteriaDateBegin();
    std::string getCriteriaDateEnd();
    std::string getUnionSaveFilename();
    bool isPropertiesAndSources();
    bool isSemanticNetworks();
    int numberOfThreads();
    // Returning the union and saving it exclude each other: true exactly when
    // no save name is given.
    bool isReturnUnionMetaNetwork();

    // The rule words; a null answer gives "".
    std::string getEdgeValueCombineMethod();
    std::string getAttributeValueNumberCombineMethod();
    std::string getAttributeValueStringCombineMethod();
    // The per-attribute rules as one flat array (name, method, ...); a null
    // array fails.
    void getAttributeValueCombineMethods(std::vector<std::string>& out);
    // A registered no-argument String[] method; false, `out` untouched, for a
    // null answer.
    bool getStrings(const std::string& method, std::vector<std::string>& out);
    // Null and empty arrays both leave the node subset empty (every node set).
    CSubsetNodes getSubsetNodes();
    // A null array reads every graph; an array, even an empty one, only the
    // graphs it names.
    CSubsetGraphs getSubsetGraphs();

private:
    std::string stringField(const char* name);
    bool boolField(const char* name);
};

// The union's combine rules, parsed once on the calling thread and then only
// read (also by the directory union's workers).
struct UnionCombineMethods {
    int edgeValueMethod = kvr::graphalgs::UNION_SUM;
    int attributeNumberMethod = static_cast<int>(kvr::xml::EAttributeCombineMethod::sum);
    int attributeStringMethod = static_cast<int>(kvr::xml::EAttributeCombineMethod::replace);
    // Keyed by the attribute name exactly as the host gave it.
    std::map<std::string, kvr::xml::EAttributeCombineMethod> attributeMethods;

    // Parses the edge rule, the two default rules and the (name, method)
    // pairs of the custom rules (a trailing name is ignored, a repeated name
    // keeps its last method). A parse failure propagates.
    void initialize(UnionParametersWrapper& parameters);
};

// Hands the rules to a union algorithm; instances for CUnionNetworkT<Net> and
// velk::semantic::SemanticNetworkUnion<Net> (which merges through its own
// CUnionNetworkT). The engine keys the per-attribute rules ignoring case.
template <class U>
void setParameters(U& unionAlgorithm, const UnionCombineMethods& methods);

// What the directory union's workers see of their tool.
template <class Net>
class IUnionTool {
public:
    virtual const UnionCombineMethods& getUnionCombineMethods() const = 0;
    virtual bool isUnionPropertiesAndSources() const = 0;
    // The network's date lies within the tool's dates.
    virtual bool satisfiesCriteria(const Net& network) const = 0;
    virtual void initialize() = 0;

protected:
    IUnionTool() = default;
    IUnionTool(const IUnionTool&) = default;
    IUnionTool& operator=(const IUnionTool&) = default;
    ~IUnionTool() = default;
};

// A union being built.
template <class Net>
class IUnionAlg {
public:
    virtual void initialize(const UnionCombineMethods& methods) = 0;
    virtual const Net& getUnionNetwork() const = 0;
    // The union count of the union network.
    virtual int getNumberOfNetworks() const = 0;
    virtual void computeUnion(const Net& network) = 0;

protected:
    IUnionAlg() = default;
    IUnionAlg(const IUnionAlg&) = default;
    IUnionAlg& operator=(const IUnionAlg&) = default;
    ~IUnionAlg() = default;
};

template <class Net>
class NetworkUnionAlg : public IUnionAlg<Net> {
public:
    void initialize(const UnionCombineMethods& methods) override;
    const Net& getUnionNetwork() const override { return unionNetwork; }
    int getNumberOfNetworks() const override;
    void computeUnion(const Net& network) override;

    // The algorithm and the union network at once.
    CUnionNetworkT<Net> unionNetwork;
};

template <class Net>
class SemanticNetworkUnionAlg : public IUnionAlg<Net> {
public:
    void initialize(const UnionCombineMethods& methods) override;
    const Net& getUnionNetwork() const override { return semanticUnion; }
    int getNumberOfNetworks() const override;
    // Merges the semantic-network view of the network.
    void computeUnion(const Net& network) override;

    velk::semantic::SemanticNetworkUnion<Net> semanticUnion;
};

using UnionFiles = std::vector<velk::utils::Directory::File>;

// The directory union's slices: the files in list order cut into one
// contiguous run per worker, the first (n mod t) runs one file longer, no
// run empty. A thread count below 1 means one worker per processor (at least
// one). Answers (first index, number of files) per worker.
std::vector<std::pair<std::size_t, std::size_t> > sliceUnionFiles(std::size_t files, int threads);

// One worker of the directory union: loads its slice's files one by one and
// unions those within the tool's dates into its own union. A file that fails
// records the worker's error and ends its slice.
template <class Net, class Alg>
class UnionToolThread : public PUThread {
public:
    using FileIterator = UnionFiles::const_iterator;

    UnionToolThread(const IUnionTool<Net>& tool, FileIterator first, FileIterator last);
    // Waits for the worker's thread, which uses the members below.
    ~UnionToolThread() override;

    void execute() override;

    const IUnionTool<Net>& tool;
    std::pair<FileIterator, FileIterator> slice;
    Alg algorithm;
};

// The threaded part of the directory union, without Java: starts one worker
// per slice, polls them every pollMilliseconds (reporting "<n> files
// processed..." and passing a cancellation on to every worker), joins them
// and merges the unions of the workers without error, in worker order, into
// `target`. Answers the first failing worker's message, or "".
template <class Net, class Alg>
std::string unionFilesOnThreads(const IUnionTool<Net>& tool, const UnionFiles& files, int threads, Alg& target,
                                const std::function<void(const std::string&, int)>& progress,
                                const std::function<bool()>& isCancelled, unsigned pollMilliseconds = 500);

// The union tool of one native call.
template <class Net, class Alg>
class UnionTool : public IUnionTool<Net> {
public:
    // Writes the host's UnionAlgorithms$UnionResult.
    class ResultFactory : public ClassFactory {
    public:
        using ClassFactory::ClassFactory;
        ~ResultFactory() = default;
        std::string getClassName() const override { return "ulv/brenn/pellan/dll/UnionAlgorithms$UnionResult"; }
        void initializeFields() override;

        void setMetaMatrix(jobject metaMatrix);
        void setCount(int count);
        void setErrorMessage(const std::string& message);
    };

    explicit UnionTool(JNIEnv* env);
    UnionTool(const UnionTool&) = delete;
    UnionTool& operator=(const UnionTool&) = delete;
    ~UnionTool() = default;

    // Reads everything the union needs from the parameters (the dates, the
    // rules, the flags, the save name, the thread count) and hands the rules
    // to the union.
    void initialize() override;
    const UnionCombineMethods& getUnionCombineMethods() const override { return combineMethods; }
    bool isUnionPropertiesAndSources() const override { return propertiesAndSources; }
    bool satisfiesCriteria(const Net& network) const override;
    // Dates compare as text: an empty bound accepts every date.
    bool isBeginDateRange(const std::string& date) const;
    bool isEndDateRange(const std::string& date) const;

    // The union of the directory's "*.xml" files on worker threads.
    jobject run(const std::string& directory);
    // The union of a host series (IMetaMatrixSeries), on the calling thread.
    jobject run(jobject series);
    // A new UnionResult with the union (returned or saved), its count and
    // the error text (left null when empty).
    jobject createResultObject(const std::string& errorMessage);

    JNIEnv* env;
    WorkQueueWrapper workQueue;
    UnionParametersWrapper parameters;
    std::string beginDate;
    std::string endDate;
    UnionCombineMethods combineMethods;
    bool propertiesAndSources = false;
    // Empty: the union is returned; else the file it is saved to.
    std::string unionSaveFilename;
    int numberOfThreads = 0;
    bool initialized = false;
    Alg algorithm;
};

// The bodies of the two union exports: the algorithm chosen by the
// parameters, the queue (may be null) attached, the tool run.
template <class Net>
jobject computeUnionDirectory(JNIEnv* env, UnionParametersWrapper& parameters, jstring directory, jobject workQueue);
template <class Net>
jobject computeUnion(JNIEnv* env, UnionParametersWrapper& parameters, jobject series, jobject workQueue);

extern template void setParameters(CUnionNetworkT<EngineNetwork>&, const UnionCombineMethods&);
extern template void setParameters(velk::semantic::SemanticNetworkUnion<EngineNetwork>&,
                                   const UnionCombineMethods&);
extern template class NetworkUnionAlg<EngineNetwork>;
extern template class SemanticNetworkUnionAlg<EngineNetwork>;
extern template class UnionToolThread<EngineNetwork, NetworkUnionAlg<EngineNetwork> >;
extern template class UnionToolThread<EngineNetwork, SemanticNetworkUnionAlg<EngineNetwork> >;
extern template class UnionTool<EngineNetwork, NetworkUnionAlg<EngineNetwork> >;
extern template class UnionTool<EngineNetwork, SemanticNetworkUnionAlg<EngineNetwork> >;

}  // namespace jni
