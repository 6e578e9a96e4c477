// The input-profile file and input-file set file readers.
#include <gtest/gtest.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_ifsettings_parser.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/settings/ts_settings.h"
#include "test_support/process_runner.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using halvorn::test::Occurrences;
using test_support::ScratchDirectory;

namespace {

// Runs the profile reader and the input-file set reader over small XML files in a scratch
// directory and checks the parsed profile, the error text, the log and the registered files. The
// set reader adds to the static TS_InputFileManager::_paths, so that list is emptied before and
// after each test; otherwise the expected counts would depend on which tests ran earlier. gtest
// builds a new fixture object per test, so _dir and _count start afresh as well.
class XmlReaders : public ::testing::Test {
protected:
    // Xerces requires Initialize before its other calls. Once per suite is enough, and Xerces
    // counts the calls, so another suite in the same binary may make its own.
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    void SetUp() override {
        TS_InputFileManager::_paths.clear();
        // Static as well, so without this line a test would see whatever value was assigned last.
        TS_Settings::_detect_languages = true;
    }
    void TearDown() override { TS_InputFileManager::_paths.clear(); }

    // Reads `xml` as a profile file with `parser`; the error text or "".
    std::string ReadProfile(TS_IFProfileSettingsParser& parser, const std::string& xml, std::string* logText = nullptr) {
        // The counter gives each call its own file, profile0.xml, profile1.xml and so on, so a
        // test that reads several profiles with one parser hands it a different path each time.
        const std::string path = _dir.file("profile" + std::to_string(_count++) + ".xml");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Parse opens it. A named stream could still hold the text in its buffer
        // then.
        std::ofstream(path) << xml;
        LogCapture log;
        const std::string message = MessageOf([&] { parser.Parse(path); });
        if (logText != nullptr) *logText = log.Text();
        return message;
    }

    // Returns the full path, which serves both as the argument of Parse and as the text of a
    // ProfilePath element inside another file.
    std::string Write(const std::string& name, const std::string& xml) {
        _dir.write(name, xml);
        return _dir.file(name);
    }

