/*
 * Turns a velk XML script into the lists a run works from, and answers queries about them. Parsing
 * goes through generation, then input, then output, and appends networks, measures, reports and
 * output meta-networks to the script object's members. Input errors leave the parse as exceptions,
 * while a kvr_exception inside an output step is logged and noted in droppedRequests. Requested
 * measures are checked against the catalogue, which therefore has to be set before the output is
 * parsed. The free functions at the end combine the parsed script with the catalogue or a network
 * to decide what has to be computed.
 */
#include "velk/script/velk_script.h"

#include <tinyxml.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/generators/generate_script.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/measures/measure_script.h"
#include "velk/measures/measure_strings.h"

namespace {

// checkMeasures swaps the first id for the second, but only when the catalogue does not know the
// first; a catalogue that still has it keeps the request unchanged.
const char* const DeprecatedCognitiveLoad = "cognitiveLoad";
const char* const CognitiveDemand = "cognitiveDemand";

std::string lowerAscii(std::string text)
{
    // Shifts only the 26 ASCII capitals, whatever the locale: 'T' becomes 'T' - 'A' + 'a' = 't'.
    // Other bytes pass through, so UTF-8 text is not damaged. Names compared with the result must
    // be written in lower case, as "rankedtables" is for the element rankedTables.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

const TiXmlElement* rootOf(TiXmlDocument& document)
{
    // TinyXML returns null here when the document holds no element, for example when nothing was
    // loaded into it. Throwing lets the callers use the root without testing it.
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr) throw kvr_exception("NULL elem input param");
    return root;
}

kvr::GraphID namedGraph(const TiXmlElement* element, const char* attribute)
{
    // Both node set types are left at their defaults, so the result identifies a network by name
    // alone.
    kvr::GraphID graph{kvr::GraphType{kvr::NodeSetType(), kvr::NodeSetType()}, kvr::string_lowercase()};
    graph.id = kvr::xml::Attribute(element, attribute, false);
    return graph;
}

// The exception's message and context lines, one per line.
std::vector<std::string> messageLines(const kvr_exception& error)
{
    std::vector<std::string> lines{error.what()};
    std::string indent = "  ";
    // The indent grows by two spaces per context entry, so nesting shows in the log: a message
    // with contexts "a" and "b" gives the message, "  a" and "    b".
    for (const std::string& line : error.context()) {
        lines.push_back(indent + line);
        indent += "  ";
    }
    return lines;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

void CVelkScript::Measure::parse(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elem input param");
    id = kvr::xml::Attribute(element, "id", false);
    // Input and outputs are reset so that a record parsed twice keeps nothing from the first
    // element. The input stays at its default here; parseMeasures fills it from the input
    // children.
    input = velk::Measure::Input();
    outputs.clear();

    const TiXmlElement* output = kvr::xml::FirstChildElement(element, "output", false);
    // A measure without an output element is valid and keeps an empty output list.
    // mustComputeScriptMeasures relies on that: such a measure alone does not force a computation.
    if (output == nullptr) return;

    struct LevelElement {
        const char* name;
        velk::Measure::EOutputLevel level;
        bool fileNameRequired;
    };
    // The table fixes the order of the stored outputs as graph, node, dyad, whatever the order in
    // the script. Only the graph level marks its file name as required; a new level needs just a
    // row here.
    static const LevelElement levels[] = {{"graphLevel", velk::Measure::GRAPH_LEVEL, true},
                                          {"nodeLevel", velk::Measure::NODE_LEVEL, false},
                                          {"dyadLevel", velk::Measure::DYAD_LEVEL, false}};
    for (const LevelElement& level : levels) {
        const TiXmlElement* child = kvr::xml::FirstChildElement(output, level.name, false);
        if (child == nullptr) continue;
        Output out;
        out.level = level.level;
        out.fileName = kvr::xml::AttributeOrChildValue(child, "filename", level.fileNameRequired);
        out.fileType = kvr::filename::parseFormat(kvr::xml::AttributeOrChildValue(child, "format", false));
        outputs.push_back(std::move(out));
    }
}

void CVelkScript::Report::parse(const TiXmlElement* e)
{
    if (e == nullptr) throw kvr_exception("NULL elem input param");
    // Clone makes a deep copy on the heap that the caller owns, and reset hands it to this record,
    // so the record's element does not depend on the lifetime of the parsed document. The cast
    // holds because the clone of an element is itself an element.
    element.reset(static_cast<TiXmlElement*>(e->Clone()));
    id = kvr::xml::Attribute(e, "id", false);
    description = kvr::xml::FirstChildValue(e, "description", false);
    header = kvr::xml::FirstChildValue(e, "header", false);
    footer = kvr::xml::FirstChildValue(e, "footer", false);

    // Precision and format are overwritten only when their attribute has text, so a decimal
    // element that gives one of them leaves the other at its earlier value.
    if (const TiXmlElement* decimal = kvr::xml::FirstChildElement(e, "decimal", false)) {
        const std::string precision = kvr::xml::Attribute(decimal, "precision", false);
        if (!precision.empty()) decimalPrecision = kvr::util::toInt(precision);
        const std::string format = kvr::xml::Attribute(decimal, "format", false);
        if (!format.empty()) decimalFormat = kvr::stream::parseDecimalFormat(format);
    }

    if (const TiXmlElement* javaScript = kvr::xml::FirstChildElement(e, "javaScript", false)) {
        for (const TiXmlElement* child = javaScript->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            // This local hides the record's own fileName inside the loop; the report's file name
            // is read further down. The attribute is required even on children whose name matches
            // neither branch.
            const std::string fileName = kvr::xml::Attribute(child, "filename", true);
            const std::string name = lowerAscii(child->Value());
            if (name == "charts") {
                hasChartsScript = true;
                chartsScriptFileName = fileName;
            } else if (name == "rankedtables") {
                rankedTablesScriptFileName = fileName;
            }
        }
    }

    try {
        fileName = kvr::xml::AttributeOrChildValue(e, "filename", true);
    } catch (kvr_exception& error) {
        // The exception is caught by reference and rethrown with a bare throw, so the added
        // context travels with it. parseReports adds the report's id in the same way, and
        // messageLines later prints both.
        error += "Report must specify a filename";
        throw;
    }

    formats.clear();
    const std::string format = kvr::xml::Attribute(e, "format", false);
    // The format attribute takes precedence and ends the parse, so a formats list beside it is not
    // read. An unrecognized format in the attribute fails the report, unlike one in the list.
    if (!format.empty()) {
        formats.push_back(kvr::filename::parseFormat(format));
        return;
    }
    const TiXmlElement* list = kvr::xml::FirstChildElement(e, "formats", true);
    for (const TiXmlElement* child = kvr::xml::FirstChildElement(list, "format", true); child != nullptr;
         child = child->NextSiblingElement("format")) {
        const std::string text = kvr::xml::Text(child);
        // The try covers a single entry, so one bad format does not discard its neighbours: of
        // three entries with the second unrecognized, the first and third are stored. If none is
        // recognized, formats stays empty and the report is still accepted.
        try {
            formats.push_back(kvr::filename::parseFormat(text));
        } catch (const kvr_exception&) {
            std::cout << "Unrecognized report format: " << text << " (Ignored)" << std::endl;
        }
    }
}

void CVelkScript::MetaMatrix::TransformScript::setMatrixTransform(const kvr::GraphID& graphId,
                                                                  const Transform& transform)
{
    // Erasing first makes the latest transform win when the script repeats a matrix, and leaves
    // one transform per network.
    graphTransforms.erase(graphId);
    graphTransforms.emplace(graphId, transform);
}

bool CVelkScript::OutputMetaMatrix::isInput(const std::string& id) const
{
    // An empty list means that every network is an input, not that none is. parseOutputMetaMatrix
    // has to reject a difference without inputs because of this.
    return inputIds.empty() || std::find(inputIds.begin(), inputIds.end(), id) != inputIds.end();
}

// ---------------------------------------------------------------------------
// Script
// ---------------------------------------------------------------------------

CVelkScript::CVelkScript(velk::utils::OutStream& log_) : log(log_) {}

CVelkScript::~CVelkScript() = default;

const CVelkScript::CatalogueMeasures& CVelkScript::getMeasures() const
{
    // During a parse this is reached from checkMeasures inside an output step, so a catalogue that
    // was not set shows up as a dropped measures request and not as an exception from parse.
    if (catalogueMeasures == nullptr) throw kvr_exception("Measures has not been initialized.");
    return *catalogueMeasures;
}

void CVelkScript::parse(TiXmlDocument& document)
{
    // The order matters: generation has run before parseInput lists its directories, so files it
    // has written by then can be found there.
    parseGenerate(document);
    parseInput(document);
    parseOutput(document);
}

void CVelkScript::parseGenerate(TiXmlDocument& document)
{
    const TiXmlElement* generate = kvr::xml::FirstChildElement(rootOf(document), "generate", false);
    if (generate == nullptr) return;
    // The generation script is local and is run at once; the only thing kept from the generate
    // element is what runGeneration does with it.
    CGenerateScript script;
    script.matrices.parse(generate);
    runGeneration(script);
}

void CVelkScript::parseInput(TiXmlDocument& document)
{
    const TiXmlElement* input = kvr::xml::FirstChildElement(rootOf(document), "input", false);
    if (input != nullptr) {
        if (const TiXmlElement* transform = kvr::xml::FirstChildElement(input, "transform", false))
            inputTransform.parameters.parse(transform);
        // Networks written out in the script are stored before those found in directories.
        // getMetaMatrix returns the first match, so an explicit network with id "a" hides a
        // directory file of the same id.
        parseInputMetaMatrices(input);
        parseInputMetaMatrixDirectories(input);
    }
    // Called even without an input element, because it also clears the pairs left from an earlier
    // parse.
    parseInputPositiveNegativeData(input);
}

void CVelkScript::parseInputMetaMatrices(const TiXmlElement* input)
{
    if (input == nullptr) return;
    for (const TiXmlElement* child = input->FirstChildElement("metaMatrix"); child != nullptr;
         child = child->NextSiblingElement("metaMatrix")) {
        // The record joins the list only after it has been parsed in full, so an exception leaves
        // no half-filled network behind.
        MetaMatrix metaMatrix;
        parseMetaMatrix(child, metaMatrix);
        metaMatrices.push_back(std::move(metaMatrix));
    }
}

void CVelkScript::parseMetaMatrix(const TiXmlElement* element, MetaMatrix& metaMatrix)
{
    velk::xml::parseMetaMatrix(element, metaMatrix.netScript);
    if (const TiXmlElement* transform = kvr::xml::FirstChildElement(element, "transform", false))
        metaMatrix.transformScript.metaMatrixTransform.parameters.parse(transform);
    for (const TiXmlElement* matrix = element->FirstChildElement("matrix"); matrix != nullptr;
         matrix = matrix->NextSiblingElement("matrix")) {
        const TiXmlElement* transform = kvr::xml::FirstChildElement(matrix, "transform", false);
        // Matrices without a transform get no entry, so graphTransforms lists just the networks
        // that have one of their own.
        if (transform == nullptr) continue;
        Transform graphTransform;
        graphTransform.parameters.parse(transform);
        metaMatrix.transformScript.setMatrixTransform(velk::xml::parseMatrix(matrix), graphTransform);
    }
}

void CVelkScript::parseInputMetaMatrixDirectories(const TiXmlElement* input)
{
    if (input == nullptr) return;
    for (const TiXmlElement* child = input->FirstChildElement("metaMatrixDirectory"); child != nullptr;
         child = child->NextSiblingElement("metaMatrixDirectory")) {
        MetaMatrixDirectory directory;
        directory.name = kvr::xml::Attribute(child, "name", true);
        if (const TiXmlElement* transform = kvr::xml::FirstChildElement(child, "transform", false))
            directory.transform.parameters.parse(transform);
        // The directory is kept as the script wrote it, besides the networks made from its files
        // below. Both hold a copy of the transform, so later changes to one do not reach the
        // other.
        metaMatrixDirectories.push_back(directory);

        velk::utils::Directory listing;
        std::vector<velk::utils::Directory::File> files;
        // The listing takes the text up to the last "/" as the directory, so
        // a name written without a trailing separator would list its parent.
        std::string path = directory.name;
        // For example "nets" becomes "nets/", while "nets/" and "nets\" stay as they are. An empty
        // name is left empty, since adding a separator would turn it into the root directory.
        if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
        listing.getFiles(path, "*.xml", files);
        if (files.empty()) {
            // Otherwise a mistyped directory would silently run on nothing.
            const std::string line = "No network files found in the directory: " + directory.name;
            std::cout << line << std::endl;
            log.printLine(line);
        }
        for (const auto& file : files) {
            // Each file found becomes a network of its own with the file's name as id and the
            // directory's transform for the whole network. Just the path and type are recorded; no
            // network is loaded in this loop.
            MetaMatrix metaMatrix;
            metaMatrix.netScript.id = file.name;
            metaMatrix.netScript.hasMetaSource = true;
            metaMatrix.netScript.metaSource.fileName = file.fullpath();
            metaMatrix.netScript.metaSource.fileType = kvr::DYNETML;
            metaMatrix.transformScript.metaMatrixTransform = directory.transform;
            metaMatrices.push_back(std::move(metaMatrix));
        }
    }
}

void CVelkScript::parseInputPositiveNegativeData(const TiXmlElement* input)
{
    // Cleared before the early returns, so a script without this section ends with no pairs
    // instead of those of the previous parse.
    positiveNegativeGraphIds.clear();
    if (input == nullptr) return;
    const TiXmlElement* data = kvr::xml::FirstChildElement(input, "positiveNegativeData", false);
    if (data == nullptr) return;
    for (const TiXmlElement* matrix = data->FirstChildElement("matrix"); matrix != nullptr;
         matrix = matrix->NextSiblingElement("matrix")) {
        // One of the three attributes is enough, and the test is for presence, not content: an
        // attribute written with empty text passes. A matrix with only positive="likes" is stored
        // as a triple whose first entry is named "likes".
        if (matrix->Attribute("positive") == nullptr && matrix->Attribute("negative") == nullptr &&
            matrix->Attribute("positiveNegative") == nullptr)
            throw kvr_exception(
                "Positive/Negative matrix must contain either (1) positive/negative network name, or (2) a "
                "positive or negative network name.");
        positiveNegativeGraphIds.emplace_back(namedGraph(matrix, "positive"), namedGraph(matrix, "negative"),
                                              namedGraph(matrix, "positiveNegative"));
    }
}

void CVelkScript::parseOutput(TiXmlDocument& document)
{
    // The output element is marked as required and looked up outside the output steps, so an
    // exception here leaves parse, while kvr_exceptions inside the three steps do not. Each step
    // starts whether or not the one before it failed.
    const TiXmlElement* output = kvr::xml::FirstChildElement(rootOf(document), "output", true);
    parseOutputMeasures(output);
    parseOutputReports(output);
    parseOutputMetaMatrices(output);
}

// A failed output step ends that step only; what it dropped is told on the
// console as well as in the log and kept, so that the run does not end in
// success for requests it never read.
template <class F>
static void runOutputStep(velk::utils::OutStream& log, std::vector<std::string>& dropped, const char* step,
                          F action)
{
    // Only kvr_exception is absorbed; other exceptions, such as a failed allocation, still end the
    // parse. Entries stored before the failure stay in their list, as nothing is rolled back.
    try {
        action();
    } catch (const kvr_exception& error) {
        for (const std::string& line : messageLines(error)) {
            log.printLine(line);
            std::cout << line << std::endl;
        }
        dropped.push_back(std::string("The script's ") + step + " could not all be read: " + error.what());
    }
}

void CVelkScript::parseOutputMeasures(const TiXmlElement* output)
{
    runOutputStep(log, droppedRequests, "measures", [&] {
        // Measures written directly under output are read first, then those of each measures
        // container, all into one set. A later container can therefore replace an entry of an
        // earlier one.
        parseMeasures(output, measures);
        for (const TiXmlElement* child = output->FirstChildElement("measures"); child != nullptr;
             child = child->NextSiblingElement("measures"))
            parseMeasures(child, measures);
        // Checked once after all containers, since the check rebuilds the whole set.
        checkMeasures(measures);
    });
}

// A script entry the run leaves out is told in the log and on standard
// error, so that the user learns which of two entries runs.
void CVelkScript::tellDropped(const std::string& line)
{
    log.printLine(line);
    std::cerr << line << std::endl;
}

namespace {

std::string velkScriptOutputNames(const std::vector<CVelkScript::Measure::Output>& outputs)
{
    std::string names;
    for (const CVelkScript::Measure::Output& output : outputs) {
        if (!names.empty()) names += ", ";
        names += "\"" + output.fileName + "\"";
    }
    return names;
}

}  // namespace

// The entries of one measure set by the key of their named inputs, and the
// ids whose groups hold an input that is not named (a pattern): a script of
// many measures of one id (a density per graph) finds the entry a new one
// replaces without comparing it with every entry of the group. Of two named
// inputs, each matches the other exactly when their keys are equal.
struct CVelkScript::MeasureIndex {
    // Starts from the entries already in the set, because parseMeasures builds a new index for
    // each container while the set carries over. The index stores iterators, which stay valid
    // while other entries are inserted or erased.
    explicit MeasureIndex(Measures& target)
    {
        for (auto it = target.begin(); it != target.end(); ++it) follow(it);
    }

    // Has to be called for each entry added to the set while the index is in use, or a later
    // repeat of that entry would not be found.
    void follow(Measures::iterator entry)
    {
        if (velk::measure_index::named(entry->input))
            named[velk::measure_index::key(entry->id, entry->input)].push_back(entry);
        else
            patterns.insert(entry->id);
    }

    void forget(Measures::iterator entry)
    {
        // Leaving the id among the patterns after its last pattern is gone costs speed, not
        // correctness: interchangeable then compares the whole group, which gives the same answer.
        if (!velk::measure_index::named(entry->input)) return;  // its id stays among the patterns' ids
        std::vector<Measures::iterator>& entries = named[velk::measure_index::key(entry->id, entry->input)];
        // The entry must have been followed before; find would otherwise return end, which erase
        // does not accept. The list may become empty and stay in the map, which interchangeable
        // allows for.
        entries.erase(std::find(entries.begin(), entries.end(), entry));
    }

    // The group's first entry interchangeable with `measure`, else the set's end.
    Measures::iterator interchangeable(Measures& target, const Measure& measure)
    {
        // The key lookup is used only if the new input and all entries of its id are named, since
        // a pattern can match inputs with a different key. With a thousand named entries of one id
        // this is a single lookup; one pattern among them brings back the scan of the group.
        if (velk::measure_index::named(measure.input) && patterns.count(measure.id) == 0) {
            const auto found = named.find(velk::measure_index::key(measure.id, measure.input));
            return found == named.end() || found->second.empty() ? target.end() : found->second.front();
        }
        for (auto it = target.begin(measure.id), last = target.end(measure.id); it != last; ++it)
            if (velk::areInterchangeable(it->input, measure.input)) return it;
        return target.end();
    }

    // Entries are appended as they are inserted at the end of their group, so front() is the same
    // entry that the scan would meet first.
    std::unordered_map<std::string, std::vector<Measures::iterator> > named;  // in group order
    std::unordered_set<std::string> patterns;
};

// The index must have been built on this same target. It is updated together with the set here, so
// direct inserts or erases elsewhere would leave it out of step.
void CVelkScript::insertMeasure(const Measure& measure, Measures& target, MeasureIndex& index)
{
    // The multiset keeps the latest of two interchangeable requests; the
    // earlier one's outputs that the latest does not write are lost.
    const Measures::iterator it = index.interchangeable(target, measure);
    if (it != target.end()) {
        std::vector<Measure::Output> lost;
        for (const Measure::Output& output : it->outputs) {
            // An output counts as still written when level and file name both match; the file type
            // is not compared. If the earlier entry writes "a.csv" for the graph and "b.csv" for
            // the nodes, and the later one only "a.csv" for the graph, lost holds "b.csv".
            const bool kept =
                std::any_of(measure.outputs.begin(), measure.outputs.end(), [&](const Measure::Output& other) {
                    return other.level == output.level && other.fileName == output.fileName;
                });
            if (!kept) lost.push_back(output);
        }
        // The message is put together before the erase, because it reads the old entry through the
        // iterator.
        const std::string name = velk::createMeasureIdentifierString(*it, true);
        std::string line = "Dropped the measure entry " + name + ": a later entry repeats it, and that one runs";
        line += measure.outputs.empty() ? " (no outputs)" : " (outputs " + velkScriptOutputNames(measure.outputs) + ")";
        line += lost.empty() ? "." : "; not written: " + velkScriptOutputNames(lost) + ".";
        tellDropped(line);
        // Files the script asked for and the run will not write fail it.
        if (!lost.empty()) droppedRequests.push_back(line);
        // forget reads the entry's id and input through the iterator, so it has to come before the
        // erase that invalidates it.
        index.forget(it);
        target.erase(it);
    }
    // After the group's other entries, as the set's own insert places it.
    index.follow(target.Measures::Base::insert(measure));
}

void CVelkScript::parseMeasures(const TiXmlElement* container, Measures& target)
{
    if (container == nullptr) throw kvr_exception("NULL elem input param");
    kvr::xml::BinaryAttribute(container, "percentageScale", target.percentageScale);
    kvr::xml::BinaryAttribute(container, "allMeasures", target.allMeasures);
    // Built after the attributes are read and used for this container only; it must not outlive
    // the call, since checkMeasures later moves the entries out of the set.
    MeasureIndex index(target);
    for (const TiXmlElement* child = container->FirstChildElement("measure"); child != nullptr;
         child = child->NextSiblingElement("measure")) {
        const TiXmlElement* input = child->FirstChildElement("input");
        // Without an input child the entry keeps its default input. isMeasure takes an entry that
        // lists no graphs as a match for whatever input is asked.
        if (input == nullptr) {
            insertMeasure(Measure(child), target, index);
            continue;
        }
        const Measure measure(child);
        // A measure with several inputs becomes one entry per input, each with a copy of the same
        // outputs: three input children give three entries. Copying from the unchanged measure
        // keeps one input's graphs from leaking into the next.
        for (; input != nullptr; input = input->NextSiblingElement("input")) {
            Measure one = measure;
            velk::parseMeasureInput(input, one.input);
            insertMeasure(one, target, index);
        }
    }
}

void CVelkScript::checkMeasures(Measures& target)
{
    // Fetched before the set is emptied, so that a catalogue that is not set throws while the
    // requests are still in place.
    const CatalogueMeasures& catalogue = getMeasures();
    log.incrementIndent(1);
    Measures::Base requested;
    // Swapping through the base type moves just the entries; percentageScale and allMeasures stay
    // in the target. The accepted entries are then put back one by one.
    requested.swap(target);
    for (const Measure& measure : requested) {
        // The catalogue is searched by id alone, so the inputs of a request play no part in
        // whether it is recognized.
        if (catalogue.find(velk::Measure(measure.id)) != catalogue.end()) {
            target.Measures::Base::insert(measure);
        } else if (measure.id == DeprecatedCognitiveLoad) {
            log.printLine("script contains deprecated measure: cognitiveLoad - use 'cognitiveDemand' instead.");
            Measure renamed = measure;
            renamed.id = CognitiveDemand;
            target.Measures::Base::insert(renamed);
        } else {
            // Dropped, and told on the console too: the run cannot do what
            // was asked and does not end in success.
            const std::string line = "script contains unrecognized measure: " + measure.id;
            log.printLine(line);
            std::cout << line << std::endl;
            std::string dropped = "The catalogue has no measure " + measure.id + ": it was not computed";
            if (!measure.outputs.empty()) dropped += "; not written: " + velkScriptOutputNames(measure.outputs);
            droppedRequests.push_back(dropped);
        }
    }
    log.decrementIndent(1);
}

void CVelkScript::parseOutputReports(const TiXmlElement* output)
{
    runOutputStep(log, droppedRequests, "reports", [&] {
        // Reports directly under output come before those of the reports container, so with a
        // repeated id the one under output is kept.
        parseReports(output, reports);
        if (const TiXmlElement* container = kvr::xml::FirstChildElement(output, "reports", false))
            parseReports(container, reports);
    });
}

void CVelkScript::parseReports(const TiXmlElement* container, Reports& target)
{
    if (container == nullptr) throw kvr_exception("NULL elem input param");
    for (const TiXmlElement* child = container->FirstChildElement("report"); child != nullptr;
         child = child->NextSiblingElement("report")) {
        try {
            const Report report(child);
            // This is the reverse of measures, where the later entry replaces the earlier. When
            // the insert is refused, inserted.first points at the entry already stored, which the
            // message quotes.
            const auto inserted = target.insert(report);  // a repeated id keeps the first
            if (!inserted.second) {
                const std::string line = "Dropped the report entry " + report.id + " (filename \"" +
                                         report.fileName + "\"): the earlier entry " + inserted.first->id +
                                         " (filename \"" + inserted.first->fileName + "\") runs.";
                tellDropped(line);
                // A report asked for under another file name is not written: the run fails.
                if (report.fileName != inserted.first->fileName) droppedRequests.push_back(line);
            }
        } catch (kvr_exception& error) {
            // The rethrow ends the loop, so one faulty report also stops the reading of those
            // after it; the ones already inserted remain.
            error += "Could not parse the report: " + kvr::xml::Attribute(child, "id", false);
            throw;
        }
    }
}

void CVelkScript::parseOutputMetaMatrices(const TiXmlElement* output)
{
    runOutputStep(log, droppedRequests, "output meta-networks", [&] {
        const TiXmlElement* container = kvr::xml::FirstChildElement(output, "metaMatrices", false);
        // A script without a metaMatrices element saves no networks and is not an error, but an
        // element that is present must hold at least one metaMatrix.
        if (container == nullptr) return;
        for (const TiXmlElement* child = kvr::xml::FirstChildElement(container, "metaMatrix", true);
             child != nullptr; child = child->NextSiblingElement("metaMatrix")) {
            OutputMetaMatrix metaMatrix;
            parseOutputMetaMatrix(child, metaMatrix);
            outputMetaMatrices.push_back(std::move(metaMatrix));
        }
    });
}

void CVelkScript::parseOutputMetaMatrix(const TiXmlElement* element, OutputMetaMatrix& output)
{
    velk::xml::parseMetaMatrix(element, output.netScript);

    const TiXmlElement* operation = nullptr;
    // The operations are tried in a fixed order and the first one found is used: an element with
    // both union and difference is treated as a union.
    if ((operation = kvr::xml::FirstChildElement(element, "union", false)) != nullptr) {
        output.operation = OutputMetaMatrix::UNION;
    } else if ((operation = kvr::xml::FirstChildElement(element, "intersect", false)) != nullptr) {
        output.operation = OutputMetaMatrix::INTERSECT;
    } else if ((operation = kvr::xml::FirstChildElement(element, "difference", false)) != nullptr) {
        output.operation = OutputMetaMatrix::DIFFERENCE;
    }

    if (operation == nullptr) {
        // Without an operation the element asks to save one input network under its own id.
        // Putting that id in the list matters, because an empty list would select every input
        // network.
        output.operation = OutputMetaMatrix::NONE;
        if (output.netScript.id.empty()) throw kvr_exception("No meta-network was specified to save.");
        output.clearInput();
        output.inputIds.push_back(output.netScript.id);
        return;
    }

    // The method applies to union and intersect alike; a difference ignores the attribute. Without
    // it, unionMethod keeps the value it had.
    if (output.operation != OutputMetaMatrix::DIFFERENCE) {
        const std::string method = kvr::xml::Attribute(operation, "method", false);
        if (!method.empty()) output.unionMethod = kvr::graphalgs::parseUnionMethod(method);
    }
    // For union and intersect the list may stay empty, and isInput then accepts every network: a
    // bare union element combines all inputs.
    output.clearInput();
    for (const TiXmlElement* child = operation->FirstChildElement("metaMatrix"); child != nullptr;
         child = child->NextSiblingElement("metaMatrix"))
        output.inputIds.push_back(kvr::xml::Attribute(child, "id", true));

    // An empty list would take every input network as the first operand,
    // which leaves nothing to subtract.
    if (output.operation == OutputMetaMatrix::DIFFERENCE && output.inputIds.empty())
        throw kvr_exception("The difference meta-network names no input meta-network: " + output.netScript.id);
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

bool CVelkScript::getMetaMatrix(const std::string& id, MetaMatrices::const_iterator& position) const
{
    const auto found = std::find_if(metaMatrices.begin(), metaMatrices.end(),
                                    [&id](const MetaMatrix& m) { return m.netScript.id == id; });
    // On failure the caller's iterator is left untouched, so it may be used only after a true
    // result. The other lookups below follow the same rule.
    if (found == metaMatrices.end()) return false;
    position = found;
    return true;
}

bool CVelkScript::isMeasure(const std::string& id, const velk::Measure::Input& input,
                            Measures::const_iterator& position) const
{
    for (auto it = measures.begin(id), last = measures.end(id); it != last; ++it) {
        // The argument order matters: the input asked about is tested against the script's entry,
        // not the reverse. The first matching entry of the id's group is returned, even if a later
        // one is more specific.
        if (it->input.graphs.empty() || velk::firstMatchesSecond(input, it->input)) {
            position = it;
            return true;
        }
    }
    return false;
}

bool CVelkScript::getReport(const std::string& name, Reports::const_iterator& position) const
{
    // The search key carries nothing but an id, so the lookup depends on the report set being
    // ordered by id alone.
    Report key;
    key.id = name;
    const auto found = reports.find(key);
    if (found == reports.end()) return false;
    position = found;
    return true;
}

bool CVelkScript::getOutputMetaMatrix(const std::string& id, OutputMetaMatrices::const_iterator& position) const
{
    const auto found = std::find_if(outputMetaMatrices.begin(), outputMetaMatrices.end(),
                                    [&id](const OutputMetaMatrix& m) { return m.netScript.id == id; });
    if (found == outputMetaMatrices.end()) return false;
    position = found;
    return true;
}

bool CVelkScript::areMetaMatrixMeasures(const MetaMatrix& metaMatrix, const TiXmlElement* element) const
{
    if (element == nullptr) throw kvr_exception("NULL elem input param");
    for (const TiXmlElement* child = element->FirstChildElement("metaMatrix"); child != nullptr;
         child = child->NextSiblingElement("metaMatrix"))
        if (kvr::xml::Text(child) == metaMatrix.netScript.id) return true;
    return false;
}

namespace velk {
namespace script {

bool isScriptMeasure(const CVelkScript& script, const velk::Measure& measure)
{
    // With allMeasures set, the entries are not consulted, so even a measure the script does not
    // list counts as requested.
    if (script.getScriptMeasures().allMeasures) return true;
    CVelkScript::Measures::const_iterator position;
    return script.isMeasure(measure.id, measure.input, position);
}

bool mustComputeScriptMeasures(const CMeasureScript& catalogue, const CVelkScript& script,
                               const std::function<std::string(const std::string&)>& reportName)
{
    // A single measure with an output is enough. Measures listed without outputs do not count, and
    // the reports then decide.
    for (const CVelkScript::Measure& measure : script.getScriptMeasures())
        if (!measure.outputs.empty()) return true;
    for (const CVelkScript::Report& report : script.getReports()) {
        CMeasureScript::Reports::const_iterator entry;
        // The callback translates a script's report id into the catalogue's name. An empty
        // std::function would throw when called, so the id itself is used in that case.
        const std::string name = reportName ? reportName(report.id) : report.id;
        // A report unknown to the catalogue does not force the computation, nor does one that
        // works from predefined measures.
        if (catalogue.getReport(name, entry) && !entry->usesPredefinedMeasures) return true;
    }
    return false;
}

bool hasDyadLevelMeasureOutput(const CVelkScript& script)
{
    for (const CVelkScript::Measure& measure : script.getScriptMeasures())
        for (const CVelkScript::Measure::Output& output : measure.outputs)
            if (output.level == velk::Measure::DYAD_LEVEL) return true;
    return false;
}

namespace {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;

bool matchesAny(const Graph& graph, const std::set<kvr::GraphID>& patterns)
{
    // An empty set of patterns matches nothing. isAmbiguousMeasure therefore tests for emptiness
    // first, where no pattern has to mean no restriction.
    for (const kvr::GraphID& pattern : patterns)
        if (graph.id.isA(pattern)) return true;
    return false;
}

// Whether key completion takes the graph for the catalogue definition when
// the request names no graph.
bool isCandidateGraph(const velk::Measure& definition, const Graph& graph)
{
    // The input type sets how strict the choice is: rectangle accepts any graph, square needs a
    // unimodal one, and overall and nodeset take none, so those two can never be ambiguous.
    switch (definition.inputType) {
        case velk::Measure::rectangle:
            return true;
        case velk::Measure::square:
            return graph.unimodal();
        case velk::Measure::overall:
        case velk::Measure::nodeset:
            return false;
        case velk::Measure::singleCell: {
            // The test guards the dereference of begin() below, which is undefined for an empty
            // set. Only the first pattern in set order is considered.
            if (definition.input.graphs.empty()) return false;
            const kvr::GraphID& pattern = *definition.input.graphs.begin();
            return pattern.checkValid(false) && graph.id.isA(pattern);
        }
        default:
            // The remaining types accept a graph that fits one of the definition's patterns; a
            // definition without patterns accepts none.
            return matchesAny(graph, definition.input.graphs);
    }
}

}  // namespace

bool isAmbiguousMeasure(const CMeasureScript& catalogue, const velk::Measure& measure,
                        const CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >& network)
{
    const auto definition = catalogue.measures.find(velk::Measure(measure.id));
    if (definition == catalogue.measures.end()) throw kvr_exception("Invalid measure id: " + measure.id);

    const std::set<kvr::GraphID>& asked = measure.input.graphs;
    // One named graph is enough to settle the whole request, even if other graphs in the input
    // have no name.
    for (const kvr::GraphID& graph : asked)
        if (!graph.id.empty()) return false;  // the input names its graph

    // Counts are kept per graph type, as two candidates compete only within one type. Two
    // candidates of the same type bring its count to 2 and return true; one each of two types
    // gives 1 and 1, and the result is false.
    std::map<kvr::GraphType, int> perType;
    for (const Graph& graph : network.graphs) {
        if (!isCandidateGraph(*definition, graph)) continue;
        // Patterns in the request that carry no name still narrow the choice, so graphs that fit
        // none of them are not counted.
        if (!asked.empty() && !matchesAny(graph, asked)) continue;
        if (++perType[graph.id.type] > 1) return true;
    }
    return false;
}

}  // namespace script
}  // namespace velk
