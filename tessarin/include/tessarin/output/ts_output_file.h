// The output files of one text: the vocabulary of output kinds and the
// holders through which the writers fill one file each. A holder opens its
// file when it is made and carries the concept type of its request.
//
// A holder either replaces its file or appends to it. Replacing writes a
// temporary file beside the final one ("<path>.tmp"), which Commit() renames
// into place once the writer has finished; a holder destroyed before that
// removes the temporary file, so a failed write leaves any earlier file as
// it was. Networks are always written whole; a table is replaced at its
// input file's first text and appended to by the file's later texts, through
// one holder kept open for the whole input file (a record file's thousands of
// texts would otherwise open and close it once each). The tables of one input
// file are finished together and renamed only when every one of them was
// written whole (TS_NetParser::CloseTables).
#ifndef TESSARIN_TS_OUTPUT_FILE_H
#define TESSARIN_TS_OUTPUT_FILE_H

#include <cstdint>
#include <memory>
#include <mutex>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/output/ts_output_concept_types.h"
#include "tessarin/common/ts_ufile.h"

namespace halvorn {

class TSPP_TableSums;

// One temporary file being written, known to the process-wide registry of
// them for as long as the object lives, so that a run ended by a signal can
// remove what it was writing (RemoveAll). The registry stays locked from the
// object's construction until Created(): the file is made in between, so a
// signal either finds the file registered or comes before it is made. A
// file left at the path by an earlier run (one killed outright) is removed
// first, and the new one made afresh.
class TS_TemporaryFile {
public:
    explicit TS_TemporaryFile(const HV_String& path);
    TS_TemporaryFile(const TS_TemporaryFile&) = delete;
    TS_TemporaryFile& operator=(const TS_TemporaryFile&) = delete;
    // Forgets the path; the file itself is left alone (renamed or deleted by
    // its writer before this).
    ~TS_TemporaryFile();

    // The file is made: other files may be registered now.
    void Created();

    // Removes every registered file and keeps the registry locked, so that
    // no further temporary file is made: call it only as the process ends.
    static void RemoveAll();

private:
    HV_String _path;
    std::unique_lock<std::mutex> _making;
};

class TS_OutputFile : public TS_Base {
public:
    enum TS_OutputType_e : std::uint32_t {
        SEMANTIC = 0,
        INDEXED_SEMANTIC = 1,
        META = 2,
        CONCEPTS_PER_LINE = 3,
        TESSARIN_FORMAT = 4,
        REDUCED_TESSARIN_FORMAT = 5,
        TRUTH_FORMAT = 6,
        INDEXED_SENTIMENT = 7,
        NO_OUTPUT = 8,
        EDGE_FILE = 9,
        NODE_FILE = 10,
        PRONOUN_USAGE = 11,
        ABSOLUTIST_USAGE = 12,
        ABUSIVE_USAGE = 13,
        EXCLUSIVE_USAGE = 14,
        USAGE_MEASURES = 15
    };

    // Opens `path` for appending ("a+"), or, when `replace` is set, a new
    // temporary file beside it. A failure to open throws TS_Exception.
    TS_OutputFile(const HV_String& path, const TS_OutputConceptTypes::TS_ConceptType_e& conceptType,
                  bool replace);
    TS_OutputFile(const TS_OutputFile&) = delete;
    TS_OutputFile& operator=(const TS_OutputFile&) = delete;
    // Removes the temporary file of a replacing holder that was not committed.
    ~TS_OutputFile() override = 0;

