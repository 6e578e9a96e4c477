// Writes a 100,000-row x 20-column table (a name and 19 decimals per row) to
// each report stream type, over a file stream from the stream manager (four
// decimals, fixed notation).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/streams/out_html_stream.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/stream_manager.h"

namespace {

// One template writes the same table through each stream class, so the cases differ only in the
// formatting class and the file type given to the stream manager. Each iteration creates a manager
// and its stream, writes the rows, closes and removes the stream, all of it timed. The rate
// counter then turns the total number of cells into cells per second.
constexpr int ROWS = 100000;
constexpr int COLUMNS = 20;

template <class Stream>
void writeTable(benchmark::State& state, kvr::EFileType type)
{
    const std::string name = "/tmp/velk_bench_streams_" + std::to_string(static_cast<int>(type));
    for (auto _ : state) {
        velk::StreamManager manager;
        // The numeric file type is part of the name, so each format writes to its own path.
        const velk::IStreamManager::StreamId id(type, name);
        {
            // The inner scope destroys the formatter, which writes through the manager's stream,
            // before that stream is removed.
            Stream out(*manager.createStream(id));
            out.open();
            // One entry per column, the name first. The text does not follow COLUMNS, so both have
            // to change together.
            out.columns("20 10r 10r 10r 10r 10r 10r 10r 10r 10r 10r 10r 10r 10r 10r 10r 10r 10r 10r 10r");
            for (int row = 0; row < ROWS; ++row) {
                out << "node_" + std::to_string(row);
                // Starts at 1 because the name fills column 0. Row 1234, column 3 prints 1.234 + 3
                // = 4.234.
                for (int column = 1; column < COLUMNS; ++column) out.printDecimal(row * 0.001 + column);
                velk::utils::endl(out);
            }
            out.close();
        }
        manager.removeStream(id);
    }
    state.counters["cells/s"] =
        benchmark::Counter(static_cast<double>(ROWS) * COLUMNS * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    std::remove(name.c_str());
}

void BM_TextStream(benchmark::State& state)
{
    writeTable<velk::utils::OutStream>(state, kvr::TEXT);
}
void BM_CsvStream(benchmark::State& state)
{
    writeTable<velk::utils::OutCsvStream>(state, kvr::CSV);
}
void BM_HtmlStream(benchmark::State& state)
{
    writeTable<velk::utils::OutHtmlStream>(state, kvr::HTML);
}

}  // namespace

BENCHMARK(BM_TextStream)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvStream)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HtmlStream)->Unit(benchmark::kMillisecond)->Iterations(3);
