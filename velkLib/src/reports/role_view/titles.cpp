/*
 * Writes the headings and column titles of the role view pages, and a table of the ego's neighbor
 * counts with one row per graph and one group of cells per network. Headings work by setting
 * entries in the stream's style map before printing, so the order of those statements decides how
 * the text looks. Tables depend on titles and rows walking the networks in the same order. The
 * remaining helpers choose page texts by node class and inspect the attributes of a single node.
 */
#include "velk/reports/role_view/titles.h"

#include <ctime>
#include <map>

#include "kelvra/measures/degree.h"
#include "kelvra/netops/sub_network.h"
#include "kelvra/string_utils.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/script/velk_script_loader.h"

namespace role_view {

using velk::utils::OutStream;

namespace {

// The C library's ctime form ("Thu Dec 17 21:15:09 2026" and a line break),
// built without the shared buffer of ctime.
std::string roleViewTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // strftime returns the length without the terminator, 25 for the form shown above, or 0 if the
    // text does not fit, which would give an empty string. Day and month names follow the current
    // locale.
    const std::size_t n = std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
    return std::string(text, n);
}

}  // namespace

// Styles stay in the stream until they are changed, so each size is set just before its text.
// Weight and size are removed at the end, but the centered alignment is left set for whatever is
// printed next.
void printEgoTitle(CReport&, const std::string& egoName, OutStream& stream)
{
    stream.styles["font-size"] = "36pt";
    stream.styles["font-weight"] = "bold";
    stream.styles["text-align"] = "center";
    stream.printDocumentTitle(OutStream::DocumentTitle("Node of Interest Characterization Report"));
    // The size drops before the line end, so the break is written at 10pt and not at the title's
    // 36pt.
    stream.styles["font-size"] = "10pt";
    stream.endOfLine();
    stream.styles["font-size"] = "22pt";
    stream.print("Node of Interest:");
    stream.endOfLine();
    stream.endOfLine();
    stream.styles["font-size"] = "30pt";
    stream.print(egoName);
    stream.styles["font-size"] = "10pt";
    stream.endOfLine();
    stream.clearStyle("font-weight");
    stream.clearStyle("font-size");
}

// Ends by clearing all styles, including any the caller had set before the call. A caller that
// wants its own must set them afterwards, as printEgoReportHeader does.
void printSectionTitle(CReport& report, const std::string& egoName, const std::string& sectionTitle,
                       OutStream& stream)
{
    printEgoTitle(report, egoName, stream);
    stream.styles["text-align"] = "center";
    stream.styles["font-size"] = "24pt";
    stream.print(sectionTitle);
    stream.styles["font-size"] = "10pt";
    stream.endOfLine();
    stream.styles.clear();
}

void printEgoReportHeader(CReport& report, const EgoNetCaches& caches, const kvr::netalgs::Ego& ego,
                          OutStream& stream)
{
    // The ego's name is read from the first network, so without one there is nothing to print.
    if (caches.empty()) return;
    const std::string egoName = kvr::netalgs::getEgoNodeName(caches.get(0).net(), ego);
    printSectionTitle(report, egoName, velk::reports::capitalize(ego.nodeset.toString()), stream);
    stream.styles["font-size"] = "16pt";
    stream.styles["text-align"] = "center";
    stream.setIndent(1);
    const std::string& header = report.getReport().header;
    if (!header.empty()) stream.printLine(header);
    std::string input = "Input data: ";
    // Up to 7 networks are listed by id; from 8 on only a number is given. The limit is tested on
    // the script loader's count, while the number printed comes from the report.
    if (report.getVelkScriptLoader().getNetworkCount() > 7) {
        input += std::to_string(report.getNumberOfNetworks()) + " meta-networks";
    } else {
        const std::vector<std::string> ids = report.getNetworkIds();
        input += velk::utils::createCommaSeparatedString(ids.begin(), ids.end(), 10);
    }
    stream.printLine(input);
    // The time text already ends in a line break of its own.
    stream.printLine("Start time: " + roleViewTimeNow());
    report.appendDataDescription(stream);
    // Indent, columns and styles are reset so that the header's layout does not carry over into
    // the next section.
    stream.setIndent(0);
    stream.clearColumns();
    stream.styles.clear();
}

