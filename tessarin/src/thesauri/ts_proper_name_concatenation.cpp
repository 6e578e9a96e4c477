/*
 * Keeps one static set of names, a trimmed line each, and answers whether a text is among them.
 * Load adds to whatever the set already holds, and Find and Initialized only read it. The set
 * stores pointers but hashes and compares the texts behind them; no lock is taken here, so loading
 * has to be over before other threads look names up.
 */
#include "tessarin/thesauri/ts_proper_name_concatenation.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "hv_utils/hv_timer.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_ufile_loader.h"

namespace halvorn {

TS_ProperNameConcatenation::Table TS_ProperNameConcatenation::_pncs;

TS_ProperNameConcatenation::Table::~Table() {
    for (TS_ProperNameConcatenation* p : *this) delete p;
    clear();
}

std::size_t TS_ProperNameConcatenationHash::operator()(const TS_ProperNameConcatenation* p) const {
    // Each UTF-16 unit is folded in turn, so order counts, and equal texts give equal hashes, as
    // the comparison requires.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const TS_UString& text = p->Text();
    for (int32_t i = 0; i < text.length(); ++i) {
        hash ^= static_cast<std::uint64_t>(text.charAt(i));
        hash *= 0x100000001b3ull;
    }
    return static_cast<std::size_t>(hash);
}

bool TS_ProperNameConcatenationCompare::operator()(const TS_ProperNameConcatenation* a,
                                                   const TS_ProperNameConcatenation* b) const {
    return a->Text() == b->Text();
}

void TS_ProperNameConcatenation::Load(const HV_String& path, bool encrypted) {
    HV_File file(path, HV_File::HV_READ, encrypted);
    TS_UString text;
    TS_UFileLoader::Load(file, text, encrypted);
    HV_Timer timer;
    timer.Start();
    std::cout << "Loading Proper Name Concatenation file size:" << text.length() << "\n";
    const unsigned length = static_cast<unsigned>(text.length());
    if (length == 0) throw TS_Exception(__LINE__, __FILE__, "Failed to find enline\n");
    unsigned start = 0;
    while (start < length) {
        TS_UString line;
        unsigned index = 0;
        text.NextLine(line, start, index);
        line.trim();
        std::unique_ptr<TS_ProperNameConcatenation> ending(new TS_ProperNameConcatenation(line));
        // The set takes the pointer only when the text is new. A duplicate stays with the
        // unique_ptr and is freed at the end of this round.
        if (_pncs.insert(ending.get()).second) ending.release();
        // Resumes just past the reported line end: an index of 2 gives a next start of 3.
        start = index + 1;
    }
    HV_LogLine() << "Parse Proper Name Concatenations: " << timer.Elapsed() << " seconds" << std::endl;
    file.Close();
}

bool TS_ProperNameConcatenation::Initialized() { return !_pncs.empty(); }

bool TS_ProperNameConcatenation::Find(const TS_UString& text) {
    // The set is keyed by pointer, so the lookup needs an object; this one lives only for the
    // call. The text is compared exactly as given, without trimming or case folding.
    TS_ProperNameConcatenation probe(text);
    return _pncs.count(&probe) != 0;
}

}  // namespace halvorn
