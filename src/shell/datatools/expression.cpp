/*
 * Evaluates a typed formula for the selected cells and writes the results over them. setInput cuts
 * the text into tokens, and a table-driven shift-reduce parser works through them with a stack of
 * states and values. compile runs that parser once with dummy values and records its loads and
 * operations as steps, which evaluateExpression then runs for each cell. Faults of arithmetic
 * raise a flag and put "Error" in the cell, whereas a fault of syntax stops everything before the
 * sheet is touched. The state numbers in action, GotoState, operandState and unexpectedCode belong
 * to one table and must be changed together.
 */
#include "shell/datatools/expression.h"

#include "base/arrays.h"
#include "base/format.h"
#include "base/messages.h"
#include "base/platformrandom.h"
#include "base/textcodec.h"
#include "numlib/descstat.h"
#include "numlib/random.h"
#include "shell/document/commandutil.h"
#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace expression {

namespace {

// Upper case, because IsFunc raises the word before comparing. functionOf picks the Fn at the same
// position in its own table, so both lists must keep one order.
constexpr std::array<std::string_view, 11> kFunctions = {"ABS",   "ATAN", "ASIN", "COS", "EXP",  "LN",
                                                         "ROUND", "SIN",  "SQRT", "SQR", "TRUNC"};

struct VarName {
    std::string_view name;
    Var var;
};
// A word must match a whole name, after being raised to upper case, so "mean" is found and "me" is
// not.
constexpr std::array<VarName, 16> kVariables = {{{"X", Var::X},
                                                 {"L", Var::L},
                                                 {"R", Var::R},
                                                 {"U", Var::U},
                                                 {"D", Var::D},
                                                 {"I", Var::I},
                                                 {"J", Var::J},
                                                 {"N", Var::N},
                                                 {"MEAN", Var::MEAN},
                                                 {"MIN", Var::MIN},
                                                 {"MAX", Var::MAX},
                                                 {"INTEGRAL", Var::INTEGRAL},
                                                 {"SUM", Var::SUM},
                                                 {"STDEV", Var::STDEV},
                                                 {"RANDOM", Var::RANDOM},
                                                 {"NORMAL", Var::NORMAL}}};

bool isLetter(char c)
{
    // Compared as plain ASCII, so the program's locale cannot change what counts as a letter.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '_';
}

// Nonterminals of the grammar.
enum Nonterminal { NtE, NtT, NtM, NtF, NtU, NtP };

// What Reduce needs of a rule: how many symbols to take off the stack and which nonterminal
// replaces them.
struct Rule {
    int length;
    Nonterminal lhs;
};
// Rules 1..15 (index 0 unused): E+T, E-T, T, T*F, T/F, M, M MOD F, F, U^F, U, -P, P, num, func(E), (E).
constexpr std::array<Rule, 16> kRules = {{{0, NtE},
                                          {3, NtE},
                                          {3, NtE},
                                          {1, NtE},
                                          {3, NtT},
                                          {3, NtT},
                                          {1, NtT},
                                          {3, NtM},
                                          {1, NtM},
                                          {3, NtF},
                                          {1, NtF},
                                          {2, NtU},
                                          {1, NtU},
                                          {1, NtP},
                                          {4, NtP},
                                          {3, NtP}}};

// The lookahead sets on which the complete phrases reduce.
bool inFollowE(TokenTypes t)
{
    // The four sets nest, each adding the operators that bind tighter than the last: * and / for
    // T, MOD for F, ^ for U. In "1+2*3" the 2 is not closed into a sum at *, because * is missing
    // from this set.
    return t == Plus || t == Minus || t == CParen || t == EOL;
}
bool inFollowT(TokenTypes t)
{
    return inFollowE(t) || t == Times || t == Divide;
}
bool inFollowF(TokenTypes t)
{
    return inFollowT(t) || t == Modu;
}
bool inFollowU(TokenTypes t)
{
    return inFollowF(t) || t == Expo;
}

// States where an operand must start (a unary minus allowed).
bool operandState(int s)
{
    // State 0 is the start, 10 follows "(", 11 to 16 follow + - * / MOD and ^, and 18 follows a
    // function's "(". State 6, after a unary minus, is kept apart since it takes an operand but no
    // second minus: "--2" is refused.
    return s == 0 || s == 10 || s == 11 || s == 12 || s == 13 || s == 14 || s == 15 || s == 16 || s == 18;
}

// The codes cannot collide: states end at 28, well under kAccept, and the smallest rule number, 1,
// encodes as -2, just below kError.
constexpr int kAccept = 100;
constexpr int kError = -1;

// The action of a state on a token: a shift to state n (0..28), a reduction
// by rule r (-(r + 1) below kError), kAccept, or kError.
int action(int s, TokenTypes t)
{
    // Parse undoes this with -a - 1: rule 15 travels as -16 and comes back as 15.
    auto reduce = [](int rule) { return -(rule + 1); };
    if (operandState(s) || s == 6) {
        switch (t) {
        case Minus:
            return s == 6 ? kError : 6;
        case Num:
            return 8;
        case Func:
            return 9;
        case OParen:
            return 10;
        default:
            return kError;
        }
    }
    switch (s) {
    case 1:
        return t == Plus ? 11 : t == Minus ? 12 : t == EOL ? kAccept : kError;
    case 2:
    case 20:
    case 21:
        // * and / are shifted before the sum is closed, so in "1+2*3" state 20 goes on to 13 and
        // the product is reduced first. Otherwise the state tells which rule is complete: 2 a lone
        // term, 20 a sum, 21 a difference.
        if (t == Times)
            return 13;
        if (t == Divide)
            return 14;
        return inFollowE(t) ? reduce(s == 2 ? 3 : s == 20 ? 1 : 2) : kError;
    case 3:
        // MOD binds tighter than * but only at the head of a term: "7 mod 4*2" is 3 * 2 = 6, while
        // "2*7 mod 4" stops in state 22, which has no entry for MOD. "2*(7 mod 4)" parses.
        if (t == Modu)
            return 15;
        return inFollowT(t) ? reduce(6) : kError;
    case 4:
        return inFollowF(t) ? reduce(8) : kError;
    case 5:
        // Shifting here groups powers from the right: "2^3^2" is 2^9 = 512. A unary minus is
        // already part of U by now, so "-2^2" is (-2)^2 = 4.
        if (t == Expo)
            return 16;
        return inFollowF(t) ? reduce(10) : kError;
    case 7:
        return inFollowU(t) ? reduce(12) : kError;
    case 8:
        return inFollowU(t) ? reduce(13) : kError;
    case 9:
        return t == OParen ? 18 : kError;
    case 17:
        return inFollowU(t) ? reduce(11) : kError;
    case 19:
    case 26:
        // State 19 is an expression in plain parentheses and 26 a function's argument; they close
        // into 27 and 28, whose reductions are rules 15 and 14. The end of the text has no entry
        // here, which is how a missing ")" is noticed.
        if (t == CParen)
            return s == 19 ? 27 : 28;
        return t == Plus ? 11 : t == Minus ? 12 : kError;
    case 22:
        return inFollowT(t) ? reduce(4) : kError;
    case 23:
        return inFollowT(t) ? reduce(5) : kError;
    case 24:
        return inFollowF(t) ? reduce(7) : kError;
    case 25:
        return inFollowF(t) ? reduce(9) : kError;
    case 27:
        return inFollowU(t) ? reduce(15) : kError;
    case 28:
        return inFollowU(t) ? reduce(14) : kError;
    default:
        return kError;
    }
}

// Rounds half to even, as the evaluator's ROUND and MOD do.
double roundEven(double x)
{
    return std::nearbyint(x); // the default rounding mode rounds halves to even
}

} // namespace

