#include "tessarin/thesauri/ts_translation_delete_list.h"

#include <algorithm>
#include <iostream>

#include "hv_utils/hv_logger.h"
#include "hv_utils/hv_timer.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_support_lines.h"
#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

using Field = TS_ThesaurusFields::TS_ThesaurusField;

TS_TranslationDeleteList::TS_TranslationDeleteList(const HV_String& path, TS_DeleteListType type, bool encrypted,
                                                   const std::vector<HV_String>& columns)
    : TS_DeleteList(path, type, encrypted) {
    for (const HV_String& name : columns) {
        TS_UString text(name.c_str());
        text.toLower();
        _pending_columns.push_back(TS_ThesaurusFields::ConvertToThesaurusField(text));
    }
}

void TS_TranslationDeleteList::ParseEntries(const TS_UString& text, bool lower) {
    std::cout << text.length() << std::endl;
    HV_Timer timer;
    timer.Start();
    TS_UString header = TS_SupportLines::FirstLine(text);
    header.toLower();
    const unsigned n = TS_ThesaurusFields::CountFields(header);
    header.trim();
    std::vector<TS_UString*> cells;
    for (unsigned i = 0; i < n; ++i) cells.push_back(new TS_UString());
    const std::vector<TS_UString> noContainers;
    TS_ThesaurusFields fields;
    try {
        TS_SupportLines::SplitCells(header, cells, g_uc_thes_sep, noContainers);
        std::map<Field, unsigned> columns;
        TS_ThesaurusFields::MapFields(cells, columns);
        _column_map = columns;
        // A configured column the file lacks fails before any phrase is added.
        for (Field column : _pending_columns) fields.FieldValue(_column_map, column, cells);
        _column_cells.clear();
        // A line is split as it stands: trimming it first would drop the tabs
        // of its leading empty cells and move every later cell to the left.
        // Each cell is trimmed after the split, and a short line's missing
        // cells are empty. The cells of every column are kept, so that a
        // language met later is read without parsing the file again.
        TS_SupportLines::ForEachLine(text, 1, [&](TS_UString& line, unsigned) {
            if (TS_SupportLines::Blank(line)) return;
            TS_SupportLines::SplitCells(line, cells, g_uc_thes_sep, noContainers);
            for (const auto& [column, index] : _column_map) {
                TS_UString cell(*fields.FieldValue(_column_map, column, cells));
                cell.trim();
                _column_cells[column].push_back(cell);
            }
        });
    } catch (...) {
        TS_SupportLines::DeleteCells(cells);
        throw;
    }
    TS_SupportLines::DeleteCells(cells);
    _parsed = true;
    AddPendingColumns(lower);
    HV_LogLine() << "Parse TranslationDeleteList: " << timer.Elapsed() << " seconds" << std::endl;
}

void TS_TranslationDeleteList::AddPendingColumns(bool lower) {
    std::size_t lines = 0;
    for (const auto& [column, cells] : _column_cells) lines = std::max(lines, cells.size());
    for (Field column : _pending_columns)
        if (_column_cells.count(column) == 0 && _column_map.count(column) == 0)
            throw TS_Exception(__LINE__, __FILE__, "Unable to find a field with TF value of %u",
                               static_cast<unsigned>(column));
    // Line by line, each line's pending columns in order, as the file reads.
    for (std::size_t i = 0; i < lines; ++i) {
        for (Field column : _pending_columns) {
            const auto found = _column_cells.find(column);
            if (found == _column_cells.end() || i >= found->second.size()) continue;
            TS_UString cell(found->second[i]);
            if (lower) cell.toLower();
            if (!cell.isEmpty()) AddPhraseOf(cell);
        }
    }
    _loaded_columns.insert(_loaded_columns.end(), _pending_columns.begin(), _pending_columns.end());
    _pending_columns.clear();
}

void TS_TranslationDeleteList::LoadLanguages(const std::vector<TS_Language::TS_Language_e>& languages) {
    HV_LockSynch lock(*this, HV_LockSynch::WRITE_LOCK);
    _pending_columns.clear();
    // Asked for every text: a log line is made only when there is one to write.
    for (TS_Language::TS_Language_e language : languages) {
        const Field column = TS_Language::_lang_to_field.at(language);
        bool known = _unavailable.count(column) != 0;
        for (Field f : _loaded_columns) known = known || f == column;
        for (Field f : _pending_columns) known = known || f == column;
        if (known) continue;
        if (!_column_map.empty() && _column_map.count(column) == 0) {
            HV_LogLine() << _path << " has no column for " << TS_Language::LangString(language) << std::endl;
            _unavailable.insert(column);
            continue;
        }
        _pending_columns.push_back(column);
        HV_LogLine() << "Loading new delete column:" << TS_ThesaurusFields::ConvertFieldToString(column) << std::endl;
    }
    if (_pending_columns.empty()) return;
    try {
        // The file was parsed once, at start-up: its kept cells are read.
        if (_parsed)
            AddPendingColumns(true);
        else
            Load(true);
    } catch (...) {
        _pending_columns.clear();
        throw;
    }
}

TS_TranslationDeleteThesaurus::TS_TranslationDeleteThesaurus(const TS_ThesaurusType& type, const HV_String& path,
                                                             bool encrypted, const std::vector<HV_String>& conceptTo,
                                                             const std::vector<HV_String>& conceptFrom)
    : _thesaurus(type, path, encrypted, conceptTo, conceptFrom, true) {}

void TS_TranslationDeleteThesaurus::Load(bool lock) { _thesaurus.Load(lock); }

}  // namespace halvorn
