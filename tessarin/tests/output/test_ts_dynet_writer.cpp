// The DyNetML writers: exact layout, escaping, numbers, header properties,
// concept types and the three writers' node classes and networks. Expected
// texts are worked by hand from the file layout; well-formedness is checked
// with xmllint.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unicode/locid.h>

#include "tessarin/thesauri/ts_attribute.h"
#include "tessarin/output/ts_dynet_writer.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_text.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_network.h"
#include "test_support/python_runner.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::NetworkScene;
using halvorn::test::Occurrences;
using halvorn::test::ReadFile;

namespace {

// Drives the writers through a NetworkScene: a test adds entries, calls Build to link them, then
// has a writer put the network on disk and checks the text read back. Entries go in before Build,
// and flags, scores or statistics that should show in the output are set before the write. The
// scene's engine, entries and builder are shared by successive writes, so the edge counter and the
// output path carry over from one write to the next within a test. Small helpers pick out lines of
// one kind and spell the expected ones in full, so a stray blank in the output fails a comparison.
// Some tests skip the whole-file route and call the static TS_DynetWriter functions directly, on a
// string or a bare holder.
template <typename Holder, typename Writer>
std::string WriteNetwork(NetworkScene& scene, TS_OutputConceptTypes::TS_ConceptType_e conceptType,
                         const std::string& suffix) {
    // The base name is fixed, so a scene built on another file name needs its own path, as the
    // escaping test does with "a&b.txt".
    const std::string path = scene.Path("a.txt" + suffix);
    Holder holder(path, conceptType);
    Writer writer(holder, scene.engine, scene.entries, scene.builder);
    writer.Write();
    // The file is read while the holder is still alive, so Write() itself has to put the finished
    // file in place; nothing may be left for the holder's destructor.
    return ReadFile(path);
}

// The suffix matters beyond this helper: tests spell out "a.txt.semantic.xml" again to look for
// the file, its ".tmp" companion or to run xmllint. Calling this twice on one scene writes to the
// same path.
std::string Semantic(NetworkScene& scene, TS_OutputConceptTypes::TS_ConceptType_e type = TS_OutputConceptTypes::All) {
    return WriteNetwork<TS_SemanticFormatFile, TS_SemanticDynetWriter>(scene, type, ".semantic.xml");
}
std::string Indexed(NetworkScene& scene, TS_OutputConceptTypes::TS_ConceptType_e type = TS_OutputConceptTypes::All) {
    return WriteNetwork<TS_IndexedSemanticFormatFile, TS_IndexedSemanticDynetWriter>(scene, type,
                                                                                       ".indexed_semantic.xml");
}
std::string Meta(NetworkScene& scene, TS_OutputConceptTypes::TS_ConceptType_e type = TS_OutputConceptTypes::All) {
    return WriteNetwork<TS_MetaFormatFile, TS_MetaDynetWriter>(scene, type, ".meta.xml");
}

// The lines of `text` that match `pattern`, in order.
std::vector<std::string> Lines(const std::string& text, const std::string& pattern) {
    // Lines are returned without their line feed. Matching is a search, so a pattern needs its own
    // "^" to be tied to the start of a line; "SentimentScore" without it matches anywhere in one.
    std::vector<std::string> out;
    const std::regex re(pattern);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (std::regex_search(line, re)) out.push_back(line);
        // Steps over the line feed. For "a\nb" the last line ends at 3, the text's size, so start
        // becomes 4 and the loop stops; a text that ends in a line feed gives no extra empty line.
        start = end + 1;
    }
    return out;
}

// These four patterns rely on each element starting at column zero. The character after the name
// keeps them apart: "<node id=" matches neither "<nodes>" nor "<nodeclass ", and "<network " does
// not match the closing "</network>".
std::vector<std::string> Links(const std::string& text) { return Lines(text, "^<link "); }
std::vector<std::string> Networks(const std::string& text) { return Lines(text, "^<network "); }
std::vector<std::string> NodeClasses(const std::string& text) { return Lines(text, "^<nodeclass "); }
std::vector<std::string> NodeIds(const std::string& text) { return Lines(text, "^<node id="); }

