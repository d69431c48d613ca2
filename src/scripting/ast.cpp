/*
 * Turns a syntax tree into parenthesised prefix text by walking it recursively. printProgram
 * collects one string per declaration plus one for the main block and joins them with line breaks.
 * Statements print their expressions through printExpr, and a routine prints its body through
 * printStmt. Types come back to printExpr as well, since array bounds are expressions. Each
 * function returns a fresh string and shares no state, so the order of calls is free, and
 * recursion goes as deep as the tree does.
 */
#include "scripting/ast.h"

#include "base/format.h"

namespace scripting {

namespace {

// Splits the text into quoted runs and # codes for control characters, so the result stays on one
// line. An a, a line feed and a b print as 'a'#10'b'. A quote inside a run is doubled: it's prints
// as 'it''s'.
std::string quoted(const std::string& s)
{
    std::string out;
    bool open = false;
    for (char c : s) {
        // Where char is signed, the bytes of a multi-byte character are negative and would pass
        // the control character test without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20) {
            if (open)
                out += '\'';
            open = false;
            out += '#' + std::to_string(u);
        } else {
            if (!open)
                out += '\'';
            open = true;
            out += c;
            if (c == '\'')
                out += '\'';
        }
    }
    // A run still open needs its closing quote, and empty text becomes a pair of quotes. Text that
    // ends in a # code needs neither.
    if (open || out.empty())
        out += out.empty() ? "''" : "'";
    return out;
}

std::string printValue(const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Integer:
        return std::to_string(v.integer());
    case ValueKind::Real: {
        std::string s = base::formatGeneral(v.real(), 15, 0, '.');
        // Keeps reals apart from integers: a formatted 2 becomes 2.0, while 2.5 and a number with
        // an exponent stay as they are.
        if (s.find_first_of(".E") == std::string::npos)
            s += ".0";
        return s;
    }
    case ValueKind::String:
        return quoted(v.string());
    case ValueKind::Boolean:
        return v.boolean() ? "True" : "False";
    default:
        return "?";
    }
}

std::string printType(const TypeRef& t)
{
    switch (t.kind) {
    case TypeRef::Kind::Simple:
        return t.name;
    case TypeRef::Kind::DynamicArray:
        return "(array of " + printType(*t.element) + ")";
    // Each dimension prints as its own pair, so array[1..3, 0..2] of real gives (array (.. 1 3)
    // (.. 0 2) of real).
    default: {
        std::string s = "(array";
        for (const auto& [low, high] : t.bounds)
            s += " (.. " + printExpr(*low) + " " + printExpr(*high) + ")";
        return s + " of " + printType(*t.element) + ")";
    }
    }
}

// Puts a space before each statement, so callers can append the result straight after a keyword
// and an empty list adds nothing.
std::string printList(const std::vector<StmtPtr>& list)
{
    std::string s;
    for (const StmtPtr& st : list)
        s += " " + printStmt(st.get());
    return s;
}

std::string printConst(const ConstDecl& c)
{
    return "(const " + c.name + (c.type ? ": " + printType(*c.type) : "") + " " + printExpr(*c.value) + ")";
}

std::string printVar(const VarDecl& v)
{
    std::string s = "(var";
    for (const std::string& n : v.names)
        s += " " + n;
    // The names share one type, written once after the last: (var a b: real).
    return s + (v.type ? ": " + printType(*v.type) : "") + ")";
}

// Parameters print as a list of their own, each in parentheses. A function f with an integer a, a
// var b without a type and a real result starts as (function f ((a: integer) (var b)): real.
std::string printRoutine(const Routine& r)
{
    std::string s = std::string("(") + (r.isFunction ? "function " : "procedure ") + r.name + " (";
    for (std::size_t i = 0; i < r.params.size(); ++i) {
        const Param& p = r.params[i];
        s += i ? " (" : "(";
        s += p.mode == ParamMode::Var ? "var " : p.mode == ParamMode::Const ? "const " : "";
        s += p.name + (p.type ? ": " + printType(*p.type) : "") + ")";
    }
    s += ")";
    if (r.resultType)
        s += ": " + printType(*r.resultType);
    // An external routine has a library and no body, so it returns here, before the declarations
    // and the body are printed.
    if (r.isExternal) {
        s += " external " + printExpr(*r.library);
        if (r.externalName)
            s += " name " + printExpr(*r.externalName);
        return s + ")";
    }
    for (const ConstDecl& c : r.consts)
        s += " " + printConst(c);
    for (const VarDecl& v : r.vars)
        s += " " + printVar(v);
    return s + " " + printStmt(r.body.get()) + ")";
}

} // namespace

