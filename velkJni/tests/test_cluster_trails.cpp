// Trail clustering through its export: the clustering's edge cases worked by
// hand, and every input outside the limits answered with null and a line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jvm_support.h"
#include "velkJni/jni_cluster_trails.h"
#include "velkJni/jnicommon.h"

extern "C" {
// The exported function is declared by hand and called like a normal function. With C linkage no
// parameter types enter the symbol name, so a declaration that drifted from the definition could
// still link; keep the two in step.
jintArray JNICALL Java_ulv_brenn_pellan_dll_Algorithms_clusterTrails(JNIEnv*, jclass, jobjectArray, jobjectArray,
                                                                     jint, jint, jfloat);
}

namespace {

using Locations = std::vector<std::vector<int> >;
using Frequencies = std::vector<std::vector<float> >;

class JniClusterTrails : public jvm_test::JvmTest {
protected:
    // Builds a Java int[][]. The row numbered nullRow is skipped and keeps the null it was created
    // with; the default of -1 matches no index, so all rows are filled.
    jobjectArray intRows(const Locations& rows, int nullRow = -1)
    {
        // "[I" is the JNI name of the class int[], the element type of the outer array.
        jclass type = jvm_test::findClass(env, "[I");
        jobjectArray array = env->NewObjectArray(static_cast<jsize>(rows.size()), type, nullptr);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (static_cast<int>(i) == nullRow) continue;
            jintArray row = jni::createIntArray(env, rows[i]);
            env->SetObjectArrayElement(array, static_cast<jsize>(i), row);
            // The outer array now keeps the row alive, so the local reference can go. Without
            // this, long inputs would pile up one reference per row.
            env->DeleteLocalRef(row);
        }
        return array;
    }

    // The float counterpart of intRows, with the same rule for nullRow.
    jobjectArray floatRows(const Frequencies& rows, int nullRow = -1)
    {
        jclass type = jvm_test::findClass(env, "[F");
        jobjectArray array = env->NewObjectArray(static_cast<jsize>(rows.size()), type, nullptr);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (static_cast<int>(i) == nullRow) continue;
            jfloatArray row = jni::createFloatArray(env, rows[i]);
            env->SetObjectArrayElement(array, static_cast<jsize>(i), row);
            env->DeleteLocalRef(row);
        }
        return array;
    }

    // The answer and whatever the export printed; `null` tells whether it answered null.
    std::vector<int> call(jobjectArray locations, jobjectArray frequencies, int base, int power, float ratio,
                          bool& null, std::string& printed)
    {
        // The export reports refused input on standard output, so the output is captured around
        // the call and nothing else.
        testing::internal::CaptureStdout();
        jintArray answer =
            Java_ulv_brenn_pellan_dll_Algorithms_clusterTrails(env, nullptr, locations, frequencies, base, power, ratio);
        printed = testing::internal::GetCapturedStdout();
        // Refused input is answered with null and a printed line, so no Java exception may be
        // pending in either outcome.
        EXPECT_FALSE(env->ExceptionCheck());
        // Kept apart from the values, because an empty answer and a null one both give an empty
        // vector.
        null = answer == nullptr;
        std::vector<int> values;
        if (answer != nullptr) jni::getIntArray(env, answer, values, true);
        return values;
    }
};

struct ClusterCase {
    const char* name;
    Locations locations;
    Frequencies frequencies;
    int base;
    int power;
    float ratio;
    // One entry per trail in input order: the number of its cluster, or -1 for a trail that
    // belongs to none.
    std::vector<int> expected;
};

}  // namespace

