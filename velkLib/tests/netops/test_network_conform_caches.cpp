// Collecting the node ids to conform over a collection of measure caches;
// the expected id sets are worked out by hand.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "../shipped_catalogue.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/netops/network_conform.h"

namespace {

const CMeasureScript& shippedCatalogue() { return velk_test::shippedCatalogue(); }

const kvr::NodeSetID AGENTS(kvr::NodeSetType("agent"), "agent");

INetCache::Network agents(const std::vector<std::string>& ids)
{
    INetCache::Network network;
    auto nodes = network.addNodeSet(AGENTS, 0);
    for (const auto& id : ids) nodes->append(kvr::string_lowercase(id));
    return network;
}

using Ids = std::set<kvr::string_lowercase>;

Ids collected(const velk::NetworkConform& conform)
{
    return conform.conformNodes.begin()->second;
}

}  // namespace

TEST(ConformCaches, UnionAndIntersectionOverTheCaches)
{
    MutableNetCacheVec caches(shippedCatalogue());
    caches.end_insert(agents({"a", "b"}));
    caches.end_insert(agents({"B", "c"}));

    velk::NetworkConform unite;
    unite.setNodeSets({AGENTS});
    velk::computeConformNodes(unite, caches);
    EXPECT_EQ(collected(unite), (Ids{"a", "b", "c"}));  // b and B are one id

    velk::NetworkConform intersect;
    intersect.unionMode = false;
    intersect.setNodeSets({AGENTS});
    velk::computeConformNodes(intersect, caches);
    EXPECT_EQ(collected(intersect), (Ids{"b"}));

    // Conformed to the intersection, the first network keeps b only.
    intersect.compute(caches[0].net());
    EXPECT_EQ(caches[0].net().nodeSets.front().nodeIds, std::vector<kvr::string_lowercase>({"b"}));
}

TEST(ConformCaches, EmptyCollectionAndNoClearing)
{
    MutableNetCacheVec caches(shippedCatalogue());
    velk::NetworkConform conform;
    conform.setNodeSets({AGENTS});
    conform.conformNodes.begin()->second.insert("z");
    velk::computeConformNodes(conform, caches);
    EXPECT_EQ(collected(conform), (Ids{"z"}));

    // The sets are not emptied first: an id collected earlier stays.
    caches.end_insert(agents({"a"}));
    velk::computeConformNodes(conform, caches);
    EXPECT_EQ(collected(conform), (Ids{"a", "z"}));
}
