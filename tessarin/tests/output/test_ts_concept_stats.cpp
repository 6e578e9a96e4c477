// Concept statistics: semantic and meta frequencies, the missing-concept
// failure, clearing, and the text-entry node identifiers.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/output/ts_concept_stats.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/network/ts_network_printers.h"
#include "tessarin/network/ts_node.h"
#include "tessarin/language/ts_text_entry.h"
#include "test_support/python_runner.h"

using namespace halvorn;

namespace {

// Diverts the logger into a buffer until the end of the scope, so that a test can compare what was
// logged. The destructor restores the previous stream even when FAIL or an exception ends the test
// early.
class CaptureLog {
public:
    // Saving comes first, in the initialiser list; in the body the old pointer would already be
    // overwritten.
    CaptureLog() : _saved(HV_Logger::_stream) { HV_Logger::_stream = &_out; }
    ~CaptureLog() { HV_Logger::_stream = _saved; }
    std::string Text() const { return _out.str(); }

private:
    std::ostream* _saved;
    std::ostringstream _out;
};

// Entries (and their elements) kept alive for one test.
class EntryPool {
public:
    // The element is made first because the entry is built on a reference to it. Both live on the
    // heap behind unique_ptr, so returned references stay valid while the vectors grow and a test
    // can hold many entries at once.
    TS_TextEntry& Make(const char* text, const TS_Ontology& ontology) {
        _elements.push_back(std::make_unique<TS_EntryElement>(TS_UString(text)));
        _entries.push_back(std::make_unique<TS_TextEntry>(*_elements.back(), ontology));
        return *_entries.back();
    }
    // Short form for an ontology without an id, whose ID() then falls back to the class name.
    TS_TextEntry& Make(const char* text, TS_Ontology::Ontology_e type) {
        return Make(text, TS_Ontology(type));
    }

private:
    // Declared before _entries, so destroyed after it: no entry outlives the element it was built
    // on.
    std::vector<std::unique_ptr<TS_EntryElement>> _elements;
    std::vector<std::unique_ptr<TS_TextEntry>> _entries;
};

// Counts each entry once as a meta and once as a semantic concept. The index in the list serves as
// its position, so {x, y, x} would give x the positions 0 and 2.
void Count(TS_ConceptStats& stats, const std::vector<TS_TextEntry*>& entries) {
    for (unsigned i = 0; i < entries.size(); ++i) {
        stats.AddMetaConcept(*entries[i], i);
        stats.AddSemanticConcept(*entries[i], i);
    }
}

}  // namespace

