#pragma once
// The expression evaluator: replaces every selected data cell by the value of
// an arithmetic expression. The expression is read by a table-driven
// shift-reduce (LR) parser with 15 stack places that evaluates while it
// reduces, over the tokens of the expression text.
//
// Grammar, tightest first: unary minus; "^" (right-associative); MOD; "*" and
// "/"; binary "+" and "-".
//   E -> E + T | E - T | T          T -> T * F | T / F | M
//   M -> M MOD F | F                F -> U ^ F | U
//   U -> - P | P                    P -> number | variable | func ( E ) | ( E )
// So -2^2 is (-2)^2, 2^3^2 is 2^9, and MOD may follow only the first factor
// of a term: 7 MOD 3 * 2 is (7 MOD 3) * 2, while 2 * 7 MOD 3 is refused.
//
// The missing value 2147483647 propagates through every operation. A math
// error (an argument outside its function's range, a zero divisor, a result
// that is not finite, "!" or a number that cannot be read where an operand
// starts) marks the cell and evaluation goes on.

#include "base/arrays.h"
#include "base/progress.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {
class Document;
}

namespace expression {

enum TokenTypes { Plus, Minus, Times, Divide, Expo, OParen, CParen, Num, Func, EOL, Bad, ERR, Modu };

// The variables of the evaluator.
enum class Var : std::uint8_t {
    X,
    L,
    R,
    U,
    D,
    I,
    J,
    N,
    MEAN,
    MIN,
    MAX,
    INTEGRAL,
    SUM,
    STDEV,
    RANDOM,
    NORMAL,
    Column, // %name: the named sheet column
};

// One lexical token of the expression text.
struct Token {
    TokenTypes type = EOL;
    double value = 0;   // Num: a number
    bool isVar = false; // Num: a variable, looked up when read
    Var var = Var::X;
    int column = -1;              // Var::Column: the sheet column, -1 when no column has the name
    bool conversionError = false; // Num: a number text that cannot be read
    std::string name;             // Func: the function's name
};

// A stack place: the parser state and the token's value or function name.
struct TokenRec {
    std::uint8_t State = 0;
    double Value = 0;
    std::string FuncName;
};

// The variable look-up for one cell (MathParserGetVar): the value of a
// variable token; sets mathError for a %name cell that is not a number.
using GetVar = std::function<double(const Token& token, bool& mathError)>;

// The functions of the evaluator.
enum class Fn : std::uint8_t { Abs, Atan, Asin, Cos, Exp, Ln, Round, Sin, Sqrt, Sqr, Trunc };

// The value of a function, or of a binary operator (Plus, Minus, Times,
// Divide, Modu, Expo), with the evaluator's missing values and math errors: a
// math error sets mathError and gives 0.
double applyFunction(Fn fn, double x, bool& mathError);
double applyOperator(TokenTypes op, double a, double b, bool& mathError);

// One operation of a compiled expression.
struct Step {
    enum Kind : std::uint8_t { Load, Negate, Operator, Function };
    Kind kind = Load;
    TokenTypes op = Plus;    // Operator
    Fn fn = Fn::Abs;         // Function
    std::uint32_t token = 0; // Load: the token read
};

// An expression parsed once: the parser's reductions in the order it makes
// them, operands before their operator, so that evaluating a cell reads the
// variables in the order of the text (the order RANDOM and NORMAL draw in)
// and gives the parser's value and math errors.
struct Program {
    std::vector<Token> tokens;
    std::vector<Step> steps;

    // Whether a token of the expression reads `var`.
    bool reads(Var var) const;

    // The value for one cell; readVar(token, mathError) gives a variable's value.
    template <typename ReadVar>
    double run(ReadVar&& readVar, bool& mathError) const;
};

// The parse error descriptions of codes 1 to 6.
std::string_view parseErrorDescription(int code);

class MathParser {
public:
    static constexpr int kStackSize = 15;

