/*
 * Keeps the process-wide network output settings and the set of requested outputs, each a pair of
 * output type and concept type. The functions working on the set take one mutex, and
 * OutputNetworks hands out a copy, so the writing driver can go through the requests without
 * holding the lock.
 */
#include "tessarin/output/ts_net_parser.h"

#include <ostream>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

bool TS_NetParser::_binary_links = false;
TS_NetParser::TS_SearchType_e TS_NetParser::_search_type = TS_NetParser::WORD_SEARCH;
std::uint32_t TS_NetParser::_width = 2;
bool TS_NetParser::_ignore_deleted = true;
std::mutex TS_NetParser::_mutex;
TS_OutputNetworkSet TS_NetParser::_output_networks = [] {
    TS_OutputNetworkSet set;
    set.max_load_factor(1.0f);
    return set;
}();

std::uint64_t TS_OutputNetworkHash::operator()(const TS_OutputNetwork& network) const {
    // The values are small (at most 15 and 2), so the strings stay short.
    TS_UStringHash hash;
    // The value becomes a run of that many NUL characters, so 3 gives a string of three.
    const TS_UString type(icu::UnicodeString(static_cast<int32_t>(network._type), UChar32(0), static_cast<int32_t>(network._type)));
    const TS_UString concept(
        icu::UnicodeString(static_cast<int32_t>(network._concept_type), UChar32(0), static_cast<int32_t>(network._concept_type)));
    // XOR cancels equal hashes: a pair whose two values are equal, such as 2 and 2, yields just
    // the constant. Such pairs collide, and the set's equality test has to tell them apart.
    return hash(type) ^ hash(concept) ^ 0xcbf29ce484222325ull;
}

void TS_NetParser::AddNetworkType(const TS_OutputFile::TS_OutputType_e& type) {
    std::lock_guard<std::mutex> guard(_mutex);
    _output_networks.insert(TS_OutputNetwork(type, TS_OutputConceptTypes::All));
}

void TS_NetParser::AddNetworkType(const TS_OutputFile::TS_OutputType_e& type,
                                  const TS_OutputConceptTypes::TS_ConceptType_e& conceptType) {
    std::lock_guard<std::mutex> guard(_mutex);
    HV_LogLine() << "***Adding new Network Type with concept type:" << static_cast<unsigned>(conceptType)
                        << std::endl;
    if (!_output_networks.insert(TS_OutputNetwork(type, conceptType)).second)
        HV_LogLine() << "%%% Output Type already existed! %%%" << std::endl;
}

bool TS_NetParser::HasNetworkType(const TS_OutputFile::TS_OutputType_e& type) {
    std::lock_guard<std::mutex> guard(_mutex);
    // Matches on the type alone; a hash lookup would need the concept type too.
    for (const TS_OutputNetwork& n : _output_networks)
        if (n._type == type) return true;
    return false;
}

void TS_NetParser::ClearNetworkTypes() {
    std::lock_guard<std::mutex> guard(_mutex);
    _output_networks.clear();
}

std::vector<TS_OutputNetwork> TS_NetParser::OutputNetworks() {
    std::lock_guard<std::mutex> guard(_mutex);
    // The order is the hash set's own, not the order in which requests were added.
    return std::vector<TS_OutputNetwork>(_output_networks.begin(), _output_networks.end());
}

}  // namespace halvorn
