// Writes each processed text back out as plain text: words as they stand
// after thesaurus replacement (or as read), removed and, on request, deleted
// words left out, punctuation dropped, runs of white space collapsed to their
// first token and line ends kept. One writer serves the whole run and keeps
// no state of its own, so engines call it side by side.
#ifndef TESSARIN_TS_INPUT_TEXT_WRITER_H
#define TESSARIN_TS_INPUT_TEXT_WRITER_H

#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"

namespace halvorn {

class TS_InputFile;
class TS_TextEntry;
class TS_UFile;

class TS_InputTextWriter : public TS_Base {
public:
    // Logs the two flags.
    TS_InputTextWriter(bool useReplacementText, bool ignoreDeletedConcepts);
    ~TS_InputTextWriter() override = default;

    // Replaces the file at `path` with the entries' text (written to a
    // temporary file beside it and renamed into place when complete).
    void Write(const HV_String& path, std::vector<TS_TextEntry*>& entries) const;
    // The same for one text of `inputFile`: the file's first text replaces
    // the file at `path`, its later texts are appended, so the file holds
    // every text in order. A path naming the input file itself is refused
    // with a log line, and nothing is written.
    void Write(const HV_String& path, std::vector<TS_TextEntry*>& entries, TS_InputFile& inputFile) const;

    bool UseReplacementText() const { return _use_replacement_text; }
    bool IgnoreDeletedConcepts() const { return _ignore_deleted_concepts; }

private:
    void WriteEntries(TS_UFile& file, std::vector<TS_TextEntry*>& entries) const;
    void Replace(const HV_String& path, std::vector<TS_TextEntry*>& entries) const;

    bool _use_replacement_text;
    bool _ignore_deleted_concepts;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_INPUT_TEXT_WRITER_H
