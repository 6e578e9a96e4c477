// The union tool: the two union algorithms, the directory union's workers
// and its polling calling thread, the series union, and the result object.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_union.h"
#include "velkJni/jnicommon.h"

namespace jni {

// ---------------------------------------------------------------- algorithms

template <class Net>
void NetworkUnionAlg<Net>::initialize(const UnionCombineMethods& methods)
{
    // The combine methods must be in place before the first network is merged; both
    // UnionToolThread::execute() and UnionTool::initialize() call this ahead of any
    // computeUnion().
    setParameters(unionNetwork, methods);
}

template <class Net>
int NetworkUnionAlg<Net>::getNumberOfNetworks() const
{
    return CUnionNetworkT<Net>::getUnionCount(unionNetwork);
}

template <class Net>
void NetworkUnionAlg<Net>::computeUnion(const Net& network)
{
    // The running union is both the object called and the second argument, so each call folds one
    // more network into what the earlier calls left.
    unionNetwork.compute(network, unionNetwork);
}

template <class Net>
void SemanticNetworkUnionAlg<Net>::initialize(const UnionCombineMethods& methods)
{
    setParameters(semanticUnion, methods);
}

template <class Net>
int SemanticNetworkUnionAlg<Net>::getNumberOfNetworks() const
{
    return CUnionNetworkT<Net>::getUnionCount(semanticUnion);
}

namespace {

// The view of a network takes its concepts and semantic graph only; what the
// network holds in the role of one of the view's frequency graphs (the
// concept x text or concept x author graph and the node set it reaches) is
// kept too, so that a union of such networks, a worker's union among them,
// keeps its texts and authors. A graph that does not fit the concepts and
// that node set leaves the view as it is.
template <class Net>
void keepFrequencyRole(const Net& network, const kvr::NodeSetID& role, const kvr::GraphID& graphId,
                       velk::semantic::SemanticNetwork<Net>& view)
{
    // The lookups pass false and answer end() for a missing node set or graph, so a network
    // without this role leaves quietly here and the view keeps what its constructor gave it.
    const auto concepts = network.getNodeSet(view.conceptNodesetId, false);
    const auto nodes = network.getNodeSet(role, false);
    const auto graph = network.getGraph(graphId, false);
    if (concepts == network.nodeSets.end() || nodes == network.nodeSets.end() ||
        graph == network.graphs.end())
        return;
    // The graph must run from the network's own concept set to the node set of this role. A graph
    // stored under the expected id but joining other node sets is not copied.
    if (graph->id.type.source.id != concepts->id.id || graph->id.type.target.id != nodes->id.id) return;
    // Rows stand for concepts and columns for the nodes of the role: with 3 concepts and 2 texts
    // only a 3 x 2 graph passes. Any other shape would pair cells with the wrong nodes once
    // copied.
    if (graph->rows() != static_cast<int>(concepts->nodeIds.size()) ||
        graph->cols() != static_cast<int>(nodes->nodeIds.size()))
        return;
    // The view must already hold both places, because the copy below overwrites existing entries
    // and adds none. Both are looked up before either is changed, so a view is never left with a
    // new node set and an old graph.
    const auto ownNodes = view.getNodeSet(role, false);
    const auto ownGraph = view.getGraph(graphId, false);
    if (ownNodes == view.nodeSets.end() || ownGraph == view.graphs.end()) return;
    *ownNodes = *nodes;
    // The assignment above also brought over the network's id, so the role's id is put back;
    // otherwise a later lookup by role could miss the node set. The graph's id is restored below
    // for the same reason.
    ownNodes->id = role;
    *ownGraph = *graph;
    ownGraph->id = graphId;
    // Comes after the copy, because the assignment replaced the whole node set that this call
    // works on.
    view.createUniqueFrequencyAttribute(*ownNodes);
}

}  // namespace

template <class Net>
void SemanticNetworkUnionAlg<Net>::computeUnion(const Net& network)
{
    // The network itself is const and stays untouched: the view is a separate object, completed
    // with the text and author roles before it is merged.
    velk::semantic::SemanticNetwork<Net> view(network);
    keepFrequencyRole(network, view.textNodesetId, view.frequencyGraphId, view);
    keepFrequencyRole(network, view.authorNodesetId, view.frequencyAuthorGraphId, view);
    semanticUnion.computeUnion(view);
    // The id is recorded only once the merge has returned, so a network whose union throws leaves
    // no id behind.
    semanticUnion.networkIds.push_back(network.id);
}

// ---------------------------------------------------------------- slicing

std::vector<std::pair<std::size_t, std::size_t> > sliceUnionFiles(std::size_t files, int threads)
{
    // Zero or a negative count would divide by zero below.
    std::size_t t = threads >= 1 ? static_cast<std::size_t>(threads)
                                 : std::max<std::size_t>(1, pellan_utils::threads::NProcessors());
    // Files are dealt out evenly and the first slices take one extra each until the remainder is
    // used up. With 10 files and 4 threads, per is 2 and rem is 2, which gives the (first, count)
    // pairs (0,3), (3,3), (6,2) and (8,2).
    const std::size_t per = files / t;
    std::size_t rem = files % t;
    std::vector<std::pair<std::size_t, std::size_t> > slices;
    std::size_t first = 0;
    // Stops when the files run out, not after t slices, so no slice is empty: 2 files on 4 threads
    // give per 0 and rem 2, hence just (0,1) and (1,1). No files give no slices.
    while (first < files) {
        std::size_t take = per;
        if (rem > 0) {
            ++take;
            --rem;
        }
        take = std::min(take, files - first);
        slices.emplace_back(first, take);
        first += take;
    }
    return slices;
}

// ---------------------------------------------------------------- workers

template <class Net, class Alg>
UnionToolThread<Net, Alg>::UnionToolThread(const IUnionTool<Net>& unionTool, FileIterator first, FileIterator last)
    : tool(unionTool), slice(first, last)
{
}

// The thread must have ended before this body does, because execute() works on the algorithm and
// slice members, which are destroyed right after it. Cancelling first keeps the wait down to the
// file in hand.
template <class Net, class Alg>
UnionToolThread<Net, Alg>::~UnionToolThread()
{
    cancel();
    join();
}

template <class Net, class Alg>
void UnionToolThread<Net, Alg>::execute()
{
    // Each worker merges into an algorithm of its own, so the workers need no lock between them;
    // the calling thread reads that algorithm only after the join.
    algorithm.initialize(tool.getUnionCombineMethods());
    unsigned finished = 0;
    for (FileIterator file = slice.first; file != slice.second; ++file) {
        // Cancellation and errors are looked at between files only. A file already being loaded is
        // finished first, and the first failing file ends the worker's slice.
        if (isCancelled() || isError()) break;
        // Reports the files done before this one, so a worker with 3 files sets 0, 1 and 2 but not
        // 3. The caller makes up for the difference after the join.
        setProgress(finished);
        const std::string path = file->fullpath();
        const std::string failure = "Could not union the file: " + path + "\n";
        try {
            Net network;
            network.load(path, kvr::DYNETML);
            // A network outside the dates is loaded and then dropped, since its date is known only
            // after loading. It still counts as a finished file.
            if (tool.satisfiesCriteria(network)) algorithm.computeUnion(network);
        } catch (const kvr_exception& e) {
            // Keeps the exception's context lines, which the plainer handlers below have no access
            // to. In each case the text stays in the worker until the calling thread collects it.
            std::string text = failure + e.what() + "\n";
            for (const std::string& line : e.context()) text += line + "\n";
            setError(text);
        } catch (const std::exception& e) {
            setError(failure + e.what());
        } catch (...) {
            setError(failure + UNKNOWN_ERROR_MESSAGE);
        }
        ++finished;
    }
}

// Splits the files among workers, polls them from the calling thread, joins them and then merges
// their unions into target one after another. Both callbacks run on the calling thread only, which
// matters because UnionTool's callbacks reach Java through a JNIEnv that is valid on one thread.
// The target must have been initialized by the caller.
template <class Net, class Alg>
std::string unionFilesOnThreads(const IUnionTool<Net>& tool, const UnionFiles& files, int threads, Alg& target,
                                const std::function<void(const std::string&, int)>& progress,
                                const std::function<bool()>& isCancelled, unsigned pollMilliseconds)
{
    using Worker = UnionToolThread<Net, Alg>;
    // Destroyed on every way out: cancels and joins what still runs.
    PUThreadGroup<Worker> group;
    for (const auto& slice : sliceUnionFiles(files.size(), threads)) {
        // Workers keep iterators into files, so the list must neither change nor go away until
        // they have been joined.
        const auto first = files.begin() + static_cast<std::ptrdiff_t>(slice.first);
        group.add(new Worker(tool, first, first + static_cast<std::ptrdiff_t>(slice.second)));
    }
    // With no files there is no worker. Returning here leaves target as it was, reports no
    // progress and keeps total below from being zero.
    if (group.size() == 0) return std::string();

    // Started only after the group is complete, so a failure while creating a worker comes before
    // any thread runs.
    for (Worker* worker : group) worker->run();
    const float total = static_cast<float>(files.size());
    for (;;) {
        // Tested before sleeping, so workers that are already done cost no extra wait.
        const bool allDone =
            std::all_of(group.begin(), group.end(), [](const Worker* worker) { return worker->isDone(); });
        if (allDone) break;
        pellan_utils::threads::Sleep(pollMilliseconds);
        unsigned sum = 0;
        for (const Worker* worker : group) sum += worker->getProgress();
        progress(std::to_string(sum) + " files processed...",
                 static_cast<int>(static_cast<float>(sum) / total * 100.0f));
        // Only asks the workers to stop. The loop goes on until all are done, and a repeated
        // cancel() on later rounds changes nothing that matters here.
        if (isCancelled())
            for (Worker* worker : group) worker->cancel();
    }
    // isDone() ended the loop, but the join is what guarantees that the threads are finished with
    // their algorithms before these are read below.
    for (Worker* worker : group) worker->join();
    // The last poll may have come before the last files finished.
    if (!isCancelled()) {
        unsigned sum = 0;
        for (const Worker* worker : group) sum += worker->getProgress();
        // The counts set in execute() lag by one file per worker. For 10 files in slices of 3, 3,
        // 2 and 2 they add up to 2+2+1+1 = 6 though everything is merged, so without errors the
        // full number is reported instead. After an error the plain sum stands, because files were
        // left out.
        if (std::none_of(group.begin(), group.end(), [](const Worker* worker) { return worker->isError(); }))
            sum = static_cast<unsigned>(files.size());
        progress(std::to_string(sum) + " files processed...", static_cast<int>(static_cast<float>(sum) / total * 100.0f));
    }

    std::string errorMessage;
    for (const Worker* worker : group) {
        // A failed worker's union is dropped as a whole, including the files it merged before the
        // failure. The other workers' unions are still used, and only the first failed worker in
        // slice order has its message returned.
        if (worker->isError()) {
            if (errorMessage.empty()) errorMessage = worker->getErrorMessage();
            continue;
        }
        // A worker that merged nothing (every file outside the dates, or
        // cancelled before its first file) would still count as one network.
        if (worker->algorithm.getNumberOfNetworks() > 0) target.computeUnion(worker->algorithm.getUnionNetwork());
    }
    return errorMessage;
}

// ---------------------------------------------------------------- the tool

template <class Net, class Alg>
void UnionTool<Net, Alg>::ResultFactory::initializeFields()
{
    // Names and signatures must match the Java result class exactly; createField() throws for one
    // that does not.
    createField("metaMatrix", "Lulv/brenn/pellan/metamatrix/MetaMatrix;");
    createField("count", "I");
    createField("errorMessage", "Ljava/lang/String;");
}

template <class Net, class Alg>
void UnionTool<Net, Alg>::ResultFactory::setMetaMatrix(jobject metaMatrix)
{
    // The object is null until attach() has been called, so a setter used too early ends in an
    // exception instead of a JNI call on null.
    checkNotNull(object, "", "");
    env->SetObjectField(object, getField("metaMatrix"), metaMatrix);
}

template <class Net, class Alg>
void UnionTool<Net, Alg>::ResultFactory::setCount(int count)
{
    checkNotNull(object, "", "");
    env->SetIntField(object, getField("count"), static_cast<jint>(count));
}

template <class Net, class Alg>
void UnionTool<Net, Alg>::ResultFactory::setErrorMessage(const std::string& message)
{
    checkNotNull(object, "", "");
    // Looked up before the string is made, so an unknown field throws while there is no local
    // reference to release.
    const jfieldID field = getField("errorMessage");
    jstring text = newJString(env, message);
    env->SetObjectField(object, field, text);
    env->DeleteLocalRef(text);
}

template <class Net, class Alg>
UnionTool<Net, Alg>::UnionTool(JNIEnv* environment) : env(environment), workQueue(environment), parameters(environment)
{
}

template <class Net, class Alg>
void UnionTool<Net, Alg>::initialize()
{
    // The caller must assign parameters before run(). Everything the union needs is then copied
    // from Java into plain members, which workers can read without a JNIEnv.
    if (parameters.object == nullptr) throw kvr_exception("Parameters have not been set.");
    beginDate = parameters.getCriteriaDateBegin();
    endDate = parameters.getCriteriaDateEnd();
    combineMethods.initialize(parameters);
    propertiesAndSources = parameters.isPropertiesAndSources();
    // Read here too, so that no parameter is read once workers run.
    unionSaveFilename = parameters.getUnionSaveFilename();
    numberOfThreads = parameters.numberOfThreads();
    algorithm.initialize(combineMethods);
    // Set last, so it is true only when every parameter was read. createResultObject() relies on
    // it to decide whether unionSaveFilename can be used.
    initialized = true;
}

// Dates are compared as text, so the order is right only when both sides are written alike with
// padded parts: "2010-09-01" sorts before "2010-10-01", but "2010-9-1" does not sort before
// "2010-10-1". The bound itself is included and an empty bound lets everything through. A network
// with an empty date fails any begin date that is set.
template <class Net, class Alg>
bool UnionTool<Net, Alg>::isBeginDateRange(const std::string& date) const
{
    return beginDate.empty() || std::strcmp(date.c_str(), beginDate.c_str()) >= 0;
}

// The mirror of the begin test, again including the bound. An empty network date sorts before any
// text and so passes here, and a date that continues past the bound, such as "2010-10-01 08:00"
// against "2010-10-01", is already outside.
template <class Net, class Alg>
bool UnionTool<Net, Alg>::isEndDateRange(const std::string& date) const
{
    return endDate.empty() || std::strcmp(date.c_str(), endDate.c_str()) <= 0;
}

template <class Net, class Alg>
bool UnionTool<Net, Alg>::satisfiesCriteria(const Net& network) const
{
    // Called by several workers at once. It reads only the two bounds, which initialize() filled
    // before any worker started.
    return isBeginDateRange(network.date) && isEndDateRange(network.date);
}

template <class Net, class Alg>
jobject UnionTool<Net, Alg>::run(const std::string& directory)
{
    // Not inside a try block, so parameters that cannot be read throw to the caller here, whereas
    // the series union reports them in its result.
    initialize();
    // A missing folder (or an empty name, which the listing would read as the
    // root) is a failure, not an empty union: nothing is answered or saved.
    std::error_code ec;
    // The overload with an error code answers false instead of throwing, so a path that cannot be
    // examined is treated like a missing one. The result then carries the message alone.
    if (directory.empty() || !std::filesystem::is_directory(directory, ec)) {
        ResultFactory factory(env);
        jobject result = factory.createObject();
        factory.attach(result);
        factory.setErrorMessage("The directory to union does not exist: \"" + directory + "\"");
        return result;
    }
    // The listing takes the text up to the last "/" as the directory.
    const std::string folder = directory.back() == '/' ? directory : directory + "/";
    UnionFiles files;
    velk::utils::Directory().getFiles(folder, "*.xml", files);
    // The tool is passed as the shared read-only source of dates and combine methods, and its own
    // algorithm is the target that receives the workers' unions.
    const std::string errorMessage = unionFilesOnThreads<Net, Alg>(
        *this, files, numberOfThreads, algorithm,
        [this](const std::string& text, int value) { workQueue.setProgress(text, value); },
        [this]() { return workQueue.isCancelled(); });
    return createResultObject(errorMessage);
}

// Merges the networks of a Java series one at a time on the calling thread. A failure ends the
// loop but not the call: what was merged so far goes into the result together with the error text.
template <class Net, class Alg>
jobject UnionTool<Net, Alg>::run(jobject series)
{
    std::ostringstream errors;
    try {
        initialize();
        MetaMatrixSeriesWrapper seriesWrapper(env);
        seriesWrapper.attach(series);
        const int n = seriesWrapper.size();
        MetaMatrixMarshaller<Net> reader(env);
        if (!propertiesAndSources) {
            reader.readSources = false;
            reader.readProperties = false;
        }
        // The subsets are read once, ahead of the loop, and applied to every network of the
        // series.
        const CSubsetNodes nodes = parameters.getSubsetNodes();
        const CSubsetGraphs graphs = parameters.getSubsetGraphs();
        IteratorWrapper iterator = seriesWrapper.iterator();
        float count = 0.0f;
        // Cancelling takes effect between elements, and the networks merged up to then still make
        // up the result.
        while (iterator.hasNext() && !workQueue.isCancelled()) {
            jobject element = iterator.next();
            try {
                reader.setMetaMatrixElement(element);
                const std::string id = reader.stringMethod("getMetaMatrixId");
                count = count + 1.0f;
                // Every element counts, also one outside the dates: the third of 4 gives 75. A
                // series that reports size 0 but still yields elements shows 100 instead of
                // dividing by zero.
                const float share = n > 0 ? count / static_cast<float>(n) * 100.0f : 100.0f;
                workQueue.setProgress(id + "...", static_cast<int>(share));
                // The date is fetched by itself before marshalling, so a network outside the range
                // is never copied out of Java.
                const std::string date = reader.stringMethod("getMetaMatrixDate");
                if (isBeginDateRange(date) && isEndDateRange(date)) {
                    Net network;
                    reader.marshall(nodes, graphs, network);
                    algorithm.computeUnion(network);
                }
            } catch (...) {
                // The reference is released on the failing path too. DeleteLocalRef is one of the
                // few JNI calls allowed while a Java exception is pending.
                if (element != nullptr) env->DeleteLocalRef(element);
                throw;
            }
            // A long series must not pile up local references.
            if (element != nullptr) env->DeleteLocalRef(element);
        }
    } catch (const kvr_exception& e) {
        e.dumpStack(errors);
    } catch (const std::bad_alloc&) {
        // Must stand before the std::exception handler, which would otherwise catch bad_alloc as
        // well and report its bare text.
        errors << OUT_OF_MEMORY_MESSAGE << "\n";
    } catch (const std::exception& e) {
        errors << e.what() << "\n";
    }
    // Nothing is left pending by a failure the wrappers turned into an
    // exception; the result is built with a clean environment.
    env->ExceptionClear();
    return createResultObject(errors.str());
}

template <class Net, class Alg>
jobject UnionTool<Net, Alg>::createResultObject(const std::string& errorMessage)
{
    // Creating and attaching the result happens outside the try block: without an object there is
    // nowhere to put a message, so such a failure goes to the caller.
    ResultFactory factory(env);
    jobject result = factory.createObject();
    factory.attach(result);
    try {
        // The inner block turns other standard exceptions into a kvr_exception, so that the outer
        // handler can add its line and dump the stack in one place for all of them.
        try {
            // A series union whose parameters failed to read asks again here.
            const std::string saveName = initialized ? unionSaveFilename : parameters.getUnionSaveFilename();
            // Without a file name the union goes back as a Java object. With one it is written to
            // that file and the metaMatrix field is left alone.
            if (saveName.empty()) {
                NetworkMarshaller<Net> writer(env);
                jobject metaMatrix = writer.marshall(algorithm.getUnionNetwork(), std::string());
                factory.setMetaMatrix(metaMatrix);
                // The result's field now keeps the Java object alive, so the local reference is no
                // longer needed.
                if (metaMatrix != nullptr) env->DeleteLocalRef(metaMatrix);
            } else {
                algorithm.getUnionNetwork().save(saveName, kvr::DYNETML);
            }
            // Set only after the union was handed over or saved, so a failure there leaves the
            // count untouched.
            factory.setCount(algorithm.getNumberOfNetworks());
            if (!errorMessage.empty()) factory.setErrorMessage(errorMessage);
        } catch (const std::bad_alloc&) {
            throw kvr_exception(OUT_OF_MEMORY_MESSAGE);
        } catch (const kvr_exception&) {
            throw;
        } catch (const std::exception& e) {
            throw kvr_exception(e.what());
        }
    } catch (kvr_exception& e) {
        // A pending Java exception has to be cleared first, because setErrorMessage() below makes
        // JNI calls that are not allowed while one is pending.
        env->ExceptionClear();
        e += "Could not create a meta-network from the union results.";
        std::ostringstream stack;
        e.dumpStack(stack);
        factory.setErrorMessage(stack.str());
    }
    return result;
}

// ---------------------------------------------------------------- entry points

namespace {

template <class Net, class Alg>
jobject runUnionToolOnDirectory(JNIEnv* env, UnionParametersWrapper& parameters, const std::string& directory,
                                jobject workQueue)
{
    // The tool lives for this one call, so no union state carries over into the next.
    UnionTool<Net, Alg> tool(env);
    // attach() throws on null, so a caller without a work queue simply leaves it unattached.
    if (workQueue != nullptr) tool.workQueue.attach(workQueue);
    // Has to come before run(), whose initialize() refuses parameters without a Java object.
    tool.parameters = parameters;
    return tool.run(directory);
}

template <class Net, class Alg>
jobject runUnionToolOnSeries(JNIEnv* env, UnionParametersWrapper& parameters, jobject series, jobject workQueue)
{
    UnionTool<Net, Alg> tool(env);
    if (workQueue != nullptr) tool.workQueue.attach(workQueue);
    tool.parameters = parameters;
    return tool.run(series);
}

}  // namespace

template <class Net>
jobject computeUnionDirectory(JNIEnv* env, UnionParametersWrapper& parameters, jstring directory, jobject workQueue)
{
    // A null directory string throws in getString() before any tool is built.
    const std::string folder = getString(env, directory);
    // The algorithm is a template argument, so this choice at run time picks between two complete
    // instances of the tool.
    if (parameters.isSemanticNetworks())
        return runUnionToolOnDirectory<Net, SemanticNetworkUnionAlg<Net> >(env, parameters, folder, workQueue);
    return runUnionToolOnDirectory<Net, NetworkUnionAlg<Net> >(env, parameters, folder, workQueue);
}

template <class Net>
jobject computeUnion(JNIEnv* env, UnionParametersWrapper& parameters, jobject series, jobject workQueue)
{
    if (parameters.isSemanticNetworks())
        return runUnionToolOnSeries<Net, SemanticNetworkUnionAlg<Net> >(env, parameters, series, workQueue);
    return runUnionToolOnSeries<Net, NetworkUnionAlg<Net> >(env, parameters, series, workQueue);
}

// ---------------------------------------------------------------- instances

template class NetworkUnionAlg<EngineNetwork>;
// The template bodies are in this source file, so other sources can link only to the instances
// named here. Another network type needs the same set of lines.
template class SemanticNetworkUnionAlg<EngineNetwork>;
template class UnionToolThread<EngineNetwork, NetworkUnionAlg<EngineNetwork> >;
template class UnionToolThread<EngineNetwork, SemanticNetworkUnionAlg<EngineNetwork> >;
template std::string unionFilesOnThreads(const IUnionTool<EngineNetwork>&, const UnionFiles&, int,
                                         NetworkUnionAlg<EngineNetwork>&,
                                         const std::function<void(const std::string&, int)>&,
                                         const std::function<bool()>&, unsigned);
template std::string unionFilesOnThreads(const IUnionTool<EngineNetwork>&, const UnionFiles&, int,
                                         SemanticNetworkUnionAlg<EngineNetwork>&,
                                         const std::function<void(const std::string&, int)>&,
                                         const std::function<bool()>&, unsigned);
template class UnionTool<EngineNetwork, NetworkUnionAlg<EngineNetwork> >;
template class UnionTool<EngineNetwork, SemanticNetworkUnionAlg<EngineNetwork> >;
template jobject computeUnionDirectory<EngineNetwork>(JNIEnv*, UnionParametersWrapper&, jstring, jobject);
template jobject computeUnion<EngineNetwork>(JNIEnv*, UnionParametersWrapper&, jobject, jobject);

}  // namespace jni
