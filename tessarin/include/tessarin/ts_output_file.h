// The output files of one input file. Only the vocabulary of output kinds is
// here so far; the holders that write them build on it.
#ifndef TESSARIN_TS_OUTPUT_FILE_H
#define TESSARIN_TS_OUTPUT_FILE_H

#include <cstdint>

#include "tessarin/ts_base.h"

namespace halvorn {

class TS_OutputFile : public TS_Base {
public:
    enum TS_OutputType_e : std::uint32_t {
        SEMANTIC = 0,
        INDEXED_SEMANTIC = 1,
        META = 2,
        CONCEPTS_PER_LINE = 3,
        TESSARIN_FORMAT = 4,
        REDUCED_TESSARIN_FORMAT = 5,
        TRUTH_FORMAT = 6,
        INDEXED_SENTIMENT = 7,
        NO_OUTPUT = 8,
        EDGE_FILE = 9,
        NODE_FILE = 10,
        PRONOUN_USAGE = 11,
        ABSOLUTIST_USAGE = 12,
        ABUSIVE_USAGE = 13,
        EXCLUSIVE_USAGE = 14,
        USAGE_MEASURES = 15
    };

    ~TS_OutputFile() override = default;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_OUTPUT_FILE_H
