// A report's files over several networks, as a process through velk: the
// default measure CSVs of a run over two or three networks hold a column per
// network in run order, on the large-scale road (one network at a time) as on
// the small-scale one, each column as a run over that network alone writes
// it; a report that fails on a later network writes no file; a report that
// fails at its close leaves none of its pages, and an earlier run's stay
// byte for byte; each report's CSV keeps
// its own decimal setting on the large-scale road.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/python_runner.h"

namespace {

using namespace report_run;

// Reads the measure CSVs of a run over several networks and of the runs over
// each network alone with Python's csv module. Arguments: the run's folder,
// the network ids (comma-separated), each one-network run's folder in that
// order, then the reports' file stems. Every row is as wide as its header; a
// graph-level file's header is "Measure-Key", the ids in run order and the
// trailing empty cell; a node-set file has, for every key, one column per
// network in run order (and one unscaled column where scaled); each cell is
// the one the run over that network alone wrote for the key and node.
// Prints "checked <stem> <files>" per stem and a "bad ..." line per fault.
const char* const kColumnCheck = R"PY(
import csv, glob, os, sys

folder, ids = sys.argv[1], sys.argv[2].split(',')
singles = sys.argv[3:3 + len(ids)]
stems = sys.argv[3 + len(ids):]

def rows(path):
    with open(path, newline='') as f:
        return list(csv.reader(f))

def network_of(title):
    base = title[:-len('-unscaled')] if title.endswith('-unscaled') else title
    for n in ids:
        if base.endswith('-' + n):
            return n, base[:-len(n) - 1], title.endswith('-unscaled')
    return None, None, None

for stem in stems:
    checked = 0
    for path in sorted(glob.glob(os.path.join(folder, 'o', stem + '-*.csv'))):
        name = os.path.basename(path)
        if name == stem + '-measure-keys.csv':
            continue
        table = rows(path)
        head = table[0]
        for r in table:
            if len(r) != len(head):
                print('bad', name, 'a row of', len(r), 'cells under a header of', len(head))
        alone = {}
        for n, d in zip(ids, singles):
            p = os.path.join(d, 'o', name)
            alone[n] = rows(p) if os.path.exists(p) else None
        if head[0] == 'Measure-Key':
            if head != ['Measure-Key'] + ids + ['']:
                print('bad', name, 'header', head)
                continue
            for r in table[1:]:
                for k, n in enumerate(ids):
                    match = [s for s in (alone[n] or [])[1:] if s[0] == r[0]]
                    if not match:
                        print('bad', name, r[0], 'is not in the run over', n)
                    elif match[0][1] != r[1 + k]:
                        print('bad', name, r[0], n, r[1 + k], '!=', match[0][1])
        elif head[:2] == ['Node-Id', 'Node-Title']:
            keys = {}
            for c, title in enumerate(head[2:-1], start=2):
                n, key, unscaled = network_of(title)
                if n is None:
                    print('bad', name, 'the column', title, 'names no network')
                    continue
                keys.setdefault((key, unscaled), []).append((n, c))
            byid = {r[0]: r for r in table[1:]}
            for (key, unscaled), cols in keys.items():
                if [n for n, _ in cols] != ids:
                    print('bad', name, key, 'has the columns of', [n for n, _ in cols])
                for n, c in cols:
                    one = alone[n]
                    if one is None or head[c] not in one[0]:
                        print('bad', name, head[c], 'is not in the run over', n)
                        continue
                    sc = one[0].index(head[c])
                    for s in one[1:]:
                        m = byid.get(s[0])
                        if m is None or m[c] != s[sc]:
                            print('bad', name, head[c], s[0], m[c] if m else None, '!=', s[sc])
        else:
            print('bad', name, 'header', head[:3])
        checked += 1
    print('checked', stem, checked)
)PY";

struct ReportEntry {
    std::string id;
    std::string stem;
    std::string parameters;
};