std::string printExpr(const Expr& e)
{
    std::string s;
    // Appends to s with a space before each operand, so a case must set its opening text before
    // calling this.
    auto operands = [&](std::size_t from) {
        for (std::size_t i = from; i < e.operands.size(); ++i)
            s += " " + printExpr(*e.operands[i]);
    };
    switch (e.kind) {
    case ExprKind::Literal:
        return printValue(e.value);
    case ExprKind::Name:
        return e.name;
    case ExprKind::Unary:
    case ExprKind::Binary:
        s = std::string("(") + opText(e.op);
        operands(0);
        return s + ")";
    case ExprKind::Call:
        s = "(call";
        operands(0);
        return s + ")";
    case ExprKind::Index:
        s = "(index";
        operands(0);
        return s + ")";
    case ExprKind::Member:
        return "(. " + printExpr(*e.operands[0]) + " " + e.name + ")";
    case ExprKind::ArrayOf:
        operands(0);
        // Drops the space that operands puts before the first element. The empty list is handled
        // apart because substr(1) throws on an empty string.
        return "[" + (s.empty() ? s : s.substr(1)) + "]";
    }
    return s;
}

std::string printStmt(const Stmt* st)
{
    // Null stands for an empty statement. Handling it here lets callers pass bodies and list
    // entries without testing them.
    if (!st)
        return "()";
    switch (st->kind) {
    case StmtKind::Assign:
        return "(:= " + printExpr(*st->target) + " " + printExpr(*st->expr) + ")";
    case StmtKind::Call:
        return printExpr(*st->expr);
    case StmtKind::Compound:
        return "(begin" + printList(st->body) + ")";
    case StmtKind::If:
        // The flag decides, not the pointer: a written else with an empty statement has a null
        // entry and prints as else (). Without the flag elseBody is not indexed.
        return "(if " + printExpr(*st->expr) + " " + printStmt(st->body[0].get()) +
               (st->hasElse ? " else " + printStmt(st->elseBody[0].get()) : "") + ")";
    case StmtKind::Case: {
        // Labels are separated by spaces and ranges print in prefix form, so a branch for 1, 3..5
        // starts as (1 (.. 3 5): and goes on with its statement.
        std::string s = "(case " + printExpr(*st->expr);
        for (const CaseBranch& b : st->branches) {
            s += " (";
            for (std::size_t i = 0; i < b.labels.size(); ++i) {
                const CaseLabel& l = b.labels[i];
                s += i ? " " : "";
                s += l.high ? "(.. " + printExpr(*l.low) + " " + printExpr(*l.high) + ")" : printExpr(*l.low);
            }
            s += ": " + printStmt(b.body.get()) + ")";
        }
        if (st->hasElse)
            s += " (else" + printList(st->elseBody) + ")";
        return s + ")";
    }
    case StmtKind::For:
        return "(for " + st->name + " " + printExpr(*st->from) + (st->downto ? " downto " : " to ") +
               printExpr(*st->to) + " " + printStmt(st->body[0].get()) + ")";
    case StmtKind::While:
        return "(while " + printExpr(*st->expr) + " " + printStmt(st->body[0].get()) + ")";
    case StmtKind::Repeat:
        return "(repeat" + printList(st->body) + " until " + printExpr(*st->expr) + ")";
    case StmtKind::TryExcept:
        return "(try" + printList(st->body) + " except" + printList(st->elseBody) + ")";
    case StmtKind::TryFinally:
        return "(try" + printList(st->body) + " finally" + printList(st->elseBody) + ")";
    case StmtKind::Raise:
        // A raise without an expression has a null expr, which must not be dereferenced.
        return st->expr ? "(raise " + printExpr(*st->expr) + ")" : "(raise)";
    case StmtKind::Exit:
        return "(exit)";
    case StmtKind::Break:
        return "(break)";
    case StmtKind::Continue:
        return "(continue)";
    }
    return "?";
}

// Parts come out grouped by kind, not by their order in the script. The main block is printed even
// when empty, so an empty program gives (main).
std::string printProgram(const Program& p)
{
    std::vector<std::string> parts;
    if (!p.name.empty())
        parts.push_back("(program " + p.name + ")");
    if (!p.uses.empty()) {
        std::string s = "(uses";
        for (const std::string& u : p.uses)
            s += " " + u;
        parts.push_back(s + ")");
    }
    for (const ConstDecl& c : p.consts)
        parts.push_back(printConst(c));
    for (const VarDecl& v : p.vars)
        parts.push_back(printVar(v));
    for (const Routine& r : p.routines)
        parts.push_back(printRoutine(r));
    parts.push_back("(main" + printList(p.main) + ")");
    std::string out;
    for (const std::string& s : parts)
        out += (out.empty() ? "" : "\n") + s;
    return out;
}

} // namespace scripting
