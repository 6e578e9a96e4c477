// Trail clustering and its export to the Java host.

#include "velkJni/jni_cluster_trails.h"

#include <jni.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <string>

#include "kelvra/kvr_exception.h"
#include "ulv_brenn_pellan_dll_Algorithms.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jnicommon.h"

namespace jni {

namespace {

// Serves twice in agglclust: as the factor on the distance spread and as the upper limit of the
// resulting threshold.
constexpr double kDistanceScale = 0.33;
// Compared with squared distances, as eucdist takes no root.
constexpr float kStartingMinimum = 3.0f;
constexpr std::size_t kMinApproximateStates = 4;
constexpr long long kMaxStates = 2147483647LL;

}  // namespace

// Computes base^power, or -1 once it passes the int range: 10^3 gives 1000, 2^30 fits, 2^31 gives
// -1, and power 0 gives 1. Testing after each multiplication keeps the product of two int-sized
// factors well inside long long.
long long ClusterTrailsMarkov::stateSpaceSize(int base, int power)
{
    long long size = 1;
    for (int i = 0; i < power; ++i) {
        size *= base;
        if (size > kMaxStates) return -1;
        if (base == 1) break;  // 1^power stays 1
    }
    return size;
}

// Establishes what compute relies on without testing again: as many frequency lists as location
// lists, equal lengths within each trail, and states inside the state space. Base and power are
// tested first because stateSpaceSize needs a usable base.
void ClusterTrailsMarkov::checkInputs(const std::vector<std::vector<int> >& locations,
                                      const std::vector<std::vector<float> >& frequencies, int base, int power,
                                      double similarityRatio)
{
    if (base < 1) throw kvr_exception("clusterTrails: base " + std::to_string(base) + " is below 1");
    if (power < 0) throw kvr_exception("clusterTrails: power " + std::to_string(power) + " is negative");
    const long long states = stateSpaceSize(base, power);
    if (states < 0)
        throw kvr_exception("clusterTrails: " + std::to_string(base) + "^" + std::to_string(power) +
                            " states exceed 2147483647");
    if (similarityRatio < 0) throw kvr_exception("clusterTrails: the similarity ratio is negative");
    if (locations.size() != frequencies.size())
        throw kvr_exception("clusterTrails: " + std::to_string(locations.size()) + " location lists but " +
                            std::to_string(frequencies.size()) + " frequency lists");
    for (std::size_t t = 0; t < locations.size(); ++t) {
        if (locations[t].size() != frequencies[t].size())
            throw kvr_exception("clusterTrails: trail " + std::to_string(t) + " has " +
                                std::to_string(locations[t].size()) + " states but " +
                                std::to_string(frequencies[t].size()) + " frequencies");
        // The upper bound matters in approxclust, which uses a state as an index into a vector of
        // stateCount floats.
        for (int state : locations[t])
            if (state < 0 || state >= states)
                throw kvr_exception("clusterTrails: trail " + std::to_string(t) + " has the state " +
                                    std::to_string(state) + " outside [0, " + std::to_string(states) + ")");
    }
}

// Groups trails by identical state lists, clusters each group by frequencies, then optionally
// compares the leftover single trails by similarity. The stages share member fields and must run
// in this order. On return, result[i] is the cluster index of trail i, or -1 if it joined none.
void ClusterTrailsMarkov::compute(const std::vector<std::vector<int> >& locations,
                                  const std::vector<std::vector<float> >& frequencies, int base_, int power,
                                  double similarityRatio_, std::vector<int>& result)
{
    trailCount = static_cast<int>(locations.size());
    base = base_;
    similarityRatio = similarityRatio_;
    const long long states = stateSpaceSize(base_, power);
    if (states < 0) throw kvr_exception("clusterTrails: the state space exceeds 2147483647 states");
    stateCount = static_cast<int>(states);
    result.assign(trailCount, -1);
    structureCount = 0;
    structureOfTrail.assign(trailCount, -1);
    distanceScale = kDistanceScale;
    frequencyVectors.clear();
    structuresBySize.clear();
    structureMembers.clear();
    singleTrailFlags.clear();

    getsparsestruct(locations, frequencies);
    trimclusters();
    getclusters();
    // With a ratio of exactly 1.0 only identical state lists can share a cluster, so a trail with
    // a unique list keeps -1.
    if (similarityRatio != 1.0) approxclust();

    // No trail is written twice: getclusters takes structures with several trails and approxclust
    // those with one. Exact clusters get the lower numbers because they are appended first.
    for (std::size_t c = 0; c < clusters.size(); ++c)
        for (int trail : clusters[c]) result[trail] = static_cast<int>(c);
}

// Gives every distinct state list a structure id, counting from 0. Order matters: the trails
// {3,5}, {3,5}, {5,3} get the ids 0, 0, 1. Lists are bucketed by length, so a new trail is
// compared only with lists as long as itself.
void ClusterTrailsMarkov::getsparsestruct(const std::vector<std::vector<int> >& locations,
                                          const std::vector<std::vector<float> >& frequencies)
{
    for (int i = 0; i < static_cast<int>(locations.size()); ++i) {
        frequencyVectors.push_back(frequencies[i]);
        const std::vector<int>& states = locations[i];
        const int length = static_cast<int>(states.size());
        bool found = false;
        auto range = structuresBySize.equal_range(length);
        for (auto entry = range.first; entry != range.second; ++entry) {
            const std::vector<int>& stored = entry->second;
            // The stored list is one longer, since its id sits at the end. Bounding the comparison
            // by the trail's own states leaves that id out.
            if (std::equal(states.begin(), states.end(), stored.begin())) {
                const int id = stored.back();
                structureMembers[id].push_back(i);
                structureOfTrail[i] = id;
                found = true;
                break;
            }
        }
        if (found) continue;
        const int id = structureCount;
        std::vector<int> stored(states);
        stored.push_back(id);
        structuresBySize.emplace(length, std::move(stored));
        // The first element is the list length and the trail indices follow, so in the example
        // above structure 0 ends as {2, 0, 1}. Readers of this map have to skip that first
        // element.
        structureMembers[id] = {length, i};
        structureOfTrail[i] = id;
        ++structureCount;
    }
}

void ClusterTrailsMarkov::trimclusters()
{
    // Two elements mean the length plus one trail, so the flag 1 marks a structure that a single
    // trail has.
    singleTrailFlags.assign(structureCount, 0);
    for (const auto& entry : structureMembers) singleTrailFlags[entry.first] = entry.second.size() <= 2 ? 1 : 0;
}

// Empties the cluster list before filling it, so it has to run before approxclust, which appends.
// Within a structure the states are identical, so the bare frequency vectors can be compared
// position by position.
void ClusterTrailsMarkov::getclusters()
{
    clusters.clear();
    clusterCount = 0;
    for (const auto& entry : structureMembers) {
        if (singleTrailFlags[entry.first] != 0) continue;
        const std::vector<int> trails(entry.second.begin() + 1, entry.second.end());
        std::vector<std::vector<float> > vectors;
        vectors.reserve(trails.size());
        for (int trail : trails) vectors.push_back(frequencyVectors[trail]);
        agglclust(static_cast<int>(trails.size()), vectors, trails);
    }
}

// Returns the squared distance: {1,2} and {1,4} give 4, not 2. The loop follows a's length, so b
// must be at least as long.
double ClusterTrailsMarkov::eucdist(const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const float difference = a[k] - b[k];
        const float square = difference * difference;
        sum += square;
    }
    return sum;
}