std::string_view parseErrorDescription(int code)
{
    switch (code) {
    case 1:
        return "Parser stack overflow";
    case 2:
        return "Bad argument value";
    case 3:
        return "Expected expression";
    case 4:
        return "Expected operator";
    case 5:
        return "Expected opening parenthesis";
    case 6:
        return "Expected operator or closing parenthesis.";
    default:
        return "";
    }
}

bool MathParser::IsFunc(std::string_view word) const
{
    const std::string w = base::upperAscii(word);
    return std::find(kFunctions.begin(), kFunctions.end(), w) != kFunctions.end();
}

bool MathParser::IsVar(std::string_view word, Token& token) const
{
    const std::string w = base::upperAscii(word);
    token.isVar = true;
    if (!w.empty() && w[0] == '%') {
        token.var = Var::Column;
        // The name is handed over in upper case and without its "%", so the finder must compare
        // upper-case names. A name it does not find still makes a variable, with column -1, and
        // columnValue reads that as 0.
        token.column = m_findColumn ? m_findColumn(std::string_view(w).substr(1)) : -1;
        return true;
    }
    for (const VarName& v : kVariables)
        if (v.name == w) {
            token.var = v.var;
            return true;
        }
    token.isVar = false;
    return false;
}

void MathParser::setInput(std::string_view text, const std::function<int(std::string_view)>& findColumn)
{
    FInput.assign(text);
    // Both decimal marks are accepted, "1,5" becoming "1.5", and numbers are converted below with
    // "." whatever the program's separator is.
    std::replace(FInput.begin(), FInput.end(), ',', '.');
    m_findColumn = findColumn;
    m_tokens.clear();
    const std::string& s = FInput;
    std::size_t p = 0;
    const std::size_t n = s.size();
    for (;;) {
        while (p < n && (s[p] == ' ' || s[p] == '\t'))
            ++p;
        Token tok;
        // The list ends with EOL even for an empty text. NextToken depends on this, as it takes
        // size() - 1 for the last token.
        if (p >= n) {
            tok.type = EOL;
            m_tokens.push_back(tok);
            break;
        }
        const char c = s[p];
        if (c == '!') {
            tok.type = ERR;
            ++p;
        } else if (isDigit(c) || c == '.') {
            const std::size_t start = p;
            bool point = false, digits = false;
            // A second point ends the number: "1.2.3" becomes 1.2 and .3, and the parser then
            // refuses two operands in a row.
            while (p < n && (isDigit(s[p]) || (s[p] == '.' && !point))) {
                point = point || s[p] == '.';
                digits = digits || s[p] != '.';
                ++p;
            }
            // An E directly behind the number is taken for its exponent, with an optional sign and
            // at most four digits; a fifth digit begins a new token.
            if (p < n && (s[p] == 'E' || s[p] == 'e')) {
                ++p;
                if (p < n && (s[p] == '+' || s[p] == '-'))
                    ++p;
                for (int k = 0; k < 4 && p < n && isDigit(s[p]); ++k)
                    ++p;
            }
            if (!digits) {
                // "." without a digit is not a number.
                tok.type = Bad;
                // Steps back to just behind the point, so whatever was skipped as an exponent is
                // read again as text of its own.
                p = start + 1;
            } else {
                tok.type = Num;
                std::string number = s.substr(start, p - start);
                if (number[0] == '.')
                    number.insert(0, 1, '0');
                // A number that fails to convert stays a Num token. The text therefore still
                // parses, and NextToken reports a math error when it reaches the token.
                const auto v = base::tryParseReal(number, '.');
                if (v)
                    tok.value = *v;
                else
                    tok.conversionError = true;
            }
        } else if (isLetter(c) || c == '%') {
            std::size_t e = p;
            while (e < n && isWordChar(s[e]))
                ++e;
            // Since "%" is no word character here, a column name yields an empty word and drops
            // through to the scan below, which does accept "%". Functions and MOD are tried before
            // the variables.
            const std::string_view word(s.data() + p, e - p);
            if (!word.empty() && IsFunc(word)) {
                tok.type = Func;
                tok.name = base::upperAscii(word);
                p = e;
            } else if (base::upperAscii(word) == "MOD") {
                tok.type = Modu;
                p = e;
            } else {
                e = p;
                while (e < n && (isWordChar(s[e]) || s[e] == '%'))
                    ++e;
                tok.type = IsVar(std::string_view(s.data() + p, e - p), tok) ? Num : Bad;
                p = e;
            }
        } else {
            switch (c) {
            case '+':
                tok.type = Plus;
                break;
            case '-':
                tok.type = Minus;
                break;
            case '*':
                tok.type = Times;
                break;
            case '/':
                tok.type = Divide;
                break;
            case '^':
                tok.type = Expo;
                break;
            case '(':
                tok.type = OParen;
                break;
            case ')':
                tok.type = CParen;
                break;
            default:
                // No state has an entry for Bad, so an unknown character or word always ends in a
                // parse error.
                tok.type = Bad;
                break;
            }
            ++p;
        }
        m_tokens.push_back(std::move(tok));
    }
}

