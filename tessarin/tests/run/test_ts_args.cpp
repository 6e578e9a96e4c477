// The command line: options, their log, the registered input files, the
// errors and the help text.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tessarin/run/ts_args.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_settings.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using halvorn::test::SettingsStoreScope;
using test_support::ScratchDirectory;

namespace {

// Opens both the thrown message and the logged error lines, but in two spellings: thrown text
// follows the colon directly, logged text comes after a space. The expectations below depend on
// that difference.
const std::string kError = "<TESSARIN ERROR>:";

// Blank lines inside the text stay as empty entries, while the final line end adds none:
// "a\n\nb\n" gives "a", "" and "b". Empty text gives no entries.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The help, one entry per line.
std::vector<std::string> HelpLines() {
    // Adjacent literals without a comma between them join into one entry, so a long help line may
    // span several source lines. A dropped comma would silently merge two entries.
    return {
        "Options",
        "----one of the following two options must be present----",
        "-if <input file path>: a file, or a folder whose files are read (its subfolders are not entered: name "
        "each with -if)",
        "-il <path to a file that contains paths to multiple input files>",
        "",
        "----- one the following options must be present-----",
        "-dynetml include this switch to output results in dynetml meta network",
        "-semantic include this switch to output results in dynetml semantic network",
        "-csv include this switch to output results in csv",
        "-truth include this switch to output the truth table",
        "-indexed_sentiment include this switch to output indexed sentiment results",
        "",
        "-ift defines the type of file the NEXT input file is.  If the next input file is a directory then all files "
        "in that directory are assumed to be of that type.If no file type is defined then raw text is assumed.  "
        "Valid values are:",
        "",
        "  'text' indicates a raw text file",
        "  'csv' indicates a csv file note: a text field must be defined",
        "  'json' indicates a json file note: a text field must be defined",
        "",
        "-del Defines the character used to separate fields a character separated file (csv).If a delimiter is not "
        "provided then ',' is assumed.",
        "",
        "-text_field The name of a text field must provided prior to defining a file that is either json or csv.",
        "",
        "-index_field Defines the field that contains the unique id for a given csv or json  input.  It is not "
        "required, but must be provided before defining the given file.",
        "",
        "-coi Is followed by the path to a file that lists the concepts of interest: they reduce only the "
        "indexed-sentiment and usage tables, not the networks",
        "",
        "-od <path to output directory> (optional)",
        "-dd <path to a domain delete list> (optional)",
        "-dt <path to a domain thesaurus> (optional)",
        "",
        "-v, --version print the version",
        "-h, --help print this text",
        "tessarin <settings file> runs the settings file instead of options",
        "",
        "Exit status: 1 after a complete run, the version or this text; -1 (255) without arguments, after wrong "
        "options, or when the settings or an input file failed",
        "docs/tessarin.md describes the options, settings and outputs; docs/tessarin-inputs.md the inputs.",
        "",
        " ---- EXAMPLE ----",
        "",
        "./tessarin -if input_file.txt -il input_file_list.txt  -dynetml -csv -od output_dir -dd "
        "./domain/domain_delete.csv -dt ./domain/domain_thesaurus.csv",
    };
}

// Every TEST_F gets a new fixture, but several Parse calls within one test share _args and the
// registered inputs. Only _log is replaced by each call, so tests that parse more than once reset
// the rest where it matters.
class CommandLine : public ::testing::Test {
protected:
    // Parses the arguments (after the program name); the error text, or "".
    std::string Parse(std::vector<std::string> arguments) {
        // ParseArgs takes its arguments as main does, with the program name at index 0. The vector
        // is a by-value copy, so the caller's list is unchanged.
        arguments.insert(arguments.begin(), "tessarin");
        // The pointers lead into the strings' own buffers, so they are collected after the insert
        // above: inserting moves the strings and could leave earlier pointers dangling.
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(&a[0]);
        LogCapture log;
        // MessageOf catches the error, so the lines logged before a failure can still be read from
        // the capture afterwards.
        const std::string message = MessageOf([&] { ParseArgs(static_cast<int>(argv.size()), argv.data(), _args); });
        _log = Lines(log.Text());
        return message;
    }
    // Compares whole lines, not parts of them, and says nothing about order or how often a line
    // occurs.
    bool Logged(const std::string& line) const {
        for (const std::string& l : _log)
            if (l == line) return true;
        return false;
    }
    bool EndsWithHelp() const {
        const std::vector<std::string> help = HelpLines();
        // The size is tested first because stepping back help.size() entries from the end of a
        // shorter log would pass its beginning.
        return _log.size() >= help.size() &&
               std::vector<std::string>(_log.end() - static_cast<long>(help.size()), _log.end()) == help;
    }
    std::string File(const std::string& name, const std::string& text = "x\n") {
        _dir.write(name, text);
        return _dir.file(name);
    }

