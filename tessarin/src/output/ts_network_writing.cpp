// The writing driver: every requested output of one text, named, opened,
// written and closed. Tables are written at once; the DyNetML networks are
// collected and written after all requests have been seen.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/output/ts_dynet_writer.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/network/ts_net_builder.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/common/ts_ufile.h"

namespace halvorn {

namespace {

const char* LogText(TS_OutputFile::TS_OutputType_e type) {
    switch (type) {
        case TS_OutputFile::SEMANTIC: return "Semantic network file=";
        case TS_OutputFile::INDEXED_SEMANTIC: return "Agent Semantic network file=";
        case TS_OutputFile::META: return "Meta network file=";
        case TS_OutputFile::CONCEPTS_PER_LINE: return "Concepts Per Line network file=";
        case TS_OutputFile::TESSARIN_FORMAT: return "Tessarin Format network file=";
        case TS_OutputFile::REDUCED_TESSARIN_FORMAT: return "Reduced Tessarin Format network file=";
        case TS_OutputFile::TRUTH_FORMAT: return "truth Format network file=";
        case TS_OutputFile::INDEXED_SENTIMENT: return "Indexed Sentiment network file=";
        default: return "";
    }
}

const char* NetworkName(TS_OutputFile::TS_OutputType_e type) {
    switch (type) {
        case TS_OutputFile::SEMANTIC: return "semantic network";
        case TS_OutputFile::INDEXED_SEMANTIC: return "indexed semantic network";
        default: return "meta network";
    }
}

// Record files (CSV, JSON) give one origin per record and no networks. A
// user who asked for networks is told so once per input file, in the log and
// on standard error, instead of finding only "No dynetml files specified".
void TellTablesOnly(TS_InputFile& input, const std::vector<TS_OutputFile::TS_OutputType_e>& refused) {
    if (input._told_tables_only) return;
    input._told_tables_only = true;
    std::string text = static_cast<const std::string&>(input.Path()) +
                       ": record files (CSV, JSON) give the tables only; not written:";
    bool first = true;
    for (const TS_OutputFile::TS_OutputType_e type :
         {TS_OutputFile::SEMANTIC, TS_OutputFile::INDEXED_SEMANTIC, TS_OutputFile::META}) {
        if (std::find(refused.begin(), refused.end(), type) == refused.end()) continue;
        text += first ? " " : ", ";
        text += NetworkName(type);
        first = false;
    }
    HV_LogLine() << text << std::endl;
    std::lock_guard<HV_Mutex> guard(HV_Logger::_mtx);
    *HV_Logger::_error_stream << "tessarin: " << text << std::endl;
}

// One DyNetML network of the text: its holder and its writer.
struct DynetOutput {
    TS_OutputFile::TS_OutputType_e type;
    TS_OutputConceptTypes::TS_ConceptType_e conceptType;
    std::unique_ptr<TS_DynetFile> holder;
    std::unique_ptr<TS_DynetWriter> writer;
};

DynetOutput MakeDynetOutput(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, TS_NetBuilder& builder,
                            const TS_OutputNetwork& request, const HV_String& path) {
    DynetOutput output{request._type, request._concept_type, nullptr, nullptr};
    switch (request._type) {
        case TS_OutputFile::SEMANTIC:
            output.holder = std::make_unique<TS_SemanticFormatFile>(path, request._concept_type);
            break;
        case TS_OutputFile::INDEXED_SEMANTIC:
            output.holder = std::make_unique<TS_IndexedSemanticFormatFile>(path, request._concept_type);
            break;
        default: output.holder = std::make_unique<TS_MetaFormatFile>(path, request._concept_type); break;
    }
    HV_LogLine() << "File opened" << std::endl;
    switch (request._type) {
        case TS_OutputFile::SEMANTIC:
            output.writer = std::make_unique<TS_SemanticDynetWriter>(*output.holder, engine, entries, builder);
            break;
        case TS_OutputFile::INDEXED_SEMANTIC:
            output.writer = std::make_unique<TS_IndexedSemanticDynetWriter>(*output.holder, engine, entries, builder);
            break;
        default:
            output.writer = std::make_unique<TS_MetaDynetWriter>(*output.holder, engine, entries, builder);
            break;
    }
    return output;
}

std::unique_ptr<TS_OutputFile> MakeTable(TS_OutputFile::TS_OutputType_e type, const HV_String& path, bool replace) {
    const auto all = TS_OutputConceptTypes::All;
    switch (type) {
        case TS_OutputFile::CONCEPTS_PER_LINE: return std::make_unique<TS_ConceptsPerLineFormatFile>(path, all, replace);
        case TS_OutputFile::TESSARIN_FORMAT:
        case TS_OutputFile::REDUCED_TESSARIN_FORMAT: return std::make_unique<TS_TessarinFormatFile>(path, all, replace);
        default: return std::make_unique<TS_TruthFormatFile>(path, all, replace);
    }
}

// The text's rows go to the table's holder, which stays open until the input
// file ends (CloseTables).
void WriteTable(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, TS_NetBuilder& builder,
                TS_OutputFile::TS_OutputType_e type, const HV_String& path,
                TS_NetParser::SharedConceptFields& conceptFields) {
    TS_InputFile& input = *engine._input_file;
    std::unique_ptr<TS_OutputFile>& holder = engine._kept_tables[path];
    // The input file's first text starts the table afresh; its later texts append.
    if (!holder) holder = MakeTable(type, path, !input.OutputStarted(path));
    switch (type) {
        case TS_OutputFile::CONCEPTS_PER_LINE:
            TS_NetParser::WriteConceptsPerLineFile(engine, *holder, nullptr, entries, true, false);
            break;
        case TS_OutputFile::TESSARIN_FORMAT:
        case TS_OutputFile::REDUCED_TESSARIN_FORMAT:
            TS_NetParser::WriteTessarinFormat(engine, *holder, builder, entries,
                                              type == TS_OutputFile::REDUCED_TESSARIN_FORMAT, &conceptFields);
            break;
        case TS_OutputFile::TRUTH_FORMAT:
            TS_NetParser::WriteTruthFormat(engine, *holder, builder, entries);
            break;
        default:
            TS_NetParser::WriteIndexedSentiment(engine, *holder, builder, entries);
            break;
    }
    input.MarkOutputStarted(path);
    input.AddOutputPath(type, TS_OutputConceptTypes::All, path);
}

// The final path of the output whose file failed: a kept table's, a
// network's, else the file's own.
HV_String FailedOutput(const TS_Engine& engine, const std::vector<DynetOutput>& networks, const HV_String& file) {
    for (const auto& [path, holder] : engine._kept_tables)
        if (holder && holder->File().Path() == file) return path;
    for (const DynetOutput& network : networks)
        if (network.holder && network.holder->File().Path() == file) return network.holder->Path();
    return file;
}

// Every other output of the input file goes with the one that failed, so
// the user is told that none of its tables is kept.
void TellWriteFailure(TS_InputFile& input, const HV_String& output, const TS_WriteFailure& failure) {
    input.TellFailure(input.Path() + ": " + output + " could not be written (" + failure.Reason() +
                      "); no table of this input is kept");
}

// The requested outputs of the text; the networks' holders are left in
// `networks`, so that a failed one can be named.
void WriteOutputs(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, TS_NetBuilder& builder,
                  std::vector<DynetOutput>& networks) {
    HV_StepLine log;
    log << "NetParser::WriteNetworks" << std::endl;
    TS_InputFile& input = *engine._input_file;
    const bool records = input.Records();
    const std::vector<TS_OutputNetwork> requests = TS_NetParser::OutputNetworks();
    // A type requested with several concept types gets one file per request.
    std::map<unsigned, unsigned> requestsPerType;
    for (const TS_OutputNetwork& request : requests) ++requestsPerType[request._type];

    std::vector<TS_OutputFile::TS_OutputType_e> refused;
    // The full and the reduced concept table of the text share fields.
    TS_NetParser::SharedConceptFields conceptFields;
    for (const TS_OutputNetwork& request : requests) {
        const TS_OutputFile::TS_OutputType_e type = request._type;
        switch (type) {
            case TS_OutputFile::SEMANTIC:
            case TS_OutputFile::INDEXED_SEMANTIC:
            case TS_OutputFile::META: {
                if (records) {
                    refused.push_back(type);
                    break;
                }
                HV_String path;
                TS_OutputFileManager::GenerateOutputFileName(engine, type, request._concept_type,
                                                             requestsPerType[type] > 1, path);
                log << LogText(type) << path;
                if (type == TS_OutputFile::META) log << " concept type=" << static_cast<unsigned>(request._concept_type);
                log << std::endl;
                networks.push_back(MakeDynetOutput(engine, entries, builder, request, path));
                break;
            }
            case TS_OutputFile::CONCEPTS_PER_LINE:
            case TS_OutputFile::TESSARIN_FORMAT:
            case TS_OutputFile::REDUCED_TESSARIN_FORMAT:
            case TS_OutputFile::TRUTH_FORMAT:
            case TS_OutputFile::INDEXED_SENTIMENT: {
                HV_String path;
                TS_OutputFileManager::GenerateOutputFileName(engine, type, path);
                log << LogText(type) << path << std::endl;
                WriteTable(engine, entries, builder, type, path, conceptFields);
                break;
            }
            case TS_OutputFile::USAGE_MEASURES:
                log << "Generating usage measures file" << std::endl;
                TS_NetParser::WriteUsageMeasures(engine, builder, entries);
                break;
            default: break;
        }
    }

    if (!refused.empty()) TellTablesOnly(input, refused);
    if (networks.empty()) {
        if (refused.empty()) log << "No dynetml files specified" << std::endl;
        return;
    }
    for (DynetOutput& network : networks) {
        network.writer->Write();
        network.writer.reset();
        input.AddOutputPath(network.type, network.conceptType, network.holder->Path());
    }
    log << "Deleting all output files" << std::endl;
    for (DynetOutput& network : networks) {
        log << "Deleting output file:" << network.holder->FileName() << std::endl;
        network.holder.reset();
        log << "Deleting next file" << std::endl;
    }
    log << "All output files deleted" << std::endl;
}

}  // namespace

void TS_NetParser::WriteNetworks(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, TS_NetBuilder& builder) {
    if (engine._input_file == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "The engine has no input file to write the outputs of");
    std::vector<DynetOutput> networks;
    try {
        WriteOutputs(engine, entries, builder, networks);
    } catch (const TS_WriteFailure& failure) {
        TellWriteFailure(*engine._input_file, FailedOutput(engine, networks, failure.Path()), failure);
        throw;
    }
}

void TS_NetParser::WriteSummary(TS_Engine& engine, std::vector<TS_TextEntry*>& entries) {
    if (engine._input_file == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "The engine has no input file to write the summary of");
    TS_InputFile& input = *engine._input_file;
    // Kept open, as the tables are, from the input file's first text to its
    // end, and renamed into place with them.
    HV_String path;
    TS_OutputFileManager::GenerateSummaryFileName(engine._dir_index, engine._input_texts, path);
    std::unique_ptr<TS_OutputFile>& holder = engine._kept_tables[path];
    try {
        if (!holder) holder = std::make_unique<TS_WholeTableFile>(path);
        TS_TextEntry::WriteFile(holder->File(), entries);
    } catch (const TS_WriteFailure& failure) {
        TellWriteFailure(input, path, failure);
        throw;
    }
    input.MarkOutputStarted(path);
}

void TS_NetParser::CloseTables(TS_Engine& engine, bool keep) {
    std::map<HV_String, std::unique_ptr<TS_OutputFile>> tables;
    tables.swap(engine._kept_tables);
    TS_InputFile* input = engine._input_file;
    std::vector<TS_OutputFile*> started;
    for (auto& [path, holder] : tables)
        if (holder && input != nullptr && input->OutputStarted(path)) started.push_back(holder.get());
    if (!keep) return;  // the holders go, and their temporary files with them
    // Every table is closed before any is renamed: one that cannot be
    // finished keeps the others from their final names too.
    TS_OutputFile* current = nullptr;
    try {
        for (TS_OutputFile* table : started) {
            current = table;
            table->Finish();
        }
        for (TS_OutputFile* table : started) {
            current = table;
            table->Commit();
        }
    } catch (const TS_WriteFailure& failure) {
        for (TS_OutputFile* table : started) table->Withdraw();
        if (input != nullptr && current != nullptr) TellWriteFailure(*input, current->Path(), failure);
        throw;
    }
}

}  // namespace halvorn