// Seeds one cluster with the closest pair, derives a radius, then places the other points in index
// order in a single pass. Each joins the nearest cluster within the radius or starts its own, so
// every point lands in exactly one cluster. Fewer than two points add nothing.
void ClusterTrailsMarkov::agglclust(int n, const std::vector<std::vector<float> >& v, const std::vector<int>& trailIds)
{
    if (n < 2) return;
    const std::size_t size = static_cast<std::size_t>(n);
    // Holds the full symmetric matrix, so memory grows with the square of n. The size is computed
    // in size_t to keep the product out of int.
    std::vector<float> table(size * size, 0.0f);
    auto d = [&](int i, int j) -> float& { return table[static_cast<std::size_t>(i) * size + j]; };
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) d(i, j) = d(j, i) = static_cast<float>(eucdist(v[i], v[j]));

    int first = -1, second = -1;
    float m = kStartingMinimum;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (d(i, j) < m) {
                m = d(i, j);
                first = i;
                second = j;
            }
    if (first < 0) {
        // No pair lies below the starting minimum: take the closest pair
        // there is (the first on a tie), so every point still gets a cluster.
        first = 0;
        second = 1;
        m = d(0, 1);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (d(i, j) < m) {
                    m = d(i, j);
                    first = i;
                    second = j;
                }
    }
    // The spread is measured from the seed's first point only, not over all pairs.
    float spread = 0.0f;
    for (int j = 0; j < n; ++j) spread = std::max(spread, d(first, j));
    double threshold = kDistanceScale;
    // With m = 0.1 and a spread of 0.7 the threshold is 0.6 * 0.33 = 0.198. Once the spread
    // exceeds m by 1 or more, the limit of 0.33 applies. Up to three points use 0.33 directly.
    if (n > 3) threshold = std::min((static_cast<double>(spread) - m) * distanceScale, kDistanceScale);
    // Never smaller than the seed pair's own distance: m = 2 gives a radius of 2 whatever the
    // threshold.
    const double radius = std::max(static_cast<double>(m), threshold);

    std::vector<std::vector<int> > made{{first, second}};
    for (int p = 0; p < n; ++p) {
        if (p == first || p == second) continue;
        int chosen = -1;
        // The comparison below is strict, so a point exactly at the radius starts a new cluster,
        // and on a tie the earlier cluster wins.
        double nearest = radius;
        for (std::size_t c = 0; c < made.size(); ++c) {
            // A cluster is represented by its first point alone; points that join later do not
            // move it.
            const double distance = d(made[c].front(), p);
            if (distance < nearest) {
                nearest = distance;
                chosen = static_cast<int>(c);
            }
        }
        if (chosen < 0)
            made.push_back({p});
        else
            made[chosen].push_back(p);
    }
    for (const std::vector<int>& cluster : made) {
        std::vector<int> trails;
        trails.reserve(cluster.size());
        for (int point : cluster) trails.push_back(trailIds[point]);
        clusters.push_back(std::move(trails));
    }
    clusterCount += static_cast<int>(made.size());
}

