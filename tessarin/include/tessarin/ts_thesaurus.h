// Thesaurus kinds. Every entry a thesaurus makes carries its thesaurus's kind,
// which decides how a match is applied.
#ifndef TESSARIN_TS_THESAURUS_H
#define TESSARIN_TS_THESAURUS_H

#include <cstdint>

namespace halvorn {

enum TS_ThesaurusType : std::uint32_t {
    TS_UNIVERSAL_THESAURUS = 0,
    TS_RESERVED_THESAURUS = 1,
    TS_AGENT_GENERALIZATION_THESAURUS = 2,
    TS_DOMAIN_THESAURUS = 3,
    TS_MODULATOR_THESAURUS = 4,
    TS_CONNECTOR_THESAURUS = 5,
    TS_EMOTICON_THESAURUS = 6,
    TS_EMOJI_THESAURUS = 7,
    TS_TRANSLATION_THESAURUS = 8,
    TS_NEGATION_THESAURUS = 9,
    TS_STOP_WORDS_THESAURUS = 10,
    TS_AFFECT_THESAURUS = 11,
    TS_ABSOLUTIST_THESAURUS = 12,
    TS_ABUSIVE_THESAURUS = 13,
    TS_EXCLUSIVE_THESAURUS = 14
};

}  // namespace halvorn

#endif  // TESSARIN_TS_THESAURUS_H
