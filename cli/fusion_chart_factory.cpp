/*
 * Turns a category dataset into chart XML and, for an HTML stream, into a script block that passes
 * the XML to FusionCharts. The HTML methods copy the caller's parameters, build the XML from the
 * copy, then print the markup from that same copy, so a height raised during building reaches the
 * page. Both XML builders share the root element, the label rotation rule and the final
 * flattening, but read the dataset's rows differently. The palette filled at construction colours
 * line series; bars get no colour.
 */
#include "fusion_chart_factory.h"

#include <tinyxml.h>

#include <algorithm>
#include <locale>
#include <sstream>

#include "kelvra/file_types.h"
#include "kelvra/streams/out_html_stream.h"

namespace {

using velk::reports::CategoryDataset;

// Decodes UTF-8 leniently: a byte that starts no valid sequence stands for
// itself.
bool hasCodeAbove256(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // These defaults already describe a byte that stands for itself, so ASCII, stray
        // continuation bytes and leads from 0xF8 up need no branch of their own.
        int length = 1;
        unsigned code = lead;
        if (lead >= 0xF0 && lead < 0xF8) length = 4, code = lead & 0x07;
        else if (lead >= 0xE0) length = lead < 0xF0 ? 3 : 1, code = lead < 0xF0 ? lead & 0x0F : lead;
        else if (lead >= 0xC0) length = 2, code = lead & 0x1F;
        // The length test comes first so that a sequence cut off by the end of the text is not
        // read past it.
        bool valid = length > 1 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        // A lone byte is at most 255, so broken input cannot by itself push the result to true.
        if (!valid) {
            length = 1;
            code = lead;
        }
        // For example, C3 A9 decodes to 233 and passes, while D0 96 decodes to 1046 and ends the
        // search; 256 itself does not count.
        if (code > 256) return true;
        i += length;
    }
    return false;
}

// Lengths are bytes, not characters, so a two-byte letter counts twice. An empty list gives 0.
std::size_t getMaximumLabelLength(const std::vector<std::string>& labels)
{
    std::size_t longest = 0;
    for (const std::string& label : labels) longest = std::max(longest, label.size());
    return longest;
}

// One label with a code above 256 keeps the whole axis horizontal, however long or numerous the
// labels are. Otherwise 11 bytes in a label or 11 labels are enough to rotate; exactly 10 of
// either is not.
bool rotateXAxisLabels(const std::vector<std::string>& labels)
{
    for (const std::string& label : labels)
        if (hasCodeAbove256(label)) return false;
    return getMaximumLabelLength(labels) > 10 || labels.size() > 10;
}

template <class Parameters>
void inflateChartHeight(const std::vector<std::string>& labels, Parameters& parameters)
{
    const std::size_t longest = getMaximumLabelLength(labels);
    // Labels rotated only because of their number keep the height. The second test also keeps the
    // unsigned subtraction below from wrapping.
    if (!rotateXAxisLabels(labels) || longest <= 10) return;
    // Each byte beyond ten adds 7 to the height: a longest label of 25 bytes turns 300 into 405.
    parameters.height = static_cast<int>(static_cast<float>(parameters.height) +
                                         static_cast<float>(longest - 10) * 7.0f);
}

std::string number(float value)
{
    std::ostringstream out;
    // The classic locale keeps the decimal separator a point whatever the global locale is.
    // Default stream precision applies, so 1234567 becomes 1.23457e+06.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// The root "graph" element with its captions and, for long or many labels,
// rotated names and a taller chart.
template <class Parameters>
TiXmlElement* createGraph(TiXmlDocument& document, const std::vector<std::string>& labels, Parameters& parameters)
{
    auto* graph = new TiXmlElement("graph");
    graph->SetAttribute("caption", parameters.title);
    graph->SetAttribute("xAxisName", parameters.xAxisTitle);
    graph->SetAttribute("yAxisName", parameters.yAxisTitle);
    graph->SetAttribute("outCnvbaseFontSize", "12");
    if (rotateXAxisLabels(labels)) {
        graph->SetAttribute("rotateNames", "1");
        inflateChartHeight(labels, parameters);
    }
    // The document takes ownership of the element here; the returned pointer is valid only while
    // the document lives.
    document.LinkEndChild(graph);
    return graph;
}

std::string printCompact(const TiXmlDocument& document)
{
    std::ostringstream out;
    out << document;
    std::string xml = out.str();
    // With single quotes as attribute delimiters, the XML can stand in the double-quoted script
    // string without a backslash before each one.
    std::replace(xml.begin(), xml.end(), '"', '\'');
    std::replace(xml.begin(), xml.end(), '\n', ' ');
    return xml;
}

// Text for a JavaScript string literal: `quote` is the quote it stands in.
std::string escapeJs(const std::string& text, char quote)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The input is walked once and escapes go to a separate string, so the backslashes added
        // here are not escaped again.
        if (c == '\\') out += "\\\\";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '"' && quote == '"') out += "\\\"";
        else if (c == '\'' && quote == '\'') out += "\\'";
        else if (c == '<' && quote == '\'') out += "\\u003C";
        else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
                 (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            // The bytes E2 80 A8 and E2 80 A9 are U+2028 and U+2029, which older JavaScript
            // engines treat as line ends inside a string literal. Skipping two here plus the
            // loop's own step consumes all three bytes.
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// One value between single quotes inside the script.
std::string param(const std::string& value) { return "'" + escapeJs(value, '\'') + "'"; }
// Numbers are quoted as well, so a width of 500 is passed as '500'.
std::string param(int value) { return "'" + std::to_string(value) + "'"; }

// The parameters must be those the XML builder has already adjusted, or the raised height is lost.
// The file name's middle part identifies the div and is the render target, so it is escaped once
// for HTML and once for JavaScript.
template <class Parameters>
std::string createJavaScript(const std::string& scriptPath, const std::string& movie, const Parameters& parameters,
                             const std::string& xml)
{
    using velk::utils::OutHtmlStream;
    std::string folder;
    std::string id;
    std::string extension;
    kvr::filename::getFilenameParts(parameters.fileName, folder, id, extension);
    std::string html;
    html += "<script language='JavaScript' src='" + OutHtmlStream::escape(scriptPath) + "'></script>\n";
    html += "<div id='" + OutHtmlStream::escape(id) + "'>\n";
    html += "Could not display chart\n";
    html += "<script type='text/javascript'>\n";
    html += "var chart = new FusionCharts(" + param(movie) + ", '', " + param(parameters.width) + ", " +
            param(parameters.height) + ");\n";
    html += "chart.setDataXML(\"" + escapeJs(xml, '"') + "\");\n";
    html += "chart.render(" + param(id) + ");\n";
    html += "</script>\n";
    html += "</div>\n";
    return html;
}

}  // namespace

