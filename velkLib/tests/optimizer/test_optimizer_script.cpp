// The optimizer script: parsing of the method, variables and objective,
// the whole-document form, measure ordering and copying.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "velk/optimizer/optimizer_script.h"

namespace {

using Script = COptimizerScript;
using Measure = COptimizerScript::Measure;

// Turns a throw into a comparable string. Only a kvr_exception is caught, so an exception of
// another type leaves the helper and fails the test by itself. The fixed text for the no-throw
// path makes an unexpected success show up as a readable mismatch in EXPECT_EQ.
std::string message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no exception)";
}

// Parses `body` as the children of a "parameters" element.
Script::InputParameters parseParameters(const std::string& body)
{
    // The document is local and dies on return, while the caller goes on reading the result. The
    // parsed parameters therefore have to hold their own strings and numbers rather than point
    // into the XML tree.
    TiXmlDocument document;
    document.Parse(("<parameters>" + body + "</parameters>").c_str());
    // EXPECT is used because the ASSERT macros only compile in functions returning void. It
    // separates a typing error in a test's XML from a failure of the script parser, and prints the
    // offending body.
    EXPECT_FALSE(document.Error()) << body;
    Script::InputParameters input;
    Script::parseInput(document.RootElement(), input);
    return input;
}

// The smallest variables and objective elements that parseInput accepts. Tests join them to the
// element under test, or leave one out to provoke the error for it.
const std::string kVariables = "<variables><matrix id=\"g\"/></variables>";
const std::string kObjective =
    "<objective><measures><measure id=\"density\"><value>max</value></measure></measures></objective>";

// Parses a single measure element through the same constructor that the script parser relies on.
// As in parseParameters, the document is gone once the measure is returned.
Measure measure(const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    return Measure(document.RootElement());
}

