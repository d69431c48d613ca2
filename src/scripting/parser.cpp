/*
 * Turns script text into a syntax tree in one pass, reading tokens as they are needed and peeking
 * one further where the current token can't settle the choice. parseScript builds a Parser and
 * calls parseProgram, which hands sections, routines and statements to their own methods. Those
 * are entered with tok_ on the first token of their construct and return with tok_ on the first
 * token after it. Expressions go from binary, one call per precedence level, to factor and then
 * postfix. The first mistake throws CompileError out of the whole parse, so no method tries to
 * recover or return a partial tree.
 */
#include "scripting/parser.h"

#include "scripting/lexer.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace scripting {

namespace {

bool isOneOf(Tok kind, std::initializer_list<Tok> kinds)
{
    for (Tok k : kinds)
        if (k == kind)
            return true;
    return false;
}

// Compares without regard to ASCII case by folding the token's letters only, so `word` must be
// given in lower case: `StdCall` matches "stdcall". Words tested this way stay ordinary
// identifiers to the rest of the grammar.
bool isWord(const Token& t, std::string_view word)
{
    if (t.kind != Tok::Identifier || t.text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = t.text[i];
        // Adding 32 turns an upper case ASCII letter into its lower case form, 'A' (65) into 'a'
        // (97).
        if (static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c) != word[i])
            return false;
    }
    return true;
}

// Calling-convention directives after a routine heading: accepted, no effect.
bool isDirective(const Token& t)
{
    return isWord(t, "stdcall") || isWord(t, "cdecl") || isWord(t, "register") || isWord(t, "pascal") ||
           isWord(t, "safecall");
}

// Holds the lexer and the token window for one parse. The constructor loads tok_ straight from the
// lexer rather than through next(), so no token counts as consumed yet. The object is spent after
// one parseProgram.
class Parser {
public:
    explicit Parser(std::string_view source) : lex_(source) { tok_ = lex_.next(); }

    Program parseProgram();

private:
    // Counts one level of nesting for the life of the guard.
    class Nest {
    public:
        Nest(Parser& p, int& depth) : depth_(depth)
        {
            // Depth 200 is accepted and 201 refused. If this throws, the destructor does not run
            // and the counter stays raised, which has no effect because the exception ends the
            // parse.
            if (++depth_ > kMaxNesting)
                p.error("Nesting too deep");
        }
        ~Nest() { --depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        int& depth_;
    };

    Position here() const { return {tok_.line, tok_.column}; }
    void next()
    {
        // The end of the outgoing token must be saved before tok_ is replaced; expected() places
        // its message there.
        prevLine_ = tok_.line;
        prevEnd_ = tok_.endColumn;
        // A token already peeked at has left the lexer, so it has to be used first or it would be
        // skipped.
        if (hasAhead_) {
            tok_ = std::move(ahead_);
            hasAhead_ = false;
        } else {
            tok_ = lex_.next();
        }
    }
    // The token after the current one.
    const Token& ahead()
    {
        // Repeated calls read the lexer once. The reference is to ahead_, whose content is moved
        // away by the following next(), so use it before advancing.
        if (!hasAhead_) {
            ahead_ = lex_.next();
            hasAhead_ = true;
        }
        return ahead_;
    }
    // A section goes on while a name is followed by what declares it, so a
    // bare statement list can follow the declarations.
    bool declarationFollows(std::initializer_list<Tok> after)
    {
        // The kind is tested first, so the lexer is read further only when the current token is an
        // identifier.
        return tok_.kind == Tok::Identifier && isOneOf(ahead().kind, after);
    }
    bool accept(Tok kind)
    {
        if (tok_.kind != kind)
            return false;
        next();
        return true;
    }
    void expect(Tok kind)
    {
        if (!accept(kind))
            expected(tokenName(kind));
    }
    [[noreturn]] void error(const std::string& message) const { throw CompileError(message, tok_.line, tok_.column); }
    // "X expected": at the offending token, or just after the previous token
    // when the offending one is on a later line (a missing ';' belongs to
    // the line it was left off).
    [[noreturn]] void expected(const std::string& what) const
    {
        if (prevLine_ > 0 && tok_.line > prevLine_)
            throw CompileError(what + " expected", prevLine_, prevEnd_);
        throw CompileError(what + " expected", tok_.line, tok_.column);
    }
    std::string identifier()
    {
        if (tok_.kind != Tok::Identifier)
            expected("Identifier");
        // The text is moved out, so tok_ must be advanced at once and its text not read again.
        std::string name = std::move(tok_.text);
        next();
        return name;
    }

