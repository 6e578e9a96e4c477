// poppler's pdftotext, the reference the PDF tests read their files
// against, run at test time, and the words of a text as they compare them.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/process_runner.h"

namespace halvorn::test {

inline std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

struct Pdftotext {
    bool found = false;  // pdftotext is installed
    int status = -1;
    std::string text;    // UTF-8
    std::string errors;  // its syntax errors and warnings
};

// What pdftotext makes of the file `pdf`, written to a folder of its own.
inline Pdftotext RunPdftotext(const std::string& pdf) {
    Pdftotext result;
    const std::string program = FindOnPath("pdftotext");
    if (program.empty()) return result;
    result.found = true;
    test_support::ScratchDirectory dir("ts_pdftotext");
    dir.write("in.pdf", pdf);
    const test_support::ProcessRun run =
        test_support::runProcess(program, {"-enc", "UTF-8", "in.pdf", "out.txt"}, dir.path.string());
    result.status = run.status;
    result.errors = run.errors;
    if (dir.exists("out.txt")) result.text = dir.read("out.txt");
    return result;
}

// The text without the bidirectional controls U+202A to U+202E, U+2066 to
// U+2069, U+200E, U+200F and U+061C: pdftotext puts embeddings of its own
// around right-to-left lines and passes on those a ToUnicode map gives.
inline std::string WithoutBidiControls(const std::string& utf8) {
    static const std::string_view kControls[] = {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u2066",
                                                 "\u2067", "\u2068", "\u2069", "\u200E", "\u200F", "\u061C"};
    std::string out = utf8;
    for (const std::string_view control : kControls)
        for (std::size_t at = out.find(control); at != std::string::npos; at = out.find(control, at))
            out.erase(at, control.size());
    return out;
}

// The runs of a text between ASCII white space (pdftotext parts lines and
// pages with line feeds and form feeds).
inline std::vector<std::string> Words(const std::string& utf8) {
    std::vector<std::string> words;
    std::istringstream in(utf8);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace halvorn::test