// Recovers a structure's state list without the id stored behind it. The length at the front of
// its member list narrows the search to one bucket; an unknown structure leaves the output empty.
void ClusterTrailsMarkov::getnzvecid(int structure, std::vector<int>& states) const
{
    states.clear();
    auto members = structureMembers.find(structure);
    if (members == structureMembers.end()) return;
    auto range = structuresBySize.equal_range(members->second.front());
    for (auto entry = range.first; entry != range.second; ++entry)
        if (entry->second.back() == structure) {
            states.assign(entry->second.begin(), entry->second.end() - 1);
            return;
        }
}

// Counts the elements of a that occur in b. Repeats in a count each time, so {1,1,2} against {1}
// gives 2 and swapping the arguments can change the answer.
int ClusterTrailsMarkov::getmaxcomm(const std::vector<int>& a, const std::vector<int>& b)
{
    const std::set<int> inB(b.begin(), b.end());
    int common = 0;
    for (int value : a)
        if (inB.count(value) != 0) ++common;
    return common;
}

// Groups the single-trail structures by length and shared states, then clusters each group by
// frequencies. Assignment is greedy in id order, and a group's first structure represents it
// throughout.
void ClusterTrailsMarkov::approxclust()
{
    std::vector<std::vector<int> > groups;
    std::vector<int> states, representative;
    for (int s = 0; s < structureCount; ++s) {
        if (singleTrailFlags[s] != 1) continue;
        getnzvecid(s, states);
        // Lists with fewer than four states are left out here, so their trails keep -1.
        if (states.size() < kMinApproximateStates) continue;
        const double ns = static_cast<double>(states.size());
        int winner = -1, best = -1;
        double winnerLength = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            getnzvecid(groups[g].front(), representative);
            const double nr = static_cast<double>(representative.size());
            // Non-negative when the shorter list has at least similarityRatio times the longer
            // one's length. At 0.5, lengths 4 and 8 pass with 0 while 4 and 9 fail with -0.5.
            const double test = nr > ns ? ns - similarityRatio * nr : nr - similarityRatio * ns;
            if (test < 0) continue;
            const int overlap = getmaxcomm(representative, states);
            if (overlap > best) {
                best = overlap;
                winner = static_cast<int>(g);
                winnerLength = nr;
            }
        }
        // The best overlap must also cover that share of the shorter list: at 0.5, lengths 4 and 6
        // need two common states. Otherwise the structure opens a new group.
        if (winner >= 0 && best >= std::min(ns, winnerLength) * similarityRatio)
            groups[winner].push_back(s);
        else
            groups.push_back({s});
    }
    for (const std::vector<int>& group : groups) {
        if (group.size() < 2) continue;
        std::vector<std::vector<float> > vectors;
        std::vector<int> trails;
        for (int s : group) {
            const int trail = structureMembers.at(s).at(1);
            getnzvecid(s, states);
            // Different structures have different states at the same position, so frequencies are
            // spread over the whole state space before comparing. With four states, {1,3} holding
            // {2,5} becomes {0,2,0,5}. Each trail costs stateCount floats.
            std::vector<float> dense(static_cast<std::size_t>(stateCount), 0.0f);
            for (std::size_t k = 0; k < states.size(); ++k) dense[states[k]] = frequencyVectors[trail][k];
            vectors.push_back(std::move(dense));
            trails.push_back(trail);
        }
        agglclust(static_cast<int>(trails.size()), vectors, trails);
    }
}

}  // namespace jni

