/*
 * Builds a report that compares an organization's network measures with those of its sub-groups,
 * and prints it through an OutStream. The constructor loads the measure texts and the reference
 * statistics, parseParameters reads the partition attribute, and init then makes a working cache
 * that transform adjusts and splits into divisions. Printing reads that prepared state: division 0
 * stands for the whole department, the later ones for the groups, and the silo indices sit beside
 * them. The printing methods ask for measure values again as they need them, so transform must
 * have run before appendText. The table of contents repeats the conditions under which later
 * sections write their anchors, so a change to one side has to be made on the other as well.
 */
#include "velk/reports/health/velkreports_public_health.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <set>
#include <sstream>

#include "kelvra/algorithms/rank_node.h"
#include "kelvra/clustering/group_statistics.h"
#include "kelvra/file_types.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/netops/attribute_edge_partition.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/attributes/attributes.h"
#include "velk/attributes/value_analysis.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"

using velk::utils::OutStream;

namespace {

// The report sets the precision of the stream the OutStream writes to,
// which the OutStream keeps to itself.
struct PublicHealthStreamAccess : OutStream {
    // Names the inherited member through the derived class, which is what the access rules ask
    // for, yet the resulting pointer has the type of a member of OutStream itself. It can
    // therefore be applied to an OutStream that is not a PublicHealthStreamAccess, and no cast or
    // instance of this struct is needed. The result may be null, and callers test for that.
    static std::ostream* underlying(OutStream& stream)
    {
        std::ostream* OutStream::*member = &PublicHealthStreamAccess::outStream;
        return stream.*member;
    }
};

const kvr::GraphID& publicHealthInformationExchangeGraph()
{
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid. Both node set types are left at their defaults, which means
    // the graph is identified by its name alone.
    static const kvr::GraphID graph(kvr::NodeSetType(), kvr::NodeSetType(), "Information Exchange");
    return graph;
}

// Any agent x agent graph.
kvr::GraphID publicHealthAgentGraphPattern()
{
    return kvr::GraphID(kvr::MMP, kvr::string_lowercase());
}

// The graph-level value over its scale, the value itself with scale 0.
float publicHealthShownValue(const MeasureValue& value)
{
    // A graph level of 3 with a scale of 12 is shown as 0.25. The test for 0 avoids a division by
    // zero and lets a measure without a scale appear as its raw value. Text rows and charts both
    // go through this function, so they show the same number.
    return value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel;
}

void publicHealthReturnToTop(OutStream& stream)
{
    // The column layout of the table printed before is dropped first, so that the link is not set
    // as a cell of that table.
    stream.clearColumns();
    stream.printReference(OutStream::Reference("Return to top", "#top", true));
    stream.endOfLine();
}

CReportPublicHealth::Sample publicHealthReadSample(const TiXmlElement* element)
{
    // An attribute with empty text reads as 0 instead of stopping the report. For stddev this has
    // a visible effect: printNationalSampleComparisonChart draws no distribution curve when the
    // deviation is 0.
    const auto number = [element](const char* name) {
        const std::string text = kvr::xml::Attribute(element, name, false);
        return text.empty() ? 0.0f : static_cast<float>(kvr::util::toDouble(text));
    };
    CReportPublicHealth::Sample sample;
    sample.mean = number("mean");
    sample.stddev = number("stddev");
    sample.min = number("min");
    sample.max = number("max");
    return sample;
}

}  // namespace

// ---------------------------------------------------------------- local helpers

namespace local {

double NormalPDF(double x, double mean, double stddev)
{
    // The negated comparison also catches a NaN deviation, which a test for stddev <= 0 would let
    // through to the division below. At x equal to the mean the power is 1, so a deviation of 1
    // gives 1 / 2.5066, about 0.399, and a deviation of 0.1 gives about 3.99. A density may exceed
    // 1, so it must not be read as a probability.
    if (!(stddev > 0)) return 0;
    const double e = 2.718281828459045;
    const double sqrtTwoPi = 2.5066282746310002;
    const double d = x - mean;
    return std::pow(e, -(d * d) / (2 * stddev * stddev)) / (stddev * sqrtTwoPi);
}

// Finds the caption by comparing graph ids without regard to case and returns that of the first
// match. A graph outside the five listed gets an empty caption, so a graph added to
// getOtherRankedEntityMeasures needs an entry here too, or its table in section II is printed with
// a blank heading.
std::string getAllRankedDescription(const kvr::GraphID& graph)
{
    const std::pair<const kvr::GraphID*, const char*> captions[] = {
        {&KnowledgeGraphId, "Proportion of employees indicating better than average knowledge of each item"},
        {&ResourcesAvailableGraphId, "Proportion of employees indicating availability of each resource"},
        {&ResourcesNeededGraphId, "Proportion of employees indicating need of each resource"},
        {&TaskAssignedGraphId, "Proportion of employees indicating they are assigned each task"},
        {&TaskBackupGraphId,
         "Proportion of employees indicating they could perform the task in a backup capacity"},
    };
    for (const auto& caption : captions)
        if (kvr::util::compareNoCase(graph.id, caption.first->id) == 0) return caption.second;
    return "";
}

}  // namespace local

// Renames the first node of the given type whose id equals from, ignoring case, and stops there; a
// second node with the same id would keep its name. A network without that node set, or without
// such a node, is left as it is, so the caller need not check first.
void changeNodeName(CMutableNetCache& c, const kvr::NodeSetType& type, const std::string& from,
                    const std::string& to)
{
    CReport::Network& network = c.net();
    const auto nodeset = network.getNodeSet(kvr::NodeSetID(type), false);
    if (nodeset == network.nodeSets.end()) return;
    for (std::size_t i = 0; i < nodeset->nodeIds.size(); ++i) {
        if (kvr::util::compareNoCase(nodeset->nodeIds[i], from) == 0) {
            nodeset->setNodeId(static_cast<int>(i), to);
            return;
        }
    }
}

// ---------------------------------------------------------------- set-up

bool CReportPublicHealth::MeasureComparator::operator()(const velk::Measure& a, const velk::Measure& b) const
{
    // Orders by measure id first and by graphs, node sets and parameters after that. The name and
    // description take no part, so two measures that differ only in their titles count as the same
    // one. The inputs must take part, because the five rankings of section II share the id
    // columnDegreeCentrality and differ only in their graph.
    if (a.id != b.id) return a.id < b.id;
    return kvr::strictly_weak_less(a.input.graphs, b.input.graphs, a.input.nodesets, b.input.nodesets,
                                   a.input.parameters, b.input.parameters);
}

CReportPublicHealth::CReportPublicHealth(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_), cache(measureScript_), divisions(measureScript_)
{
    // The report prints its own contents and explains its measures itself.
    useMeasureContext = false;
    // Both switches are turned off before anything is printed. printTableOfContents and the
    // Definition and Interpretation rows take over these jobs, so switching the flags back on
    // would put the base class's version next to them.
    tableOfContents = false;
    defineMeasureInterpretations();
    parseNationalSampleData();
}

CReportPublicHealth::~CReportPublicHealth() = default;

