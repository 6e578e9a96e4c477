#pragma once
// A name-to-value parameter table filled from argument pairs ("-name value").

#include <map>
#include <ostream>
#include <string>

namespace velk {
namespace utils {

class CommandLineParser {
public:
    using Parameters = std::map<std::string, std::string>;

    // Walks the arguments after the program name in pairs: the first of a pair
    // without its first character is the name, the second the value. An
    // unpaired last argument is ignored.
    void parse(int argc, const char* const* argv);

    // Whether the parameter exists (the iterator is not used).
    bool get(const std::string& name, Parameters::iterator unused);
    // On false `value` is left unchanged.
    bool get(const std::string& name, std::string& value) const;
    bool get(const std::string& name, int& value) const;
    // True when the value starts with "1" or "y".
    bool getBinaryValue(const std::string& name) const;

    // Asks on standard output for every parameter with an empty value and
    // reads one word for it from standard input.
    void prompt();
    void prompt(const std::string& name, const std::string& hint);

    void dump(std::ostream& out) const;

    Parameters parameters;
};

}  // namespace utils
}  // namespace velk
