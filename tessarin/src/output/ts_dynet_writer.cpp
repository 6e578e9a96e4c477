/*
 * Turns the nodes and edge sets gathered by a TS_NetBuilder into one XML network file.
 * TS_DynetWriter::Write fixes the sequence of header, node sets, edges, footer and commit, and the
 * semantic, indexed semantic and meta writers supply the node and edge parts. Most elements go
 * straight to the file through WriteLine, while links collect in a TS_LinkWriter that has to be
 * flushed before the network is closed. TS_WrittenEdgeSet keeps the semantic networks from
 * repeating a link when several nodes carry one identifier. The engine provides the statistics and
 * number format and has its edge count raised as links are written.
 */
#include "tessarin/output/ts_dynet_writer.h"

#include <cstring>
#include <exception>
#include <ostream>
#include <string>

#include "hv_utils/hv_logger.h"
#include "tessarin/thesauri/ts_attribute.h"
#include "tessarin/output/ts_concept_stats.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/network/ts_net_builder.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/network/ts_node.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/common/ts_ufile.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

namespace {

TS_UString Text(const HV_String& text) { return TS_UString(static_cast<const std::string&>(text)); }
TS_UString Number(double value) { return Text(HV_String::ToString(value)); }
TS_UString Number(unsigned value) { return Text(HV_String::ToString(value)); }

const TS_UString kNumberType("number");
const TS_UString kStringType("string");

// Runs one element writer: a failure becomes the writer's own exception (the
// caught one printed first), a standard one keeps its text. A file that
// could not be written stays that failure, so its reason reaches the user.
template <typename Work>
void Guarded(const std::string& failure, Work&& work) {
    // Guarded calls nest, for instance WriteNode over WriteNodeProperties over WriteLine. A write
    // failure there passes three handlers with its type intact and is logged by each of them.
    try {
        work();
    } catch (const TS_WriteFailure& e) {
        HV_LogLine() << e << std::endl;
        throw;
    } catch (const HV_Exception& e) {
        HV_LogLine() << e << std::endl;
        // The message goes in as an argument, not as the format, because WithPath puts a file path
        // in it and a percent sign there would be read as a conversion.
        throw TS_Exception(__LINE__, __FILE__, "%s", failure.c_str());
    } catch (const std::exception& e) {
        throw TS_Exception(__LINE__, __FILE__, "STD Exceptipon %s", e.what());
    } catch (...) {
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

std::string WithPath(const char* failure, const TS_DynetFile& file) {
    return std::string(failure) + " " + static_cast<const std::string&>(file.Path());
}

// The class name and identifier of a node class, escaped.
TS_UString ClassName(const TS_Ontology& ontology) {
    // Escaping works in place, so a copy is taken and the ontology's own text stays as it was.
    // Callers must not escape the result again.
    TS_UString text = TS_Ontology::ToString(ontology);
    TS_DynetWriter::EscapeXML(text);
    return text;
}

TS_UString ClassId(const TS_Ontology& ontology) {
    TS_UString text = ontology.ID();
    TS_DynetWriter::EscapeXML(text);
    return text;
}

// Built on the first call and shared afterwards, so it does not depend on the order in which
// namespace-level objects of different source files are constructed.
const TS_Ontology& Knowledge() {
    static const TS_Ontology knowledge(TS_Ontology::KNOWLEDGE);
    return knowledge;
}

const TS_Ontology& Agent() {
    static const TS_Ontology agent(TS_Ontology::AGENT);
    return agent;
}

bool IsAgent(const TS_Node& node) { return node.Ontology().Type() == TS_Ontology::AGENT; }

const TS_ConceptStats& Stats(const TS_Engine& engine) {
    // Turns a null statistics pointer into an exception before any NodeFrequency method
    // dereferences it.
    if (engine.ConceptStats() == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "No concept statistics for the current text");
    return *engine.ConceptStats();
}

// Whether some concept entry of the text counts under the file's concept
// type; without one the semantic files hold no nodes at all.
bool AnyEntryOfConceptType(TS_DynetFile& file, const std::vector<TS_TextEntry*>& entries) {
    for (const TS_TextEntry* entry : entries) {
        if (entry == nullptr) continue;
        const TS_TextEntryNode node(*entry);
        if (TS_DynetWriter::ValidateConceptType(file, node)) return true;
    }
    return false;
}

bool HoldsValidEdges(TS_DynetFile& file, const TS_NetBuilder& builder) {
    // The empty test has to come first: when the file accepts all concept types, ValidEdges
    // answers true without looking at the edges, and an empty entry would count as content.
    for (const TS_EdgeSetEntry* entry : builder._edge_set._entries)
        if (!entry->_edges.empty() && TS_DynetWriter::ValidEdges(file, entry->_edges)) return true;
    return false;
}

}  // namespace

// ---- links ----

TS_WrittenEdgeSet::TS_WrittenEdgeSet(const TS_EdgeSet& edges) {
    std::unordered_map<TS_UString, std::uint32_t, TS_UStringHash> identifiers;
    std::vector<std::uint32_t> nodesOf;
    for (const TS_EdgeSetEntry* entry : edges._entries) {
        for (const TS_Node* node : entry->_edges.Nodes()) {
            // A node can turn up in several entries. Counting it again would make its identifier
            // look shared although only one node has it.
            if (_nodes.count(node) != 0) continue;
            // The size is read before the insertion, so a new identifier gets the next free
            // number, starting at 0. For a known one emplace changes nothing and hands back the
            // number it already has.
            const std::uint32_t number =
                identifiers.emplace(node->NodeIdLC(), static_cast<std::uint32_t>(identifiers.size())).first->second;
            _nodes.emplace(node, number);
            if (number >= nodesOf.size()) nodesOf.resize(number + 1, 0);
            ++nodesOf[number];
        }
    }
    // The flag is set in a second pass because the number of nodes per identifier is final only
    // after the last entry. It shares the integer with the number, so numbers must stay below the
    // flag bit.
    for (auto& node : _nodes)
        if (nodesOf[node.second] > 1) node.second |= kShared;
}

// Only nodes of the edge sets given to the constructor are known. An edge leading elsewhere throws
// instead of getting a number that was never checked for sharing.
std::uint32_t TS_WrittenEdgeSet::Number(const TS_Node* node) const {
    const auto known = _nodes.find(node);
    if (known == _nodes.end())
        throw TS_Exception(__LINE__, __FILE__, "A link to a node outside the text's edge sets");
    return known->second;
}

// Tells whether the link should still be written and records it if so. With shared identifiers,
// after the pair (0, 1) a second (0, 1) is refused; (1, 0) is refused too when eitherOrientation
// is set and accepted otherwise.
bool TS_WrittenEdgeSet::AddIfNew(const TS_Edge& edge, bool eitherOrientation) {
    const std::uint32_t source = Number(edge._source);
    const std::uint32_t target = Number(edge._target);
    // When neither end shares its identifier, no other pair of nodes can read the same in the
    // file, so the pair is neither looked up nor stored. This relies on the edge sets holding such
    // a pair once.
    if (((source | target) & kShared) == 0) return true;
    // The flag is stripped so that the stored pair consists of plain identifier numbers.
    const std::uint32_t s = source & ~kShared;
    const std::uint32_t t = target & ~kShared;
    if (_pairs.contains(s, t)) return false;
    if (eitherOrientation && _pairs.contains(t, s)) return false;
    _pairs.insert(s, t);
    return true;
}

// Trims, escapes and converts an identifier once per node and keeps the UTF-8 text, since a node
// may take part in many links. An empty result is cached as well. Write holds two of these
// references at once, so the map must not move its elements when it grows.
const std::string& TS_LinkWriter::Identifier(const TS_Node* node) {
    const auto known = _identifiers.find(node);
    if (known != _identifiers.end()) return known->second;
    TS_UString id = TS_DynetWriter::NodeIdentifier(*node);
    TS_DynetWriter::EscapeXML(id);
    std::string text;
    id.toUTF8String(text);
    return _identifiers.emplace(node, std::move(text)).first->second;
}

const std::string& TS_LinkWriter::Value(float weight) {
    // Binary links all read 1; otherwise one text per distinct weight.
    std::uint32_t bits = 0;
    static_assert(sizeof(bits) == sizeof(weight), "a float has 32 bits");
    // The bit pattern serves as the key, so lookup is exact and even a NaN finds its own entry
    // again. A weight of 2.5 has the key 0x40200000. The all-ones key of binary links is itself a
    // NaN pattern, so no finite weight collides with it.
    std::memcpy(&bits, &weight, sizeof(bits));
    const std::uint32_t key = TS_NetParser::_binary_links ? 0xFFFFFFFFu : bits;
    const auto known = _values.find(key);
    if (known != _values.end()) return known->second;
    icu::UnicodeString value;
    if (TS_NetParser::_binary_links)
        _engine._number_format->format(static_cast<int32_t>(1), value);
    else
        _engine._number_format->format(static_cast<double>(weight), value);
    std::string text;
    value.toUTF8String(text);
    return _values.emplace(key, std::move(text)).first->second;
}

// Returns false when either end has no identifier, in which case nothing is appended and callers
// leave NEdges alone. WriteNode skips such nodes too, so no link refers to a node that was left
// out for that reason.
bool TS_LinkWriter::Write(const TS_Edge& edge) {
    const std::string& source = Identifier(edge._source);
    const std::string& target = Identifier(edge._target);
    if (source.empty() || target.empty()) return false;
    _buffer += "<link source=\"";
    _buffer += source;
    _buffer += "\" target=\"";
    _buffer += target;
    _buffer += "\" value=\"";
    _buffer += Value(edge._weight);
    _buffer += "\" />\n";
    // The check follows the append, so a link is never split between two writes and the buffer may
    // pass 65536 bytes by part of one link.
    if (_buffer.size() >= (std::size_t(1) << 16)) Flush();
    return true;
}

// Must run before the network footer, which bypasses this buffer; otherwise the remaining links
// would land behind the closing tag. The buffer is emptied only after the write returned, so an
// exception leaves its text in place.
void TS_LinkWriter::Flush() {
    if (_buffer.empty()) return;
    Guarded(WithPath("Failed to write write edge", _file),
            [&] { _file.File().WriteUTF8(_buffer.data(), _buffer.size()); });
    _buffer.clear();
}

// ---- layout ----

void TS_DynetWriter::Write() {
    WriteHeader(_engine, _file);
    WriteNodeSets(_engine, _file);
    WriteEdges(_engine, _file);
    WriteFooter(_file);
    _file.Commit();
}

void TS_DynetWriter::WriteLine(TS_DynetFile& file, TS_UString& line) {
    Guarded(WithPath("Failed to write dynet file", file), [&] { file.File().Write(line, true); });
}

void TS_DynetWriter::WriteHeader(TS_Engine& engine, TS_DynetFile& file) {
    TS_UString line("<?xml version=\"1.0\" standalone=\"yes\"?>");
    WriteLine(file, line);
    TS_UString name = Text(file.FileName());
    EscapeXML(name);
    line = TS_UString("<DynamicMetaNetwork id=\"") + name + TS_UString("\">");
    WriteLine(file, line);
    line = TS_UString("<MetaNetwork id=\"") + name + TS_UString("\">");
    WriteLine(file, line);

    // Null entries are dropped first, so the test for two or more texts below counts only real
    // ones.
    std::vector<const TS_InputText*> texts;
    for (const TS_InputText* text : engine._input_texts)
        if (text != nullptr) texts.push_back(text);
    TS_UString block("<properties>\n");
    // One text yields six unprefixed properties. With two texts the first is written unprefixed
    // and then both again under their root names, eighteen in all. Without texts the properties
    // element stays empty.
    if (!texts.empty()) {
        UpdateHeader(engine, block, texts.front()->_sentiment_scores, TS_UString(), false);
        if (texts.size() >= 2)
            for (const TS_InputText* text : texts)
                UpdateHeader(engine, block, text->_sentiment_scores, Text(text->Root()), true);
    }
    block += TS_UString("</properties>");
    WriteLine(file, block);
}

void TS_DynetWriter::UpdateHeader(TS_Engine& engine, TS_UString& block, const TS_SentimentScores& scores,
                                  TS_UString prefix, bool usePrefix) {
    Guarded("Failed to prepend header", [&] {
        // A text with the root speech gives names such as speech_iss_min, which keeps the
        // properties of several texts apart within one block.
        const TS_UString lead = usePrefix ? prefix + TS_UString("_") : TS_UString();
        const struct {
            const char* name;
            TS_UString value;
        } properties[] = {
            {"iss_min", Number(scores.Min())},
            {"iss_max", Number(scores.Max())},
            {"iss_mean", Number(scores.Mean())},
            {"number_of_concpets", Number(static_cast<unsigned>(engine._stats.NConcepts))},
            {"number_of_sentences", Number(static_cast<unsigned>(engine._sentences.size()))},
            {"standard_deviation", Number(scores.StdDev())},
        };
        for (const auto& property : properties) {
            TS_UString line;
            BuildProperty(lead + TS_UString(property.name), property.value, kNumberType, line);
            block += line;
        }
    });
}

// Takes its texts by value because they are escaped in place. Callers pass raw text: a second
// escaping would also escape the ampersands of the first. The result replaces the content of out,
// which lets callers reuse one line variable.
void TS_DynetWriter::BuildProperty(TS_UString name, TS_UString value, TS_UString type, TS_UString& out) {
    EscapeXML(name);
    EscapeXML(value);
    EscapeXML(type);
    out = TS_UString("<property name=\"") + name + TS_UString("\" type=\"") + type + TS_UString("\" value=\"") +
          value + TS_UString("\"/>\n");
}

void TS_DynetWriter::BuildProperty(const TS_UString& name, const TS_UString& value, TS_UString& out) {
    BuildProperty(name, value, kStringType, out);
}

// ---- nodes ----

void TS_DynetWriter::WriteNodesHeader(TS_DynetFile& file) {
    Guarded(WithPath("Failed to write node properties", file), [&] {
        TS_UString line("<nodes>");
        WriteLine(file, line);
    });
}

void TS_DynetWriter::WriteNodesFooter(TS_DynetFile& file) {
    Guarded("Failed to write node footer", [&] {
        TS_UString line("</nodes>");
        WriteLine(file, line);
    });
}

void TS_DynetWriter::WriteNodeSetHeader(TS_DynetFile& file, const TS_Ontology& ontology) {
    Guarded(WithPath("Failed to write dynet file", file), [&] {
        TS_UString line = TS_UString("<nodeclass type= \"") + ClassName(ontology) + TS_UString("\" id = \"") +
                          ClassId(ontology) + TS_UString("\">");
        WriteLine(file, line);
    });
}

void TS_DynetWriter::WriteNodeSetFooter(TS_DynetFile& file) {
    Guarded(WithPath("Failed to write node properties", file), [&] {
        TS_UString line("</nodeclass>");
        WriteLine(file, line);
    });
}

void TS_DynetWriter::WriteNode(TS_DynetFile& file, const TS_Node& node, const TS_UString& frequency) {
    Guarded(WithPath("Failed to write dynet file", file), [&] {
        TS_UString id = NodeIdentifier(node);
        // The same NodeIdentifier result decides here and in TS_LinkWriter, so a node and its
        // links drop out together. The return leaves only the lambda, and the caller goes on with
        // its next node.
        if (id.isEmpty()) {
            HV_LogLine() << "A node without identifier is not written, nor its links" << std::endl;
            return;
        }
        EscapeReservedXMLCharacters(id);
        TS_UString line = TS_UString("<node id=\"") + id + TS_UString("\">");
        WriteLine(file, line);
        WriteNodeProperties(file, node, frequency);
        line = TS_UString("</node>");
        WriteLine(file, line);
    });
}

void TS_DynetWriter::WriteNodeProperties(TS_DynetFile& file, const TS_Node& node, const TS_UString& frequency) {
    Guarded(WithPath("Failed to write node properties", file), [&] {
        const double score = node.SentimentScore();
        // The valence is derived from the sign of the score: 0.3 gives positive, -0.2 negative and
        // exactly 0 neutral.
        const char* valence = score > 0 ? "positive" : (score < 0 ? "negative" : "neutral");
        TS_UString block("<properties>\n");
        TS_UString line;
        BuildProperty(TS_UString("frequency"), frequency, kNumberType, line);
        block += line;
        BuildProperty(TS_UString("SentimentScore"), Number(score), kNumberType, line);
        block += line;
        BuildProperty(TS_UString("Uncertainty"), Number(node.Uncertainty()), kNumberType, line);
        block += line;
        BuildProperty(TS_UString("valence"), TS_UString(valence), line);
        block += line;
        BuildProperty(TS_UString("node type"), node.NodeTypeString(), line);
        block += line;
        const TS_Node::AttributeMap* attributes = node.HasValidAttributes() ? node.Attributes() : nullptr;
        if (attributes != nullptr) {
            for (const auto& field : *attributes) {
                const TS_Attribute* attribute = field.second;
                // A valence computed from the score is already in the block, so an attribute of
                // that description would put a second property of the same name on the node.
                if (attribute == nullptr || attribute->Description() == TS_UString("valence")) continue;
                BuildProperty(attribute->Description(), attribute->Value(), line);
                block += line;
            }
        }
        block += TS_UString("</properties>");
        WriteLine(file, block);
    });
}

// ---- networks ----

void TS_DynetWriter::WriteGraphHeader(TS_DynetFile& file, const TS_Ontology& source, const TS_Ontology& target) {
    // Builds the network id from both class identifiers, so agent and knowledge give "agent x
    // knowledge". The identifiers are escaped once by ClassId and reused. The tag is still open at
    // this point, and AppendGraphHeaderAttributes has to end it.
    Guarded(WithPath("Failed to write graph header", file), [&] {
        const TS_UString sourceId = ClassId(source);
        const TS_UString targetId = ClassId(target);
        TS_UString line = TS_UString("<network sourceType=\"") + ClassName(source) + TS_UString("\" source=\"") +
                          sourceId + TS_UString("\" targetType=\"") + ClassName(target) +
                          TS_UString("\" target=\"") + targetId + TS_UString("\" id=\"") + sourceId +
                          TS_UString(" x ") + targetId + TS_UString("\" ");
        AppendGraphHeaderAttributes(line);
        WriteLine(file, line);
    });
}

void TS_DynetWriter::AppendGraphHeaderAttributes(TS_UString& line) { line += TS_UString(">"); }

void TS_DynetWriter::WriteEdge(TS_Engine& engine, TS_DynetFile& file, TS_UString& scratch, const TS_Edge& edge) {
    Guarded(WithPath("Failed to write write edge", file), [&] {
        TS_UString source = NodeIdentifier(*edge._source);
        TS_UString target = NodeIdentifier(*edge._target);
        if (source.isEmpty() || target.isEmpty()) return;
        EscapeXML(source);
        EscapeXML(target);
        icu::UnicodeString value;
        if (TS_NetParser::_binary_links)
            engine._number_format->format(static_cast<int32_t>(1), value);
        else
            engine._number_format->format(static_cast<double>(edge._weight), value);
        scratch = TS_UString("<link source=\"") + source + TS_UString("\" target=\"") + target +
                  TS_UString("\" value=\"") + TS_UString(value) + TS_UString("\" />");
        WriteLine(file, scratch);
    });
}

void TS_DynetWriter::WriteGraphFooter(TS_DynetFile& file) {
    Guarded(WithPath("Failed to write graph footer", file), [&] {
        TS_UString line("</network>");
        WriteLine(file, line);
    });
}

void TS_DynetWriter::WriteFooter(TS_DynetFile& file) {
    Guarded(WithPath("Failed to write footer", file), [&] {
        TS_UString line("</MetaNetwork>\n");
        WriteLine(file, line);
        line = TS_UString("</DynamicMetaNetwork>\n");
        WriteLine(file, line);
    });
}

// ---- escaping ----

TS_UString TS_DynetWriter::NodeIdentifier(const TS_Node& node) {
    TS_UString id = node.NodeId();
    // Replaced before the trim, which takes the separators U+001C to U+001F
    // for white space and would leave nothing of a lone one.
    ReplaceInvalidXMLCharacters(id);
    id.trim();
    return id;
}

// Swaps control characters that XML 1.0 forbids, and the two noncharacters, for U+FFFD. Tab, line
// feed and carriage return are legal and stay. One unit replaces one unit, so the length and the
// loop index remain valid.
void TS_DynetWriter::ReplaceInvalidXMLCharacters(TS_UString& text) {
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t unit = text.charAt(i);
        const bool control = unit < 0x20 && unit != 0x09 && unit != 0x0A && unit != 0x0D;
        if (control || unit == 0xFFFE || unit == 0xFFFF) text.setCharAt(i, char16_t(0xFFFD));
    }
}

void TS_DynetWriter::EscapeXML(TS_UString& text) {
    ReplaceInvalidXMLCharacters(text);
    // The result is built in a second string so that an ampersand written as part of a reference
    // is not met again by the loop.
    TS_UString escaped;
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t unit = text.charAt(i);
        switch (unit) {
            case u'"': escaped += TS_UString("&quot;"); break;
            case u'\'': escaped += TS_UString("&apos;"); break;
            case u'&': escaped += TS_UString("&amp;"); break;
            case u'<': escaped += TS_UString("&lt;"); break;
            case u'>': escaped += TS_UString("&gt;"); break;
            default: escaped.append(unit);
        }
    }
    text = escaped;
}

