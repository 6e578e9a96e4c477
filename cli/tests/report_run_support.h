// Shared set-up of the whole-process report runs: network files written from
// a few graph specs, a velk script naming them with measures and reports,
// and the check of every HTML page the run wrote (element nesting, local
// links only, anchors that exist).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support/html_checker.h"
#include "test_support/process_runner.h"
#include "test_support/text_rows.h"

namespace report_run {

namespace fs = std::filesystem;

inline std::string catalogue() { return std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml"; }

inline std::string readFile(const fs::path& path) { return test_support::readWholeFile(path.string()); }

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using test_support::plainCsvRows;

// The text with the time after each time label replaced by "<time>" (the
// log and the report pages say when the run started and ended).
inline std::string withoutTimes(const std::string& text)
{
    static const std::regex stamp("(Start time: |Stop time: |Total Time: )[^<\\r\\n]*");
    return std::regex_replace(text, stamp, "$1<time>");
}

// Whether the run's console holds these lines one after the other.
inline bool hasConsecutiveLines(const test_support::ProcessRun& run, const std::vector<std::string>& expected)
{
    const std::vector<std::string> lines = run.lines();
    for (std::size_t i = 0; i + expected.size() <= lines.size(); ++i) {
        bool all = true;
        for (std::size_t k = 0; k < expected.size() && all; ++k) all = lines[i + k] == expected[k];
        if (all) return true;
    }
    return false;
}

// One graph of a network file: id, source and target node classes (by
// id), links. By default directed, without self-loops.
struct GraphSpec {
    std::string id;
    std::string source;
    std::string target;
    std::vector<std::pair<std::string, std::string> > links;
    std::vector<float> values = {};  // one per link for a valued graph
    bool directed = true;
    bool selfLoops = false;
    std::vector<std::string> sources = {};  // names of declared sources it comes from
};

// One attribute of the nodes of a class: a typed property identity and the
// values per node (several values only when not single-valued).
struct NodeAttribute {
    std::string name;
    std::string type = "text";  // "text", "categoryText", "number", "date", ...
    bool singleValued = true;
    std::vector<std::pair<std::string, std::vector<std::string> > > values = {};  // node id, its values
};

// One node class of a network file; its id is its type unless `id` is given.
struct NodeClass {
    std::string type;
    std::vector<std::string> ids;
    std::string id = {};
    std::vector<NodeAttribute> attributes = {};
    std::vector<std::string> sources = {};  // names of declared sources it comes from

    const std::string& setId() const { return id.empty() ? type : id; }
};

// A property of the meta-network itself.
struct NetworkProperty {
    std::string name;
    std::string type;
    std::string value;
};

// What a network file holds besides node classes and graphs.
struct NetworkExtras {
    std::vector<std::string> sources = {};  // declared data sources
    std::vector<NetworkProperty> properties = {};
    // Properties of declared sources, by source name (a text network's text
    // statistics and processing settings).
    std::map<std::string, std::vector<NetworkProperty> > sourceProperties = {};
};

// The text as an XML attribute value (the five entities, control
// characters as character references).
inline std::string xmlAttribute(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789ABCDEF";
                out += "&#x";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
                out += ';';
            } else {
                out += c;
            }
        }
    }
    return out;
}