bool MathParser::compile(Program& program)
{
    // The program keeps its own tokens because its Load steps refer to them by index.
    program.tokens = m_tokens;
    program.steps.clear();
    m_steps = &program.steps;
    // Every variable reads 1 in this trial run. Only the syntax counts here: LN(x-1) meets LN(0)
    // and sets MathError, yet it compiles.
    const GetVar none = [](const Token&, bool&) { return 1.0; };
    Parse(none);
    // Shift and Reduce record steps whenever this pointer is set, so it must be cleared before any
    // later Parse.
    m_steps = nullptr;
    if (ParseError)
        program.steps.clear();
    return !ParseError;
}

bool MathParser::drawsRandom() const
{
    return std::any_of(m_tokens.begin(), m_tokens.end(),
                       [](const Token& t) { return t.isVar && (t.var == Var::RANDOM || t.var == Var::NORMAL); });
}

void MathParser::NextToken()
{
    // The position stops at the last token, so reading past the end gives EOL again and again.
    m_current = std::min(m_next, m_tokens.size() - 1);
    const Token& t = m_tokens[m_current];
    if (m_next < m_tokens.size() - 1)
        ++m_next;
    TokenType = t.type;
    CurrToken.Value = 0;
    CurrToken.FuncName.clear();
    if (t.type == Num) {
        // Variables are fetched here, as their token becomes the lookahead, once for each
        // occurrence in text order. A math error noted at this point does not halt the parse.
        if (t.conversionError)
            MathError = true;
        else if (t.isVar)
            CurrToken.Value = (*m_getVar)(t, MathError);
        else
            CurrToken.Value = t.value;
    } else if (t.type == Func) {
        CurrToken.FuncName = t.name;
    }
}