extern "C" JNIEXPORT jintArray JNICALL Java_ulv_brenn_pellan_dll_Algorithms_clusterTrails(
    JNIEnv* env, jclass, jobjectArray in_locations, jobjectArray in_frequencies, jint base, jint power,
    jfloat similarityRatio)
{
    return jni::guardExport(
        env,
        [&]() -> jintArray {
            jni::checkNotNull(in_locations, "in_locations", "");
            jni::checkNotNull(in_frequencies, "in_frequencies", "");
            const jsize trails = env->GetArrayLength(in_locations);
            const jsize frequencyLists = env->GetArrayLength(in_frequencies);
            // Compared before the copy loop, which uses one index for both arrays.
            if (trails != frequencyLists)
                throw kvr_exception("clusterTrails: " + std::to_string(trails) + " location lists but " +
                                    std::to_string(frequencyLists) + " frequency lists");
            std::vector<std::vector<int> > locations(static_cast<std::size_t>(trails));
            std::vector<std::vector<float> > frequencies(static_cast<std::size_t>(trails));
            jni::localFrameChunk(env, trails, 64, 2, [&](int i) {
                auto states = static_cast<jintArray>(env->GetObjectArrayElement(in_locations, i));
                jni::throwIfJavaException(env, "Object[]", "get");
                jni::getIntArray(env, states, locations[i], true);
                auto values = static_cast<jfloatArray>(env->GetObjectArrayElement(in_frequencies, i));
                jni::throwIfJavaException(env, "Object[]", "get");
                jni::getFloatArray(env, values, frequencies[i], true);
                // Both references are dropped on each pass, so they do not pile up within a chunk.
                env->DeleteLocalRef(states);
                env->DeleteLocalRef(values);
            });
            // Widening a float is exact, so a host value of 1.0f still equals the 1.0 that compute
            // tests for.
            const double ratio = static_cast<double>(similarityRatio);
            jni::ClusterTrailsMarkov::checkInputs(locations, frequencies, base, power, ratio);
            std::vector<int> result;
            jni::ClusterTrailsMarkov clustering;
            clustering.compute(locations, frequencies, base, power, ratio, result);
            return jni::createIntArray(env, result);
        },
        [](const kvr_exception& failure) -> jintArray {
            jni::printFailure(failure);
            std::cout << std::endl;
            return nullptr;
        });
}