void CReportPublicHealth::parseParameters()
{
    // The base class reads its own parameters first. This method then adds those that belong to
    // this report.
    CReportRankedEntity::parseParameters();
    try {
        const TiXmlElement* element = getParameter("partitionAttribute", true);
        // The attribute is required, because transform splits the agents by it and
        // computeSiloAnalysis groups them by it. Whatever goes wrong while reading it, a missing
        // element or a missing id, is turned into one message that tells the user what to supply.
        partitionAttribute = kvr::xml::Attribute(element, "id", true);
    } catch (const std::exception&) {
        throw kvr_exception("An attribute must be specified that partitions the health department.");
    }
    // The mere presence of the element selects the strongest-ties statistics; its text is not
    // looked at. The choice is applied later, in printOrganizationDivisionMeasure, since both
    // samples of a measure are kept.
    strongestTiesData = getParameter("strongestTiesData", false) != nullptr;
    // The default is set before the optional element is read, so parsing again does not carry over
    // the precision of an earlier run.
    decimalPrecision = 2;
    if (const TiXmlElement* precision = getParameter("decimalPrecision", false))
        decimalPrecision = kvr::util::toInt(kvr::xml::Text(precision));
    // A double holds no more than max_digits10 (17) significant digits, and
    // the values printed lie within 0..1, so more decimals only add noise
    // (and a huge count would print every number with that many digits).
    decimalPrecision = std::min(decimalPrecision, std::numeric_limits<double>::max_digits10);
}

void CReportPublicHealth::parseNationalSampleData()
{
    // Fills a table from measure to its two reference samples, which
    // printOrganizationDivisionMeasure consults. A measure with no entry simply gets no comparison
    // rows. Clearing first matters because emplace does not replace existing entries, so old
    // values would otherwise win over newly read ones.
    nationalSamples.clear();
    // Under the report name: the creation identifier is set only after the
    // constructor.
    const auto entry = measureScript.getReport(getReportName(), true);
    // The pointer is borrowed from the element that entry refers to. Nothing here frees it, and it
    // is used only while entry is in scope.
    const TiXmlElement* data = kvr::xml::FirstChildElement(entry->element.get(), "nationalSampleData", true);
    for (const TiXmlElement* child = data->FirstChildElement("measure"); child != nullptr;
         child = child->NextSiblingElement("measure")) {
        // The script's measure type is read from the XML and then cast to its velk::Measure base
        // for the key, so that the plain measures built by getOrganizationLevelMeasures can be
        // looked up against it.
        const CMeasureScript::Report::Measure measure(child);
        NationalSample sample;
        sample.allTies = publicHealthReadSample(kvr::xml::FirstChildElement(child, "allTies", true));
        sample.strongestTies =
            publicHealthReadSample(kvr::xml::FirstChildElement(child, "strongestTies", true));
        // The first entry of a measure stays.
        nationalSamples.emplace(static_cast<const velk::Measure&>(measure), sample);
    }
}

void CReportPublicHealth::getMeasures(MeasureSet& set) const
{
    // Joins the three measure lists into one set, which is what the report asks to have computed.
    // The vector can be reused between the calls because each of the three getters clears it
    // first; a getter that appended instead would still give the right set here but would upset
    // its other callers.
    set.clear();
    MeasureVec measures;
    getInformationExchangeRankedEntityMeasures(measures);
    for (const velk::Measure& m : measures) set.insert(m);
    getOtherRankedEntityMeasures(measures);
    for (const velk::Measure& m : measures) set.insert(m);
    getOrganizationLevelMeasures(measures);
    for (const velk::Measure& m : measures) set.insert(m);
}

void CReportPublicHealth::getInformationExchangeRankedEntityMeasures(MeasureVec& measures) const
{
    measures.clear();
    // The graph is a pattern on the node types, not a particular network, so these measures are
    // not tied to the Information Exchange graph that the organization level measures name.
    const kvr::GraphID agents = publicHealthAgentGraphPattern();
    measures.emplace_back("potentialBoundarySpanner", "Potential Boundary Spanner", agents);
    measures.emplace_back("betweennessCentrality",
                          "Betweenness Centrality (people that others must go through)", agents);
    measures.emplace_back("totalDegreeCentrality",
                          "Degree Centrality (people linked to the most other people)", agents);
}

// The order of this list is the order of the tables in section II. The description stored with
// each measure is the paragraph that printAllRanked prints above its table, while the caption over
// the columns comes from getAllRankedDescription.
void CReportPublicHealth::getOtherRankedEntityMeasures(MeasureVec& measures) const
{
    measures.clear();
    // The share of employees naming an item is the column (in-) degree of
    // the employee x item graph. "inDegreeCentrality" is defined for square
    // graphs only and is refused on these two-mode graphs, so the column
    // form, the same count, ranks all five.
    const auto add = [&measures](const char* id, const kvr::GraphID& graph, const char* title,
                                 const char* description) {
        // The description is set on the element just added, so it has to follow the emplace_back
        // directly. Several entries share an id, and the graph is what keeps them apart.
        measures.emplace_back(id, title, graph);
        measures.back().description = description;
    };
    add("columnDegreeCentrality", local::KnowledgeGraphId, "Knowledge",
        "The table ranks knowledge items by the proportion of employees who responded to the question "
        "\"indicate "
        "each knowledge item for which you have better than average knowledge (for example, where you think "
        "'I "
        "tell people a lot about this')\".");
    add("columnDegreeCentrality", local::ResourcesAvailableGraphId,
        "Resources Available (The resources that are the most widely available)",
        "The table ranks resources by the proportion of employees who responded to the question \"indicate "
        "each "
        "resource that is relevant to your tasks and it is available whenever you need it\".");
    add("columnDegreeCentrality", local::ResourcesNeededGraphId,
        "Resources Needed (The resources most needed but unavailable)",
        "The table ranks resources by the proportion of employees who responded to the question \"indicate "
        "each "
        "resource that is relevant to your tasks but is either completely unavailable, OR inadequate, OR "
        "getting "
        "it creates a delay in your work\".");
    add("columnDegreeCentrality", local::TaskAssignedGraphId,
        "Task Assigned (The tasks performed by the most people)",
        "The table ranks tasks by the proportion of employees who responded to the question \"indicate each "
        "task "
        "that you perform as part of your normal work\".");
    add("columnDegreeCentrality", local::TaskBackupGraphId,
        "Task Backup (The tasks with the greatest back up capability)",
        "The table ranks tasks by the proportion of employees who responded to the question \"indicate each "
        "task "
        "that is not part of your normal work but you have the experience and knowledge required to fill in "
        "if "
        "necessary\".");
}

// The order is fixed by printTableOfContents, which takes entries 0 to 3 by position and pairs
// them with its own captions. The names double as anchors in section I, so renaming a measure
// moves the link and its target together, whereas inserting or reordering one needs a matching
// change in the contents.
void CReportPublicHealth::getOrganizationLevelMeasures(MeasureVec& measures) const
{
    measures.clear();
    measures.push_back(getComplexityMeasure());
    measures.emplace_back("totalDegreeCentralization", "Centralization (authority/autonomy)",
                          publicHealthInformationExchangeGraph());
    measures.emplace_back("density", "Communication Density", publicHealthInformationExchangeGraph());
    measures.emplace_back("columnRedundancy", "Assignment Redundancy (adaptability)",
                          local::TaskAssignedGraphId);
}