// The five large-scale reports whose measure CSVs were seen to keep only the
// last network, with parameters that suit the organisation example.
const std::vector<ReportEntry> kLargeScale = {
    {"statisticalDistribution", "sd",
     "<parameters><measure id=\"totalDegreeCentrality\"/><graph id=\"communication\"/><distributions><normal/>"
     "<gamma/></distributions></parameters>"},
    {"geospatialAssessment", "ga",
     "<parameters><locationNodeset type=\"location\" id=\"location\"/><graphs><graph id=\"basedAt\"/></graphs>"
     "</parameters>"},
    {"immediateImpact", "ii",
     "<parameters><changeAnalysis><removeNode nodesetId=\"agent\" id=\"alice\"/></changeAnalysis></parameters>"},
    {"k-centrality", "kc",
     "<parameters><input><matrix id=\"communication\"/></input><radiusValues><radius value=\"1\"/>"
     "<radius value=\"2\"/></radiusValues></parameters>"},
    {"context", "cx", ""},
};

// The core-network report is not a large-scale one: with it the run takes
// the small-scale road.
const ReportEntry kCoreNetwork = {"coreNetwork", "cn", "<parameters><matrix id=\"communication\"/></parameters>"};

std::string reportsXml(const std::vector<ReportEntry>& reports, const std::string& formats)
{
    std::string xml;
    for (const ReportEntry& r : reports)
        xml += "<report id=\"" + r.id + "\" filename=\"o/" + r.stem + "\"><formats>" + formats + "</formats>" +
               r.parameters + "</report>";
    return xml;
}

std::string example(const std::string& name)
{
    return readFile(fs::path(VELK_SOURCE_DIR) / "examples/organisation" / name);
}

// The networks y2025 and y2026 are the example's snapshots; y2027 is y2026
// without alice's communication links, so that each network's values differ.
// "noloc" is y2025 without its locations and their graph.
void writeNetworks(const ReportRun& run)
{
    const std::string y2026 = example("harbor_2026.xml");
    run.network("y2025.xml", example("harbor_2025.xml"));
    run.network("y2026.xml", y2026);
    const std::string y2027 =
        std::regex_replace(y2026, std::regex("<link source=\"alice\" target=\"[a-z]+\" value=\"[0-9.]+\"/>\n?"), "");
    EXPECT_NE(y2027, y2026);
    run.network("y2027.xml", y2027);
    std::string noloc = std::regex_replace(example("harbor_2025.xml"),
                                           std::regex("<nodeclass type=\"location\"[\\s\\S]*?</nodeclass>"), "");
    noloc = std::regex_replace(noloc, std::regex("<network [^>]*id=\"basedAt\"[\\s\\S]*?</network>"), "");
    EXPECT_FALSE(contains(noloc, "basedAt"));
    run.network("noloc.xml", noloc);
    fs::create_directories(run.path / "o");
}

std::string joined(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
    return text;
}

// Runs the column check and returns its faults; each stem must have had
// files to check.
std::vector<std::string> columnFaults(const ReportRun& run, const std::vector<std::string>& ids,
                                      const std::vector<const ReportRun*>& alone,
                                      const std::vector<ReportEntry>& reports)
{
    std::vector<std::string> args{run.path.string(), joined(ids, ",")};
    for (const ReportRun* single : alone) args.push_back(single->path.string());
    for (const ReportEntry& r : reports) args.push_back(r.stem);
    std::vector<std::string> faults;
    for (const std::string& line : test_support::outputLines(test_support::runPython(kColumnCheck, args))) {
        if (line.rfind("bad ", 0) == 0) faults.push_back(line);
        const std::string checked = "checked ";
        if (line.rfind(checked, 0) != 0) continue;
        const std::size_t blank = line.rfind(' ');
        EXPECT_GT(std::stoi(line.substr(blank + 1)), 0) << line;
    }
    return faults;
}