// The ends are inserted as given, so callers pass them already escaped. The value is fixed at 1; a
// link of another weight has to be spelled out in full, as the locale test does.
std::string Link(const std::string& a, const std::string& b) {
    return "<link source=\"" + a + "\" target=\"" + b + "\" value=\"1\" />";
}
// Each class name appears three times: Network("agent", "knowledge") has source and sourceType
// "agent", target and targetType "knowledge", and the id "agent x knowledge". The blank before ">"
// is part of the layout.
std::string Network(const std::string& a, const std::string& b) {
    return "<network sourceType=\"" + a + "\" source=\"" + a + "\" targetType=\"" + b + "\" target=\"" + b +
           "\" id=\"" + a + " x " + b + "\" >";
}
// The uneven blanks around the equals signs are what the writers put out, and comparisons are
// exact, so tidying them here would break the tests.
std::string NodeClass(const std::string& a) { return "<nodeclass type= \"" + a + "\" id = \"" + a + "\">"; }

bool XmllintAccepts(const std::string& path) {
    // Only the exit status counts. Quoting is needed because a path may hold "&", which a shell
    // would otherwise take as the end of the command. With --noout the document is parsed but not
    // printed.
    return test_support::runCommand("xmllint --noout " + test_support::quoted(path) + " 2>&1").status == 0;
}

using Strings = std::vector<std::string>;

TEST(DynetWriter, SemanticFileOfThreeConceptsMatchesTheHandWrittenFile) {
    // Declared ahead of the scene, so it is destroyed after it and stays in place while the scene
    // is torn down. The other tests that use a scene keep the same order.
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("A")->SetSentimentScore(0.25, nullptr);
    scene.entries[0]->SetUncertainty(0.1, nullptr);
    scene.Add("B")->SetSentimentScore(-0.5, nullptr);
    scene.Add("C");
    // The argument is how far apart two entries may be and still be linked. With 2, the three
    // concepts give A-B, A-C and B-C, the three edges checked below; with 1 only neighbours are
    // linked, and with 0 nothing is.
    scene.Build(2);
    scene.engine._stats.NConcepts = 3;
    scene.engine._sentences.push_back(new TS_Sentence(0, 2));
    // The text's summary scores are set directly here, not computed from the entries above, so the
    // header can be checked independently of any scoring.
    TS_SentimentScores& scores = scene.text._sentiment_scores;
    scores.SetMin(-0.5);
    scores.SetMax(0.25);
    scores.SetMean(0.125);
    scores.SetStdDev(0.2);
    const std::string written = Semantic(scene);
    EXPECT_EQ(written, ReadFile(std::string(VELK_TESTDATA_DIR) + "/tessarin/semantic_three_concepts.xml"));
    EXPECT_EQ(scene.engine._stats.NEdges, 3u);
    // Output is prepared under a ".tmp" name beside the target; after a successful write that name
    // must be gone.
    EXPECT_FALSE(scene.Exists("a.txt.semantic.xml.tmp"));
}

TEST(DynetWriter, EscapesIdentifiersNamesAndFileNames) {
    LogCapture quiet;
    NetworkScene scene("a&b.txt");
    scene.Add("O'Neil & <x>");
    scene.Add("q\"");
    scene.Build(1);
    const std::string path = scene.Path("a&b.txt.semantic.xml");
    {
        // Uses the holder and writer directly, since Semantic() would write to "a.txt". The inner
        // block ends the holder before the file is read.
        TS_SemanticFormatFile holder(path, TS_OutputConceptTypes::All);
        TS_SemanticDynetWriter(holder, scene.engine, scene.entries, scene.builder).Write();
    }
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("<DynamicMetaNetwork id=\"a&amp;b.txt.semantic.xml\">"), std::string::npos);
    EXPECT_NE(text.find("<MetaNetwork id=\"a&amp;b.txt.semantic.xml\">"), std::string::npos);
    // Node ids are escaped with decimal references and link ends with named entities, so "&" is
    // "&#038;" in one and "&amp;" in the other. A parser turns both into the same character, so a
    // link still names its node.
    EXPECT_EQ(NodeIds(text), (Strings{"<node id=\"O&#039;Neil &#038; &#060;x&#062;\">", "<node id=\"q&#034;\">"}));
    EXPECT_EQ(Links(text), (Strings{Link("O&apos;Neil &amp; &lt;x&gt;", "q&quot;")}));
    EXPECT_TRUE(XmllintAccepts(path));
}