void TS_DynetWriter::EscapeReservedXMLCharacters(TS_UString& text) {
    ReplaceInvalidXMLCharacters(text);
    // One pass over the identifier: each reserved character is replaced once,
    // and the references written are never looked at again.
    TS_UString escaped;
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t unit = text.charAt(i);
        const TS_UString* reference = nullptr;
        // Keys longer than one unit are passed over. The loop does not stop at a match, so if the
        // table held a character twice, the later entry would count.
        for (const auto& pair : g_uc_reserved_xml_chars)
            if (pair.first.length() == 1 && pair.first.charAt(0) == unit) reference = &pair.second;
        if (reference != nullptr)
            escaped += *reference;
        else
            escaped.append(unit);
    }
    text = escaped;
}

// ---- concept types ----

bool TS_DynetWriter::ValidateConceptType(TS_DynetFile& file, const TS_Node& node) {
    switch (file.ConceptType()) {
        case TS_OutputConceptTypes::All: return true;
        case TS_OutputConceptTypes::DT: return node.DTEntry();
        case TS_OutputConceptTypes::UT: return node.UTEntry();
        // A concept type outside the three known ones throws instead of silently filtering
        // everything out or letting everything through.
        default: throw TS_Exception(__LINE__, __FILE__, "Unknown output concept type");
    }
}

