/*
 * Walks the meta-matrices of a script, building a network for each and running its transforms as
 * it is handed out. init loads the first network; getNext hands out what is loaded and then moves
 * on to the next meta-matrix; load runs the same walk with keepAll set, so the networks stay.
 * While a ReportShare exists, these calls act on a separate loader in reportWalk, and the networks
 * held here stay untouched. When current equals netCaches.size(), nothing loaded is waiting.
 */
#include "velk/script/velk_script_loader.h"

#include <limits>

#include "kelvra/kvr_exception.h"
#include "kelvra/out_of_memory.h"
#include "kelvra/netops/treat_as.h"
#include "velk/measures/measure_script.h"

namespace {

// Before init nothing is being loaded: getNext answers null.
constexpr std::size_t kNoMetaMatrix = std::numeric_limits<std::size_t>::max();

}  // namespace

// The loader keeps the address of the catalogue, and below also that of the script, so both must
// outlive it.
CVelkScriptLoader::CVelkScriptLoader(const CMeasureScript& catalogue_)
    : catalogue(&catalogue_), currentMetaMatrix(kNoMetaMatrix), netCaches(catalogue_)
{
}

CVelkScriptLoader::CVelkScriptLoader(const CMeasureScript& catalogue_, const CVelkScript& script_)
    : script(&script_), catalogue(&catalogue_), currentMetaMatrix(kNoMetaMatrix), netCaches(catalogue_)
{
}

// The networks are copied but the position is not: currentMetaMatrix starts at kNoMetaMatrix and
// current past the last copy, so getNext answers null until a new walk is begun.
CVelkScriptLoader::CVelkScriptLoader(CVelkScriptLoader& other)
    : script(other.script), catalogue(other.catalogue), currentMetaMatrix(kNoMetaMatrix),
      netCaches(*other.catalogue)
{
    for (const CMutableNetCache& cache : other.netCaches) netCaches.push_back(cache);
    current = netCaches.size();
}

CVelkScriptLoader::~CVelkScriptLoader()
{
    // With shares above 0 clear would stop at the report walk, and with keepAll set it would keep
    // the networks, so both are reset first.
    shares = 0;
    keepAll = false;
    clear();
}

CVelkScriptLoader::ReportShare::ReportShare(CVelkScriptLoader* loader_) : loader(loader_)
{
    if (loader != nullptr) ++loader->shares;
}

CVelkScriptLoader::ReportShare::~ReportShare()
{
    if (loader == nullptr) return;
    // The last share to go drops the walk, and with it the networks the walk handed out.
    if (--loader->shares == 0) loader->reportWalk.reset();
}

CVelkScriptLoader& CVelkScriptLoader::startReportWalk()
{
    reportWalk = createReportWalk();
    return *reportWalk;
}

std::unique_ptr<CVelkScriptLoader> CVelkScriptLoader::createReportWalk() const
{
    // What a clone is once its walk starts (its copied networks discarded).
    auto walk = std::make_unique<CVelkScriptLoader>(*catalogue);
    walk->script = script;
    return walk;
}

CVelkScriptLoader* CVelkScriptLoader::clone()
{
    return new CVelkScriptLoader(*this);
}

const CVelkScript* CVelkScriptLoader::getVelkScript() const
{
    return &kvr::dereference("VelkScript", script);
}

int CVelkScriptLoader::getNetworkCount() const
{
    return static_cast<int>(getVelkScript()->getMetaMatrices().size());
}

void CVelkScriptLoader::clear()
{
    if (shares > 0) {
        if (reportWalk) reportWalk->clear();
        return;
    }
    if (!keepAll) {
        while (!netCaches.empty()) netCaches.erase(netCaches.end() - 1);
    }
    current = netCaches.size();
}