TEST(DynetWriter, EscapingReplacesEachCharacterOnce) {
    // The closing "&amp;" is plain text to the function: its "&" is escaped again, giving
    // "&amp;amp;". The "&" of a freshly written entity must not be, or "<" would end up as
    // "&amp;lt;" instead of "&lt;".
    TS_UString text("a&b<c>\"d'&amp;");
    TS_DynetWriter::EscapeXML(text);
    EXPECT_EQ(static_cast<std::string>(text), "a&amp;b&lt;c&gt;&quot;d&apos;&amp;amp;");
    TS_UString id("&'\"<>&#038;");
    TS_DynetWriter::EscapeReservedXMLCharacters(id);
    EXPECT_EQ(static_cast<std::string>(id), "&#038;&#039;&#034;&#060;&#062;&#038;#038;");
    // Name and value are both escaped, and the line feed that ends the property belongs to the
    // result.
    TS_UString property;
    TS_DynetWriter::BuildProperty(TS_UString("n<"), TS_UString("x < y & z"), property);
    EXPECT_EQ(static_cast<std::string>(property), "<property name=\"n&lt;\" type=\"string\" value=\"x &lt; y &amp; z\"/>\n");
}

TEST(DynetWriter, CharactersXmlForbidsBecomeReplacementCharacters) {
    LogCapture quiet;
    NetworkScene scene;
    TS_UString bad("x");
    // U+0001 and U+FFFE may not occur in XML 1.0, while the tab may. The first two are therefore
    // replaced, and the tab, being a blank at the end, is trimmed: "x" and two U+FFFD remain, each
    // of them the bytes EF BF BD in UTF-8.
    bad.append(char16_t(0x0001)).append(char16_t(0xFFFE)).append(char16_t(0x0009));
    scene.Add(static_cast<std::string>(bad));
    scene.Add("y");
    scene.Build(1);
    // Building this list runs all three writers, which also leaves behind the three files that
    // xmllint reads further down.
    for (const std::string& text : {Semantic(scene), Indexed(scene), Meta(scene)}) {
        // The node and the ends of its links alike: replaced, then trimmed.
        EXPECT_NE(text.find("<node id=\"x\xEF\xBF\xBD\xEF\xBF\xBD\">"), std::string::npos);
        EXPECT_NE(text.find("\"x\xEF\xBF\xBD\xEF\xBF\xBD\" target=\"y\""), std::string::npos);
        EXPECT_EQ(text.find("x\xEF\xBF\xBD\xEF\xBF\xBD\t"), std::string::npos);
        EXPECT_EQ(text.find('\x01'), std::string::npos);
    }
    for (const char* suffix : {".semantic.xml", ".indexed_semantic.xml", ".meta.xml"})
        EXPECT_TRUE(XmllintAccepts(scene.Path(std::string("a.txt") + suffix))) << suffix;
}

// The node ids and the link ends of a DyNetML file as Python's XML parser
// reads them: a line "node <id>" per node and "link <source> <target>" per
// link, each id as its code points in hex (so blanks and controls show).
std::vector<std::string> ParsedIdentifiers(const std::string& path) {
    // Hex code points keep the output free of blanks inside an id, so each line can be split at
    // blanks: "harbor" prints as 68.61.72.62.6f.72. An empty id prints as nothing after "node".
    return test_support::outputLines(test_support::runPython(
        "import sys, xml.etree.ElementTree as ET\n"
        "h = lambda s: '.'.join('%x' % ord(c) for c in s)\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "for n in root.iter('node'): print('node', h(n.get('id')))\n"
        "for l in root.iter('link'): print('link', h(l.get('source')), h(l.get('target')))\n",
        {path}));
}