    ScratchDirectory _dir{"ts_xml"};
    int _count = 0;
};

std::string Profile(const std::string& body) { return "<?xml version=\"1.0\"?>\n<Profile>" + body + "</Profile>\n"; }

const std::string kExternalEntity =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE Profile [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>\n"
    "<Profile><Format>&secret;</Format></Profile>\n";

// Each level refers ten times to the one below it: l0 is the 2 characters "ha", l1 comes to 20, l2
// to 200 and l9 to 2,000,000,000. The file is tiny on disk and huge once expanded. Nothing grows
// without a reference, so inner has to mention l9, and its outermost element should be the one
// named by root.
std::string BillionLaughs(const std::string& root, const std::string& inner) {
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n<!ENTITY l0 \"ha\">\n";
    for (int i = 1; i <= 9; ++i) {
        xml += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) xml += "&l" + std::to_string(i - 1) + ";";
        xml += "\">\n";
    }
    return xml + "]>\n" + inner + "\n";
}

// ------------------------------------------------------------- profile file

TEST_F(XmlReaders, ProfileFormatDelimiterAndQuote) {
    TS_IFProfileSettingsParser parser;
    // The delimiter is a lone tab, which XML counts as white space. It has to come through as it
    // is, neither dropped as blank text nor trimmed to nothing.
    ASSERT_EQ(ReadProfile(parser, Profile("<Name>n</Name><Format>CSV</Format><FieldDelimiter>\t</FieldDelimiter>"
                                          "<FieldContainerChar>\"</FieldContainerChar>")),
              "");
    EXPECT_EQ(parser._profile._type, TS_FileType::CSV);
    EXPECT_EQ(static_cast<std::string>(parser._profile._field_delimiter), "\t");
    EXPECT_EQ(static_cast<std::string>(parser._profile._field_container_char), "\"");
}

TEST_F(XmlReaders, ProfileErrors) {
    // Every body here must make Parse fail; error and log are parts of the expected texts, not the
    // whole of them.
    struct Case {
        std::string body;
        const char* error;
        const char* log;  // "" for no check
    };
    // Values are taken as written: the leading space makes " csv" unknown, and "12a" is not read
    // as 12. The bytes C3 A9 are one character in UTF-8 but two bytes, and are refused just like
    // ";;". An element that holds only another element, such as TextFieldName around b, counts as
    // null in the same way as the empty Format.
    const Case cases[] = {
        {"<Format> csv</Format>", "File type unknown", ""},
        {"<FieldDelimiter>;;</FieldDelimiter>", "Field delimiter must be a single character", ""},
        {"<FieldDelimiter>\xC3\xA9</FieldDelimiter>", "Field delimiter must be a single character", ""},
        {"<FieldContainerChar>''</FieldContainerChar>", "Field containter char must be a single character", ""},
        {"<TextFields><Format>csv</Format></TextFields>", "Invalid parent for format",
         "<TESSARIN ERROR>: format tag with invalid parent of:TextFields\n"},
        {"<TextFields><TextField><TextFieldIndex>12a</TextFieldIndex></TextField></TextFields>",
         "Unable to process text field index as it is not an integer", ""},
        {"<OriginField><OriginIndex>word</OriginIndex></OriginField>",
         "Unable to process text field index as it is not an integer", ""},
        {"<OriginField><OriginIdentifier>a</OriginIdentifier><OriginOntology>wizard</OriginOntology></OriginField>", "",
         "Failed to set Ontology with ontology string of wizard\n"},
        {"<ThesuarusFields><ThesuarusField/></ThesuarusFields>", "Invalid parent for thesaurus field", ""},
        {"<Format/>", "Format has a null value!", ""},
        {"<TextFields><TextField><TextFieldName><b/></TextFieldName></TextField></TextFields>",
         "TextFieldName has a null value!", ""},
    };
    for (const Case& c : cases) {
        // A new parser per case keeps the values of a profile that failed halfway out of the next
        // one.
        TS_IFProfileSettingsParser parser;
        std::string log;
        const std::string message = ReadProfile(parser, Profile(c.body), &log);
        // Needed besides the search below: the case with the ontology "wizard" has an empty error
        // text, and searching for "" succeeds at position 0 in any message, even an empty one.
        EXPECT_NE(message, "") << c.body;
        EXPECT_NE(message.find(c.error), std::string::npos) << c.body << " -> " << message;
        if (*c.log != 0) {
            EXPECT_NE(log.find(c.log), std::string::npos) << c.body;
        }
    }
}

// Four TextField elements end up as two entries, because the index plays no part in telling fields
// apart. The second "body" with parents a and b repeats the first and is only logged. Unknown
// elements such as Combined are logged and skipped without an error.
TEST_F(XmlReaders, ProfileTextFields) {
    TS_IFProfileSettingsParser parser;
    std::string log;
    ASSERT_EQ(ReadProfile(parser,
                          Profile("<TextFields><TextField><TextFieldName>body</TextFieldName>"
                                  "<TextFieldParents><TextFieldParent>a</TextFieldParent><TextFieldParent>b</TextFieldParent>"
                                  "</TextFieldParents></TextField>"
                                  "<TextField><TextFieldIndex>4</TextFieldIndex></TextField>"
                                  "<TextField/>"
                                  "<TextField><TextFieldName>body</TextFieldName><TextFieldParents><TextFieldParent>a"
                                  "</TextFieldParent><TextFieldParent>b</TextFieldParent></TextFieldParents></TextField>"
                                  "</TextFields><Combined/><format>csv</format>"
                                  "<AttributeFields><ThesuarusField/></AttributeFields>"),
                          &log),
              "");
    EXPECT_EQ(parser._profile._type, TS_FileType::TEXT);  // lower-case "format" is not the Format element
    ASSERT_EQ(parser._profile._text_fields.size(), 2u);
    TS_InputFileField nested;
    nested._name = "body";
    nested._parents = {"a", "b"};
    EXPECT_EQ(parser._profile._text_fields.count(nested), 1u);
    TS_InputFileField byIndex;
    EXPECT_EQ(parser._profile._text_fields.count(byIndex), 1u);  // empty name: the indexed and the bare field are one
    // The brackets hold the parent path joined with dots, so the parents a and b appear as a.b.
    EXPECT_NE(log.find("body [a.b ] is has already been identified as a text field\n"), std::string::npos);
    EXPECT_NE(log.find("Combined was not found in profile tag map\n"), std::string::npos);
    EXPECT_NE(log.find("format was not found in profile tag map\n"), std::string::npos);
    // The parent of the root element is the document node, which the DOM names #document.
    // SetFileErrors meets the same name where InputFile is the root.
    EXPECT_NE(log.find("Profile current node=Profile parent=#document\n"), std::string::npos);
    EXPECT_TRUE(parser._profile._origin_fields.empty());
}

TEST_F(XmlReaders, ProfileOrigin) {
    TS_IFProfileSettingsParser parser;
    // This OriginField has neither an OriginIndex nor an OriginIdentifier, so no field is
    // identified. Its name and ontology are dropped, and no error is raised.
    ASSERT_EQ(ReadProfile(parser, Profile("<OriginField><OriginName>n</OriginName><OriginOntology>agent</OriginOntology>"
                                          "</OriginField>")),
              "");
    EXPECT_TRUE(parser._profile._origin_fields.empty());
    EXPECT_TRUE(parser._profile._origin_name.isEmpty());
    EXPECT_TRUE(parser._profile._origin_type.isEmpty());
    // Not EVENT, as for the third profile below: that default applies only once a field has been
    // identified.
    EXPECT_EQ(parser._profile._origin_ontology, TS_Ontology::UNKNOWN);

    // Fills the delimiter, index, parents, name and type, so that the third read has something to
    // clear.
    ASSERT_EQ(ReadProfile(parser, Profile("<FieldDelimiter>;</FieldDelimiter><OriginField><OriginIndex>3</OriginIndex>"
                                          "<OriginOntology>Agent</OriginOntology><OriginName>people</OriginName>"
                                          "<OriginType>t</OriginType><OriginParents><OriginParent>user</OriginParent>"
                                          "</OriginParents></OriginField>")),
              "");
    ASSERT_EQ(parser._profile._origin_fields.size(), 1u);
    EXPECT_EQ(parser._profile._origin_fields.begin()->_index, 3);
    EXPECT_EQ(parser._profile._origin_fields.begin()->_parents, std::vector<HV_String>{"user"});
    EXPECT_EQ(parser._profile._origin_ontology, TS_Ontology::AGENT);
    EXPECT_EQ(static_cast<std::string>(parser._profile._origin_name), "people");
    EXPECT_EQ(static_cast<std::string>(parser._profile._origin_type), "t");

    // The same reader starts the next file from a clean state; an origin
    // field without a node class names events, as -index_field does.
    ASSERT_EQ(ReadProfile(parser, Profile("<OriginField><OriginIdentifier>author</OriginIdentifier></OriginField>")), "");
    EXPECT_EQ(parser._profile._origin_ontology, TS_Ontology::EVENT);
    ASSERT_EQ(parser._profile._origin_fields.size(), 1u);
    // The value when no OriginIndex is given; the 3 from the previous file must not remain.
    EXPECT_EQ(parser._profile._origin_fields.begin()->_index, -1);
    EXPECT_EQ(parser._profile._origin_fields.begin()->_name, "author");
    EXPECT_TRUE(parser._profile._origin_fields.begin()->_parents.empty());
    EXPECT_TRUE(parser._profile._field_delimiter.isEmpty());
}

TEST_F(XmlReaders, ProfileMissingAndHostileFiles) {
    // One parser is used again after each failure, so a failed read must leave it able to take the
    // next file. ReadProfile opens its own LogCapture while the one below is alive, so captures
    // have to nest.
    TS_IFProfileSettingsParser parser;
    LogCapture log;
    const std::string missing = _dir.file("none.xml");
    EXPECT_NE(MessageOf([&] { parser.Parse(missing); }).find(missing + " doesn't exist"), std::string::npos);
    EXPECT_NE(ReadProfile(parser, kExternalEntity).find(", line 2: entity declarations are not allowed"),
              std::string::npos);
    // Any error text will do. What counts is that the read ends with an error instead of
    // delivering the expanded name.
    EXPECT_NE(ReadProfile(parser, BillionLaughs("Profile", "<Profile><Name>&l9;</Name></Profile>")), "");
    EXPECT_NE(ReadProfile(parser, "<Profile><Format>csv</Profile>"), "");
    // Well-formed for the scanner, refused by the tree builder (an exception
    // of another kind, which once escaped the reader).
    const std::string unknownVersion = "<?xml version=\"1.p\"?>\n<Profile><Name>p</Name></Profile>\n";
    EXPECT_NE(ReadProfile(parser, unknownVersion).find("is not a readable XML file"), std::string::npos);
    TS_IFSettingsParser files;
    // The root here is Profile, not InputFiles, yet the message expected is that the file is
    // unreadable: the failure comes before the elements are examined.
    const std::string set = Write("set.xml", unknownVersion);
    EXPECT_NE(MessageOf([&] { files.Parse(set); }).find(set + " is not a readable XML file"), std::string::npos);
}

// ------------------------------------------------------------- input-file set

struct Registered {
    std::uint32_t type;
    std::string path;
    // Filled from OutputName(): the OutputFileName of the set file or, without one, the last part
    // of the path, so in/c.json gives c.json.
    std::string root;
    std::vector<TS_Language::TS_Language_e> languages;
};
// EXPECT_EQ on two vectors of this struct needs it. Vector equality is ordered, so the files must
// also be registered in the order of the set file.
bool operator==(const Registered& a, const Registered& b) {
    return a.type == b.type && a.path == b.path && a.root == b.root && a.languages == b.languages;
}
// gtest prints the entries of a failed comparison through this operator; without it they would
// appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const Registered& r) {
    out << "{" << r.type << "," << r.path << "," << r.root << ",";
    for (auto l : r.languages) out << l << " ";
    return out << "}";
}

