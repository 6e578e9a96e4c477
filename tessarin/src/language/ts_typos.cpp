/*
 * Loads tables that map a word to its replacement and applies them to the last element of a parsed
 * text. Each row becomes an entry with a lower-case key and a replacement already split into
 * elements. Find builds a temporary entry from the word, so the word is lowered the same way as
 * the keys. The two repair methods ask their lists in order, rewrite the last element in place and
 * append the rest of the replacement behind it.
 */
#include "tessarin/language/ts_typos.h"

#include <iostream>
#include <memory>

#include "hv_utils/hv_logger.h"
#include "hv_utils/hv_timer.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/settings/ts_support_lines.h"
#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

TS_Typo::TS_Typo(const TS_UString& wrong, const TS_UString& corrected) : _text(wrong), _key(wrong) {
    _key.toLower();
    TS_UString form(corrected);
    form.trim();
    // Trimming comes before unescaping, so white space written as an escape at either end
    // survives.
    form = form.unescape();
    // A destructor does not run when its constructor throws, so the elements produced so far are
    // freed here.
    try {
        TS_TextParser::SymbolSeparator(form, _elements, false, false, true, false);
    } catch (...) {
        TS_Element::FreePtrVec(_elements);
        throw;
    }
}

TS_Typo::~TS_Typo() { TS_Element::FreePtrVec(_elements); }

std::uint64_t TS_TypoHash::operator()(const TS_Typo* typo) const { return TS_UStringHash()(typo->Key()); }

TS_Typos::TS_Typos(const HV_String& path, bool encrypted) : _file(path, HV_File::HV_READ, encrypted), _encrypted(encrypted) {
    _entries.max_load_factor(1.0f);
}

TS_Typos::~TS_Typos() {
    for (TS_Typo* t : _entries) delete t;
}

void TS_Typos::Load() {
    TS_UString text;
    TS_UFileLoader::Load(_file, text, _encrypted);
    ParseEntries(text);
}

void TS_Typos::ParseEntries(const TS_UString& text) {
    std::cout << text.length() << std::endl;
    HV_Timer timer;
    timer.Start();
    TS_SupportLines::FirstLine(text);  // the header; an empty text throws here
    std::vector<TS_UString*> cells;
    // The same four strings are refilled row after row; only the first two are read, the wrong
    // word and its correction.
    for (int k = 0; k < 4; ++k) cells.push_back(new TS_UString());
    try {
        TS_SupportLines::ForEachLine(text, 1, [&](TS_UString& line, unsigned) {
            if (TS_SupportLines::Blank(line)) return;
            TS_SupportLines::SplitCells(line, cells, g_uc_csv_sep, g_uc_csv_cons);
            std::unique_ptr<TS_Typo> typo(new TS_Typo(*cells[0], *cells[1]));
            // The set refuses a key it already has, so the first row for a word wins and the
            // unique_ptr frees the later one.
            if (_entries.insert(typo.get()).second) typo.release();
        });
    } catch (...) {
        TS_SupportLines::DeleteCells(cells);
        throw;
    }
    TS_SupportLines::DeleteCells(cells);
    HV_LogLine() << "Parse Typos: " << timer.Elapsed() << " seconds" << std::endl;
}

const TS_Typo* TS_Typos::Find(const TS_UString& word) const {
    // Only the probe's key matters, so its correction stays empty. The constructor lowers the
    // word: "Teh" is looked up as "teh".
    TS_Typo probe(word, TS_UString());
    const auto it = _entries.find(&probe);
    return it == _entries.end() ? nullptr : *it;
}

// ---------------------------------------------------------------- repair

namespace {

// The first list holding the word, or null; null lists are reported.
const TS_Typo* FirstRepair(const std::vector<TS_Typos*>& lists, const TS_UString& word) {
    for (const TS_Typos* list : lists) {
        if (list == nullptr) {
            HV_LogLine() << "typos null" << std::endl;
            continue;
        }
        const TS_Typo* typo = list->Find(word);
        // An entry with an empty correction is passed over and the next list is asked, so callers
        // can use front() on the result without a check.
        if (typo != nullptr && !typo->Elements().empty()) return typo;
    }
    return nullptr;
}

void MarkWhiteSpace(TS_Element& element) {
    if (element.Space() || element.Text().IsWhiteSpace()) element.SetFlag(TS_Element::WhiteSpaceFlag);
}

}  // namespace

void TS_TextParser::FixTypos(std::vector<TS_Element*>& elements) {
    if (elements.empty()) throw TS_Exception(__LINE__, __FILE__, "No element to repair");
    TS_Element& last = *elements.back();
    if (last.Space()) return;
    // Only the first list that holds the word repairs it.
    const TS_Typo* typo = FirstRepair(TS_Settings::_typos, last.Text());
    if (typo == nullptr) return;
    const std::vector<TS_Element*>& correction = typo->Elements();
    last.TypoReplace(correction.front()->Text());
    last.SetFlag(TS_Element::TypoFixedFlag);
    // Element 0 has already replaced the last element, so copying starts at 1: a correction of
    // three elements leaves the vector two longer. Copies are needed because the entry keeps its
    // own elements for later words.
    for (std::size_t k = 1; k < correction.size(); ++k) {
        std::unique_ptr<TS_Element> copy(TS_ElementFactory::CreateElement(*correction[k]));
        copy->SetFlag(TS_Element::TypoInsertedFlag);
        MarkWhiteSpace(*copy);
        // Ownership is given up only after push_back succeeds; if the vector cannot grow, the
        // unique_ptr still frees the copy.
        elements.push_back(copy.get());
        copy.release();
    }
}

void TS_TextParser::ExpandContractions(std::vector<TS_Element*>& elements) {
    if (elements.empty()) throw TS_Exception(__LINE__, __FILE__, "No element to repair");
    TS_Element& last = *elements.back();
    if (last.Space()) return;
    TS_UString key(last.Text());
    key.toLower();
    const TS_Typo* typo = FirstRepair(TS_Settings::_contraction_expansions, key);
    if (typo == nullptr) return;
    const std::vector<TS_Element*>& expansion = typo->Elements();
    last.ContractionReplace(expansion.front()->Text());
    last.SetFlag(TS_Element::ContractionExpandedFlag);
    for (std::size_t k = 1; k < expansion.size(); ++k) {
        // The reference to the last element stays valid while the vector grows, because the vector
        // moves pointers and not elements. Each added piece thus starts from the contraction's
        // original text.
        std::unique_ptr<TS_Element> added(new TS_EntryElement(last.OriginalText()));
        added->ContractionReplace(expansion[k]->Text());
        added->SetFlag(TS_Element::ContractionInsertedFlag);
        MarkWhiteSpace(*added);
        elements.push_back(added.get());
        added.release();
    }
}

}  // namespace halvorn