// Names are stored in cache order. Rows are printed by walking the caches in that same order,
// which is what keeps cells under the right network name.
TitlesData::TitlesData(const EgoNetCaches& caches)
{
    for (std::size_t i = 0; i < caches.size(); ++i) networkNames.push_back(caches.get(static_cast<int>(i)).net().id);
}

// Fixed columns appear once at the left of the table.
void TitlesData::addFixed(int width, const std::string& title)
{
    fixedColumns.emplace_back(title, width, OutStream::JUSTIFY_LEFT);
}

// Repeated columns are added once for every network, to the right of the fixed ones.
void TitlesData::addRepeated(int width, const std::string& title)
{
    repeatedColumns.emplace_back(title, width, OutStream::JUSTIFY_LEFT);
}

// Defines the columns first and then prints the titles into them. With 2 fixed columns, 3 repeated
// ones and 2 networks the table has 2 + 2 * 3 = 8 columns, and each row must supply that many
// cells. Old columns are cleared even when there are no networks, so none remain from an earlier
// table.
void printTitles(const std::vector<OutStream::Column>& fixedColumns,
                 const std::vector<OutStream::Column>& repeatedColumns, const std::vector<std::string>& networkNames,
                 OutStream& stream)
{
    stream.clearColumns();
    if (networkNames.empty()) return;
    for (const OutStream::Column& column : fixedColumns) stream.addColumn(column);
    const std::size_t networks = networkNames.size();
    for (std::size_t j = 0; j < networks; ++j) {
        // A single network gets no style, two get a contrasting pair, and three or more alternate
        // between even and odd so that neighboring groups can be told apart.
        velk::reports::CascadingStyle style = velk::reports::NO_STYLE;
        if (networks == 2) style = j == 0 ? velk::reports::COMPARE_FIRST : velk::reports::COMPARE_SECOND;
        if (networks > 2) style = j % 2 == 0 ? velk::reports::MULTI_EVEN : velk::reports::MULTI_ODD;
        for (const OutStream::Column& column : repeatedColumns) {
            if (style == velk::reports::NO_STYLE) {
                // The column name is left blank because the titles are printed separately below;
                // only width and justification are taken over.
                stream.addColumn(OutStream::Column("", column.width, column.justify));
            } else {
                // The style object lives for this block alone, so it spans just the one column
                // added here.
                velk::reports::StyleClass styleClass(stream, style);
                stream.addColumn(OutStream::Column("", column.width, column.justify));
            }
        }
    }
    // Lives until the function returns, so both title rows fall inside the title section.
    velk::reports::title_section titles(stream);
    // Several networks need an extra row on top: blanks over the fixed columns, then each network
    // name spanning its repeated columns. With one network that row is left out.
    if (networks >= 2) {
        for (std::size_t i = 0; i < fixedColumns.size(); ++i) stream.printTitle(OutStream::Title(""));
        for (const std::string& name : networkNames)
            stream.printTitle(OutStream::Title(name, static_cast<int>(repeatedColumns.size())));
        stream << velk::utils::endl;
    }
    for (const OutStream::Column& column : fixedColumns) stream.printTitle(OutStream::Title(column.name));
    for (std::size_t j = 0; j < networks; ++j)
        for (const OutStream::Column& column : repeatedColumns) stream.printTitle(OutStream::Title(column.name));
    stream << velk::utils::endl;
}

