#pragma once
// A text split into its lines, and a CSV file of plain fields split into
// rows of cells, for the tests that read what a program wrote.

#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// The lines of a text, without their line feeds.
inline std::vector<std::string> textLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The cells of a CSV file of plain fields (no quoted commas), by row; line
// ends may be CR LF, and empty lines are skipped.
inline std::vector<std::vector<std::string> > plainCsvRows(const std::string& text)
{
    std::vector<std::vector<std::string> > rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace test_support