// Both ends must belong to the file's concept type; a link with one matching end is left out, as
// it would lead to a node of the other kind.
bool TS_DynetWriter::ValidEdge(TS_DynetFile& file, const TS_Edge& edge) {
    if (file.ConceptType() == TS_OutputConceptTypes::All) return true;
    return ValidateConceptType(file, *edge._source) && ValidateConceptType(file, *edge._target);
}

// One valid edge is enough. An empty set gives true when all concept types are accepted, so
// callers test for emptiness themselves.
bool TS_DynetWriter::ValidEdges(TS_DynetFile& file, const TS_EdgeSetEdges& edges) {
    if (file.ConceptType() == TS_OutputConceptTypes::All) return true;
    for (const TS_Edge& edge : edges)
        if (ValidEdge(file, edge)) return true;
    return false;
}

// ---- semantic ----

TS_UString TS_SemanticDynetWriter::NodeFrequency(const TS_Node& node) {
    return Number(Stats(_engine).SemanticFrequency(node));
}

void TS_SemanticDynetWriter::WriteNodeSets(TS_Engine&, TS_DynetFile& file) {
    if (!AnyEntryOfConceptType(file, _entries)) return;
    WriteNodesHeader(file);
    WriteNodeSetHeader(file, Knowledge());
    // The concept type decides only whether this section appears at all; once it does, each node
    // of the builder is written without a further check.
    for (const TS_Node* node : _builder._nodes) WriteNode(file, *node, NodeFrequency(*node));
    WriteNodeSetFooter(file);
    WriteNodesFooter(file);
}

