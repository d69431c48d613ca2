// Timings of the document: the sheet store, snapshots, undo and the selection
// contract on a sheet of 100,000 data rows x 50 data columns.

#include "base/messages.h"
#include "base/textcodec.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/nativefile.h"
#include "shell/formats/textimport.h"
#include "opentext.h"
#include "shell/document/selection.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kRows = 100'000;
constexpr int kCols = 50;

// Resident set size in bytes.
double residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Short numeric texts, 6-8 characters, as a data file holds them.
const std::vector<std::vector<std::string>>& rowTexts()
{
    static const auto rows = [] {
        std::vector<std::vector<std::string>> out(kRows, std::vector<std::string>(kCols));
        unsigned x = 12345;
        for (auto& row : out)
            for (auto& cell : row) {
                x = x * 1103515245u + 12345u;
                cell = std::to_string((x >> 8) % 100000) + "." + std::to_string((x >> 4) % 100);
            }
        return out;
    }();
    return rows;
}

void bulkLoad(shell::Document& doc)
{
    shell::SheetUpdate batch(doc.sheet);
    doc.sheet.resize(kRows + 3, kCols + 4);
    for (int r = 0; r < kRows; ++r)
        doc.sheet.setRowTexts(4, r + 3, rowTexts()[static_cast<std::size_t>(r)]);
}

shell::Document& loadedDocument()
{
    static shell::Document* doc = [] {
        auto* d = new shell::Document;
        bulkLoad(*d);
        d->undosave(false);
        d->selection.selectCells(4, 3, kCols + 3, kRows + 2);
        return d;
    }();
    return *doc;
}

void BM_ResidentGrowthOfLoad(benchmark::State& state)
{
    rowTexts();
    for (auto _ : state) {
        const double before = residentBytes();
        auto doc = std::make_unique<shell::Document>();
        bulkLoad(*doc);
        doc->undosave(false);
        const double after = residentBytes();
        state.counters["resident_growth_MB"] = (after - before) / 1e6;
        state.counters["storage_MB"] = static_cast<double>(doc->sheet.storageBytes()) / 1e6;
    }
}
BENCHMARK(BM_ResidentGrowthOfLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BulkLoad(benchmark::State& state)
{
    rowTexts();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<shell::Document>();
        state.ResumeTiming();
        bulkLoad(*doc);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BulkLoad)->Unit(benchmark::kMillisecond);

void BM_Snapshot(benchmark::State& state)
{
    shell::Document& doc = loadedDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.sheet.snapshot());
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);

// The undo snapshot of a command, then the first cell write after it (which
// copies one column's block table and one block).
void BM_UndosaveThenFirstWrite(benchmark::State& state)
{
    shell::Document& doc = loadedDocument();
    int k = 0;
    for (auto _ : state) {
        doc.undosave(false);
        doc.sheet.setText(4 + k % kCols, 3 + (k * 7919) % kRows, "1.5");
        ++k;
    }
}
BENCHMARK(BM_UndosaveThenFirstWrite)->Unit(benchmark::kMicrosecond);

void BM_FirstWriteAfterSnapshot(benchmark::State& state)
{
    shell::Document& doc = loadedDocument();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const shell::SheetSnapshot snap = doc.sheet.snapshot();
        state.ResumeTiming();
        doc.sheet.setText(4 + k % kCols, 3 + (k * 7919) % kRows, "2.5");
        ++k;
    }
}
BENCHMARK(BM_FirstWriteAfterSnapshot)->Unit(benchmark::kMicrosecond);

