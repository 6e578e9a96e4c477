// TS_Ontology: parsing class names, ids, equality, order, hash and text form.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/network/ts_ontology.h"
#include "test_support/python_runner.h"

using namespace halvorn;

namespace {

// Sends the logger's output to a buffer for as long as the object lives. Putting the old stream
// back in the destructor covers a test that leaves early through ASSERT or an exception. Objects
// that overlap must end in reverse order of creation, as block scope ensures, or a dead buffer
// would stay installed.
class CaptureLog {
public:
    // The old pointer is saved in the initialiser list, before the body overwrites it. _out is
    // also constructed by then, so the logger never sees an unbuilt stream.
    CaptureLog() : _saved(HV_Logger::_stream) { HV_Logger::_stream = &_out; }
    ~CaptureLog() { HV_Logger::_stream = _saved; }
    std::string Text() const { return _out.str(); }

private:
    // Borrowed from the logger: put back, never deleted here.
    std::ostream* _saved;
    std::ostringstream _out;
};

// Turns the outcome of a parse into text, so that one EXPECT_EQ checks both that an exception came
// and what it says. A name that parses gives "no exception", which matches none of the expected
// messages.
std::string Message(const TS_UString& name) {
    try {
        TS_Ontology::Ontology(name);
    } catch (const TS_Exception& e) {
        return e.FormattedDescription();
    }
    return "no exception";
}

}  // namespace

TEST(TsOntology, ParsesClassNames) {
    // Case and surrounding blanks or tabs do not matter: "AGENT" and "  agent \t" both parse to
    // AGENT.
    const std::pair<const char*, TS_Ontology::Ontology_e> good[] = {
        {"agent", TS_Ontology::AGENT},          {"  agent \t", TS_Ontology::AGENT},
        {"AGENT", TS_Ontology::AGENT},          {"Organization", TS_Ontology::ORGANIZATION},
        {"location", TS_Ontology::LOCATION},    {"event", TS_Ontology::EVENT},
        {"task", TS_Ontology::TASK},            {"resource", TS_Ontology::RESOURCE},
        {"belief", TS_Ontology::BELIEF},        {"knowledge", TS_Ontology::KNOWLEDGE},
        {"unknown", TS_Ontology::UNKNOWN}};
    for (const auto& c : good) EXPECT_EQ(TS_Ontology::Ontology(c.first), c.second) << c.first;

    CaptureLog log;
    // Near misses: a plural, an abbreviation and another spelling. The name must match as a whole,
    // not by its beginning.
    for (const char* bad : {"agents", "org", "organisation"})
        EXPECT_EQ(Message(bad), std::string("<TESSARIN ERROR>:") + bad + " is not a valid ontology\n");
    // The log gets the same sentence as the exception but without the "<TESSARIN ERROR>:" prefix,
    // one line for each refused name.
    EXPECT_EQ(log.Text(),
              "agents is not a valid ontology\norg is not a valid ontology\n"
              "organisation is not a valid ontology\n");
}

TEST(TsOntology, EmptyAndBlankNames) {
    // A name with no characters has its own message. Three blanks get the general one below, with
    // nothing in front of " is not": the name is quoted trimmed, and being blank does not make it
    // count as empty.
    EXPECT_EQ(Message(""), "<TESSARIN ERROR>:Ontology string is empty and therefore invalid\n");
    CaptureLog log;
    EXPECT_EQ(Message("   "), "<TESSARIN ERROR>: is not a valid ontology\n");
    EXPECT_EQ(log.Text(), " is not a valid ontology\n");
}