bool MathParser::Push(const TokenRec& token)
{
    // Slot 0 stays unused: StackTop is raised before the write, so entries occupy 1 to kStackSize.
    // Parentheses nested too deep end here with code 1.
    if (StackTop >= kStackSize) {
        fail(1);
        return false;
    }
    Stack[static_cast<std::size_t>(++StackTop)] = token;
    return true;
}

TokenRec MathParser::Pop()
{
    // There is no test for an empty stack. Reduce pops exactly its rule's length, the states
    // ensure that many symbols are present, and the bottom entry remains.
    return Stack[static_cast<std::size_t>(StackTop--)];
}

// Gives the state after a reduction from the state laid bare underneath. A term above state 11,
// which follows "+", leads to 20, the finished sum; in the states not singled out it leads to 2.
std::uint8_t MathParser::GotoState(std::uint8_t state, int nonterminal) const
{
    switch (nonterminal) {
    case NtE:
        return state == 10 ? 19 : state == 18 ? 26 : 1;
    case NtT:
        return state == 11 ? 20 : state == 12 ? 21 : 2;
    case NtM:
        return 3;
    case NtF:
        switch (state) {
        case 13:
            return 22;
        case 14:
            return 23;
        case 15:
            return 24;
        case 16:
            return 25;
        default:
            return 4;
        }
    case NtU:
        return 5;
    default:
        return state == 6 ? 17 : 7;
    }
}

void MathParser::Shift(std::uint8_t state)
{
    // State 8 is entered only by an operand. The step must be recorded before NextToken runs,
    // while m_current still points at that operand.
    if (m_steps && state == 8) {
        Step step;
        step.kind = Step::Load;
        step.token = static_cast<std::uint32_t>(m_current);
        m_steps->push_back(step);
    }
    CurrToken.State = state;
    if (Push(CurrToken))
        NextToken();
}

void MathParser::fail(int code)
{
    // The first fault wins; a later one does not replace its code.
    if (!ParseError) {
        ParseError = true;
        TokenError = code;
    }
}

// The code of an unexpected token in the current state.
int MathParser::unexpectedCode() const
{
    // The state tells what was expected: an operand (3), the "(" of a function (5), or otherwise
    // an operator.
    const int s = Stack[static_cast<std::size_t>(StackTop)].State;
    if (operandState(s) || s == 6)
        return 3;
    if (s == 9)
        return 5;
    // An open parenthesis still on the stack makes ")" possible as well. So "(1 2" gives code 6,
    // whereas "1 2" gives code 4.
    for (int k = 1; k <= StackTop; ++k) {
        const int q = Stack[static_cast<std::size_t>(k)].State;
        if (q == 10 || q == 18)
            return 6;
    }
    return 4;
}

namespace {

Fn functionOf(std::string_view name)
{
    static constexpr std::array<Fn, 11> kFns = {Fn::Abs,   Fn::Atan, Fn::Asin, Fn::Cos, Fn::Exp,  Fn::Ln,
                                                Fn::Round, Fn::Sin,  Fn::Sqrt, Fn::Sqr, Fn::Trunc};
    const auto it = std::find(kFunctions.begin(), kFunctions.end(), name);
    return it == kFunctions.end() ? Fn::Sqr : kFns[static_cast<std::size_t>(it - kFunctions.begin())];
}

// Rules 1, 2, 4, 5, 7 and 9 apply a binary operator.
bool operatorRule(int rule)
{
    return rule == 1 || rule == 2 || rule == 4 || rule == 5 || rule == 7 || rule == 9;
}

// The binary operators of rules 1, 2, 4, 5, 7 and 9.
TokenTypes operatorOf(int rule)
{
    switch (rule) {
    case 1:
        return Plus;
    case 2:
        return Minus;
    case 4:
        return Times;
    case 5:
        return Divide;
    case 7:
        return Modu;
    default:
        return Expo;
    }
}

} // namespace