    void constSection(std::vector<ConstDecl>& out);
    void varSection(std::vector<VarDecl>& out);
    Routine routine();
    TypeRefPtr type();

    void statements(std::vector<StmtPtr>& out, std::initializer_list<Tok> terminators, const char* missing);
    StmtPtr statement();
    StmtPtr compound();

    ExprPtr expression() { return binary(0); }
    ExprPtr binary(int level);
    ExprPtr factor();
    ExprPtr postfix(ExprPtr e);
    void expressionList(std::vector<ExprPtr>& out, Tok close);

    // Sets the height of a node whose operands are in place; a tree too
    // high for the evaluator to walk is refused.
    ExprPtr finish(ExprPtr e) const
    {
        // Looks only at the direct operands, so each of them must have its own height already.
        // Chains such as `a + b + c` are built by a loop that the nesting counters do not see;
        // each operator adds one to the height, and this limit is what bounds them.
        int height = 0;
        for (const ExprPtr& o : e->operands)
            height = std::max(height, o->height);
        e->height = height + 1;
        if (e->height > kMaxExpressionHeight)
            throw CompileError("Expression too complex", e->pos.line, e->pos.column);
        return e;
    }
    static ExprPtr makeExpr(ExprKind kind, Position pos)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = pos;
        return e;
    }
    static StmtPtr makeStmt(StmtKind kind, Position pos)
    {
        auto s = std::make_unique<Stmt>();
        s->kind = kind;
        s->pos = pos;
        return s;
    }

    Lexer lex_;
    Token tok_;
    // Holds a token only while hasAhead_ is true.
    Token ahead_;
    bool hasAhead_ = false;
    // Where the last consumed token ended; both stay 0 until the first next().
    int prevLine_ = 0;
    int prevEnd_ = 0;
    // Statements and expressions are counted apart, so each kind has the full kMaxNesting for
    // itself. Types count as expressions.
    int statementDepth_ = 0;
    int expressionDepth_ = 0;
};

Program Parser::parseProgram()
{
    Program p;
    if (accept(Tok::Program)) {
        p.name = identifier();
        expect(Tok::Semicolon);
    }
    if (accept(Tok::Uses)) {
        do
            p.uses.push_back(identifier());
        while (accept(Tok::Comma));
        expect(Tok::Semicolon);
    }
    // Sections and routines may come in any order and repeat; the first token that starts none of
    // them ends the declarations.
    for (;;) {
        if (tok_.kind == Tok::Const)
            constSection(p.consts);
        else if (tok_.kind == Tok::Var)
            varSection(p.vars);
        else if (tok_.kind == Tok::Procedure || tok_.kind == Tok::Function)
            p.routines.push_back(routine());
        else
            break;
    }
    // A leading block is ambiguous until the token after its `end`. With a dot it is the main
    // block and its statements become p.main. Otherwise it is just the first statement of a bare
    // list: `begin a; end; b` gives a compound followed by a call. The block is never null here,
    // since statement() returns a compound for `begin`.
    if (tok_.kind == Tok::Begin) {
        StmtPtr block = statement();
        if (accept(Tok::Dot)) { // the main block; anything after "end." is ignored
            p.main = std::move(block->body);
            return p;
        }
        p.main.push_back(std::move(block));
        if (tok_.kind == Tok::End)
            return p;
        expect(Tok::Semicolon);
    }
    // A bare list runs to the end of the text. A stray `end` or `until` in it is reported as a
    // missing ';'.
    statements(p.main, {Tok::End}, "';'");
    return p;
}

