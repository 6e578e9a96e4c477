// libFuzzer target: any bytes as a regular-expression thesaurus, a
// regular-expression delete list (as read or lower-cased) or a
// concepts-of-interest list, the first byte choosing which. Each line is
// compiled into expressions, so this reaches the expression compiler too. A load may fail with the program's
// own exceptions, never crash, hang or read out of bounds.
#include <cstdint>

#include "fuzz_support.h"
#include "tessarin/run/tessarin.h"
#include "tessarin/thesauri/ts_concepts_of_interest.h"
#include "tessarin/thesauri/ts_rx_thesaurus.h"

using namespace halvorn;

using fuzz::Try;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Tessarin::InitializeAttributeProfiles();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    // The first byte picks one of the four loads and the rest is the list:
    // each load compiles every line, so running all four on every input
    // spent three quarters of the time on lines another load had just seen.
    const int load = data[0] % 4;
    const HV_String path(fuzz::WriteInput(data + 1, size - 1, ".tsv"));
    switch (load) {
        case 0:
            Try([&] {
                TS_RXThesaurus thesaurus(path, false, TS_Ontology(TS_Ontology::AGENT));
                thesaurus.Load();
            });
            break;
        case 1:
        case 2:
            Try([&] {
                TS_RXDeleteList list(path, false, TS_DeleteList::UNIVERSAL);
                list.Load(load == 2);
            });
            break;
        default:
            Try([&] {
                TS_ConceptsOfInterest list(TS_ConceptsOfInterest::ALL, path, false);
                list.Load();
            });
            break;
    }
    return 0;
}
