/*
 * Turns a text's entries back into plain text, writing it to a fresh file or onto the end of one
 * already started. The first write for an input file goes to a temporary file that is then renamed
 * to the final path; later writes for it append there directly. The input file remembers which
 * paths were started, so the overload that gets no input file replaces on each call. Both ways
 * share one routine for filtering and spacing.
 */
#include "tessarin/output/ts_input_text_writer.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "hv_utils/hv_logger.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/common/ts_ufile.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

namespace {

// Both paths name one file: the same file on disk when both exist,
// otherwise the same normalised path.
bool SameFile(const HV_String& first, const HV_String& second) {
    namespace fs = std::filesystem;
    const fs::path a(first.c_str());
    const fs::path b(second.c_str());
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) {
        // Compares the files rather than the spelling of the paths, so a link to the input is
        // recognised; on an error the normalised paths decide.
        const bool same = fs::equivalent(a, b, error);
        if (!error) return same;
    }
    const fs::path pa = fs::absolute(a, error).lexically_normal();
    const fs::path pb = fs::absolute(b, error).lexically_normal();
    return pa == pb;
}

}  // namespace

TS_InputTextWriter::TS_InputTextWriter(bool useReplacementText, bool ignoreDeletedConcepts)
    : _use_replacement_text(useReplacementText), _ignore_deleted_concepts(ignoreDeletedConcepts) {
    HV_LogLine() << "Input Text Writer:  Use Concept To:" << (_use_replacement_text ? 1 : 0)
                        << " Ignore Deletes:" << (_ignore_deleted_concepts ? 1 : 0) << std::endl;
}

void TS_InputTextWriter::WriteEntries(TS_UFile& file, std::vector<TS_TextEntry*>& entries) const {
    // Starting as true drops leading white space. Skipped entries leave it unchanged, so a word,
    // blank, deleted entry, blank, word comes out with a single blank between the words.
    bool previousBlank = true;
    for (const TS_TextEntry* entry : entries) {
        if (entry == nullptr || entry->Element() == nullptr) continue;
        if (entry->HasFlag(TS_TextEntry::RemovedFlags)) continue;
        if (_ignore_deleted_concepts && entry->HasFlag(TS_TextEntry::DeletedFlags)) continue;
        const TS_Element& element = *entry->Element();
        // Line ends are tested before the blank rule, so consecutive ones are all written and
        // empty lines survive.
        if (g_uc_endlines_set.count(element.Text()) != 0) {
            file.Write(element.Text(), false);
            previousBlank = true;
            continue;
        }
        if (element.HasFlag(TS_Element::PunctuationFlag)) continue;
        const bool blank = element.HasFlag(TS_Element::WhiteSpaceFlag);
        if (blank && previousBlank) continue;
        file.Write(_use_replacement_text ? element.Text() : element.OriginalText(), false);
        previousBlank = blank;
    }
}

void TS_InputTextWriter::Replace(const HV_String& path, std::vector<TS_TextEntry*>& entries) const {
    // Known to the registry, so that a run ended by a signal removes it.
    TS_TemporaryFile temporary(TS_OutputFile::TemporaryPath(path));
    TS_UFile file(TS_OutputFile::TemporaryPath(path), TS_UFile::TS_WRITE);
    // Releases the registry lock held since registration; until here RemoveAll cannot run, so it
    // never misses a file just being created.
    temporary.Created();
    try {
        WriteEntries(file, entries);
        file.Rename(path);
    } catch (...) {
        file.Delete();
        throw;
    }
}

void TS_InputTextWriter::Write(const HV_String& path, std::vector<TS_TextEntry*>& entries) const {
    Replace(path, entries);
}

void TS_InputTextWriter::Write(const HV_String& path, std::vector<TS_TextEntry*>& entries,
                               TS_InputFile& inputFile) const {
    if (SameFile(path, inputFile.Path())) {
        HV_LogLine() << "Not writing the processed text over its own input file: " << path << std::endl;
        return;
    }
    if (!inputFile.OutputStarted(path)) {
        Replace(path, entries);
        // Marked only once the replace has succeeded; after a failed first write the next call
        // replaces again instead of appending.
        inputFile.MarkOutputStarted(path);
        return;
    }
    TS_UFile file(path, TS_UFile::TS_APPEND);
    WriteEntries(file, entries);
    file.Close();
}

}  // namespace halvorn