void TS_DynetWriter::WriteNewEdges(TS_Engine& engine, TS_DynetFile& file, const TS_EdgeSetEntry& entry,
                                   TS_WrittenEdgeSet& written, TS_LinkWriter& links, bool eitherOrientation) {
    for (const TS_Edge& edge : entry._edges) {
        // Validity is tested before the pair is recorded. The other way round, an edge that is
        // filtered out would claim its pair and block a valid edge between nodes with the same
        // identifiers.
        if (!ValidEdge(file, edge)) continue;
        if (!written.AddIfNew(edge, eitherOrientation)) continue;
        // Counts only links that were really written, not those refused for an empty identifier.
        if (links.Write(edge)) ++engine._stats.NEdges;
    }
}

void TS_SemanticDynetWriter::WriteEdges(TS_Engine& engine, TS_DynetFile& file) {
    if (!HoldsValidEdges(file, _builder)) return;
    WriteGraphHeader(file, Knowledge(), Knowledge());
    // One set covers all entries, so a link repeated in a later entry through another node with
    // the same identifier is still recognised. Passing true below makes a to b and b to a the same
    // link for such nodes.
    TS_WrittenEdgeSet written(_builder._edge_set);
    TS_LinkWriter links(engine, file);
    for (const TS_EdgeSetEntry* entry : _builder._edge_set._entries) {
        WriteNewEdges(engine, file, *entry, written, links, true);
    }
    links.Flush();
    WriteGraphFooter(file);
    HV_LogLine() << "Done writing edges" << std::endl;
}

