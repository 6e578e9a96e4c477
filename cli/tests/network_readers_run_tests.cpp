// velk over network files as their writers write them, as a process: CSV
// from pandas and in R's forms, DL in R's sna form, Pajek from igraph and
// NetworkX and in orders other writers use, each made at test time by the
// program that writes it where Debian has it (else written here in that
// program's form). A file that reads must give, in the DyNetML network velk
// saves, the node sets, links and weights that Python's csv module or
// igraph read from the same file; a file that is refused must end the run
// with status 8, name the file and the line on the console, and leave the
// earlier outputs byte for byte as they were. The CSV round trip saves
// graphs whose node ids are numbers, look like numbers or are names, and
// reads them back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "report_run_support.h"
#include "test_support/pipe_writer.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "test_support/text_rows.h"

namespace {

using test_support::ProcessRun;
using test_support::ScratchDirectory;

const std::string kCatalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";
const std::string kEarlierNetwork = "<earlier network/>\n";
const std::string kEarlierDegree = ",[earlier]\n[x],1\n";

struct ReaderCase {
    std::string name;
    std::string file;    // the input in the run's folder
    std::string format;  // its format word
    bool oneMode;        // agent x agent, else agent x task
    std::string make;    // Python that writes `path`; empty: `text` is the file
    std::string text;
    int status;
    std::vector<std::string> lines;   // consecutive console lines
    std::string reference;            // how the reference reads the file: csv, dl, dlstack, pajek
    std::vector<std::string> graphs;  // graph ids of the saved network, when several
};

// The run's script: the file as the graph "g" of the network "net", saved
// as DyNetML; a refused file's run also measures, so that two outputs of
// an earlier run are there to keep.
std::string readerScript(const ReaderCase& c)
{
    const std::string target = c.oneMode ? "agent" : "task";
    std::string measures;
    if (c.status != 0)
        measures =
            "<measures><measure id=\"totalDegreeCentrality\"><input><matrix id=\"g\"/></input><output>"
            "<nodeLevel filename=\"degree.csv\" format=\"csv\"/></output></measure></measures>";
    // A DyNetML file is the whole network.
    if (c.format == "dynetml")
        return "<velkScript><input><metaMatrix id=\"net\" filename=\"" + c.file + "\"/></input><output>" + measures +
               "<metaMatrices><metaMatrix id=\"net\" filename=\"saved.xml\"/></metaMatrices></output></velkScript>";
    return "<velkScript><input><metaMatrix id=\"net\"><matrix sourceType=\"agent\" targetType=\"" + target +
           "\" id=\"g\"><filename>" + c.file + "</filename><format>" + c.format +
           "</format></matrix></metaMatrix></input><output>" + measures +
           "<metaMatrices><metaMatrix id=\"net\" "
           "filename=\"saved.xml\"/></metaMatrices></output></velkScript>";
}

using report_run::hasConsecutiveLines;

// A graph whose names pandas and NetworkX write unquoted: brackets, a
// leading apostrophe, and a blank (which NetworkX's Pajek writer quotes).
const std::string kNamesGraph =
    "G = nx.DiGraph()\n"
    "G.add_edge('a[1]', \"'s-Hertogenbosch\", weight=2.5)\n"
    "G.add_edge(\"'s-Hertogenbosch\", 'x y', weight=1.0)\n"
    "G.add_edge('b', 'a[1]', weight=0.5)\n";

// Prints, for every "<case> <form> <input> <saved>" of the command line,
// the graphs the reference reads from the input ("<case> ref ...") and
// those of velk's saved DyNetML ("<case> out ...", parsed by Python's
// xml.dom.minidom, which refuses a file that is not well-formed): per graph
// its source and target node ids in order and its links sorted, an
// undirected or compressed link counted both ways. A form may name the
// input's encoding after a colon ("csv1:cp1252"), and the codec's error
// handler after a slash ("pandas1:utf-8/replace": U+FFFD; "cp1252/c1": an
// unassigned byte as the C1 control of its value); igraph then reads a
// UTF-8 copy. csv1 and csv2 read a one- or two-mode matrix with Python's
// csv module (labels in the first row, or all of it when it has one field
// fewer, and the first column), csvbyposition a one-mode one whose column
// j is row j's node whatever its label; pandas1 and pandas2 with pandas'
// read_csv(index_col=0); none reads nothing (the saved network alone is
// printed, for expectations written in the test); matrix reads an unlabelled matrix with csv (nodes
// numbered from 1); dl and pajek read with igraph, whose unnamed vertices
// keep their numbers; pajeklast keeps the last value of a pair igraph reads
// twice; pajekcut gives igraph the lines before the first section of vertex
// data of a Pajek project file (*Partition, *Vector, *Permutation,
// *Cluster), which it does not read; dlstack splits the matrices of an edge-list stack at its "!" lines
// and gives each to igraph's DL reader with the file's labels; dllines reads
// a full-matrix DL file whose label sections hold one label per line; txt
// reads a blank-separated matrix, a leading word of a line dropped; ucinet
// reads a dated UCINET pair of byte cells with version-2 labels; dynetml
// reads a DyNetML file with xml.dom.minidom (which decodes the encoding its
// declaration names): its last MetaNetwork, networks whose ids are equal
// ignoring case as one, a link both give with the later value. igraph's
// Pajek reader gives an arc without a value the weight 0 or NaN in a file
// where other arcs have one; Pajek's value of such an arc is 1.
const char* const kReferenceScript = R"PY(
import codecs, csv, os, struct, sys, tempfile
import xml.dom.minidom
import igraph

def show(case, tag, graphs):
    for k, (source, target, links) in enumerate(graphs):
        print(case, tag, k, "source", "|".join(source).encode("unicode_escape").decode())
        print(case, tag, k, "target", "|".join(target).encode("unicode_escape").decode())
        for s, t, w in sorted(links):
            print(case, tag, k, "link", s.encode("unicode_escape").decode(), "->",
                  t.encode("unicode_escape").decode(), repr(w))

# The five bytes windows-1252 leaves unassigned stand for the code points of
# their value, as Windows reads them.
codecs.register_error("c1", lambda e: ("".join(chr(b) for b in e.object[e.start:e.end]), e.end))
ERRORS = "strict"

def transcoded(path, encoding):
    if encoding == "utf-8" and ERRORS == "strict":
        return path
    with open(path, "rb") as f:
        text = f.read().decode(encoding, ERRORS)
    with tempfile.NamedTemporaryFile("w", suffix=os.path.splitext(path)[1], delete=False, encoding="utf-8",
                                     newline="") as f:
        f.write(text)
    return f.name

def from_csv(path, one_mode, encoding, by_position=False):
    with open(path, newline="", encoding=encoding, errors=ERRORS) as f:
        rows = [r for r in csv.reader(f) if any(c.strip() for c in r)]
    header, body = rows[0], rows[1:]
    labels = header if len(header) == len(body[0]) - 1 else header[1:]
    names = [r[0] for r in body]
    if by_position:
        labels = names
    links = [(names[i], labels[j], float(v)) for i, r in enumerate(body) for j, v in enumerate(r[1:])
             if v.strip() and float(v) != 0]
    return [(names, names if one_mode else labels, links)]

def from_pandas(path, one_mode, encoding):
    import pandas as pd
    frame = pd.read_csv(path, index_col=0, encoding=encoding, encoding_errors=ERRORS)
    names = [str(i) for i in frame.index]
    labels = [str(c) for c in frame.columns]
    links = [(names[i], labels[j], float(frame.iat[i, j])) for i in range(len(names)) for j in range(len(labels))
             if frame.iat[i, j] == frame.iat[i, j] and float(frame.iat[i, j]) != 0]
    return [(names, names if one_mode else labels, links)]

def from_matrix(path, encoding):
    with open(path, newline="", encoding=encoding) as f:
        rows = [r for r in csv.reader(f) if r]
    names = [str(k + 1) for k in range(len(rows))]
    links = [(names[i], names[j], float(v)) for i, r in enumerate(rows) for j, v in enumerate(r)
             if v.strip() and float(v) != 0]
    return [(names, names, links)]

def from_igraph(g, pajek=False):
    named = "name" in g.vs.attributes()
    names = [v["name"] if named and v["name"] else str(v.index + 1) for v in g.vs]
    weights = g.es["weight"] if "weight" in g.es.attributes() else [1.0] * g.ecount()
    if pajek:
        weights = [1.0 if w == 0 or w != w else w for w in weights]
    links = []
    for e, w in zip(g.es, weights):
        links.append((names[e.source], names[e.target], float(w)))
        if not g.is_directed() and e.source != e.target:
            links.append((names[e.target], names[e.source], float(w)))
    return (names, names, [l for l in links if l[2] != 0])

def last_values(graph):
    names, targets, links = graph
    kept = {}
    for s, t, w in links:
        kept[(s, t)] = w
    return (names, targets, [(s, t, w) for (s, t), w in kept.items()])

def from_dl_stack(path):
    head, data = open(path).read().split("data:\n", 1)
    labels = [x.strip().strip('"') for x in head.split("labels:\n", 1)[1].split("\n", 1)[0].split(",")]
    parts, part = [], []
    for line in data.splitlines():
        if line.strip() == "!":
            parts.append(part)
            part = []
        else:
            part.append(line)
    parts.append(part)
    graphs = []
    for lines in parts:
        with tempfile.NamedTemporaryFile("w", suffix=".dl", delete=False) as f:
            f.write("DL n=%d\nformat = edgelist1\nlabels:\n%s\ndata:\n%s\n" % (len(labels), ",".join(labels), "\n".join(lines)))
        graphs.append(from_igraph(igraph.Graph.Read_DL(f.name, directed=True)))
        os.remove(f.name)
    return graphs

def from_dl_lines(path, one_mode, encoding):
    sections, name, values = {}, None, []
    with open(path, newline="", encoding=encoding) as f:
        for line in f.read().splitlines():
            word = line.strip().lower()
            if word.endswith("labels:"):
                name = word
                sections[name] = []
            elif word == "data:":
                name = "data"
            elif name == "data":
                values += [float(x) for x in line.split()]
            elif name is not None and word:
                sections[name].append(line.strip())
    rows = sections.get("labels:") or sections.get("row labels:")
    cols = sections.get("labels:") or sections.get("col labels:") or sections.get("column labels:")
    links = [(rows[r], cols[c], values[r * len(cols) + c]) for r in range(len(rows)) for c in range(len(cols))
             if values[r * len(cols) + c] != 0]
    return [(rows, rows if one_mode else cols, links)]

def from_txt(path, encoding):
    rows = []
    with open(path, newline="", encoding=encoding) as f:
        for line in f.read().splitlines():
            words = line.split(" ")
            try:
                float(words[0])
            except ValueError:
                words = words[1:]
            if words:
                rows.append(words)
    names = [str(k + 1) for k in range(len(rows))]
    links = [(names[i], names[j], float(v)) for i, r in enumerate(rows) for j, v in enumerate(r) if float(v) != 0]
    return [(names, names, links)]

def from_ucinet(path, one_mode, encoding):
    head = open(path, "rb").read()
    cells = open(path[:-1] + "d", "rb").read()
    assert head[:6] == b"\x05DATE:" and head[16] == 1
    at = 17
    dims = struct.unpack_from("<h", head, at)[0]
    sizes = struct.unpack_from("<%dh" % dims, head, at + 2)
    at += 2 + 2 * dims
    at += 1 + head[at]
    flags = head[at:at + dims]
    at += dims
    def labels(count):
        nonlocal at
        out = []
        for _ in range(count):
            n = struct.unpack_from("<h", head, at)[0]
            out.append(head[at + 2:at + 2 + n].decode(encoding))
            at += 2 + n
        return out
    cols = labels(sizes[0]) if flags[0] else [str(k + 1) for k in range(sizes[0])]
    rows = labels(sizes[1]) if flags[1] else [str(k + 1) for k in range(sizes[1])]
    links = [(rows[r], cols[c], float(struct.unpack_from("b", cells, r * sizes[0] + c)[0]))
             for r in range(sizes[1]) for c in range(sizes[0]) if cells[r * sizes[0] + c] != 0]
    return [(rows, rows if one_mode else cols, links)]

def from_dynetml(path):
    meta = xml.dom.minidom.parse(path).getElementsByTagName("MetaNetwork")[-1]
    classes = {c.getAttribute("id"): [n.getAttribute("id") for n in c.getElementsByTagName("node")]
               for c in meta.getElementsByTagName("nodeclass")}
    merged = {}
    for net in meta.getElementsByTagName("network"):
        key = net.getAttribute("id").lower()
        if key not in merged:
            merged[key] = (net.getAttribute("source"), net.getAttribute("target"),
                           net.getAttribute("isDirected") == "false", {})
        links = merged[key][3]
        for l in net.getElementsByTagName("link"):
            links[(l.getAttribute("source"), l.getAttribute("target"))] = float(l.getAttribute("value") or "1")
    graphs = []
    for source, target, both, links in merged.values():
        listed = set()
        for (s, t), w in links.items():
            listed.add((s, t, w))
            if both:
                listed.add((t, s, w))
        graphs.append((classes[source], classes[target], [l for l in listed if l[2] != 0]))
    return graphs

def from_saved(path):
    root = xml.dom.minidom.parse(path)
    classes = {c.getAttribute("id"): [n.getAttribute("id") for n in c.getElementsByTagName("node")]
               for c in root.getElementsByTagName("nodeclass")}
    graphs = []
    for net in root.getElementsByTagName("network"):
        both = net.getAttribute("dynetmlUndirectedCompressed") == "true" or net.getAttribute("isDirected") == "false"
        links = set()
        for l in net.getElementsByTagName("link"):
            s, t = l.getAttribute("source"), l.getAttribute("target")
            w = float(l.getAttribute("value") or "1")
            links.add((s, t, w))
            if both:
                links.add((t, s, w))
        graphs.append((classes[net.getAttribute("source")], classes[net.getAttribute("target")], list(links)))
    return graphs

args = sys.argv[1:]
for i in range(0, len(args), 4):
    case, form, source, saved = args[i:i + 4]
    form, _, encoding = form.partition(":")
    encoding, _, ERRORS = encoding.partition("/")
    encoding = encoding or "utf-8"
    ERRORS = ERRORS or "strict"
    if form in ("csv1", "csv2"):
        ref = from_csv(source, form == "csv1", encoding)
    elif form == "csvbyposition":
        ref = from_csv(source, True, encoding, True)
    elif form in ("pandas1", "pandas2"):
        ref = from_pandas(source, form == "pandas1", encoding)
    elif form == "none":
        ref = []
    elif form == "matrix":
        ref = from_matrix(source, encoding)
    elif form == "dl":
        ref = [from_igraph(igraph.Graph.Read_DL(transcoded(source, encoding), directed=True))]
    elif form == "dlstack":
        ref = from_dl_stack(source)
    elif form in ("dllines1", "dllines2"):
        ref = from_dl_lines(source, form == "dllines1", encoding)
    elif form == "txt":
        ref = from_txt(source, encoding)
    elif form in ("ucinet1", "ucinet2"):
        ref = from_ucinet(source, form == "ucinet1", encoding)
    elif form == "dynetml":
        ref = from_dynetml(source)
    elif form == "pajekcut":
        lines = open(source).read().split("\n")
        ends = [k for k, l in enumerate(lines)
                if l.split()[:1] and l.split()[0].lower() in ("*partition", "*vector", "*permutation", "*cluster")]
        with tempfile.NamedTemporaryFile("w", suffix=".net", delete=False) as f:
            f.write("\n".join(lines[:ends[0]]) + "\n")
        ref = [from_igraph(igraph.Graph.Read_Pajek(f.name), pajek=True)]
        os.remove(f.name)
    else:
        graph = from_igraph(igraph.Graph.Read_Pajek(transcoded(source, encoding)), pajek=True)
        ref = [last_values(graph) if form == "pajeklast" else graph]
    show(case, "ref", ref)
    show(case, "out", from_saved(saved))
)PY";

