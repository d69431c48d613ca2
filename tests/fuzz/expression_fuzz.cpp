// The expression evaluator's tokenizer and parser on any text, evaluated over
// a small sheet with a missing value, a named column and a string column.
#include "fuzztarget.h"

#include "base/messages.h"
#include "shell/document/document.h"
#include "shell/datatools/expression.h"

#include <string_view>

ORVO_FUZZ_TARGET(expression)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    expression::MathParser parser;
    parser.setInput(text, [](std::string_view name) { return name == "B" ? 5 : -1; });
    parser.Parse([](const expression::Token& t, bool&) { return t.var == expression::Var::X ? 2.5 : -1.0; });

    shell::Document doc;
    const char* values[] = {"1", "?", "-3", "0", "1e300"};
    for (int i = 0; i < 5; ++i) {
        doc.sheet.setText(4, 3 + i, values[i]);
        doc.sheet.setText(5, 3 + i, values[4 - i]);
        doc.sheet.setText(6, 3 + i, "w");
    }
    doc.sheet.setText(5, 2, "B");
    doc.sheet.setText(6, 1, "String");
    doc.selection.selectCells(4, 3, 6, 7);
    expression::evaluateExpression(doc, text);
    return 0;
}