// Kept in one place because the same measure serves as a list entry and as a key in both text
// tables. It has no input graph, unlike the other three organization level measures, so its key is
// just the id.
velk::Measure CReportPublicHealth::getComplexityMeasure() const
{
    return velk::Measure("densityPublicHealth", "Complexity (integration)");
}

// ---------------------------------------------------------------- measure texts

void CReportPublicHealth::defineMeasureInterpretations()
{
    using velk::Measure;
    // These patterns stand for graphs between agents and one kind of node. They serve as keys
    // below, so that a text can depend on what a measure is computed on: rowDiversity, for
    // example, has one text for knowledge and another for resources.
    const kvr::GraphID agents = publicHealthAgentGraphPattern();
    const kvr::GraphID knowledge(kvr::MMPK, kvr::string_lowercase());
    const kvr::GraphID resources(kvr::MMPR, kvr::string_lowercase());
    const kvr::GraphID tasks(kvr::MMPT, kvr::string_lowercase());

    // Entries come in two forms. A key with a graph holds text for that input only, and a key with
    // just an id is the general text that lookUpMeasureText tries second. A measure without either
    // form, such as columnRedundancy, gets its description from the base class.
    measureDescriptions.clear();
    auto& d = measureDescriptions;
    d.insert(
        Measure("totalDegreeCentrality"),
        "The relative number of direct connections an employee has; the higher the score the more likely an "
        "employee is to receive and potentially pass on the information that flows through the "
        "organization.");
    d.insert(Measure("totalDegreeCentralization"),
             "Indicates distribution of connections in the individual communication network as the degree "
             "communication is centralized around a single person or small group.");
    d.insert(Measure("betweennessCentrality"),
             "The number of times that connections must pass through a single individual in order to be "
             "connected. "
             "This measure indicates the extent that an individual is a broker of indirect connections "
             "between all "
             "others in network, similar to a gatekeeper for information flow in the organization.");
    d.insert(
        Measure("eigenvectorCentrality"),
        "A variant of degree centrality that reflects connections to well-connected others. An agent "
        "connected "
        "to isolated agents has a lower score, even with many connections (i.e. high degree centrality). "
        "Employees who are connected to well-connected others can spread information quickly; depending on "
        "their formal role employees with higher scores could be important when rapid communication is "
        "needed.");
    d.insert(
        Measure("potentialBoundarySpanner"),
        "These individuals are in a position of high betweeness, low centrality. That is, although they may "
        "have few direct connections, the connections they have are important for keeping information "
        "flowing "
        "between the full organization and less connected sub-groups.");
    d.insert(
        Measure("closenessCentrality"),
        "Closeness can be regarded as a measure of how long it will take information to spread from a given "
        "individual  to others in the network.");
    d.insert(
        Measure("columnDegreeCentrality", local::KnowledgeGraphId),
        "Knowledge items ranked by the proportion of employees that indicate that the knowledge is relevant "
        "to "
        "their tasks and is available to them whenever they need it for their work, normalized between 0-1.");
    d.insert(Measure("columnDegreeCentrality", local::ResourcesAvailableGraphId),
             "Resources ranked by the proportion of employees that indicate that the resource is relevant to "
             "their "
             "tasks and is available to them whenever they need it for their work, normalized between 0-1.");
    d.insert(Measure("columnDegreeCentrality", local::ResourcesNeededGraphId),
             "Resources ranked by the proportion of employees that indicate that the resource is relevant to "
             "their "
             "tasks but is unavailable, either because it is completely unavailable, or getting it crease a "
             "delay in "
             "their work, normalized between 0-1.");
    d.insert(Measure("columnDegreeCentrality", local::TaskAssignedGraphId),
             "Tasks ranked by the proportion of employees that indicate that they perform that the task as "
             "part of "
             "their normal work, normalized between 0-1.");
    d.insert(
        Measure("columnDegreeCentrality", local::TaskBackupGraphId),
        "Tasks ranked by the proportion of employees that indicate that the task is not part of their normal "
        "work but they could fill in if needed, normalized between 0-1.");
    d.insert(Measure("density", agents),
             "Density compares existing links to all possible links in the employee communication network.");
    d.insert(getComplexityMeasure(),
             "Complexity compares the number of existing links to all four networks combined (people, tasks, "
             "knowledge and resources).");
    d.insert(
        Measure("averageDistance"),
        "The average shortest distances (number of links) connecting each employee to all other employees.");
    d.insert(Measure("transitivity"),
             "The percentage of pairs in the individual communication network where agent A is linked to B "
             "and B is "
             "linked to C and C is also linked to A.");
    d.insert(
        Measure("cliqueCount"),
        "Counts the number of sub-groups where the members are completely connected to each other. It "
        "reflects "
        "an individuals participation sub-structures in the network that contribute to a cohesive whole.");
    d.insert(
        Measure("rowRedundancy", tasks),
        "The proportion of people in the group who perform the same tasks as part of their normal work.  If "
        "everyone in the group performs the same tasks then Redundancy is 1.0 or 100%");
    d.insert(Measure("rowRedundancy", knowledge),
             "The proportion of people in the group who indicate they have a better than average level of "
             "the same "
             "knowledge.  If everyone in the group has the same knowledge then Redundancy is 1.0 or 100%");
    d.insert(Measure("rowDiversity", knowledge),
             "The distribution of the difference in idea sharing, similar to the concept of 'market share'.");
    d.insert(
        Measure("rowDiversity", resources),
        "The distribution of the difference in resource sharing, similar to the concept of 'market share'.");

    // Interpretations follow the same key scheme as the descriptions but have no base class text
    // behind them. The two tables need not cover the same measures: eigenvectorCentrality, for
    // instance, has a description here and no interpretation.
    measureInterpretations.clear();
    auto& i = measureInterpretations;
    // One text is shared by the row and the column form of redundancy, both of which are entered
    // without an input, so it serves whichever graph the measure was computed on.
    const std::string redundancy =
        "Currently there are no preferred levels for redundancy in public health agencies. Lower redundancy "
        "suggests a limited capacity for back up when an employee is absent or leaves the job.";
    i.insert(
        Measure("totalDegreeCentrality"),
        "Those with high scores are most connected people who can spread information quickly; most likely to "
        "hear gossip and rumors.  This measure is associated with power and leadership.");
    i.insert(Measure("totalDegreeCentralization"),
             "Measurements close to 0.50 indicate relatively centralized information flow. Centralized "
             "organizations "
             "use a top-down model of decision-making. Decentralized organizations place decision making "
             "authority "
             "closer to the point of service.");
    i.insert(
        Measure("betweennessCentrality"),
        "An individual with high betweeness has influence over what does and does not flow in the network. A "
        "high percentage of information flows through these agents; they act as information brokers, "
        "liaisons, and  gatekeepers who can be crucial to policy implementation.");
    i.insert(Measure("closenessCentrality"),
             "High scoring individuals have the shortest paths to all others. They can monitor the "
             "information flow "
             "in the network and have the best idea of what is happening overall.");
    i.insert(Measure("potentialBoundarySpanner"),
             "Boundary spanners connect their group to others either by bridging to other clusters or by "
             "membership "
             "in overlapping groups. They are in a position to combine ideas and knowledge.  They are "
             "important for "
             "keeping information flowing in the network.");
    i.insert(
        Measure("cliqueCount"),
        "When clique counts are high many employees are members in more than one clique.  These connections "
        "act as bridges that keep information flowing to all members.");
    i.insert(
        Measure("density", agents),
        "Density must be interpreted in light of an organization's size and the amount of communication "
        "required by the work. In a small network 0.15 (15% of possible connections present) could mean "
        "connections between employees are not dense enough for information to flow easily, but in a larger "
        "network the same density might result in cohesive flow of information. Denser networks have shorter "
        "paths, so they tend to transmit information more efficiently. If employees are too loosely "
        "connected "
        "there can be a tendency for less teamwork and communication. If too densely connected a group might "
        "tend to evaluate their work less critically.");
    i.insert(Measure("rowRedundancy"), redundancy);
    i.insert(Measure("columnRedundancy"), redundancy);
    i.insert(Measure("rowDiversity", knowledge),
             "This measure reflects the degree to which knowledge is equally known.  Very high or very low "
             "numbers "
             "indicate unevenly distribution of knowledge within the organization.");
    i.insert(Measure("rowDiversity", resources),
             "This measure reflects the degree that resources are equally accessed.  Very high or very low "
             "numbers "
             "indicate unevenly distribution of resources within the organization.");
    i.insert(
        Measure("clusteringCoefficient"),
        "The clustering coefficient gives a sense of the local characteristics of the network--how "
        "information "
        "spreads by means of employee groups.  A higher clustering coefficient can support local information "
        "diffusion and a decentralized infrastructure because employees are likely to share information and "
        "know what is happening in their work group.");
    i.insert(
        Measure("averageDistance"),
        "Characteristic path length gives a insight into how information spreads.  It reflects the "
        "communication performance of the entire department and is important for diffusing information and "
        "routing information to the right people.  A small average path length results in fewer \"hops\" "
        "where individuals or groups don't get information.");
    i.insert(
        getComplexityMeasure(),
        "Complexity is the result of interdependencies among sub-groups and processes which allow economies "
        "of "
        "scale and more cohesive structure. Currently there is not preferred level of complexity for public "
        "health agencies.  If complexity is too low people do not know what else is going on that affects "
        "their work. If it is too high people can make errors that cascade and affect the work of others.");
    i.insert(Measure("transitivity"),
             "Transitivity scores that are > 0.5 are likely to indicate the capacity for collaboration, "
             "self-organization and equilibrium in communication flow.");
}