// Every id a node element writes is the one its links name, by one rule:
// characters XML forbids become U+FFFD first (a lone separator control is
// no empty id), then blanks at either end go. A node with nothing left is
// written nowhere, nor its links. Worked by hand from that rule.
TEST(DynetWriter, ANodeAndTheEndsOfItsLinksShareOneIdentifier) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("harbor");
    scene.Add("\x1e");           // a lone record separator
    scene.Add(" pier\t");        // blanks at its edges (a thesaurus's concept)
    scene.Add(" ");              // nothing left once trimmed
    scene.Add("\x1f\x1c dock");  // controls then a blank before the word
    scene.Build(2);
    // U+FFFD is "fffd"; 'harbor' is 68.61.72.62.6f.72, and so on.
    const std::string harbor = "68.61.72.62.6f.72";
    const std::string separator = "fffd";
    const std::string pier = "70.69.65.72";
    // The two controls become U+FFFD before trimming, so the blank after them is no longer at an
    // edge and stays as 20. Trimming first could have taken it away.
    const std::string dock = "fffd.fffd.20.64.6f.63.6b";
    const std::set<std::string> ids = {harbor, separator, pier, dock};
    for (const char* suffix : {".semantic.xml", ".indexed_semantic.xml", ".meta.xml"}) {
        SCOPED_TRACE(suffix);
        if (std::string(suffix) == ".semantic.xml") Semantic(scene);
        if (std::string(suffix) == ".indexed_semantic.xml") Indexed(scene);
        if (std::string(suffix) == ".meta.xml") Meta(scene);
        std::set<std::string> nodes;
        std::set<std::string> ends;
        std::size_t links = 0;
        for (const std::string& line : ParsedIdentifiers(scene.Path(std::string("a.txt") + suffix))) {
            std::istringstream fields(line);
            std::string kind, a, b;
            // Reading skips blanks, so missing ids show up as empty strings: a node line with no
            // id leaves a empty, and a link with an empty source puts the target in a and leaves b
            // empty.
            fields >> kind >> a >> b;
            if (kind == "node") {
                // The insertion fails on an id already seen, so this also checks that no two nodes
                // of a document share an identifier.
                EXPECT_TRUE(nodes.insert(a).second) << a;
            } else {
                ends.insert(a);
                ends.insert(b);
                ++links;
            }
        }
        // The document and the placeholder origin are nodes of the scene's text too.
        for (const std::string& id : ids) EXPECT_EQ(nodes.count(id), 1u) << id;
        EXPECT_EQ(nodes.count(""), 0u);
        // Without any link the loop below would check nothing and still pass.
        EXPECT_GT(links, 0u);
        for (const std::string& end : ends) EXPECT_EQ(nodes.count(end), 1u) << "a link to no node: " << end;
        // The blank's links went with it: its neighbours within the window
        // are linked to each other only.
        EXPECT_EQ(ends.count("20"), 0u);
        EXPECT_TRUE(XmllintAccepts(scene.Path(std::string("a.txt") + suffix)));
    }
}

TEST(DynetWriter, NodeScoresValenceAndNumbers) {
    LogCapture quiet;
    NetworkScene scene;
    // The valence goes by the sign alone, as these values show: 1e-7 is still "positive" and only
    // 0 is "neutral". The same value also pins the exponent form, written as 1e-07.
    const double scores[] = {0.25, 0.0, 1e-7, -2.0};
    for (int i = 0; i < 4; ++i) scene.Add("w" + std::to_string(i))->SetSentimentScore(scores[i], nullptr);
    scene.Build(0);
    const std::string text = Semantic(scene);
    EXPECT_EQ(Lines(text, "SentimentScore"),
              (Strings{"<property name=\"SentimentScore\" type=\"number\" value=\"0.25\"/>",
                       "<property name=\"SentimentScore\" type=\"number\" value=\"0\"/>",
                       "<property name=\"SentimentScore\" type=\"number\" value=\"1e-07\"/>",
                       "<property name=\"SentimentScore\" type=\"number\" value=\"-2\"/>"}));
    EXPECT_EQ(Lines(text, "\"valence\""),
              (Strings{"<property name=\"valence\" type=\"string\" value=\"positive\"/>",
                       "<property name=\"valence\" type=\"string\" value=\"neutral\"/>",
                       "<property name=\"valence\" type=\"string\" value=\"positive\"/>",
                       "<property name=\"valence\" type=\"string\" value=\"negative\"/>"}));
    // No links and no network without edges; the file still ends with two line feeds.
    EXPECT_TRUE(Networks(text).empty());
    // 39 is the length of the expected ending: 14 for the inner closing tag, 2 line feeds, 21 for
    // the outer tag and 2 more line feeds. On a text shorter than that the subtraction would wrap
    // and substr would throw.
    EXPECT_EQ(text.substr(text.size() - 39), "</MetaNetwork>\n\n</DynamicMetaNetwork>\n\n");
}