TEST(TsConceptStats, FrequencyExample) {
    // Hand-worked: Apple (organization) twice and apple (knowledge) once give
    // one semantic concept "apple" of frequency 3, and the meta concepts
    // Apple/organization (2) and apple/knowledge (1).
    EntryPool pool;
    std::vector<TS_TextEntry*> entries = {&pool.Make("Apple", TS_Ontology::ORGANIZATION),
                                          &pool.Make("Apple", TS_Ontology::ORGANIZATION),
                                          &pool.Make("apple", TS_Ontology::KNOWLEDGE)};
    // Declared after the pool and so destroyed before it; the concepts keep the addresses of the
    // entries that made them.
    TS_ConceptStats stats;
    Count(stats, entries);
    EXPECT_EQ(stats._semantic_concepts.size(), 1u);
    EXPECT_EQ(stats._meta_concepts.size(), 2u);

    struct Case {
        const char* id;
        TS_Ontology::Ontology_e type;
        unsigned semantic;
        unsigned meta;
    };
    const Case cases[] = {
        {"Apple", TS_Ontology::ORGANIZATION, 3, 2},
        {"apple", TS_Ontology::KNOWLEDGE, 3, 1},
        {"Apple", TS_Ontology::LOCATION, 3, 0},  // class plays no part in the semantic match
        {"APPLE", TS_Ontology::AGENT, 3, 0},
    };
    // The probes are new entries, so a match can only come from text and class, not from the
    // address. A meta value of 0 marks a pair that was never counted; MetaFrequency throws for it,
    // so the call is left out.
    for (const Case& c : cases) {
        TS_TextEntry& probe = pool.Make(c.id, c.type);
        const TS_TextEntryNode node(probe);
        EXPECT_EQ(stats.SemanticFrequency(node), c.semantic) << c.id;
        if (c.meta != 0) {
            // The frequency can be asked for through a node or straight from an entry, and both
            // must agree.
            EXPECT_EQ(stats.MetaFrequency(node), c.meta) << c.id;
            EXPECT_EQ(stats.MetaFrequency(probe), c.meta) << c.id;
        }
    }

    // Positions in counting order; the concept keeps the entry that made it.
    const TS_UniqueMetaConcept key(*entries[0]);
    // The set holds pointers but compares what they point to, so a key on the stack finds the
    // stored concept.
    const auto it = stats._meta_concepts.find(&key);
    ASSERT_NE(it, stats._meta_concepts.end());
    // Entries 0 and 1 are the two organizations; position 2 went to the knowledge concept.
    EXPECT_EQ((*it)->_positions, (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(&(*it)->Entry(), entries[0]);
    EXPECT_EQ((*it)->Ontology(), TS_Ontology::ORGANIZATION);
    // A semantic concept lowers the text to "apple" and reports KNOWLEDGE although its entry is an
    // organization. That is why "Apple" and "apple" of any class meet in one concept.
    const TS_UniqueSemanticConcept semantic(*entries[0]);
    EXPECT_EQ(semantic.Text(), TS_UString("apple"));
    EXPECT_EQ(semantic.Ontology(), TS_Ontology::KNOWLEDGE);
}

TEST(TsConceptStats, MissingMetaConceptLogsAndThrows) {
    EntryPool pool;
    TS_ConceptStats stats;
    Count(stats, {&pool.Make("Apple", TS_Ontology::ORGANIZATION)});
    // Same text as the counted entry, but another class, which is enough to miss in the meta set.
    const TS_TextEntryNode node(pool.Make("Apple", TS_Ontology::LOCATION));
    CaptureLog log;
    try {
        stats.MetaFrequency(node);
        FAIL() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(), "<TESSARIN ERROR>:No unique concept found for text");
    }
    // The log names the text in its own case, then the class and the id; with no id set, the class
    // name "location" stands in for it.
    EXPECT_EQ(log.Text(), "Failed to find frequency for:Apple location [id:location]\n");
    // A failed look-up must not add the concept it looked for.
    EXPECT_EQ(stats._meta_concepts.size(), 1u);
}

TEST(TsConceptStats, ClassesSplitMetaButNotSemanticConcepts) {
    EntryPool pool;
    TS_ConceptStats stats;
    // One name in two classes: the meta set keeps them apart, the semantic set counts them
    // together.
    Count(stats, {&pool.Make("Smith", TS_Ontology::AGENT),
                  &pool.Make("Smith", TS_Ontology::ORGANIZATION)});
    EXPECT_EQ(stats._meta_concepts.size(), 2u);
    EXPECT_EQ(stats._semantic_concepts.size(), 1u);

    // Equal concepts hash alike; the class takes part in both.
    const TS_UniqueMetaConcept a(pool.Make("Smith", TS_Ontology::AGENT));
    const TS_UniqueMetaConcept b(pool.Make("Smith", TS_Ontology::AGENT));
    const TS_UniqueMetaConcept c(pool.Make("Smith", TS_Ontology::ORGANIZATION));
    EXPECT_TRUE(TS_UniqueConceptCompare()(&a, &b));
    EXPECT_EQ(TS_UniqueConceptHash()(&a), TS_UniqueConceptHash()(&b));
    EXPECT_FALSE(TS_UniqueConceptCompare()(&a, &c));
    EXPECT_NE(TS_UniqueConceptHash()(&a), TS_UniqueConceptHash()(&c));
}

TEST(TsConceptStats, ClearingIsRepeatable) {
    EntryPool pool;
    TS_ConceptStats stats;
    // Clearing must also work on statistics that were never filled, and below on ones just
    // cleared.
    stats.ClearStats();
    Count(stats, {&pool.Make("a", TS_Ontology::KNOWLEDGE), &pool.Make("b", TS_Ontology::TASK)});
    stats.ClearStats();
    stats.ClearStats();
    EXPECT_TRUE(stats._meta_concepts.empty());
    EXPECT_TRUE(stats._semantic_concepts.empty());
}

TEST(TsConceptStats, EngineOwnsItsStatistics) {
    TS_Engine engine;
    EXPECT_EQ(engine.ConceptStats(), nullptr);
    // The engine takes ownership of the plain pointer, so the test must not delete it.
    engine._concept_stats = new TS_ConceptStats;
    // The const reference makes sure that the accessor can be called on an engine that may not be
    // changed.
    const TS_Engine& view = engine;
    EXPECT_EQ(view.ConceptStats(), engine._concept_stats);
    // Freed by the engine's destructor (the leak checker would report it).
}

TEST(TsConceptStats, ConceptPrinter) {
    EntryPool pool;
    const TS_UniqueSemanticConcept concept(
        pool.Make("Paris", TS_Ontology(TS_Ontology::LOCATION, "City")));
    std::ostringstream out;
    // The text printed is the lowered one, but class and id are those of the entry: "location
    // [id:City]", not the KNOWLEDGE that a semantic concept reports as its class.
    out << concept;
    EXPECT_EQ(out.str(), "paris location [id:City]");
}

TEST(TsTextEntryNodeID, KeyTextFollowsReplacement) {
    EntryPool pool;
    TS_TextEntry& plain = pool.Make("New York", TS_Ontology::LOCATION);
    TS_TextEntry& replaced = pool.Make("NYC", TS_Ontology::LOCATION);
    const TS_UString concept("New_York");
    // The element gets the replacement and the entry gets the flag for it, both before the node id
    // is built below.
    replaced.Element()->UniversalThesaurusReplace(concept);
    replaced.SetFlag(TS_TextEntry::UniversalReplacedFlag);

    const TS_TextEntryNodeID a(plain), b(replaced);
    // An entry's own text is lowered for the key, while a replacement keeps its case: "New York"
    // becomes "new york", but "New_York" stays.
    EXPECT_EQ(a.KeyText(), TS_UString("new york"));
    EXPECT_EQ(b.KeyText(), TS_UString("New_York"));
    // The hash is that of the key text alone. The class has no part in it, nor in the comparison,
    // so the agent "new york" below equals the location "New York".
    EXPECT_EQ(TS_TextEntryNodeIDHash()(&a), TS_UStringHash()(TS_UString("new york")));

    TS_TextEntry& lower = pool.Make("new york", TS_Ontology::AGENT);
    const TS_TextEntryNodeID c(lower);
    EXPECT_TRUE(TS_TextEntryNodeIDCompare()(&a, &c));
    EXPECT_FALSE(TS_TextEntryNodeIDCompare()(&a, &b));
}

TEST(TsTextEntryNodeID, OntologyHashAndCompare) {
    EntryPool pool;
    const TS_TextEntryNodeID city(pool.Make("Rome", TS_Ontology(TS_Ontology::LOCATION, "City")));
    const TS_TextEntryNodeID city2(pool.Make("Rome", TS_Ontology(TS_Ontology::LOCATION, "City")));
    const TS_TextEntryNodeID place(pool.Make("Rome", TS_Ontology(TS_Ontology::LOCATION)));
    const TS_TextEntryNodeID lower(pool.Make("rome", TS_Ontology(TS_Ontology::LOCATION, "City")));
    // Unlike the plain comparison, this one keeps the case of the text and looks at the ontology:
    // "Rome" and "rome" differ, and so do the id "City" and no id.
    const TS_TextEntryNodeIDOntologyCompare same;
    EXPECT_TRUE(same(&city, &city2));
    EXPECT_FALSE(same(&city, &lower));
    // The hash reads the class id, so a different id is a different key.
    EXPECT_FALSE(same(&city, &place));

    // Reference from Python: (OFF ^ 2) * P, then FNV steps over "City" and "Rome".
    const test_support::CommandRun run = test_support::runPythonScript(
        "M=2**64; P=0x100000001b3\n"
        "h=((0xcbf29ce484222325^2)*P)%M\n"
        "for ch in 'CityRome': h=((h^ord(ch))*P)%M\n"
        "print(h)");
    ASSERT_TRUE(run.started);
    // std::stoull throws on empty text, so the test stops here first. The line end after the
    // number does no harm.
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(TS_TextEntryNodeIDOntologyHash()(&city), std::stoull(run.output));
    EXPECT_EQ(TS_TextEntryNodeIDOntologyHash()(&city), TS_TextEntryNodeIDOntologyHash()(&city2));
}
