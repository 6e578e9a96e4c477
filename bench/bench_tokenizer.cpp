// The text program's tokenizer over 10 MB of English text, with sentence
// and clause detection on (as the engine runs it) and off (as the support-file
// loaders run it), next to ICU's own word BreakIterator over the same text:
// the floor to compare with, since it only finds boundaries and makes no
// elements. Throughput is reported as MB/s of UTF-8 input (10^6 bytes).

#include <benchmark/benchmark.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tessarin/language/ts_element.h"
#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/common/ts_ustring.h"

namespace {

constexpr std::size_t kTextBytes = 10u * 1000u * 1000u;

// English prose made from a fixed vocabulary: sentences of 5 to 24 words
// with commas, a few semicolons, brackets, contractions, numbers and
// abbreviations, ended by '.', '?' or '!', in paragraphs separated by blank
// lines. Fixed seed, so every run tokenizes the same text.
struct Corpus {
    std::string utf8;
    halvorn::TS_UString text;

    Corpus() {
        static const char* const kWords[] = {
            "the",      "of",        "and",     "to",       "in",        "a",        "is",
            "that",     "for",       "it",      "as",       "was",       "with",     "be",
            "by",       "on",        "not",     "he",       "this",      "are",      "or",
            "his",      "from",      "at",      "which",    "but",       "have",     "an",
            "had",      "they",      "you",     "were",     "their",     "one",      "all",
            "we",       "can",       "her",     "has",      "there",     "been",     "if",
            "more",     "when",      "will",    "would",    "who",       "so",       "no",
            "government", "network", "analysis", "people",  "organization", "meeting", "report",
            "country",  "information", "between", "through", "development", "security",
            "well-known", "don't",   "it's",    "3.14",     "e.g",       "U.S",      "2024",
            "agreement", "committee", "president", "minister", "economic", "regional",
            "said",     "announced", "according", "however",  "officials", "support"};
        const std::size_t vocabulary = sizeof(kWords) / sizeof(kWords[0]);
        std::mt19937 rng(12345);
        utf8.reserve(kTextBytes + 256);
        int sentenceInParagraph = 0;
        while (utf8.size() < kTextBytes) {
            const int words = 5 + static_cast<int>(rng() % 20);
            for (int w = 0; w < words; ++w) {
                std::string word = kWords[rng() % vocabulary];
                if (w == 0 && word[0] >= 'a' && word[0] <= 'z') word[0] = char(word[0] - 32);
                if (w > 0) utf8 += ' ';
                const unsigned shape = rng() % 40;
                if (shape == 0 && w + 1 < words) {
                    utf8 += "(" + word + ")";
                } else {
                    utf8 += word;
                }
                if (w + 1 < words) {
                    if (shape == 1 || shape == 2) utf8 += ',';
                    if (shape == 3) utf8 += ';';
                }
            }
            const unsigned end = rng() % 10;
            utf8 += end == 0 ? "?" : end == 1 ? "!" : ".";
            if (++sentenceInParagraph >= 4 + static_cast<int>(rng() % 5)) {
                utf8 += "\n\n";
                sentenceInParagraph = 0;
            } else {
                utf8 += ' ';
            }
        }
        text = halvorn::TS_UString(utf8);
    }
};

const Corpus& corpus() {
    static const Corpus c;
    return c;
}

void reportThroughput(benchmark::State& state) {
    const double bytes = static_cast<double>(corpus().utf8.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes));
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * bytes / 1e6,
                                                benchmark::Counter::kIsRate);
}

void tokenize(benchmark::State& state, bool detectSentences) {
    const Corpus& c = corpus();
    std::vector<halvorn::TS_Element*> elements;
    std::size_t count = 0;
    // One untimed pass first, so that the first timed pass does not pay for
    // growing the heap.
    halvorn::TS_TextParser::SymbolSeparator(c.text, elements, detectSentences, detectSentences,
                                            false, detectSentences);
    halvorn::TS_Element::FreePtrVec(elements);
    for (auto _ : state) {
        halvorn::TS_TextParser::SymbolSeparator(c.text, elements, detectSentences,
                                                detectSentences, false, detectSentences);
        count = elements.size();
        state.PauseTiming();
        halvorn::TS_Element::FreePtrVec(elements);
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(count);
    reportThroughput(state);
}

void BM_TokenizerSentences(benchmark::State& state) { tokenize(state, true); }
void BM_TokenizerNoDetection(benchmark::State& state) { tokenize(state, false); }

void BM_IcuWordBreakIterator(benchmark::State& state) {
    const Corpus& c = corpus();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getEnglish(), status));
    if (U_FAILURE(status) || !words) {
        state.SkipWithError("ICU word break iterator unavailable");
        return;
    }
    std::size_t boundaries = 0;
    for (auto _ : state) {
        words->setText(c.text);
        boundaries = 0;
        for (int32_t p = words->first(); p != icu::BreakIterator::DONE; p = words->next())
            ++boundaries;
        benchmark::DoNotOptimize(boundaries);
    }
    state.counters["boundaries"] = static_cast<double>(boundaries);
    reportThroughput(state);
}

}  // namespace

BENCHMARK(BM_TokenizerSentences)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TokenizerNoDetection)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IcuWordBreakIterator)->Unit(benchmark::kMillisecond)->UseRealTime();
