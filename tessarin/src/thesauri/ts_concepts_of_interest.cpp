/*
 * Turns the lines of a thesaurus text into regular-expression entries and tells whether a text
 * entry matches one of them. Load reads the whole text and ParseEntries makes an owned entry of
 * each usable line after the header; what goes wrong while reading or parsing is logged rather
 * than thrown, so a list can end up empty or partial. Find then tries the entries in line order
 * and stops at the first match.
 */
#include "tessarin/thesauri/ts_concepts_of_interest.h"

#include <iostream>
#include <memory>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "hv_utils/hv_timer.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/settings/ts_support_lines.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

TS_ConceptsOfInterest::TS_ConceptsOfInterest(TS_ConceptsOfInterestSearchType_e searchType, const HV_String& path,
                                             bool encrypted)
    : _search_type(searchType), _path(path.c_str()), _encrypted(encrypted) {}

TS_ConceptsOfInterest::~TS_ConceptsOfInterest() {
    for (TS_ConceptsOfInterestEntry* e : _entries) delete e;
}

void TS_ConceptsOfInterest::Load() {
    const std::string path = _path;
    HV_File file(HV_String(path), HV_File::HV_READ, _encrypted);
    HV_LogLine log;
    log << "Loading Network Reductions:" << path << std::endl;
    try {
        TS_UString text;
        TS_UFileLoader::Load(file, text, _encrypted);
        ParseEntries(text);
    } catch (...) {
        log << "Failed to open " << path << " loading Network Reduction list" << std::endl;
    }
    file.Close();
}

void TS_ConceptsOfInterest::ParseEntries(const TS_UString& text) {
    std::cout << text.length() << std::endl;
    HV_Timer timer;
    timer.Start();
    HV_LogLine log;
    TS_SupportLines::FirstLine(text);  // the header; an empty text throws here
    // Case is ignored by the expressions themselves, so escapes keep their meaning.
    const std::uint32_t flags = TS_Settings::_concepts_of_interest_case_sensitive ? 0u : static_cast<std::uint32_t>(UREGEX_CASE_INSENSITIVE);
    const std::vector<TS_UString> noContainers;
    // Split as the line stands, as the expression lists are.
    TS_SupportLines::ForEachLine(text, 1, [&](TS_UString& line, unsigned) {
        if (TS_SupportLines::Blank(line)) return;
        std::vector<TS_UString*> fields;
        // The handlers sit inside the per-line callback, so a row that fails to split or compile
        // is logged and the lines after it are still read.
        try {
            TS_UString::Tokenize(line, fields, g_uc_rx_thes_sep, noContainers, true);
            _entries.push_back(new TS_ConceptsOfInterestEntry(fields, flags));
        } catch (const TS_Exception& e) {
            log << e;
        } catch (...) {
            log << "Unknown exception creating network reduction entry" << std::endl;
        }
        // Both handlers fall through to here, so the cells are freed whether or not the entry was
        // built; an entry cannot use them after its constructor.
        TS_SupportLines::DeleteCells(fields);
    });
    log << "Parse Network Reduction " << timer.Elapsed() << " seconds" << std::endl;
}

bool TS_ConceptsOfInterest::Find(const TS_TextEntry& entry) const {
    // The setting was also read when the entries were parsed. Changing it after Load alters only
    // the lower-case retry below, not the flags the entries were given.
    const bool caseSensitive = TS_Settings::_concepts_of_interest_case_sensitive;
    for (TS_ConceptsOfInterestEntry* e : _entries) {
        if (e->Match(entry, true)) return true;
        if (!caseSensitive && e->Match(entry.Element()->LCText(), true)) return true;
    }
    return false;
}

}  // namespace halvorn
