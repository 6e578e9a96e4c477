#pragma once
// The edge value of the cumulative network union: the united edge value, in
// how many networks of a series the edge occurred, and the first of them.
// Sparse stores and graphs over it treat the record as zero when its
// `value` is zero, add records field by field and write the `value` field
// as the record's text.

#include <iosfwd>

namespace kvr {
namespace union_network {
namespace node_and_edge_count_cumulative {

struct UnionEdgeData {
    float value = 0.0f;    // the united edge value
    int count = 0;         // number of networks in which the edge occurred
    int firstNetwork = 0;  // 0-based position of the first such network

    UnionEdgeData() = default;
    // Also the zero record E(0) and the record of a count E(n) that the
    // stores build.
    explicit UnionEdgeData(float value_, int count_ = 0, int firstNetwork_ = 0)
        : value(value_), count(count_), firstNetwork(firstNetwork_) {}

    // Sums of records (row sums of the stores): values and counts add, the
    // left operand's first network stays.
    UnionEdgeData& operator+=(const UnionEdgeData& other)
    {
        value += other.value;
        count += other.count;
        return *this;
    }
    UnionEdgeData& operator-=(const UnionEdgeData& other)
    {
        value -= other.value;
        count -= other.count;
        return *this;
    }
};

inline UnionEdgeData operator+(UnionEdgeData a, const UnionEdgeData& b) { return a += b; }
inline UnionEdgeData operator-(UnionEdgeData a, const UnionEdgeData& b) { return a -= b; }

// Equal when all three fields are equal.
inline bool operator==(const UnionEdgeData& a, const UnionEdgeData& b)
{
    return a.value == b.value && a.count == b.count && a.firstNetwork == b.firstNetwork;
}
inline bool operator!=(const UnionEdgeData& a, const UnionEdgeData& b) { return !(a == b); }

// The record is an edge when its value is not zero (a NaN counts as not zero).
inline bool isZero(const UnionEdgeData& d) { return d.value == 0.0f; }

// Writes the `value` field with the stream's float formatting.
std::ostream& operator<<(std::ostream& out, const UnionEdgeData& d);

}  // namespace node_and_edge_count_cumulative
}  // namespace union_network
}  // namespace kvr
