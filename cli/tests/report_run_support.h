// Shared set-up of the whole-process report runs: network files written from
// a few graph specs, a velk script naming them with measures and reports,
// and the check of every HTML page the run wrote (element nesting, local
// links only, anchors that exist).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support/html_checker.h"
#include "test_support/process_runner.h"

namespace report_run {

namespace fs = std::filesystem;

inline std::string catalogue() { return std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml"; }

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One graph of a network file: id, source and target classes, links.
struct GraphSpec {
    std::string id;
    std::string source;
    std::string target;
    std::vector<std::pair<std::string, std::string> > links;
    std::vector<float> values = {};  // one per link for a valued graph
};

// One node class of a network file; its id is its type.
struct NodeClass {
    std::string type;
    std::vector<std::string> ids;
};

// A DyNetML network with the node classes and graphs. A graph whose `values`
// hold one value per link is valued, otherwise binary.
inline std::string dynetmlXml(const std::string& id, const std::vector<NodeClass>& classes,
                              const std::vector<GraphSpec>& graphs)
{
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=\"" << id << "\"><nodes>";
    for (const NodeClass& c : classes) {
        xml << "<nodeclass type=\"" << c.type << "\" id=\"" << c.type << "\">";
        for (const std::string& node : c.ids) xml << "<node id=\"" << node << "\"/>";
        xml << "</nodeclass>";
    }
    xml << "</nodes><networks>";
    for (const GraphSpec& g : graphs) {
        const bool valued = !g.values.empty() && g.values.size() == g.links.size();
        xml << "<network sourceType=\"" << g.source << "\" source=\"" << g.source << "\" targetType=\"" << g.target
            << "\" target=\"" << g.target << "\" id=\"" << g.id << "\" isDirected=\"true\" isBinary=\""
            << (valued ? "false" : "true") << "\" allowSelfLoops=\"false\">";
        for (std::size_t k = 0; k < g.links.size(); ++k) {
            xml << "<link source=\"" << g.links[k].first << "\" target=\"" << g.links[k].second << "\"";
            if (valued) xml << " value=\"" << g.values[k] << "\"";
            xml << "/>";
        }
        xml << "</network>";
    }
    xml << "</networks></MetaNetwork></DynamicNetwork>\n";
    return xml.str();
}

// A DyNetML network: agents, optionally knowledge, and the graphs.
inline std::string networkXml(const std::string& id, const std::vector<std::string>& agents,
                              const std::vector<std::string>& knowledge, const std::vector<GraphSpec>& graphs)
{
    std::vector<NodeClass> classes{{"agent", agents}};
    if (!knowledge.empty()) classes.push_back({"knowledge", knowledge});
    return dynetmlXml(id, classes, graphs);
}

// A fresh working directory with the networks and the script.
class ReportRun : public test_support::ScratchDirectory {
public:
    explicit ReportRun(const std::string& stem) : ScratchDirectory(stem) {}

    void network(const std::string& name, const std::string& xml) const { write(name, xml); }

    // A script loading the named networks with the measures and reports.
    int velk(const std::vector<std::string>& networks, const std::string& measures, const std::string& reports)
    {
        std::ostringstream xml;
        xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velkScript><input>";
        for (const std::string& n : networks) xml << "<metaMatrix id=\"" << n << "\" filename=\"" << n << ".xml\"/>";
        xml << "</input><output>" << measures << "<reports>" << reports << "</reports></output></velkScript>\n";
        write("script.xml", xml.str());
        const test_support::ProcessRun run = test_support::runProcess(
            VELK_EXECUTABLE, {"-m", catalogue(), "-s", "script.xml", "-l", "velk_log.txt"}, path.string());
        console = run.output + run.errors;
        return run.status;
    }

    std::string read(const std::string& name) const { return readFile(path / name); }
    bool exists(const std::string& name) const { return fs::exists(path / name); }
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file()) names.insert(entry.path().lexically_relative(path).string());
        return names;
    }

    // Nesting, local links and anchors of every HTML page written.
    void checkPages() const
    {
        const std::regex address("(?:href|src)\\s*=\\s*['\"]([^'\"]*)['\"]");
        int pages = 0;
        for (const std::string& name : files()) {
            if (fs::path(name).extension() != ".html") continue;
            ++pages;
            const std::string html = read(name);
            EXPECT_EQ(test_support::htmlNestingErrors((path / name).string()), "errors []") << name;
            for (std::sregex_iterator it(html.begin(), html.end(), address), end; it != end; ++it) {
                const std::string value = (*it)[1];
                EXPECT_FALSE(contains(value, "//") || contains(value, "http:") || contains(value, "https:"))
                    << name << ": " << value;
                const std::size_t hash = value.find('#');
                const std::string target = value.substr(0, hash);
                if (!target.empty()) {
                    EXPECT_TRUE(fs::exists(path / fs::path(name).parent_path() / target)) << name << " names " << value;
                } else if (hash != std::string::npos) {
                    const std::string anchor = value.substr(hash + 1);
                    if (anchor == "top") continue;  // browsers take it as the page top
                    EXPECT_TRUE(contains(html, "id='" + anchor + "'") || contains(html, "name='" + anchor + "'") ||
                                contains(html, "id=\"" + anchor + "\"") || contains(html, "name=\"" + anchor + "\""))
                        << name << " names the missing anchor " << value;
                }
            }
        }
        EXPECT_GT(pages, 0);
    }

    std::string console;
};

}  // namespace report_run