// Undo of a cell edit: restore the whole-sheet snapshot, replay nothing.
void BM_UndoRestore(benchmark::State& state)
{
    shell::Document& doc = loadedDocument();
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    for (auto _ : state) {
        state.PauseTiming();
        doc.undosave(false);
        doc.sheet.setText(10, 50'000, "edited");
        doc.undosavecell(10, 50'000);
        state.ResumeTiming();
        doc.undo();
    }
}
BENCHMARK(BM_UndoRestore)->Unit(benchmark::kMicrosecond);

void BM_GetarrayWholeBlock(benchmark::State& state)
{
    shell::Document& doc = loadedDocument();
    for (auto _ : state) {
        numlib::TmyarrayP arr;
        if (!doc.getarray(arr, false))
            state.SkipWithError("getarray failed");
        benchmark::DoNotOptimize(arr);
    }
}
BENCHMARK(BM_GetarrayWholeBlock)->Unit(benchmark::kMillisecond);

void BM_GetcolumnsWholeBlock(benchmark::State& state)
{
    shell::Document& doc = loadedDocument();
    for (auto _ : state) {
        numlib::TcolumnsP cols;
        if (!doc.getcolumns(cols))
            state.SkipWithError("getcolumns failed");
        benchmark::DoNotOptimize(cols);
    }
}
BENCHMARK(BM_GetcolumnsWholeBlock)->Unit(benchmark::kMillisecond);

} // namespace

// --- Files at 100,000 x 50 -------------------------------------------------------------------

// The loaded document as a native file, and the same data as tab-separated text.
const std::string& nativeFile()
{
    static const std::string bytes = base::encodeForFile(shell::orvoText(loadedDocument()));
    return bytes;
}

const std::string& textFile()
{
    static const std::string bytes = [] {
        std::string out;
        for (const auto& row : rowTexts()) {
            for (const auto& cell : row) {
                out += cell;
                out += '\t';
            }
            out.back() = '\n';
        }
        return out;
    }();
    return bytes;
}

std::string benchFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Opening the native file from disk into a document (openfile's work).
void BM_OpenNativeFile(benchmark::State& state)
{
    const std::string path = benchFile("orvo_bench_open.dat");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(nativeFile().data(), 1, nativeFile().size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        shell::Document doc;
        std::string bytes;
        shell::readDataFile(path, bytes);
        shell::ReadContext context;
        context.path = path;
        const shell::OpenResult r = shell::openDataFile(doc, path, bytes, context);
        benchmark::DoNotOptimize(r.outcome);
        if (doc.sheet.rowCount() != kRows + 1 + 2)
            state.SkipWithError("the file did not read back");
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_OpenNativeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// Importing the same data as tab-separated text (decoding, splitting, the import).
void BM_ImportText(benchmark::State& state)
{
    for (auto _ : state) {
        shell::Document doc;
        const std::string text = base::decodeText(textFile());
        const auto lines = base::lineViews(text);
        std::string message;
        shell::importText(doc, lines, shell::importLayout(0, 0), shell::FieldSeparator::Tab, message);
        if (doc.sheet.text(kCols + 3, kRows + 2).empty())
            state.SkipWithError("the text did not import");
    }
}
BENCHMARK(BM_ImportText)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole way of opening the text file from the window: the file from
// disk, decoding and splitting, the import into a scratch copy of the sheet,
// the copy taken over by the document and its undo entry. Counters: the
// resident memory the document holds afterwards, against the raw doubles.
void BM_OpenTextFile(benchmark::State& state)
{
    const std::string path = benchFile("orvo_bench_import.txt");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(textFile().data(), 1, textFile().size(), f);
        std::fclose(f);
    }
    bool measured = false;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = residentBytes();
        auto doc = std::make_unique<shell::Document>();
        state.ResumeTiming();
        std::optional<shell::SheetSnapshot> result = benchdata::importTextFile(path, *doc);
        if (result) {
            const shell::SheetUpdate update(doc->sheet);
            doc->sheet.restore(*result);
        }
        result.reset();
        doc->doundo = true;
        doc->undosave(false);
        state.PauseTiming();
        if (doc->sheet.text(kCols + 3, kRows + 2).empty())
            state.SkipWithError("the text did not import");
        const double raw = double(kRows) * kCols * sizeof(double);
        if (!measured) // freed memory stays with the allocator: the first round only
            state.counters["added_over_raw_doubles"] = (residentBytes() - before) / raw;
        state.counters["storage_over_raw_doubles"] = static_cast<double>(doc->sheet.storageBytes()) / raw;
        measured = true;
        doc.reset();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_OpenTextFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// Writing the native file (text, encoding, temporary file and rename).
void BM_WriteNativeFile(benchmark::State& state)
{
    const shell::Document& doc = loadedDocument();
    const std::string path = benchFile("orvo_bench_write.dat");
    for (auto _ : state)
        if (shell::writeOrvo(doc, path) != 0)
            state.SkipWithError("the file could not be written");
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteNativeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