void CVelkScriptLoader::loadCurrentMetaMatrix()
{
    const CVelkScript::MetaMatrix& metaMatrix = getVelkScript()->getMetaMatrices().at(currentMetaMatrix);
    kvr::setOutOfMemoryStep("Loading the network: " + metaMatrix.netScript.id);
    CMutableNetCache& cache = *netCaches.end_insert();
    try {
        cache.net().loadOptions = loadOptions;
        cache.net().create(metaMatrix.netScript);
    } catch (...) {
        // Only whole networks are handed out or kept.
        netCaches.erase(netCaches.end() - 1);
        throw;
    }
}

// The network returned here has not been transformed yet; getNext does that. A script without
// meta-matrices gives null.
CNetCache* CVelkScriptLoader::init()
{
    if (shares > 0) return startReportWalk().init();
    const CVelkScript& velkScript = *getVelkScript();
    clear();
    currentMetaMatrix = 0;
    if (currentMetaMatrix < velkScript.getMetaMatrices().size()) {
        try {
            loadCurrentMetaMatrix();
        } catch (kvr_exception& e) {
            e += "Could not load the network with id: " + velkScript.getMetaMatrices()[currentMetaMatrix].netScript.id;
            throw;
        }
        current = netCaches.size() - 1;
    }
    return current < netCaches.size() ? &netCaches[current] : nullptr;
}

CNetCache* CVelkScriptLoader::getFirst()
{
    if (shares > 0) return startReportWalk().getFirst();
    keepAll = false;
    init();
    // init left current on the network it loaded, so this returns that same network, now
    // transformed.
    return getNext();
}

CNetCache* CVelkScriptLoader::getNext()
{
    // A walk the reports never started has nothing to hand out.
    if (shares > 0) return reportWalk ? reportWalk->getNext() : nullptr;
    const CVelkScript::MetaMatrices& metaMatrices = getVelkScript()->getMetaMatrices();
    for (;;) {
        if (currentMetaMatrix >= metaMatrices.size()) return nullptr;
        if (current >= netCaches.size()) {
            // With two meta-matrices and keepAll false, the second getNext finds current 1 and
            // size 1, erases the first network, loads the second at index 0 and returns it, so the
            // pointer from the previous call is no longer valid. With keepAll true the second
            // network goes to index 1. A third call runs past the end and returns null.
            clear();
            ++currentMetaMatrix;
            if (currentMetaMatrix >= metaMatrices.size()) continue;
            try {
                loadCurrentMetaMatrix();
            } catch (kvr_exception& e) {
                e += "Could not parse the meta-matrix: " + metaMatrices[currentMetaMatrix].netScript.id;
                throw;
            }
            current = netCaches.size() - 1;
        }
        CMutableNetCache& cache = netCaches[current++];
        transform(currentMetaMatrix, cache.net());
        return &cache;
    }
}

void CVelkScriptLoader::load()
{
    if (shares > 0) {
        startReportWalk().load();
        return;
    }
    // A repeated load (or one on a clone) starts from nothing, so that the
    // result holds each meta-matrix's network once.
    keepAll = false;
    clear();
    keepAll = true;
    init();
    while (getNext() != nullptr) {
    }
}

// The order matters, as each step sees the result of the one before: per graph, TreatAs and then
// its own transform; after that the meta-matrix transform, and last the script-wide input
// transform.
void CVelkScriptLoader::transform(std::size_t metaMatrix, Network& network) const
{
    using Graph = CVelkScript::Graph;
    const CVelkScript& velkScript = *getVelkScript();
    const CVelkScript::MetaMatrix::TransformScript& transforms =
        velkScript.getMetaMatrices().at(metaMatrix).transformScript;
    for (Graph& graph : network.graphs) {
        kvr::transform::TreatAs<Graph>::compute(graph);
        const auto entry = transforms.graphTransforms.find(graph.id);
        if (entry != transforms.graphTransforms.end()) entry->second.compute(network, graph);
    }
    transforms.metaMatrixTransform.compute(network);
    velkScript.getInputTransform().compute(network);
}