struct ReferenceLine {
    std::size_t index;
    std::string tag;
    std::string rest;  // with its leading blank
};

// The reference script's "<case> <tag> <rest>" lines, in their order.
std::vector<ReferenceLine> referenceLines(const std::vector<std::string>& args)
{
    std::vector<ReferenceLine> lines;
    std::istringstream out(test_support::runPython(kReferenceScript, args));
    for (std::string line; std::getline(out, line);) {
        std::istringstream words(line);
        ReferenceLine reference{0, "", ""};
        words >> reference.index >> reference.tag;
        std::getline(words, reference.rest);
        lines.push_back(reference);
    }
    return lines;
}

struct Finished {
    std::unique_ptr<ScratchDirectory> dir;
    ProcessRun run;
};

// Makes every case's file (one Python run for the writers), runs velk over
// each in its own folder, four at a time, and checks them all.
void runAndCheck(const std::vector<ReaderCase>& cases)
{
    std::vector<Finished> finished(cases.size());
    std::string makers = "import networkx as nx\nimport pandas as pd\nimport igraph\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ReaderCase& c = cases[i];
        finished[i].dir = std::make_unique<ScratchDirectory>("velk_readers");
        ScratchDirectory& dir = *finished[i].dir;
        if (c.make.empty())
            dir.write(c.file, c.text);
        else
            makers += "path = r'" + dir.file(c.file) + "'\n" + c.make + "\n";
        dir.write("script.xml", readerScript(c));
        if (c.status != 0) {
            dir.write("saved.xml", kEarlierNetwork);
            dir.write("degree.csv", kEarlierDegree);
        }
    }
    test_support::runPython(makers);

    std::vector<test_support::ProcessSpec> specs;
    for (const Finished& f : finished)
        specs.push_back({VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"}, f.dir->path.string()});
    const std::vector<ProcessRun> runs = test_support::runProcesses(specs, 4);

    std::vector<std::string> args;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        finished[i].run = runs[i];
        if (cases[i].reference.empty() || runs[i].status != 0) continue;
        args.insert(args.end(), {std::to_string(i), cases[i].reference, finished[i].dir->file(cases[i].file),
                                 finished[i].dir->file("saved.xml")});
    }
    // "<case> <ref|out> <rest>" lines, grouped.
    std::map<std::size_t, std::map<std::string, std::vector<std::string> > > listed;
    if (!args.empty()) {
        for (const ReferenceLine& line : referenceLines(args)) listed[line.index][line.tag].push_back(line.rest);
    }

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ReaderCase& c = cases[i];
        const Finished& f = finished[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.run.status, c.status) << f.run.output << f.run.errors;
        EXPECT_TRUE(hasConsecutiveLines(f.run, c.lines)) << f.run.output;
        if (c.status == 0) {
            EXPECT_TRUE(hasConsecutiveLines(f.run, {"Successfully terminated."})) << f.run.output;
        }
        if (c.status != 0) {
            EXPECT_EQ(f.dir->read("saved.xml"), kEarlierNetwork);
            EXPECT_EQ(f.dir->read("degree.csv"), kEarlierDegree);
            continue;
        }
        // A case that failed is told above; the others are still checked.
        const auto& ours = listed[i];
        if (f.run.status != 0 || ours.count("ref") != 1u || ours.count("out") != 1u) {
            EXPECT_EQ(ours.count("ref"), 1u);
            EXPECT_EQ(ours.count("out"), 1u);
            continue;
        }
        EXPECT_GT(ours.at("ref").size(), 2u);
        EXPECT_EQ(ours.at("out"), ours.at("ref"));
        if (!c.graphs.empty()) {
            std::vector<std::string> ids;
            const std::string xml = f.dir->read("saved.xml");
            for (std::size_t at = xml.find("<network "); at != std::string::npos;
                 at = xml.find("<network ", at + 1)) {
                const std::size_t id = xml.find(" id=\"", at) + 5;
                ids.push_back(xml.substr(id, xml.find('"', id) - id));
            }
            EXPECT_EQ(ids, c.graphs);
        }
    }
}

const std::string kAdded = "Could not add the graph to the network: g";

// A file that reads: made by `make` (Python writing `path`) or, without
// it, the text itself; compared with what `reference` reads.
ReaderCase readable(const std::string& name, const std::string& file, const std::string& format, bool oneMode,
                    const std::string& make, const std::string& text, const std::string& reference,
                    const std::vector<std::string>& graphs = {})
{
    return {name, file, format, oneMode, make, text, 0, {"Successfully terminated."}, reference, graphs};
}

// A file that reads, and the line the console tells of how it was read.
ReaderCase told(const std::string& name, const std::string& file, const std::string& format, bool oneMode,
                const std::string& make, const std::string& text, const std::string& reference,
                const std::string& line)
{
    return {name, file, format, oneMode, make, text, 0, {line}, reference, {}};
}

// A file that is refused: status 8, after the script's own line.
ReaderCase refused(const std::string& name, const std::string& file, const std::string& format, bool oneMode,
                   const std::string& text, const std::vector<std::string>& lines)
{
    std::vector<std::string> all = {kAdded};
    all.insert(all.end(), lines.begin(), lines.end());
    return {name, file, format, oneMode, "", text, 8, all, "", {}};
}

}  // namespace

