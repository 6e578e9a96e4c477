// Default settings built from the encrypted defaults file and the options.
#include <gtest/gtest.h>

#include <xercesc/util/TransService.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "encryptor/ts_encryptor.h"
#include "tessarin/run/ts_args.h"
#include "tessarin/settings/ts_settings_builder.h"
#include "tessarin/settings/ts_settings_constants.h"
#include "tessarin/settings/ts_xml_reader.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_settings.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using halvorn::test::Occurrences;
using halvorn::test::SettingsStoreScope;
using test_support::ScratchDirectory;

namespace {

// Start of the error texts; DocumentsThatAreNotWellFormed expects it at position 0 of the message.
const std::string kError = "<TESSARIN ERROR>:";
// Holds each section that the options add to. The line breaks and indents become text nodes in the
// document, which is why Children looks at node types.
const char* const kFullDefaults =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Tessarin>\n"
    "  <Settings><SearchWidth>4</SearchWidth>\n"
    "    <DomainThesauri/>\n"
    "    <DomainDeleteLists></DomainDeleteLists>\n"
    "  </Settings>\n"
    "  <Output/>\n"
    "</Tessarin>\n";

// Takes the route of a real run: Defaults encrypts XML text with the command-line tool, and Build
// passes that file and the options to TS_SettingsBuilder, which decrypts it and returns the DOM
// document with the additions. Both sides must work with the same key settings, so these are put
// into the environment before a test and removed after it. Tests do not release the documents they
// receive; TearDown calls TS_SettingsBuilder::Release instead.
class DefaultSettings : public ::testing::Test {
protected:
    static constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF";
    static constexpr const char* kIV = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

    void SetUp() override {
        ::setenv(TS_Encryptor::kKeyVariable, kKey, 1);
        ::setenv(TS_Encryptor::kIVVariable, kIV, 1);
        // The encryptor in this process takes the variables over only when this is called, so a
        // call has to follow each change of the environment.
        TS_Encryptor::ReadKeySettings();
    }
    void TearDown() override {
        TS_SettingsBuilder::Release();
        ::unsetenv(TS_Encryptor::kKeyVariable);
        ::unsetenv(TS_Encryptor::kIVVariable);
        // Run after the variables are gone, so the test key does not stay in the encryptor for
        // later suites.
        TS_Encryptor::ReadKeySettings();
    }