    // The file written now (the temporary one while replacing).
    TS_UFile& File() { return _file; }
    // The final path and its file-name part.
    const HV_String& Path() const { return _path; }
    HV_String FileName() const;
    TS_OutputConceptTypes::TS_ConceptType_e ConceptType() const { return _concept_type; }
    // True when the holder starts its file afresh.
    bool Replacing() const { return _replace; }
    // True the first time it is asked of a holder that starts its file
    // afresh, false after: a table writes its header then, once however many
    // texts the holder writes.
    bool TakeStart() {
        const bool start = _header_due;
        _header_due = false;
        return start;
    }
    // The corpus sums of the full concept table this holder writes, made at
    // the first call; handed to the corpus when the holder commits.
    TSPP_TableSums& CorpusSums();
    // True for the first row of a table whose holder starts its file afresh
    // (the row that starts the file), false after.
    bool TakeFirstRow() {
        const bool first = _first_row_due;
        _first_row_due = false;
        return first;
    }
    // Closes the file, writing out what is buffered; a failed write (now or
    // earlier) throws TS_WriteFailure. Nothing is renamed yet.
    void Finish();
    // Finishes the file and, when replacing, renames the temporary file into
    // place (a failed move throws TS_WriteFailure).
    void Commit();
    bool Committed() const { return _committed; }
    // Removes the file just committed under its final name (a replacing
    // holder's; an appending one's rows cannot be taken back).
    void Withdraw();

    // The temporary path a replacing holder of `path` writes first.
    static HV_String TemporaryPath(const HV_String& path);

private:
    // Registers the temporary file of a replacing holder; made before _file.
    std::unique_ptr<TS_TemporaryFile> _temporary;

public:
    TS_UFile _file;
    TS_OutputConceptTypes::TS_ConceptType_e _concept_type;

private:
    HV_String _path;
    bool _replace;
    bool _header_due;
    bool _first_row_due;
    bool _committed = false;
    std::unique_ptr<TSPP_TableSums> _corpus_sums;
};

// The holders of DyNetML files; always written whole.
class TS_DynetFile : public TS_OutputFile {
public:
    TS_DynetFile(const HV_String& path, const TS_OutputConceptTypes::TS_ConceptType_e& conceptType)
        : TS_OutputFile(path, conceptType, true) {}
    ~TS_DynetFile() override = 0;
};

class TS_SemanticFormatFile : public TS_DynetFile {
public:
    TS_SemanticFormatFile(const HV_String& path, const TS_OutputConceptTypes::TS_ConceptType_e& conceptType)
        : TS_DynetFile(path, conceptType) {}
    ~TS_SemanticFormatFile() override = default;
};

class TS_IndexedSemanticFormatFile : public TS_DynetFile {
public:
    TS_IndexedSemanticFormatFile(const HV_String& path, const TS_OutputConceptTypes::TS_ConceptType_e& conceptType)
        : TS_DynetFile(path, conceptType) {}
    ~TS_IndexedSemanticFormatFile() override = default;
};

class TS_MetaFormatFile : public TS_DynetFile {
public:
    TS_MetaFormatFile(const HV_String& path, const TS_OutputConceptTypes::TS_ConceptType_e& conceptType)
        : TS_DynetFile(path, conceptType) {}
    ~TS_MetaFormatFile() override = default;
};

// The table holders; `replace` is set for the input file's first text.
class TS_ConceptsPerLineFormatFile : public TS_OutputFile {
public:
    TS_ConceptsPerLineFormatFile(const HV_String& path, const TS_OutputConceptTypes::TS_ConceptType_e& conceptType,
                                 bool replace)
        : TS_OutputFile(path, conceptType, replace) {}
    ~TS_ConceptsPerLineFormatFile() override = default;
};

// The full and the reduced concept table.
class TS_TessarinFormatFile : public TS_OutputFile {
public:
    TS_TessarinFormatFile(const HV_String& path, const TS_OutputConceptTypes::TS_ConceptType_e& conceptType,
                          bool replace)
        : TS_OutputFile(path, conceptType, replace) {}
    ~TS_TessarinFormatFile() override = default;
};

// Tables written afresh and renamed into place when complete: a text's
// summary table and the run's file map.
class TS_WholeTableFile : public TS_OutputFile {
public:
    explicit TS_WholeTableFile(const HV_String& path) : TS_OutputFile(path, TS_OutputConceptTypes::All, true) {}
    ~TS_WholeTableFile() override = default;
};

// The truth, indexed-sentiment and usage tables.
class TS_TruthFormatFile : public TS_OutputFile {
public:
    TS_TruthFormatFile(const HV_String& path, const TS_OutputConceptTypes::TS_ConceptType_e& conceptType,
                       bool replace)
        : TS_OutputFile(path, conceptType, replace) {}
    ~TS_TruthFormatFile() override = default;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_OUTPUT_FILE_H
