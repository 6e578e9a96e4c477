// A 10^4-row universal thesaurus applied to 1 MB of English text (64 texts
// of about 16 KB), by one engine and by four engines sharing the thesaurus.
// Only the application is timed; the texts are tokenized afresh, untimed,
// before every iteration. Throughput is MB/s of UTF-8 input (10^6 bytes).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/run/tessarin.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/language/ts_tokenizer.h"

using namespace halvorn;

namespace {

constexpr std::size_t kRows = 10000;
constexpr std::size_t kTextBytes = 1000u * 1000u;
constexpr std::size_t kTexts = 64;

std::string Word(std::size_t i) { return "term" + std::to_string(i); }

// Inputs shared by all runs: the loaded thesaurus and the plain texts, which each iteration
// tokenizes again.
struct Fixture {
    std::unique_ptr<TS_Thesaurus> thesaurus{new TS_Thesaurus(TS_UNIVERSAL_THESAURUS)};
    std::vector<std::string> texts;

    Fixture() {
        // Static because the logger keeps a pointer to it after the constructor returns.
        static std::ostringstream sink;
        HV_Logger::_stream = &sink;
        Tessarin::InitializeAttributeProfiles();
        // The fixed seed produces the same text on every run, so timings stay comparable.
        std::mt19937 rng(7);
        // Rows: single words, and every tenth a two-word phrase; a fifth specific.
        std::string file = "conceptfrom\tconceptto\tmetaontology\tnodetype\n";
        // Row 30, for example, maps "term30 term31" to concept_30 as agent and specific, while row
        // 31 maps "term31" to concept_31 as resource and generic.
        for (std::size_t i = 0; i < kRows; ++i) {
            std::string from = Word(i);
            if (i % 10 == 0) from += " " + Word(i + 1);
            file += from + "\tconcept_" + std::to_string(i) + "\t" + (i % 3 ? "resource" : "agent") + "\t" +
                    (i % 5 ? "generic" : "specific") + "\n";
        }
        const std::string path = "/tmp/bench_thesaurus_" + std::to_string(::getpid()) + ".tsv";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Load reads it.
        std::ofstream(path) << file;
        std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
        thesaurus->Load(HV_String(path), false, false);
        std::cout.rdbuf(saved);
        std::remove(path.c_str());
        // Text: a third thesaurus words (some plural or capitalised), the rest common words.
        static const char* const kCommon[] = {"the", "of", "and", "to", "in", "a", "is", "that", "for", "it",
                                              "was", "with", "be", "by", "on", "not", "this", "are", "or", "from"};
        // Row numbers reach 20000, twice the row count, so about half of the term words drawn have
        // no row and exercise the lookup that finds nothing.
        std::uniform_int_distribution<std::size_t> row(0, kRows * 2), common(0, 19), kind(0, 9);
        std::string all;
        while (all.size() < kTextBytes) {
            std::string sentence;
            for (int w = 0; w < 12; ++w) {
                const std::size_t k = kind(rng);
                std::string word = k < 3 ? Word(row(rng)) : kCommon[common(rng)];
                if (k == 0) word += "s";
                // Kind 1 always picks a term word, so subtracting 32 turns its ASCII t into T.
                if (k == 1 && w > 0) word[0] = static_cast<char>(word[0] - 32);
                sentence += (w == 0 ? "" : " ") + word;
            }
            all += sentence + ". ";
        }
        // Integer division drops a remainder of under 64 bytes. Cuts may fall inside a word, but
        // never inside a character, as the text is ASCII.
        const std::size_t part = all.size() / kTexts;
        for (std::size_t i = 0; i < kTexts; ++i) texts.push_back(all.substr(i * part, part));
    }
};

// Built on the first call and kept, so its cost stays outside the timed loop.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

struct Text {
    std::vector<TS_Element*> elements;
    std::vector<TS_TextEntry*> entries;
    explicit Text(const std::string& s) {
        TS_TextParser::SymbolSeparator(TS_UString(s), elements, true, true, true, true);
        for (TS_Element* e : elements) entries.push_back(new TS_TextEntry(*e));
    }
    // Entries go first, then the elements they were built from.
    ~Text() {
        for (TS_TextEntry* e : entries) delete e;
        TS_Element::FreePtrVec(elements);
    }
};

void BM_ApplyUniversalThesaurus(benchmark::State& state) {
    Fixture& f = Shared();
    const unsigned engines = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Text>> texts;
        for (const std::string& t : f.texts) texts.emplace_back(new Text(t));
        state.ResumeTiming();
        std::vector<std::thread> threads;
        for (unsigned e = 0; e < engines; ++e) {
            // e is captured by value because the loop changes it; everything else is captured by
            // reference and outlives the threads, which are joined below.
            threads.emplace_back([&, e] {
                TS_Engine engine;
                TS_InputText current({}, 0, nullptr);
                current.AddLanguages({TS_Language::TL_ENGLISH});
                engine._input_texts.push_back(&current);
                engine.SetCurInputText(&current);
                // Deals texts out in strides: with four engines, engine 1 takes texts 1, 5, up to
                // 61, so no two threads touch the same entries.
                for (std::size_t i = e; i < texts.size(); i += engines) f.thesaurus->Apply(engine, texts[i]->entries);
            });
        }
        for (std::thread& t : threads) t.join();
        // Keeps freeing the texts out of the measurement; starting and joining threads is
        // included.
        state.PauseTiming();
        texts.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTextBytes));
}

// Wall time is used because the work happens in other threads, which the main thread's CPU time
// would miss.
BENCHMARK(BM_ApplyUniversalThesaurus)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