// Adjacency matrices from pandas (numeric node ids among them: the empty
// corner makes the first row and column labels) and in the forms of R's
// write.csv and write.table read as their writers meant them; other
// separators, a ragged row and a one-mode file of more columns than rows
// are refused by file and line.
TEST(NetworkReadersRun, CsvAsItsWritersWriteIt)
{
    const std::string tail = "a CSV graph is an adjacency matrix with commas between cells";
    runAndCheck({
        readable("pandas, numeric ids", "g.csv", "csv", true,
                 "nx.to_pandas_adjacency(nx.path_graph(4)).to_csv(path)", "", "csv1"),
        readable("pandas, numeric row ids, two-mode", "g.csv", "csv", false,
                 "pd.DataFrame([[0, 1.5], [2, 0], [0, 0.25]], index=[10, 20, 30], columns=['x', "
                 "'y']).to_csv(path)",
                 "", "csv2"),
        readable("pandas, names it writes unquoted", "g.csv", "csv", true,
                 kNamesGraph + "nx.to_pandas_adjacency(G).to_csv(path)", "", "csv1"),
        readable("R write.csv", "g.csv", "csv", true, "",
                 "\"\",\"p\",\"q\",\"r\"\n\"p\",0,1,0\n\"q\",0,0,2.5\n\"r\",1,0,0\n", "csv1"),
        readable("R write.csv, numeric names", "g.csv", "csv", true, "",
                 "\"\",\"1\",\"2\",\"3\"\n\"1\",0,1,0\n\"2\",0,0,1\n\"3\",1,0.5,0\n", "csv1"),
        readable("R write.table with sep=','", "g.csv", "csv", true, "",
                 "\"p\",\"q\"\n\"p\",0,1\n\"q\",1,0\n", "csv1"),
        refused("R write.csv2 (semicolons)", "g.csv", "csv", false,
                "\"\";\"p\";\"q\"\n\"p\";0;1\n\"q\";1;0\n",
                {"g.csv is not comma-separated (its first line holds ';'): " + tail}),
        refused("tab-separated", "g.csv", "csv", false, "\tp\tq\np\t0\t1\nq\t1\t0\n",
                {"g.csv is not comma-separated (its first line holds a tab): " + tail}),
        refused(
            "ragged row", "g.csv", "csv", true, ",p,q\np,0,1\nq,1,0,1\n",
            {"g.csv, line 3", "Parsed an inconsistent number of columns: row 1 has 3 columns rather than 2"}),
        refused("more columns than rows, one-mode", "g.csv", "csv", true, ",p,q,r\np,0,1,0\nq,1,0,0\n",
                {"g.csv, line 1",
                 "Could not add the graph g because it has 3 column nodes, whereas it should have 2."}),
    });
}

// R's write.table(m, sep = ",") as R writes it, a header of one cell fewer
// than the rows (names quoted, numbers not): with and without names,
// one-mode and two-mode, and sna's rgraph(n, tprob = .2) of 30 and 100
// nodes (no loops), once with every row ending in 0, read as pandas'
// read_csv(index_col=0) reads them; one node set without names takes the
// row names 1, 2, ... as its nodes (as R's read.table reads them back, and
// as write.csv's file of the same matrix reads), the columns by position,
// told. A row longer than the header is refused by its own line.
TEST(NetworkReadersRun, RWriteTableAsPandasReadsIt)
{
    const auto rgraph = [](int n, bool lastColumnZero) {
        return "import random\n"
               "r = random.Random(" +
               std::to_string(n) + ")\nn = " + std::to_string(n) +
               "\nm = [[1 if i != j and r.random() < 0.2 else 0 for j in range(n)] for i in range(n)]\n" +
               (lastColumnZero ? "for row in m: row[-1] = 0\n" : "") +
               "with open(path, 'w') as f:\n"
               "    f.write(','.join('\"V%d\"' % (j + 1) for j in range(n)) + '\\n')\n"
               "    for i in range(n): f.write('\"%d\",' % (i + 1) + ','.join(str(v) for v in m[i]) + '\\n')\n";
    };
    const std::string byPosition =
        "g.csv: the column label 'V1' (column 1) is not the label of row 1 ('1'); the columns are read by position";
    runAndCheck({
        readable("names, one-mode", "g.csv", "csv", true, "",
                 "\"p\",\"q\",\"r\"\n\"p\",0,1,0\n\"q\",0,0,2.5\n\"r\",1,0,0\n", "pandas1"),
        readable("numbers as names, one-mode", "g.csv", "csv", true, "",
                 "\"1\",\"2\",\"3\"\n\"1\",0,1,0\n\"2\",0,0,1\n\"3\",1,0.5,0\n", "pandas1"),
        // Every row ends in 0: density 0.5, and 0.625 with the names read as cells and the last column dropped.
        told("no names, one-mode, every row ending in 0", "g.csv", "csv", true, "",
             "\"V1\",\"V2\",\"V3\",\"V4\"\n\"1\",0,1,1,0\n\"2\",1,0,0,0\n\"3\",1,1,0,0\n\"4\",0,1,0,0\n",
             "csvbyposition", byPosition),
        told("rgraph(30)", "g.csv", "csv", true, rgraph(30, false), "", "csvbyposition", byPosition),
        told("rgraph(100), every row ending in 0", "g.csv", "csv", true, rgraph(100, true), "", "csvbyposition",
             byPosition),
        readable("names, two-mode", "g.csv", "csv", false, "",
                 "\"x\",\"y\"\n\"a\",0,1\n\"b\",2,0\n\"c\",0,0.5\n", "pandas2"),
        readable("no names, two-mode", "g.csv", "csv", false, "", "\"V1\",\"V2\"\n\"1\",0,1\n\"2\",1,0\n\"3\",1,1\n",
                 "pandas2"),
        refused("a row longer than the header", "g.csv", "csv", true,
                "\"V1\",\"V2\",\"V3\"\n\"1\",0,1,0\n\"2\",0,0,1,0\n\"3\",1,0,0\n",
                {"g.csv, line 3", "Parsed an inconsistent number of columns: row 1 has 4 columns rather than 3"}),
    });
}