// Two and three networks, each road: every measure CSV of each report holds
// every network's column, in run order, equal to that network's run alone.
// Before, each network's files replaced the one before within the run, and
// the files held only the last network.
TEST(ReportNetworkColumns, EveryNetworkKeepsItsColumnOnBothRoads)
{
    const std::string formats = "<format>text</format><format>csv</format>";
    std::vector<ReportEntry> all = kLargeScale;
    all.push_back(kCoreNetwork);
    const std::vector<std::string> ids{"y2025", "y2026", "y2027"};
    std::vector<std::unique_ptr<ReportRun> > alone;
    for (const std::string& id : ids) {
        alone.push_back(std::make_unique<ReportRun>("velk_columns_alone"));
        writeNetworks(*alone.back());
        ASSERT_EQ(alone.back()->velk({id}, "<measures allMeasures=\"true\"/>", reportsXml(all, formats)), 0)
            << alone.back()->console;
    }
    for (const bool smallScale : {false, true}) {
        for (const std::size_t count : {std::size_t{2}, std::size_t{3}}) {
            const std::vector<ReportEntry>& reports = smallScale ? all : kLargeScale;
            const std::vector<std::string> networks(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(count));
            ReportRun run("velk_columns");
            writeNetworks(run);
            const std::string road = (smallScale ? "small-scale, " : "large-scale, ") + std::to_string(count);
            ASSERT_EQ(run.velk(networks, "<measures allMeasures=\"true\"/>", reportsXml(reports, formats)), 0)
                << road << "\n" << run.console;
            std::vector<const ReportRun*> singles;
            for (std::size_t k = 0; k < count; ++k) singles.push_back(alone[k].get());
            EXPECT_EQ(columnFaults(run, networks, singles, reports), std::vector<std::string>{}) << road;
        }
    }
}

// The geospatial report fails at the third network (it has no locations):
// the run names it at that network, and none of its files is written (its
// tables would hold two of the run's three networks; before, they held the
// two and were kept).
TEST(ReportNetworkColumns, AReportThatFailsOnALaterNetworkWritesNoFile)
{
    const std::string formats = "<format>text</format><format>csv</format>";
    const std::vector<ReportEntry> reports{kLargeScale[1]};
    ReportRun run("velk_columns_failed");
    writeNetworks(run);
    EXPECT_EQ(run.velk({"y2025", "y2027", "noloc"}, "<measures allMeasures=\"true\"/>", reportsXml(reports, formats)),
              8)
        << run.console;
    EXPECT_TRUE(contains(run.errors,
                         "Could not complete the report: geospatialAssessment (o/ga) at the network noloc: Network "
                         "noloc Geospatial does not contain the nodeset: location; none of its files is written"))
        << run.console;
    for (const std::string& name : run.files()) EXPECT_NE(name.rfind("o/ga", 0), 0u) << name;
}