bool CReportPublicHealth::lookUpMeasureText(const CMeasureMultiMapT<velk::Measure, std::string>& table,
                                            const velk::Measure& measure, std::string& text)
{
    // The exact input is tried first so that a specific text wins over a general one. For
    // columnDegreeCentrality on the knowledge graph the first call has an entry to find; for
    // betweennessCentrality the text is stored under the id alone, which the second call asks for.
    // Reversing the two calls would let a general entry hide the specific ones.
    if (table.find(measure.id, measure.input, text)) return true;
    return table.find(measure.id, velk::Measure::Input(), text);
}

std::string CReportPublicHealth::getMeasureDescription(const velk::Measure& measure) const
{
    std::string text;
    if (lookUpMeasureText(measureDescriptions, measure, text)) return text;
    // The fallback passes on the id alone, so the base class is asked about the measure in
    // general, without this report's title or input graph.
    return CReportRankedEntity::getMeasureDescription(velk::Measure(measure.id));
}

std::string CReportPublicHealth::getMeasureInterpretation(const velk::Measure& measure) const
{
    std::string text;
    // The return value can be ignored because text starts out empty. A measure with no entry
    // therefore yields an empty interpretation instead of an error.
    lookUpMeasureText(measureInterpretations, measure, text);
    return text;
}

std::string CReportPublicHealth::getRange(const velk::Measure& measure) const
{
    return measure.id == "averageDistance" ? "1 - Number of employees" : "0-1";
}

bool CReportPublicHealth::getMeasureInputDescription(const velk::Measure& key, std::string& text) const
{
    // The result tells the caller whether there is anything to show. A key without graphs leaves
    // the text empty and gives false, and printOrganizationDivisionMeasure then leaves out its
    // Input row altogether.
    text.clear();
    if (!key.input.graphs.empty())
        text = velk::utils::createCommaSeparatedString(key.input.graphs.begin(), key.input.graphs.end(), 10);
    return !text.empty();
}

// ---------------------------------------------------------------- the report's copy

void CReportPublicHealth::init(CNetCache& appended)
{
    // The base class is initialised before the working cache is made. The new cache takes the
    // network and script of the one passed in, but not its measure values, since those were
    // computed before the changes that transform makes.
    CReportRankedEntity::init(appended);
    // Every measure is computed anew on the transformed copy.
    cache = CMutableNetCache(appended.getMeasureScript(), appended.net());
    // This has to come after the cache is replaced, as it edits the cache's network and fills the
    // divisions, the silo indices and the network name that the printing methods read.
    transform(cache);
}

// Prepares the data behind the whole report. The order matters: links are marked binary and nodes
// renamed first, then the network is split, so that the groups are built from the changed network.
// Doing the split earlier would leave the groups with the old node names, and the department and
// its groups would no longer be measured on the same terms.
void CReportPublicHealth::transform(CMutableNetCache& c)
{
    Network& network = c.net();
    for (auto& graph : network.graphs) graph.matrixProperties.binary = true;
    changeNodeName(c, kvr::Knowledge, "HP 2010 indicators", "HP 2020 indicators");
    changeNodeName(c, kvr::Knowledge, "Ecological model", "Systems Model of PH (ecological model)");
    changeNodeName(c, kvr::Resource, "HP2010", "HP 2020");

    // Only the agent node set is handed to the partitioner, so the groups divide the employees.
    // The knowledge, resource and task nodes are not divided, which is what lets printAllRanked
    // use one item index for the department and its groups.
    velk::attributes::ValuePartitioner<Network> partitioner;
    partitioner.attributeName = partitionAttribute;
    const auto agents = network.getNodeSet(kvr::NodeSetID(kvr::Agent), false);
    if (agents != network.nodeSets.end()) partitioner.nodeSets.insert(agents->id);
    // A single-valued text attribute reads as "" for a node without a value;
    // such agents join no division.
    std::set<std::string> values;
    partitioner.computeAllAttributeValues(network, values);
    values.erase(std::string());
    std::vector<Network> subNetworks;
    partitioner.computeSubNetworks(network, false, values, subNetworks);

    while (!divisions.empty()) divisions.erase(divisions.begin());
    // The whole department must be added first. Later code counts on index 0 being the department
    // and 1 onwards the groups: the Input row and the national comparison read positions[0], and
    // the group loops in printAllRanked start at 1.
    divisions.push_back(c);
    divisions[0].net().id = "Entire department";
    for (const Network& sub : subNetworks) divisions.end_insert(sub);
    std::size_t k = 1;
    // A std::set is walked in ascending order, so with the values Clinic and Admin, division 1 is
    // labelled Admin and division 2 Clinic. This relies on computeSubNetworks returning its
    // networks in that same order. The check on k ends the loop if fewer networks than values came
    // back.
    for (const std::string& value : values) {
        if (k >= divisions.size()) break;
        divisions[k++].net().id = value;
    }

    // Kept as a member because the chart methods, which receive no cache, build their file names
    // from it.
    networkName = network.id;
    // The return value is not needed here: when the analysis cannot be made siloIndex stays empty,
    // and that is what the printing code tests.
    computeSiloAnalysis(c);
}

