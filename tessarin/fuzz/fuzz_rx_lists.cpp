// libFuzzer target: any bytes as a regular-expression thesaurus, a
// regular-expression delete list (as read and lower-cased) and a
// concepts-of-interest list. Each line is compiled into expressions, so this
// reaches the expression compiler too. A load may fail with the program's
// own exceptions, never crash, hang or read out of bounds.
#include <cstdint>

#include "fuzz_support.h"
#include "tessarin/tessarin.h"
#include "tessarin/ts_concepts_of_interest.h"
#include "tessarin/ts_rx_thesaurus.h"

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
        TS_RXThesaurus thesaurus(path, false, TS_Ontology(TS_Ontology::AGENT));
        thesaurus.Load();
    });
    for (bool lower : {false, true}) {
        Try([&] {
            TS_RXDeleteList list(path, false, TS_DeleteList::UNIVERSAL);
            list.Load(lower);
        });
    }
    Try([&] {
        TS_ConceptsOfInterest list(TS_ConceptsOfInterest::ALL, path, false);
        list.Load();
    });
    return 0;
}
