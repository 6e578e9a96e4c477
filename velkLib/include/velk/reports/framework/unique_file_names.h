#pragma once
// The names of the files a report makes from data ids (network, node,
// node-set and graph ids). Made safe for a file system, different ids can
// give one name ("x/y", "x_y" and "x:y" all give "x_y"), and a second file of
// that name would fail the report or replace the first file. The registry
// gives each owner (the ids as they are, with the file's role) a name of its
// own: the first owner of a name keeps it, each later one gets "-2", "-3",
// ... where the name leaves room for it. Asked again, an owner gets the
// name it got, so a name is the same wherever the report links to it.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace velk {
namespace reports {

class UniqueFileNames {
public:
    // One file: its owner and its name.
    struct Candidate {
        std::string owner;
        std::string name;
    };
    // The names of a group's files for the suffix number k (1: no suffix).
    using Candidates = std::function<std::vector<Candidate>(int k)>;

    // The least k = 1, 2, ... for which each candidate's name is free or
    // already its owner's; the names then are their owners'. A group asked
    // again answers its k without looking again.
    int claim(const std::string& group, const Candidates& candidates);

    // One file's name: `name` when it is free or already the owner's, else
    // `name` with suffix(k) inserted at `at` (where its fixed tail begins),
    // for the least k from 2 on that gives a free name.
    std::string claim(const std::string& owner, const std::string& name, std::size_t at);

    // "" for k = 1, else "-k".
    static std::string suffix(int k);

private:
    std::map<std::string, int> groups;
    std::unordered_map<std::string, std::string> owners;  // name -> owner
};

// The owner text of a file's role and ids, joined so that no other list of
// ids gives the same text.
std::string idOwner(std::initializer_list<std::string> parts);

}  // namespace reports
}  // namespace velk
