#pragma once
// Clustering of movement trails handed over by the Java host as sparse
// vectors over a state space of base^power states: trails with the same
// exact state list are clustered by the distances of their frequencies;
// then, unless the similarity ratio is 1, trails whose state list no other
// trail shares are grouped by overlapping state lists and clustered over the
// full state space. One object serves one native call.

#include <map>
#include <vector>

namespace jni {

class ClusterTrailsMarkov {
public:
    // Throws kvr_exception when the inputs leave the limits the clustering
    // relies on: a frequency list of another length than its location list,
    // a state outside [0, base^power), a base below 1, a negative power, a
    // state space above 2^31 - 1 states, a negative similarity ratio.
    static void checkInputs(const std::vector<std::vector<int> >& locations,
                            const std::vector<std::vector<float> >& frequencies, int base, int power,
                            double similarityRatio);
    // base^power exactly; -1 when it exceeds 2^31 - 1 (base >= 1, power >= 0).
    static long long stateSpaceSize(int base, int power);

    // One entry per trail: its cluster number, or -1. The inputs must pass
    // checkInputs.
    void compute(const std::vector<std::vector<int> >& locations, const std::vector<std::vector<float> >& frequencies,
                 int base, int power, double similarityRatio, std::vector<int>& result);

    void getsparsestruct(const std::vector<std::vector<int> >& locations,
                         const std::vector<std::vector<float> >& frequencies);
    void trimclusters();
    void getclusters();
    void approxclust();
    void agglclust(int points, const std::vector<std::vector<float> >& vectors, const std::vector<int>& trailIds);
    static double eucdist(const std::vector<float>& a, const std::vector<float>& b);
    void getnzvecid(int structure, std::vector<int>& states) const;
    static int getmaxcomm(const std::vector<int>& a, const std::vector<int>& b);

    int base = 0;
    double distanceScale = 0.33;
    std::vector<std::vector<float> > frequencyVectors;
    std::vector<int> structureOfTrail;
    int stateCount = 0;
    int trailCount = 0;
    int structureCount = 0;
    int clusterCount = 0;
    // Key: number of states; value: the state list with the structure id last.
    std::multimap<int, std::vector<int> > structuresBySize;
    // Key: structure id; value: its number of states, then its trails.
    std::map<int, std::vector<int> > structureMembers;
    std::vector<int> singleTrailFlags;
    std::vector<std::vector<int> > clusters;
    double similarityRatio = 1.0;
};

}  // namespace jni