    // Members are destroyed in reverse order, so this scope, declared first, ends after the
    // scratch directory and the arguments are gone.
    SettingsStoreScope _store;
    ScratchDirectory _dir{"ts_args"};
    TS_Args _args;
    std::vector<std::string> _log;
};

TEST_F(CommandLine, ExampleLog) {
    const std::string data = File("data.csv", "body\nhello\n");
    EXPECT_EQ(Parse({"-ift", "csv", "-text_field", "body", "-if", data, "-csv"}), "");
    // The number after "arg" is the index in argv. An option's value is consumed with it, so the
    // numbers go 1, 3, 5, 7 here.
    const std::vector<std::string> head = {"Processing arg1 :", "-ift", "Setting input file type:csv",
                                           "Processing arg3 :", "-text_field", "Setting input file text field:body",
                                           "Processing arg5 :", "-if", "File type:csv Setting to:CSV",
                                           "No delimiter defined. <comma> will be used by default"};
    const std::vector<std::string> tail = {"Adding input file:" + data, "Processing arg7 :", "-csv",
                                           "Setting output CSV:1", "has_output=1 has_input=1"};
    // At least 10 + 1 + 4 = 15 lines are needed. With fewer, head and tail could overlap and the
    // iterators that cut out the middle would cross.
    ASSERT_GE(_log.size(), head.size() + 1 + tail.size());
    EXPECT_EQ(std::vector<std::string>(_log.begin(), _log.begin() + static_cast<long>(head.size())), head);
    EXPECT_EQ(std::vector<std::string>(_log.end() - static_cast<long>(tail.size()), _log.end()), tail);
    // Between them: the profile's text field, then the file manager's lines.
    const std::vector<std::string> middle(_log.begin() + static_cast<long>(head.size()),
                                          _log.end() - static_cast<long>(tail.size()));
    ASSERT_FALSE(middle.empty());
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // The rest of the line is left open.
    EXPECT_EQ(middle.front().rfind("Adding new text field:", 0), 0u) << middle.front();
    EXPECT_EQ(middle.back(), "adding file path" + data);

    ASSERT_EQ(TS_InputFileManager::_paths.size(), 1u);
    const TS_IFProfile& profile = TS_InputFileManager::_paths[0]._profile;
    EXPECT_EQ(profile._type, TS_FileType::CSV);
    EXPECT_EQ(profile._field_delimiter, TS_UString(","));
    // No option sets the quote character; the double quote comes with the csv type, as the comma
    // does when -del is absent.
    EXPECT_EQ(profile._field_container_char, TS_UString("\""));
    EXPECT_EQ(TS_InputFileManager::_paths[0].OutputName(), "data.csv");
    EXPECT_TRUE(_args._csv);
    // The type and text field are used up by the "-if" that follows them, so they do not carry
    // over to a later input. Output flags such as _csv stay set.
    EXPECT_TRUE(_args._text_field.empty() && _args._input_file_type.empty());
}

TEST_F(CommandLine, ErrorsEndTheParse) {
    const std::string a = File("a.txt");
    const std::string d = File("d.csv", "t\nx\n");
    // Each logged line must appear somewhere in the log, the message is given without its prefix,
    // and help tells whether the log must end with the help text.
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> logged;
        std::string message;
        bool help;
    };
    // An option that takes a value takes the next word whatever it looks like, and the type name
    // is accepted in capitals. "-v" is unknown here because other arguments follow it; alone it
    // prints the version. The delimiter E3 80 81 is a single character of three UTF-8 bytes and is
    // still refused.
    const std::vector<Case> cases = {
        {{"-v", "-csv"}, {"-v : is an unknown option"}, "Invalid command line option", true},
        {{"-if", a}, {"has_output=0 has_input=1"}, "Invalid command line options", true},
        {{"-csv", "-dynetml"}, {"has_output=1 has_input=0"}, "Invalid command line options", true},
        {{"-csv", "-if"}, {"Please provide a valid value follwing the -if argument"}, "No valid value after argument",
         false},
        {{"-od", "-csv", "-if", a}, {"Setting output dir:-csv", "has_output=0 has_input=1"},
         "Invalid command line options", true},
        {{"-ift", "CSV", "-if", d},
         {"File type:csv Setting to:CSV", kError + " A text field must be specified for csv and json inputs"},
         "A text field must be specified for csv and json inputs", false},
        {{"-ift", "csv", "-del", "ab", "-text_field", "t", "-if", d},
         {kError + " The delimiter:'ab' is more than one character long"}, "The delimiter must be a single character",
         false},
        // Where it is given, for a text input too.
        {{"-del", "\xE3\x80\x81", "-if", a},
         {kError + " The delimiter:'\xE3\x80\x81' is more than one character long"},
         "The delimiter must be a single character", false},
        {{"-if", _dir.file("none.txt"), "-csv"}, {kError + " " + _dir.file("none.txt") + " cannot be found"},
         "Specified file doesn't exist", false},
    };
    for (const Case& c : cases) {
        // Each case starts from a new scope and default arguments. The third one, for example,
        // expects has_input=0 right after a case that named an input, so nothing may linger.
        SettingsStoreScope store;
        TS_Args fresh;
        _args = fresh;
        EXPECT_EQ(Parse(c.arguments), kError + c.message) << c.arguments[0];
        for (const std::string& line : c.logged) EXPECT_TRUE(Logged(line)) << line;
        // The help follows an unknown option or a missing input or output. A missing value, a bad
        // delimiter, a missing text field or a missing file gives only the error.
        EXPECT_EQ(EndsWithHelp(), c.help) << c.arguments[0];
        if (c.arguments[0] == "-od") {
            // The folder took the option name, and the flag stayed off.
            EXPECT_EQ(_args._output_dir, "-csv");
            EXPECT_FALSE(_args._csv);
        }
    }
}