bool CReportPublicHealth::computeSiloAnalysis(const CNetCache& c)
{
    // Both results are emptied before the first exit, so a network without an agent graph, its
    // node set or a usable partition ends with empty indices and not with those of an earlier run.
    // The contents and section III are both left out in that case.
    siloIndex.clear();
    innerIndex.clear();
    const Network& network = c.net();
    const auto graph = network.getGraph(publicHealthAgentGraphPattern(), false);
    if (graph == network.graphs.end()) return false;
    // Takes the node set that the chosen graph itself names as its source, so the partition is
    // made over the same nodes that the links refer to.
    const auto nodeset = network.getNodeSet(graph->id.type.source, false);
    if (nodeset == network.nodeSets.end()) return false;
    velk::utils::AttributeEdgePartition<Network> partition;
    if (!partition.createAttributePartition(*nodeset, partitionAttribute, siloPartition)) return false;
    // The results are read by position. printSiloSection walks siloPartition.groups and the two
    // index vectors side by side, so siloPartition must not be changed or sorted anew after this
    // call.
    kvr::graphalgs::computeSiloMeasures(*graph, siloPartition, siloIndex, innerIndex);
    return true;
}

// ---------------------------------------------------------------- layout and section I

void CReportPublicHealth::appendText(CNetCache&, OutStream& stream)
{
    // The cache handed in is deliberately left unnamed, and the report's own one is printed,
    // because that is where the renamed nodes and the newly computed values are. It is filled by
    // init, which must have run before.
    printReport(cache, stream);
}

void CReportPublicHealth::printReport(CNetCache& c, OutStream& stream)
{
    appendTitle("Public Health Report", c.net().id, stream);
    // The precision is set on the target stream before the sections are written, so the numbers
    // that follow share it. With no target stream the step is skipped, and
    // printOrganizationDivisionMeasure falls back on decimalPrecision in the same situation.
    if (std::ostream* target = PublicHealthStreamAccess::underlying(stream))
        target->precision(decimalPrecision);
    stream.incrementIndent(1);
    printTableOfContents(c, stream);
    printOrganizationLevelSection(c, stream);
    printRankedEntitySection(c, stream);
    printSiloSection(c, stream);
    appendFooter(stream);
}

void CReportPublicHealth::printTableOfContents(CNetCache& c, OutStream& stream)
{
    stream.setIndent(1);
    velk::reports::StyleNoBorder noBorder(stream);
    stream.columns("5 40 100");
    // The targets are anchors of this page: taken as file names, a title
    // holding a slash ("Centralization (authority/autonomy)") would lose its
    // start.
    const auto section = [&stream](const std::string& text, const std::string& target,
                                   const std::string& description) {
        // A section heading covers the first two of the three columns, 5 and 40 wide, and its
        // description goes into the third. The attribute is cleared right after the link, since
        // otherwise the description cell would span two columns as well.
        stream.setAttribute("colspan", 2);
        stream.printReference(OutStream::Reference(text, "#" + target, false));
        stream.clearAttribute("colspan");
        stream << description;
        stream.endOfLine();
    };
    const auto item = [&stream](const std::string& text, const std::string& target,
                                const std::string& description) {
        // The empty cell fills the narrow first column, which sets an item in beneath its section
        // heading and keeps its description in the same column as the heading's.
        stream << "";
        stream.printReference(OutStream::Reference(text, "#" + target, false));
        stream << description;
        stream.endOfLine();
    };
    MeasureVec organization;
    getOrganizationLevelMeasures(organization);
    section("Organization Level Measures", local::OrganizationMeasuresAnchor,
            "Measures that analyze the entire health department network and its sub-groups");
    // The positions refer to the order in getOrganizationLevelMeasures. The link target is the
    // measure's full name, because printOrganizationLevelMeasures writes that name as the anchor;
    // the shorter text given here is only what the reader sees.
    item("Complexity", organization[0].name,
         "A measure of interdependencies between people, knowledge, tasks, and resources");
    item("Communication Centralization", organization[1].name,
         "A measure of how centralized communication is around a single person or small group");
    item("Communication Density", organization[2].name,
         "A measure of how many communication links there are between employees");
    item("Assignment Redundancy", organization[3].name,
         "The proportion of people in a group that perform the same tasks");
    section("Task, Knowledge, and Resource Measures", local::PrintAllAnchor,
            "Ranks of the knowledge possessed, tasks done, and resources used in the entire health "
            "department and "
            "groups");
    // Only the tables that section II writes under their own anchor: one per
    // computed measure, and only when there are groups.
    std::set<std::string> written;
    // With no groups, printRankedEntitySection uses printKeyNodes and writes no anchor for a
    // single graph, so there would be nothing for these links to lead to. The loop below goes
    // through the same measures and makes the same getMeasure test as that section does.
    if (divisions.size() > 1) {
        MeasureVec ranked;
        getOtherRankedEntityMeasures(ranked);
        for (const velk::Measure& measure : ranked) {
            INetCache::StorePosition position;
            if (!getMeasure(c, MeasureKey(measure), position)) continue;
            const auto& graphs = position->first.input.graphs;
            // The id comes from the computed entry and not from the requested measure, since
            // printRankedEntitySection takes its anchor text from the same place. Using a
            // different source on either side could leave a link without a target.
            if (!graphs.empty()) written.insert(std::string(graphs.begin()->id));
        }
    }
    const auto rankedItem = [&](const std::string& text, const kvr::GraphID& graph,
                                const std::string& description) {
        // Leaves out an item whose table is not going to be written. A network without a task
        // backup graph, for example, has no such line in the contents instead of a dead link.
        if (written.count(std::string(graph.id)) != 0) item(text, graph.id, description);
    };
    rankedItem("Knowledge", local::KnowledgeGraphId,
               "Proportion of employees indicating knowledge of 53 separate items");
    rankedItem("Resources Available", local::ResourcesAvailableGraphId,
               "Proportion of employees indicating availability of 54 separate resources");
    rankedItem("Resources Needed", local::ResourcesNeededGraphId,
               "Proportion of employees indicating need of 54 separate resources");
    rankedItem("Task Assigned", local::TaskAssignedGraphId,
               "Proportion of employees indicating they are assigned any of 44 separate tasks");
    rankedItem("Task Backup", local::TaskBackupGraphId,
               "Proportion of employees indicating they could fill in for any of 44 separate tasks");
    // Section III is written only when the silo indices were computed.
    if (!siloIndex.empty())
        section("Silo Analysis", local::SiloAnalysisAnchor,
                "A measure indicating how siloed group communication is (how isolated groups are from the "
                "rest of the health department)");
}

void CReportPublicHealth::printOrganizationLevelSection(CNetCache& c, OutStream& stream)
{
    // The column layout left by the contents is cleared before the heading. The indent raised
    // below is lowered again at the end, so that section II starts at the same depth.
    stream.clearColumns();
    stream.printAnchor(OutStream::Anchor(local::OrganizationMeasuresAnchor));
    stream.printTitle(OutStream::Title("I. ORGANIZATIONAL LEVEL MEASURES", 1));
    stream.endOfLine();
    stream.incrementIndent(1);
    printOrganizationLevelMeasures(c, stream);
    stream.decrementIndent(1);
}

