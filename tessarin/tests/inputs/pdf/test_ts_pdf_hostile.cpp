// Hostile PDFs through the tessarin program: the files that
// hostile_pdfs.py writes at test time (a page count that lies, values nested
// 10^5 deep in the file, in a content stream and in an object stream, three
// 5 GiB decompression bombs, a self-listing page tree, a /Parent loop, a
// deep value and a bomb behind a cross-reference table that lies, forms
// drawing forms ten times each 16 levels deep (the last one's words also
// under matrices that cannot be inverted), a /Widths array of 10^7
// numbers, a shown string of 100 MB, a 20 MiB string in an object stream). Each run must end by
// itself, not by a signal, with the expected status and standard error, and
// give the page's words where the page is readable (pdftotext reads the
// same pages), compared with the same words read from a text file in the
// same run. A hang is caught by the CTest timeout of the suite, far above a
// normal run.
//
// Each child runs under a memory bound of 1.5 GB. The sanitizer build
// reserves terabytes of address space for its shadow memory, so there the
// bound is AddressSanitizer's own hard_rss_limit_mb (a run past it ends
// with the sanitizer's report and exit status 99); a binary built without
// the sanitizer gets an RLIMIT_AS of 1.5 GB (ulimit -v).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "ts_test_memory_bound.h"

using test_support::ProcessRun;
using test_support::ScratchDirectory;
namespace fs = std::filesystem;

namespace {

constexpr int kBoundMiB = 1536;

const std::string kGenerator = std::string(VELK_SOURCE_DIR) + "/tessarin/tests/inputs/pdf/hostile_pdfs.py";

// The command that runs tessarin on `settings` under the memory bound.
test_support::ProcessSpec Bounded(const std::string& settings, const std::string& folder) {
    return halvorn::test::MemoryBounded(TESSARIN_PATH, {settings}, folder, kBoundMiB, kBoundMiB);
}

// The concepts of a text in its order, from its summary table: the second
// field of each row after the header, blanks left out.
std::vector<std::string> Words(const fs::path& table) {
    std::vector<std::string> words;
    if (table.empty()) return words;
    std::istringstream in(test_support::readWholeFile(table.string()));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        // "final","concept",...: quoted fields, quotes doubled inside.
        std::size_t at = line.find(',');
        if (at == std::string::npos || at + 1 >= line.size() || line[at + 1] != '"') continue;
        std::string concept;
        for (at += 2; at < line.size(); ++at) {
            if (line[at] == '"' && at + 1 < line.size() && line[at + 1] == '"') {
                concept += '"';
                ++at;
            } else if (line[at] == '"') {
                break;
            } else {
                concept += line[at];
            }
        }
        if (concept.find_first_not_of(" \t\n") != std::string::npos) words.push_back(concept);
    }
    return words;
}

// The summary table of input `name` under the output folder; empty when
// the run wrote none.
fs::path SummaryOf(const fs::path& out, const std::string& name) {
    if (!fs::exists(out)) return {};
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.path().filename() == name + ".summary.tsv") return entry.path();
    return {};
}

struct Case {
    const char* name;
    int status;           // 1: a complete run; 255: an input file failed
    const char* told;     // what standard error holds after "<file>: " (empty: nothing)
    bool readable;        // the page's words are read
    bool first = false;   // they are the first words read, and more follow
    const char* settings = "";  // more settings of the run
};

