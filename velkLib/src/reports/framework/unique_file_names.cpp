/*
 * Hands out file names so that two different owners do not get the same one, by adding "-2", "-3"
 * and so on to a name that is taken. A group of files is claimed together and keeps its number, so
 * asking again gives the same names.
 */
#include "velk/reports/framework/unique_file_names.h"

namespace velk {
namespace reports {

int UniqueFileNames::claim(const std::string& group, const Candidates& candidates)
{
    const auto known = groups.find(group);
    if (known != groups.end()) return known->second;
    // Tries numbers until the whole set of names is free or already held by the same owners. The
    // candidates must change with k, or a taken name would keep the loop running.
    for (int k = 1;; ++k) {
        const std::vector<Candidate> files = candidates(k);
        bool free = true;
        for (const Candidate& file : files) {
            const auto taken = owners.find(file.name);
            if (taken != owners.end() && taken->second != file.owner) {
                free = false;
                break;
            }
        }
        if (!free) continue;
        // For a name this owner already holds, emplace changes nothing.
        for (const Candidate& file : files) owners.emplace(file.name, file.owner);
        groups.emplace(group, k);
        return k;
    }
}

std::string UniqueFileNames::claim(const std::string& owner, const std::string& name, std::size_t at)
{
    if (at > name.size()) at = name.size();
    // Owner and name together form the group. With at = 3, "map.png" stays as it is for the first
    // owner and becomes "map-2.png" for the next.
    const int k = claim(idOwner({owner, name}), [&](int n) {
        return std::vector<Candidate>{{owner, name.substr(0, at) + suffix(n) + name.substr(at)}};
    });
    return name.substr(0, at) + suffix(k) + name.substr(at);
}

std::string UniqueFileNames::suffix(int k)
{
    return k <= 1 ? std::string() : "-" + std::to_string(k);
}

std::string idOwner(std::initializer_list<std::string> parts)
{
    // Each part with its length before it: no two lists give one text.
    std::string owner;
    // {"ab", "c"} gives "2:ab1:c" and {"a", "bc"} gives "1:a2:bc", while plain joining would give
    // "abc" for both.
    for (const std::string& part : parts) owner += std::to_string(part.size()) + ":" + part;
    return owner;
}

}  // namespace reports
}  // namespace velk