double applyOperator(TokenTypes op, double a, double b, bool& mathError)
{
    // Missing is settled before the operator is looked at, so a missing value divided by 0 is
    // missing and no math error.
    if (a == MISSING || b == MISSING)
        return MISSING;
    // Returns 0 so that the rest of the formula can go on being worked out; the flag is what
    // spoils the cell.
    auto error = [&mathError] {
        mathError = true;
        return 0.0;
    };
    switch (op) {
    case Plus:
        return a + b;
    case Minus:
        return a - b;
    case Times:
        return a * b;
    case Divide:
        return b == 0 ? error() : a / b;
    case Modu: {
        // Both sides are rounded first, halves to even: 7.5 mod 2 is 8 mod 2 = 0, and a divisor of
        // 0.4 rounds to 0 and is an error. The limit lies below 2^63, so the casts stay in range.
        // The sign follows the left side: -7 mod 3 is -1.
        const double ra = roundEven(a), rb = roundEven(b);
        if (b == 0 || rb == 0 || std::fabs(ra) >= 9.2e18 || std::fabs(rb) >= 9.2e18)
            return error();
        const auto ia = static_cast<std::int64_t>(ra), ib = static_cast<std::int64_t>(rb);
        // Any integer leaves 0 when divided by -1, so that case is answered without dividing.
        return ib == -1 ? 0.0 : static_cast<double>(ia % ib);
    }
    default:
        // Not tested here: a negative base with a fractional exponent gives NaN, which Reduce
        // turns into a math error.
        return std::pow(a, b);
    }
}

double applyFunction(Fn fn, double x, bool& mathError)
{
    if (x == MISSING)
        return MISSING;
    auto error = [&mathError] {
        mathError = true;
        return 0.0;
    };
    switch (fn) {
    case Fn::Abs:
        return std::fabs(x);
    case Fn::Atan:
        return std::atan(x);
    case Fn::Asin:
        return x >= -1 && x <= 1 ? std::asin(x) : error();
    case Fn::Cos:
    case Fn::Sin:
        if (x < -9e18 || x > 9e18)
            return error();
        return fn == Fn::Cos ? std::cos(x) : std::sin(x);
    case Fn::Exp:
        // Wider than a double can hold: exp(800) passes this test but overflows to infinity, and
        // Reduce then catches it.
        return x >= -11356 && x <= 11356 ? std::exp(x) : error();
    case Fn::Ln:
        return x > 0 ? std::log(x) : error();
    case Fn::Round:
    case Fn::Trunc:
        if (x < -1e9 || x > 1e9)
            return error();
        return fn == Fn::Round ? roundEven(x) : std::trunc(x);
    case Fn::Sqrt:
        return x >= 0 ? std::sqrt(x) : error();
    case Fn::Sqr:
        return x * x;
    }
    return 0.0;
}

bool Program::reads(Var var) const
{
    return std::any_of(tokens.begin(), tokens.end(), [var](const Token& t) { return t.isVar && t.var == var; });
}

// rhs holds the rule's symbols from left to right. Binary operands are therefore at 0 and 2, a
// negated or bracketed value at 1, and for a function the name is at 0 and the argument at 2.
double MathParser::apply(int rule, const TokenRec* rhs)
{
    if (operatorRule(rule))
        return applyOperator(operatorOf(rule), rhs[0].Value, rhs[2].Value, MathError);
    switch (rule) {
    case 11:
        // MISSING is a marker value; negated, it would be taken for an ordinary number from here
        // on.
        return rhs[1].Value == MISSING ? MISSING : -rhs[1].Value;
    case 14:
        return applyFunction(functionOf(rhs[0].FuncName), rhs[2].Value, MathError);
    case 15:
        return rhs[1].Value;
    default: // the single-symbol rules pass their value on
        return rhs[0].Value;
    }
}

