// velk's DyNetML writer on networks read from files: each file named on the
// command line is loaded, then written once to a temporary file beside
// /tmp, and the writing alone is timed. Used to set a written network of the
// text program next to velk's writer on the same links.
// Prints, per file: the write seconds, the bytes written and the file name;
// then the total seconds.
//
// usage: bench_dynetml_rewrite FILE.xml [FILE.xml ...]

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "kelvra/dynetml/dynetml_sax_reader.h"
#include "kelvra/dynetml/dynetml_writer.h"
#include "kelvra/model/network.h"

namespace {

using RewriteNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

long long rewriteFileSize(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_dynetml_rewrite FILE.xml [FILE.xml ...]\n";
        return 2;
    }
    const std::string target = "/tmp/velk_bench_rewrite_" + std::to_string(::getpid()) + ".xml";
    double total = 0.0;
    for (int i = 1; i < argc; ++i) {
        RewriteNet net;
        CDynetmlSaxReaderT<RewriteNet> reader;
        reader.initialize(net.loadOptions, net);
        reader.parse(argv[i]);
        const auto start = std::chrono::steady_clock::now();
        CDynetmlWriterT<RewriteNet>().write(net, target);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += seconds;
        std::cout << seconds << " " << rewriteFileSize(target) << " " << argv[i] << "\n";
        std::remove(target.c_str());
    }
    std::cout << "total " << total << "\n";
    return 0;
}
