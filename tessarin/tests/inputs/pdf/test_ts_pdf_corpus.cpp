// The PDF corpus of testdata/tessarin/pdf (pdfTeX, ghostscript, Chromium,
// two columns, an encrypted file, bitmap fonts, letter-spaced headings from
// Chromium and cairo, hyphenated words, right-to-left pages, damaged files
// that are rebuilt; see its make-fixtures script) against poppler's
// pdftotext, run here: tessarin maps each PDF and the text pdftotext
// extracts from it, with the same settings, and the PDF's concepts must
// hold at least 90 % of the text's, none of them with a ligature character,
// and no word of the text may come out as separate letters. Each file's
// coverage is printed. The right-to-left pages and the T1 bitmap-font page
// are also compared with the words of their sources, mapped in the same
// run: every concept of the source must be among the PDF's (pdftotext
// reverses lam-alef and loses T1's ligatures, so it is no reference there),
// and so are the pages of combining marks and joiners. Of the Ghostscript
// manual pages, every concept of pdftotext's text must be the PDF's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/process_runner.h"
#include "ts_pdf_reference.h"

using halvorn::test::FindOnPath;
using test_support::ProcessRun;
using test_support::ScratchDirectory;
namespace fs = std::filesystem;

namespace {

const char* const kFixtures[] = {
    "pdftex-cm",         "pdftex-cm-no-tounicode", "pdftex-lmodern", "pdftex-two-column", "ghostscript",
    "chromium-en",       "chromium-de",            "chromium-ru",    "qpdf-encrypted",
    // A bitmap font without ToUnicode maps, letter-spaced headings, words
    // hyphenated at line ends.
    "pdftex-bitmap-font", "chromium-letter-spaced", "cairo-letter-spaced", "pdftex-hyphenated",
    // Pages drawn inside pages (form XObjects), and the older security
    // handlers with an empty user password.
    "pdfpages-nup", "qpdf-overlay", "qpdf-rc4-40", "qpdf-rc4-128", "qpdf-aes-128",
    // Hebrew and Arabic from LibreOffice, XeLaTeX and Chromium; damaged
    // tables rebuilt; small capitals letter-spaced; T1 bitmap fonts.
    "libreoffice-rtl", "xelatex-hebrew", "chromium-rtl", "damaged-xref-offsets", "damaged-truncated-xref",
    "chromium-small-caps",
    // Words Ghostscript parts by character spacing alone (groff's
    // PostScript), and words in spans of their own (rsvg-convert).
    "ghostscript-groff", "cairo-notices",
    // A linearized file (its first page's objects first); an encrypted
    // file whose startxref is off, read through its rebuilt copy.
    "libreoffice-linearized", "damaged-rc4-128",
    // Manual pages through Ghostscript, spaces drawn back between kerned
    // letters.
    "ghostscript-man",
};

// Fixtures of which every concept of pdftotext's text must be the PDF's:
// no word it reads whole is split.
const char* const kWhole[] = {"ghostscript-man"};

// The sources whose words a PDF must give: the notices' texts, and the
// T1 page's LaTeX body (pdftotext gives U+FFFD for its ligatures and ÿ for
// its sharp s, so that page is compared with its source alone).
const struct {
    const char* fixture;
    const char* source;
} kSources[] = {
    {"libreoffice-rtl", "rtl-source"},
    {"chromium-rtl", "rtl-source"},
    {"xelatex-hebrew", "rtl-source-he"},
    {"pdftex-t1-bitmap-font", "t1-source"},
    // Stress accents, non-joiners, Devanagari and Thai signs placed by
    // position (pdftotext parts the Russian words at their accents).
    {"libreoffice-web-marks", "marks-source"},
    {"chromium-marks", "marks-source"},
};

// The concepts of a reduced concept table (a header line, then a concept and
// its counts per line).
std::set<std::string> Concepts(const std::string& table) {
    std::set<std::string> concepts;
    std::istringstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        if (!line.empty()) concepts.insert(line.substr(0, line.find('\t')));
    return concepts;
}

// The concepts of every reduced concept table under the run's "out" folder,
// by input file name.
std::map<std::string, std::set<std::string>> ReducedTables(const ScratchDirectory& dir) {
    std::map<std::string, std::set<std::string>> tables;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path / "out")) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = ".rtsf.tsv";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            tables[name.substr(0, name.size() - suffix.size())] =
                Concepts(dir.read(fs::relative(entry.path(), dir.path).string()));
    }
    return tables;
}

