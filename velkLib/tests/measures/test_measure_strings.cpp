/*
 * Pins the exact text that the measure string functions produce. Identifier strings are checked in
 * a long and a short form, display names through the fallback between the name fields, and input
 * descriptions through both the combined call and the append functions that write to a stream. The
 * expectations are literal strings, so a changed separator or order fails here.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "velk/measures/measure_strings.h"

using velk::Measure;

namespace {

// Both node sets get a type but no id; with the default arguments the graph is described by its
// own id alone.
kvr::GraphID graph(const std::string& id, const std::string& source = "", const std::string& target = "")
{
    return kvr::GraphID(kvr::NodeSetType(source), kvr::NodeSetType(target), id);
}

}  // namespace

TEST(MeasureStrings, IdentifierStrings)
{
    Measure betweenness("betweenness", graph("communication", "agent", "agent"));
    betweenness.input.addParameter("radius", "2");
    Measure byType("x", graph("", "agent", "agent"));
    Measure emptyValue("x", kvr::NodeSetID(kvr::NodeSetType("agent"), "people"));
    emptyValue.input.addParameter("inverted", "");

    struct Case {
        Measure measure;
        std::string longForm;
        std::string shortForm;
    };
    // The short form drops the bracketed type pair when the graph has an id, and falls back to the
    // bare pair when it has none, as byType shows. An empty parameter value still leaves its key
    // and a trailing dash.
    const std::vector<Case> cases = {
        {betweenness, "betweenness-graph-[agent x agent]communication-radius-2",
         "betweenness-graph-communication-radius-2"},
        {byType, "x-graph-[agent x agent]", "x-graph-agent x agent"},
        {emptyValue, "x-nodeset-people-inverted-", "x-nodeset-people-inverted-"},
        {Measure("plain"), "plain", "plain"},
        {Measure("y", graph("g")), "y-graph-g", "y-graph-g"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(velk::createMeasureIdentifierString(c.measure, false), c.longForm);
        EXPECT_EQ(velk::createMeasureIdentifierString(c.measure, true), c.shortForm);
    }
}

TEST(MeasureStrings, DisplayNames)
{
    // The fields are filled step by step on one object, so each expectation depends on the
    // assignments before it. An explicit name wins, then "last, first", then whichever part is
    // set, then the id.
    Measure m("betweenness");
    EXPECT_EQ(velk::getMeasureName(m), "betweenness");
    m.lastName = "Centrality";
    EXPECT_EQ(velk::getMeasureName(m), "Centrality");
    m.firstName = "Betweenness";
    EXPECT_EQ(velk::getMeasureName(m), "Centrality, Betweenness");
    m.lastName.clear();
    EXPECT_EQ(velk::getMeasureName(m), "Betweenness");
    m.name = "Shown";
    EXPECT_EQ(velk::getMeasureName(m), "Shown");
}

TEST(MeasureStrings, InputDescriptions)
{
    // Node sets come before graphs, and parameters follow after a space. Unlike in the identifier
    // string, a parameter with an empty value is left out.
    Measure m("m", kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"));
    m.input.graphs.insert(graph("communication", "agent", "agent"));
    m.input.addParameter("inverted", "true");
    m.input.addParameter("radius", "2");
    m.input.addParameter("skipped", "");
    EXPECT_EQ(velk::getMeasureInputs(m), "agent, communication inverted=true, radius=2");
    EXPECT_EQ(velk::getMeasureInputs(Measure("m")), "");

    std::ostringstream out;
    velk::appendParameters(m, velk::AppendOptions(" [", ", ", "]"), out);
    EXPECT_EQ(out.str(), " [inverted=true, radius=2]");

    // With nothing to list, even the opening and closing text is withheld, so the stream stays
    // empty.
    Measure onlyEmpty("m");
    onlyEmpty.input.addParameter("a", "");
    std::ostringstream none;
    velk::appendParameters(onlyEmpty, velk::AppendOptions("<", ",", ">"), none);
    velk::appendGraphsAndNodesets(onlyEmpty, velk::AppendOptions("<", ",", ">"), none);
    EXPECT_EQ(none.str(), "");
}
