#pragma once
// The sixteen manoeuvre categories of the topic-group analysis, in four
// families of four (community or narrative, positive or negative).
// Categories are recognised by name alone (byte for byte).

#include <string>

namespace velk {
namespace topic_group {

enum CategoryTarget { Community = 0, Narrative = 1 };
enum CategoryValence { Positive, Negative };

struct Category {
    Category(const std::string& name, const std::string& description, const CategoryTarget& target,
             const CategoryValence& valence);

    bool operator==(const Category& other) const { return name == other.name; }
    bool operator!=(const Category& other) const { return name != other.name; }

    std::string name;
    std::string description;
    CategoryTarget target;
    CategoryValence valence;
};

extern const Category Back;
extern const Category Build;
extern const Category Boost;
extern const Category Bridge;
extern const Category Enhance;
extern const Category Explain;
extern const Category Excite;
extern const Category Engage;
extern const Category Nuke;
extern const Category Neutralize;
extern const Category Neglect;
extern const Category Narrow;
extern const Category Dismiss;
extern const Category Distort;
extern const Category Dismay;
extern const Category Distract;

}  // namespace topic_group
}  // namespace velk
