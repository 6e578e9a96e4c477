/*
 * Draws bar, line and radar charts as Chart.js scripts instead of images. For a chart, a builder
 * method turns the dataset into JavaScript text, the text is saved as a .js file named after the
 * chart, and an HTML fragment with a canvas and a script element goes to the stream. The chart's
 * base file name, the id, ties these together: it names the script file and is the canvas id that
 * the script looks up. Text is escaped separately for JavaScript, for HTML and for the script
 * address, since the same id passes through all three. Series take their colors by index from a
 * palette filled in the constructor.
 */
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "kelvra/file_types.h"
#include "kelvra/streams/out_html_stream.h"
#include "velk/reports/framework/chart_factory.h"
#include "velk/reports/framework/report_writers.h"

namespace {

using velk::reports::CategoryDataset;

// Text for a JavaScript string literal in either quote: nothing can end the
// string or, through "</script", the script element around it.
std::string escapeJs(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The backslash needs its own case, or a backslash already in the text would combine with
        // the character after it into an escape. For example, a\'b comes out as a\\\'b.
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\'': out += "\\'"; break;
        case '"': out += "\\\""; break;
        case '<': out += "\\u003C"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default:
            // U+2028 and U+2029 end a line inside older script engines.
            if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
                (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
                // In UTF-8 these characters are the three bytes E2 80 A8 and E2 80 A9, so the
                // third byte tells them apart.
                out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
                // Skips the last two bytes of the sequence; the loop's own increment moves past
                // the first.
                i += 2;
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::string quote(const std::string& text) { return "'" + escapeJs(text) + "'"; }

// Six significant digits, the shorter of fixed and scientific, whatever the
// locale; a value that is not finite is null (nan and inf are no JavaScript).
std::string toNumber(float value)
{
    // Must come before formatting, because the stream would write nan or inf as a bare word and
    // the script would fail on it.
    if (!std::isfinite(value)) return "null";
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string toJsonArray(const std::vector<std::string>& texts)
{
    std::string out = "[";
    // The comma after the last element is harmless: JavaScript ignores one trailing comma in an
    // array literal, so ['a','b',] has two elements. An empty list gives [].
    for (const std::string& text : texts) out += quote(text) + ",";
    return out + "]";
}

std::string toJsonArray(const std::vector<float>& values)
{
    std::string out = "[";
    // Null keeps its place in the list, so later values stay lined up with their labels: 1.5, nan,
    // 2 becomes [1.5,null,2,].
    for (const float value : values) out += toNumber(value) + ",";
    return out + "]";
}

// Reads base 16 text into an int, so "FF" gives 255. Text without a leading hex digit gives 0, not
// an error.
int toDecimalString(const std::string& hex) { return static_cast<int>(std::strtol(hex.c_str(), nullptr, 16)); }

// Expects six hex digits without a leading "#"; a string shorter than four characters makes the
// last substr() throw. "F0E68C" with alpha 0.2 becomes rgba(240,230,140,0.2). The classic locale
// matters here because a decimal comma in alpha would read as a further argument.
std::string toDecimalColor(const std::string& color, double alpha)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(12);
    out << "rgba(" << toDecimalString(color.substr(0, 2)) << "," << toDecimalString(color.substr(2, 2)) << ","
        << toDecimalString(color.substr(4, 2)) << "," << alpha << ")";
    return out.str();
}

// The legend is reset for every chart: a bar chart's hidden legend is a
// page-wide default that would otherwise hide every later chart's.
std::string getGlobalConfigurations()
{
    // These statements have no semicolons, so the line breaks are what end them. The text has to
    // open the script, ahead of any setting that a single chart changes and ahead of the Chart
    // constructor that reads the defaults.
    return "Chart.defaults.global.legend.position = 'bottom'\n"
           "Chart.defaults.global.legend.display = true\n"
           "\n";
}

std::string contextLine(const std::string& id)
{
    // Declares the variable that the builders pass to new Chart(). The names context, data and
    // chart are globals shared by the scripts of a page; this works because a script builds its
    // chart before the next one runs and assigns them anew.
    return "var context = document.getElementById(" + quote(id) + ").getContext(\"2d\");\n";
}

// "%", "#" and "?" would end the file name of an address.
std::string encodeFileName(const std::string& name)
{
    std::string out;
    // A single pass keeps the inserted percent signs from being encoded again: "a#1%.js" becomes
    // "a%231%25.js".
    for (const char c : name) {
        if (c == '%') out += "%25";
        else if (c == '#') out += "%23";
        else if (c == '?') out += "%3F";
        else out += c;
    }
    return out;
}

// Empty titles leave out their elements, and the table is used just to put a y axis title beside
// the canvas. The canvas has to precede the script element, because the script looks it up by id
// as soon as it loads.
std::string createCanvasElements(const std::string& id, const std::string& title, const std::string& xAxisTitle,
                                 const std::string& yAxisTitle)
{
    using velk::utils::OutHtmlStream;
    std::string html = "<div class='chart'>";
    if (!title.empty()) html += "<div class='chart-title'>" + OutHtmlStream::escape(title) + "</div>";
    const std::string canvas = "<canvas class='chart-canvas' id='" + OutHtmlStream::escape(id) + "'></canvas>";
    if (!yAxisTitle.empty()) {
        html += "<table><td class='chart-y-axis-title'>" + OutHtmlStream::escape(yAxisTitle) + "</td><td>" + canvas +
                "</td></table>";
    } else {
        html += canvas;
    }
    if (!xAxisTitle.empty()) html += "<div class='chart-x-axis-title'>" + OutHtmlStream::escape(xAxisTitle) + "</div>";
    // The address is the bare file name without a folder, so the browser looks for the script next
    // to the page. Encoding for the address comes before escaping for HTML, as the browser undoes
    // them in the opposite order.
    html += "<script type='text/javascript' src='" + OutHtmlStream::escape(encodeFileName(id + ".js")) +
            "'></script>";
    return html + "</div>";
}

// Script file beside the chart's file name, then the fragment on the page.
template <class Script, class Save>
bool drawChart(velk::utils::OutStream& stream, const std::string& fileName, const std::string& title,
               const std::string& xAxisTitle, const std::string& yAxisTitle, Script script, Save save)
{
    // Tested before anything else, so other streams cause no script file to be written.
    if (!stream.isHtml()) return false;
    std::string folder;
    std::string id;
    std::string extension;
    // The extension is dropped, so two charts on a page whose names differ just there would share
    // a script file and a canvas id. File names need to differ in their base part.
    kvr::filename::getFilenameParts(fileName, folder, id, extension);
    const std::string text = script(id);
    if (text.empty()) return false;
    // Saved before the fragment is printed, so if saving throws, the page gets no canvas that
    // refers to a missing script.
    save(folder + id + ".js", text + "\n");
    stream.printMarkup(createCanvasElements(id, title, xAxisTitle, yAxisTitle));
    return true;
}

}  // namespace

// The palette has to be filled before any script is built: the builders take an index modulo its
// size, which must not be zero.
ChartJsFactory::ChartJsFactory() { initializeColors(); }

// The three chart methods pass their finished script here through drawChart(), so this is the one
// place that decides how it is stored.
void ChartJsFactory::saveChartScript(const std::string& path, const std::string& text)
{
    velk::reports::writeTextFile(path, text);
}

// Appends 36 colors without clearing the list, so a second call would store them twice. The
// entries are six hex digits, the form toDecimalColor() slices. Series 0 and series 36 both get
// FF0000, since 36 % 36 is 0.
void ChartJsFactory::initializeColors()
{
    for (const char* color :
         {"FF0000", "00FF00", "0000FF", "F0E68C", "F08080", "FF7F50", "8A2BE2", "006400", "483D8B",
          "FF8C00", "FF1493", "FFEBCD", "00FFFF", "FAEBD7", "A52A2A", "7FFFD4", "DAA520", "FF69B4",
          "ADD8E6", "90EE90", "20B2AA", "FF00FF", "BA55D3", "48D1CC", "FFA500", "808000", "FF4500",
          "4169E1", "8B4513", "FA8072", "AFEEEE", "6A5ACD", "FF6347", "708090", "FFFF00", "9ACD32"})
        colors.push_back(color);
}

bool ChartJsFactory::createHtmlBarChart(const CategoryDataset& dataset,
                                        const velk::reports::BarChartParameters& parameters,
                                        velk::utils::OutStream& stream)
{
    return drawChart(stream, parameters.fileName, parameters.title, parameters.xAxisTitle, parameters.yAxisTitle,
                     [&](const std::string& id) { return createBarChartJavaScript(id, dataset, parameters); },
                     [this](const std::string& path, const std::string& text) { saveChartScript(path, text); });
}

bool ChartJsFactory::createHtmlLineChart(const CategoryDataset& dataset,
                                         const velk::reports::LineChartParameters& parameters,
                                         velk::utils::OutStream& stream)
{
    return drawChart(stream, parameters.fileName, parameters.title, parameters.xAxisTitle, parameters.yAxisTitle,
                     [&](const std::string& id) { return createLineChartJavaScript(id, dataset, parameters); },
                     [this](const std::string& path, const std::string& text) { saveChartScript(path, text); });
}

bool ChartJsFactory::createHtmlSpiderWebChart(const CategoryDataset& dataset,
                                              const velk::reports::SpiderWebChartParameters& parameters,
                                              velk::utils::OutStream& stream)
{
    // A radar chart has no axis titles; the empty strings make createCanvasElements() leave out
    // the table and the lower title.
    return drawChart(stream, parameters.fileName, parameters.title, "", "",
                     [&](const std::string& id) { return createSpiderWebChartJavaScript(id, dataset, parameters); },
                     [this](const std::string& path, const std::string& text) { saveChartScript(path, text); });
}

std::string ChartJsFactory::createBarChartJavaScript(const std::string& id, const CategoryDataset& dataset,
                                                     const velk::reports::BarChartParameters&) const
{
    std::string js = getGlobalConfigurations();
    // Without column keys the series have no labels, so the legend is hidden. This must follow the
    // shared settings, which turn it on.
    if (dataset.columnKeys.empty()) js += "Chart.defaults.global.legend.display = false\n";
    js += "var data = {\n";
    // The keys play the opposite parts from those in the line and radar charts: row keys label the
    // axis here, and column keys name the series in values.
    js += "labels:" + toJsonArray(dataset.rowKeys) + ",\n";
    js += "datasets : [\n";
    for (std::size_t i = 0; i < dataset.values.size(); ++i) {
        const std::string& color = colors[i % colors.size()];
        js += "{\n";
        // A series beyond the last column key is still drawn, just without a label.
        if (i < dataset.columnKeys.size()) js += "label: " + quote(dataset.columnKeys[i]) + ",\n";
        js += "backgroundColor: " + quote(toDecimalColor(color, 0.2)) + ",\n";
        js += "borderColor: " + quote(toDecimalColor(color, 1)) + ",\n";
        js += "borderWidth: 1,\n";
        js += "data : " + toJsonArray(dataset.values[i]) + "\n";
        js += "},\n";
    }
    js += "]\n}\n";
    js += contextLine(id);
    js += "var chart = new Chart(context, {\n"
          "\t\ttype: 'bar',\n"
          "\t\tdata: data,\n"
          "\t\toptions: {\n"
          "\t\t\tautowidth:false,\n"
          "\t\t\tscales: {\n"
          "\t\t\tyAxes: [{\n"
          "\t\t\t\tticks: {\n"
          "\t\t\t\t\tbeginAtZero:true\n"
          "\t\t\t\t}\n"
          "\t\t\t}]\n"
          "\t\t}\n"
          "\t}\n"
          "});\n";
    return js;
}

std::string ChartJsFactory::createLineChartJavaScript(const std::string& id, const CategoryDataset& dataset,
                                                      const velk::reports::LineChartParameters&) const
{
    std::string js = getGlobalConfigurations();
    js += "var data = {\n";
    js += "labels:" + toJsonArray(dataset.columnKeys) + ",\n";
    js += "datasets : [\n";
    // Runs over the row keys, not the values, so a row of values without a key is not drawn.
    // Column keys label the axis, and position n in a row belongs to column key n.
    for (std::size_t i = 0; i < dataset.rowKeys.size(); ++i) {
        const std::string color = quote(toDecimalColor(colors[i % colors.size()], 1));
        js += "{\n";
        js += "label: " + quote(dataset.rowKeys[i]) + ",\n";
        js += "fill: false,\n";
        js += "borderColor: " + color + ",\n";
        js += "pointHoverBackgroundColor: " + color + ",\n";
        js += "pointBorderColor: " + color + ",\n";
        js += "lineTension: 0.0,\n";
        // A row key without a row of values draws an empty series.
        js += "data : " + toJsonArray(i < dataset.values.size() ? dataset.values[i] : std::vector<float>()) + "\n";
        js += "},\n";
    }
    js += "]\n}\n";
    js += contextLine(id);
    js += "var chart = new Chart(context, {\n"
          "\t\tautowidth:false,\n"
          "\t\ttype: 'line',\n"
          "\t\tdata: data,\n"
          "});\n";
    return js;
}

std::string ChartJsFactory::createSpiderWebChartJavaScript(const std::string& id, const CategoryDataset& dataset,
                                                           const velk::reports::SpiderWebChartParameters& parameters) const
{
    std::string js = getGlobalConfigurations();
    js += "var data = {\n";
    js += "labels:" + toJsonArray(dataset.columnKeys) + ",\n";
    js += "datasets : [\n";
    // As in the line chart, the row keys decide how many series there are, and the column keys
    // become the spokes. The fill is mostly transparent, at alpha 0.2, so overlapping series stay
    // visible beneath each other.
    for (std::size_t i = 0; i < dataset.rowKeys.size(); ++i) {
        const std::string& color = colors[i % colors.size()];
        js += "{\n";
        js += "label: " + quote(dataset.rowKeys[i]) + ",\n";
        js += "backgroundColor: " + quote(toDecimalColor(color, 0.2)) + ",\n";
        js += "borderColor: " + quote(toDecimalColor(color, 1)) + ",\n";
        js += "borderWidth: 1,\n";
        js += "fill:true,\n";
        js += "data : " + toJsonArray(i < dataset.values.size() ? dataset.values[i] : std::vector<float>()) + "\n";
        js += "},\n";
    }
    js += "]\n}\n";
    js += contextLine(id);
    js += "var chart = new Chart(context, {\n"
          "\t\ttype: 'radar',\n"
          "\t\tdata: data,\n"
          "\t\toptions: {\n"
          "\t\t\t\tautowidth:false,\n"
          "\t\t\tscale: { ticks: { min:0, max:" +
          toNumber(parameters.maxValue) +
          ", display:false}}\n"
          "\t\t}\n"
          "});\n";
    return js;
}
