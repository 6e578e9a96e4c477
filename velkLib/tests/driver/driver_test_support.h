#pragma once
// Shared pieces of the measure-file and output-network tests: a driver
// output that records what it prints, small networks, and a scratch folder.

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../shipped_catalogue.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_stream.h"
#include "velk/driver/measure_files.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/measure_computer.h"

namespace driver_test {

using Network = INetCache::Network;

inline const CMeasureScript& catalogue() { return velk_test::shippedCatalogue(); }

// Log lines in a string; console lines and printed exceptions in lists.
class RecordingOutput : public velk::driver::IDriverOutput {
public:
    RecordingOutput() : log(logText) { log.useColumns = false; }

    velk::utils::OutStream& getLog() override { return log; }
    void println(const std::string& line) override
    {
        console.push_back(line);
        log << line << velk::utils::endl;
    }
    void printException(const kvr_exception& exception) override
    {
        std::string text = exception.what();
        for (const auto& line : exception.context()) text += "\n" + line;
        exceptions.push_back(text);
    }
    void recordNotWritten(const std::string& line) override { notWritten.push_back(line); }
    bool hasWrittenMeasureFile(const std::string& fileName) const override
    {
        return std::find(written.begin(), written.end(), fileName) != written.end();
    }
    void measureFileWritten(const std::string& fileName) override
    {
        if (!hasWrittenMeasureFile(fileName)) written.push_back(fileName);
    }

    std::ostringstream logText;
    velk::utils::OutStream log;
    std::vector<std::string> console;
    std::vector<std::string> exceptions;
    std::vector<std::string> notWritten;
    std::vector<std::string> written;  // the measure files written, in order
};

inline kvr::NodeSetID agents() { return kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"); }
inline kvr::GraphID agentGraph(const std::string& id) { return kvr::GraphID(agents(), agents(), id); }

// A network `id` whose agent node set holds `nodes`, in that order.
inline Network makeNetwork(const std::string& id, const std::vector<std::string>& nodes)
{
    Network network;
    network.id = id;
    CNodeSet nodeSet(agents(), static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) nodeSet.setNodeId(static_cast<int>(i), nodes[i]);
    network.addNodeSet(nodeSet);
    return network;
}

// A fresh folder per test, removed afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               ("velk_driver_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    // Every entry of the folder, by name.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
        return names;
    }

    std::filesystem::path path;
};

}  // namespace driver_test
