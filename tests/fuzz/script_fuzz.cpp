// The script language's lexer and parser on any text; the tree is printed,
// and operators between two constants are applied to exercise the values.
#include "fuzztarget.h"

#include "scripting/lexer.h"
#include "scripting/parser.h"

#include <string_view>

namespace {

// Operands are visited first and nothing is folded back into the tree: in (1+2)*3 only 1+2 is
// applied, since the product's left operand is not a literal.
void applyConstants(const scripting::Expr& e)
{
    using scripting::ExprKind;
    for (const auto& o : e.operands)
        applyConstants(*o);
    // Caught at each node, so an operator that fails on its constants does not keep the rest of
    // the tree from being visited.
    try {
        if (e.kind == ExprKind::Binary && e.operands[0]->kind == ExprKind::Literal &&
            e.operands[1]->kind == ExprKind::Literal)
            (void)scripting::binaryOp(e.op, e.operands[0]->value, e.operands[1]->value, ',').toText();
        else if (e.kind == ExprKind::Unary && e.operands[0]->kind == ExprKind::Literal)
            (void)scripting::unaryOp(e.op, e.operands[0]->value, '.').toText('.');
    } catch (const scripting::RuntimeError&) {
    }
}

// Null is accepted, so a routine or branch body can be passed on unchecked; the expressions of a
// statement may be null too.
void applyConstants(const scripting::Stmt* s)
{
    if (!s)
        return;
    for (const auto* e : {s->target.get(), s->expr.get(), s->from.get(), s->to.get()})
        if (e)
            applyConstants(*e);
    for (const auto& b : s->body)
        applyConstants(b.get());
    for (const auto& b : s->elseBody)
        applyConstants(b.get());
    for (const auto& branch : s->branches)
        applyConstants(branch.body.get());
}

} // namespace

ORVO_FUZZ_TARGET(script)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A CompileError is the ordinary answer to bad text; any other exception leaves the target and
    // ends the run.
    try {
        const scripting::Program program = scripting::parseScript(text);
        (void)scripting::printProgram(program);
        for (const auto& s : program.main)
            applyConstants(s.get());
        for (const auto& r : program.routines)
            applyConstants(r.body.get());
    } catch (const scripting::CompileError&) {
    }
    return 0;
}
