// The run-wide registry of requested outputs and the window settings of the
// network builder. Settings, options and input profiles register outputs
// here; engines ask and iterate while others may register the
// indexed-sentiment table, so every registry access goes through one lock.
#ifndef TESSARIN_TS_NET_PARSER_H
#define TESSARIN_TS_NET_PARSER_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "tessarin/common/ts_base.h"
#include "tessarin/output/ts_output_concept_types.h"
#include "tessarin/output/ts_output_file.h"

namespace halvorn {

class TS_Engine;
class TS_NetBuilder;
class TS_TextEntry;
class TS_UniqueConcept;
class TS_UString;

// One requested output: a file kind and the concepts it keeps.
class TS_OutputNetwork : public TS_Base {
public:
    TS_OutputNetwork(TS_OutputFile::TS_OutputType_e type, TS_OutputConceptTypes::TS_ConceptType_e conceptType)
        : _type(type), _concept_type(conceptType) {}
    TS_OutputNetwork(const TS_OutputNetwork&) = default;
    TS_OutputNetwork& operator=(const TS_OutputNetwork&) = default;
    ~TS_OutputNetwork() override = default;

    TS_OutputFile::TS_OutputType_e _type;
    TS_OutputConceptTypes::TS_ConceptType_e _concept_type;
};

struct TS_OutputNetworkCompare {
    bool operator()(const TS_OutputNetwork& a, const TS_OutputNetwork& b) const {
        return a._type == b._type && a._concept_type == b._concept_type;
    }
};

struct TS_OutputNetworkHash {
    std::uint64_t operator()(const TS_OutputNetwork& network) const;
};

using TS_OutputNetworkSet = std::unordered_set<TS_OutputNetwork, TS_OutputNetworkHash, TS_OutputNetworkCompare>;

class TS_NetParser {
public:
    TS_NetParser() = delete;

    // Registers (type, All); an existing pair is left alone silently.
    static void AddNetworkType(const TS_OutputFile::TS_OutputType_e& type);
    // Registers (type, concept type), logging the request and a duplicate.
    static void AddNetworkType(const TS_OutputFile::TS_OutputType_e& type,
                               const TS_OutputConceptTypes::TS_ConceptType_e& conceptType);
    // True when any request has this type, whatever its concept type.
    static bool HasNetworkType(const TS_OutputFile::TS_OutputType_e& type);
    // A copy of the requests in the set's own order, taken under the lock so
    // that callers can walk it while engines register.
    static std::vector<TS_OutputNetwork> OutputNetworks();
    // Forgets every request (a run never does; tests start from an empty registry).
    static void ClearNetworkTypes();

    static bool _binary_links;

    // Kinds of window in which the network builder links concepts.
    enum TS_SearchType_e : std::uint32_t { WORD_SEARCH = 0, SENTENCE_SEARCH = 1, PARAGRAPH_SEARCH = 2 };
    // Window settings, written while the settings load (before any engine
    // starts) and only read afterwards. The width counts concepts for word
    // windows and sentence ends for sentence windows.
    static TS_SearchType_e _search_type;
    static std::uint32_t _width;
    // Whether deleted entries are left out of windows.
    static bool _ignore_deleted;

private:
    static std::mutex _mutex;
    static TS_OutputNetworkSet _output_networks;

public:
    // Writes every requested output of the engine's current text: the tables
    // at once, then the DyNetML networks (not for record files, CSV and JSON).
    // A file that cannot be written is told as the input file's failure
    // (TS_InputFile::TellFailure) and its TS_WriteFailure thrown on.
    static void WriteNetworks(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, TS_NetBuilder& builder);
    // Appends the text's summary table (a row per token) to the input file's
    // summary, a kept table like the others; a failed write is told so too.
    static void WriteSummary(TS_Engine& engine, std::vector<TS_TextEntry*>& entries);
    // Ends the kept tables of the engine's input file. With `keep`, every
    // table a text began is closed, and only when all were written whole are
    // they renamed to their final names; a failure withdraws any already
    // renamed, is told as the input file's failure, and its TS_WriteFailure
    // is thrown on. Without `keep` (the input file failed) every table's
    // temporary file is removed and none reaches its final name.
    static void CloseTables(TS_Engine& engine, bool keep);
    // A valid concept that the first concepts-of-interest list holds (any
    // valid concept when no list is loaded).
    static bool ValidConceptOfInterest(TS_NetBuilder& builder, const TS_TextEntry& entry);

    // The tables of a text. Each writes into the holder it is given; a
    // holder that starts its file afresh (the input file's first text) also
    // gets the table's header. No field holds a tab or a line end.
    static void WriteConceptsPerLineFile(TS_Engine& engine, TS_OutputFile& file, TS_NetBuilder* builder,
                                         std::vector<TS_TextEntry*>& entries, bool withNodeClass,
                                         bool withSentiment);
    // The fields the full and the reduced concept table of one text have in
    // common (each concept's text, then its frequency, mean sentiment and
    // uncertainty), formatted by whichever of the two is written first and
    // copied by the other. One holder serves one text's tables only.
    class SharedConceptFields {
    private:
        friend class TS_NetParser;
        std::string _fields;             // every concept's text field, then its number fields
        std::vector<std::size_t> _ends;  // per concept: the end of its text field, then of its numbers
        bool _complete = false;          // set once every concept's fields are in
    };
    // The full or the reduced concept table; `shared`, when given, holds or
    // receives the fields the other table of the same text shares.
    static void WriteTessarinFormat(TS_Engine& engine, TS_OutputFile& file, TS_NetBuilder& builder,
                                    std::vector<TS_TextEntry*>& entries, bool reduced,
                                    SharedConceptFields* shared = nullptr);
    static void WriteTruthFormat(TS_Engine& engine, TS_OutputFile& file, TS_NetBuilder& builder,
                                 std::vector<TS_TextEntry*>& entries);
    static void WriteIndexedSentiment(const TS_Engine& engine, TS_OutputFile& file, TS_NetBuilder& builder,
                                      std::vector<TS_TextEntry*>& entries);
    // Names the four usage tables and writes the text's rows into them, kept
    // tables of the input file like the others.
    static void WriteUsageMeasures(TS_Engine& engine, TS_NetBuilder& builder,
                                   std::vector<TS_TextEntry*>& entries);
    // One row of the full (28 fields) or reduced (4 fields) table, in UTF-8
    // without its line end; empty when the concept gets no row.
    static void BuildTessarinFormatLine(const TS_UniqueConcept& concept, std::string& line);
    static void BuildReducedTessarinFormatLine(const TS_UniqueConcept& concept, std::string& line);
    static void BuildReducedTessarinFormatHeader(TS_UString& line);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_NET_PARSER_H