// ---- indexed semantic ----

TS_UString TS_IndexedSemanticDynetWriter::NodeFrequency(const TS_Node& node) {
    return Number(Stats(_engine).SemanticFrequency(node));
}

void TS_IndexedSemanticDynetWriter::WriteNodeSets(TS_Engine&, TS_DynetFile& file) {
    if (!AnyEntryOfConceptType(file, _entries)) return;
    WriteNodesHeader(file);
    WriteNodeSetHeader(file, Knowledge());
    for (const TS_Node* node : _builder._nodes)
        if (!IsAgent(*node)) WriteNode(file, *node, NodeFrequency(*node));
    WriteNodeSetFooter(file);
    WriteNodeSetHeader(file, Agent());
    for (const TS_Node* node : _builder._nodes)
        if (IsAgent(*node)) WriteNode(file, *node, NodeFrequency(*node));
    WriteNodeSetFooter(file);
    WriteNodesFooter(file);
}

// The three methods split the non-empty entries by the ends of their first edge: no agent, exactly
// one, or two. Each entry thus lands in one network, provided its edges all join the same classes.
// The first two networks are written even without links, while WriteAxA omits its own when it has
// none to show.
void TS_IndexedSemanticDynetWriter::WriteEdges(TS_Engine& engine, TS_DynetFile& file) {
    if (!HoldsValidEdges(file, _builder)) return;
    WriteKxK(engine, file);
    WriteAxK(engine, file);
    WriteAxA(engine, file);
    HV_LogLine() << "Done writing edges" << std::endl;
}

