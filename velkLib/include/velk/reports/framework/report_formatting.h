#pragma once
// The house style of report numbers and a few report texts: percentages,
// ratios and percent changes, the colour legend of value-coloured rows,
// capitalised names and character replacement. Pure functions.
//
// Instantiated for float, double and int (getRatio also unsigned int).

#include <string>

namespace velk {
namespace utils {
class OutStream;
}
namespace reports {

// One paragraph of report text, wrapped at 80 columns.
void paragraph(utils::OutStream& stream, const std::string& text);

// "Moran's I: …" and "Geary's C: …" as two bare lines of the geospatial
// reports: in columns a text stream would cut each at ten characters.
void printMoranAndGeary(utils::OutStream& stream, float moranI, float gearyC);

// The value with `decimals` digits after the point, then "%"; a whole value
// has no point; with `plus`, values not below zero carry "+".
template <class T>
std::string getPercent(const T& value, bool plus, int decimals);

// numerator / denominator as a percentage with two decimals; "N/A" when the
// denominator is at most 1e-10 in size (0 for unsigned int).
template <class T>
std::string getRatio(const T& numerator, const T& denominator);

// The change from `base` to `other` in percent (base - other with
// `reverse`), always signed, two decimals; false, 0 and "N/A" when the base
// is at most 1e-10 in size. Int changes are whole percents truncated.
template <class T>
bool getPercentChange(const T& base, const T& other, bool reverse, T& change, std::string& text);
template <class T>
std::string getPercentChange(const T& base, const T& other, bool reverse);

// The legend above tables whose rows are coloured by their distance from
// the mean, for a threshold in standard deviations.
std::string getClassifiedMeasureString(double threshold);

// The first character in upper case.
std::string capitalize(const std::string& text);

// Every character of `characters` in `text` becomes `replacement`.
std::string replace(const std::string& text, const std::string& characters, char replacement);

}  // namespace reports
}  // namespace velk