TEST(TsOntology, IdsAndEquality) {
    // An id set to "" is not the same as no id. The first is returned as it stands, while without
    // an id ID() falls back to the class name, here "agent".
    const TS_Ontology emptyId(TS_Ontology::AGENT, "");
    const TS_Ontology noId(TS_Ontology::AGENT);
    EXPECT_EQ(emptyId.ID(), TS_UString(""));
    EXPECT_EQ(noId.ID(), TS_UString("agent"));
    EXPECT_EQ(TS_Ontology().ID(), TS_UString("unknown"));

    const TS_Ontology location(TS_Ontology::LOCATION);
    // IDEqual looks at the stored ids: two ontologies without one are equal there, although ID()
    // gives "agent" for one and "location" for the other. operator== also needs the class to
    // agree.
    EXPECT_TRUE(noId.IDEqual(location));
    EXPECT_FALSE(noId == location);
    // For operator== the fallback name counts as the id, so no id equals an explicit "agent" but
    // differs from "".
    EXPECT_TRUE(noId == TS_Ontology(TS_Ontology::AGENT, "agent"));
    EXPECT_FALSE(noId == emptyId);

    TS_Ontology original(TS_Ontology::TASK, "first");
    TS_Ontology copy(original);
    // The copy must have an id of its own; a shared one would turn the original's "first" into
    // "second".
    copy.SetID("second");
    EXPECT_EQ(original.ID(), TS_UString("first"));
    TS_Ontology assigned;
    assigned = original;
    EXPECT_TRUE(assigned == original);
    // Assigning from an ontology without an id has to drop the "first" held until now, not leave
    // it in place.
    assigned = noId;
    EXPECT_FALSE(assigned.HasID());

    // Construction accepts a value outside the enumeration. The error comes only when ID() needs a
    // class name to fall back on, so the constructor stands outside the try.
    const TS_Ontology invalid(static_cast<TS_Ontology::Ontology_e>(9));
    try {
        invalid.ID();
        ADD_FAILURE() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(), "<TESSARIN ERROR>:Invalid ontology enum!!!\n");
    }
}

TEST(TsOntology, Order) {
    const TS_Ontology b(TS_Ontology::AGENT, "b");
    const TS_Ontology a(TS_Ontology::AGENT, "a");
    EXPECT_TRUE(b < a);  // ids descend within a class
    EXPECT_FALSE(a < b);
    // Each pair is checked in both directions, since a strict order may hold in one of them at
    // most.
    EXPECT_TRUE(TS_Ontology(TS_Ontology::KNOWLEDGE, "z") < TS_Ontology(TS_Ontology::UNKNOWN, "a"));
    EXPECT_FALSE(TS_Ontology(TS_Ontology::UNKNOWN, "a") < TS_Ontology(TS_Ontology::KNOWLEDGE, "z"));
    // Nothing sorts before itself; std::set and std::sort rely on this.
    EXPECT_FALSE(a < a);
}

TEST(TsOntology, HashMatchesReference) {
    // Reference: FNV-1a 64 of the id's UTF-16 units, combined with the class
    // value as the formula states; computed by Python.
    const char* code =
        "\n"
        "import struct\n"
        "P=0x100000001b3;B=0xcbf29ce484222325;M=1<<64\n"
        "def u(s):\n"
        "  h=B\n"
        "  for (c,) in struct.iter_unpack('<H', s.encode('utf-16-le')): h=((h^c)*P)%M\n"
        "  return h\n"
        "for c,i in [(0,'agent'),(5,'Document'),(2,'')]: print((((B^c)*P%M)^u(i))*P%M)\n";
    // The reference runs outside C++, so a mistake in the hash cannot be repeated in the expected
    // values. The ASSERTs below stop the test before missing output is read as numbers.
    const test_support::CommandRun run = test_support::runPythonScript(code);
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.status, 0);
    std::istringstream in(run.output);
    unsigned long long expected[3] = {};
    ASSERT_TRUE(in >> expected[0] >> expected[1] >> expected[2]);

    TS_OntologyHash hash;
    EXPECT_EQ(hash(TS_Ontology(TS_Ontology::AGENT)), expected[0]);  // no id: the class name
    EXPECT_EQ(hash(TS_Ontology(TS_Ontology::RESOURCE, "Document")), expected[1]);
    // An empty id has no units to fold in, so the reference's inner hash keeps its starting value.
    // Falling back to "location" here would give another result.
    EXPECT_EQ(hash(TS_Ontology(TS_Ontology::LOCATION, "")), expected[2]);

    // The two are equal under operator==, so they must also hash alike; otherwise the set could
    // keep both.
    std::unordered_set<TS_Ontology, TS_OntologyHash> set = {TS_Ontology(TS_Ontology::AGENT),
                                                            TS_Ontology(TS_Ontology::AGENT, "agent")};
    EXPECT_EQ(set.size(), 1u);
}

