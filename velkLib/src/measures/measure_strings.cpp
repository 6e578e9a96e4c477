/*
 * Turns a measure and its inputs into text: a display name, an identifier made of id, graphs, node
 * sets and parameters, and a readable list of inputs. The two stream writers put the begin,
 * separator and end texts of AppendOptions around their items, and getMeasureInputs runs both on
 * one stream. A graph is written by its id, with the type text standing in when the id is empty.
 */
#include "velk/measures/measure_strings.h"

#include <sstream>

namespace velk {

namespace {

// The graph type's text: "source x target" from the node-set texts (id, or
// type when the id is empty); empty when both texts are. A type given by node
// classes alone therefore still prints, as "agent x agent".
std::string graphTypeText(const kvr::GraphType& type)
{
    const std::string source = type.source.toString();
    const std::string target = type.target.toString();
    if (source.empty() && target.empty()) return std::string();
    return source + " x " + target;
}

std::string graphShortText(const kvr::GraphID& graph)
{
    return graph.id.empty() ? graphTypeText(graph.type) : std::string(graph.id);
}

std::string graphTextWithType(const kvr::GraphID& graph)
{
    const std::string typeText = graphTypeText(graph.type);
    // For agent x agent and id g1 the result is "[agent x agent]g1"; without a type text the
    // brackets are dropped too.
    if (typeText.empty()) return graph.id;
    return "[" + typeText + "]" + graph.id;
}

}  // namespace

std::string getMeasureName(const Measure& measure)
{
    if (!measure.name.empty()) return measure.name;
    // The comma form needs both parts; a lone first or last name is returned without a comma by
    // the lines below.
    if (!measure.lastName.empty() && !measure.firstName.empty()) return measure.lastName + ", " + measure.firstName;
    if (!measure.firstName.empty()) return measure.firstName;
    if (!measure.lastName.empty()) return measure.lastName;
    return measure.id;
}

std::string createMeasureIdentifierString(const Measure& measure, bool graphIdOnly)
{
    // Measure id m with graph g1 and parameter k=3 gives "m-graph-g1-k-3". A parameter with an
    // empty value still adds its name here, unlike in appendParameters.
    std::string text = measure.id;
    for (const auto& graph : measure.input.graphs)
        text += "-graph-" + (graphIdOnly ? graphShortText(graph) : graphTextWithType(graph));
    for (const auto& nodesetId : measure.input.nodesets) text += "-nodeset-" + nodesetId.toString();
    for (const auto& parameter : measure.input.parameters) text += "-" + parameter.name + "-" + parameter.value;
    return text;
}

std::string getMeasureInputs(const Measure& measure)
{
    std::ostringstream out;
    appendGraphsAndNodesets(measure, AppendOptions("", ", ", ""), out);
    appendParameters(measure, AppendOptions(" ", ", ", ""), out);
    return out.str();
}

void appendGraphsAndNodesets(const Measure& measure, const AppendOptions& options, std::ostream& out)
{
    const auto& input = measure.input;
    // With no items, begin and end are left out as well.
    if (input.graphs.empty() && input.nodesets.empty()) return;
    out << options.begin;
    bool first = true;
    // The flag is shared by both loops, so a separator also falls between the last node set and
    // the first graph.
    auto item = [&](const std::string& text) {
        if (!first) out << options.separator;
        first = false;
        out << text;
    };
    for (const auto& nodesetId : input.nodesets) item(nodesetId.toString());
    for (const auto& graph : input.graphs) item(graphShortText(graph));
    out << options.end;
}

void appendParameters(const Measure& measure, const AppendOptions& options, std::ostream& out)
{
    bool written = false;
    for (const auto& parameter : measure.input.parameters) {
        // Skipped before the flag is touched, so begin precedes the first parameter that has a
        // value, and if none has one nothing is written.
        if (parameter.value.empty()) continue;
        out << (written ? options.separator : options.begin) << parameter.name << "=" << parameter.value;
        written = true;
    }
    if (written) out << options.end;
}

}  // namespace velk