    // Reads the expression text into tokens (commas are taken as decimal
    // points). Names are resolved by findColumn: the sheet column named by a
    // "%" name (upper case, without the "%"), or -1.
    void setInput(std::string_view text, const std::function<int(std::string_view)>& findColumn);

    // Parses and evaluates the tokens; variables come from getVar. Afterwards
    // ParseError (with TokenError 1..6), MathError and ParseValue tell the outcome.
    void Parse(const GetVar& getVar);

    // Parses the tokens without reading a variable and, when they parse,
    // gives the compiled form in `program`. ParseError and TokenError tell
    // the outcome as after Parse.
    bool compile(Program& program);

    // Whether the expression reads RANDOM or NORMAL.
    bool drawsRandom() const;

    std::string FInput;
    bool ParseError = false;
    bool MathError = false;
    int TokenError = 0;
    double ParseValue = 0;

private:
    void NextToken();
    bool IsFunc(std::string_view word) const;
    bool IsVar(std::string_view word, Token& token) const;
    void Shift(std::uint8_t state);
    void Reduce(int rule);
    std::uint8_t GotoState(std::uint8_t state, int nonterminal) const;
    bool Push(const TokenRec& token);
    TokenRec Pop();
    void fail(int code);
    int unexpectedCode() const;
    double apply(int rule, const TokenRec* rhs);

    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
    std::size_t m_current = 0;            // the token last read
    std::vector<Step>* m_steps = nullptr; // where compile records the reductions
    const GetVar* m_getVar = nullptr;
    TokenRec CurrToken;
    TokenTypes TokenType = EOL;
    std::array<TokenRec, kStackSize + 1> Stack{}; // [1..15]
    int StackTop = 0;
    std::function<int(std::string_view)> m_findColumn;
};

// The warning after an evaluation that produced math errors.
inline constexpr std::string_view kMathErrors = "There were math errors, cells marked with \"Error\"";

// Evaluates text for every selected data cell that holds a value (getcolumns;
// missing cells and "String" columns are left alone), and for every selected
// row of a selected data column that is empty there (x and its statistics
// read 0, i counts the selected rows), writing the results in
// one update: "?" for a missing result, "Error" for a math error (one warning,
// kMathErrors, at the end), else the real in general format. The expression
// is parsed first: a parse error shows "<description> - aborting" and nothing
// changes. Returns whether the sheet was written (the document is then marked
// changed and one snapshot recorded). progress goes by cells; a cancellation
// throws base::Cancelled with the sheet partly written.
bool evaluateExpression(shell::Document& doc, std::string_view text, const base::ProgressCallback& progress = {});

template <typename ReadVar>
double Program::run(ReadVar&& readVar, bool& mathError) const
{
    // The parser's stack never holds more than its 15 places.
    std::array<double, MathParser::kStackSize + 1> stack;
    int top = 0;
    for (const Step& s : steps) {
        double v = 0;
        switch (s.kind) {
        case Step::Load: {
            const Token& t = tokens[s.token];
            if (t.type == ERR || t.conversionError)
                mathError = true;
            else
                v = t.isVar ? readVar(t, mathError) : t.value;
            break;
        }
        case Step::Negate:
            v = stack[static_cast<std::size_t>(--top)];
            v = v == MISSING ? v : -v;
            break;
        case Step::Operator: {
            top -= 2;
            v = applyOperator(s.op, stack[static_cast<std::size_t>(top)], stack[static_cast<std::size_t>(top) + 1],
                              mathError);
            break;
        }
        case Step::Function:
            v = applyFunction(s.fn, stack[static_cast<std::size_t>(--top)], mathError);
            break;
        }
        if (!std::isfinite(v)) {
            v = 0;
            mathError = true;
        }
        stack[static_cast<std::size_t>(top++)] = v;
    }
    return top > 0 ? stack[0] : 0.0;
}

} // namespace expression
