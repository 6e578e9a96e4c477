// libFuzzer target: any bytes as a delete list, a translation delete list, a
// pronoun file, a common-word file and a typo list. A load may fail with the
// program's own exceptions, never crash, hang or read out of bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/run/tessarin.h"
#include "tessarin/thesauri/ts_delete_list.h"
#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/language/ts_pro_nouns.h"
#include "tessarin/thesauri/ts_translation_delete_list.h"
#include "tessarin/language/ts_typos.h"

#include "fuzz_support.h"

using namespace halvorn;

using fuzz::Try;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Tessarin::InitializeAttributeProfiles();
        return true;
    }();
    (void)ready;
    const HV_String path(fuzz::WriteInput(data, size, ".tsv"));
    Try([&] {
        TS_DeleteList list(path, TS_DeleteList::UNIVERSAL, false);
        list.Load(true);
    });
    Try([&] {
        TS_TranslationDeleteList list(path, TS_DeleteList::UNIVERSAL, false, {HV_String("english")});
        list.Load(true);
        list.LoadLanguages({TS_Language::TL_SPANISH, TS_Language::TL_FRENCH});
    });
    Try([&] {
        TS_ProNouns pronouns(path, false, {HV_String("english")});
        pronouns.Load(false);
        pronouns.LoadLanguages({TS_Language::TL_SPANISH});
    });
    Try([&] {
        TS_LanguageCommonWords words(path, false);
        words.Load();
    });
    Try([&] {
        TS_Typos typos(path, false);
        typos.Load();
    });
    return 0;
}
