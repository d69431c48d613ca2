// The whole script engine on any text: compiled and run with a fake host
// (a recording textout, a routine that throws, the dialog hooks, the sheet
// routines on a sheet of their own), small limits and a step budget through
// the poll.
#include "fuzztarget.h"

#include "scripting/engine.h"
#include "scripting/sheetcells.h"
#include "shell/document/sheet.h"
#include "shell/document/sheetlayout.h"

#include <stdexcept>
#include <string>
#include <vector>

ORVO_FUZZ_TARGET(scriptrun)
{
    using namespace scripting;
    Engine engine;
    EngineOptions options;
    options.maxArrayElements = 10000;
    options.maxStringBytes = 1024;
    engine.setOptions(options);
    std::vector<std::string> lines;
    engine.registerRoutine("textout", 1, ResultKind::String, [&](CallContext& c) {
        if (lines.size() < 1000)
            lines.push_back(c.string(0));
    });
    engine.registerRoutine("mean", 1, ResultKind::Real, [](CallContext& c) { c.setResult(c.real(0) / 2); });
    engine.registerRoutine("fails", 2, ResultKind::Variant, [](CallContext& c) {
        if (c.integer(0) > c.integer(1))
            throw std::runtime_error("fails");
        c.setResult(c.value(1));
    });
    // Indices near the 64-bit limits reach these unchanged.
    shell::Sheet sheet;
    shell::layOutEmptySheet(sheet);
    engine.registerRoutine("spreadsheet_column", 1, ResultKind::Variant,
                           [&](CallContext& c) { c.setResult(sheetColumn(sheet, c.integer(0))); });
    engine.registerRoutine("spreadsheet_set", 3, ResultKind::None,
                           [&](CallContext& c) { setSheetCell(sheet, c.integer(0), c.integer(1), c.string(2)); });
    engine.registerConstant("pi", Value(3.141592653589793));
    engine.dialogs.showMessage = [&](const std::string& m) { lines.push_back(m); };
    engine.dialogs.messageDlg = [](const std::string&, std::int64_t, const std::vector<std::int64_t>&) {
        return std::int64_t{1};
    };
    // Every poll ends the run: a few thousand steps or about 10 ms at most.
    engine.poll = [] { return true; };
    engine.setSource(std::string(reinterpret_cast<const char*>(data), size));
    (void)engine.run();
    return 0;
}