std::vector<Registered> Listed() {
    std::vector<Registered> out;
    for (const TS_InputFile& f : TS_InputFileManager::_paths) {
        std::vector<TS_Language::TS_Language_e> languages;
        f.AllLanguages(languages);
        // Makes the comparison independent of the order in which AllLanguages fills the list. An
        // expected list with several languages must be sorted by enum value too.
        std::sort(languages.begin(), languages.end());
        out.push_back({f._profile._type, f.Path(), f.OutputName(), languages});
    }
    return out;
}

TEST_F(XmlReaders, SetFileRegistersEachInputFile) {
    const std::string profile =
        Write("p.xml", Profile("<Format>json</Format><TextFields><TextField><TextFieldName>text</TextFieldName>"
                               "</TextField></TextFields>"));
    const std::string set = Write(
        "set.xml",
        "<InputFiles><InputFile><Path>a.txt</Path><Languages><Language>English</Language></Languages>"
        "<OutputFileName>outA</OutputFileName></InputFile>"
        "<InputFile><ProfilePath>" + profile + "</ProfilePath><Path>b.json</Path><Languages><Language>French"
        "</Language></Languages></InputFile>"
        "<InputFile><Path>in/c.json</Path><inputfile/><Format>x</Format></InputFile></InputFiles>");
    LogCapture log;
    TS_IFSettingsParser parser;
    ASSERT_EQ(MessageOf([&] { parser.Parse(set); }), "");
    // The third InputFile names no profile, yet it is expected as JSON and not as DEFAULT like
    // a.txt. Its language list is empty, so the French of b.json is not carried over.
    const std::vector<Registered> expected = {
        {TS_FileType::DEFAULT, "a.txt", "outA", {TS_Language::TL_ENGLISH}},
        {TS_FileType::JSON, "b.json", "b.json", {TS_Language::TL_FRENCH}},
        {TS_FileType::JSON, "in/c.json", "c.json", {}},
    };
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(Occurrences(log.Text(), "Adding file by default\n"), 1u);
    // b.json is added before the path of the third file is read: registration happens as the
    // reader goes along, not in one step at the end.
    EXPECT_LT(log.Text().find("adding file pathb.json"), log.Text().find("Settings input file path:in/c.json"));
    EXPECT_NE(log.Text().find("File Settings Parsed\n"), std::string::npos);
}