// A node of chosen attributes, for the property block.
class AttributeNode : public TS_TextEntryNode {
public:
    // The map is copied, but it holds pointers, so the attributes themselves have to outlive the
    // node.
    AttributeNode(const TS_TextEntry& entry, const AttributeMap& attributes)
        : TS_TextEntryNode(entry), _attributes(attributes) {}
    // True whatever the map holds, even an empty one.
    bool HasValidAttributes() const override { return true; }
    const AttributeMap* Attributes() const override { return &_attributes; }

private:
    AttributeMap _attributes;
};

TEST(DynetWriter, AValenceAttributeIsNotWrittenTwice) {
    LogCapture quiet;
    NetworkScene scene;
    TS_TextEntry* entry = scene.Add("w");
    // Profiles live as long as the registry that records them.
    static TS_AttributeProfile lower(TS_AttributeProfile::TEXT, TS_UString("valence"), TS_ThesaurusFields::TF_AKAN, {});
    static TS_AttributeProfile upper(TS_AttributeProfile::TEXT, TS_UString("Valence"), TS_ThesaurusFields::TF_AMHARIC, {});
    TS_Attribute a(lower, TS_UString("high")), b(upper, TS_UString("low & <x>"));
    // The two attributes sit under different keys because the map keeps one value per key. Their
    // names differ only in the case of the first letter.
    const AttributeNode node(*entry, {{TS_ThesaurusFields::TF_AKAN, &a}, {TS_ThesaurusFields::TF_AMHARIC, &b}});
    const std::string path = scene.Path("p.xml");
    {
        TS_MetaFormatFile holder(path, TS_OutputConceptTypes::All);
        TS_DynetWriter::WriteNodeProperties(holder, node, TS_UString("4"));
        // No Write() runs here, only a fragment is put into the holder, so the test has to commit
        // it for the file to appear.
        holder.Commit();
    }
    const std::string text = ReadFile(path);
    // The count is case-sensitive. The node's own valence and the attribute of that name come to a
    // single property, while "Valence" counts as another name and is kept.
    EXPECT_EQ(Occurrences(text, "name=\"valence\""), 1u);
    EXPECT_NE(text.find("<property name=\"Valence\" type=\"string\" value=\"low &amp; &lt;x&gt;\"/>"), std::string::npos);
    EXPECT_NE(text.find("<property name=\"frequency\" type=\"number\" value=\"4\"/>"), std::string::npos);
}