    // Encrypts `xml` into the defaults file with the tool.
    HV_String Defaults(const std::string& xml) {
        _dir.write("defaults.xml", xml);
        // The tool runs inside the scratch directory, so the relative file names resolve there.
        const auto run =
            test_support::runProcess(TS_ENCRYPT_PATH, {"encrypt", "defaults.xml", "defaults.stg.enc"}, _dir.path.string());
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. If the tool fails, its error output is shown and the test
        // goes on with the path.
        EXPECT_EQ(run.status, 0) << run.errors;
        return HV_String(_dir.file("defaults.stg.enc"));
    }
    xercesc::DOMDocument* Build(const TS_Args& args, const std::string& xml = kFullDefaults) {
        // Starts as null, so a test can tell whether a document was delivered.
        xercesc::DOMDocument* document = nullptr;
        TS_SettingsBuilder::BuildDefaultSettings(args, Defaults(xml), &document);
        return document;
    }
    // "name=text[attribute=value]" of every child element of the first `parent`.
    static std::vector<std::string> Children(xercesc::DOMDocument* document, const char* parent) {
        // The result is empty both when parent is missing and when it has no child elements. Where
        // the difference matters, list the children of the level above as well.
        std::vector<std::string> out;
        const xercesc::TranscodeFromStr name(reinterpret_cast<const XMLByte*>(parent), std::string(parent).size(),
                                             "UTF-8");
        xercesc::DOMNodeList* found = document->getElementsByTagName(name.str());
        if (found->getLength() == 0) return out;
        for (xercesc::DOMNode* c = found->item(0)->getFirstChild(); c != nullptr; c = c->getNextSibling()) {
            // Skips the white space between elements. It also ensures that getAttributes below is
            // not null, as the DOM returns null for other kinds of node.
            if (c->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
            std::string item = TS_XMLReader::Transcode(c->getNodeName()) + "=" +
                               TS_XMLReader::Transcode(c->getTextContent());
            xercesc::DOMNamedNodeMap* attributes = c->getAttributes();
            for (XMLSize_t i = 0; i < attributes->getLength(); ++i)
                item += "[" + TS_XMLReader::Transcode(attributes->item(i)->getNodeName()) + "=" +
                        TS_XMLReader::Transcode(attributes->item(i)->getNodeValue()) + "]";
            out.push_back(item);
        }
        return out;
    }

    SettingsStoreScope _store;
    ScratchDirectory _dir{"ts_defaults"};
};

TEST_F(DefaultSettings, OutputFlagsAddFormatsInTableOrder) {
    TS_Args args;
    args._dynetml = args._csv = args._truth = true;
    LogCapture log;
    xercesc::DOMDocument* document = Build(args);
    // The additions follow the children that the defaults file already had. _dynetml gives meta,
    // _csv gives reduced_tessarin_format and _truth gives truth_format.
    EXPECT_EQ(Children(document, "Settings"),
              (std::vector<std::string>{"SearchWidth=4", "DomainThesauri=", "DomainDeleteLists=",
                                        "GenerateNetworkType=meta[ConceptType=All]",
                                        "GenerateNetworkType=reduced_tessarin_format[ConceptType=All]",
                                        "GenerateNetworkType=truth_format[ConceptType=All]"}));
    // One continuous text, so the order is checked and no other log line may come in between.
    EXPECT_NE(log.Text().find("Adding output format:meta\nAdding output format:reduced_tessarin_format\n"
                              "Adding output format:truth_format\nAdding output directory:./\n"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(Occurrences(log.Text(), "Adding output format:"), 3u);
    // Without "-od" the default folder is written; no domain list or concepts of interest.
    EXPECT_EQ(Children(document, "Output"), (std::vector<std::string>{"Directory=./"}));
    EXPECT_TRUE(Children(document, "DomainThesauri").empty());
    EXPECT_TRUE(Children(document, "DomainDeleteLists").empty());
    EXPECT_EQ(log.Text().find("Adding dd:"), std::string::npos);
}

TEST_F(DefaultSettings, IndexedSemanticForRecordInputsOrSeveralFiles) {
    struct Case {
        std::vector<TS_FileType::TS_FileType_e> files;
        bool indexed;
    };
    // The indexed network joins the semantic one if an input is CSV or JSON, or if there is more
    // than one input. A single TEXT file is not enough, two are.
    const std::vector<Case> cases = {{{}, false},
                                     {{TS_FileType::TEXT}, false},
                                     {{TS_FileType::CSV}, true},
                                     {{TS_FileType::JSON}, true},
                                     {{TS_FileType::TEXT, TS_FileType::TEXT}, true}};
    for (const Case& c : cases) {
        // The list is static and would otherwise keep the files of the previous case, turning each
        // later case into one with several files.
        TS_InputFileManager::_paths.clear();
        for (TS_FileType::TS_FileType_e type : c.files) {
            TS_IFProfile profile;
            profile._type = type;
            // The path is the same for each file; only the type and the number of entries vary.
            TS_InputFileManager::AddFilePath(profile, "in.x", "", {"english"});
        }
        TS_Args args;
        args._semantic = true;
        LogCapture log;
        std::vector<std::string> expected = {"SearchWidth=4", "DomainThesauri=", "DomainDeleteLists=",
                                             "GenerateNetworkType=semantic[ConceptType=All]"};
        if (c.indexed) expected.push_back("GenerateNetworkType=indexed_semantic[ConceptType=All]");
        EXPECT_EQ(Children(Build(args), "Settings"), expected) << c.files.size();
    }
}

TEST_F(DefaultSettings, PathOptionsAddTheirElements) {
    TS_Args args;
    args._output_dir = "out";
    args._domain_delete_list = "dd.txt";
    args._domain_thesaurus = "dt.tsv";
    args._concepts_of_interest = "coi.tsv";
    LogCapture log;
    xercesc::DOMDocument* document = Build(args);
    EXPECT_EQ(Children(document, "Output"), (std::vector<std::string>{"Directory=out"}));
    EXPECT_EQ(Children(document, "DomainThesauri"), (std::vector<std::string>{"DomainThesaurus=dt.tsv"}));
    EXPECT_EQ(Children(document, "DomainDeleteLists"), (std::vector<std::string>{"DomainDeleteList=dd.txt"}));
    EXPECT_EQ(Children(document, "Settings").back(), "ConceptsOfInterest=coi.tsv");
    for (const char* line : {"Adding Network Reductions:coi.tsv\n", "Adding output directory:out\n", "Adding dd:dd.txt\n",
                             "Adding dt:dt.tsv\n"})
        EXPECT_NE(log.Text().find(line), std::string::npos) << line;

    // An empty "-od" adds none; a defaults file without DomainThesauri ignores "-dt".
    args._output_dir.clear();
    LogCapture quiet;
    // _domain_thesaurus is still "dt.tsv" here, so it is the missing section that stops it.
    // _output_dir was cleared, which differs from leaving it untouched: the untouched option gave
    // "./" in the first test.
    document = Build(args, "<Tessarin><Settings/><Output/></Tessarin>");
    EXPECT_TRUE(Children(document, "Output").empty());
    EXPECT_EQ(quiet.Text().find("Adding dt:"), std::string::npos);
    EXPECT_EQ(quiet.Text().find("Adding output directory:"), std::string::npos);
}

TEST_F(DefaultSettings, RootWithoutChildrenIsAccepted) {
    TS_Args args;
    args._dynetml = true;
    LogCapture log;
    // With neither Settings nor Output below the root there is nowhere to add to. The format and
    // the default folder are left out, and the missing sections are not created.
    xercesc::DOMDocument* document = Build(args, "<Tessarin/>");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getDocumentElement()->getFirstChild(), nullptr);
    EXPECT_EQ(log.Text().find("Adding"), std::string::npos);
}

TEST_F(DefaultSettings, DocumentsThatAreNotWellFormed) {
    TS_Args args;
    // The first text closes Tessarin while Settings is still open; the second has no root element
    // at all.
    for (const std::string xml : {"<Tessarin><Settings></Tessarin>", "<!-- only a comment -->\n"}) {
        LogCapture log;
        xercesc::DOMDocument* document = nullptr;
        const std::string message =
            MessageOf([&] { TS_SettingsBuilder::BuildDefaultSettings(args, Defaults(xml), &document); });
        // rfind with position 0 is a test for a prefix: it matches at the very start or not at
        // all.
        EXPECT_EQ(message.rfind(kError + "Xerces Error ", 0), 0u) << message;
        EXPECT_GT(message.size(), (kError + "Xerces Error ").size());
        // The text after the prefix must be logged too, in a slightly different form: a message
        // ending in "Xerces Error X" needs the log line "Xerces Error:X".
        EXPECT_NE(log.Text().find("\nXerces Error:" + message.substr((kError + "Xerces Error ").size()) + "\n"),
                  std::string::npos)
            << log.Text();
        EXPECT_EQ(document, nullptr);
    }
}

TEST_F(DefaultSettings, WithoutTheKeySettingsTheFileIsNamed) {
    // Has to come first, as the tool needs the key to write the file. Only then is the key removed
    // and the encryptor told to read its settings again.
    const HV_String path = Defaults(kFullDefaults);
    ::unsetenv(TS_Encryptor::kKeyVariable);
    TS_Encryptor::ReadKeySettings();
    xercesc::DOMDocument* document = nullptr;
    const std::string message = MessageOf([&] { TS_SettingsBuilder::BuildDefaultSettings(TS_Args(), path, &document); });
    EXPECT_NE(message.find(std::string(path)), std::string::npos) << message;
    EXPECT_NE(message.find("TESSARIN_KEY"), std::string::npos) << message;
}

TEST_F(DefaultSettings, TheBuiltDocumentIsReadAsSettings) {
    TS_Args args;
    args._dynetml = true;
    // Lies two levels down in the scratch directory and is not created by the test, so the folder
    // check at the end shows that it was made along the way.
    args._output_dir = _dir.file("out/run");
    LogCapture log;
    xercesc::DOMDocument* document = Build(args);
    TS_Settings::Load(document);
    // The width comes from the defaults file and the META network from the option, so both sources
    // have to survive the way through the document.
    EXPECT_EQ(TS_NetParser::_width, 4u);
    EXPECT_TRUE(TS_NetParser::HasNetworkType(TS_OutputFile::META));
    EXPECT_EQ(std::string(TS_OutputFileManager::_dir), _dir.file("out/run"));
    EXPECT_TRUE(HV_FileUtils::FolderExists(TS_OutputFileManager::_dir));
}

}  // namespace
