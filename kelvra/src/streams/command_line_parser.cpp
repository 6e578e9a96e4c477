/*
 * Keeps command-line options as a map from name to value, filled from pairs of arguments, each an
 * option followed by its value. The getters look names up and leave the caller's variable
 * untouched when a name is absent; the two prompts fill the same map from standard input, one word
 * at a time.
 */
#include "kelvra/streams/command_line_parser.h"

#include <iostream>

#include "kelvra/string_utils.h"

namespace velk {
namespace utils {

// The first character of an option is dropped, whatever it is, so "-in a.csv" is stored as "in"
// with the value "a.csv". A repeated option keeps its last value, and a last argument without a
// partner is ignored.
void CommandLineParser::parse(int argc, const char* const* argv)
{
    if (argc < 3) return;
    for (int i = 1; i < argc - 1; i += 2) {
        const std::string option = argv[i] != nullptr ? argv[i] : "";
        const std::string name = option.empty() ? option : option.substr(1);
        parameters[name] = argv[i + 1] != nullptr ? argv[i + 1] : "";
    }
}

bool CommandLineParser::get(const std::string& name, Parameters::iterator)
{
    return parameters.find(name) != parameters.end();
}

bool CommandLineParser::get(const std::string& name, std::string& value) const
{
    const auto it = parameters.find(name);
    if (it == parameters.end()) return false;
    value = it->second;
    return true;
}

bool CommandLineParser::get(const std::string& name, int& value) const
{
    const auto it = parameters.find(name);
    if (it == parameters.end()) return false;
    value = kvr::util::toInt(it->second);
    return true;
}

// Only the first character counts, and case matters: "yes" and "1" are true, "Y" and "true" are
// false.
bool CommandLineParser::getBinaryValue(const std::string& name) const
{
    const auto it = parameters.find(name);
    if (it == parameters.end() || it->second.empty()) return false;
    return it->second[0] == '1' || it->second[0] == 'y';
}

void CommandLineParser::prompt()
{
    for (auto& entry : parameters) {
        if (!entry.second.empty()) continue;
        std::cout << "Enter '" << entry.first << "' parameter: " << std::flush;
        std::string word;
        std::cin >> word;
        entry.second = word;
    }
}

void CommandLineParser::prompt(const std::string& name, const std::string& hint)
{
    std::cout << "Enter '" << name << "' parameter: " << hint << ' ' << std::flush;
    std::string word;
    std::cin >> word;
    parameters[name] = word;
}

void CommandLineParser::dump(std::ostream& out) const
{
    out << "Command line parameters:" << std::endl;
    for (const auto& entry : parameters) out << '\t' << entry.first << " = " << entry.second << std::endl;
}

}  // namespace utils
}  // namespace velk