void MathParser::Reduce(int rule)
{
    const Rule& r = kRules[static_cast<std::size_t>(rule)];
    // Four is the longest rule, a function with its "(", argument and ")". The stack gives the
    // symbols back last first, hence the loop downwards.
    TokenRec rhs[4];
    for (int k = r.length - 1; k >= 0; --k)
        rhs[k] = Pop();
    if (m_steps) {
        // Single-symbol rules and parentheses pass a value on unchanged; its
        // finiteness was checked where it was made.
        Step step;
        // Operands are recorded on being shifted and operators on being reduced, so the steps come
        // out in postfix order: "1+2*3" gives load 1, load 2, load 3, times, plus.
        if (operatorRule(rule)) {
            step.kind = Step::Operator;
            step.op = operatorOf(rule);
            m_steps->push_back(step);
        } else if (rule == 11) {
            step.kind = Step::Negate;
            m_steps->push_back(step);
        } else if (rule == 14) {
            step.kind = Step::Function;
            step.fn = functionOf(rhs[0].FuncName);
            m_steps->push_back(step);
        }
    }
    TokenRec result;
    result.Value = apply(rule, rhs);
    // Infinity and NaN go no further than the operation that made them; later steps see 0 and the
    // flag stays set.
    if (!std::isfinite(result.Value)) {
        result.Value = 0;
        MathError = true;
    }
    // Looked up only after the pops, since the state needed is the one beneath the whole phrase.
    result.State = GotoState(Stack[static_cast<std::size_t>(StackTop)].State, r.lhs);
    Push(result);
}

void MathParser::Parse(const GetVar& getVar)
{
    m_getVar = &getVar;
    m_next = 0;
    ParseError = false;
    MathError = false;
    TokenError = 0;
    ParseValue = 0;
    StackTop = 0;
    TokenRec bottom;
    bottom.State = 0;
    Push(bottom);
    // Fetching the first token may already read a variable and set MathError, so it has to follow
    // the resets above.
    NextToken();
    while (!ParseError) {
        const int s = Stack[static_cast<std::size_t>(StackTop)].State;
        TokenTypes t = TokenType;
        // "!" where an operand starts: the cell's evaluation is a math error.
        if (t == ERR && (operandState(s) || s == 6)) {
            MathError = true;
            t = TokenType = Num;
            // The 0 stands in as an operand so that the rest is still checked for syntax. A "!" in
            // any other place stays ERR and is refused as unexpected.
            CurrToken.Value = 0;
        }
        const int a = action(s, t);
        if (a == kAccept) {
            ParseValue = Stack[static_cast<std::size_t>(StackTop)].Value;
            break;
        }
        if (a == kError)
            fail(unexpectedCode());
        else if (a >= 0)
            Shift(static_cast<std::uint8_t>(a));
        else
            Reduce(-a - 1);
    }
    // The caller's function is only borrowed for the length of the parse, and the pointer must not
    // outlive it.
    m_getVar = nullptr;
}

// --- The evaluation over the sheet -------------------------------------------------------------

namespace {

// What the variables read for the cell being evaluated.
struct CellContext {
    double X = 0, L = 0, R = 0, U = 0, D = 0, I = 0, J = 0;
    double N = 0, MEAN = 0, MIN = 0, MAX = 0, INTEGRAL = 0, SUM = 0, STDEV = 0;
    int sheetRow = 0;
};

// A %name cell read from the sheet as it was before the evaluation: "?" and
// empty are missing, a number its value; anything else is a math error.
double columnValue(const shell::SheetSnapshot& before, int col, int row, bool& mathError)
{
    // No column bears the name: the value is 0, neither missing nor an error.
    if (col < 0)
        return 0;
    std::string t(before.text(col, row));
    const auto begin = t.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return MISSING;
    t = t.substr(begin, t.find_last_not_of(" \t") - begin + 1);
    if (t == "?")
        return MISSING;
    // Either decimal mark is brought to the one in use, so with a comma as separator "1.5" is read
    // as "1,5".
    const char sep = base::decimalSeparator();
    std::replace(t.begin(), t.end(), sep == '.' ? ',' : '.', sep);
    if (const auto v = base::tryParseReal(t))
        return *v;
    mathError = true;
    return 0;
}

// The selected data columns, other than "String" ones, without any text in
// the selected data rows: they are targets too, every selected row filled.
std::vector<int> emptyTargets(const shell::Sheet& sheet, const shell::SelectionState& selection, int top, int bottom)
{
    std::vector<int> empty;
    if (top > bottom)
        return empty;
    for (int c : selection.columnsTakingPart(shell::kFirstDataCol, sheet.colCount() - 1)) {
        bool filled = false;
        sheet.forEachText(c, top, bottom, [&](int, std::string_view) { filled = true; });
        if (!filled && sheet.text(c, shell::kTypeRow) != shell::kTypeString)
            empty.push_back(c);
    }
    return empty;
}

} // namespace

