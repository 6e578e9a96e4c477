#pragma once
// Texts that name a measure: its display name, the description of the inputs
// a value was computed on, and an identifier text that tells two keys of one
// measure apart (link targets, chart series).

#include <ostream>
#include <string>

#include "velk/measures/measure.h"

namespace velk {

// How a list of items is framed: `begin` before the first, `separator`
// between two, `end` after the last.
struct AppendOptions {
    AppendOptions(const std::string& begin, const std::string& separator, const std::string& end)
        : begin(begin), end(end), separator(separator)
    {
    }

    std::string begin;
    std::string end;
    std::string separator;
};

// name; else "last, first"; else first; else last; else id.
std::string getMeasureName(const Measure& measure);

// id, "-graph-" + each graph, "-nodeset-" + each node set, and "-name-value"
// for each parameter. `graphIdOnly` writes graphs by id alone (short form)
// instead of "[type]id" (long form).
std::string createMeasureIdentifierString(const Measure& measure, bool graphIdOnly);

// The node sets and graphs separated by ", ", then " " and the non-empty
// parameters as name=value separated by ", ".
std::string getMeasureInputs(const Measure& measure);

// Node sets, then graphs (short texts), framed by the options; nothing for
// an input without either.
void appendGraphsAndNodesets(const Measure& measure, const AppendOptions& options, std::ostream& out);
// The parameters with a value as name=value, framed by the options; nothing
// at all when none has a value.
void appendParameters(const Measure& measure, const AppendOptions& options, std::ostream& out);

}  // namespace velk