TEST_F(XmlReaders, SetFileErrors) {
    const std::string missingProfile = _dir.file("nope.xml");
    // An error does not undo earlier work: in the second case the file a is already registered and
    // stays so when the next InputFile has no path, hence registered is 1. Two values of error are
    // special: "" means that Parse must succeed, "?" that it must fail with whatever message.
    struct Case {
        std::string xml;
        const char* error;
        const char* log;
        std::size_t registered;
    };
    const Case cases[] = {
        {"<InputFiles/>", "", "", 0},
        {"<InputFiles><InputFile><Path>a</Path></InputFile><InputFile/></InputFiles>", "Input file path not set",
         "<TESSARIN ERROR>: Input file path not set!\n", 1},
        {"<InputFile><Path>a</Path></InputFile>", "Invalid parent for input file",
         "Input file tag with invalid parent of:#document\n", 0},
        {"<InputFiles><Group><InputFile/></Group></InputFiles>", "Invalid parent for input file",
         "Input file tag with invalid parent of:Group\n", 0},
        {"<InputFiles><InputFile><Language>English</Language></InputFile></InputFiles>", "Invalid parent for language",
         "language tag with invalid parent of:InputFile\n", 0},
        {"<InputFiles><InputFile><Path/></InputFile></InputFiles>", "Path has a null value!", "", 0},
        {"<InputFiles><InputFile><Path>a</Path><ProfilePath>" + missingProfile + "</ProfilePath></InputFile></InputFiles>",
         "doesn't exist", "Failed to load profile from:", 0},
        {BillionLaughs("InputFiles", "<InputFiles><InputFile><Path>&l9;</Path></InputFile></InputFiles>"), "?", "", 0},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE InputFiles [<!ENTITY p SYSTEM \"file:///etc/hostname\">]>\n"
         "<InputFiles><InputFile><Path>&p;</Path></InputFile></InputFiles>",
         ".xml, line 2: entity declarations are not allowed", "", 0},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test and not per case, so the loop has to empty the list itself.
        TS_InputFileManager::_paths.clear();
        const std::string path = Write("set" + std::to_string(_count++) + ".xml", c.xml);
        LogCapture log;
        TS_IFSettingsParser parser;
        const std::string message = MessageOf([&] { parser.Parse(path); });
        if (*c.error == 0) {
            EXPECT_EQ(message, "") << c.xml;
            EXPECT_EQ(log.Text().find("Adding file by default"), std::string::npos);
        } else if (std::string(c.error) != "?") {
            EXPECT_NE(message.find(c.error), std::string::npos) << c.xml << " -> " << message;
        } else {
            EXPECT_NE(message, "") << c.xml;
        }
        if (*c.log != 0) {
            EXPECT_NE(log.Text().find(c.log), std::string::npos) << c.xml;
        }
        EXPECT_EQ(TS_InputFileManager::_paths.size(), c.registered) << c.xml;
    }
}

}  // namespace
