#pragma once
// Helpers shared by the benchmarks: the process's peak resident memory, and
// for those that compare a measure of ours with python3-igraph, temporary
// files for the script, the edge list and the output, and the timed Python
// run that reports the largest relative difference between igraph's values
// and ours.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// VmHWM of this process, in megabytes (-1 where /proc does not tell).
inline double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// A new empty file /tmp/<prefix>_XXXXXX<suffix>; its path.
inline std::string tempFile(const char* prefix, const char* suffix)
{
    std::string path = "/tmp/" + std::string(prefix) + "_XXXXXX" + std::string(suffix);
    const int fd = mkstemps(path.data(), static_cast<int>(std::string(suffix).size()));
    if (fd >= 0) close(fd);
    return path;
}

// The files of one igraph case: the script (written at construction), the
// edge list (for the caller to write) and the output; all removed at the end.
struct IgraphFiles {
    const std::string script;
    const std::string edges;
    const std::string output;

    IgraphFiles(const char* prefix, const char* scriptText)
        : script(tempFile(prefix, ".py")), edges(tempFile(prefix, ".txt")), output(tempFile(prefix, ".out"))
    {
        std::ofstream(script) << scriptText;
    }
    ~IgraphFiles()
    {
        std::remove(script.c_str());
        std::remove(edges.c_str());
        std::remove(output.c_str());
    }
    IgraphFiles(const IgraphFiles&) = delete;
    IgraphFiles& operator=(const IgraphFiles&) = delete;
};

// Each iteration runs `python3 <script> <edges> <nodes> <0|1> <output>`; the
// output's first line is the seconds the call took (the iteration time), the
// values follow, one a line. `maxRelDiff` is their largest relative
// difference from `mine`.
inline void runIgraph(benchmark::State& state, const IgraphFiles& files, int nodes, bool flag,
                      const std::vector<double>& mine)
{
    for (auto _ : state) {
        const std::string command = "/usr/bin/python3 " + files.script + " " + files.edges + " " +
                                    std::to_string(nodes) + " " + (flag ? "1" : "0") + " " + files.output;
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("python3-igraph failed");
            break;
        }
        std::ifstream in(files.output);
        double seconds = 0;
        in >> seconds;
        state.SetIterationTime(seconds);
        double worst = 0;
        double value = 0;
        for (std::size_t i = 0; i < mine.size() && in >> value; ++i) {
            if (value > 0 || mine[i] > 0)
                worst = std::max(worst, std::fabs(mine[i] - value) / std::max(std::fabs(value), std::fabs(mine[i])));
        }
        state.counters["maxRelDiff"] = worst;
    }
}

}  // namespace bench