void CReportPublicHealth::printOrganizationLevelMeasures(CNetCache&, OutStream& stream)
{
    MeasureVec measures;
    getOrganizationLevelMeasures(measures);
    for (const velk::Measure& measure : measures) {
        // The anchor is written before it is known whether the measure has values. The contents
        // link to these four measures without a condition, so the target has to exist even when
        // printOrganizationDivisionMeasure prints nothing after it.
        stream.printAnchor(OutStream::Anchor(measure.name));
        printOrganizationDivisionMeasure(measure, stream);
    }
}

// Fetches one measure for the department and the groups, with positions[k] belonging to
// divisions[k]. The size check protects callers that index both together. True does not mean that
// a division has a value: the found flag must still be tested for each entry before position is
// used. The positions refer to entries of the division caches, so they should be used before
// divisions is changed.
bool CReportPublicHealth::getDivisionValues(const velk::Measure& measure,
                                            std::vector<NetCacheVec::CacheIterator>& positions)
{
    positions.clear();
    if (divisions.empty()) return false;
    NetCachePointerVecT<CNetCache> view(divisions);
    return getMeasure(view, MeasureKey(measure), positions) && positions.size() == divisions.size();
}

void CReportPublicHealth::printOrganizationDivisionMeasure(const velk::Measure& measure, OutStream& stream)
{
    std::vector<NetCacheVec::CacheIterator> positions;
    // If the measure could not be obtained for the divisions, no part of the table is printed.
    // This way no headings stand without a result under them.
    if (!getDivisionValues(measure, positions)) return;
    const int n = static_cast<int>(divisions.size());

    stream.clearColumns();
    stream.printUnderlines('-');
    // The table has one title column of width 20 and one of width 15 for each division. With a
    // department and three groups that makes five columns, and n, here 4, is the width that the
    // charts are later told to span.
    stream.columns("20");
    for (int k = 0; k < n; ++k) stream.addColumn(OutStream::Column("", 15));

    stream.printTitle(OutStream::Title("Measure", 1));
    // The bold style is meant for the measure's name alone and is cleared straight after it,
    // because a style stays set on the stream until it is removed.
    stream.styles["font-weight"] = "bold";
    stream.printLine(getMeasureName(measure));
    stream.clearStyle("font-weight");

    stream.printTitle(OutStream::Title("Definition", 1));
    stream.printLine(getMeasureDescription(measure));

    stream.printTitle(OutStream::Title("Measure Range", 1));
    stream.printLine(getRange(measure));

    std::string input;
    // The input is described from the department's computed entry, so found has to be tested
    // before position is read. The groups are measured on the same request, and one Input row
    // serves them too.
    if (positions[0].found && getMeasureInputDescription(positions[0].position->first, input)) {
        stream.printTitle(OutStream::Title("Input", 1));
        stream.printLine(input);
    }

    // The Result title stands beside three rows: the division names, their values and the bar
    // chart. Adding or removing a row below means changing this number. The attribute is cleared
    // at once so that the cells after the title do not inherit it.
    stream.setAttribute("rowspan", 3);
    stream.printTitle(OutStream::Title("Result", 1));
    stream.clearAttribute("rowspan");
    for (int k = 0; k < n; ++k) stream << divisions[static_cast<std::size_t>(k)].net().id;
    stream.endOfLine();
    for (int k = 0; k < n; ++k) {
        const NetCacheVec::CacheIterator& entry = positions[static_cast<std::size_t>(k)];
        // A missing value is written as N/A here, whereas the bar chart has to draw a number and
        // uses 0 for it. The text row is therefore the place to tell a true zero from a missing
        // result.
        if (entry.found)
            stream << publicHealthShownValue(entry.position->second);
        else
            stream << "N/A";
    }
    stream.endOfLine();
    // The chart cell spans the division columns. The row is ended below even when no chart was
    // drawn, as happens with a single division, so the three rows promised by the Result title are
    // still there.
    stream.setAttribute("colspan", n);
    printOrganizationDivisionMeasureBarChart(measure, stream);
    stream.clearAttribute("colspan");
    stream.endOfLine();

    const auto sample = nationalSamples.find(measure);
    if (sample != nationalSamples.end()) {
        // The sample follows the strongestTiesData parameter, and the same choice is used for the
        // text line and passed on to the chart, so the two cannot disagree.
        const Sample& chosen = strongestTiesData ? sample->second.strongestTies : sample->second.allTies;
        // Again three rows: the explanation, the line with mean and range, and the comparison
        // chart.
        stream.setAttribute("rowspan", 3);
        stream.printTitle(OutStream::Title("Comparison to National Sample", 1));
        stream.clearAttribute("rowspan");
        stream.printLine(
            "You can use these dispersion data to determine where your health department score falls in "
            "comparison to a national sample of health departments (comparison is only valid for the Entire "
            "Health "
            "Department score).");
        // The numbers are first put together in a separate stream because the whole line goes into
        // a single cell as text. That stream does not inherit the report's settings, so precision
        // is copied over; with a precision of 2 and fixed notation, a mean of 0.1 reads 0.10.
        std::ostringstream line;
        const std::ostream* target = PublicHealthStreamAccess::underlying(stream);
        const int precision = target != nullptr ? static_cast<int>(target->precision()) : decimalPrecision;
        kvr::stream::formatDecimalStream(precision, kvr::stream::FIXED, line);
        line << "National sample mean: " << chosen.mean << ", National sample range: " << chosen.min << ", "
             << chosen.max;
        stream.printLine(line.str());
        stream.setAttribute("colspan", n);
        printNationalSampleComparisonChart(measure, chosen, stream);
        stream.clearAttribute("colspan");
        stream.endOfLine();
    }

    stream.printTitle(OutStream::Title("Interpretation", 1));
    stream.printLine(getMeasureInterpretation(measure));

    publicHealthReturnToTop(stream);
}

void CReportPublicHealth::printOrganizationDivisionMeasureBarChart(const velk::Measure& measure,
                                                                   OutStream& stream)
{
    // Asks for the values again instead of taking them from the caller, so the method stands on
    // its own and keeps its own check for missing results.
    std::vector<NetCacheVec::CacheIterator> positions;
    if (!getDivisionValues(measure, positions)) return;
    velk::reports::BarChartParameters settings;
    settings.width = 600;
    settings.height = 300;
    // Named by network and measure, whose ids and inputs may give one name.
    settings.fileName =
        uniqueFileName(velk::reports::idOwner(
                           {"division", networkName, velk::createMeasureIdentifierString(measure, false)}),
                       getReport().fileName + "-" + velk::sanitizeChartNamePart(networkName) + "-" +
                           velk::sanitizeChartNamePart(measure.id) + "-barchart.png");
    std::vector<std::string> categories;
    std::vector<float> values;
    for (std::size_t k = 0; k < divisions.size(); ++k) {
        categories.push_back(divisions[k].net().id);
        // A division without a value still gets an entry, because categories and values are
        // matched by position. Skipping it would shift the later bars under the wrong group names.
        values.push_back(positions[k].found ? publicHealthShownValue(positions[k].position->second) : 0.0f);
    }
    // With the department alone there is nothing to compare, so no chart is made and the value in
    // the text row has to do.
    if (divisions.size() < 2) return;
    createHtmlBarChart(velk::reports::CategoryDataset(categories, values), settings, stream);
}