// A report that fails at its close, on either road: the trails report (which
// needs a trail network from a Java host) and a triad census whose CSV
// cannot be created (a folder stands at its name). The run names the report
// as not written and ends with 8; the earlier run's page and text stay byte
// for byte, and no other page or text of the report is written.
TEST(FailedReportPages, AReportThatFailsAtItsCloseLeavesTheEarlierPages)
{
    struct Case {
        const char* name;
        std::string reports;
        std::string stem;
        std::string line;
        bool folderAtCsv;
    };
    const std::string pages = "<formats><format>html</format><format>text</format></formats>";
    const std::string trails = "<report id=\"trails\" filename=\"o/tr\">" + pages +
                               "<parameters><egos id=\"agent\"/><states id=\"agent\"/><trail id=\"walk\" "
                               "stateGraphId=\"communication\" dimension=\"1\" restartInterval=\"0\"/></parameters>"
                               "</report>";
    const std::string trailsLine =
        "Could not write the report: trails (o/tr): The trails report needs a trail network from a Java host; velk "
        "cannot build one.";
    const std::vector<Case> cases = {
        {"trails, large-scale", trails, "tr", trailsLine, false},
        {"trails, small-scale", trails + reportsXml({kCoreNetwork}, "<format>html</format>"), "tr", trailsLine,
         false},
        {"triad census, large-scale",
         "<report id=\"triadCensus\" filename=\"o/tc\"><formats><format>html</format><format>text</format>"
         "<format>csv</format></formats><parameters><matrix id=\"communication\"/></parameters></report>",
         "tc", "Could not write the report: triadCensus (o/tc): Could not open the file: o/tc.csv", true},
    };
    const std::string earlierPage = "<html><body><p>An earlier run's page.</p></body></html>\n";
    const std::string earlierText = "An earlier run's text.\n";
    for (const Case& c : cases) {
        ReportRun run("velk_failed_close");
        writeNetworks(run);
        run.write("o/" + c.stem + ".html", earlierPage);
        run.write("o/" + c.stem + ".txt", earlierText);
        if (c.folderAtCsv) fs::create_directories(run.path / "o" / (c.stem + ".csv"));
        EXPECT_EQ(run.velk({"y2025"}, "<measures allMeasures=\"true\"/>", c.reports), 8) << c.name << "\n"
                                                                                         << run.console;
        EXPECT_TRUE(contains(run.errors, "The run could not write all of its output:")) << c.name << "\n"
                                                                                         << run.console;
        EXPECT_TRUE(contains(run.errors, c.line)) << c.name << "\n" << run.console;
        EXPECT_FALSE(contains(run.console, "Successfully terminated.")) << c.name;
        EXPECT_EQ(run.read("o/" + c.stem + ".html"), earlierPage) << c.name;
        EXPECT_EQ(run.read("o/" + c.stem + ".txt"), earlierText) << c.name;
        std::set<std::string> written;
        for (const std::string& name : run.files()) {
            const fs::path file(name);
            const std::string base = file.filename().string();
            if (file.parent_path() == "o" && base.rfind(c.stem, 0) == 0 &&
                (file.extension() == ".html" || file.extension() == ".txt"))
                written.insert(base);
        }
        EXPECT_EQ(written, (std::set<std::string>{c.stem + ".html", c.stem + ".txt"})) << c.name;
    }
}

// On the large-scale road every report is opened before any writes: each
// report's CSV keeps its own decimal setting, whichever report was opened
// last (before, every report wrote with the last one's). The density of
// y2025's communication graph by hand: 59 links among 16 agents, 59 / 240 =
// 0.245833, so "0.25" with two decimals and "0.2458" with the default four.
TEST(ReportDecimals, EachReportKeepsItsOwnOnTheLargeScaleRoad)
{
    const std::string measures =
        "<measures><measure id=\"density\"><input><matrix id=\"communication\"/></input></measure></measures>";
    // The context and distribution reports, in this order; one of them asks
    // for two decimals.
    const auto report = [](const ReportEntry& entry, bool two) {
        return "<report id=\"" + entry.id + "\" filename=\"o/" + entry.stem + "\"><formats><format>csv</format>" +
               "</formats>" + (two ? "<decimal precision=\"2\"/>" : "") + entry.parameters + "</report>";
    };
    const ReportEntry& context = kLargeScale[4];
    const ReportEntry& distribution = kLargeScale[0];
    for (const bool contextTwo : {true, false}) {
        ReportRun run("velk_report_decimals");
        writeNetworks(run);
        ASSERT_EQ(run.velk({"y2025"}, measures, report(context, contextTwo) + report(distribution, !contextTwo)), 0)
            << run.console;
        for (const ReportEntry* entry : {&context, &distribution}) {
            const bool two = (entry == &context) == contextTwo;
            const auto rows = plainCsvRows(run.read("o/" + entry->stem + "-network-communication.csv"));
            ASSERT_EQ(rows.size(), 2u) << entry->id;
            EXPECT_EQ(rows[1].at(0).rfind("density-", 0), 0u) << entry->id;
            EXPECT_EQ(rows[1].at(1), two ? "0.25" : "0.2458") << entry->id << (two ? " with two decimals" : "");
        }
    }
}

}  // namespace