FusionChartFactory::FusionChartFactory() { initializeColors(); }

// Appends without clearing. The line chart takes an index modulo the palette size, so the list
// must not be empty when a series is drawn.
void FusionChartFactory::initializeColors()
{
    for (const char* color :
         {"FF0000", "00FF00", "0000FF", "F0E68C", "F08080", "FF7F50", "8A2BE2", "006400", "483D8B",
          "FF8C00", "FF1493", "FFEBCD", "00FFFF", "FAEBD7", "A52A2A", "7FFFD4", "DAA520", "FF69B4",
          "ADD8E6", "90EE90", "20B2AA", "FF00FF", "BA55D3", "48D1CC", "FFA500", "808000", "FF4500",
          "4169E1", "8B4513", "FA8072", "AFEEEE", "6A5ACD", "FF6347", "708090", "FFFF00", "9ACD32"})
        colors.push_back(color);
}

// Bars come from the first row of values only, value i being named by row key i. Values beyond the
// keys get an empty name, and keys beyond the values get no bar but still count towards rotation.
// Without values the graph element has no sets.
bool FusionChartFactory::createBarChartXML(const CategoryDataset& dataset,
                                           velk::reports::BarChartParameters& parameters, std::string& xml)
{
    TiXmlDocument document;
    TiXmlElement* graph = createGraph(document, dataset.rowKeys, parameters);
    if (!dataset.values.empty()) {
        const std::vector<float>& row = dataset.values.front();
        for (std::size_t i = 0; i < row.size(); ++i) {
            auto* set = new TiXmlElement("set");
            set->SetAttribute("name", i < dataset.rowKeys.size() ? dataset.rowKeys[i] : std::string());
            set->SetAttribute("value", number(row[i]));
            graph->LinkEndChild(set);
        }
    }
    xml = printCompact(document);
    return true;
}

// Column keys become the x axis categories and each row key one series, the reverse of the bar
// chart's use of row keys as axis labels.
bool FusionChartFactory::createLineChartXML(const CategoryDataset& dataset,
                                            velk::reports::LineChartParameters& parameters, std::string& xml)
{
    TiXmlDocument document;
    TiXmlElement* graph = createGraph(document, dataset.columnKeys, parameters);
    auto* categories = new TiXmlElement("categories");
    for (const std::string& key : dataset.columnKeys) {
        auto* category = new TiXmlElement("category");
        category->SetAttribute("name", key);
        categories->LinkEndChild(category);
    }
    graph->LinkEndChild(categories);
    for (std::size_t i = 0; i < dataset.rowKeys.size(); ++i) {
        auto* series = new TiXmlElement("dataset");
        series->SetAttribute("seriesName", dataset.rowKeys[i]);
        // The palette repeats when it runs out: with 36 colours, series 36 gets the first one
        // again.
        series->SetAttribute("color", colors[i % colors.size()]);
        // A row key without a row of values still yields its series element, just with no points.
        if (i < dataset.values.size()) {
            for (const float value : dataset.values[i]) {
                auto* set = new TiXmlElement("set");
                set->SetAttribute("value", number(value));
                series->LinkEndChild(set);
            }
        }
        graph->LinkEndChild(series);
    }
    xml = printCompact(document);
    return true;
}

bool FusionChartFactory::createHtmlBarChart(const CategoryDataset& dataset,
                                            const velk::reports::BarChartParameters& parameters,
                                            velk::utils::OutStream& stream)
{
    // Refusing before any work leaves a non-HTML stream untouched.
    if (!stream.isHtml()) return false;
    // The builder may raise the height, and the caller's parameters are const, so it works on a
    // copy.
    velk::reports::BarChartParameters copy = parameters;
    std::string xml;
    createBarChartXML(dataset, copy, xml);
    stream.printMarkup(createJavaScript(scriptPath, chartsDirectory + "/FCF_Column3D.swf", copy, xml));
    return true;
}

bool FusionChartFactory::createHtmlLineChart(const CategoryDataset& dataset,
                                             const velk::reports::LineChartParameters& parameters,
                                             velk::utils::OutStream& stream)
{
    if (!stream.isHtml()) return false;
    velk::reports::LineChartParameters copy = parameters;
    std::string xml;
    // This has to run before the markup is created, which reads the height from the same copy.
    createLineChartXML(dataset, copy, xml);
    stream.printMarkup(createJavaScript(scriptPath, chartsDirectory + "/FCF_MSLine.swf", copy, xml));
    return true;
}
