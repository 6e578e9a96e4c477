#include "kelvra/model/node_lookup.h"

#include <cstddef>
#include <iostream>
#include <set>
#include <unordered_map>
#include <utility>

#include "kelvra/io/token_stream.h"
#include "kelvra/string_utils.h"

namespace velk {

namespace {

// Node ids keyed in place (no copies); hashing and equality ignore ASCII
// case, as string_lowercase does.
struct IdHash {
    std::size_t operator()(const kvr::string_lowercase* id) const noexcept { return id->hash(); }
};

struct IdEqual {
    bool operator()(const kvr::string_lowercase* x, const kvr::string_lowercase* y) const { return *x == *y; }
};

}  // namespace

void nodeSetIntersection(const CNodeSet& a, const CNodeSet& b, CNodeSet& common, std::vector<int>& posA,
                         std::vector<int>& posB)
{
    // Positions of b by id: `first` holds an id's first position, `next`
    // chains its further positions in ascending order.
    const std::size_t nb = b.nodeIds.size();
    std::unordered_map<const kvr::string_lowercase*, int, IdHash, IdEqual> first;
    first.reserve(nb);
    std::vector<int> next(nb, -1);
    for (std::size_t j = nb; j-- > 0;) {
        auto [it, inserted] = first.emplace(&b.nodeIds[j], static_cast<int>(j));
        if (!inserted) {
            next[j] = it->second;
            it->second = static_cast<int>(j);
        }
    }

    std::vector<int> outA;
    std::vector<int> outB;
    for (std::size_t i = 0; i < a.nodeIds.size(); ++i) {
        const auto it = first.find(&a.nodeIds[i]);
        if (it == first.end())
            continue;
        for (int j = it->second; j >= 0; j = next[static_cast<std::size_t>(j)]) {
            outA.push_back(static_cast<int>(i));
            outB.push_back(j);
        }
    }

    // The ids are copied before `common` is cleared: it may be `a` or `b`.
    std::vector<kvr::string_lowercase> ids;
    ids.reserve(outA.size());
    for (int i : outA)
        ids.push_back(a.nodeIds[static_cast<std::size_t>(i)]);
    common.clear();
    for (const auto& id : ids)
        common.append(id);
    posA = std::move(outA);
    posB = std::move(outB);
}

bool areMultipleGraphs(const CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >& network,
                       const kvr::GraphID& id)
{
    const bool squarePattern = kvr::util::compareNoCase(id.type.source.id, kvr::MMSQUARE.source.id) == 0 &&
                               kvr::util::compareNoCase(id.type.target.id, kvr::MMSQUARE.target.id) == 0;
    int count = 0;
    for (const auto& graph : network.graphs) {
        if ((squarePattern && graph.unimodal()) || graph.id.isA(id)) {
            if (++count > 1)
                return true;
        }
    }
    return false;
}

namespace utils {

void findNodes(const std::string& filename, const CNodeSet& nodeSet, std::vector<int>& positions)
{
    std::vector<std::string> words;
    {
        kvr::graphparse::TokenFileStream tokens(filename);
        while (const char* word = tokens.first())
            words.push_back(toLower(word));
    }
    if (words.empty()) {
        positions.clear();
        return;
    }
    // First position of each id, ignoring case: what nodeIndex finds,
    // without a scan per word.
    const kvr::NodeIndexMap index(nodeSet);
    std::set<int> found;
    for (const std::string& word : words) {
        const auto it = index.find(word);
        const int p = it == index.end() ? -1 : it->second;
        if (p < 0) {
            std::cout << "Could not find " << word << " in the nodeset." << std::endl;
        } else {
            std::cout << "Found: " << word << " in the nodeset at position " << p << std::endl;
            found.insert(p);
        }
    }
    positions.assign(found.begin(), found.end());
}

}  // namespace utils
}  // namespace velk