// R's exports as R writes them, written here byte for byte (R is not
// installed), against the node ids and links R's read.table(f, sep = ",")
// and read.csv(f, row.names = 1) read back from them (hand-worked). For
// m <- matrix(c(0, 1, 2, 0), 2, byrow = TRUE, dimnames = list(n, n)) with
// n <- c("a", 'Z"q'), write.table(m, f, sep = ",") writes a header of the
// column names one cell short, names quoted, a quote inside a name
// escaped by a backslash (qmethod = "escape"), numbers bare:
//   "a","Z\"q"
//   "a",0,1
//   "Z\"q",2,0
// and R reads the rows back as a and Z"q; write.csv(m, f) writes an empty
// corner and doubles the quote (qmethod = "double"): "","a","Z""q" / ...,
// read back the same. For a matrix without names, write.table writes the
// column names V1, V2, V3 over the row names "1", "2", "3", and write.csv
// "","V1","V2","V3" over the same rows: R reads both back with the rows 1,
// 2, 3, which name the nodes of both files here (the columns by position,
// told).
TEST(NetworkReadersRun, RExportsGiveTheIdsRReadsBack)
{
    // Links sorted as the script prints them ("Z" before "a").
    const std::string quoted = "0 source a|Z\"q\n0 target a|Z\"q\n0 link Z\"q -> a 2.0\n0 link a -> Z\"q 1.0\n";
    const std::string numbered =
        "0 source 1|2|3\n0 target 1|2|3\n0 link 1 -> 2 1.0\n0 link 1 -> 3 1.0\n0 link 2 -> 3 1.0\n"
        "0 link 3 -> 1 1.0\n";
    const std::string byPosition =
        "g.csv: the column label 'V1' (column 1) is not the label of row 1 ('1'); the columns are read by position";
    const struct {
        const char* name;
        std::string text;
        std::string expected;  // the saved network, as the reference script prints it
        std::string told;      // a console line, or empty
    } cases[] = {
        {"write.table, a name holding a quote", "\"a\",\"Z\\\"q\"\n\"a\",0,1\n\"Z\\\"q\",2,0\n", quoted, ""},
        {"write.csv, a name holding a quote", "\"\",\"a\",\"Z\"\"q\"\n\"a\",0,1\n\"Z\"\"q\",2,0\n", quoted, ""},
        {"write.table, no names", "\"V1\",\"V2\",\"V3\"\n\"1\",0,1,1\n\"2\",0,0,1\n\"3\",1,0,0\n", numbered, byPosition},
        {"write.csv, no names", "\"\",\"V1\",\"V2\",\"V3\"\n\"1\",0,1,1\n\"2\",0,0,1\n\"3\",1,0,0\n", numbered,
         byPosition},
    };
    std::vector<std::unique_ptr<ScratchDirectory> > dirs;
    std::vector<test_support::ProcessSpec> specs;
    for (const auto& c : cases) {
        dirs.push_back(std::make_unique<ScratchDirectory>("velk_r_exports"));
        dirs.back()->write("g.csv", c.text);
        ReaderCase script{c.name, "g.csv", "csv", true, "", c.text, 0, {}, "", {}};
        dirs.back()->write("script.xml", readerScript(script));
        specs.push_back({VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"}, dirs.back()->path.string()});
    }
    const std::vector<ProcessRun> runs = test_support::runProcesses(specs, 4);
    std::vector<std::string> args;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        args.insert(args.end(), {std::to_string(i), "none", dirs[i]->file("g.csv"), dirs[i]->file("saved.xml")});
    std::map<std::size_t, std::string> saved;
    for (const ReferenceLine& line : referenceLines(args))
        saved[line.index] += line.rest.substr(line.rest.empty() ? 0 : 1) + "\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(runs[i].status, 0) << runs[i].output;
        EXPECT_EQ(saved[i], cases[i].expected);
        if (!cases[i].told.empty()) {
            EXPECT_TRUE(runs[i].hasLine(cases[i].told)) << runs[i].output;
        }
    }
}

// NetworkX's write_edgelist(G, path, delimiter=",") in its three forms,
// written at test time: without data (ann,bob), data=["weight"]
// (ann,bob,2) and data=True (ann,bob,{'weight': 2}: one cell for a dict of
// one key, several for more keys, {} for a link without data). Each is an
// edge list, which velk reads as DL or Pajek: the run is refused with the
// line that says so, and earlier outputs stay.
TEST(NetworkReadersRun, NetworkXEdgeListsAreToldToBeEdgeLists)
{
    const std::string graph =
        "G = nx.Graph()\n"
        "G.add_edge('ann', 'bob', weight=2)\n"
        "G.add_edge('bob', 'cal', weight=1.5)\n"
        "G.add_edge('cal', 'dan', weight=3)\n";
    const std::vector<std::string> told = {
        kAdded, "g.csv holds an edge list (two names and an optional number per row), and velk reads CSV graphs as "
                "adjacency matrices: write the edge list as DL (format = edgelist1) or Pajek (*Arcs), as the "
                "example \"Edge lists\" in docs/network-formats.md shows"};
    const auto networkx = [&](const std::string& name, const std::string& make) {
        return ReaderCase{name, "g.csv", "csv", true, make, "", 8, told, "", {}};
    };
    runAndCheck({
        networkx("data=False", graph + "nx.write_edgelist(G, path, delimiter=',', data=False)"),
        networkx("data=['weight']", graph + "nx.write_edgelist(G, path, delimiter=',', data=['weight'])"),
        networkx("data=True, one key", graph + "nx.write_edgelist(G, path, delimiter=',')"),
        networkx("data=True, two keys",
                 graph + "G['ann']['bob']['color'] = 'red'\nnx.write_edgelist(G, path, delimiter=',')"),
        networkx("data=True, no data", "G = nx.path_graph(['x', 'y', 'z'])\nnx.write_edgelist(G, path, delimiter=',')"),
    });
}

// DL data must fit the header: R's sna stack with "!" between its edge
// lists reads as igraph reads each matrix; a value too many, a matrix that
// ends early, a value or a label that is not one, a label list cut short
// and a file without data are refused by file and line.
TEST(NetworkReadersRun, DlDataThatFitsItsHeaderOrARefusal)
{
    const std::string header = "DL N=3\nFORMAT = EDGELIST1\nLABELS:\na,b,c\nDATA:\n";
    runAndCheck({
        readable("an edge list", "g.dl", "dl", true, "", header + "1 2 2.5\n2 3 1\n3 1 0.5\n", "dl"),
        readable("R sna write.dl stack", "g.dl", "dl", true, "",
                 "DL n = 3, nm = 2, format = edgelist1\nlabels:\n\"ann\",\"bob\",\"cy\"\nmatrix labels:\n"
                 "\"talk\",\"trust\"\ndata:\n1 2 1\n2 3 2.5\n!\n3 1 1\n1 3 0.5\n",
                 "dlstack", {"talk", "trust"}),
        refused("a value too many", "g.dl", "dl", true,
                "DL N=3\nFORMAT = FULLMATRIX\nLABELS: a,b,c\nDATA:\n0 1 0\n1 0 1\n0 1 0 1\n",
                {"g.dl, line 7: 10 values for a 3 × 3 matrix"}),
        refused("a matrix that ends early", "g.dl", "dl", true, "DL N=3\nDATA:\n0 1 0\n1 0\n",
                {"g.dl, line 4: 5 values for a 3 × 3 matrix"}),
        refused("a word as a value", "g.dl", "dl", true, header + "1 2 1\n2 3 two\n",
                {"g.dl, line 7: the value 'two' is not a number"}),
        refused("a number with letters as a value", "g.dl", "dl", true, header + "1 2 2.5m\n",
                {"g.dl, line 6: the value '2.5m' is not a number"}),
        refused("a label the file did not declare", "g.dl", "dl", true,
                "DL N=3\nFORMAT = EDGELIST1\nLABELS:\na,b,c\nLABELS EMBEDDED\nDATA:\na b\nb d 2\n",
                {"g.dl, line 8: the label 'd' is not among the 3 labels"}),
        refused("fewer labels than n", "g.dl", "dl", true,
                "DL N=3\nFORMAT = EDGELIST1\nLABELS:\na,b\nDATA:\n1 2\n",
                {"g.dl, line 5: 2 labels for n = 3"}),
        refused("no data section", "g.dl", "dl", true, "DL N=3\nFORMAT = EDGELIST1\nLABELS:\na,b,c\n",
                {"g.dl has no data: section"}),
        refused("a full-matrix value that is no number", "g.dl", "dl", true,
                "DL N=3\nFORMAT = FM\nDATA:\n0 1 0\n1 2.5m 0\n0 0 0\n",
                {"Encountered an unexpected non-numeric value.", "g.dl, line 5: the value '2.5m' is not a number"}),
        refused("a fault under its place", "g.dl", "dl", true, "DL N=3\nFORMAT = XYZ\nDATA:\n0 1 0\n",
                {"g.dl, line 2", "Invalid format token: XYZ"}),
    });
}

// Pajek vertex lines describe the vertex their number names: files from
// igraph and NetworkX (names with brackets and a leading apostrophe) and
// files listing their vertices out of order or only some of them read as
// igraph reads them; a vertex listed twice, a vertex line beyond the count
// and a value that is no number are refused by file and line. A UCINET
// header of a newer form is refused by name.
TEST(NetworkReadersRun, PajekByVertexNumberAndUcinetForms)
{
    runAndCheck({
        readable("igraph write_pajek", "g.net", "pajek", true,
                 "g = igraph.Graph(directed=True)\n"
                 "g.add_vertices(4)\n"
                 "g.vs['id'] = ['ann', 'bob', 'cy dee', 'dan']\n"
                 "g.add_edges([(0, 1), (1, 2), (3, 0)])\n"
                 "g.es['weight'] = [1.5, 2.0, 0.25]\n"
                 "g.write_pajek(path)",
                 "", "pajek"),
        readable("igraph write_pajek, undirected without names", "g.net", "pajek", true,
                 "igraph.Graph([(0, 1), (1, 2), (2, 3)]).write_pajek(path)", "", "pajek"),
        readable("NetworkX write_pajek", "g.net", "pajek", true, kNamesGraph + "nx.write_pajek(G, path)", "",
                 "pajek"),
        readable("vertices out of order", "g.net", "pajek", true, "",
                 "*Vertices 3\n2 \"y\"\n1 \"x\"\n3 \"z\"\n*Arcs\n1 2 1.5\n3 1\n", "pajek"),
        readable("some vertices listed", "g.net", "pajek", true, "",
                 "*Vertices 4\n2 \"b\"\n*Arcs\n1 2\n3 4 2.5\n", "pajek"),
        refused("a vertex listed twice", "g.net", "pajek", true,
                "*Vertices 3\n1 \"a\"\n1 \"b\"\n*Arcs\n1 2\n",
                {"g.net, line 3: vertex 1 is listed twice (first on line 2)"}),
        refused("a vertex line beyond the count", "g.net", "pajek", true,
                "*Vertices 2\n1 \"a\"\n2 \"b\"\n3 \"c\"\n*Arcs\n1 2\n",
                {"g.net, line 4: '3' is not a vertex number from 1 to 2"}),
        refused("a value that is no number", "g.net", "pajek", true, "*Vertices 2\n*Arcs\n1 2 x\n",
                {"Encountered an unexpected non-numeric value.", "g.net, line 3: the value 'x' is not a number"}),
        refused("a matrix value that is no number", "g.net", "pajek", true, "*Vertices 2\n*Matrix\n0 1\n1,5 0\n",
                {"Encountered an unexpected non-numeric value.", "g.net, line 4: the value '1,5' is not a number"}),
        refused("UCINET header of a newer form", "g.##h", "ucinet", true,
                std::string("\x05V6404\x07\x02\x00\x02\x00\x02\x00\x00\x00\x00", 16),
                {"g.##h: UCINET header of an unknown form (marker 'V6404'); velk reads the dated and undated "
                 "forms"}),
    });
}

// Shapes spreadsheets, R, igraph and UCINET write that used to load as
// another network: numeric labels over blank cells (LibreOffice's export of
// a labelled matrix), DL names one per line and label lists that do not fit
// their count, text that is not UTF-8, line breaks inside quoted cells and
// lines ended by CR alone, Pajek section counts, drawing attributes and
// repeated links, UCINET cell types. Each reads as its reference reads it,
// with the console line that tells how, or is refused by file and line.
TEST(NetworkReadersRun, SpreadsheetRAndUcinetShapes)
{
    const std::string csvTail = "a CSV graph is an adjacency matrix with commas between cells";
    // A dated UCINET header of 8-bit cells over two labelled dimensions.
    const std::string ucinet =
        "import struct\n"
        "def label(b): return struct.pack('<h', len(b)) + b\n"
        "names = [b'Zo\\xeb', b'\\x80uro', b'Fran\\xe7ois']\n"
        "head = b'\\x05DATE:' + struct.pack('<4hH', 0, 0, 0, 0, 2) + bytes([1]) + struct.pack('<3h', 2, 3, 3)\n"
        "head += bytes([0]) + bytes([1, 1]) + b''.join(label(n) for n in names) + b''.join(label(n) for n in names)\n"
        "open(path, 'wb').write(head)\n"
        "open(path[:-1] + 'd', 'wb').write(bytes([0, 1, 0, 2, 0, 1, 0, 0, 0]))\n";
    runAndCheck({
        // CSV.
        told("LibreOffice, numeric labels over blank zeros", "g.csv", "csv", true, "",
             ",101,102,103\n101,,1,\n102,1,,2\n103,,,\n", "pandas1",
             "g.csv: the first row and column are read as node labels (101, 102, …)"),
        told("numeric labels over blank zeros, two-mode", "g.csv", "csv", false, "", ",1,2\n10,,3\n20,4,\n30,,\n",
             "pandas2", "g.csv: the first row and column are read as node labels (1, 2)"),
        told("a numbered sheet with a blank diagonal", "g.csv", "csv", true, "",
             ",1,2,3\n1,,4,5\n2,4,,6\n3,5,6,\n", "pandas1",
             "g.csv: the first row and column are read as node labels (1, 2, …)"),
        told("LibreOffice, labels 1 to 4 typed as numbers, blank diagonal", "g.csv", "csv", true, "",
             ",1,2,3,4\n1,,1,0,0\n2,1,,0,1\n3,0,0,,1\n4,0,1,1,\n", "pandas1",
             "g.csv: the first row and column are read as node labels (1, 2, …)"),
        readable("a blank diagonal under labels that are not consecutive", "g.csv", "csv", true, "",
                 ",2,5,9\n2,,4,5\n5,4,,6\n9,5,6,\n", "matrix"),
        told("LibreOffice's windows-1252", "g.csv", "csv", true, "",
             ",Zo\xeb,\x80uro,Fran\xe7ois\nZo\xeb,0,1,0\n\x80uro,1,0,2\nFran\xe7ois,0,0,0\n", "csv1:cp1252",
             "g.csv is not UTF-8 text: it is read as windows-1252"),
        readable("a label typed with Alt+Enter", "g.csv", "csv", true, "",
                 ",ann,\"Line\nBreak\"\nann,0,1\n\"Line\nBreak\",1,0\n", "csv1"),
        readable("a quoted CR LF in a CR LF file", "g.csv", "csv", true, "",
                 ",ann,\"x\r\ny\"\r\nann,0,2\r\n\"x\r\ny\",1,0\r\n", "csv1"),
        readable("Excel's CSV (Macintosh): CR line ends", "g.csv", "csv", true, "",
                 ",a,b,c\ra,0,1,0\rb,1,0,1\rc,0,0,0\r", "csv1"),
        refused("a quoted cell never closed", "g.csv", "csv", true, ",a,b\na,0,1\n\"b,1,0\n",
                {"g.csv, line 3: a quoted cell opened here is never closed"}),
        refused("R write.table defaults", "g.csv", "csv", true, "\"a\" \"b\"\n\"a\" 0 1\n\"b\" 1 0\n",
                {"g.csv is not comma-separated (its first line holds blanks between values): " + csvTail}),
        refused("one-mode, more rows than columns, no labels", "g.csv", "csv", true, "0,1\n1,0\n0,0\n1,1\n",
                {"g.csv, line 3", "Could not add the graph g because it has 2 column nodes, whereas it should have 4."}),
        refused("a UTF-8 mark over windows-1252 bytes", "g.csv", "csv", true, "\xEF\xBB\xBF,a,b\na,0,1\nb\xe9,1,0\n",
                {"g.csv, line 3: bytes that are not UTF-8 after a UTF-8 byte-order mark"}),
        // DL.
        told("names one per line", "g.dl", "dl", true, "",
             "dl n=3\nlabels:\nann lee\nbo dix\ncy\ndata:\n0 1 0\n1 0 2\n0 1 0\n", "dllines1",
             "g.dl, line 3: the labels for n = 3 are read one per line (5 words on 3 lines)"),
        told("the Davis data as course files write it", "g.dl", "dl", false, "",
             "DL NR=3, NC=2\nROW LABELS:\nEVELYN JEFFERSON\nLAURA MANDEVILLE\nTHERESA ANDERSON\nCOLUMN LABELS:\nE1\nE2\n"
             "DATA:\n1 1\n1 0\n0 1\n",
             "dllines2", "g.dl, line 3: the labels for nr = 3 are read one per line (6 words on 3 lines)"),
        refused("labels beyond the count", "g.dl", "dl", true,
                "dl n=3\nlabels: a b c d e\ndata:\n0 1 0\n1 0 1\n0 1 0\n", {"g.dl, line 3: 5 labels for n = 3"}),
        refused("a label list cut short by a keyword", "g.dl", "dl", true,
                "dl n=3\nlabels: a b\nformat = fullmatrix\ndata:\n0 1 0\n1 0 1\n0 1 0\n",
                {"g.dl, line 3: 2 labels for n = 3"}),
        readable("CR line ends", "g.dl", "dl", true, "",
                 "DL N=3\rFORMAT = EDGELIST1\rLABELS:\ra,b,c\rDATA:\r1 2 2.5\r2 3 1\r", "dl"),
        told("windows-1252 labels", "g.dl", "dl", true, "",
             "DL N=2\nFORMAT = EDGELIST1\nLABELS:\nZo\xeb,Ren\xe9\nDATA:\n1 2 1\n2 1 3\n", "dl:cp1252",
             "g.dl is not UTF-8 text: it is read as windows-1252"),
        // Pajek.
        readable("*Edges with a count (igraph's pajek5.net)", "g.net", "pajek", true, "",
                 "*Vertices 3\n1 \"a\"\n2 \"b\"\n3 \"c\"\n*Edges 2\n1 2\n2 3\n", "pajek", {"g"}),
        readable("*Arcs with a count", "g.net", "pajek", true, "", "*Vertices 3\n*Arcs 2\n1 2 1.5\n3 1\n", "pajek",
                 {"g"}),
        readable("CR line ends (igraph's pajek2.net)", "g.net", "pajek", true, "",
                 "*Vertices 3\r1 \"a\"\r2 \"b\"\r3 \"c\"\r*Arcs\r1 2 2\r3 1\r", "pajek"),
        readable("LF CR line ends (igraph's pajek4.net)", "g.net", "pajek", true, "",
                 "*Vertices 3\n\r1 \"a\"\n\r2 \"b\"\n\r3 \"c\"\n\r*Arcs\n\r1 2 2\n\r3 1\n\r", "pajek"),
        readable("drawing attributes without a value", "g.net", "pajek", true, "",
                 "*Vertices 3\n*Arcs\n1 2 c Blue\n2 3 2.5 c Red\n3 1 w 3\n", "pajek"),
        told("NetworkX write_pajek of a multigraph", "g.net", "pajek", true,
             "G = nx.MultiDiGraph()\n"
             "G.add_edge('a', 'b', weight=2.0)\nG.add_edge('a', 'b', weight=5.0)\n"
             "G.add_edge('b', 'c', weight=1.0)\nG.add_edge('b', 'c', weight=3.0)\nG.add_edge('c', 'a', weight=1.0)\n"
             "nx.write_pajek(G, path)",
             "", "pajeklast", "g.net: 2 lines repeat a link already read; the later value is kept"),
        told("windows-1252 vertex names", "g.net", "pajek", true, "",
             "*Vertices 2\n1 \"Zo\xeb\"\n2 \"Ren\xe9\"\n*Arcs\n1 2\n", "pajek:cp1252",
             "g.net is not UTF-8 text: it is read as windows-1252"),
        // The blank-separated text format.
        readable("txt, CR line ends", "g.txt", "txt", true, "", "0 1 0\r1 0 2\r0 1 0\r", "txt"),
        told("txt, windows-1252 row labels", "g.txt", "txt", true, "", "x 0 1\r\n\xe9 1 0\r\n", "txt:cp1252",
             "g.txt is not UTF-8 text: it is read as windows-1252"),
        // UCINET.
        told("UCINET labels in the Windows code page", "g.##h", "ucinet", true, ucinet, "", "ucinet1:cp1252",
             "g.##h is not UTF-8 text: it is read as windows-1252"),
        refused("UCINET cell type 9", "g.##h", "ucinet", true,
                std::string("\x05" "DATE:\0\0\0\0\0\0\0\0\x02\0\x09\x02\0\x02\0\x02\0\0\0\0", 24),
                {"g.##h: cell type 9 is not one velk reads (1: 8-bit integers, 5: 16-bit integers, 7: 32-bit floats)"}),
    });
}

// Files that loaded as another network than they hold: columns in another
// order than the rows (matched by label, as pandas reads them; R's V1, V2
// over rows 1, 2 read by position, told), pandas' index name in the corner
// over word or number labels, short rows (padded, told), a UTF-8 file with
// a stray byte (U+FFFD, as Python's codecs replace it), another 8-bit
// charset (a C1 control told);
// U+FFFE in a label, a txt file that does not fit and one with a quote
// never closed are refused by file.
TEST(NetworkReadersRun, CsvByLabelAndStrayBytes)
{
    // 250 names with a windows-1252 byte in the third one's column and
    // row label: 2 of 251 lines.
    const std::string stray =
        "names = ['Zo\\u00eb%d' % i for i in range(250)]\n"
        "rows = [',' + ','.join(names)] + [names[i] + ',' + ','.join('1' if j == (i + 1) % 250 else '0' "
        "for j in range(250)) for i in range(250)]\n"
        "data = '\\n'.join(rows).encode('utf-8') + b'\\n'\n"
        "open(path, 'wb').write(data.replace('Zo\\u00eb2,'.encode('utf-8'), b'Zo\\xe92,'))\n";
    const std::string strayPajek =
        "lines = ['*Vertices 300'] + ['%d \"J\\u00fcrgen%d\"' % (i + 1, i) for i in range(300)] + ['*Arcs'] + "
        "['%d %d' % (i + 1, (i + 1) % 300 + 1) for i in range(300)]\n"
        "data = '\\n'.join(lines).encode('utf-8') + b'\\n'\n"
        "open(path, 'wb').write(data.replace('J\\u00fcrgen7\"'.encode('utf-8'), b'J\\xfcrgen7\"'))\n";
    runAndCheck({
        readable("columns in another order than the rows", "g.csv", "csv", true, "",
                 ",b,a,c\na,0,1,0\nb,0,0,1\nc,1,0,0\n", "pandas1"),
        readable("pandas, columns reordered, number labels", "g.csv", "csv", true,
                 "pd.DataFrame([[0, 1, 0], [0, 0, 2], [3, 0, 0]], index=[1, 2, 3], columns=[1, 2, 3])"
                 "[[3, 1, 2]].to_csv(path)",
                 "", "pandas1"),
        told("R's V1, V2, V3 over rows 1, 2, 3", "g.csv", "csv", true, "",
             "\"\",\"V1\",\"V2\",\"V3\"\n\"1\",0,1,0\n\"2\",0,0,1\n\"3\",1,0,0\n", "csvbyposition",
             "g.csv: the column label 'V1' (column 1) is not the label of row 1 ('1'); the columns are read by "
             "position"),
        readable("pandas, an index name in the corner", "g.csv", "csv", true,
                 "pd.DataFrame([[0, 1, 0], [0, 0, 1], [1, 0, 0]], index=pd.Index(['ann', 'bob', 'cal'], name='node'), "
                 "columns=['ann', 'bob', 'cal']).to_csv(path)",
                 "", "pandas1"),
        readable("pandas, an index name in the corner, two-mode", "g.csv", "csv", false,
                 "pd.DataFrame([[0, 1, 0], [0, 0, 1], [1, 0, 0]], index=pd.Index(['ann', 'bob', 'cal'], "
                 "name='person'), columns=['x', 'y', 'z']).to_csv(path)",
                 "", "pandas2"),
        // The index name over number labels: matched by label in one mode,
        // numbered columns told in two.
        readable("pandas, an index name over number labels, columns reordered", "g.csv", "csv", true,
                 "pd.DataFrame([[0, 1, 0], [0, 0, 2], [3, 0, 0]], index=pd.Index([1, 2, 3], name='node'), "
                 "columns=[1, 2, 3])[[3, 1, 2]].to_csv(path)",
                 "", "pandas1"),
        told("pandas, an index name over numbered columns, two-mode", "g.csv", "csv", false,
             "pd.DataFrame([[0, 1, 0], [0, 0, 2], [3, 0, 0]], index=pd.Index(['ann', 'bob', 'cal'], "
             "name='person')).to_csv(path)",
             "", "pandas2", "g.csv: the first row and column are read as node labels (0, 1, …)"),
        readable("pandas, an index name over number labels and rows, two-mode", "g.csv", "csv", false,
                 "pd.DataFrame([[0, 1], [2, 0], [0, 3]], index=pd.Index([10, 20, 30], name='id'), "
                 "columns=[7, 5]).to_csv(path)",
                 "", "pandas2"),
        told("an index name over number labels, word rows", "g.csv", "csv", true, "",
             "node,1,2,3\na,0,1,0\nb,0,0,1\nc,1,0,0\n", "csvbyposition",
             "g.csv: the column label '1' (column 1) is not the label of row 1 ('a'); the columns are read by "
             "position"),
        told("short rows", "g.csv", "csv", true, "", ",a,b,c\na,0,1\nb,1,0,1\nc,1\n", "pandas1",
             "g.csv, line 2: the row has 2 cells rather than 3; the missing cells are read as 0 (2 rows are short)"),
        told("UTF-8 with a stray windows-1252 byte", "g.csv", "csv", true, stray, "", "pandas1:utf-8/replace",
             "g.csv, line 1: bytes that are not UTF-8 are read as U+FFFD (2 of 251 lines hold such bytes); the rest "
             "of the file is read as UTF-8"),
        // One stray byte in four lines, five valid sequences: UTF-8.
        told("the four-line CSV with a stray byte", "g.csv", "csv", true, "",
             ",Zo\xC3\xAB,J\xC3\xBCrgen,Ren\xC3\xA9" "e\nZo\xC3\xAB,0,1,0\nJ\xC3\xBCrgen,0,0,1\nRen\xE9" "e,1,0,0\n",
             "csvbyposition:utf-8/replace",
             "g.csv, line 4: bytes that are not UTF-8 are read as U+FFFD (1 of 4 lines hold such bytes); the rest "
             "of the file is read as UTF-8"),
        readable("pandas, a year in the corner", "g.csv", "csv", true,
                 "pd.DataFrame([[0, 1, 0], [0, 0, 2.5], [1, 0, 0]], index=pd.Index(['ann', 'bob', 'cal'], name=2024), "
                 "columns=['ann', 'bob', 'cal']).to_csv(path)",
                 "", "pandas1"),
        readable("pandas, a year in the corner, columns reordered", "g.csv", "csv", true,
                 "pd.DataFrame([[0, 1, 0], [0, 0, 2.5], [1, 0, 0]], index=pd.Index(['ann', 'bob', 'cal'], name=2024), "
                 "columns=['ann', 'bob', 'cal'])[['cal', 'ann', 'bob']].to_csv(path)",
                 "", "pandas1"),
        refused("a year in the corner, two-mode", "g.csv", "csv", false, "2024,ann,bob\nann,0,1\nbob,1,0\n",
                {"Encountered a non-numeric value in g.csv, line 1, column 2: ann"}),
        refused("an edge list of names", "g.csv", "csv", true,
                "respondent,named,strength\nZo\xC3\xAB \xC3\x85ngstr\xC3\xB6m,Bo,2\nBo,\"Ann, Lee\",1\n",
                {"g.csv holds an edge list (two names and an optional number per row), and velk reads CSV graphs as "
                 "adjacency matrices: write the edge list as DL (format = edgelist1) or Pajek (*Arcs), as the "
                 "example \"Edge lists\" in docs/network-formats.md shows"}),
        told("Pajek in UTF-8 with a stray byte", "g.net", "pajek", true, strayPajek, "", "pajek:utf-8/replace",
             "g.net, line 9: bytes that are not UTF-8 are read as U+FFFD (1 of 602 lines hold such bytes); the rest "
             "of the file is read as UTF-8"),
        told("windows-1250 read as windows-1252", "g.csv", "csv", true, "",
             ",\xC8" "apek,\x8A" "a\x9D" "astn\xFD\n\xC8" "apek,0,1\n\x8A" "a\x9D" "astn\xFD,1,0\n", "csv1:cp1252/c1",
             "g.csv, line 1: the byte 0x9D is the control character U+009D in windows-1252, a sign that the file "
             "is in another charset; iconv converts it to UTF-8 (iconv -f <charset> -t UTF-8)"),
        refused("U+FFFE in a label", "g.csv", "csv", true, ",a,b\na,0,1\nb\xEF\xBF\xBE,1,0\n",
                {"g.csv, line 3: the character U+FFFE is not allowed in XML, in which velk saves networks"}),
        refused("txt, more columns than rows", "g.txt", "txt", true, "0 1 0 1 1\n1 0 1 0 0\n",
                {"g.txt", "Could not add the graph g because it has 5 column nodes, whereas it should have 2."}),
        refused("txt, a quote never closed", "g.txt", "txt", true, "0 1\n\"a 1 0\n",
                {"g.txt, line 2", "No closing quotation mark in the line: \"a 1 0"}),
    });
}

// A network file that is no regular file (a named pipe, standard input)
// is read once, into memory: the network saved is the one the regular file
// gives, as the reference reads it, for a UTF-8 and a windows-1252 CSV
// graph (which is read through a converter over the bytes in memory) and a
// DyNetML network.
TEST(NetworkReadersRun, NetworkFileThatIsNoRegularFile)
{
    const struct {
        std::string format;
        std::string extension;
        std::string text;
        std::string reference;
    } kinds[] = {
        {"csv", ".csv", ",b,a\na,0,1\nb,2,0\n", "pandas1"},
        {"csv", ".csv", ",b,a\xE9\na\xE9,0,1\nb,2,0\n", "pandas1:cp1252"},
        {"dynetml", ".xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=\"net\"><nodes>\n"
         "<nodeclass type=\"agent\" id=\"agent\"><node id=\"a\"/><node id=\"b\"/></nodeclass></nodes>\n<networks>"
         "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"g\" "
         "isDirected=\"true\"><link source=\"a\" target=\"b\" value=\"2\"/><link source=\"b\" target=\"a\"/>"
         "</network></networks></MetaNetwork></DynamicNetwork>\n",
         "dynetml"},
    };
    std::vector<std::string> args;
    std::vector<std::unique_ptr<ScratchDirectory> > dirs;
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        const auto& kind = kinds[k];
        for (const std::string how : {"file", "fifo", "stdin"}) {
            dirs.push_back(std::make_unique<ScratchDirectory>("velk_readers_pipe"));
            ScratchDirectory& dir = *dirs.back();
            const std::string plain = "plain" + kind.extension;
            const std::string pipe = "pipe" + kind.extension;
            dir.write(plain, kind.text);
            ReaderCase c{how, how == "file" ? plain : how == "fifo" ? pipe : "/dev/stdin", kind.format, true, "",
                         "", 0, {}, "", {}};
            dir.write("script.xml", readerScript(c));
            const std::string velk = std::string(VELK_EXECUTABLE) + " -m '" + kCatalogue + "' -s script.xml";
            const std::string command = how == "file"   ? velk
                                        : how == "fifo" ? "mkfifo " + pipe + " && (cat " + plain + " > " + pipe +
                                                              " &) && " + velk
                                                        : velk + " < " + plain;
            const ProcessRun run = test_support::runProcess("/bin/sh", {"-c", command}, dir.path.string());
            SCOPED_TRACE(std::to_string(k) + " " + how);
            EXPECT_EQ(run.status, 0) << run.output << run.errors;
            args.insert(args.end(),
                        {std::to_string(k) + how, kind.reference, dir.file(plain), dir.file("saved.xml")});
        }
    }
    std::map<std::string, std::vector<std::string> > listed;
    std::istringstream out(test_support::runPython(kReferenceScript, args));
    for (std::string line; std::getline(out, line);) {
        std::istringstream words(line);
        std::string how;
        std::string tag;
        words >> how >> tag;
        std::string rest;
        std::getline(words, rest);
        listed[how + " " + tag].push_back(rest);
    }
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        const std::string file = std::to_string(k) + "file";
        EXPECT_GT(listed[file + " ref"].size(), 2u) << k;
        for (const std::string how : {"file", "fifo", "stdin"})
            EXPECT_EQ(listed[std::to_string(k) + how + " out"], listed[file + " ref"]) << k << " " << how;
    }
}