namespace size_section {

// Counts links for every row and not just the ego's, because the result also needs the mean over
// all nodes. The column count is returned along with it as the number of possible alters.
Result compute(const Graph& graph, int egoIndex)
{
    std::vector<float> counts;
    const bool square = graph.unimodal();
    // In a symmetric graph every link already shows up in the node's row, so adding the incoming
    // side would double it. In a graph between two node sets, row and column i are different
    // nodes, so only the row counts.
    if (!square || graph.matrixProperties.symmetric) {
        kvr::graphmeasures::edgeCount(graph, kvr::graphmeasures::DEGREE_OUT, counts);
    } else {
        std::vector<float> in;
        kvr::graphmeasures::edgeCount(graph, kvr::graphmeasures::DEGREE_OUT, counts);
        kvr::graphmeasures::edgeCount(graph, kvr::graphmeasures::DEGREE_IN, in);
        // Directed links within one node set are summed over both directions: 3 outgoing and 2
        // incoming give 5.
        for (std::size_t i = 0; i < counts.size() && i < in.size(); ++i) counts[i] += in[i];
    }
    return Result{EgoMeasureValue(egoIndex, counts), graph.cols()};
}

// The two fixed titles match the first two cells that printline writes, and the three repeated
// ones match its three cells per network. Change both functions together.
void printTitles(const EgoNetCaches& caches, OutStream& stream)
{
    TitlesData titles(caches);
    titles.addFixed(20, "Network");
    titles.addFixed(15, "Neighbor Class");
    titles.addRepeated(10, "Neighbors");
    titles.addRepeated(10, "Neighbors Percentage");
    titles.addRepeated(10, "Mean Neighbors Percentage");
    // The qualifier is needed because the function of the same name in this inner namespace hides
    // the outer one.
    role_view::printTitles(titles.fixedColumns, titles.repeatedColumns, titles.networkNames, stream);
}

// Writes one table row for a graph and must be called once the titles have set up the columns.
void printline(const kvr::GraphID& graph, const EgoNetCaches& caches, OutStream& stream)
{
    stream.print(graph.toString());
    stream.print(graph.type.target.toString());
    for (std::size_t i = 0; i < caches.size(); ++i) {
        const EgoNetCache& cache = caches.get(static_cast<int>(i));
        const auto position = cache.net().getGraph(graph, false);
        if (position == cache.net().graphs.end()) {
            // A network without this graph still takes up its three cells; otherwise the values of
            // later networks would slide under the wrong name.
            for (int c = 0; c < 3; ++c) stream.print("");
            continue;
        }
        NET::NodeSetsConstIterator nodeset;
        int egoIndex = -1;
        // The index is looked up anew for each network, since the same node can sit at a different
        // position in each.
        kvr::netalgs::getEgoIndex(cache.net(), cache.ego, nodeset, egoIndex);
        const Result result = compute(*position, egoIndex);
        // Stays alive until the end of this iteration, so it covers all three cells of the
        // network.
        velk::reports::color_text_by_value<EgoMeasureValue> color(result.value, stream, true);
        const float alters = static_cast<float>(result.alterCount);
        stream << static_cast<int>(result.value.value);
        // The ego's count and the mean share one denominator, which makes the two cells
        // comparable: with 20 alters, a count of 4 and a mean of 3 are taken as 4 of 20 and 3 of
        // 20.
        stream.print(velk::reports::getRatio<float>(result.value.value, alters));
        stream.print(velk::reports::getRatio<float>(static_cast<float>(result.value.statistics.mean), alters));
    }
    stream << velk::utils::endl;
}

}  // namespace size_section

// Looks the text up by the node set's type and not its id, so all node sets of one class share a
// description. The table is built on the first call and kept.
std::string getPageDescription(const kvr::NodeSetID& nodeset)
{
    static const std::map<kvr::string_lowercase, std::string> texts = {
        {"agent",
         "This page describes the characteristics of the node of interest relative to other agent nodes. Agent "
         "nodes can be generic or specific. Generic agents are sometimes thought of as roles. Agents have the "
         "ability to take action, i.e. engage in tasks, and can have beliefs (attitudes or sentiments). Agents "
         "need not be human, e.g., they could be robots or decision making units."},
        {"knowledge",
         "This page describes the characteristics of the node of interest relative to other knowledge nodes "
         "(sometimes thought of as expertise nodes or topic nodes). Knowledge nodes are sometimes used to "
         "represent expertise such as chemistry, sources of information such as news articles, or topics. "
         "Headers and hashtags from social media are often also treated as knowledge."},
        {"resource",
         "This page describes the characteristics of the node of interest relative to other resource nodes "
         "(these are usually physical or physiological objects). Resource nodes are sometimes used to represent "
         "equipment, diseases, or natural or man-made resources."},
        {"organization",
         "This page describes the characteristics of the node of interest relative to other organization nodes "
         "(these are classified as being generic or specific and are include all things that have multiple "
         "members such as groups, companies, or industries and agencies). Organization nodes are sometimes used "
         "to refer to groups (either those predefined by the user or discovered using a grouping algorithm, "
         "companies, agencies, families, or industries. They are characterized by having members."},
        {"task",
         "This page describes the characteristics of the node of interest relative to other task nodes "
         "(sometimes thought of as activity nodes). Task nodes are sometimes used to represent actions, specific "
         "work assignments, tasks or activities."},
        {"belief",
         "This page describes the characteristics of the node of interest relative to other belief nodes. Belief "
         "nodes are sometimes used to refer to religion, beliefs, sentiments or attitudes.  They can be as "
         "general as 'good' or as detailed as 'Catholicism.'"},
        {"event",
         "This page describes the characteristics of the node of interest relative to other event nodes (these "
         "are classified as being generic or specific). Specific events are a one-time occurrence such as World "
         "War I with a specific date, whereas generic events can occur multiple times such as Easter or "
         "conference."},
        {"location",
         "This page describes the characteristics of the node of interest relative to other location nodes "
         "(these are classified into specific locations and generic places). Location nodes represent places "
         "where agents or resources might be.  Location nodes are often used for specific places with precise "
         "addresses, latitudes or longitudes, or shape on a map, or generic places where agents or resources "
         "might be found."},
    };
    const auto found = texts.find(nodeset.type);
    // A type that is not in the table yields an empty string, which callers have to expect.
    return found == texts.end() ? std::string() : found->second;
}

