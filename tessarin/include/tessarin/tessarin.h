// The mapping driver of the text program. Only the registration of the
// attribute profiles is here so far.
#ifndef TESSARIN_TESSARIN_H
#define TESSARIN_TESSARIN_H

namespace halvorn {

class Tessarin {
public:
    // Registers the nineteen attribute profiles of the thesaurus attribute
    // columns, in their fixed order. The driver's constructor calls it once.
    static void InitializeAttributeProfiles();
};

}  // namespace halvorn

#endif  // TESSARIN_TESSARIN_H