// A DyNetML network with the node classes and graphs. A graph whose `values`
// hold one value per link is valued, otherwise binary. Every id and value is
// escaped.
inline std::string dynetmlXml(const std::string& id, const std::vector<NodeClass>& classes,
                              const std::vector<GraphSpec>& graphs, const NetworkExtras& extras = {})
{
    const auto q = [](const std::string& text) { return "\"" + xmlAttribute(text) + "\""; };
    const auto sourceRefs = [&](std::ostream& out, const std::vector<std::string>& names) {
        for (const std::string& name : names) out << "<source id=" << q(name) << "/>";
    };
    // A graph names its node classes by id; the type comes from the class.
    const auto typeOf = [&](const std::string& setId) {
        for (const NodeClass& c : classes)
            if (c.setId() == setId) return c.type;
        return setId;
    };
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=" << q(id) << ">";
    if (!extras.sources.empty()) {
        xml << "<sources>";
        for (const std::string& name : extras.sources) {
            const auto found = extras.sourceProperties.find(name);
            if (found == extras.sourceProperties.end() || found->second.empty()) {
                xml << "<source id=" << q(name) << "/>";
                continue;
            }
            xml << "<source id=" << q(name) << "><properties>";
            for (const NetworkProperty& p : found->second)
                xml << "<property id=" << q(p.name) << " type=" << q(p.type) << " value=" << q(p.value) << "/>";
            xml << "</properties></source>";
        }
        xml << "</sources>";
    }
    if (!extras.properties.empty()) {
        xml << "<properties>";
        for (const NetworkProperty& p : extras.properties)
            xml << "<property id=" << q(p.name) << " type=" << q(p.type) << " value=" << q(p.value) << "/>";
        xml << "</properties>";
    }
    xml << "<nodes>";
    for (const NodeClass& c : classes) {
        xml << "<nodeclass type=" << q(c.type) << " id=" << q(c.setId()) << ">";
        sourceRefs(xml, c.sources);
        if (!c.attributes.empty()) {
            xml << "<propertyIdentities>";
            for (const NodeAttribute& a : c.attributes)
                xml << "<propertyIdentity id=" << q(a.name) << " type=" << q(a.type)
                    << " singleValued=" << q(a.singleValued ? "true" : "false") << "/>";
            xml << "</propertyIdentities>";
        }
        for (const std::string& node : c.ids) {
            std::ostringstream properties;
            for (const NodeAttribute& a : c.attributes)
                for (const auto& entry : a.values)
                    if (entry.first == node)
                        for (const std::string& value : entry.second)
                            properties << "<property id=" << q(a.name) << " value=" << q(value) << "/>";
            if (properties.str().empty()) {
                xml << "<node id=" << q(node) << "/>";
            } else {
                xml << "<node id=" << q(node) << "><properties>" << properties.str() << "</properties></node>";
            }
        }
        xml << "</nodeclass>";
    }
    xml << "</nodes><networks>";
    for (const GraphSpec& g : graphs) {
        const bool valued = !g.values.empty() && g.values.size() == g.links.size();
        xml << "<network sourceType=" << q(typeOf(g.source)) << " source=" << q(g.source)
            << " targetType=" << q(typeOf(g.target)) << " target=" << q(g.target) << " id=" << q(g.id)
            << " isDirected=\"" << (g.directed ? "true" : "false") << "\" isBinary=\"" << (valued ? "false" : "true")
            << "\" allowSelfLoops=\"" << (g.selfLoops ? "true" : "false") << "\">";
        sourceRefs(xml, g.sources);
        for (std::size_t k = 0; k < g.links.size(); ++k) {
            xml << "<link source=" << q(g.links[k].first) << " target=" << q(g.links[k].second);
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

    // When the environment variable names a folder, the run works in
    // `<folder>/<sub>` (emptied first) and leaves it there for the browser
    // check that runs after the test; otherwise in its scratch directory.
    void keepInFolderOf(const char* variable, const std::string& sub = "")
    {
        const char* folder = std::getenv(variable);
        if (folder == nullptr || *folder == '\0') return;
        keepAt(sub.empty() ? fs::path(folder) : fs::path(folder) / sub);
    }

    void network(const std::string& name, const std::string& xml) const { write(name, xml); }

    // A script loading the named networks (from <name>.xml) with the
    // measures and reports, the networks first conformed by `conformMethod`
    // ("union", "intersection") when it is given.
    static std::string script(const std::vector<std::string>& networks, const std::string& measures,
                              const std::string& reports, const std::string& conformMethod = "")
    {
        std::ostringstream xml;
        xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velkScript><input>";
        if (!conformMethod.empty())
            xml << "<transform><conform method=\"" << xmlAttribute(conformMethod) << "\"/></transform>";
        for (const std::string& n : networks)
            xml << "<metaMatrix id=\"" << xmlAttribute(n) << "\" filename=\"" << xmlAttribute(n) << ".xml\"/>";
        xml << "</input><output>" << measures << "<reports>" << reports << "</reports></output></velkScript>\n";
        return xml.str();
    }

    // Runs velk here on that script (as script.xml); the console goes to
    // `console`.
    int velk(const std::vector<std::string>& networks, const std::string& measures, const std::string& reports,
             const std::string& conformMethod = "")
    {
        write("script.xml", script(networks, measures, reports, conformMethod));
        const test_support::ProcessRun run = test_support::runProcess(
            VELK_EXECUTABLE, {"-m", catalogue(), "-s", "script.xml", "-l", "velk_log.txt"}, path.string());
        console = run.output + run.errors;
        errors = run.errors;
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

    // Nesting, local links and anchors of every HTML page written. A link
    // (an anchor's href) starting with one of `allowedLinks` names a page
    // elsewhere that the page never loads; every other address stays local.
    void checkPages(const std::vector<std::string>& allowedLinks = {}) const
    {
        const std::regex address("(?:href|src)\\s*=\\s*['\"]([^'\"]*)['\"]");
        const std::regex anchorLink("<a\\s[^>]*?href\\s*=\\s*['\"]([^'\"]*)['\"]");
        int pages = 0;
        for (const std::string& name : files()) {
            if (fs::path(name).extension() != ".html") continue;
            ++pages;
            const std::string html = read(name);
            EXPECT_EQ(test_support::htmlNestingErrors((path / name).string()), "errors []") << name;
            std::set<std::string> links;
            for (std::sregex_iterator it(html.begin(), html.end(), anchorLink), end; it != end; ++it)
                links.insert((*it)[1]);
            for (std::sregex_iterator it(html.begin(), html.end(), address), end; it != end; ++it) {
                const std::string value = (*it)[1];
                bool allowed = false;
                for (const std::string& prefix : allowedLinks)
                    allowed = allowed || (links.count(value) != 0 && !prefix.empty() && value.rfind(prefix, 0) == 0);
                if (allowed) continue;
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
    std::string errors;  // standard error alone
};

}  // namespace report_run