// The number of characters of a UTF-8 text.
std::size_t Characters(const std::string& utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// The characters of a UTF-8 text, each as a text of its own.
std::vector<std::string> Letters(const std::string& utf8) {
    std::vector<std::string> letters;
    for (const char c : utf8) {
        if (letters.empty() || (static_cast<unsigned char>(c) & 0xC0) != 0x80)
            letters.emplace_back(1, c);
        else
            letters.back().push_back(c);
    }
    return letters;
}

bool HoldsLigature(const std::string& utf8) {
    // U+FB00 to U+FB06 are EF AC 80 to EF AC 86 in UTF-8.
    for (std::size_t i = 0; i + 2 < utf8.size(); ++i)
        if (utf8[i] == '\xEF' && utf8[i + 1] == '\xAC' && static_cast<unsigned char>(utf8[i + 2]) >= 0x80 &&
            static_cast<unsigned char>(utf8[i + 2]) <= 0x86)
            return true;
    return false;
}

// The text with the Latin ligature characters U+FB00 to U+FB06 spelled
// out, so that words are compared by their letters whichever way
// pdftotext's version writes them, and without the bidi embedding marks
// (U+202A to U+202E) it puts around right-to-left lines.
std::string SpelledOut(const std::string& utf8) {
    static const char* const kLetters[] = {"ff", "fi", "fl", "ffi", "ffl", "\xC5\xBFt", "st"};
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto second = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        const auto third = i + 2 < utf8.size() ? static_cast<unsigned char>(utf8[i + 2]) : 0;
        if (utf8[i] == '\xE2' && second == 0x80 && third >= 0xAA && third <= 0xAE) {
            i += 2;
        } else if (utf8[i] == '\xEF' && second == 0xAC && third >= 0x80 && third <= 0x86) {
            out += kLetters[third - 0x80];
            i += 2;
        } else {
            out.push_back(utf8[i]);
        }
    }
    return out;
}

// A settings file that maps `inputs` (its InputFile elements) into out/ as
// reduced tables, without language detection.
void WriteSettings(const ScratchDirectory& dir, const std::string& inputs) {
    dir.write("settings.xml",
              "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>out</Directory><InputFiles>" + inputs +
                  "</InputFiles></Output><Settings><GenerateNetworkType>reduced_tessarin_format</GenerateNetworkType>"
                  "<LanguageDetection><DetectLanguages>false</DetectLanguages></LanguageDetection></Settings>"
                  "</Tessarin>\n");
}

// The words of a LaTeX source's body: the text between \begin{document}
// and \end{document}, a section's title without its command.
std::string LatexBody(const std::string& tex) {
    const std::string begin = "\\begin{document}";
    const std::size_t from = tex.find(begin) + begin.size();
    std::string body = tex.substr(from, tex.find("\\end{document}") - from);
    for (std::size_t at = body.find("\\section*{"); at != std::string::npos; at = body.find("\\section*{")) {
        body.erase(at, std::string("\\section*{").size());
        body.erase(body.find('}', at), 1);
    }
    return body;
}