void Parser::constSection(std::vector<ConstDecl>& out)
{
    next();
    // The first declaration is required, so `const` alone is an error. After `a = 1;` a following
    // `b = 2;` continues the section, while `b := 2` ends it and is left for the statements.
    do {
        ConstDecl c;
        c.pos = here();
        c.name = identifier();
        if (accept(Tok::Colon))
            c.type = type();
        expect(Tok::Equal);
        c.value = expression();
        expect(Tok::Semicolon);
        out.push_back(std::move(c));
    } while (declarationFollows({Tok::Equal, Tok::Colon}));
}

void Parser::varSection(std::vector<VarDecl>& out)
{
    next();
    do {
        VarDecl v;
        v.pos = here();
        // Names that share a type stay together: `a, b: real;` is one VarDecl with two names.
        // Without a colon the type is left unset.
        do
            v.names.push_back(identifier());
        while (accept(Tok::Comma));
        if (accept(Tok::Colon))
            v.type = type();
        expect(Tok::Semicolon);
        out.push_back(std::move(v));
    } while (declarationFollows({Tok::Comma, Tok::Colon, Tok::Semicolon}));
}

TypeRefPtr Parser::type()
{
    // Element types recurse and bounds are expressions, so both draw on the expression counter; a
    // long `array of array of ...` is stopped by it.
    Nest nest(*this, expressionDepth_);
    auto t = std::make_shared<TypeRef>();
    t->pos = here();
    if (accept(Tok::Array)) {
        t->kind = TypeRef::Kind::DynamicArray;
        if (accept(Tok::LBracket)) {
            t->kind = TypeRef::Kind::StaticArray;
            do {
                // Tested before a pair is read, so the error falls on the first token of the pair
                // that is too many.
                if (t->bounds.size() == kMaxDimensions)
                    error("An array has 1 to 8 dimensions");
                ExprPtr low = expression();
                expect(Tok::DotDot);
                // std::move is only a cast, so the order in which the two arguments are evaluated
                // does not matter; low is taken over after expression() has returned. Bounds are
                // kept as expressions and not evaluated here.
                t->bounds.emplace_back(std::move(low), expression());
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
        }
        expect(Tok::Of);
        // `array[1..2, 1..3] of real` is one TypeRef with two bounds, while `array[1..2] of
        // array[1..3] of real` is two TypeRefs, one the element of the other.
        t->element = type();
        return t;
    }
    t->name = identifier();
    t->base = baseTypeFromName(t->name);
    return t;
}

Routine Parser::routine()
{
    Routine r;
    r.pos = here();
    r.isFunction = tok_.kind == Tok::Function;
    next();
    r.name = identifier();
    if (accept(Tok::LParen)) {
        if (tok_.kind != Tok::RParen) {
            do {
                ParamMode mode = ParamMode::Value;
                if (accept(Tok::Var))
                    mode = ParamMode::Var;
                else if (accept(Tok::Const))
                    mode = ParamMode::Const;
                // Marks where the current group starts, so that a type reaches only its own names.
                // In `a, b: real; c: integer` the second group has first = 2 and integer goes to
                // params[2] alone. The names of a group share one TypeRef as well as the mode.
                const std::size_t first = r.params.size();
                do {
                    Param p;
                    p.pos = here();
                    p.mode = mode;
                    p.name = identifier();
                    r.params.push_back(std::move(p));
                } while (accept(Tok::Comma));
                if (accept(Tok::Colon)) {
                    const TypeRefPtr t = type();
                    for (std::size_t i = first; i < r.params.size(); ++i)
                        r.params[i].type = t;
                }
            } while (accept(Tok::Semicolon));
        }
        expect(Tok::RParen);
    }
    // The result type may be left out. A colon after a procedure heading is not consumed here and
    // fails as a missing ';'.
    if (r.isFunction && accept(Tok::Colon))
        r.resultType = type();
    expect(Tok::Semicolon);
    while (isDirective(tok_)) {
        next();
        expect(Tok::Semicolon);
    }
    // An external routine ends here with no body; isExternal tells it apart. In `external 'lib'
    // name 'fn';` the first expression stops before `name`, because an identifier can't continue
    // an expression.
    if (accept(Tok::External)) {
        r.isExternal = true;
        r.library = expression();
        if (isWord(tok_, "name")) {
            next();
            r.externalName = expression();
        }
        expect(Tok::Semicolon);
        while (isDirective(tok_)) {
            next();
            expect(Tok::Semicolon);
        }
        return r;
    }
    // Only const and var may stand before the body; a procedure or function nested here is refused
    // by the check for `begin` below.
    for (;;) {
        if (tok_.kind == Tok::Const)
            constSection(r.consts);
        else if (tok_.kind == Tok::Var)
            varSection(r.vars);
        else
            break;
    }
    // statement() would accept a single statement or an empty one, so this test is what guarantees
    // that body is a compound.
    if (tok_.kind != Tok::Begin)
        expected(tokenName(Tok::Begin));
    r.body = statement();
    expect(Tok::Semicolon);
    return r;
}

// Reads statements separated by ';' and leaves the terminator for the caller to consume. Empty
// statements are dropped, so `a; ; b` yields two entries and `out` receives no nulls. `missing` is
// the quoted text for the error when the list is cut short.
void Parser::statements(std::vector<StmtPtr>& out, std::initializer_list<Tok> terminators, const char* missing)
{
    for (;;) {
        if (isOneOf(tok_.kind, terminators))
            return;
        if (tok_.kind == Tok::End)
            expected(missing);
        if (StmtPtr s = statement())
            out.push_back(std::move(s));
        // Tested again after the statement, so the last one needs no ';' before the closing word.
        if (isOneOf(tok_.kind, terminators))
            return;
        // another block's closing word, or the end: this block's is missing
        if (isOneOf(tok_.kind, {Tok::End, Tok::EndKw, Tok::Until, Tok::Except, Tok::Finally}))
            expected(missing);
        expect(Tok::Semicolon);
    }
}

StmtPtr Parser::compound()
{
    StmtPtr s = makeStmt(StmtKind::Compound, here());
    next(); // begin
    statements(s->body, {Tok::EndKw}, "'end'");
    expect(Tok::EndKw);
    return s;
}

// Parses one statement, or returns null for an empty one without consuming anything. The bodies of
// if, for, while and case branches store that null, as in `while a do ;`, so whoever walks the
// tree must allow for it there.
StmtPtr Parser::statement()
{
    Nest nest(*this, statementDepth_);
    const Position pos = here();
    switch (tok_.kind) {
    case Tok::Semicolon:
    case Tok::EndKw:
    case Tok::Until:
    case Tok::Except:
    case Tok::Finally:
    case Tok::End:
        return nullptr; // the empty statement
    case Tok::Begin:
        return compound();
    case Tok::If: {
        StmtPtr s = makeStmt(StmtKind::If, pos);
        next();
        s->expr = expression();
        expect(Tok::Then);
        // `if a then else b` has an empty first branch. It is caught here because statement()
        // rejects `else` as misplaced. The call also lets an inner `if` take the `else` first, so
        // in `if a then if b then x else y` it belongs to the inner one.
        s->body.push_back(tok_.kind == Tok::Else ? nullptr : statement());
        if (accept(Tok::Else)) {
            s->hasElse = true;
            s->elseBody.push_back(statement());
        }
        return s;
    }
    case Tok::Case: {
        StmtPtr s = makeStmt(StmtKind::Case, pos);
        next();
        s->expr = expression();
        expect(Tok::Of);
        // Text that ends inside the list can't keep this loop going, since the label's
        // expression() throws at the end of the text.
        while (tok_.kind != Tok::Else && tok_.kind != Tok::EndKw) {
            CaseBranch b;
            b.pos = here();
            do {
                CaseLabel label;
                // `1, 3..5: x` gives one branch with two labels; high is null in the first, which
                // marks a single value.
                label.low = expression();
                if (accept(Tok::DotDot))
                    label.high = expression();
                b.labels.push_back(std::move(label));
            } while (accept(Tok::Comma));
            expect(Tok::Colon);
            if (tok_.kind != Tok::Else)
                b.body = statement();
            s->branches.push_back(std::move(b));
            // The ';' may be left out before `else` or `end`. It matters after a branch that is an
            // `if`: `1: if a then b else c` gives the `else` to the `if`, while `1: if a then b;
            // else c` gives it to the case.
            if (tok_.kind != Tok::Else && tok_.kind != Tok::EndKw)
                expect(Tok::Semicolon);
        }
        if (accept(Tok::Else)) {
            s->hasElse = true;
            statements(s->elseBody, {Tok::EndKw}, "'end'");
        }
        expect(Tok::EndKw);
        return s;
    }
    case Tok::For: {
        StmtPtr s = makeStmt(StmtKind::For, pos);
        next();
        // The loop variable is a plain name; an element or a member fails at the ':=' test.
        s->name = identifier();
        expect(Tok::Assign);
        s->from = expression();
        if (accept(Tok::Downto))
            s->downto = true;
        else if (!accept(Tok::To))
            expected("'to' or 'downto'");
        s->to = expression();
        expect(Tok::Do);
        s->body.push_back(statement());
        return s;
    }
    case Tok::While: {
        StmtPtr s = makeStmt(StmtKind::While, pos);
        next();
        s->expr = expression();
        expect(Tok::Do);
        s->body.push_back(statement());
        return s;
    }
    case Tok::Repeat: {
        StmtPtr s = makeStmt(StmtKind::Repeat, pos);
        next();
        statements(s->body, {Tok::Until}, "'until'");
        expect(Tok::Until);
        s->expr = expression();
        return s;
    }
    case Tok::Try: {
        StmtPtr s = makeStmt(StmtKind::TryExcept, pos);
        next();
        statements(s->body, {Tok::Except, Tok::Finally}, "'except' or 'finally'");
        // The kind is known only after the protected statements, so the node starts as try-except
        // and is changed here. elseBody holds the handler's or the finally part's statements.
        if (accept(Tok::Finally))
            s->kind = StmtKind::TryFinally;
        else
            expect(Tok::Except);
        statements(s->elseBody, {Tok::EndKw}, "'end'");
        expect(Tok::EndKw);
        return s;
    }
    case Tok::Raise: {
        StmtPtr s = makeStmt(StmtKind::Raise, pos);
        next();
        // A bare `raise` leaves expr null. The list holds the tokens that can follow a statement,
        // including `else` for `if a then raise else b`.
        if (!isOneOf(tok_.kind,
                     {Tok::Semicolon, Tok::EndKw, Tok::Else, Tok::Until, Tok::Except, Tok::Finally, Tok::End}))
            s->expr = expression();
        return s;
    }
    case Tok::Exit:
    case Tok::Break:
    case Tok::Continue: {
        // Must be read before next() replaces the token.
        const StmtKind kind = tok_.kind == Tok::Exit    ? StmtKind::Exit
                              : tok_.kind == Tok::Break ? StmtKind::Break
                                                        : StmtKind::Continue;
        next();
        return makeStmt(kind, pos);
    }
    case Tok::With:
        error("'with' is not supported");
    case Tok::Else:
        error("Misplaced 'else'");
    case Tok::Identifier: {
        // A statement can start with a name but not with a literal or a parenthesis. postfix then
        // adds calls, indexes and members, and what stands on the outside decides whether it can
        // be assigned to or called.
        ExprPtr target = makeExpr(ExprKind::Name, pos);
        target->name = std::move(tok_.text);
        next();
        target = postfix(std::move(target));
        if (tok_.kind == Tok::Assign) {
            // `a := 1`, `a[1] := 2` and `a.b := 3` pass; `f(x) := 1` is refused because its
            // outermost node is a call.
            if (target->kind != ExprKind::Name && target->kind != ExprKind::Index && target->kind != ExprKind::Member)
                error("Cannot assign to this expression");
            next();
            StmtPtr s = makeStmt(StmtKind::Assign, pos);
            s->target = std::move(target);
            s->expr = expression();
            return s;
        }
        // An element alone does nothing, so `a[1];` is reported as lacking ':='. A bare name or
        // member is kept as a call without arguments.
        if (target->kind == ExprKind::Index)
            expected(tokenName(Tok::Assign));
        StmtPtr s = makeStmt(StmtKind::Call, pos);
        s->expr = std::move(target);
        return s;
    }
    default:
        error("Statement expected");
    }
}

// The binary operators of a precedence level: 0 relational, 1 adding,
// 2 multiplying.
std::optional<Op> binaryOperator(int level, Tok kind)
{
    struct Entry {
        int level;
        Tok token;
        Op op;
    };
    // `and` and `or` bind tighter than comparisons, so `a = 1 and b = 2` is read as `(a = (1 and
    // b)) = 2`; a script has to write `(a = 1) and (b = 2)`.
    static constexpr Entry table[] = {{0, Tok::Equal, Op::Equal},
                                      {0, Tok::NotEqual, Op::NotEqual},
                                      {0, Tok::Less, Op::Less},
                                      {0, Tok::Greater, Op::Greater},
                                      {0, Tok::LessEqual, Op::LessEqual},
                                      {0, Tok::GreaterEqual, Op::GreaterEqual},
                                      {1, Tok::Plus, Op::Add},
                                      {1, Tok::Minus, Op::Subtract},
                                      {1, Tok::Or, Op::Or},
                                      {1, Tok::Xor, Op::Xor},
                                      {2, Tok::Star, Op::Multiply},
                                      {2, Tok::Slash, Op::Divide},
                                      {2, Tok::Div, Op::IntDiv},
                                      {2, Tok::Mod, Op::Mod},
                                      {2, Tok::And, Op::And},
                                      {2, Tok::Shl, Op::Shl},
                                      {2, Tok::Shr, Op::Shr}};
    for (const Entry& e : table)
        if (e.level == level && e.token == kind)
            return e.op;
    return std::nullopt;
}

// Operands of one level joined left to right by its operators.
ExprPtr Parser::binary(int level)
{
    // Each level takes its operands from the next tighter one, and level 2 takes factors. `10 - 4
    // - 3` first makes 10 - 4 the left side and then subtracts 3, giving 3 and not 9. The descent
    // is three calls deep at most, so nesting is counted in factor and postfix instead.
    auto operand = [&] { return level == 2 ? factor() : binary(level + 1); };
    ExprPtr left = operand();
    while (const std::optional<Op> op = binaryOperator(level, tok_.kind)) {
        // A binary node takes the operator's position, so it must be created before the operator
        // is consumed.
        ExprPtr e = makeExpr(ExprKind::Binary, here());
        next();
        e->op = *op;
        e->operands.push_back(std::move(left));
        e->operands.push_back(operand());
        left = finish(std::move(e));
    }
    return left;
}

ExprPtr Parser::factor()
{
    const Position pos = here();
    switch (tok_.kind) {
    case Tok::Not:
    case Tok::Minus:
    case Tok::Plus: {
        // A sign or `not` takes just the next factor: `not a and b` is `(not a) and b`, and
        // `-a[1]` negates the element. Runs such as `- - x` recurse, hence the guard.
        Nest nest(*this, expressionDepth_);
        ExprPtr e = makeExpr(ExprKind::Unary, pos);
        e->op = tok_.kind == Tok::Not ? Op::Not : tok_.kind == Tok::Minus ? Op::Negate : Op::Plus;
        next();
        e->operands.push_back(factor());
        return finish(std::move(e));
    }
    case Tok::Integer:
    case Tok::Real:
    case Tok::String: {
        // Literals return without postfix, so an index can't follow one directly; `('abc')[1]`
        // parses because the parenthesis case goes on to postfix.
        ExprPtr e = makeExpr(ExprKind::Literal, pos);
        e->value = tok_.kind == Tok::Integer ? Value(tok_.integer)
                   : tok_.kind == Tok::Real  ? Value(tok_.real)
                                             : Value(std::move(tok_.text));
        next();
        return e;
    }
    case Tok::Array:
        // The program's routine array(m, n): the word names it where a call follows.
        if (ahead().kind != Tok::LParen)
            error("Expression expected");
        [[fallthrough]];
    case Tok::Identifier: {
        ExprPtr e = makeExpr(ExprKind::Name, pos);
        // The name is set in lower case whatever the script's spelling, so `ARRAY(2, 3)` and
        // `array(2, 3)` give the same node.
        e->name = tok_.kind == Tok::Array ? std::string("array") : std::move(tok_.text);
        next();
        return postfix(std::move(e));
    }
    case Tok::LParen: {
        // Parentheses leave no node behind; the grouping survives only in the shape of the tree.
        Nest nest(*this, expressionDepth_);
        next();
        ExprPtr e = expression();
        expect(Tok::RParen);
        return postfix(std::move(e));
    }
    case Tok::LBracket: {
        Nest nest(*this, expressionDepth_);
        ExprPtr e = makeExpr(ExprKind::ArrayOf, pos);
        next();
        expressionList(e->operands, Tok::RBracket);
        return finish(std::move(e));
    }
    default:
        error("Expression expected");
    }
}

ExprPtr Parser::postfix(ExprPtr e)
{
    // Each turn wraps what was read so far, so `a.b(1)[2]` becomes an index of a call of a member.
    // Operand 0 is the thing called or indexed, and the arguments follow from operand 1.
    for (;;) {
        const Position pos = here();
        if (tok_.kind == Tok::LParen || tok_.kind == Tok::LBracket) {
            // Lives for one turn of the loop, so it counts calls inside arguments, as in
            // `f(f(x))`, but not chains like `a[1][2]`; those are bounded by the height that
            // finish checks.
            Nest nest(*this, expressionDepth_);
            const bool call = tok_.kind == Tok::LParen;
            ExprPtr outer = makeExpr(call ? ExprKind::Call : ExprKind::Index, pos);
            next();
            outer->operands.push_back(std::move(e));
            // `f()` is a call without arguments, but an index needs at least one expression, so
            // `a[]` is refused before expressionList can accept it.
            if (!call && tok_.kind == Tok::RBracket)
                error("Expression expected");
            expressionList(outer->operands, call ? Tok::RParen : Tok::RBracket);
            e = finish(std::move(outer));
        } else if (tok_.kind == Tok::Dot) {
            next();
            ExprPtr member = makeExpr(ExprKind::Member, pos);
            member->name = identifier();
            member->operands.push_back(std::move(e));
            e = finish(std::move(member));
        } else {
            return e;
        }
    }
}

// Comma-separated expressions up to and including `close` (none allowed).
void Parser::expressionList(std::vector<ExprPtr>& out, Tok close)
{
    if (accept(close))
        return;
    // After a comma another expression is required, so `f(1,)` fails at the parenthesis.
    do
        out.push_back(expression());
    while (accept(Tok::Comma));
    expect(close);
}

} // namespace

Program parseScript(std::string_view source)
{
    // Checked before the lexer sees the text. A source of exactly kMaxScriptBytes is still
    // accepted.
    if (source.size() > kMaxScriptBytes)
        throw CompileError("Script too large", 1, 1);
    Parser parser(source);
    return parser.parseProgram();
}

} // namespace scripting