void CReportPublicHealth::printNationalSampleComparisonChart(const velk::Measure& measure,
                                                             const Sample& sample, OutStream& stream)
{
    // The comparison is drawn for HTML output only; other formats keep the text line with the
    // sample's mean and range. The score belongs to the department, positions[0], since that is
    // the one value the sample can be compared with.
    if (!stream.isHtml()) return;
    std::vector<NetCacheVec::CacheIterator> positions;
    if (!getDivisionValues(measure, positions) || !positions[0].found) return;
    const float score = publicHealthShownValue(positions[0].position->second);

    const double mean = sample.mean;
    const double stddev = sample.stddev;
    // The axis covers three deviations on either side of the mean and is widened if the score lies
    // outside. With a mean of 0.3 and a deviation of 0.05 it runs from 0.15 to 0.45; a score of
    // 0.6 moves the upper end to 0.6, so the score stays in the picture.
    const double hi = std::max(mean + 3 * stddev, static_cast<double>(score));
    const double lo = std::min(mean - 3 * stddev, static_cast<double>(score));
    std::vector<float> xs;
    std::vector<float> ys;
    float peak = 0;
    // Without a positive deviation there is no curve (the density would
    // divide by zero).
    if (stddev > 0 && hi > lo) {
        const double step = (hi - lo) / 200;
        // In the example above the step is 0.45 / 200, or 0.00225. Rounding in the repeated
        // addition can leave x just under hi after 200 steps, so the size check limits the curve
        // to 201 points. It also ends the loop if the step is too small to change x at all.
        for (double x = lo; x < hi && xs.size() <= 200; x += step) {
            const float y = static_cast<float>(local::NormalPDF(x, mean, stddev));
            xs.push_back(static_cast<float>(x));
            ys.push_back(y);
            peak = std::max(peak, y);
        }
    }
    velk::reports::XYDataset dataset;
    // The score is drawn as a vertical line: two points with the same x, one at 0 and one at the
    // height of the tallest sampled point. Its height therefore follows the curve and carries no
    // meaning of its own. Without a curve peak stays 0, and the second series is empty.
    dataset.addSeries("Your score", {score, score}, {0.0f, peak});
    dataset.addSeries("National Sample Distribution", xs, ys);

    velk::reports::LineChartParameters settings;
    settings.width = 600;
    settings.height = 200;
    // Named by network, as the division chart is, so that one network's
    // chart never replaces another's.
    settings.fileName = uniqueFileName(
        velk::reports::idOwner(
            {"national", networkName, velk::createMeasureIdentifierString(measure, false)}),
        getReport().fileName + "-" + velk::sanitizeChartNamePart(networkName) + "-" +
            velk::sanitizeChartNamePart(measure.id + std::to_string(measure.input.graphs.size())) +
            "-national_sample.png");
    createHtmlXYLineChart(dataset, settings, stream);
}

// ---------------------------------------------------------------- sections II and III

void CReportPublicHealth::printRankedEntitySection(CNetCache& c, OutStream& stream)
{
    // maxRank is a member that printAllRanked reads, and it is raised to 100 for this section
    // alone. The old value is kept so that it can be put back on both ways out.
    const int savedMaxRank = maxRank;
    stream.clearColumns();
    stream.printAnchor(OutStream::Anchor(local::PrintAllAnchor));
    stream.printTitle(OutStream::Title("II. TASK, KNOWLEDGE, RESOURCE NETWORKS", 1));
    stream.endOfLine();
    stream.incrementIndent(1);

    MeasureVec measures;
    getOtherRankedEntityMeasures(measures);
    maxRank = 100;
    try {
        // Without groups there are no group columns to fill, so the base class's key node tables
        // are used instead. In the other case each computed measure gets its own anchor and table.
        if (divisions.size() <= 1) {
            printKeyNodes("", measures, c, true, stream);
            publicHealthReturnToTop(stream);
        } else {
            for (const velk::Measure& measure : measures) {
                INetCache::StorePosition position;
                // A measure that could not be computed is passed over before its anchor is
                // written. printTableOfContents makes the same test and leaves out the link.
                if (!getMeasure(c, MeasureKey(measure), position)) continue;
                const auto& graphs = position->first.input.graphs;
                stream.printAnchor(
                    OutStream::Anchor(graphs.empty() ? std::string() : std::string(graphs.begin()->id)));
                // The key is built from the requested measure so that it carries the description
                // set in getOtherRankedEntityMeasures, which is printed as the paragraph over the
                // table. The values come from the computed entry.
                printAllRanked(c.net(), position->second, MeasureKey(measure), stream);
                publicHealthReturnToTop(stream);
            }
        }
    } catch (...) {
        // The limit and the indent are restored before the exception goes on, because both outlive
        // this call. printAllRanked throws when a value does not fit the network, so this path can
        // be taken in practice.
        maxRank = savedMaxRank;
        stream.decrementIndent(1);
        throw;
    }
    maxRank = savedMaxRank;
    stream.decrementIndent(1);
}

