// K-means on 10^5 rows x 20 columns (sparse float and dense double
// instances, k = 10, fixed seed rows, Lloyd passes), CONCOR on 1,000 nodes
// (the two cross-products of a correlation serially and on two threads, and
// a whole run), and the 10 leading eigenpairs of the normalised Gaussian
// affinity of a 10^4-node nearest-neighbour graph. The scikit-learn and
// SciPy cases time sklearn.cluster.KMeans (same seed rows, n_init=1,
// algorithm="lloyd") and scipy.sparse.linalg.eigsh on the same data,
// measured inside Python around the call only.
//
// Run: bench_kmeans (each case is one iteration).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "kelvra/clustering/concor.h"
#include "kelvra/clustering/distance_graph.h"
#include "kelvra/clustering/kmeans.h"
#include "kelvra/clustering/spectral.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using DD = CDenseGraphT<double, double>;

// The scikit-learn script below repeats these as literals, reshape(100000, 20) and n_clusters=10.
// Change them together, or the peer fails to reshape the file or solves another problem.
constexpr int kRows = 100000, kCols = 20, kK = 10;

// The same points in three forms: values is written out as raw doubles for the Python peer, while
// sparse and dense feed the two C++ instances. sparse holds floats, so its points are rounded
// copies of the others. seeds holds row numbers.
struct Blobs {
    std::vector<double> values;  // row-major
    std::vector<int> seeds;
    SF sparse;
    DD dense;
};

// Ten Gaussian blobs of positive points; seed rows one per blob.
Blobs& blobs()
{
    static Blobs b;
    // values doubles as the built flag. It is empty only before the data is generated, so later
    // calls return the same points and seeds is filled once.
    if (!b.values.empty()) return b;
    std::mt19937_64 rng(42);
    std::normal_distribution<double> noise(0, 1.0);
    std::uniform_real_distribution<double> centre(5, 25);
    std::vector<std::vector<double> > centres(kK, std::vector<double>(kCols));
    for (auto& c : centres)
        for (auto& v : c) v = centre(rng);
    b.values.resize(static_cast<std::size_t>(kRows) * kCols);
    b.sparse = SF(kRows, kCols);
    b.dense = DD(kRows, kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            // Row r belongs to blob r % kK, so row 27 scatters around centre 7. With centres from
            // 5 to 25 and a deviation of 1, a negative value is rare, and fabs folds it back.
            const double v = std::fabs(
                centres[static_cast<std::size_t>(r % kK)][static_cast<std::size_t>(c)] + noise(rng));
            b.values[static_cast<std::size_t>(r) * kCols + static_cast<std::size_t>(c)] = v;
            // Columns are appended in ascending order and none is left out, so a sparse row has an
            // entry for all 20 columns and this case gains nothing from skipped zeros.
            b.sparse.edges.row(r).append(c, static_cast<float>(v));
            b.dense(r, c) = v;
        }
    // The seeds are 0, 7919, 15838 and so on up to 71271. Their last digits run 0, 9, 8 down to 1,
    // so their remainders by kK all differ and each seed falls in another blob. A step sharing a
    // factor with kK would put several seeds in one blob.
    for (int i = 0; i < kK; ++i) b.seeds.push_back(i * 7919 % kRows);
    return b;
}

// run makes the compute call, which differs between the instances: the sparse one also passes a
// node set. Callers evaluate blobs() for the matrix argument, so the data is generated before the
// timed loop starts.
template <class M, class Init>
void kmeans(benchmark::State& state, const M& matrix, Init&& run)
{
    for (auto _ : state) {
        // A new object for each pass starts from the seed rows, not from the partition of the pass
        // before.
        CClusterKMeansT<M> km;
        km.k = kK;
        km.initializeType = 2;
        km.initialNodes = blobs().seeds;
        km.normalize = false;
        run(km, matrix);
        benchmark::DoNotOptimize(km.partition.groupOf.data());
    }
}

void kmeansSparse(benchmark::State& state)
{
    const CNodeSet nodes(kvr::NodeSetID(kvr::NodeSetType("agent")), kRows);
    kmeans(state, blobs().sparse, [&](CClusterKMeansT<SF>& km, const SF& m) { km.compute(m, nodes); });
}

