// Timings of the sheet commands at their realistic large sizes: sorting
// 200,000 rows, a Find without a match over 200,000 x 20 cells, and an
// expression over 200,000 cells (beside tests/reference/bench_expression.R).

#include "base/messages.h"
#include "shell/document/document.h"
#include "shell/datatools/expression.h"
#include "shell/commands/sortfind.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSheetRows = 200'000;

// A document of kSheetRows data rows and `cols` data columns of numbers; every
// tenth cell of the first column is empty.
std::unique_ptr<shell::Document> numbers(int cols)
{
    auto doc = std::make_unique<shell::Document>();
    shell::SheetUpdate batch(doc->sheet);
    doc->sheet.resize(kSheetRows + 3, cols + 4);
    unsigned x = 12345;
    std::vector<std::string> texts(kSheetRows);
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < kSheetRows; ++r) {
            x = x * 1103515245u + 12345u;
            texts[static_cast<std::size_t>(r)] =
                c == 0 && r % 10 == 9 ? std::string()
                                      : std::to_string((x >> 8) % 100000) + "." + std::to_string((x >> 4) % 100);
        }
        std::vector<std::string_view> views(texts.begin(), texts.end());
        doc->sheet.setColumnTexts(4 + c, 3, views);
    }
    return doc;
}

void BM_SortAscending200k(benchmark::State& state)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = numbers(3);
        doc->selection.selectCells(4, 3, 4, 3);
        state.ResumeTiming();
        shell::sortRows(*doc, false);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortAscending200k)->Unit(benchmark::kMillisecond);

void BM_FindWithoutMatch200kx20(benchmark::State& state)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    auto doc = numbers(20);
    const shell::FindOptions options{"no such text", false, false};
    for (auto _ : state)
        benchmark::DoNotOptimize(shell::findCell(*doc, options, false));
}
BENCHMARK(BM_FindWithoutMatch200kx20)->Unit(benchmark::kMillisecond);

// The evaluated column's texts, one a line, for tests/reference/bench_expression.R.
void writeExpressionColumn()
{
    const auto doc = numbers(1);
    std::FILE* f = std::fopen("sheetcommands_bench_expr.txt", "wb");
    if (!f)
        return;
    for (int r = 0; r < kRows; ++r) {
        const std::string_view t = doc->sheet.text(4, 3 + r);
        std::fwrite(t.data(), 1, t.size(), f);
        std::fputc('\n', f);
    }
    std::fclose(f);
}

void BM_Expression200k(benchmark::State& state)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    writeExpressionColumn();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = numbers(1);
        doc->selection.selectCells(4, 3, 4, kSheetRows + 2);
        state.ResumeTiming();
        expression::evaluateExpression(*doc, "sqrt(x)*2+u");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Expression200k)->Unit(benchmark::kMillisecond);

} // namespace