// Prints the items ranked by their value for the department, with a further column for each group.
// It needs a node level measure, at least one input graph, an output node set that exists in the
// network, and exactly one value per node. A breach of any of these ends in a kvr_exception before
// the first line of the table is printed.
void CReportPublicHealth::printAllRanked(const Network& network, const MeasureValue& value,
                                         const MeasureKey& key, OutStream& stream)
{
    if (!value.isNodeLevel)
        throw kvr_exception("Cannot print ranked measure output for a graph level measure.");
    if (key.input.graphs.empty()) throw kvr_exception("Measure has no input graph.");
    const auto nodeset = network.getNodeSet(value.nodeset, false);
    if (nodeset == network.nodeSets.end())
        throw kvr_exception("Output nodeset for the measure does not exist: " + value.nodeset.toString());
    // The check has to come before the ranking, since the same index is used below for the node
    // set, the values and the group counts without further tests.
    if (value.nodeLevel.size() != nodeset->nodeIds.size())
        throw kvr_exception("Measure value size is not the same size as the nodeset size.");

    const kvr::GraphID& graph = *key.input.graphs.begin();
    const int n = static_cast<int>(divisions.size());
    // Division 0 is the department and is not counted as a group: five divisions give four group
    // columns. The lower limit of 0 keeps the count from becoming negative when there are no
    // divisions, as it is later converted to an unsigned size.
    const int groups = std::max(n - 1, 0);

    stream.clearColumns();
    stream.printTitle(OutStream::Title(graph.id, 1));
    stream.endOfLine();
    stream.endOfLine();
    printMeasureInput(key, stream);
    stream.endOfLine();
    stream.printParagraph(OutStream::Paragraph(80, key.description));
    stream.endOfLine();

    std::vector<std::string> titles{"Rank", "Value", velk::reports::capitalize(nodeset->id.id)};
    // Rank, value and item name take the first three columns, and each group adds one. The titles
    // vector is filled in the same order, so the header cells line up with the columns.
    stream.columns("4 8");
    stream.addColumn(OutStream::Column("", 25));
    for (int k = 1; k <= groups; ++k) {
        const std::string& id = divisions[static_cast<std::size_t>(k)].net().id;
        stream.addColumn(OutStream::Column(id, 25));
        titles.push_back(id);
    }
    // The caption spans the full width, and the two headings after it divide the same width into 3
    // and groups. With four groups that is 7 in total, split into 3 and 4.
    stream.printTitle(OutStream::Title(local::getAllRankedDescription(graph), 3 + groups));
    stream.endOfLine();
    stream.printTitle(OutStream::Title("Health Department", 3));
    stream.printTitle(OutStream::Title("Group", groups));
    stream.endOfLine();
    stream.endOfLine();
    for (const std::string& title : titles) stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
    stream.printUnderlines('-');

    // How many of each group's employees named each item (the stored link
    // values into the item).
    const std::size_t items = nodeset->nodeIds.size();
    // Indexed first by group and then by item, and started at zero. A group that lacks this graph,
    // or whose result has a different length, keeps its zeros, so its column is still filled and
    // the table keeps its shape.
    std::vector<std::vector<float> > counts(static_cast<std::size_t>(groups),
                                            std::vector<float>(items, 0.0f));
    for (int k = 1; k <= groups; ++k) {
        const Network& group = divisions[static_cast<std::size_t>(k)].net();
        const auto groupGraph = group.getGraph(graph, false);
        if (groupGraph == group.graphs.end()) continue;
        std::vector<float> degrees;
        float scale = 0;
        // The scale is received because the function returns it, but it is not applied. The group
        // columns therefore show plain counts, while the Value column shows a share of the
        // department.
        kvr::graphmeasures::degreeCentrality(*groupGraph, true, kvr::graphmeasures::DEGREE_IN, degrees,
                                             scale);
        // The length check guards the lookup by item index further down. It holds as long as a
        // group has the same items as the department, which follows from splitting by agents only.
        if (degrees.size() == items) counts[static_cast<std::size_t>(k - 1)] = degrees;
    }

    using Container =
        kvr::rank::SortedContainerT<int, kvr::rank_node::NodeIndexComparator<float, std::greater<float> > >;
    // Gives item indices and not values, ordered from the highest value down by std::greater, with
    // maxRank handed over as the limit. The wrapper is a temporary that lasts until the end of
    // this statement, so the result is taken out into a vector of its own.
    const std::vector<int> ranked = kvr::rank::toVector(
        kvr::rank_node::index_impl::IndexWrapper<float, Container>(*nodeset, value.nodeLevel, maxRank)
            .container);

    int rank = 0;
    for (std::size_t row = 0; row < ranked.size(); ++row) {
        const int node = ranked[row];
        const float nodeValue = value.nodeLevel[static_cast<std::size_t>(node)];
        // With rankTies equal to 1 every row gets a new number. Otherwise equal neighbours share
        // one and the next value continues without a gap: values 9, 9 and 7 are ranked 1, 1, 2
        // instead of 1, 2, 3. Comparing with the previous row is enough because the rows are
        // sorted, and testing row 0 first keeps the index from going below zero.
        if (rankTies == 1 || row == 0 ||
            nodeValue != value.nodeLevel[static_cast<std::size_t>(ranked[row - 1])])
            ++rank;
        stream << rank;
        stream << (value.nodeLevelScale != 0 ? nodeValue / value.nodeLevelScale : nodeValue);
        // The full wording of the survey question is preferred as the label when the node has one.
        // If the attribute is missing or its first value is empty, the node's name is printed, so
        // the cell is filled in either case.
        std::vector<std::string> question;
        if (velk::attributes::getValues(*nodeset, node, "Complete Question", question) &&
            !question.front().empty())
            stream << question.front();
        else
            printNodeName(*nodeset, node, stream);
        // Here k starts at 0, so counts[k] belongs to divisions[k + 1]. The columns were added in
        // the same order above.
        for (int k = 0; k < groups; ++k)
            stream << counts[static_cast<std::size_t>(k)][static_cast<std::size_t>(node)];
        stream.endOfLine();
    }
    stream.endOfLine();
}

void CReportPublicHealth::printSiloSection(CNetCache&, OutStream& stream)
{
    // The contents make the same test on siloIndex, so the link and the section appear or
    // disappear together.
    if (siloIndex.empty()) return;
    stream.clearColumns();
    stream.printAnchor(OutStream::Anchor(local::SiloAnalysisAnchor));
    stream.printTitle(OutStream::Title("III. SILO ANALYSIS", 1));
    stream.endOfLine();
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(
        80,
        "The employee nodes are partitioned according to the value of the " + partitionAttribute +
            " attribute. This creates a collection of groups and produces two types of links: Internal - "
            "linking members of the same group, and External - linking members of two different groups."));
    stream.endOfLine();
    stream.printTitle(OutStream::Title("Silo-index", 1));
    stream.endOfLine();
    stream.printParagraph(OutStream::Paragraph(80,
                                               "Measures to what extent a group's communication links are "
                                               "Internal versus External. A score of one means "
                                               "that all links are Internal - group members only communicate "
                                               "to insiders and there is a perfect silo "
                                               "structure. A score of negative one means that all links are "
                                               "External - group members only communicate to "
                                               "outsiders."));
    stream.endOfLine();
    stream.printTitle(OutStream::Title("Inner-index", 1));
    stream.endOfLine();
    stream.printParagraph(
        OutStream::Paragraph(80, "The percentage of a group's total links that are internal."));

    // The three columns are set only now, after the explanatory paragraphs, so that those are not
    // fitted into the table.
    stream.columns("25 10 10");
    stream.printTitle(OutStream::Title("Group", 1));
    stream.printTitle(OutStream::Title("Silo-index", 1));
    stream.printTitle(OutStream::Title("Inner-index", 1));
    stream.endOfLine();
    stream.printUnderlines('-');
    int silos = 0;
    std::size_t i = 0;
    for (const auto& group : siloPartition.groups) {
        // The group list and the two index vectors are read in step, with i counting along. The
        // check stops the table at the shortest of them instead of reading past the end.
        if (i >= siloIndex.size() || i >= innerIndex.size()) break;
        stream << group.second.label;
        // The scale runs from -1, with links to outsiders only, to 1, with links to insiders only.
        // A group at 0 or above is counted and shown in bold red; one at -0.2 is printed plainly
        // and not counted.
        if (siloIndex[i] >= 0) {
            ++silos;
            stream.styles["font-weight"] = "bold";
            stream.styles["color"] = "red";
        }
        stream << siloIndex[i];
        stream << velk::reports::getPercent(innerIndex[i], false, 0);
        stream.endOfLine();
        // The styles are reset after the row has ended, so the marking covers both numbers of this
        // group and does not spread to the next one. The group's label was written before the
        // styles were set and stays plain.
        stream.styles.clear();
        ++i;
    }
    stream.endOfLine();
    stream.printLine("Number of groups tending toward being silos: " + std::to_string(silos));
    const CStatisticsT<float> statistics(innerIndex);
    const int average = static_cast<int>(statistics.mean);
    stream.printLine("Average chance communication is internal to a group: " +
                     velk::reports::getPercent(average, false, 2));
    stream.decrementIndent(1);
    publicHealthReturnToTop(stream);
}