void kmeansDense(benchmark::State& state)
{
    kmeans(state, blobs().dense, [](CClusterKMeansT<DD>& km, const DD& m) { km.compute(m); });
}

// The clock starts after the imports and the file read, so neither counts. The first argument is
// the file of raw doubles, the second the seed rows separated by commas.
constexpr const char* kSklearnScript = R"PY(
import sys, time
import numpy as np
from sklearn.cluster import KMeans
X = np.fromfile(sys.argv[1], dtype=np.float64).reshape(100000, 20)
seeds = [int(s) for s in sys.argv[2].split(',')]
start = time.perf_counter()
KMeans(n_clusters=10, init=X[seeds], n_init=1, algorithm='lloyd', max_iter=100).fit(X)
print(time.perf_counter() - start)
)PY";

// Runs `script` with the arguments; its standard output is the seconds the
// timed call took.
void timedPython(benchmark::State& state, const char* prefix, const char* script, const std::string& args)
{
    const std::string path = bench::tempFile(prefix, ".py");
    // The temporary stream closes the file at the end of this statement, so the whole script is on
    // disk before the shell starts Python.
    std::ofstream(path) << script;
    const std::string out = bench::tempFile(prefix, ".out");
    for (auto _ : state) {
        if (std::system(("/usr/bin/python3 " + path + " " + args + " > " + out).c_str()) != 0) {
            state.SkipWithError("python3 failed");
            break;
        }
        double seconds = 0;
        std::ifstream(out) >> seconds;
        // Reports the seconds Python printed instead of the time system() took, which includes
        // starting the interpreter. This needs the case to be registered with UseManualTime.
        state.SetIterationTime(seconds);
    }
    std::remove(path.c_str());
    std::remove(out.c_str());
}

void sklearn(benchmark::State& state)
{
    const std::string data = bench::tempFile("bench_kmeans", ".bin");
    // Row-major doubles in the machine's own byte order, the layout np.fromfile and reshape
    // expect.
    std::ofstream(data, std::ios::binary)
        .write(reinterpret_cast<const char*>(blobs().values.data()),
               static_cast<std::streamsize>(blobs().values.size() * sizeof(double)));
    std::string seeds;
    // Gives 0,7919,15838 and so on without spaces, so the shell passes the list as one argument.
    for (int s : blobs().seeds) seeds += (seeds.empty() ? "" : ",") + std::to_string(s);
    timedPython(state, "bench_kmeans", kSklearnScript, data + " " + seeds);
    std::remove(data.c_str());
}

// A random directed graph of 1,000 nodes, about 10 links per node.
SF& concorGraph()
{
    static SF g;
    if (g.rows() > 0) return g;
    g = SF(1000, 1000);
    g.matrixProperties.diagonal = false;
    std::mt19937 rng(3);
    // i != j is tested first, so the diagonal draws no random number. Each of the other 999 cells
    // in a row is set with a chance of 1 in 100, which gives the 10 or so links.
    for (int i = 0; i < 1000; ++i)
        for (int j = 0; j < 1000; ++j)
            if (i != j && rng() % 100 == 0) g.setEdge(i, j, 1.f);
    return g;
}

// The row and column cross-products of one 1,000-node correlation, in the
// calling thread (threads = 1) or on two worker threads (threads = 2).
void concorProducts(benchmark::State& state)
{
    using Concor = CClusterConcorT<SF>;
    DenseMatrixT<float> in(1000, 1000);
    std::mt19937 rng(4);
    for (int c = 0; c < 1000; ++c)
        for (int r = 0; r < 1000; ++r) in(r, c) = static_cast<float>(rng() % 100) / 100.f;
    for (auto _ : state) {
        DenseMatrixT<float> rows, cols;
        if (state.range(0) == 1) {
            // The first argument selects the product, 1 for rows and 0 for cols. Both read the
            // same input and write to a matrix of their own, so the threaded branch can run them
            // at the same time without a lock.
            Concor::ConcorThread(1, &in, &in, &rows).execute();
            Concor::ConcorThread(0, &in, &in, &cols).execute();
        } else {
            PUThreadGroup<Concor::ConcorThread> group;
            group.add(new Concor::ConcorThread(1, &in, &in, &rows));
            group.add(new Concor::ConcorThread(0, &in, &in, &cols));
            // Every thread is started before the first join. Joining inside this loop would run
            // the products one after the other.
            for (auto* t : group) t->run();
            for (auto* t : group) t->join();
        }
        benchmark::DoNotOptimize(rows.edges.data());
    }
}