TEST(OptimizerScript, Method)
{
    struct Case {
        std::string method;
        int expectedMethod;
        int experiments;
        double temperature;
        double coefficient;
    };
    // With no method element the defaults stand. The type is matched without regard to case, and
    // annealing then reads its temperature and coefficient but leaves the experiment count at
    // 10000 although the XML says 3. An unknown type such as "annealing" falls back to method 0,
    // which reads the count (42) and ignores the temperature (5, still 100). A count that is not a
    // number becomes 0, not the default.
    const Case cases[] = {
        {"", 0, 10000, 100, 0.9995},
        {"<method type=\"SIMULATEDANNEALING\"><initialTemperature>5.5</initialTemperature>"
         "<temperatureCoefficient>0.75</temperatureCoefficient><numExperiments>3</numExperiments></method>",
         1, 10000, 5.5, 0.75},
        {"<method type=\"annealing\"><numExperiments>42</numExperiments>"
         "<initialTemperature>5</initialTemperature></method>",
         0, 42, 100, 0.9995},
        {"<method><numExperiments>x</numExperiments></method>", 0, 0, 100, 0.9995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The method element goes first and the two mandatory parts follow, because parseInput
        // throws when variables or objective are absent.
        const Script::InputParameters input = parseParameters(c.method + kVariables + kObjective);
        EXPECT_EQ(input.method, c.expectedMethod);
        EXPECT_EQ(input.numExperiments, c.experiments);
        EXPECT_DOUBLE_EQ(input.initialTemperature, c.temperature);
        EXPECT_DOUBLE_EQ(input.temperatureCoefficient, c.coefficient);
    }

    // A method element resets what an earlier one read.
    TiXmlDocument document;
    document.Parse("<method/>");
    Script::InputParameters input;
    // Both fields start away from their defaults, so the checks below pass only if
    // parseInputMethod writes them even when the element has no type and no children.
    input.method = 1;
    input.numExperiments = 5;
    Script::parseInputMethod(document.RootElement(), input);
    EXPECT_EQ(input.method, 0);
    EXPECT_EQ(input.numExperiments, 10000);
}

TEST(OptimizerScript, MeasureTerms)
{
    struct Case {
        std::string children;
        std::vector<Measure::Term> terms;
    };
    // "min" and "minimum" select MINIMIZE; the capitalised "Min", "max" and an empty element all
    // give MAXIMIZE, so the direction is case-sensitive and maximising is the fallback. Terms are
    // listed by kind, not by document order: stddev stands before value in the XML, yet VALUE
    // comes out first. A measure without term elements is accepted and has an empty list.
    const Case cases[] = {
        {"<value>minimum</value>", {{Measure::VALUE, Measure::MINIMIZE}}},
        {"<value>Min</value>", {{Measure::VALUE, Measure::MAXIMIZE}}},
        {"<value>max</value>", {{Measure::VALUE, Measure::MAXIMIZE}}},
        {"<value/>", {{Measure::VALUE, Measure::MAXIMIZE}}},
        {"<stddev>min</stddev><value>max</value>",
         {{Measure::VALUE, Measure::MAXIMIZE}, {Measure::STDDEV, Measure::MINIMIZE}}},
        {"<avg>min</avg>", {{Measure::AVG, Measure::MINIMIZE}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        const Measure m = measure("<measure id=\"density\">" + c.children + "</measure>");
        EXPECT_EQ(m.id, "density");
        EXPECT_EQ(m.terms, c.terms);
    }

    // The graphs are given as b, a and the first one read back is a, so the collection is ordered
    // by id and not by position in the XML.
    const Measure withInput = measure(
        "<measure id=\"density\"><input><matrix id=\"b\"/><matrix id=\"a\"/></input><value/></measure>");
    ASSERT_EQ(withInput.input.graphs.size(), 2u);
    EXPECT_EQ(withInput.input.graphs.begin()->id, "a");

    // A missing id and a null element are both reported by exception from the constructor, with
    // different texts.
    EXPECT_EQ(message([] { measure("<measure><value/></measure>"); }), "elemMeasure has no 'id' attribute");
    EXPECT_EQ(message([] { Measure(nullptr); }), "NULL elemMeasure input param");
}

TEST(OptimizerScript, Variables)
{
    // Density takes the leading number of its text: "0.25x" gives 0.25 and "abc" gives 0. The
    // hasDensity flag records only that the attribute is present, so it is true for "abc" too. The
    // constrained flag accepts "Yes" and "TRUE" in any of these spellings, but "1" counts as
    // false.
    const Script::InputParameters input = parseParameters(
        "<variables>"
        "<matrix id=\"a\" density=\"0.25x\" constrained=\"Yes\"/>"
        "<matrix id=\"b\" density=\"abc\" constrained=\"false\"/>"
        "<matrix id=\"c\" constrained=\"1\"/>"
        "<matrix id=\"a\" constrained=\"TRUE\"/>"
        "</variables>" +
        kObjective);
    // The id "a" appears twice and both entries are kept, in document order. The size is asserted
    // first because the lines below index up to 3.
    ASSERT_EQ(input.variables.size(), 4u);
    const auto& v = input.variables;
    EXPECT_EQ(v[0].graphId.id, "a");
    EXPECT_TRUE(v[0].hasDensity);
    EXPECT_DOUBLE_EQ(v[0].density, 0.25);
    EXPECT_TRUE(v[0].constrained);
    EXPECT_TRUE(v[1].hasDensity);
    EXPECT_DOUBLE_EQ(v[1].density, 0.0);
    EXPECT_FALSE(v[1].constrained);
    EXPECT_FALSE(v[2].hasDensity);
    EXPECT_FALSE(v[2].constrained);
    EXPECT_TRUE(v[3].constrained);
}

TEST(OptimizerScript, Objective)
{
    const std::string twice = "<measure id=\"density\"><value>max</value></measure>";
    // Three measures go in. The first two are equal and collapse into one; the third has the same
    // id but an extra avg term, which makes it a different measure. An empty product element is
    // enough to switch the flag on.
    Script::InputParameters input = parseParameters(
        kVariables + "<objective><product/><measures>" + twice + twice +
        "<measure id=\"density\"><value>max</value><avg/></measure></measures></objective>");
    EXPECT_TRUE(input.product);
    EXPECT_EQ(input.objective.size(), 2u);  // the identical pair once

    input = parseParameters(kVariables + kObjective);
    EXPECT_FALSE(input.product);
    EXPECT_EQ(input.objective.size(), 1u);
}

TEST(OptimizerScript, MissingParts)
{
    struct Case {
        std::string body;
        std::string message;
    };
    // An element that is present but empty gets its own message, naming the child it lacks. The
    // last case shows that the error of the Measure constructor passes through parseInput
    // unchanged.
    const Case cases[] = {
        {"<variables/>" + kObjective, "<variables> has no <matrix> child"},
        {kObjective, "<parameters> has no <variables> child"},
        {kVariables, "<parameters> has no <objective> child"},
        {kVariables + "<objective/>", "<objective> has no <measures> child"},
        {kVariables + "<objective><measures><measure/></measures></objective>", "elemMeasure has no 'id' attribute"},
    };
    // Each body is well-formed XML, which parseParameters checks on the way, so the message
    // compared here comes from the script parser.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(message([&] { parseParameters(c.body); }), c.message);
    }
    Script::InputParameters input;
    EXPECT_EQ(message([&] { Script::parseInput(nullptr, input); }), "NULL parent input param");
}

TEST(OptimizerScript, MeasureOrder)
{
    const Measure first = measure("<measure id=\"m\"><avg>min</avg></measure>");   // (1, 0)
    const Measure second = measure("<measure id=\"m\"><avg>max</avg></measure>");  // (1, 1)
    const Measure prefix = measure("<measure id=\"m\"><value/></measure>");        // (0, 1)
    const Measure longer = measure("<measure id=\"m\"><value/><avg/></measure>");  // (0, 1), (1, 1)
    // The id differs from the others, and "l" sorts before "m" even though this measure carries a
    // stddev term and prefix a value term.
    Measure other = measure("<measure id=\"l\"><stddev/></measure>");
    EXPECT_TRUE(first < second);
    EXPECT_FALSE(second < first);
    // Terms compare like words in a dictionary: when one list is the beginning of the other, the
    // shorter one comes first. The reverse check rules out an ordering that answers true both
    // ways.
    EXPECT_TRUE(prefix < longer);
    EXPECT_FALSE(longer < prefix);
    EXPECT_TRUE(other < prefix);

    // Insertion runs against the sort order, so finding the minimising measure at the front proves
    // that the set sorts. Equal ids do not merge the two, because their terms differ.
    CMeasureSetT<Measure> set;
    set.insert(second);
    set.insert(first);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set.begin()->terms, first.terms);

    // Same id and same terms as prefix, so the input graphs alone decide this comparison.
    Measure withGraph = measure("<measure id=\"m\"><input><matrix id=\"g\"/></input><value/></measure>");
    EXPECT_TRUE(prefix < withGraph);  // no graphs before some graphs
}

TEST(OptimizerScript, DefaultsAndSelfAssignment)
{
    Script script;
    EXPECT_EQ(script.input.method, 0);
    EXPECT_EQ(script.input.numExperiments, 10000);
    EXPECT_DOUBLE_EQ(script.input.initialTemperature, 100);
    EXPECT_DOUBLE_EQ(script.input.temperatureCoefficient, 0.9995);
    EXPECT_FALSE(script.input.product);
    EXPECT_FALSE(script.output.verbose);
    EXPECT_TRUE(script.output.reportFileName.empty());

    script.input = parseParameters(kVariables + kObjective);
    script.output.reportFileName = "r.txt";
    // Assigning through a reference to the same object makes this a self-assignment. An operator
    // that cleared its target before copying would lose the variable, the objective and the file
    // name checked below.
    Script& same = script;
    script = same;
    EXPECT_EQ(script.input.variables.size(), 1u);
    EXPECT_EQ(script.input.objective.size(), 1u);
    EXPECT_EQ(script.output.reportFileName, "r.txt");

    Script copy;
    copy = script;
    EXPECT_EQ(copy.input.variables[0].graphId.id, "g");
    EXPECT_EQ(copy.output.reportFileName, "r.txt");
}

TEST(OptimizerScript, WholeDocument)
{
    struct Case {
        std::string verbose;
        bool expected;
    };
    // Unlike the constrained attribute, the verbose text is compared with its case: "true" and
    // "yes" switch it on, "True" does not.
    const Case cases[] = {{"<verbose>true</verbose>", true},
                          {"<verbose>yes</verbose>", true},
                          {"<verbose>True</verbose>", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verbose);
        TiXmlDocument document;
        document.Parse(("<optimizer><input><metaMatrix id=\"in\" filename=\"in.xml\"/>"
                        "<method type=\"simulatedAnnealing\"/>" +
                        kVariables + kObjective +
                        "</input><output><metaMatrix id=\"out\" filename=\"out.xml\"/>"
                        "<report><filename>report.txt</filename><format>csv</format>" +
                        c.verbose + "</report></output></optimizer>")
                           .c_str());
        Script script;
        // The flag starts as the opposite of the expected value, so a parser that left it
        // untouched could not pass by luck.
        script.output.verbose = !c.expected;
        script.parse(document);
        EXPECT_EQ(script.input.network.id, "in");
        EXPECT_EQ(script.input.method, 1);
        EXPECT_EQ(script.output.network.id, "out");
        EXPECT_EQ(script.output.reportFileName, "report.txt");
        EXPECT_EQ(script.output.reportFormat, kvr::CSV);
        // The flag is compared only for documents that contain a verbose element.
        if (!c.verbose.empty()) {
            EXPECT_EQ(script.output.verbose, c.expected);
        }
    }

    TiXmlDocument missing;
    // Variables, objective and output are all absent here, and the missing variables are what gets
    // reported. The message names the actual parent, "input", where the fragments above were
    // parsed under "parameters". The absent method element is not an error.
    missing.Parse("<optimizer><input><metaMatrix id=\"in\"/></input></optimizer>");
    Script script;
    EXPECT_EQ(message([&] { script.parse(missing); }), "<input> has no <variables> child");
}

}  // namespace