void TS_IndexedSemanticDynetWriter::WriteKxK(TS_Engine& engine, TS_DynetFile& file) {
    WriteGraphHeader(file, Knowledge(), Knowledge());
    TS_WrittenEdgeSet written(_builder._edge_set);
    TS_LinkWriter links(engine, file);
    for (const TS_EdgeSetEntry* entry : _builder._edge_set._entries) {
        if (entry->_edges.empty()) continue;
        const TS_Edge& first = *entry->_edges.begin();
        if (IsAgent(*first._source) || IsAgent(*first._target)) continue;
        WriteNewEdges(engine, file, *entry, written, links, true);
    }
    links.Flush();
    WriteGraphFooter(file);
}

void TS_IndexedSemanticDynetWriter::WriteAxK(TS_Engine& engine, TS_DynetFile& file) {
    WriteGraphHeader(file, Agent(), Knowledge());
    TS_WrittenEdgeSet written(_builder._edge_set);
    TS_LinkWriter links(engine, file);
    for (const TS_EdgeSetEntry* entry : _builder._edge_set._entries) {
        if (entry->_edges.empty()) continue;
        const TS_Edge& first = *entry->_edges.begin();
        // Entries of one agent side only: links between two agents go to agent x agent.
        if (IsAgent(*first._source) == IsAgent(*first._target)) continue;
        for (const TS_Edge& edge : entry->_edges) {
            if (!ValidEdge(file, edge)) continue;
            // The agent has to be the source to match the network header, so an edge from
            // knowledge to agent with weight 2 is written from agent to knowledge, still with
            // weight 2.
            const bool swap = IsAgent(*edge._target) && !IsAgent(*edge._source);
            const TS_Edge oriented = swap ? TS_Edge(edge._target, edge._source, edge._weight)
                                          : TS_Edge(edge._source, edge._target, edge._weight);
            // Both ends are already in agent, knowledge order, so the reversed pair must not count
            // as a repeat: agent a to knowledge b and agent b to knowledge a are different links
            // even though their numbers are swapped.
            if (!written.AddIfNew(oriented, false)) continue;
            if (links.Write(oriented)) ++engine._stats.NEdges;
        }
    }
    links.Flush();
    WriteGraphFooter(file);
}