TEST(TSPDFCorpus, ConceptsCoverWhatPdftotextExtracts) {
    const std::string pdftotext = FindOnPath("pdftotext");
    if (pdftotext.empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ScratchDirectory dir("ts_pdf_corpus");
    const fs::path corpus = fs::path(VELK_TESTDATA_DIR) / "tessarin" / "pdf";
    const std::string he = test_support::readWholeFile((corpus / "sources" / "rtl-he.txt").string());
    const std::string ar = test_support::readWholeFile((corpus / "sources" / "rtl-ar.txt").string());
    const std::string en = test_support::readWholeFile((corpus / "sources" / "rtl-en.txt").string());
    dir.write("rtl-source.txt", he + "\n" + ar + "\n" + en);
    dir.write("rtl-source-he.txt", he + "\n" + en);
    std::string marks;
    for (const char* lang : {"ru", "fa", "hi", "th"})
        marks += test_support::readWholeFile((corpus / "sources" / ("marks-" + std::string(lang) + ".txt")).string()) + "\n";
    dir.write("marks-source.txt", marks);
    dir.write("t1-source.txt",
              LatexBody(test_support::readWholeFile((corpus / "sources" / "bitmap-font-t1.tex").string())));
    std::string inputs = "<InputFile>rtl-source.txt</InputFile><InputFile>rtl-source-he.txt</InputFile>"
                         "<InputFile>t1-source.txt</InputFile><InputFile>marks-source.txt</InputFile>";
    for (const std::string stem : kFixtures) {
        fs::copy_file(corpus / (stem + ".pdf"), dir.path / (stem + ".pdf"));
        const ProcessRun extracted =
            test_support::runProcess(pdftotext, {"-enc", "UTF-8", stem + ".pdf", stem + ".txt"}, dir.path.string());
        ASSERT_EQ(extracted.status, 0) << stem << ": " << extracted.errors;
        dir.write(stem + ".txt", SpelledOut(dir.read(stem + ".txt")));
        inputs += "<InputFile>" + stem + ".pdf</InputFile><InputFile>" + stem + ".txt</InputFile>";
    }
    for (const auto& pair : kSources) {
        const std::string fixture = std::string(pair.fixture) + ".pdf";
        if (fs::exists(dir.path / fixture)) continue;
        fs::copy_file(corpus / fixture, dir.path / fixture);
        inputs += "<InputFile>" + fixture + "</InputFile>";
    }
    WriteSettings(dir, inputs);
    const ProcessRun run = test_support::runProcess(TESSARIN_PATH, {"settings.xml"}, dir.path.string());
    // A completed run ends with status 1.
    ASSERT_EQ(run.status, 1) << run.output << run.errors;
    ASSERT_TRUE(run.hasLine("Exited normally")) << run.output;

    std::map<std::string, std::set<std::string>> tables = ReducedTables(dir);
    for (const std::string stem : kFixtures) {
        SCOPED_TRACE(stem);
        ASSERT_EQ(tables.count(stem + ".pdf"), 1u);
        ASSERT_EQ(tables.count(stem + ".txt"), 1u);
        std::set<std::string> pdf = tables[stem + ".pdf"];
        std::set<std::string> text = tables[stem + ".txt"];
        // Each table also names its own input file, which differs between
        // the two.
        pdf.erase(stem + ".pdf");
        text.erase(stem + ".txt");
        ASSERT_GE(text.size(), 100u) << "pdftotext found too little text to compare";
        std::size_t covered = 0;
        std::string missing;
        for (const std::string& concept : text) {
            if (pdf.count(concept) != 0)
                ++covered;
            else
                missing += " " + concept;
        }
        std::cout << stem << ": " << covered << " of " << text.size() << " concepts of pdftotext's text" << std::endl;
        EXPECT_GE(static_cast<double>(covered), 0.9 * static_cast<double>(text.size()))
            << covered << " of " << text.size() << " concepts; missing:" << missing;
        if (std::find(std::begin(kWhole), std::end(kWhole), stem) != std::end(kWhole)) {
            EXPECT_EQ(covered, text.size()) << "missing:" << missing;
        }
        // A word of the text that the PDF gives only as letters of its own,
        // each a concept that the text does not hold: a letter-spaced word
        // read apart.
        for (const std::string& concept : text) {
            if (pdf.count(concept) != 0 || Characters(concept) < 2) continue;
            bool apart = true;
            for (const std::string& letter : Letters(concept))
                apart = apart && pdf.count(letter) != 0 && text.count(letter) == 0;
            EXPECT_FALSE(apart) << concept << " comes out as separate letters";
        }
        for (const std::string& concept : pdf) EXPECT_FALSE(HoldsLigature(concept)) << concept;
        // A concept of the PDF that the text gives as two words: a word
        // break lost.
        for (const std::string& concept : pdf) {
            if (text.count(concept) != 0) continue;
            for (std::size_t cut = 1; cut < concept.size(); ++cut)
                EXPECT_FALSE(text.count(concept.substr(0, cut)) != 0 && text.count(concept.substr(cut)) != 0)
                    << concept << " glues two words of the text";
        }
    }
    for (const auto& pair : kSources) {
        SCOPED_TRACE(pair.fixture);
        const std::string fixture = std::string(pair.fixture) + ".pdf";
        const std::string sourceFile = std::string(pair.source) + ".txt";
        ASSERT_EQ(tables.count(sourceFile), 1u);
        std::set<std::string> words = tables[sourceFile];
        words.erase(sourceFile);
        ASSERT_GE(words.size(), 100u);
        ASSERT_EQ(tables.count(fixture), 1u);
        std::set<std::string> pdf = tables[fixture];
        std::size_t covered = 0;
        std::string missing;
        for (const std::string& word : words) {
            if (pdf.count(word) != 0)
                ++covered;
            else
                missing += " " + word;
        }
        std::cout << pair.fixture << ": " << covered << " of " << words.size() << " concepts of " << pair.source
                  << std::endl;
        EXPECT_EQ(covered, words.size()) << "missing:" << missing;
    }
}

// A linearized file cut short at 90 % of its bytes holds its first page
// (qpdf's rebuilt copy keeps it), which reads as pdftotext reads that page
// of the whole file; cut at half, it holds none and is refused in words.
TEST(TSPDFCorpus, AFileCutShortReadsThePagesItHolds) {
    const std::string pdftotext = FindOnPath("pdftotext");
    if (pdftotext.empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ScratchDirectory dir("ts_pdf_cut");
    const std::string whole = test_support::readWholeFile(
        (fs::path(VELK_TESTDATA_DIR) / "tessarin" / "pdf" / "libreoffice-linearized.pdf").string());
    dir.write("whole.pdf", whole);
    dir.write("cut.pdf", whole.substr(0, whole.size() * 9 / 10));
    dir.write("half.pdf", whole.substr(0, whole.size() / 2));
    const ProcessRun extracted =
        test_support::runProcess(pdftotext, {"-f", "1", "-l", "1", "-enc", "UTF-8", "whole.pdf", "first.txt"},
                                 dir.path.string());
    ASSERT_EQ(extracted.status, 0) << extracted.errors;
    dir.write("settings.xml",
              "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>out</Directory><InputFiles>"
              "<InputFile>cut.pdf</InputFile><InputFile>half.pdf</InputFile><InputFile>first.txt</InputFile>"
              "</InputFiles></Output><Settings><GenerateNetworkType>reduced_tessarin_format</GenerateNetworkType>"
              "<LanguageDetection><DetectLanguages>false</DetectLanguages></LanguageDetection></Settings>"
              "</Tessarin>\n");
    const ProcessRun run = test_support::runProcess(TESSARIN_PATH, {"settings.xml"}, dir.path.string());
    // The refused file fails the run.
    ASSERT_TRUE(run.hasLine("Exited with errors in 1 input file(s)")) << run.output << run.errors;
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("cut.pdf: the PDF is cut short; 1 of its pages could be read\n"), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("half.pdf: the PDF is cut short; none of its pages could be read\n"), std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("scanned images"), std::string::npos) << run.errors;
    std::map<std::string, std::set<std::string>> tables;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path / "out")) {
        const std::string name = entry.path().filename().string();
        if (name == "cut.pdf.rtsf.tsv" || name == "first.txt.rtsf.tsv")
            tables[name] = Concepts(dir.read(fs::relative(entry.path(), dir.path).string()));
    }
    std::set<std::string> pdf = tables["cut.pdf.rtsf.tsv"];
    std::set<std::string> text = tables["first.txt.rtsf.tsv"];
    pdf.erase("cut.pdf");
    text.erase("first.txt");
    ASSERT_GE(text.size(), 100u);
    std::size_t covered = 0;
    for (const std::string& concept : text) covered += pdf.count(concept);
    EXPECT_GE(static_cast<double>(covered), 0.9 * static_cast<double>(text.size())) << covered << " of " << text.size();
}