void concorRun(benchmark::State& state)
{
    for (auto _ : state) {
        CClusterConcorT<SF> concor;
        concor.compute(concorGraph());
        state.counters["joins"] = static_cast<double>(concor.hierarchicalClusters.joins.size());
    }
}

// D^-1/2 K D^-1/2 of the Gaussian kernel (sigma 1) of the 10-nearest-
// neighbour graph of 10^4 random points in 5 dimensions.
SD& normalisedAffinity()
{
    static SD l;
    if (l.rows() > 0) return l;
    const int n = 10000;
    SF points(n, 5);
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> coordinate(0.f, 10.f);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 5; ++c) points.edges.row(r).append(c, coordinate(rng));
    SD distances;
    kvr::graphalgs::kmeans::createNearestNeighborsDistanceGraph(
        kvr::graphalgs::kmeans::EuclideanDistanceFunctor<SF>(points), 10, distances);
    kvr::graphalgs::kmeans::createGaussianKernalFromDistanceGraph(distances, 1.0, l);
    std::vector<double> d(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        for (auto it = l.edgesBegin(i); it != l.edgesEnd(i); ++it)
            d[static_cast<std::size_t>(i)] += it.value();
    // A second pass, because an entry needs the finished sums of both its row and its neighbour's
    // row, taken before anything is scaled. An entry of 0.6 with sums 4 and 9 becomes 0.6 / 6 =
    // 0.1.
    for (int i = 0; i < n; ++i)
        for (auto it = l.edgesBegin(i); it != l.edgesEnd(i); ++it)
            it.value() /= std::sqrt(d[static_cast<std::size_t>(i)] * d[static_cast<std::size_t>(it.alter())]);
    return l;
}

void eigs(benchmark::State& state)
{
    // Fetched ahead of the loop, so building the affinity stays out of the timing.
    SD& l = normalisedAffinity();
    for (auto _ : state) {
        CClusterSpectralT<SD> spectral;
        Eigen::VectorXd values;
        Eigen::MatrixXd vectors;
        if (!spectral.eigs(l, 10, values, vectors)) state.SkipWithError("eigs failed");
        benchmark::DoNotOptimize(values.data());
    }
}

// The shape repeats n from normalisedAffinity, and the 10 eigenpairs match the count passed to
// eigs; keep them in step. Loading the text and building the matrix happen before the clock
// starts.
constexpr const char* kEigshScript = R"PY(
import sys, time
import numpy as np
from scipy.sparse import coo_matrix
from scipy.sparse.linalg import eigsh
t = np.loadtxt(sys.argv[1])
L = coo_matrix((t[:, 2], (t[:, 0].astype(int), t[:, 1].astype(int))), shape=(10000, 10000)).tocsr()
start = time.perf_counter()
eigsh(L, 10, which='LM', ncv=20, tol=1e-10, maxiter=1000 * 10000)
print(time.perf_counter() - start)
)PY";

void eigsh(benchmark::State& state)
{
    SD& l = normalisedAffinity();
    const std::string entries = bench::tempFile("bench_eigsh", ".txt");
    {
        // The enclosing block ends the stream's life, which flushes and closes the file before
        // Python opens it.
        std::ofstream out(entries);
        // 17 significant digits bring a double back unchanged from text, so both solvers get the
        // same matrix.
        out << std::setprecision(17);
        for (int i = 0; i < l.rows(); ++i)
            for (auto it = l.edgesBegin(i); it != l.edgesEnd(i); ++it)
                out << i << ' ' << it.alter() << ' ' << it.value() << '\n';
    }
    timedPython(state, "bench_eigsh", kEigshScript, entries);
    std::remove(entries.c_str());
}

}  // namespace

BENCHMARK(kmeansSparse)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(kmeansDense)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(sklearn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Arg sets what state.range(0) returns: 1 is the serial case, 2 the threaded one.
BENCHMARK(concorProducts)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(concorRun)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(eigs)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(eigsh)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