TEST_F(CommandLine, FileTypesAndPerFileOptions) {
    const std::string f = File("f");
    const std::string a = File("a.csv", "t\nx\n");
    const std::string b = File("b.txt");
    EXPECT_EQ(Parse({"-ift", "xml", "-if", f, "-ift", "csv", "-text_field", "t", "-index_field", "who", "-if", a,
                     "-if", b, "-dynetml"}),
              "");
    // The first valid value, "text", ends this line itself; the others follow on lines of their
    // own, closed by an empty one.
    const std::string invalid =
        "File type:xml Setting to:xml is not a valid file type.  Defaulting to raw text.  Valid values are:text";
    const auto at = std::find(_log.begin(), _log.end(), invalid);
    ASSERT_NE(at, _log.end());
    ASSERT_LT(at + 3, _log.end());
    EXPECT_EQ(*(at + 1), "csv");
    EXPECT_EQ(*(at + 2), "json");
    EXPECT_EQ(*(at + 3), "");
    ASSERT_EQ(TS_InputFileManager::_paths.size(), 3u);
    // An unknown type falls back to TEXT and the parse goes on, whereas an input with no type
    // given is registered as DEFAULT, as the third one shows.
    EXPECT_EQ(TS_InputFileManager::_paths[0]._profile._type, TS_FileType::TEXT);
    const TS_IFProfile& csv = TS_InputFileManager::_paths[1]._profile;
    EXPECT_EQ(csv._type, TS_FileType::CSV);
    // The index field becomes the origin of the records: an EVENT whose name and type are both the
    // field's name, with a single origin field.
    EXPECT_EQ(csv._origin_ontology, TS_Ontology::EVENT);
    EXPECT_EQ(csv._origin_name, TS_UString("who"));
    EXPECT_EQ(csv._origin_type, TS_UString("who"));
    EXPECT_EQ(csv._origin_fields.size(), 1u);
    // Cleared by the csv file's "-if".
    EXPECT_EQ(TS_InputFileManager::_paths[2]._profile._type, TS_FileType::DEFAULT);
    EXPECT_TRUE(Logged("File type: Setting to:Default"));
}