TEST(DynetWriter, LinkValuesFollowTheBinarySettingAndNoLocale) {
    LogCapture quiet;
    // Another default locale must not change a number (nor, where the
    // machine has it, another process locale).
    const icu::Locale saved = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getGermany(), status);
    // The returned text may be overwritten by the next setlocale call, so it is copied into a
    // string before the locale changes.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    // If the machine lacks this locale the call returns null and changes nothing; the ICU default
    // set above still applies. German formatting would turn 2.5 into "2,5" and 1234567 into
    // "1.234.567".
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    {
        NetworkScene scene;
        // insert returns an iterator and a flag; the first star follows the iterator to the stored
        // pointer, the second follows that pointer to the node.
        const TS_Node& a = **scene.builder._nodes.insert(new TS_TextEntryNode(*scene.Add("a"))).first;
        const TS_Node& b = **scene.builder._nodes.insert(new TS_TextEntryNode(*scene.Add("b"))).first;
        const std::string path = scene.Path("links.xml");
        TS_MetaFormatFile holder(path, TS_OutputConceptTypes::All);
        TS_UString scratch;
        TS_DynetWriter::WriteEdge(scene.engine, holder, scratch, TS_Edge(&a, &b, 2.5f));
        TS_DynetWriter::WriteEdge(scene.engine, holder, scratch, TS_Edge(&a, &b, 12345.5f));
        // This flag is static, not part of the scene. The edge of weight 2.5 written next comes
        // out with the value 1, where the same edge above gave 2.5.
        TS_NetParser::_binary_links = true;
        TS_DynetWriter::WriteEdge(scene.engine, holder, scratch, TS_Edge(&a, &b, 2.5f));
        scene.engine._stats.NConcepts = 1234567;
        scene.text._sentiment_scores.SetMean(0.5);
        TS_UString block;
        TS_DynetWriter::UpdateHeader(scene.engine, block, scene.text._sentiment_scores, TS_UString(), false);
        holder.Commit();
        EXPECT_EQ(Links(ReadFile(path)),
                  (Strings{"<link source=\"a\" target=\"b\" value=\"2.5\" />",
                           "<link source=\"a\" target=\"b\" value=\"12345.5\" />", Link("a", "b")}));
        const std::string header = static_cast<std::string>(block);
        EXPECT_NE(header.find("value=\"1234567\""), std::string::npos);
        EXPECT_NE(header.find("\"iss_mean\" type=\"number\" value=\"0.5\""), std::string::npos);
    }
    // Both locales belong to the whole process, so later tests would inherit them. The checks
    // above are EXPECT, not ASSERT, so a failed one still lets control reach these lines.
    std::setlocale(LC_ALL, savedC.c_str());
    icu::Locale::setDefault(saved, status);
}

TEST(DynetWriter, HeaderHoldsOneSetPerTextAndPrefixedSetsForSeveral) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("a");
    scene.Build(0);
    std::string text = Semantic(scene);
    EXPECT_EQ(Lines(text, "^<property name=\"(iss_|number_of|standard)").size(), 6u);

    TS_InputText second({}, 0, &scene.file), third({}, 0, &scene.file);
    scene.file._text_groups.push_back(new std::vector<TS_InputText*>());
    scene.file._text_groups.push_back(new std::vector<TS_InputText*>());
    // The index becomes part of the property prefix: index 1 in file "a.txt" gives "a.txt-1_".
    second._index = 1;
    third._index = 2;
    second._sentiment_scores.SetMax(0.75);
    scene.engine._input_texts = {&scene.text, &second, &third};
    text = Semantic(scene);
    // The name may now start with a prefix, and excluding the quote keeps the match inside the
    // name attribute.
    const Strings header = Lines(text, "^<property name=\"[^\"]*(iss_|number_of|standard)");
    // Six properties without a prefix plus six for each of three texts make 24. This is an ASSERT
    // because the lines below index as far as 23.
    ASSERT_EQ(header.size(), 6u + 3u * 6u);
    EXPECT_EQ(header[0], "<property name=\"iss_min\" type=\"number\" value=\"0\"/>");
    EXPECT_EQ(header[6], "<property name=\"a.txt-0_iss_min\" type=\"number\" value=\"0\"/>");
    // Six shared, six of text 0, then the second property of text 1: 6 + 6 + 1 = 13. In the same
    // way 6 + 12 + 5 = 23 is the last property of text 2.
    EXPECT_EQ(header[13], "<property name=\"a.txt-1_iss_max\" type=\"number\" value=\"0.75\"/>");
    EXPECT_EQ(header[23], "<property name=\"a.txt-2_standard_deviation\" type=\"number\" value=\"0\"/>");
    // The other two texts are locals declared after the scene and are destroyed before it, so the
    // engine must not be left pointing at them.
    scene.engine._input_texts = {&scene.text};

    // No text at all: an empty block.
    scene.engine._input_texts.clear();
    text = Semantic(scene);
    EXPECT_NE(text.find("<properties>\n</properties>\n<nodes>"), std::string::npos);
    scene.engine._input_texts = {&scene.text};
}

TEST(DynetWriter, WritingANetworkTwiceLeavesOneDocument) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("a");
    scene.Add("b");
    scene.Build(1);
    const std::string first = Meta(scene);
    // Writes to the same path again: the file has to be replaced, not added to, and nothing the
    // first run leaves in the engine may change the text.
    const std::string second = Meta(scene);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Occurrences(second, "<?xml"), 1u);
    EXPECT_TRUE(XmllintAccepts(scene.Path("a.txt.meta.xml")));
}