void TS_IndexedSemanticDynetWriter::WriteAxA(TS_Engine& engine, TS_DynetFile& file) {
    // Entries are collected and checked before anything is written, because the header must not go
    // out unless at least one valid link will be considered for this network.
    std::vector<const TS_EdgeSetEntry*> agentEntries;
    bool anyValid = false;
    for (const TS_EdgeSetEntry* entry : _builder._edge_set._entries) {
        if (entry->_edges.empty()) continue;
        const TS_Edge& first = *entry->_edges.begin();
        if (!IsAgent(*first._source) || !IsAgent(*first._target)) continue;
        agentEntries.push_back(entry);
        for (const TS_Edge& edge : entry->_edges) anyValid = anyValid || ValidEdge(file, edge);
    }
    if (!anyValid) return;
    WriteGraphHeader(file, Agent(), Agent());
    TS_WrittenEdgeSet written(_builder._edge_set);
    TS_LinkWriter links(engine, file);
    for (const TS_EdgeSetEntry* entry : agentEntries) {
        // Passing false keeps direction between agents: a to b and b to a both remain.
        WriteNewEdges(engine, file, *entry, written, links, false);
    }
    links.Flush();
    WriteGraphFooter(file);
}

// ---- meta ----

TS_MetaDynetWriter::~TS_MetaDynetWriter() { ClearOntologySet(); }