std::pair<std::string, std::string> getVisualizationTitle(const kvr::NodeSetID& egoNodeset,
                                                          const kvr::NodeSetID& alterNodeset)
{
    const std::string alterType = velk::reports::capitalize(alterNodeset.type);
    std::string title = alterType + " Network";
    const std::string alterId = alterNodeset.toString();
    const std::string description = "These are " + alterId + " nodes that the node of interest is connected to and "
                                    "the connections among these " + alterId + " nodes.";
    // The ego's class is tested first. A task ego with knowledge alters gives "Task x Knowledge",
    // an agent ego with agent alters gives "Social Network", and an agent ego with knowledge
    // alters keeps the default "Knowledge Network".
    if (egoNodeset.type != kvr::Agent)
        title = velk::reports::capitalize(egoNodeset.type) + " x " + alterType;
    else if (alterNodeset.type == kvr::Agent)
        title = "Social Network";
    return {title, description};
}

// Joins the names in the order of the set, separated by commas. A node set with an empty id is
// shown by its type instead, and an empty set gives an empty string.
std::string getNodesetString(const std::set<kvr::NodeSetID>& nodesets)
{
    std::string out;
    for (const kvr::NodeSetID& nodeset : nodesets) {
        if (!out.empty()) out += ", ";
        out += velk::reports::capitalize(nodeset.id.empty() ? std::string(nodeset.type) : std::string(nodeset.id));
    }
    return out;
}

// True only for an ego of the agent class whose "Node Type" value is "specific". A node set
// without that attribute counts as not specific, so the answer is false and not an error.
bool isAgentSpecific(const kvr::netalgs::Ego& ego, const CNodeSet& nodeset, int index)
{
    if (ego.nodeset.type != kvr::Agent) return false;
    CNodeAttributes::const_iterator column;
    if (!nodeset.nodeAttributes.get("Node Type", column)) return false;
    return column->second.getValueAsString(index) == std::string("specific");
}

// Collects the names of attributes that have a value for this node. The set is not cleared first,
// so calls for several node sets gather their names in one collection.
void addAttributeIds(const CNodeSet& nodeset, int index, kvr::VectorSet<kvr::string_lowercase>& ids)
{
    for (const auto& column : nodeset.nodeAttributes)
        if (column.second.hasValue(index)) ids.add(column.first.name);
}

// Stops at the first attribute with a value. It is true exactly when addAttributeIds would pass on
// at least one name for the same node.
bool hasAttribute(const CNodeSet& nodeset, int index)
{
    for (const auto& column : nodeset.nodeAttributes)
        if (column.second.hasValue(index)) return true;
    return false;
}

// Uses the same string type as the names gathered by addAttributeIds, so the two lists can be
// compared directly.
std::vector<kvr::string_lowercase> getAgentSpecificAttributeIds()
{
    return {"last name", "first name", "alias", "age", "gender", "height", "weight"};
}

}  // namespace role_view