// Everything that can refuse comes first: the columns are fetched and the text compiled before the
// first write, so false from either leaves the cells as they were.
bool evaluateExpression(shell::Document& doc, std::string_view text, const base::ProgressCallback& progress)
{
    shell::Sheet& sheet = doc.sheet;
    // Header rows in the selection and rows past the sheet's end are cut off. If no data row
    // remains, top exceeds bottom and there are no empty targets.
    const int top = std::max(doc.selection.top(), shell::kFirstDataRow);
    const int bottom = std::min(doc.selection.bottom(), sheet.rowCount() - 1);
    const std::vector<int> empty = emptyTargets(sheet, doc.selection, top, bottom);
    // With nothing but empty columns there are no values to fetch. cols then stays null, which the
    // code below has to allow for.
    const bool onlyEmpty =
        !empty.empty() &&
        empty.size() == doc.selection.columnsTakingPart(shell::kFirstDataCol, sheet.colCount() - 1).size();
    numlib::TcolumnsP cols;
    // Only the values: the rows' names, symbols and colours are not read here.
    if (!onlyEmpty &&
        !shell::getcolumns(doc.sheet, doc.selection, cols, doc.getcolumns_silent, shell::RowDetails::Skip))
        return false;
    // Freed on every way out, a cancellation included.
    struct FreeColumns {
        numlib::TcolumnsP& columns;
        ~FreeColumns() { shell::Document::freecolumns(columns); }
    } freeColumns{cols};
    MathParser parser;
    parser.setInput(text, [&sheet](std::string_view name) {
        // The search runs from the left, so of two columns with the same name the first is used.
        for (int c = shell::kFirstDataCol; c < sheet.colCount(); ++c)
            if (base::upperAscii(sheet.text(c, shell::kNameRow)) == name)
                return c;
        return -1;
    });
    // The expression is parsed once before anything is written; the parse
    // reads no cell and draws no random number.
    Program program;
    if (!parser.compile(program)) {
        base::showError(std::string(parseErrorDescription(parser.TokenError)) + " - aborting");
        return false;
    }

    // Columns are overwritten one after another, but %name must give the old values: with A and B
    // selected and "%A" as formula, B still gets what A held before.
    const shell::SheetSnapshot before = sheet.snapshot();
    CellContext ctx;
    const auto readVar = [&](const Token& t, bool& mathError) -> double {
        switch (t.var) {
        case Var::X:
            return ctx.X;
        case Var::L:
            return ctx.L;
        case Var::R:
            return ctx.R;
        case Var::U:
            return ctx.U;
        case Var::D:
            return ctx.D;
        case Var::I:
            return ctx.I;
        case Var::J:
            return ctx.J;
        case Var::N:
            return ctx.N;
        case Var::MEAN:
            return ctx.MEAN;
        case Var::MIN:
            return ctx.MIN;
        case Var::MAX:
            return ctx.MAX;
        case Var::INTEGRAL:
            return ctx.INTEGRAL;
        case Var::SUM:
            return ctx.SUM;
        case Var::STDEV:
            return ctx.STDEV;
        case Var::RANDOM:
            return base::platformRandom().randomReal();
        case Var::NORMAL:
            return numlib::randomnormal();
        case Var::Column:
            return columnValue(before, t.column, ctx.sheetRow, mathError);
        }
        return 0;
    };
    // A neighbouring column's value in the same sheet row, 0 where it has none.
    auto neighbour = [&](int k, int row) {
        // k counts the fetched columns and not those of the sheet: if columns 4 and 7 were
        // fetched, L in column 7 reads column 4. The first has no left and the last no right
        // neighbour.
        if (!cols || k < 1 || k > static_cast<int>(cols->columnlist.size()))
            return 0.0;
        const numlib::Tcolumn& c = *cols->columnlist[static_cast<std::size_t>(k - 1)];
        // Columns may start in different rows, so the sheet row is converted for each: with
        // firstrow 5, row 7 is entry 3.
        const int e = row - c.firstrow + 1;
        if (c.vec.empty() || e < 1 || e > c.nall)
            return 0.0;
        return c.vec[static_cast<std::size_t>(e)];
    };
    // Asked once for the whole formula, which spares two lookups per cell when L and R do not
    // occur.
    const bool readsLeft = program.reads(Var::L), readsRight = program.reads(Var::R);

    bool anyError = false;
    // One cell's result appended: "Error", "?" for a missing value, else the real.
    auto evaluateInto = [&](std::string& bytes) {
        bool mathError = false;
        const double value = program.run(readVar, mathError);
        // The error is tested before the value, because a failed operation leaves an ordinary 0
        // behind.
        if (mathError) {
            bytes += "Error";
            anyError = true;
        } else if (value == MISSING) {
            bytes += '?';
        } else {
            base::appendGeneral(bytes, value, 15);
        }
    };
    {
        shell::SheetUpdate update(sheet);
        // The column's new texts end to end, and where each ends.
        std::string bytes;
        std::vector<std::size_t> ends;
        std::vector<std::string_view> views;
        // The views are made only once the column is complete, since bytes may move while it
        // grows; until then just the end offsets are kept. "12", "?" and "Error" are stored as
        // "12?Error" with ends 2, 3 and 8.
        auto writeTexts = [&](int col, int firstrow) {
            views.resize(ends.size());
            std::size_t start = 0;
            for (std::size_t i = 0; i < ends.size(); ++i) {
                views[i] = std::string_view(bytes.data() + start, ends[i] - start);
                start = ends[i];
            }
            sheet.setColumnTexts(col, firstrow, views);
        };
        const int ncols = cols ? static_cast<int>(cols->columnlist.size()) : 0;
        std::int64_t cells = 0, done = 0;
        if (cols)
            for (const auto& c : cols->columnlist)
                cells += c->nall;
        cells += static_cast<std::int64_t>(empty.size()) * std::max(0, bottom - top + 1);
        for (int k = 1; k <= ncols; ++k) {
            const numlib::Tcolumn& col = *cols->columnlist[static_cast<std::size_t>(k - 1)];
            // A skipped column keeps its number, so J still counts it for the columns after it.
            if (col.datatype == shell::kTypeString || col.vec.empty())
                continue;
            const TarrayE& v = col.vec;
            int n = 0;
            double mn = 2147483647.0, mx = -2147483647.0;
            for (int j = 1; j <= col.nall; ++j) {
                const double x = v[static_cast<std::size_t>(j)];
                if (x == MISSING)
                    continue;
                ++n;
                mn = std::min(mn, x);
                mx = std::max(mx, x);
            }
            ctx.N = n;
            ctx.MEAN = numlib::meanvec(v);
            ctx.STDEV = numlib::stdevvec(v);
            ctx.MIN = mn;
            ctx.MAX = mx;
            ctx.SUM = n * ctx.MEAN;
            // Starts afresh in each column.
            ctx.INTEGRAL = 0;
            ctx.J = k;
            bytes.clear();
            ends.clear();
            ends.reserve(static_cast<std::size_t>(col.nall));
            for (int j = 1; j <= col.nall; ++j) {
                // Progress is reported once in 1024 cells, as the low ten bits of the count come
                // round to 0.
                if ((++done & 1023) == 0)
                    base::step(progress, done, cells);
                const double x = v[static_cast<std::size_t>(j)];
                const int row = col.firstrow + j - 1;
                // writeTexts replaces an unbroken run of rows, so a missing cell needs an entry
                // too; it gets its present text back and is not evaluated.
                if (x == MISSING) {
                    bytes += sheet.text(col.colnum, row);
                    ends.push_back(bytes.size());
                    continue;
                }
                // A running sum that includes the current cell: 2, 3 and 5 give 2, 5 and 10.
                // Missing cells add nothing.
                ctx.INTEGRAL += x;
                ctx.X = x;
                // Above and below come from the fetched values and never from new results, so the
                // order of evaluation does not matter. Past either end they are 0, but a missing
                // neighbour makes arithmetic on it missing.
                ctx.U = j > 1 ? v[static_cast<std::size_t>(j - 1)] : 0.0;
                ctx.D = j < col.nall ? v[static_cast<std::size_t>(j + 1)] : 0.0;
                ctx.L = readsLeft ? neighbour(k - 1, row) : 0.0;
                ctx.R = readsRight ? neighbour(k + 1, row) : 0.0;
                ctx.I = j;
                ctx.sheetRow = row;
                evaluateInto(bytes);
                ends.push_back(bytes.size());
            }
            writeTexts(col.colnum, col.firstrow);
        }
        // An empty column has no values of its own: x, its neighbours and
        // its statistics are 0; i counts the selected rows.
        ctx = CellContext{};
        for (int c : empty) {
            bytes.clear();
            ends.clear();
            for (int row = top; row <= bottom; ++row) {
                if ((++done & 1023) == 0)
                    base::step(progress, done, cells);
                // Only I, the sheet row and with it %name vary here: a selection starting in row 5
                // gives I = 1 there.
                ctx.I = row - top + 1;
                ctx.sheetRow = row;
                evaluateInto(bytes);
                ends.push_back(bytes.size());
            }
            writeTexts(c, top);
        }
    }
    // One warning covers the whole run, however many cells failed; the other results are kept.
    if (anyError)
        base::showWarning(kMathErrors);
    doc.dirtyflag = true;
    // A single snapshot after the last column, so one undo takes back the entire evaluation.
    doc.undosave(true);
    return true;
}

} // namespace expression