TS_UString TS_MetaDynetWriter::NodeFrequency(const TS_Node& node) {
    return Number(Stats(_engine).MetaFrequency(node));
}

// The set is owned through a raw pointer. Resetting it to null makes a repeated call harmless, as
// happens when the destructor runs after an earlier clearing.
void TS_MetaDynetWriter::ClearOntologySet() {
    delete _ontology_set;
    _ontology_set = nullptr;
}

// Groups the nodes that pass the concept type by ontology. Two agents and one location give three
// entries but only two members in the set. Earlier results are discarded first, so a second run
// neither mixes in old nodes nor leaks the old set. The node pointers are borrowed from the
// builder and must not outlive it.
void TS_MetaDynetWriter::BuildOntologyTextEntries(TS_DynetFile& file) {
    _ontology_text_entries.clear();
    ClearOntologySet();
    _ontology_set = new std::set<TS_Ontology>();
    for (const TS_Node* node : _builder._nodes) {
        if (!ValidateConceptType(file, *node)) continue;
        _ontology_text_entries.emplace(node->Ontology(), node);
        _ontology_set->insert(node->Ontology());
    }
}

void TS_MetaDynetWriter::WriteNodeSets(TS_Engine&, TS_DynetFile& file) {
    // Has to run first, since it allocates the set that the loop below dereferences.
    BuildOntologyTextEntries(file);
    WriteNodesHeader(file);
    for (const TS_Ontology& ontology : *_ontology_set) {
        WriteNodeSetHeader(file, ontology);
        const auto range = _ontology_text_entries.equal_range(ontology);
        for (auto it = range.first; it != range.second; ++it) WriteNode(file, *it->second, NodeFrequency(*it->second));
        WriteNodeSetFooter(file);
    }
    WriteNodesFooter(file);
}

void TS_MetaDynetWriter::WriteEdges(TS_Engine& engine, TS_DynetFile& file) {
    // One link writer serves all networks, so identifiers and weights formatted for one entry are
    // reused in the next.
    TS_LinkWriter links(engine, file);
    for (const TS_EdgeSetEntry* entry : _builder._edge_set._entries) {
        if (entry->_edges.empty() || !ValidEdges(file, entry->_edges)) continue;
        const TS_Edge& first = *entry->_edges.begin();
        // The first edge names the classes for the whole network, which assumes that all edges of
        // an entry join the same two ontologies.
        WriteGraphHeader(file, first._source->Ontology(), first._target->Ontology());
        for (const TS_Edge& edge : entry->_edges) {
            if (!ValidEdge(file, edge)) continue;
            if (links.Write(edge)) ++engine._stats.NEdges;
        }
        // Flushed per entry, because each entry closes its own network and its links must stand
        // before that footer.
        links.Flush();
        WriteGraphFooter(file);
    }
    HV_LogLine() << "Done meta network writing edges" << std::endl;
}

}  // namespace halvorn