TEST(DynetWriter, AFailedWriteLeavesTheEarlierFile) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("a");
    scene.Add("b");
    scene.Build(1);
    const std::string earlier = Semantic(scene);
    delete scene.engine._concept_stats;  // the node frequencies cannot be found now
    scene.engine._concept_stats = nullptr;
    // The missing statistics make the write throw, and MessageOf hands back the exception's text
    // for the check.
    EXPECT_NE(test::MessageOf([&] { Semantic(scene); }).find("No concept statistics for the current text"),
              std::string::npos);
    // The failed run must neither touch the finished file nor leave its own temporary one behind.
    EXPECT_EQ(ReadFile(scene.Path("a.txt.semantic.xml")), earlier);
    EXPECT_FALSE(scene.Exists("a.txt.semantic.xml.tmp"));
}

TEST(DynetWriter, ConceptTypeSelectsNodesAndEdges) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("plain");
    scene.Add("other");
    scene.AddOrigin("alice", TS_Ontology::AGENT, {scene.entries[0], scene.entries[1]});
    scene.Build(1);
    // No universal-thesaurus entry: no nodes element in the semantic files,
    // while the meta file still lists the origin node, which always counts.
    for (const std::string& text : {Semantic(scene, TS_OutputConceptTypes::UT), Indexed(scene, TS_OutputConceptTypes::UT)}) {
        EXPECT_EQ(text.find("<nodes>"), std::string::npos);
        EXPECT_TRUE(Links(text).empty());
    }
    const std::string meta = Meta(scene, TS_OutputConceptTypes::UT);
    EXPECT_EQ(NodeIds(meta), (Strings{"<node id=\"alice\">"}));
    // An origin always counts, but the entries at the other end of its links do not, so no link
    // and no network is left.
    EXPECT_TRUE(Networks(meta).empty());

    // With one universal-thesaurus entry every node is listed, and only
    // links between two such nodes are written.
    scene.entries[1]->SetFlag(TS_TextEntry::UniversalReplacedFlag);
    const std::string semantic = Semantic(scene, TS_OutputConceptTypes::UT);
    EXPECT_EQ(NodeIds(semantic).size(), 3u);
    // "alice" counts as an origin and "other" through its flag, so their link stays. The links
    // that end in "plain" are dropped, though "plain" itself is still listed as a node.
    EXPECT_EQ(Links(semantic), (Strings{Link("alice", "other")}));
    EXPECT_TRUE(XmllintAccepts(scene.Path("a.txt.semantic.xml")));
}

TEST(DynetWriter, SemanticLinksJoinEachPairOnceWhateverDirectionAndCase) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("A");
    scene.Add("B");
    scene.Add("b");
    scene.Add("a");
    scene.Build(1);  // A-B, B-b, b-a: the last is B-A in lower case
    const unsigned before = scene.engine._stats.NEdges;
    const std::string text = Semantic(scene);
    // The pair is compared without regard to case or direction, so b-a repeats A-B and is dropped.
    // B-b is a different pair and is written, each end in its own spelling.
    EXPECT_EQ(Links(text), (Strings{Link("A", "B"), Link("B", "b")}));
    // The counter grows by the links written, two, not by the three edges that were built, and it
    // adds to what was there before.
    EXPECT_EQ(scene.engine._stats.NEdges, before + 2);
}

