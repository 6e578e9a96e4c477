/*
 * Formats numbers and short texts for reports. Percentages, ratios and changes all end in
 * getPercent(), which takes its stream from startPercent() so that they share one style. Ratios
 * and changes read "N/A" when the divisor is zero or nearly so.
 */
#include "velk/reports/framework/report_formatting.h"

#include <cctype>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <type_traits>

#include "kelvra/streams/out_stream.h"
#include "kelvra/string_utils.h"

namespace velk {
namespace reports {

void paragraph(utils::OutStream& stream, const std::string& text)
{
    stream.printParagraph(utils::OutStream::Paragraph(80, text));
}

// Column mode is switched off for these two lines and then put back, so the caller's setting
// survives the call.
void printMoranAndGeary(utils::OutStream& stream, float moranI, float gearyC)
{
    const bool columns = stream.useColumns;
    stream.useColumns = false;
    stream.print("Moran's I: " + kvr::util::toString<float>(moranI));
    stream.print("Geary's C: " + kvr::util::toString<float>(gearyC));
    stream.useColumns = columns;
}


namespace {

// The classic locale keeps a point as decimal mark and no digit grouping, whatever the global
// locale. With plus set, zero also gets a sign.
std::ostringstream startPercent(bool plus, int decimals)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals);
    if (plus) out << std::showpos;
    return out;
}

}  // namespace

// Expects a value already in percent. With two decimals 12.5 gives "12.50%" and 50.0 gives "50%";
// integers ignore the decimals.
template <class T>
std::string getPercent(const T& value, bool plus, int decimals)
{
    std::ostringstream out = startPercent(plus, decimals);
    if constexpr (std::is_integral<T>::value) {
        out << value;
    } else if (value == std::floor(value)) {
        // Whole numbers show no decimals; beyond the int range they are
        // printed whole rather than through an overflowing conversion.
        if (value >= static_cast<T>(std::numeric_limits<int>::min()) &&
            value <= static_cast<T>(std::numeric_limits<int>::max()))
            out << static_cast<int>(value);
        else
            out << std::setprecision(0) << value;
    } else {
        // The whole-number test precedes rounding, so 99.999 prints as "100.00%" but exactly 100
        // as "100%".
        out << value;
    }
    out << "%";
    return out.str();
}

// Expresses numerator as a percentage of denominator: 1 of 3 gives "33.33%", 1 of 2 gives "50%".
template <class T>
std::string getRatio(const T& numerator, const T& denominator)
{
    if constexpr (std::is_unsigned<T>::value) {
        if (denominator == 0) return "N/A";
    } else {
        if (std::fabs(static_cast<double>(denominator)) <= 1e-10) return "N/A";
    }
    // Converting to double first keeps integer arguments from truncating to 0 in the division.
    const double percent = static_cast<double>(numerator) / static_cast<double>(denominator) * 100.0;
    return getPercent<double>(percent, false, 2);
}

// Measures the change from base to other relative to base: 50 to 60 gives "+20%", or "-20%" with
// reverse.
template <class T>
bool getPercentChange(const T& base, const T& other, bool reverse, T& change, std::string& text)
{
    // Both outputs are set before the base test, so they are defined even on false. As this write
    // precedes the reads, change must not alias base or other.
    change = 0;
    text = "N/A";
    if (std::fabs(static_cast<double>(base)) <= 1e-10) return false;
    if constexpr (std::is_integral<T>::value) {
        // long long keeps the difference and the multiplication by 100 from overflowing int. The
        // division truncates toward zero: 3 to 4 gives 33.
        const long long difference = reverse ? static_cast<long long>(base) - other
                                             : static_cast<long long>(other) - base;
        change = static_cast<T>(difference * 100 / static_cast<long long>(base));
    } else {
        change = (reverse ? base - other : other - base) / base * static_cast<T>(100);
    }
    text = getPercent<T>(change, true, 2);
    return true;
}

// Drops the success flag, since "N/A" in the text already shows it.
template <class T>
std::string getPercentChange(const T& base, const T& other, bool reverse)
{
    T change = 0;
    std::string text;
    getPercentChange<T>(base, other, reverse, change, text);
    return text;
}

std::string getClassifiedMeasureString(double threshold)
{
    std::ostringstream number;
    number.imbue(std::locale::classic());
    // Without std::fixed the precision counts significant digits, so 2.576 reads "2.6" and 1.0
    // reads "1".
    number << std::setprecision(2) << threshold;
    const std::string t = number.str();
    return "If the node of interest has a higher than normal value (greater than " + t +
           " standard deviation(s) above the mean) the row is colored <span style='color:red'>red</span>. "
           "The row is <span style='color:green'>green</span> if the node is within " +
           t +
           " standard deviation of the mean. Finally, the row is colored <span style='color:blue'>blue</span> "
           "if the node has a lower than normal value (less than one standard deviation(s) below the mean).";
}

std::string capitalize(const std::string& text)
{
    if (text.empty()) return text;
    std::string result = text;
    // The unsigned char cast matters because toupper is undefined for negative values other than
    // EOF.
    result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    return result;
}

// Treats characters as a set, not a substring: "a-b c" with "- " and '_' becomes "a_b_c".
std::string replace(const std::string& text, const std::string& characters, char replacement)
{
    std::string result = text;
    for (char& c : result)
        if (characters.find(c) != std::string::npos) c = replacement;
    return result;
}

// The templates are defined in this source file, so another type needs its own line here to link
// elsewhere.
template std::string getPercent<float>(const float&, bool, int);
template std::string getPercent<double>(const double&, bool, int);
template std::string getPercent<int>(const int&, bool, int);
template std::string getRatio<float>(const float&, const float&);
template std::string getRatio<double>(const double&, const double&);
template std::string getRatio<int>(const int&, const int&);
template std::string getRatio<unsigned int>(const unsigned int&, const unsigned int&);
template bool getPercentChange<float>(const float&, const float&, bool, float&, std::string&);
template bool getPercentChange<double>(const double&, const double&, bool, double&, std::string&);
template bool getPercentChange<int>(const int&, const int&, bool, int&, std::string&);
template std::string getPercentChange<float>(const float&, const float&, bool);
template std::string getPercentChange<double>(const double&, const double&, bool);
template std::string getPercentChange<int>(const int&, const int&, bool);

}  // namespace reports
}  // namespace velk