TEST(TSPDFHostile, EachFileIsReadOrRefusedByNameWithinBounds) {
    const Case cases[] = {
        {"count-lie", 1, "", true},
        {"deep-dictionary", 1, "an object nested deeper than 256 levels was skipped", true},
        {"deep-array", 1, "an object nested deeper than 256 levels was skipped", true},
        {"deep-marked-content", 1, "an object nested deeper than 256 levels was skipped", true},
        // The bombs' pages show nothing but their spaces.
        {"bomb-single", 1, "a stream inflates past 256 MiB; its text is cut there", false},
        {"bomb-triple", 1, "a stream inflates past 256 MiB; its text is cut there", false},
        {"bomb-object-stream", 255, "an object stream inflates past 256 MiB", false},
        // Compressed data cannot be blanked in place: refused.
        {"deep-object-stream", 255, "an object stream holds an object nested deeper than 256 levels", false},
        {"self-listing-tree", 1, "the page tree lists itself; each page is read once", true},
        // The page inherits no resources, so its font is unknown, as to
        // pdftotext, and its text maps to no characters.
        {"parent-loop", 1,
         "the page tree's /Parent entries form a loop; the pages are read through /Kids\nparent-loop.pdf: its fonts map "
         "to no characters (no ToUnicode map or encoding); it adds no concepts",
         false},
        // Rebuilt by qpdf from the scanned bytes, within the same bounds.
        {"damaged-deep", 1,
         "an object nested deeper than 256 levels was skipped\ndamaged-deep.pdf: the PDF was damaged (its objects are "
         "not where its cross-reference table says); its cross-reference table was rebuilt",
         true},
        {"damaged-bomb", 1,
         "the PDF was damaged (its objects are not where its cross-reference table says); its cross-reference table was "
         "rebuilt\ndamaged-bomb.pdf: a stream inflates past 256 MiB; its text is cut there",
         false},
        // 10^16 draws of a form: each counts against the page's decoding
        // bound, and the words they show against the document's, here 1,000
        // words, where the reading stops; the words are drawn on one line.
        {"fan-out-word", 1,
         "its text passes 1,000 words; the rest is not read\nfan-out-word.pdf: read up to line 1 of its text, its "
         "first 1,000 words; the setting <DocumentWordLimit> raises the bound (in the settings file, or in the "
         "default settings that scripts/tessarin-workdir encrypts)",
         true, true,
         "<DocumentWordLimit>1000</DocumentWordLimit>"},
        {"fan-out-text", 1,
         "its text passes 1,000 words; the rest is not read\nfan-out-text.pdf: read up to line 1 of its text, its "
         "first 1,000 words; the setting <DocumentWordLimit> raises the bound (in the settings file, or in the "
         "default settings that scripts/tessarin-workdir encrypts)",
         true, true,
         "<DocumentWordLimit>1000</DocumentWordLimit>"},
        // The same words under a matrix that cannot be inverted: one that
        // takes the form's lines onto one, and one that takes the advance
        // away, every glyph on one point, where the kerned words are words
        // apart still (glued, they were one word of millions of letters).
        {"fan-out-degenerate", 1,
         "its text passes 1,000 words; the rest is not read\nfan-out-degenerate.pdf: read up to line 1 of its text, "
         "its first 1,000 words; the setting <DocumentWordLimit> raises the bound (in the settings file, or in the "
         "default settings that scripts/tessarin-workdir encrypts)",
         true, true,
         "<DocumentWordLimit>1000</DocumentWordLimit>"},
        {"fan-out-collapsed", 1,
         "its text passes 1,000 words; the rest is not read\nfan-out-collapsed.pdf: read up to line 1 of its text, "
         "its first 1,000 words; the setting <DocumentWordLimit> raises the bound (in the settings file, or in the "
         "default settings that scripts/tessarin-workdir encrypts)",
         true, true,
         "<DocumentWordLimit>1000</DocumentWordLimit>"},
        {"long-array", 1, "an object longer than 1,048,576 entries or 16 MiB was skipped", true},
        {"long-string", 1, "an object longer than 1,048,576 entries or 16 MiB was skipped", true},
        {"long-object-stream", 255, "an object stream holds an object longer than 1,048,576 entries or 16 MiB", false},
    };
    ScratchDirectory dir("ts_pdf_hostile");
    const test_support::CommandRun made =
        test_support::runCommand(test_support::pythonCommand(kGenerator, {dir.path.string()}));
    ASSERT_EQ(made.status, 0) << "hostile_pdfs.py failed";
    const std::string words = test_support::runPython(
        "import sys\nsys.path.insert(0, sys.argv[1])\nimport hostile_pdfs\nsys.stdout.buffer.write(hostile_pdfs.WORDS)\n",
        {fs::path(kGenerator).parent_path().string()});
    ASSERT_FALSE(words.empty());
    dir.write("words.txt", words + "\n");

    std::vector<test_support::ProcessSpec> runs;
    for (const Case& c : cases) {
        const fs::path folder = dir.path / c.name;
        fs::create_directories(folder);
        fs::rename(dir.path / (std::string(c.name) + ".pdf"), folder / (std::string(c.name) + ".pdf"));
        fs::copy_file(dir.path / "words.txt", folder / "words.txt");
        test_support::writeWholeFile(
            (folder / "settings.xml").string(),
            "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>out</Directory><InputFiles><InputFile>" +
                std::string(c.name) +
                ".pdf</InputFile><InputFile>words.txt</InputFile></InputFiles></Output><Settings>" + c.settings +
                "<GenerateNetworkType>reduced_tessarin_format</GenerateNetworkType><LanguageDetection>"
                "<DetectLanguages>false</DetectLanguages></LanguageDetection></Settings></Tessarin>\n");
        runs.push_back(Bounded("settings.xml", folder.string()));
    }
    // Two at a time: each bomb may take most of its bound.
    const std::vector<ProcessRun> results = test_support::runProcesses(runs, 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ProcessRun& run = results[i];
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".pdf";
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_EQ(run.errors, *c.told != '\0' ? file + ": " + c.told + "\n" : "");
        const fs::path out = dir.path / c.name / "out";
        const std::vector<std::string> reference = Words(SummaryOf(out, "words.txt"));
        ASSERT_EQ(reference.size(), 6u) << "the words file was not read";
        const std::vector<std::string> read = Words(SummaryOf(out, file));
        if (c.first) {
            ASSERT_GT(read.size(), reference.size());
            EXPECT_EQ(std::vector<std::string>(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(reference.size())),
                      reference);
        } else if (c.readable) {
            EXPECT_EQ(read, reference);
        } else {
            EXPECT_TRUE(read.empty()) << read.front();
        }
    }
}

}  // namespace