TEST_F(CommandLine, FoldersListsAndIndexedSentiment) {
    // A folder of folders: its subfolders are not entered, and a line says
    // what to do; an empty folder has no such line.
    std::filesystem::create_directories(_dir.path / "only_folders" / "sub");
    EXPECT_EQ(Parse({"-if", _dir.file("only_folders"), "-csv"}), kError + "Input directory was empty");
    EXPECT_TRUE(Logged(kError + " No files found to process in " + _dir.file("only_folders")));
    EXPECT_TRUE(Logged(_dir.file("only_folders") + " holds no files, only folders: name each with -if"));
    std::filesystem::create_directories(_dir.path / "empty");
    EXPECT_EQ(Parse({"-if", _dir.file("empty"), "-csv"}), kError + "Input directory was empty");
    EXPECT_TRUE(Logged(kError + " No files found to process in " + _dir.file("empty")));
    EXPECT_FALSE(Logged(_dir.file("empty") + " holds no files, only folders: name each with -if"));

    // A hidden file counts as an input, so this folder is not empty although its only other entry
    // is a subfolder.
    std::filesystem::create_directories(_dir.path / "dotted" / "sub");
    _dir.write("dotted/.hidden", "x\n");
    EXPECT_EQ(Parse({"-if", _dir.file("dotted"), "-csv"}), "");
    ASSERT_EQ(TS_InputFileManager::_paths.size(), 1u);
    EXPECT_EQ(TS_InputFileManager::_paths[0].Path(), _dir.file("dotted") + "/.hidden");

    // The input list is static and still holds the hidden file, which would make the count below
    // three instead of two.
    TS_InputFileManager::_paths.clear();
    // Neither listed file is created here, yet the parse succeeds, while a missing path after
    // "-if" is an error. The entries are kept as written, not joined to the list's folder.
    const std::string list = File("list.txt", "one.txt\ntwo.txt\n");
    EXPECT_EQ(Parse({"-il", list, "-indexed_sentiment"}), "");
    ASSERT_EQ(TS_InputFileManager::_paths.size(), 2u);
    EXPECT_EQ(TS_InputFileManager::_paths[1].Path(), "two.txt");
    EXPECT_EQ(_args._input_file_list, list);
    EXPECT_TRUE(Logged("Setting input file list:" + list));
    EXPECT_TRUE(Logged("Setting indexed sentiment output to:1"));
    EXPECT_TRUE(Logged("has_output=1 has_input=1"));
    EXPECT_TRUE(_args._indexed_sentiment);
    // The option must reach the network parser's set of outputs as well as the flag in _args.
    EXPECT_TRUE(TS_NetParser::HasNetworkType(TS_OutputFile::INDEXED_SENTIMENT));
}

TEST_F(CommandLine, SingleArgument) {
    // A lone word is the settings file; one that begins with '-' is read as
    // an option, which alone gives no run.
    EXPECT_EQ(Parse({"settings.xml"}), "");
    EXPECT_EQ(_args._settings_path, "settings.xml");
    // The settings path is stored without any logging, so not even the has_output and has_input
    // line appears.
    EXPECT_TRUE(_log.empty());
    // Drops the settings path kept from the parse above, which would otherwise fail the check that
    // it is empty.
    _args = TS_Args();
    EXPECT_EQ(Parse({"-csv"}), kError + "Invalid command line options");
    EXPECT_TRUE(_args._settings_path.empty());
    EXPECT_TRUE(_args._csv);
    EXPECT_TRUE(Logged("has_output=1 has_input=0"));
    // An unknown option is reported as "option", an incomplete set of them as "options"; the two
    // messages differ only in that letter.
    EXPECT_EQ(Parse({"-x"}), kError + "Invalid command line option");
    EXPECT_TRUE(Logged("-x : is an unknown option"));
    EXPECT_TRUE(EndsWithHelp());
    // The version and the help, each in two spellings, end the parse with 1.
    const std::vector<std::pair<std::string, std::vector<std::string>>> ending = {
        {"-v", {"1.0.0.23"}}, {"--version", {"1.0.0.23"}}, {"-h", HelpLines()}, {"--help", HelpLines()}};
    for (const auto& [word, lines] : ending) {
        // These endings throw an int rather than an error with a message, so ParseArgs is called
        // directly instead of through Parse. The strings are local and writable because argv holds
        // non-const pointers.
        std::string program = "tessarin", argument = word;
        char* argv[] = {&program[0], &argument[0]};
        LogCapture log;
        // Starts at 0 so that a normal return, without a throw, fails the check for 1.
        int thrown = 0;
        try {
            ParseArgs(2, argv, _args);
        } catch (int status) {
            thrown = status;
        }
        EXPECT_EQ(thrown, 1) << word;
        // The whole log is compared, so no "Processing arg" line may come before the version or
        // the help.
        EXPECT_EQ(Lines(log.Text()), lines) << word;
    }
}

TEST_F(CommandLine, Help) {
    LogCapture log;
    PrintHelp();
    EXPECT_EQ(Lines(log.Text()), HelpLines());
    // Counts blank entries too. A line added to or removed from the help needs a change here as
    // well as in HelpLines.
    EXPECT_EQ(HelpLines().size(), 40u);
}

}  // namespace