TEST(TsOntology, WriteAndLoadRoundTrip) {
    const TS_Ontology cases[] = {TS_Ontology(TS_Ontology::AGENT),
                                 TS_Ontology(TS_Ontology::RESOURCE, "Document"),
                                 TS_Ontology(TS_Ontology::BELIEF, u8"caf\u00e9 id")};
    for (const TS_Ontology& o : cases) {
        // The ontology as two columns of a tab-separated line with more after it.
        TS_UString line("before\t");
        // Write appends to the text already in the line: class, tab, id.
        o.Write(line);
        line.append(TS_UString("\tafter"));
        std::vector<TS_UString*> tokens;
        // Without an id the columns are before, agent, an empty one and after. There are four
        // tokens only if the empty one is kept.
        TS_UString::Tokenize(line, tokens, TS_UString("\t"), {}, true);
        ASSERT_EQ(tokens.size(), 4u);
        TS_Ontology read;
        // The position is both input and output: it starts at 1, past "before", and Load moves it
        // over class and id to 3, the token "after".
        unsigned pos = 1;
        read.Load(tokens, pos);
        EXPECT_EQ(pos, 3u);
        EXPECT_TRUE(read == o) << static_cast<std::string>(line);
        EXPECT_EQ(read.HasID(), o.HasID());
        // The tokens made by Tokenize belong to the caller.
        for (TS_UString* t : tokens) delete t;
    }

    TS_UString written;
    // An empty id is written just like a missing one, so a round trip does not keep that
    // difference: loading "agent" and "" gives an ontology without an id.
    TS_Ontology(TS_Ontology::AGENT, "").Write(written);
    EXPECT_EQ(written, TS_UString("agent\t"));
}

TEST(TsOntology, LoadEdgeCases) {
    TS_UString agent("agent"), empty(""), bogus("agents"), id("x");
    // These tokens point at locals, so unlike those from Tokenize they must not be deleted.
    std::vector<TS_UString*> tokens = {&agent, &empty};
    // Starts with an id so that the load has one to remove when the id column is empty.
    TS_Ontology o(TS_Ontology::TASK, "keep");
    unsigned pos = 0;
    o.Load(tokens, pos);
    EXPECT_EQ(o.Type(), TS_Ontology::AGENT);
    EXPECT_FALSE(o.HasID());
    EXPECT_EQ(pos, 2u);

    std::vector<TS_UString*> one = {&agent};
    pos = 0;
    try {
        o.Load(one, pos);
        ADD_FAILURE() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(), "<TESSARIN ERROR>:Not enough values 1 for ontology load");
    }
    // From position 1 only one of the two tokens is left, fewer than the class and id that a load
    // reads.
    pos = 1;
    EXPECT_THROW(o.Load(tokens, pos), TS_Exception);

    // A failed parse leaves the ontology and the position as they were.
    TS_Ontology kept(TS_Ontology::EVENT, "e");
    std::vector<TS_UString*> badTokens = {&bogus, &id};
    pos = 0;
    // Takes up the log line that the refused name "agents" writes.
    CaptureLog log;
    EXPECT_THROW(kept.Load(badTokens, pos), TS_Exception);
    EXPECT_EQ(pos, 0u);
    EXPECT_TRUE(kept == TS_Ontology(TS_Ontology::EVENT, "e"));
}
