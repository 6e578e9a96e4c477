// The DyNetML writers of the text program: one network of one text per file.
// The base writes the layout (declaration, the dynamic meta-network with its
// one meta-network, the text's properties, node classes with their nodes and
// the networks with their links); the semantic, indexed-semantic and meta
// writers decide which node classes, nodes, networks and links a file holds.
// Every text inserted into the file is escaped, and characters XML does not
// allow become U+FFFD, so every file is well-formed.
#ifndef TESSARIN_TS_DYNET_WRITER_H
#define TESSARIN_TS_DYNET_WRITER_H

#include <map>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tessarin/common/ts_base.h"
#include "tessarin/network/ts_edge.h"
#include "tessarin/network/ts_edge_set.h"
#include "tessarin/network/ts_number_pair_set.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Engine;
class TS_NetBuilder;
class TS_Node;
class TS_SentimentScores;
class TS_TextEntry;

// The edges of one edge-set entry.
using TS_EdgeSetEdges = decltype(TS_EdgeSetEntry::_edges);

class TS_OutputFileWriter : public TS_Base {
public:
    ~TS_OutputFileWriter() override = default;
};

// The links written to one network so far, by the lower-case identifiers of
// their ends (two links are the same when TS_EdgeStringsOnlyCompare says so).
// Each node's lower-case identifier is numbered once, and a link is kept as
// the pair of its ends' numbers. Only links with an end whose lower-case
// identifier another node shares are kept: the edge sets hold each pair of
// nodes once (a pair within one node class in one direction only, and a
// pair of two classes in one entry), so a link that repeats an earlier one
// differs from it in a node of such an identifier, at both links' ends.
class TS_WrittenEdgeSet {
public:
    // For the links of `edges`.
    explicit TS_WrittenEdgeSet(const TS_EdgeSet& edges);
    // Whether the link is new, with `eitherOrientation` also when reversed;
    // a new link is kept as written.
    bool AddIfNew(const TS_Edge& edge, bool eitherOrientation);

private:
    // Marks the number of an identifier that several nodes have.
    static constexpr std::uint32_t kShared = 0x80000000u;
    // The number of the node's lower-case identifier, with kShared.
    std::uint32_t Number(const TS_Node* node) const;

    std::unordered_map<const TS_Node*, std::uint32_t> _nodes;
    TS_NumberPairSet _pairs;
};

// Writes the links of one file as WriteEdge does, faster: each node's
// escaped identifier and each weight's text are made once (as UTF-8), and
// the lines go to the file in blocks. Flush before anything else is written
// to the file.
class TS_LinkWriter {
public:
    TS_LinkWriter(TS_Engine& engine, TS_DynetFile& file) : _engine(engine), _file(file) {}
    // False, and nothing written, for a link to a node without identifier
    // (TS_DynetWriter::NodeIdentifier), which the file does not hold.
    bool Write(const TS_Edge& edge);
    void Flush();

private:
    const std::string& Identifier(const TS_Node* node);
    const std::string& Value(float weight);

    TS_Engine& _engine;
    TS_DynetFile& _file;
    std::unordered_map<const TS_Node*, std::string> _identifiers;
    std::unordered_map<std::uint32_t, std::string> _values;
    std::string _buffer;
};

class TS_DynetWriter : public TS_OutputFileWriter {
public:
    // The references are kept, not owned.
    TS_DynetWriter(TS_DynetFile& file, TS_Engine& engine, std::vector<TS_TextEntry*>& entries,
                   TS_NetBuilder& builder)
        : _file(file), _engine(engine), _entries(entries), _builder(builder) {}
    TS_DynetWriter(const TS_DynetWriter&) = delete;
    TS_DynetWriter& operator=(const TS_DynetWriter&) = delete;
    ~TS_DynetWriter() override = default;

    // Header, node classes, networks and footer; an exception leaves the
    // holder uncommitted, so the file never appears half-written.
    virtual void Write();
    virtual void WriteNodeSets(TS_Engine& engine, TS_DynetFile& file) = 0;
    virtual void WriteEdges(TS_Engine& engine, TS_DynetFile& file) = 0;
    virtual TS_UString NodeFrequency(const TS_Node& node) = 0;