namespace {

bool holdsConsecutive(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    for (std::size_t i = 0; i + expected.size() <= lines.size(); ++i)
        if (std::equal(expected.begin(), expected.end(), lines.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    return false;
}

// The environment variable for the runs of one test.
class Environment {
public:
    Environment(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~Environment() { ::unsetenv(name_); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* name_;
};

}  // namespace

// A network, script or catalogue that is no regular file is read up to the
// bound (lowered here to 1 MiB by VELK_READ_LIMIT, so that no run reads a
// gigabyte) and refused past it by name, with the status of a network that
// is refused, of a script or catalogue that could not be loaded; a device of
// zero bytes is refused at once, a network as no text, a script or
// catalogue for its U+0000. A script that is a regular file larger than the
// bound is refused before it is read. Both streams say so, and a refused
// network leaves the earlier outputs byte for byte as they were.
TEST(NetworkReadersRun, InputsThatAreNoRegularFilesAreReadWithinTheBound)
{
    const Environment limit("VELK_READ_LIMIT", "1048576");
    const std::string past = " is not a regular file and passes 1048576 bytes: velk reads networks from files";
    const std::string zeros = "/dev/zero is not text: its first 4096 bytes are zero bytes";
    const std::string nul = "/dev/zero, line 1: the character U+0000 is not allowed in XML";
    const std::string loadNet = "Could not load the network with id: net";
    struct Case {
        std::string name;
        std::string network;    // the network's file, read as `format`
        std::string format;
        std::string script;     // the -s argument ("script.xml": the script that reads the network)
        std::string catalogue;  // the -m argument (empty: the catalogue)
        std::string feed;       // what the pipe "pipe.<ext>" is fed, over and over
        int status;
        std::vector<std::string> lines;  // consecutive lines of both streams
    };
    const std::vector<Case> cases = {
        {"CSV network, a device of zeros", "/dev/zero", "csv", "script.xml", "", "", 8,
         {loadNet, kAdded, zeros}},
        {"DyNetML network, a device of zeros", "/dev/zero", "dynetml", "script.xml", "", "", 8, {loadNet, zeros}},
        {"CSV network, a pipe that never ends", "pipe.csv", "csv", "script.xml", "", "0,1,0\n", 8,
         {loadNet, kAdded, "pipe.csv" + past}},
        {"DyNetML network, a pipe that never ends", "pipe.xml", "dynetml", "script.xml", "", "<a>\n", 8,
         {loadNet, "pipe.xml" + past}},
        {"script, a device of zeros", "g.csv", "csv", "/dev/zero", "", "", 7, {"Could not parse the script file.", nul}},
        {"script, a pipe that never ends", "g.csv", "csv", "pipe.xml", "", "<a>\n", 6,
         {"Could not load the script file: pipe.xml", "pipe.xml" + past}},
        {"catalogue, a device of zeros", "g.csv", "csv", "script.xml", "/dev/zero", "", 5,
         {"Could not parse the measures file.", nul}},
        {"catalogue, a pipe that never ends", "g.csv", "csv", "script.xml", "pipe.xml", "<a>\n", 4,
         {"Could not load the measures file: pipe.xml", "pipe.xml" + past}},
        {"script, a regular file past the bound", "g.csv", "csv", "big.xml", "", "", 6,
         {"Could not load the script file: big.xml",
          "big.xml holds 2097185 bytes, more than the 1048576 bytes velk reads of a script or catalogue"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir("velk_bounded_inputs");
        ReaderCase reader{c.name, c.network, c.format, true, "", "", 8, {}, "", {}};
        dir.write("script.xml", readerScript(reader));
        dir.write("big.xml", "<velkScript><!--" + std::string(2u << 20, ' ') + "--></velkScript>\n");
        dir.write("g.csv", ",a,b\na,0,1\nb,1,0\n");
        dir.write("saved.xml", kEarlierNetwork);
        dir.write("degree.csv", kEarlierDegree);
        std::unique_ptr<test_support::PipeWriter> pipe;
        if (!c.feed.empty()) {
            const std::string name = c.network.rfind("pipe", 0) == 0 ? c.network : "pipe.xml";
            pipe = std::make_unique<test_support::PipeWriter>(c.feed, true, dir.file(name));
        }
        const ProcessRun run = test_support::runProcess(
            VELK_EXECUTABLE, {"-m", c.catalogue.empty() ? kCatalogue : c.catalogue, "-s", c.script},
            dir.path.string());
        EXPECT_EQ(run.status, c.status) << run.output << run.errors;
        EXPECT_TRUE(holdsConsecutive(test_support::textLines(run.output), c.lines)) << run.output;
        EXPECT_TRUE(holdsConsecutive(test_support::textLines(run.errors), c.lines)) << run.errors;
        EXPECT_EQ(dir.read("saved.xml"), kEarlierNetwork);
        EXPECT_EQ(dir.read("degree.csv"), kEarlierDegree);
    }
}

// A script in a named pipe whose writer waits in a blocking open, as a
// program writing into a pipe does, then writes the script once and ends:
// velk reads the whole script from it and runs it.
TEST(NetworkReadersRun, AScriptFromANamedPipeIsReadFromItsWriter)
{
    ScratchDirectory dir("velk_fifo_script");
    dir.write("g.csv", ",a,b\na,0,1\nb,1,0\n");
    ReaderCase reader{"csv", "g.csv", "csv", true, "", "", 0, {}, "", {}};
    const std::string script = readerScript(reader);
    const std::string pipe = dir.file("pipe.xml");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&pipe, &script] {
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        if (fd < 0) return;
        for (std::size_t done = 0; done < script.size();) {
            const ssize_t n = ::write(fd, script.data() + done, script.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    // A bound on the run: a velk that waits for a writer fails the case.
    const ProcessRun run = test_support::runProcess(
        "/usr/bin/timeout", {"60", VELK_EXECUTABLE, "-m", kCatalogue, "-s", "pipe.xml"}, dir.path.string());
    // A writer still waiting for a reader is let go.
    const int release = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (release >= 0) ::close(release);
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Loaded script file: pipe.xml"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir.path / "saved.xml")) << run.output;
}

// Memory that runs out while a network is read names the file, leaves the
// earlier outputs as they were and ends the run with status 8, rather than
// the out-of-memory handler's status 1: velk runs under an address-space
// limit (set in the child before exec) over a CSV graph whose cells need
// more than it. The sanitizers' runtimes cannot start under such a limit,
// so the case runs in builds without them (Release).
TEST(NetworkReadersRun, MemoryThatRunsOutWhileANetworkIsReadNamesTheFile)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime cannot start under an address-space limit";
#endif
    ScratchDirectory dir("velk_read_memory");
    {
        // 4000 x 4000 ones: 32 MB of text, 16 million cells to hold.
        std::ofstream out(dir.file("big.csv"), std::ios::binary);
        std::string row;
        for (int j = 0; j < 4000; ++j) row += j == 0 ? "1" : ",1";
        for (int j = 0; j < 4000; ++j) out << ",n" << j;
        out << '\n';
        for (int i = 0; i < 4000; ++i) out << 'n' << i << ',' << row << '\n';
    }
    ReaderCase reader{"big", "big.csv", "csv", true, "", "", 8, {}, "", {}};
    dir.write("script.xml", readerScript(reader));
    dir.write("saved.xml", kEarlierNetwork);
    dir.write("degree.csv", kEarlierDegree);
    const std::string output = dir.file("stdout.txt");
    const std::string errors = dir.file("stderr.txt");
    std::vector<std::string> words = {VELK_EXECUTABLE, "-m", kCatalogue, "-s", "script.xml", "-l", "log.txt"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{160u << 20, 160u << 20};
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::setrlimit(RLIMIT_AS, &limit) != 0 || ::chdir(dir.path.c_str()) != 0) _exit(126);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    const std::vector<std::string> lines = {"Could not load the network with id: net", kAdded,
                                            "Out of memory while reading big.csv"};
    const std::string out = dir.read("stdout.txt");
    EXPECT_EQ(WEXITSTATUS(status), 8) << out << dir.read("stderr.txt");
    EXPECT_TRUE(holdsConsecutive(test_support::textLines(out), lines)) << out;
    EXPECT_TRUE(holdsConsecutive(test_support::textLines(dir.read("stderr.txt")), lines)) << dir.read("stderr.txt");
    EXPECT_NE(dir.read("log.txt").find("Out of memory while reading big.csv"), std::string::npos);
    EXPECT_EQ(dir.read("saved.xml"), kEarlierNetwork);
    EXPECT_EQ(dir.read("degree.csv"), kEarlierDegree);
}

// A quote never closed before the end of a file without a line break after
// it is refused within a bound of memory: velk under an address-space limit
// as large as the file (set in the child before exec) names the line the
// quote opens on, ends with status 8 and keeps the earlier outputs; the
// line held whole would pass the limit. The sanitizers' runtimes cannot
// start under such a limit, so the case runs in builds without them.
TEST(NetworkReadersRun, AQuoteNeverClosedWithoutALineBreakIsRefusedWithinALimit)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime cannot start under an address-space limit";
#endif
    const std::size_t limit = std::size_t(160) << 20;
    ScratchDirectory dir("velk_long_quote");
    {
        std::ofstream out(dir.file("g.csv"), std::ios::binary);
        out << ",a,b\na,0,1\n\"b,1,0";
        const std::string block(std::size_t(1) << 20, 'x');
        for (std::size_t written = 0; written < limit; written += block.size()) out << block;
    }
    ReaderCase reader{"quote", "g.csv", "csv", true, "", "", 8, {}, "", {}};
    dir.write("script.xml", readerScript(reader));
    dir.write("saved.xml", kEarlierNetwork);
    dir.write("degree.csv", kEarlierDegree);
    test_support::ProcessSpec spec{VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"}, dir.path.string()};
    spec.addressSpaceLimit = limit;
    const ProcessRun run = test_support::runProcesses({spec}, 1).front();
    const std::vector<std::string> lines = {"Could not load the network with id: net", kAdded,
                                            "g.csv, line 3: a quoted cell opened here is never closed"};
    EXPECT_EQ(run.status, 8) << run.output << run.errors;
    EXPECT_TRUE(holdsConsecutive(test_support::textLines(run.output), lines)) << run.output;
    EXPECT_EQ(dir.read("saved.xml"), kEarlierNetwork);
    EXPECT_EQ(dir.read("degree.csv"), kEarlierDegree);
}

// What XML cannot hold stops a run at the file that holds it: a script or
// catalogue with a character XML forbids (TinyXML would cut the file name
// "o/a&#0;b.csv" to "o/a") or U+FFFE written as its bytes, a DyNetML
// network with a zero in a node id or a node id that is not UTF-8, refused
// at load, before any output. A measure whose graph fits no network names the graphs the
// run has (a Pajek section's words name its graph).
TEST(NetworkReadersRun, XmlCharactersAndGraphNames)
{
    const auto network = [](const std::string& node) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=\"net\"><nodes>\n"
               "<nodeclass type=\"agent\" id=\"agent\"><node id=\"" +
               node +
               "\"/><node id=\"c\"/></nodeclass></nodes>\n<networks><network sourceType=\"agent\" source=\"agent\" "
               "targetType=\"agent\" target=\"agent\" id=\"g\"><link source=\"c\" target=\"c\"/></network></networks>"
               "</MetaNetwork></DynamicNetwork>\n";
    };
    const std::string measure =
        "<measures><measure id=\"totalDegreeCentrality\"><input><matrix id=\"g\"/></input><output>"
        "<nodeLevel filename=\"degree.csv\" format=\"csv\"/></output></measure></measures>";
    const std::string fromDynetml = "<velkScript><input><metaMatrix id=\"net\" filename=\"net.xml\"/></input><output>" +
                                    measure +
                                    "<metaMatrices><metaMatrix id=\"net\" filename=\"saved.xml\"/></metaMatrices>"
                                    "</output></velkScript>";
    std::string catalogue = test_support::readWholeFile(kCatalogue);
    catalogue.insert(catalogue.find('\n') + 1, "\x01");
    struct Case {
        std::string name;
        std::map<std::string, std::string> files;  // written before the run
        std::string catalogue;                     // the -m argument
        int status;
        std::vector<std::string> lines;  // consecutive console lines
        std::vector<std::string> kept;   // files the run must leave as they were
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        {"a script with &#0; in a file name",
         {{"ok.csv", ",a,b\na,0,1\nb,1,0\n"},
          {"o/keep", ""},
          {"script.xml",
           "<velkScript><input><metaMatrix id=\"net\"><matrix sourceType=\"agent\" targetType=\"agent\" id=\"g\">"
           "<filename>ok.csv</filename><format>csv</format></matrix></metaMatrix></input>\n<output><metaMatrices>"
           "<metaMatrix id=\"net\"><matrix id=\"g\"><filename>o/a&#0;b.csv</filename><format>csv</format></matrix>"
           "</metaMatrix></metaMatrices></output></velkScript>\n"}},
         kCatalogue,
         7,
         {"Could not parse the script file.", "script.xml, line 2: the character U+0000 (written &#0;) is not allowed in XML"},
         {},
         {"o/a"}},
        {"a script with a raw U+FFFE in a file name",
         {{"ok.csv", ",a,b\na,0,1\nb,1,0\n"},
          {"script.xml",
           "<velkScript><input><metaMatrix id=\"net\"><matrix sourceType=\"agent\" targetType=\"agent\" id=\"g\">"
           "<filename>ok.csv</filename><format>csv</format></matrix></metaMatrix></input>\n<output><metaMatrices>"
           "<metaMatrix id=\"net\" filename=\"a\xEF\xBF\xBE.xml\"/></metaMatrices></output></velkScript>\n"}},
         kCatalogue,
         7,
         {"Could not parse the script file.", "script.xml, line 2: the character U+FFFE is not allowed in XML"},
         {},
         {"a\xEF\xBF\xBE.xml"}},
        {"a catalogue with a control character",
         {{"catalogue.xml", catalogue}, {"script.xml", fromDynetml}, {"net.xml", network("a")}},
         "catalogue.xml",
         5,
         {"Could not parse the measures file.", "catalogue.xml, line 2: the character U+0001 is not allowed in XML"},
         {},
         {"saved.xml", "degree.csv"}},
        {"a DyNetML node id holding &#0;",
         {{"script.xml", fromDynetml}, {"net.xml", network("a&#0;b")}, {"saved.xml", kEarlierNetwork},
          {"degree.csv", kEarlierDegree}},
         kCatalogue,
         8,
         {"Could not parse the element: <node>", "NUL character in an XML tag at line 3 of the file: net.xml"},
         {"saved.xml", "degree.csv"},
         {}},
        // Refused at load, before any measure is written.
        {"a DyNetML node id that is not UTF-8",
         {{"script.xml", fromDynetml}, {"net.xml", network("Zo\xEB")}, {"saved.xml", kEarlierNetwork},
          {"degree.csv", kEarlierDegree}},
         kCatalogue,
         8,
         {"Could not load the network with id: net",
          "net.xml, line 3: bytes that are not UTF-8 in an XML file declared UTF-8"},
         {"saved.xml", "degree.csv"},
         {}},
        {"a measure on a graph the file names otherwise",
         {{"g.net", "*Vertices 2\n*Arcs 2 advice\n1 2\n"},
          {"script.xml",
           "<velkScript><input><metaMatrix id=\"net\"><matrix sourceType=\"agent\" targetType=\"agent\" id=\"g\">"
           "<filename>g.net</filename><format>pajek</format></matrix></metaMatrix></input><output>" +
               measure + "</output></velkScript>"},
          {"degree.csv", kEarlierDegree}},
         kCatalogue,
         8,
         {"The measure totalDegreeCentrality (graph g) fits no network of the run: its file degree.csv was not "
          "written; the run's graphs are g2-advice (agent x agent)"},
         {"degree.csv"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir("velk_xml_inputs");
        std::filesystem::create_directories(dir.path / "o");
        for (const auto& file : c.files) dir.write(file.first, file.second);
        const ProcessRun run =
            test_support::runProcess(VELK_EXECUTABLE, {"-m", c.catalogue, "-s", "script.xml"}, dir.path.string());
        EXPECT_EQ(run.status, c.status) << run.output << run.errors;
        EXPECT_TRUE(hasConsecutiveLines(run, c.lines)) << run.output << run.errors;
        for (const std::string& name : c.kept) EXPECT_EQ(dir.read(name), c.files.at(name)) << name;
        for (const std::string& name : c.absent) EXPECT_FALSE(std::filesystem::exists(dir.path / name)) << name;
    }
}

// Graphs whose node ids are numbers, look like numbers or are names, one-
// and two-mode, saved as CSV by velk and read back by velk: the node ids
// and links of the network saved from the CSV files are those of the
// network they were saved from.
TEST(NetworkReadersRun, CsvRoundTripKeepsNodeIds)
{
    using report_run::GraphSpec;
    using report_run::NodeClass;
    ScratchDirectory dir("velk_readers_round_trip");
    dir.write(
        "net.xml",
        report_run::dynetmlXml(
            "net",
            {NodeClass{"agent", {"0", "1", "2", "3"}}, NodeClass{"resource", {"1e3", "inf", "007", "-2"}},
             NodeClass{"knowledge", {"ann", "bob", "cy dee", "Line\nBreak", "cr\r\nlf"}}},
            {GraphSpec{
                 "numbers", "agent", "agent", {{"0", "1"}, {"1", "2"}, {"3", "0"}}, {1.5f, 2.0f, 0.25f}},
             GraphSpec{"lookalikes", "resource", "resource", {{"1e3", "inf"}, {"007", "-2"}, {"-2", "1e3"}}},
             GraphSpec{"names", "knowledge", "knowledge",
                       {{"ann", "cy dee"}, {"bob", "ann"}, {"Line\nBreak", "ann"}, {"cr\r\nlf", "Line\nBreak"}},
                       {0.5f, 3.0f, 1.0f, 2.0f}},
             GraphSpec{"two-mode", "agent", "knowledge", {{"0", "bob"}, {"3", "cy dee"}}}}));
    const std::vector<std::pair<std::string, std::pair<std::string, std::string> > > graphs = {
        {"numbers", {"agent", "agent"}},
        {"lookalikes", {"resource", "resource"}},
        {"names", {"knowledge", "knowledge"}},
        {"two-mode", {"agent", "knowledge"}}};
    std::string saves;
    std::string loads;
    for (const auto& g : graphs) {
        const std::string types = "sourceType=\"" + g.second.first + "\" targetType=\"" + g.second.second +
                                  "\" id=\"" + g.first + "\"";
        saves +=
            "<matrix " + types + "><filename>" + g.first + ".csv</filename><format>csv</format></matrix>";
        loads +=
            "<matrix " + types + "><filename>" + g.first + ".csv</filename><format>csv</format></matrix>";
    }
    // A measure file too: its rows are labelled "[<node id>]".
    dir.write("save.xml",
              "<velkScript><input><metaMatrix id=\"net\" filename=\"net.xml\"/></input><output>"
              "<measures><measure id=\"totalDegreeCentrality\"><input><matrix id=\"names\"/></input><output>"
              "<nodeLevel filename=\"degree.csv\" format=\"csv\"/></output></measure></measures>"
              "<metaMatrices><metaMatrix id=\"net\">" +
                  saves + "</metaMatrix></metaMatrices></output></velkScript>");
    dir.write("load.xml", "<velkScript><input><metaMatrix id=\"back\">" + loads +
                              "</metaMatrix></input><output><metaMatrices><metaMatrix id=\"back\" "
                              "filename=\"back.xml\"/></metaMatrices></output></velkScript>");
    const ProcessRun saved =
        test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "save.xml"}, dir.path.string());
    ASSERT_EQ(saved.status, 0) << saved.output << saved.errors;
    // The numbers are written as labels after the empty corner.
    EXPECT_EQ(dir.read("numbers.csv").substr(0, 9), ",0,1,2,3\n");
    // Ids holding line breaks are quoted (RFC 4180): Python's csv reads
    // them back whole from the graph's file and the measure file.
    EXPECT_EQ(test_support::runPython("import csv, sys\n"
                                      "for name in sys.argv[1:]:\n"
                                      "    rows = list(csv.reader(open(name, newline='')))\n"
                                      "    print(repr(rows[0][1:]), repr([r[0] for r in rows[1:]]))\n",
                                      {dir.file("names.csv"), dir.file("degree.csv")}),
              "['ann', 'bob', 'cy dee', 'Line\\nBreak', 'cr\\r\\nlf'] ['ann', 'bob', 'cy dee', 'Line\\nBreak', "
              "'cr\\r\\nlf']\n['[net]'] ['[ann]', '[bob]', '[cy dee]', '[Line\\nBreak]', '[cr\\r\\nlf]']\n");
    const ProcessRun loaded =
        test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "load.xml"}, dir.path.string());
    ASSERT_EQ(loaded.status, 0) << loaded.output << loaded.errors;

    // Both networks as the reference script lists a saved network.
    const std::string listing = test_support::runPython(
        std::string(kReferenceScript).substr(0, std::string(kReferenceScript).find("args = sys.argv")) +
            "show('before', 'graphs', from_saved(sys.argv[1]))\nshow('after', 'graphs', "
            "from_saved(sys.argv[2]))\n",
        {dir.file("net.xml"), dir.file("back.xml")});
    // The graphs as blocks of their lines, in any order: the script names
    // them in another order than the file.
    std::map<std::string, std::map<std::string, std::string> > blocks;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string network, tag, graph;
        words >> network >> tag >> graph;
        std::string rest;
        std::getline(words, rest);
        blocks[network][graph] += rest + "\n";
    }
    std::multiset<std::string> before;
    std::multiset<std::string> after;
    for (const auto& graph : blocks["before"]) before.insert(graph.second);
    for (const auto& graph : blocks["after"]) after.insert(graph.second);
    EXPECT_EQ(before.size(), 4u);
    EXPECT_EQ(after, before);
}

// DyNetML files in the encodings their declarations name, several
// MetaNetworks and network ids equal ignoring case: each reads as
// xml.dom.minidom reads it (the last MetaNetwork, networks merged ignoring
// case with the later value of a link both give), with the console lines
// that tell how; bytes that are not UTF-8 in a file taken as UTF-8 and
// another declared encoding are refused at load by file and line, before
// any output, leaving the earlier outputs byte for byte.
TEST(NetworkReadersRun, DynetmlEncodingsSnapshotsAndIds)
{
    const auto network = [](const std::string& declaration, const std::string& meta) {
        return declaration + "<DynamicNetwork>" + meta + "</DynamicNetwork>\n";
    };
    const auto meta = [](const std::string& id, const std::string& nodes, const std::string& networks) {
        std::string text = "<MetaNetwork id=\"" + id + "\"><measures><measure name=\"m_" + id + "\" value=\"1\"/>"
                           "</measures><nodes>\n<nodeclass type=\"agent\" id=\"agent\">";
        std::istringstream ids(nodes);
        for (std::string node; std::getline(ids, node, '|');) text += "<node id=\"" + node + "\"/>";
        return text + "</nodeclass></nodes>\n<networks>" + networks + "</networks></MetaNetwork>";
    };
    const auto graph = [](const std::string& id, const std::vector<std::string>& links) {
        std::string text = "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" "
                           "id=\"" + id + "\" isDirected=\"true\">";
        for (const std::string& link : links) text += "<link " + link + "/>";
        return text + "</network>\n";
    };
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string ab = "source=\"a\" target=\"b\" value=\"2\"";
    const auto refusedAtLoad = [](const std::string& name, const std::string& text, const std::string& line) {
        return ReaderCase{name, "g.xml", "dynetml", true, "", text, 8,
                          {"Could not load the network with id: net", line}, "", {}};
    };
    runAndCheck({
        readable("ISO-8859-1 declared", "g.xml", "dynetml", true, "",
                 network("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n",
                         meta("net", "Zo\xEB|\xC9mile", graph("g", {"source=\"Zo\xEB\" target=\"\xC9mile\""}))),
                 "dynetml"),
        readable("US-ASCII declared", "g.xml", "dynetml", true, "",
                 network("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n", meta("net", "a|b", graph("g", {ab}))),
                 "dynetml"),
        told("three MetaNetworks", "g.xml", "dynetml", true, "",
             network(utf8, meta("m1", "a|b|c", graph("g", {"source=\"c\" target=\"a\""})) + "\n" +
                               meta("m2", "x", "") + "\n" + meta("net", "a|b", graph("g", {ab}))),
             "dynetml", "g.xml holds 3 MetaNetworks: only the last is read"),
        ReaderCase{"network ids equal ignoring case", "g.xml", "dynetml", true, "",
                   network(utf8, meta("net", "a|b",
                                      graph("Friends", {ab, "source=\"b\" target=\"a\""}) +
                                          graph("friends", {"source=\"a\" target=\"b\" value=\"5\""}))),
                   0,
                   {"g.xml, line 5: the network \"friends\" is merged into \"Friends\", whose id differs from it "
                    "only in letter case",
                    "g.xml: 1 line repeats a link already read; the later value is kept"},
                   "dynetml",
                   {"Friends"}},
        refusedAtLoad("a byte that is not UTF-8, undeclared",
                      network("", meta("net", "Zo\xEB|b", graph("g", {ab}))),
                      "g.xml, line 2: bytes that are not UTF-8 in an XML file that declares no encoding (it is then "
                      "UTF-8)"),
        refusedAtLoad("a byte that is not UTF-8, declared UTF-8",
                      network(utf8, meta("net", "a|b", graph("g", {"source=\"a\" target=\"b\" value=\"\xB2\""}))),
                      "g.xml, line 4: bytes that are not UTF-8 in an XML file declared UTF-8"),
        // Refused at load, before the measure is written (which the save at
        // the end of the run would have refused).
        ReaderCase{"a reference to a control character", "g.xml", "dynetml", true, "",
                   network(utf8, meta("net", "a&#x1;b|c", graph("g", {"source=\"c\" target=\"c\""}))), 8,
                   {"Could not load the network with id: net", "Could not parse the element: <node>",
                    "g.xml, line 3: the character U+0001 (written &#x1;) is not allowed in XML"},
                   "", {}},
        refusedAtLoad("windows-1252 declared",
                      network("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n",
                              meta("net", "Zo\xEB|b", graph("g", {ab}))),
                      "g.xml declares the encoding \"windows-1252\", which velk does not read: it reads XML in UTF-8, "
                      "US-ASCII or ISO-8859-1"),
    });
}

// Pajek project files' sections of vertex data after the links, an edge
// repeating an arc of the other direction, a number after "*Arcs" that is
// no count, and a UCINET data file longer than its header's cells: each
// reads as igraph or the UCINET reference reads it, with the line that
// tells the user.
TEST(NetworkReadersRun, PajekSectionsAndUcinetDataPastItsCells)
{
    const std::string skipped = ": velk reads a Pajek file's vertices and links";
    runAndCheck({
        ReaderCase{"*Partition and *Vector after the links", "g.net", "pajek", true, "",
                   "*Vertices 3\n1 \"a\"\n2 \"b\"\n3 \"c\"\n*Arcs\n1 2 2\n3 1\n*Partition p\n*Vertices 3\n1\n2\n1\n"
                   "*Vector v\n*Vertices 3\n0.5\n1\n2\n",
                   0,
                   {"g.net, line 8: the section *Partition is skipped" + skipped,
                    "g.net, line 13: the section *Vector is skipped" + skipped},
                   "pajekcut",
                   {}},
        told("an edge repeating an arc of the other direction", "g.net", "pajek", true, "",
             "*Vertices 2\n1 \"a\"\n2 \"b\"\n*Arcs\n2 1 5\n*Edges\n1 2 3\n", "pajeklast",
             "g.net: 1 line repeats a link already read; the later value is kept"),
        ReaderCase{"a negative number after *Arcs", "g.net", "pajek", true, "", "*Vertices 2\n*Arcs -1\n1 2 1.5\n", 0,
                   {"g.net, line 2: -1 after *Arcs is no count of lines: it names the graph g-1"}, "pajek",
                   {"g-1"}},
        told("UCINET cells past the header's", "g.##h", "ucinet", true,
             "import struct\n"
             "head = b'\\x05DATE:' + struct.pack('<4hH', 0, 0, 0, 0, 2) + bytes([1]) + struct.pack('<3h', 2, 2, 2)\n"
             "head += bytes([0, 0, 0])\n"
             "open(path, 'wb').write(head)\n"
             "open(path[:-1] + 'd', 'wb').write(bytes([0, 1, 3, 0, 7, 7, 7]))\n",
             "", "ucinet1", "g.##d: 3 bytes past the 4 cells its header declares are not read"),
    });
}