TEST_F(JniClusterTrails, EdgeCases)
{
    const std::vector<float> quarters{0.25f, 0.25f, 0.25f, 0.25f};
    const std::vector<float> tenths(10, 0.1f);
    // Trails with the same states in the same order form a structure and are grouped first. The
    // looser grouping takes what is left, if the ratio allows it: between lists of 4 and 10
    // states, ratio 0.5 gives 4 - 5 = -1 and ratio 0.3 gives 4 - 3 = 1, so the second alone lets
    // them be compared. The overlap then needed is the ratio times 4, that is 1.2 at 0.3 and 2 at
    // 0.5.
    const std::vector<ClusterCase> cases = {
        {"no trails", {}, {}, 10, 1, 1.0f, {}},
        {"distinct lists, ratio 1", {{0, 1}, {1, 2}, {2, 3}}, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}}, 10, 1, 1.0f,
         {-1, -1, -1}},
        // Two structures of two trails each: one cluster per structure.
        {"one list in two orders", {{0, 1, 2}, {2, 1, 0}, {0, 1, 2}, {2, 1, 0}},
         {{.2f, .3f, .5f}, {.2f, .3f, .5f}, {.2f, .3f, .5f}, {.2f, .3f, .5f}}, 10, 1, 1.0f, {0, 1, 0, 1}},
        {"two far trails of one structure", {{0, 1}, {0, 1}}, {{0.f, 0.f}, {1.f, 1.f}}, 10, 1, 1.0f, {0, 0}},
        // Spread 0 makes the radius 0: the pair, then one cluster per trail.
        {"four identical trails", {{0, 1}, {0, 1}, {0, 1}, {0, 1}}, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}},
         10, 1, 1.0f, {0, 0, 1, 2}},
        // With three the threshold stays 0.33 and the third joins the pair.
        {"three identical trails", {{0, 1}, {0, 1}, {0, 1}}, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}}, 10, 1, 1.0f,
         {0, 0, 0}},
        // 4 - 0.5 x 10 < 0: never compared, though every state of one is in the other.
        {"ratio 0.5 keeps 4 and 10 states apart", {{0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {quarters, tenths},
         10, 1, 0.5f, {-1, -1}},
        // 4 - 0.3 x 10 >= 0 and an overlap of 4 >= 1.2: one group, one cluster.
        {"ratio 0.3 groups them", {{0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {quarters, tenths}, 10, 1, 0.3f,
         {0, 0}},
        {"lists shorter than 4 are never approximated", {{0, 1, 2}, {0, 1, 3}}, {{.2f, .3f, .5f}, {.2f, .3f, .5f}},
         10, 1, 0.1f, {-1, -1}},
        // Structure {0, 1}: pair (1, 2), then 3 and 4 alone (clusters 0, 1, 2);
        // the single-trail lists {5, 6, 7, 8} and {5, 6, 7, 9} overlap in 3 >= 2: cluster 3.
        {"cluster numbers count singletons, exact structures first",
         {{5, 6, 7, 8}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {5, 6, 7, 9}},
         {quarters, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, quarters},
         10,
         1,
         0.5f,
         {3, 0, 0, 1, 2, 3}},
    };
    for (const ClusterCase& c : cases) {
        // The input arrays and the answer are local references, released at the end of each case.
        jni::LocalFrame frame(env, 16);
        // Starts with the value the test does not want, so the check below passes only if the call
        // has set it.
        bool null = true;
        std::string printed;
        const std::vector<int> got =
            call(intRows(c.locations), floatRows(c.frequencies), c.base, c.power, c.ratio, null, printed);
        EXPECT_FALSE(null) << c.name << ": " << printed;
        EXPECT_EQ(got, c.expected) << c.name;
        // An accepted input prints nothing, not even when no trail finds a cluster.
        EXPECT_EQ(printed, "") << c.name;
    }
}

TEST_F(JniClusterTrails, FrequenciesBeyondTheStartingMinimumStillGiveOnePair)
{
    // Calls the clustering directly rather than through the export, so no Java arrays are
    // involved.
    jni::ClusterTrailsMarkov clustering;
    std::vector<int> result;
    // Squared distances 8, 32 and 8: no pair lies below 3.0.
    clustering.compute({{0, 1}, {0, 1}, {0, 1}}, {{0.f, 0.f}, {2.f, 2.f}, {4.f, 4.f}}, 10, 1, 1.0, result);
    // The distances are 2² + 2² = 8 between neighbours and 4² + 4² = 32 between the outer trails.
    // Although the search for the closest pair starts from a minimum of 3.0, the first two trails
    // still become cluster 0, and the third gets a cluster of its own.
    EXPECT_EQ(result, (std::vector<int>{0, 0, 1}));
}

// The last three members have defaults, so most cases leave them out. They are filled by position:
// a case that sets nullRow must also spell out the two flags before it.
struct LimitCase {
    const char* name;
    Locations locations;
    Frequencies frequencies;
    int base;
    int power;
    float ratio;
    const char* message;
    bool nullLocations = false;
    bool nullFrequencies = false;
    int nullRow = -1;
};

TEST_F(JniClusterTrails, InputsOutsideTheLimitsAnswerNull)
{
    // The state space has base^power states and may hold at most 2147483647. 2^31 is too large by
    // one, and 46341^2 = 2147488281 is the first square beyond the limit, as 46340^2 = 2147395600
    // still fits. Valid states run from 0 to one below the size, so 10 is refused in a space of
    // 10.
    const std::vector<LimitCase> cases = {
        {"frequency list of another length", {{0, 1}}, {{.5f}}, 10, 1, 1.0f, "trail 0 has 2 states but 1 frequencies"},
        {"state at the size of the space", {{0, 10}}, {{.5f, .5f}}, 10, 1, 0.5f,
         "trail 0 has the state 10 outside [0, 10)"},
        {"negative state", {{0, 1}, {-1, 2}}, {{.5f, .5f}, {.5f, .5f}}, 10, 1, 0.5f,
         "trail 1 has the state -1 outside [0, 10)"},
        {"base below 1", {{0}}, {{1.f}}, 0, 1, 1.0f, "clusterTrails: base 0 is below 1"},
        {"negative power", {{0}}, {{1.f}}, 2, -1, 1.0f, "clusterTrails: power -1 is negative"},
        {"2^31 states", {{0}}, {{1.f}}, 2, 31, 1.0f, "clusterTrails: 2^31 states exceed 2147483647"},
        // 3^20 = 3486784401 would wrap or truncate in 32 bits.
        {"3^20 states", {{0}}, {{1.f}}, 3, 20, 1.0f, "clusterTrails: 3^20 states exceed 2147483647"},
        {"46341^2 states", {{0}}, {{1.f}}, 46341, 2, 1.0f, "clusterTrails: 46341^2 states exceed 2147483647"},
        {"negative ratio", {{0}}, {{1.f}}, 10, 1, -0.5f, "clusterTrails: the similarity ratio is negative"},
        {"arrays of different lengths", {{0}, {1}}, {{1.f}}, 10, 1, 1.0f,
         "clusterTrails: 2 location lists but 1 frequency lists"},
        {"null locations", {}, {}, 10, 1, 1.0f, "Null in_locations Java object passed to function.", true},
        {"null frequencies", {}, {}, 10, 1, 1.0f, "Null in_frequencies Java object passed to function.", false, true},
        {"null location row", {{0}, {1}}, {{1.f}, {1.f}}, 10, 1, 1.0f,
         "Null objArray Java object passed to function getIntArray", false, false, 1},
    };
    for (const LimitCase& c : cases) {
        jni::LocalFrame frame(env, 16);
        bool null = false;
        std::string printed;
        // A null array replaces the whole argument, while nullRow leaves a hole in the locations
        // alone; the frequencies are always built with all their rows.
        call(c.nullLocations ? nullptr : intRows(c.locations, c.nullRow),
             c.nullFrequencies ? nullptr : floatRows(c.frequencies), c.base, c.power, c.ratio, null, printed);
        EXPECT_TRUE(null) << c.name;
        // Searches for the message within the output, so a prefix or line end around it does not
        // matter.
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.name << ": " << printed;
    }
}

TEST_F(JniClusterTrails, TheLargestStateSpaceIsAccepted)
{
    jni::LocalFrame frame(env, 16);
    bool null = true;
    std::string printed;
    // 2^31 - 1 states with ratio 1: only the exact step runs, nothing dense.
    const std::vector<int> got = call(intRows({{2147483646}, {2147483646}}), floatRows({{1.f}, {1.f}}), 2147483647,
                                      1, 1.0f, null, printed);
    EXPECT_FALSE(null) << printed;
    // State 2147483646 is the highest valid one when the base is 2147483647 and the power 1. Both
    // trails hold it, so the exact step joins them in cluster 0.
    EXPECT_EQ(got, (std::vector<int>{0, 0}));
}