    static void WriteLine(TS_DynetFile& file, TS_UString& line);
    static void WriteHeader(TS_Engine& engine, TS_DynetFile& file);
    // Appends the six properties of one text's statistics to `block`, their
    // names prefixed with `prefix` and "_" when `usePrefix` is set.
    static void UpdateHeader(TS_Engine& engine, TS_UString& block, const TS_SentimentScores& scores,
                             TS_UString prefix, bool usePrefix);
    static void BuildProperty(TS_UString name, TS_UString value, TS_UString type, TS_UString& out);
    static void BuildProperty(const TS_UString& name, const TS_UString& value, TS_UString& out);
    static void WriteNodesHeader(TS_DynetFile& file);
    static void WriteNodesFooter(TS_DynetFile& file);
    static void WriteNodeSetHeader(TS_DynetFile& file, const TS_Ontology& ontology);
    static void WriteNodeSetFooter(TS_DynetFile& file);
    // Writes nothing for a node whose identifier is empty.
    static void WriteNode(TS_DynetFile& file, const TS_Node& node, const TS_UString& frequency);
    static void WriteNodeProperties(TS_DynetFile& file, const TS_Node& node, const TS_UString& frequency);
    static void WriteGraphHeader(TS_DynetFile& file, const TS_Ontology& source, const TS_Ontology& target);
    static void AppendGraphHeaderAttributes(TS_UString& line);
    // One link; adds nothing to the engine's edge count (the callers do).
    // Nothing for a link to a node without identifier.
    static void WriteEdge(TS_Engine& engine, TS_DynetFile& file, TS_UString& scratch, const TS_Edge& edge);
    // The identifier a node is written under, the one rule of its node
    // element and of the ends of its links: its text with every character
    // XML does not allow made U+FFFD (so a lone separator control is no empty
    // identifier), then trimmed of white space at both ends; not yet escaped.
    // Empty when nothing is left: such a node and its links are not written,
    // so every link names a node of the file.
    static TS_UString NodeIdentifier(const TS_Node& node);
    static void WriteGraphFooter(TS_DynetFile& file);
    static void WriteFooter(TS_DynetFile& file);
    // Entity escaping of attribute text.
    static void EscapeXML(TS_UString& text);
    // Numeric-reference escaping of a node identifier.
    static void EscapeReservedXMLCharacters(TS_UString& text);
    // Replaces every code unit XML 1.0 does not allow by U+FFFD.
    static void ReplaceInvalidXMLCharacters(TS_UString& text);
    static bool ValidateConceptType(TS_DynetFile& file, const TS_Node& node);
    // Some edge of one edge-set entry counts (an empty entry counts under All).
    static bool ValidEdges(TS_DynetFile& file, const TS_EdgeSetEdges& edges);
    static bool ValidEdge(TS_DynetFile& file, const TS_Edge& edge);
    // Writes and counts the valid links of one entry that `written` does not
    // hold yet; with `eitherOrientation` a link whose reverse was written is
    // skipped too.
    static void WriteNewEdges(TS_Engine& engine, TS_DynetFile& file, const TS_EdgeSetEntry& entry,
                              TS_WrittenEdgeSet& written, TS_LinkWriter& links, bool eitherOrientation);

protected:
    TS_DynetFile& _file;
    TS_Engine& _engine;
    std::vector<TS_TextEntry*>& _entries;
    TS_NetBuilder& _builder;
};

// Every node under knowledge; one knowledge x knowledge network whose links
// join each connected pair once, whatever the direction and letter case.
class TS_SemanticDynetWriter : public TS_DynetWriter {
public:
    using TS_DynetWriter::TS_DynetWriter;
    ~TS_SemanticDynetWriter() override = default;
    void WriteNodeSets(TS_Engine& engine, TS_DynetFile& file) override;
    void WriteEdges(TS_Engine& engine, TS_DynetFile& file) override;
    TS_UString NodeFrequency(const TS_Node& node) override;
};

// Agents under agent, every other node under knowledge; the networks
// knowledge x knowledge, agent x knowledge and, when agents are linked to
// agents, agent x agent.
class TS_IndexedSemanticDynetWriter : public TS_DynetWriter {
public:
    using TS_DynetWriter::TS_DynetWriter;
    ~TS_IndexedSemanticDynetWriter() override = default;
    void WriteNodeSets(TS_Engine& engine, TS_DynetFile& file) override;
    void WriteEdges(TS_Engine& engine, TS_DynetFile& file) override;
    TS_UString NodeFrequency(const TS_Node& node) override;
    void WriteKxK(TS_Engine& engine, TS_DynetFile& file);
    void WriteAxK(TS_Engine& engine, TS_DynetFile& file);
    void WriteAxA(TS_Engine& engine, TS_DynetFile& file);
};

// One node class per node class of the valid nodes, one network per pair of
// node classes whose edges count under the concept type.
class TS_MetaDynetWriter : public TS_DynetWriter {
public:
    using TS_DynetWriter::TS_DynetWriter;
    ~TS_MetaDynetWriter() override;
    void WriteNodeSets(TS_Engine& engine, TS_DynetFile& file) override;
    void WriteEdges(TS_Engine& engine, TS_DynetFile& file) override;
    TS_UString NodeFrequency(const TS_Node& node) override;
    void BuildOntologyTextEntries(TS_DynetFile& file);
    void ClearOntologySet();

    // Node classes in their order; the nodes of a class in creation order.
    std::multimap<TS_Ontology, const TS_Node*> _ontology_text_entries;
    std::set<TS_Ontology>* _ontology_set = nullptr;  // owned
};

}  // namespace halvorn

#endif  // TESSARIN_TS_DYNET_WRITER_H
