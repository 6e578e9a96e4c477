#pragma once
// Shared by the decision-tree tests: temp data files and capturing the lines
// and message of a fatal learner error.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/ml/decision_tree.h"
#include "test_support/python_runner.h"

namespace dectree_test {

inline std::string writeFile(const std::string& text)
{
    const std::string path = test_support::tempPath(".csv", "dectree");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Runs `call`, expecting it to print the fatal-error lines and throw
// kvr_exception; returns the exception's message and, in `printed`,
// everything written to standard output.
inline std::string fatalMessage(const std::function<void()>& call, std::string* printed = nullptr)
{
    testing::internal::CaptureStdout();
    std::string message = "<no exception>";
    try {
        call();
    } catch (const kvr_exception& e) {
        message = e.what();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed != nullptr) *printed = out;
    EXPECT_NE(out.find("\nFATAL ERROR\n" + message + "\n\n"), std::string::npos) << out;
    return message;
}

// Standard output written while `call` runs.
inline std::string captured(const std::function<void()>& call)
{
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

// Pre-order text of a tree: per node its branch value, leaf flag, splitting
// column, predicted value and num_samples; children in branch order.
inline void serialize(const kvr::ml::DecisionTree& tree, const std::string& value, std::ostream& out)
{
    out << "(" << value << ":" << tree.is_leaf << ":" << tree.splitting_feature << ":" << tree.predicted_value
        << ":" << tree.num_samples;
    for (const auto& branch : tree.branches) serialize(*branch.second, branch.first, out);
    out << ")";
}

inline std::string serialize(const kvr::ml::DecisionTree* tree)
{
    if (tree == nullptr) return "none";
    std::ostringstream out;
    serialize(*tree, "root", out);
    return out.str();
}

}  // namespace dectree_test