// The Ghostscript page with an incremental update appended (a new
// document information dictionary, its cross-reference section and a
// trailer whose /Prev is the first table), cut at points inside the update:
// the library reads the revision before it without a word, so each is
// rebuilt and said to be (the one cut inside its table as a table short
// of its entries, which is found first), and reads every concept of the
// text pdftotext (run here) extracts from the whole file. The whole file
// is read without a word.
TEST(TSPDFCorpus, AFileWhoseLastUpdateIsCutSaysItWasRebuilt) {
    const std::string pdftotext = FindOnPath("pdftotext");
    if (pdftotext.empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ScratchDirectory dir("ts_pdf_update");
    const std::string first =
        test_support::readWholeFile((fs::path(VELK_TESTDATA_DIR) / "tessarin" / "pdf" / "ghostscript.pdf").string());
    const std::size_t keyword = first.rfind("startxref");
    ASSERT_NE(keyword, std::string::npos);
    const std::string prev = std::to_string(std::stoul(first.substr(keyword + 9)));
    std::string whole = first + (first.back() == '\n' ? "" : "\n");
    const std::size_t object = whole.size();
    whole += "2 0 obj\n<< /Producer (an update) /Title (Weather notes) >>\nendobj\n";
    const std::size_t table = whole.size();
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", object);
    whole += std::string("xref\n0 1\n0000000000 65535 f \n2 1\n") + entry;
    const std::size_t trailer = whole.size();
    whole += "trailer\n<< /Size 16 /Root 1 0 R /Info 2 0 R /Prev " + prev + " >>\nstartxref\n" +
             std::to_string(table) + "\n%%EOF\n";
    const std::string cutShort = "the PDF was damaged (its last incremental update is cut short); its cross-reference "
                                 "table was rebuilt";
    const struct {
        const char* name;
        std::size_t length;
        std::string told;
    } cuts[] = {
        {"inside-object", object + 20, cutShort},
        {"after-object", table, cutShort},
        {"inside-table", table + 20,
         "the PDF was damaged (its cross-reference table holds fewer entries than it declares); its cross-reference "
         "table was rebuilt"},
        {"inside-trailer", trailer + 30, cutShort},
        {"before-marker", whole.size() - 4, cutShort},
    };
    dir.write("whole.pdf", whole);
    std::string inputs = "<InputFile>whole.pdf</InputFile><InputFile>whole.txt</InputFile>";
    for (const auto& cut : cuts) {
        dir.write(std::string(cut.name) + ".pdf", whole.substr(0, cut.length));
        inputs += "<InputFile>" + std::string(cut.name) + ".pdf</InputFile>";
    }
    const ProcessRun extracted =
        test_support::runProcess(pdftotext, {"-enc", "UTF-8", "whole.pdf", "whole.txt"}, dir.path.string());
    ASSERT_EQ(extracted.status, 0) << extracted.errors;
    WriteSettings(dir, inputs);
    const ProcessRun run = test_support::runProcess(TESSARIN_PATH, {"settings.xml"}, dir.path.string());
    ASSERT_EQ(run.status, 1) << run.output << run.errors;
    std::map<std::string, std::set<std::string>> tables = ReducedTables(dir);
    std::set<std::string> text = tables["whole.txt"];
    text.erase("whole.txt");
    ASSERT_GE(text.size(), 100u);
    std::string expected;
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        const std::string file = std::string(cut.name) + ".pdf";
        expected += file + ": " + cut.told + "\n";
        std::set<std::string> pdf = tables[file];
        std::string missing;
        for (const std::string& concept : text)
            if (pdf.count(concept) == 0) missing += " " + concept;
        EXPECT_EQ(missing, "");
    }
    // Each cut file tells what it found, once, in whichever order the
    // engines end; the whole file tells nothing.
    std::istringstream lines(run.errors);
    std::multiset<std::string> told;
    for (std::string line; std::getline(lines, line);) told.insert(line);
    std::istringstream wanted(expected);
    std::multiset<std::string> want;
    for (std::string line; std::getline(wanted, line);) want.insert(line);
    EXPECT_EQ(told, want) << run.errors;
}

}  // namespace