TEST(DynetWriter, IndexedSemanticOrientsAgentLinksAndKeepsAgentPairsApart) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("idea", TS_Ontology::KNOWLEDGE);
    scene.Add("bob", TS_Ontology::AGENT);
    scene.Add("plan", TS_Ontology::TASK);
    scene.Add("carol", TS_Ontology::AGENT);
    scene.Add("dave", TS_Ontology::AGENT);
    scene.Build(1);  // idea-bob, bob-plan, plan-carol, carol-dave
    const std::string text = Indexed(scene);
    // Whatever is not an agent falls under "knowledge" here, the task "plan" included.
    EXPECT_EQ(NodeClasses(text), (Strings{NodeClass("knowledge"), NodeClass("agent")}));
    // Nodes are grouped by class, so "plan" comes ahead of "bob" although it was added later;
    // within a class the order of adding holds.
    EXPECT_EQ(NodeIds(text), (Strings{"<node id=\"idea\">", "<node id=\"plan\">", "<node id=\"bob\">",
                                      "<node id=\"carol\">", "<node id=\"dave\">"}));
    EXPECT_EQ(Networks(text), (Strings{Network("knowledge", "knowledge"), Network("agent", "knowledge"),
                                       Network("agent", "agent")}));
    // The agent is the source in a mixed pair: idea-bob was built in that order but is written
    // from bob to idea. Links between two agents go into the agent x agent network.
    EXPECT_EQ(Links(text), (Strings{Link("bob", "idea"), Link("bob", "plan"), Link("carol", "plan"),
                                    Link("carol", "dave")}));
    EXPECT_TRUE(XmllintAccepts(scene.Path("a.txt.indexed_semantic.xml")));
}

TEST(DynetWriter, IndexedSemanticWithOnlyAgentLinks) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("bob", TS_Ontology::AGENT);
    scene.Add("carol", TS_Ontology::AGENT);
    scene.Build(1);
    const std::string text = Indexed(scene);
    // knowledge x knowledge and agent x knowledge stay empty; the agents' link has a network of its own.
    EXPECT_EQ(Networks(text), (Strings{Network("knowledge", "knowledge"), Network("agent", "knowledge"),
                                       Network("agent", "agent")}));
    // An empty network is still written, its closing tag straight after the opening line.
    EXPECT_NE(text.find(Network("agent", "knowledge") + "\n</network>"), std::string::npos);
    EXPECT_EQ(Links(text), (Strings{Link("bob", "carol")}));
}

TEST(DynetWriter, MetaListsClassesInClassOrderWithOneNetworkPerPair) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("thing", TS_Ontology::UNKNOWN);
    scene.Add("acme", TS_Ontology::ORGANIZATION);
    scene.Add("bob", TS_Ontology::AGENT);
    scene.Add("paris", TS_Ontology::LOCATION);
    scene.Build(1);  // thing-acme, acme-bob, bob-paris
    const std::string text = Meta(scene);
    EXPECT_EQ(NodeClasses(text), (Strings{NodeClass("agent"), NodeClass("organization"), NodeClass("location"),
                                          NodeClass("unknown")}));
    // The class that comes first in class order is the source, so thing-acme becomes organization
    // x unknown. The networks themselves appear here in the order their edges were built, not in
    // class order.
    EXPECT_EQ(Networks(text), (Strings{Network("organization", "unknown"), Network("agent", "organization"),
                                       Network("agent", "location")}));
    // The ends are turned along with their classes: thing-acme and acme-bob are reversed, while
    // bob-paris already has the agent first.
    EXPECT_EQ(Links(text), (Strings{Link("acme", "thing"), Link("bob", "acme"), Link("bob", "paris")}));
    EXPECT_EQ(scene.engine._stats.NEdges, 3u);
    EXPECT_TRUE(XmllintAccepts(scene.Path("a.txt.meta.xml")));
}

TEST(DynetWriter, AnUnknownConceptTypeFails) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("a");
    scene.Build(0);
    // Creating the holder does not check the concept type; it is made outside MessageOf, where an
    // exception would end the test. The failure has to come from the validation itself.
    TS_MetaFormatFile holder(scene.Path("x.xml"), static_cast<TS_OutputConceptTypes::TS_ConceptType_e>(7));
    const TS_TextEntryNode node(*scene.entries[0]);
    EXPECT_NE(test::MessageOf([&] { TS_DynetWriter::ValidateConceptType(holder, node); })
                  .find("Unknown output concept type"),
              std::string::npos);
    // Before any node is written.
    EXPECT_NE(test::MessageOf([&] { Meta(scene, static_cast<TS_OutputConceptTypes::TS_ConceptType_e>(7)); })
                  .find("Unknown output concept type"),
              std::string::npos);
    // The scene is new and nothing else has written to this path, so the file's absence shows that
    // the failed run put nothing there.
    EXPECT_FALSE(scene.Exists("a.txt.meta.xml"));
}

}  // namespace
